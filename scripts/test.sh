#!/usr/bin/env bash
# The test command: installs what is needed, builds, starts private test
# servers and runs every test; the servers stop and their temporary folder
# goes away when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
source scripts/services.sh
trap stop_services EXIT
export QT_QPA_PLATFORM=offscreen
cd build
# Build the fixture databases once, in one process, before the parallel run.
./tests/platform/platform_tests --gtest_filter='FixtureTest.*' >/dev/null
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
