#!/usr/bin/env bash
# The page measured from outside in headless Chromium: renderer-process CPU over idle seconds
# on the menu and on the board (with and without reduced motion), canvas updates per second on
# those idle screens, and at a 390x844 phone viewport at 3x the canvas's pixels and a tap on a
# star. Builds the page first (scripts/web.sh; BUILD_DIR and WEB_BUILD_DIR as there).
#   bench/page_idle.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
web=$(realpath -m "${WEB_BUILD_DIR:-build-web}")
./scripts/web.sh >/dev/null
here=tests/web
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm install --no-audit --no-fund --no-package-lock --loglevel=error >/dev/null)
fi
exec node "$here/page-bench.mjs" "$web/site" "${1:-10}"
