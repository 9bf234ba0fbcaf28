#!/usr/bin/env bash
# The browser version in headless Chromium against the replay tool of this
# build: builds the web version beside the build if needed, then runs the
# browser tests. Arguments: BUILD_DIR SOURCE_DIR. Installs nothing (`make
# deps` does): without its tools the test is skipped and says why.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

skip() {
  echo "SKIP: $1 (make deps, or scripts/install-web-deps.sh, installs it)"
  exit 77
}

# The web build is the same for every native build: run it once, with the
# release build, not again with the sanitizer build.
if grep -q '^QUIRTO_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "sanitizer build: the browser test runs with the release build"
  exit 77
fi

for tool in emcmake node xmllint; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing"
done
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 || [ -n "${QUIRTO_CHROMIUM:-}" ] ||
  skip "chromium is missing"
for module in playwright-core @axe-core/playwright scorm-again; do
  [ -f "$src/web/node_modules/$module/package.json" ] || skip "the npm package $module is missing from web/node_modules"
done

web="$build/web"
if [ ! -f "$web/CMakeCache.txt" ]; then
  emcmake cmake -S "$src" -B "$web" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
# a bounded share of the machine: the suite's other tests run beside it
cmake --build "$web" -j 4 >"$web/build.log" 2>&1 || { cat "$web/build.log"; exit 1; }

cd "$src/web"
# one file at a time: the timing checks want the machine to themselves
QUIRTO_SITE="$web/site" QUIRTO_REPLAY="$build/quirto-replay" node --test --test-concurrency=1 test/*.test.mjs
