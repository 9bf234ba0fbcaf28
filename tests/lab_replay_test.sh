#!/usr/bin/env bash
# The laboratory in replay shots: its screen with each kind of measurement
# (and none), after "Usar estes valores", and a refused file's line; every
# shot byte for byte the one kept in tests/data/lab/shots (`--update` makes
# them again).
#
# Usage: lab_replay_test.sh BUILD_DIR SOURCE_DIR [--update]
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
replay=$(cd "$build_dir" && pwd)/quirto-replay
data=$source_dir/tests/data/lab
kept=$data/shots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FILE WORDS...: the laboratory opened at the first wait
shot() {
  local name=$1 file=$2
  shift 2
  local measurement=()
  [ -n "$file" ] && measurement=(--measurement "$data/$file")
  if ! "$replay" --out "$work" "${measurement[@]}" --lab "$@" shot:"$name" >/dev/null 2>"$work/stderr"; then
    fail "$name: quirto-replay failed: $(cat "$work/stderr")"
    return
  fi
  if [ "${UPDATE:-}" = 1 ]; then
    cp "$work/$name.png" "$kept/$name.png"
  elif ! cmp -s "$work/$name.png" "$kept/$name.png"; then
    fail "$name: the shot is not $kept/$name.png"
  else
    echo "ok: $name"
  fi
}

[ "${3:-}" = --update ] && export UPDATE=1
shot lab_sem_medicao ""
shot lab_phyphox phyphox.csv
shot lab_vernier vernier.txt
shot lab_vernier_usados vernier.txt Esc Enter Enter Tab Tab Tab "'0,5'" Enter Esc Lab "'u'"
shot lab_pasco_serie2 pasco.csv --series 2
shot lab_forcado driven.csv
shot lab_amortecido heavy.csv Right Right Right

# a refused file: exit 2 and its line, naming line and column
printf 'Tempo (s);Posição (m)\n0;1\n0,1;abc\n' >"$work/ruim.csv"
"$replay" --out "$work" --measurement "$work/ruim.csv" --lab >/dev/null 2>"$work/stderr"
status=$?
if [ $status != 2 ] || ! grep -q 'ruim.csv: Linha 3, coluna 2: "abc" não é um número' "$work/stderr"; then
  fail "refused file: status $status, stderr: $(cat "$work/stderr")"
else
  echo "ok: refused file"
fi
if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "laboratory replay test passed"
