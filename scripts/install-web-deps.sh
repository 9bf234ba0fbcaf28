#!/usr/bin/env bash
# Installs what the browser version needs: to build it, Debian's emscripten
# (with Node.js, which it runs) and python3; to test it, also chromium, npm
# and the npm packages of the browser tests (web/node_modules).
#   --build-only   only what building needs (what `make site` and `make web` use)
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=false
[ "${1:-}" = --build-only ] && build_only=true

packages=(emscripten esbuild python3 python3-markdown)
# Node.js may come from elsewhere than Debian (it then brings its own npm).
command -v node >/dev/null 2>&1 || packages+=(nodejs)
if ! $build_only; then
  # xmllint checks a SCORM package's manifest against its schemas;
  # fonts-dejavu-core: the font the guide's pictures of the page are drawn in
  packages+=(chromium libxml2-utils fonts-dejavu-core)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

scripts/install-deps.sh "${packages[@]}"
$build_only && exit 0

# The page's tests' own packages, as locked (Playwright, axe, ESLint, a QR
# decoder, a SCORM 1.2 runtime standing for an LMS); Playwright never downloads a browser (it drives Debian's chromium).
missing=false
for module in playwright-core @axe-core/playwright eslint @eslint/js globals jsqr scorm-again; do
  [ -f "web/node_modules/$module/package.json" ] || missing=true
done
if $missing || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix web --no-audit --no-fund --loglevel=error
fi
