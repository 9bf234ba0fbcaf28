#!/usr/bin/env bash
# The page's modules, scripts and tests under ESLint (web/eslint.config.js).
# Arguments: BUILD_DIR SOURCE_DIR. ESLint comes with the page's test packages
# (scripts/install-web-deps.sh, which `make test` runs first).
set -euo pipefail
src=$(cd "$2" && pwd)
eslint=$src/web/node_modules/eslint/bin/eslint.js
if [ ! -f "$eslint" ]; then
  echo "FAIL: ESLint is missing from web/node_modules: run scripts/install-web-deps.sh"
  exit 1
fi
cd "$src/web"
node "$eslint" --max-warnings 0 .
echo "web lint test passed"
