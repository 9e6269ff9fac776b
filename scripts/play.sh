#!/usr/bin/env bash
# Sets up, builds and plays: ./scripts/play.sh [runner options], e.g. --headless --script FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
exec ./build/zelvora "$@"
