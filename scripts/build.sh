#!/usr/bin/env bash
# Configures and builds everything into build/ (incremental). In CI (the
# variable CI set) compiler warnings fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if [[ -n "${CI:-}" ]]; then
  werror=ON
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_WERROR="$werror" >/dev/null
cmake --build build --parallel "$(nproc)"
