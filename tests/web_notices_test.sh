#!/usr/bin/env bash
# The browser version's notices, as scripts/pack-web.py finishes a site (a
# stand-in site here, so that no emscripten build is needed): the site gets
# its "Licenças" page, kept by the service worker like every other file, and
# the one-file page carries the same text in a comment at its top, the
# emscripten runtime's notice included, and drops the page's link to
# licencas.html, which no file from disk has beside it.
#
# Usage: web_notices_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
site=$work/site
mkdir "$site"
printf '<!DOCTYPE html>\n<html><head><title>Quirto</title></head>\n<body>\n<footer><a href="guia/index.html">Guia</a>\n  <a id="licences" href="licencas.html" target="_blank">Licenças</a>\n</footer>\n<script src="quirto.js"></script></body></html>\n' \
  >"$site/index.html"
echo 'var x = 1;' >"$site/quirto.js"
printf '\0asm' >"$site/quirto.wasm"
if ! python3 "$source_dir/scripts/pack-web.py" --site "$site" --version 1.0 --sw-template "$source_dir/web/sw.js.in" \
  --onefile "$work/quirto.html" --notices "$source_dir/LICENSE" "$source_dir/THIRD-PARTY-NOTICES" >"$work/out" 2>&1; then
  fail "pack-web.py:"
  cat "$work/out"
fi

page=$site/licencas.html
[ -s "$page" ] || fail "the site has no licencas.html"
grep -q 'The Emscripten Authors' "$page" || fail "licencas.html lacks the emscripten runtime's notice"
grep -q 'Rich Felker' "$page" || fail "licencas.html lacks musl's notice"
grep -q 'the coordinate values as ASCII numbers' "$page" || fail "licencas.html lacks the whole Hershey notice"
grep -q 'licencas.html' "$site/sw.js" || fail "the service worker does not keep licencas.html"

# the comment comes right after the doctype, holds the notices, and ends
# only where it should (a "-->" in the text would end it early)
python3 - "$work/quirto.html" <<'PY' || fail "the one-file page's comment"
import sys
page = open(sys.argv[1], encoding='utf-8').read()
head, _, rest = page.partition('\n')
if not head.upper().startswith('<!DOCTYPE') or not rest.startswith('<!--\n'):
    sys.exit('no comment right after the doctype: ' + page[:80])
comment = rest[4:rest.index('-->')]
for want in ('MIT License', 'The Emscripten Authors', 'Rich Felker', 'Dmitry Bolkhovityanov', 'James Hurt'):
    if want not in comment:
        sys.exit('the comment lacks ' + want)
if '<html>' not in rest[rest.index('-->'):]:
    sys.exit('the page does not go on after the comment')
# a file from disk has no licencas.html beside it, nor the guide's folder:
# the guide's link says so; the rest of its footer stays
if 'licencas.html' in rest[rest.index('-->'):] or '>Guia</a>\n</footer>' not in page:
    sys.exit('the one-file page keeps its link to licencas.html, or lost more: ' + rest[rest.index('-->'):])
if 'href="guia/index.html"' in page or 'O guia do professor não vem neste arquivo' not in page:
    sys.exit('the one-file page links a guide folder it does not hold: ' + rest[rest.index('-->'):])
PY

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "web notices test passed"
