#!/usr/bin/env bash
# The browser version in headless Chromium against the replay tool of this
# build: builds the web version beside the build if needed, then runs the
# browser tests. Arguments: BUILD_DIR SOURCE_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

# The web build is the same for every native build: run it once, with the
# release build, not again with the sanitizer build.
if grep -q '^QUIRTO_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "sanitizer build: the browser test runs with the release build"
  exit 77
fi

"$src/scripts/install-web-deps.sh"

web="$build/web"
if [ ! -f "$web/CMakeCache.txt" ]; then
  emcmake cmake -S "$src" -B "$web" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$web" -j "$(nproc)" >"$web/build.log" 2>&1 || { cat "$web/build.log"; exit 1; }

cd "$src/web"
# one file at a time: the timing checks want the machine to themselves
QUIRTO_SITE="$web/site" QUIRTO_REPLAY="$build/quirto-replay" node --test --test-concurrency=1 test/*.test.mjs
