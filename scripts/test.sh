#!/usr/bin/env bash
# Sets up, builds and runs every test. Arguments go to ctest (CI leaves out there what it runs
# as a stage of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" "$@"
