#!/usr/bin/env bash
# Installs what building and testing the browser version needs: Debian's
# emscripten and chromium, Node.js with npm where they are missing, and the
# npm packages of the browser tests (web/node_modules).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium python3)
# Node.js may come from elsewhere than Debian (it then brings its own npm).
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

scripts/install-deps.sh "${packages[@]}"

# The browser tests' own packages, as locked; Playwright never downloads a
# browser (it drives Debian's chromium).
if [ ! -f web/node_modules/playwright-core/package.json ] ||
   [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix web --no-audit --no-fund --loglevel=error
fi
