#!/usr/bin/env bash
# The laboratory in the window under Xvfb: quirto --medicao opens it over
# the first screen, Ctrl+S saves it (the replay tool's shot of the same
# screen), Ctrl+L closes it and the program goes on, Ctrl+L opens it again,
# Ctrl+D saves the measurement, its fit and the residuals; a refused file
# is said on stderr in its words.
#
# Usage: window_lab_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:?source dir}
quirto=$build_dir/quirto
replay=$build_dir/quirto-replay
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools Xvfb xdotool xprop compare
[ -x "$quirto" ] || { echo "FAIL: $quirto was not built"; exit 1; }

window_test_work
start_xvfb "$work" -noreset
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

wait_for() {
  local n
  for _ in $(seq 50); do
    # shellcheck disable=SC2086
    n=$(ls $2 2>/dev/null | wc -l)
    [ "$n" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

data=$source_dir/tests/data/lab
save=$work/saved
mkdir "$save"
QUIRTO_SAVE_DIR=$save "$quirto" --medicao "$data/vernier.txt" 2>"$work/err" &
quirto_pid=$!
await_window "$work/err"
sleep 0.5
xdotool key ctrl+s
wait_for 1 "$save/quirto-tela-*.png" || fail "Ctrl+S wrote no picture of the laboratory"
xdotool key ctrl+l
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key ctrl+s
wait_for 2 "$save/quirto-tela-*.png" || fail "Ctrl+S wrote no picture after Ctrl+L"
xdotool key ctrl+l
sleep 0.3
xdotool key ctrl+d
wait_for 1 "$save/quirto-dados-*.csv" || fail "Ctrl+D wrote no data in the laboratory"
kill "$quirto_pid" 2>/dev/null
wait "$quirto_pid" 2>/dev/null
quirto_pid=

"$replay" --out "$work" --measurement "$data/vernier.txt" --lab shot:lab Lab Esc shot:under >/dev/null
lab_png=$(ls -tr "$save"/quirto-tela-*.png | sed -n 1p)
under_png=$(ls -tr "$save"/quirto-tela-*.png | sed -n 2p)
[ "$(compare -metric AE "$lab_png" "$work/lab.png" null: 2>&1)" = 0 ] ||
  fail "the saved laboratory is not the replay's: $(compare -metric AE "$lab_png" "$work/lab.png" null: 2>&1)"
[ "$(compare -metric AE "$under_png" "$work/under.png" null: 2>&1)" = 0 ] ||
  fail "Ctrl+L did not give back the first screen: $(compare -metric AE "$under_png" "$work/under.png" null: 2>&1)"
csv=$(ls "$save"/quirto-dados-*.csv | head -n1)
grep -q "Medição;vernier.txt" "$csv" || fail "the data has no measurement"
grep -q "^Tempo (s);Medição;Ajuste;Resíduo;No ajuste" "$csv" || fail "the data has no residuals"

# a refused file: the window opens all the same, the line on stderr
printf 't;x\n0;1\n0,1;abc\n' >"$work/ruim.csv"
"$quirto" --medicao "$work/ruim.csv" 2>"$work/err2" &
quirto_pid=$!
await_window "$work/err2"
kill "$quirto_pid" 2>/dev/null
wait "$quirto_pid" 2>/dev/null
quirto_pid=
grep -q 'ruim.csv: Linha 3, coluna 2: "abc" não é um número' "$work/err2" || fail "the refusal is not on stderr: $(cat "$work/err2")"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "window laboratory test passed"
