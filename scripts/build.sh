#!/usr/bin/env bash
# Builds into build/ (incremental): everything, or only the targets named,
# e.g. `scripts/build.sh fiscalbay quoteprint`. The folder is configured once;
# later builds leave it to the build tool, which configures again by itself
# when a CMake file changed. VEXA_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VEXA_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
# Qt's moc step can miss a Q_OBJECT header that a merge adds to a library
# whose sources are globbed; the link then fails on a missing vtable. One
# rebuild of the generated moc files mends that.
if ! cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"; then
  echo "rebuilding the moc files" >&2
  find "$build" -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
  cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
fi
