#!/usr/bin/env bash
# The teachers' guide (docs/guia/) against the program of this build: every
# picture and data file is byte for byte what the program makes now (`make
# docs` makes them again), every marked number is what the program shows for its
# lesson, every lesson link names the values of its lesson file and opens
# without a refused item, and the HTML pages have no broken link or
# picture. Arguments: BUILD_DIR SOURCE_DIR.
set -uo pipefail
build=$1
src=$2
source "$src/tests/script_support.sh"
guide=$src/docs/guia
tool="python3 $guide/guia.py"
replay=$build/quirto-replay
got=$(mktemp -d)
trap 'rm -rf "$got"' EXIT

# The pictures: the same files, byte for byte (but for the known
# differences of a build for another processor), and no picture that no
# script makes or no page shows.
known=$(known_differences "$build" guide)
seen=
$tool pictures "$replay" "$got/imagens" >/dev/null || fail "the pictures' words did not run"
for f in "$guide"/imagens/*.png; do
  n=$(basename "$f")
  # the page's pictures come from the browser (docs/guia/pagina.mjs), and
  # the browser test checks them
  [[ $n == pagina-* ]] && continue
  if [ ! -f "$got/imagens/$n" ]; then
    fail "imagens/$n: no line of imagens.txt makes it"
  elif ! cmp -s "$f" "$got/imagens/$n"; then
    if grep -q "^imagens/$n " <<<"$known"; then
      seen+=$(picture_difference "imagens/$n" "$f" "$got/imagens/$n")$'\n'
    else
      fail "imagens/$n is stale: the program shows something else now (make docs)"
    fi
  fi
done
for f in "$got"/imagens/*.png; do
  n=$(basename "$f")
  [ -f "$guide/imagens/$n" ] || fail "imagens/$n is made but not kept (make docs)"
  grep -q "(imagens/$n)" "$guide"/*.md || fail "imagens/$n is in no page"
done
while read -r n; do
  [ -f "$guide/imagens/$n" ] || fail "a page shows imagens/$n, which does not exist"
done < <(grep -oh '(imagens/[^)]*)' "$guide"/*.md | sed 's/^(imagens\/\(.*\))$/\1/' | sort -u)

# the lessons' data files, as the program writes them now
$tool data "$replay" "$got/aulas" >/dev/null || fail "the lessons' data were not written"
for f in "$got"/aulas/*.csv; do
  n=$(basename "$f")
  cmp -s "$f" "$guide/aulas/$n" || fail "aulas/$n is stale: the program's data differ now (make docs)"
done

if [ -z "$known" ]; then
  $tool check-numbers "$replay" || fail "marked numbers differ from the program's"
else
  $tool check-numbers "$replay" >"$got/numbers" 2>&1
  grep -v ' in the guide, ' "$got/numbers"
  seen+=$(grep ' in the guide, ' "$got/numbers" | sed 's/^/number /')
  if [ "$(sort <<<"${seen%$'\n'}")" = "$(sort <<<"$known")" ]; then
    echo "the $(wc -l <<<"$known") known differences of $(cache_value "$build" QUIRTO_PROCESSOR), and no other"
  else
    diff <(sort <<<"$known") <(sort <<<"${seen%$'\n'}") | sed 's/^/    /'
    fail "not the known differences of this processor (tests/data/differences/)"
  fi
fi

# a command the guide gives for a data file makes that very file
while read -r line; do
  read -r -a words <<<"$line"
  lesson= csv=
  for ((i = 1; i < ${#words[@]}; ++i)); do
    [ "${words[i]}" = --lesson ] && lesson=${words[i + 1]}
    [ "${words[i]}" = --csv ] && csv=${words[i + 1]}
  done
  mkdir -p "$got/command"
  cp "$guide/aulas/$lesson" "$got/command/"
  (cd "$got/command" && "$replay" "${words[@]:1}" >/dev/null) || fail "the guide's command failed: $line"
  cmp -s "$got/command/$csv" "$guide/aulas/${lesson%.quirto}.csv" ||
    fail "the guide's command does not make aulas/${lesson%.quirto}.csv: $line"
done < <(grep -h '^    quirto-replay --lesson .* --csv ' "$guide"/*.md)

# Brazilian Portuguese in today's spelling; only the program's own words
# ("Freqüência", as its screens write it) keep the old one
for p in "$guide"/*.md "$src/LEIAME.md"; do
  while read -r hit; do
    fail "$(basename "$p"):$hit: not the Brazilian word of today's spelling"
  done < <(grep -n -o -w -E "freqüência|idéia|conseqüência|[Tt]elefones?|[Pp]artilhar|Guardar aula|a editar" "$p")
done
$tool check-lessons "$replay" || fail "lesson links"

if [ -f "$build/guia/index.html" ]; then
  # the program's page is beside the guide only in the site (the browser
  # test checks the links there)
  $tool check-links "$build/guia" || fail "broken links in the HTML pages"
else
  echo "SKIP: the HTML pages (python3-markdown is missing)"
fi

[ $failures = 0 ] && echo "the guide matches the program"
exit $((failures > 0))
