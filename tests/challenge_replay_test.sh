#!/usr/bin/env bash
# A teacher's challenge in the replay tool: each value hidden in its turn,
# the dialog's row, its F1 and the results panel in both views as shots and
# announcements; the student's link, the answers and the teacher's check of
# the codes; the guide's challenge lesson against its expected answer.
#
# Usage: challenge_replay_test.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:-$(dirname "${BASH_SOURCE[0]}")/..}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
replay=$(cd "$build_dir" && pwd)/quirto-replay
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
require_tools python3

# name, the dialog's row (1-5), the results the motion view hides and those
# the period view hides
cases="amplitude 1 6 1
fase 2 5 1
k 3 4 4
massa 4 3 3
atrito 5 2 4"
labels=("" "Amplitude do Movimento:" "Constante de Fase:" "Constante Elástica da Mola:" "Massa do Corpo:"
  "Coeficiente de Atrito:")
while read -r name row motion period; do
  dir="$work/$name"
  mkdir "$dir"
  printf 'v=1\natrito=0,5\nmodo=manual\n%s\n' "oculto=$name" >"$dir/aula.quirto"
  tabs=""
  for _ in $(seq 2 "$row"); do tabs="$tabs Tab"; done
  # shellcheck disable=SC2086
  "$replay" --out "$dir" --lesson "$dir/aula.quirto" --announcements "$dir/said.log" --texts "$dir/texts.log" \
    Esc Enter $tabs shot:dialog "'5'" F1 shot:help Esc Esc Right Enter Enter Enter Enter shot:motion F3 Enter \
    shot:period >/dev/null || fail "$name: the replay failed"
  line=$(grep -F "${labels[$row]}" "$dir/dialog.txt")
  [[ $line == *"?????"* ]] || fail "$name: the dialog's row shows no ?????: $line"
  [[ $line =~ [0-9] ]] && fail "$name: the dialog's row shows a number: $line"
  grep -q "O professor ocultou este valor" "$dir/help.txt" || fail "$name: F1 does not say the teacher hid it"
  grep -qF "${labels[$row]%:}, oculto pelo professor" "$dir/said.log" ||
    fail "$name: the field is not said as hidden"
  # the first announcement of each view names all its hidden results
  said_motion=$(grep -F "Posição" "$dir/said.log" | head -1 | grep -o "oculto pelo professor" | wc -l)
  said_period=$(grep -F "Período" "$dir/said.log" | head -1 | grep -o "oculto pelo professor" | wc -l)
  [ "$said_motion" = "$motion" ] || fail "$name: the motion view hides $said_motion results, not $motion"
  [ "$said_period" = "$period" ] || fail "$name: the period view hides $said_period results, not $period"
  grep -q "oculto pelo professor [a-z]*s\b" "$dir/said.log" && fail "$name: a hidden value is said with a unit"
done <<<"$cases"
# Nothing hidden: the same lesson's dialog shows every value.
printf 'v=1\natrito=0,5\n' >"$work/plain.quirto"
"$replay" --out "$work" --lesson "$work/plain.quirto" Esc Enter shot:plain >/dev/null
grep -q "?" "$work/plain.txt" && fail "a lesson that hides nothing shows a ?"

# The student's link: no hidden value in it; read back, it answers as the
# teacher's copy does and makes codes the teacher's copy accepts.
printf 'v=1\nk=50\nmassa=2\noculto=k\npergunta=k\ntolerancia=3\ntitulo=A mola misteriosa\n' >"$work/mola.quirto"
link=$("$replay" --lesson "$work/mola.quirto" --student-link) || fail "--student-link failed"
[[ $link == *"desafio="* && $link != *"k="* && $link != *"oculto"* ]] || fail "the student's link: $link"
python3 -c 'import sys, urllib.parse
print("\n".join(urllib.parse.unquote(p) for p in sys.argv[1].split("&")))' "$link" >"$work/aluno.quirto"
out=$("$replay" --lesson "$work/aluno.quirto" --name "Ana Lima" --answer "cinquenta" --answer 40 --answer "49,2" Esc)
echo "$out" | grep -q 'resposta "cinquenta": Isso não é um número.*(tentativas: 0)' || fail "a word as the answer: $out"
echo "$out" | grep -q 'resposta "40": Ainda não: tente de novo (tentativas: 1)' || fail "a wrong answer: $out"
code=$(echo "$out" | sed -n 's/.*resposta "49,2": Correto (tentativas: 2), código de conclusão: \([2-9A-HJ-NP-Z]\{8\}\)$/\1/p')
[ -n "$code" ] || fail "a right answer gave no code: $out"
printf 'Ana Lima: %s\nlixo\nRui %s\n' "$code" "$code" >"$work/codigos.txt"
verdicts=$("$replay" --lesson "$work/mola.quirto" --codes "$work/codigos.txt")
[ "$verdicts" = "Ana Lima: válido, 2 tentativas
linha 2: não traz um nome e um código de 8 caracteres
Rui: inválido" ] || fail "the teacher's check: $verdicts"
"$replay" --lesson "$work/aluno.quirto" --codes "$work/codigos.txt" >/dev/null 2>&1
[ $? = 2 ] || fail "the student's copy checked codes"
# A tampered seal: refused whole in one line.
sed 's/^desafio=\(.\)/desafio=Z\1/' "$work/aluno.quirto" >"$work/bad.quirto"
"$replay" --lesson "$work/bad.quirto" Esc >/dev/null 2>"$work/stderr"
[ $? = 2 ] && [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "o desafio foi alterado" "$work/stderr" ||
  fail "a tampered seal: $(cat "$work/stderr")"

# The guide's challenge lesson gives its expected answer.
guide="$source_dir/docs/guia/aulas/desafio-mola.quirto"
if [ -f "$guide" ]; then
  expected=$(sed -n 's/^# resposta esperada: //p' "$guide")
  out=$("$replay" --lesson "$guide" --name "Guia" --answer "$expected" Esc)
  echo "$out" | grep -q ": Correto (tentativas: 1)" || fail "the guide's challenge ($expected): $out"
else
  fail "the guide's challenge lesson is missing"
fi

[ $failures = 0 ] && echo "PASS" || exit 1
