#!/usr/bin/env bash
# The window under Xvfb with a teacher's challenge: Ctrl+R opens the answer
# in the title bar (the name, then the value with a decimal comma), a word
# is explained and not counted, a wrong value is told "Ainda não: tente de
# novo", a right one gives the completion code the replay tool gives for the
# same answers; the announcements say each; the program never sees the keys.
# The count outlives a restart of the window, and so does the right answer.
#
# Usage: window_answer_test.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail

build_dir=${1:?build dir}
quirto=$build_dir/quirto
replay=$build_dir/quirto-replay
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools Xvfb xdotool xprop compare
[ -x "$quirto" ] || { echo "FAIL: $quirto was not built"; exit 1; }

window_test_work
keep_work=${KEEP:-0}
start_xvfb "$work" -noreset
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# the kept attempts go to the test's own configuration folder
export XDG_CONFIG_HOME=$work/config

printf 'v=1\nk=50\nmassa=2\noculto=k\npergunta=k\ntolerancia=3\n' >"$work/desafio.quirto"
save=$work/saved
mkdir "$save"
# start_window N: the window on the challenge, its log and errors numbered N
start_window() {
  QUIRTO_SAVE_DIR=$save QUIRTO_STATS=1 QUIRTO_ANNOUNCE_LOG=$work/said$1.log "$quirto" "$work/desafio.quirto" \
    2>"$work/err$1" &
  quirto_pid=$!
  await_window "$work/err$1"
  sleep 0.3  # until it has the focus
}
stop_window() {
  kill "$quirto_pid" 2>/dev/null
  wait "$quirto_pid" 2>/dev/null
  quirto_pid=
}
start_window 1

title() { xprop -id "$win" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//'; }
# await_title TEXT: until the title holds TEXT
await_title() {
  for _ in $(seq 50); do
    [[ $(title) == *"$1"* ]] && return 0
    sleep 0.1
  done
  return 1
}

xdotool key Escape
sleep 0.3
xdotool key ctrl+r
await_title "o seu nome" || fail "Ctrl+R shows no name field: $(title)"
xdotool type --delay 20 "Ana Lima"
xdotool key Return
await_title "Constante Elástica da Mola (N/m) = _" || fail "Enter after the name: $(title)"
xdotool type --delay 20 "cinquenta"
xdotool key Return
await_title "Isso não é um número" || fail "a word as the answer: $(title)"
xdotool type --delay 20 "40"
xdotool key Return
await_title "Ainda não: tente de novo (1 tentativa)" || fail "a wrong answer: $(title)"
grep -q "assertive	Ainda não: tente de novo (1 tentativa)" "$work/said1.log" || fail "the wrong answer is not said"
stop_window

# A restart: the name stays fixed and the count goes on.
start_window 2
xdotool key Escape
sleep 0.3
xdotool key ctrl+r
await_title "Constante Elástica da Mola (N/m) = _" || fail "after a restart the name is asked again: $(title)"
xdotool type --delay 20 "40"
xdotool key Return
await_title "Ainda não: tente de novo (2 tentativas)" || fail "after a restart the count started again: $(title)"
xdotool type --delay 20 "50,4"
xdotool key Return
await_title "Correto. Código de conclusão:" || fail "a right answer: $(title)"
code=$(title | sed -n 's/.*Código de conclusão: \([2-9A-HJ-NP-Z]\{8\}\) (Ana Lima, 3 tentativas).*/\1/p')
[ -n "$code" ] || fail "no code in the title: $(title)"
expected=$("$replay" --lesson "$work/desafio.quirto" --name "Ana Lima" --answer cinquenta --answer 40 \
  --answer 40 --answer "50,4" Esc | sed -n 's/.*código de conclusão: \([A-Z0-9]*\)$/\1/p')
[ "$code" = "$expected" ] || fail "the window's code $code is not the replay tool's $expected"
grep -q "assertive	Correto. Código de conclusão: $code" "$work/said2.log" || fail "the right answer is not said"
# The screen is still the menu: the program saw none of these keys.
xdotool key ctrl+s
for _ in $(seq 50); do ls "$save"/quirto-tela-*.png >/dev/null 2>&1 && break; sleep 0.1; done
"$replay" --out "$work" --lesson "$work/desafio.quirto" Esc shot:menu >/dev/null
shot=$(ls "$save"/quirto-tela-*.png 2>/dev/null | head -n1)
[ -n "$shot" ] && [ "$(compare -metric AE "$shot" "$work/menu.png" null: 2>&1)" = 0 ] ||
  fail "the screen changed under the answer"
stop_window

# Another restart: still right, the same code, nothing more counted.
start_window 3
xdotool key Escape
sleep 0.3
xdotool key ctrl+r
await_title "Constante Elástica da Mola (N/m) = _" || fail "the third start asks the name: $(title)"
xdotool type --delay 20 "1"
xdotool key Return
await_title "Correto. Código de conclusão: $code (Ana Lima, 3 tentativas)" ||
  fail "the right answer did not outlive the restart: $(title)"
stop_window

# A lesson that asks nothing: Ctrl+R says so.
QUIRTO_STATS=1 "$quirto" 2>"$work/err2" &
quirto_pid=$!
await_window "$work/err2"
xdotool key ctrl+r
await_title "esta aula não faz pergunta" || fail "Ctrl+R without a question: $(title)"

[ $failures = 0 ] && echo "PASS" || exit 1
