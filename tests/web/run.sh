#!/usr/bin/env bash
# Plays the web build in headless Chromium: ./tests/web/run.sh SITE_DIR RUNNER
# (scripts/web.sh --test builds both and calls this).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ ! -d "$here/node_modules/playwright-core" ] || [ ! -d "$here/node_modules/pngjs" ]; then
  (cd "$here" && npm install --no-audit --no-fund --no-package-lock --loglevel=error >/dev/null)
fi
exec node "$here/browser-test.mjs" "$@"
