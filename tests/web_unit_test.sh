#!/usr/bin/env bash
# The page's modules that need no browser, under Node.js's test runner
# (web/test/unit/): the QR encoder against a QR decoder, the key words and
# the lesson's texts. Arguments: BUILD_DIR SOURCE_DIR. The decoder comes
# with the page's test packages (scripts/install-web-deps.sh, which `make
# test` runs first).
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
if [ ! -f "$src/web/node_modules/jsqr/package.json" ]; then
  echo "FAIL: the npm package jsqr is missing from web/node_modules: run scripts/install-web-deps.sh"
  exit 1
fi
cd "$src/web"
QUIRTO_KEY_WORDS="$build/page/key_words.js" node --test test/unit/*.test.mjs
