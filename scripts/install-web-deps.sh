#!/usr/bin/env bash
# Installs what the browser version needs: to build it, Debian's emscripten
# (with Node.js, which it runs) and python3; to test it, also chromium, npm
# and the npm packages of the browser tests (web/node_modules).
#   --build-only   only what building needs (what `make site` and `make web` use)
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=false
[ "${1:-}" = --build-only ] && build_only=true

packages=(emscripten python3 python3-markdown)
# Node.js may come from elsewhere than Debian (it then brings its own npm).
command -v node >/dev/null 2>&1 || packages+=(nodejs)
if ! $build_only; then
  packages+=(chromium)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

scripts/install-deps.sh "${packages[@]}"
$build_only && exit 0

# The browser tests' own packages, as locked; Playwright never downloads a
# browser (it drives Debian's chromium).
if [ ! -f web/node_modules/playwright-core/package.json ] ||
   [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix web --no-audit --no-fund --loglevel=error
fi
