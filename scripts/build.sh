#!/usr/bin/env bash
# Builds into build/ (incremental): everything, or only the targets named,
# e.g. `scripts/build.sh fiscalbay quoteprint`. In CI (the variable CI set)
# compiler warnings fail the build. The folder is configured when it is new or
# the warnings setting changes; otherwise the build tool configures again by
# itself when a CMake file changed. VEXA_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VEXA_BUILD_DIR:-build}
werror=OFF
if [[ -n "${CI:-}" ]]; then
  werror=ON
fi
if [ ! -f "$build/build.ninja" ] || ! grep -qx "VEXA_WERROR:BOOL=$werror" "$build/CMakeCache.txt"; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_WERROR="$werror" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
