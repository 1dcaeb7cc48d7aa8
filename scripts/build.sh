#!/usr/bin/env bash
# Configures and builds everything into build/ (incremental).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Qt's moc step can miss a Q_OBJECT header that a merge adds to a library
# whose sources are globbed; the link then fails on a missing vtable. One
# rebuild of the generated moc files mends that.
if ! cmake --build build --parallel "$(nproc)"; then
  echo "rebuilding the moc files" >&2
  find build -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
  cmake --build build --parallel "$(nproc)"
fi
