#!/usr/bin/env bash
# A lesson file against the same values typed by hand (the same dialogs and
# the same visualization), quirto-replay's --lesson refusals, and --csv read
# as a spreadsheet in a Portuguese locale reads it.
#
# Usage: lesson_replay_test.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail

build_dir=${1:?build dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
replay=$(cd "$build_dir" && pwd)/quirto-replay
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
require_tools python3

dels="Del Del Del Del Del Del Del Del Del Del"
printf '%s\n' "# k = 50 N/m e massa 2,5 kg, com atrito" "v=1" "amplitude=0,3" "fase=45" "k=50" "massa=2.5" \
  "atrito=0,5  # kg/s" "passo=500" "t0=1" "velocidade=80" "escala=0,025" "modo=manual" >"$work/aula.quirto"
# Each dialog opened, then a few steps of the run; typed by hand, each
# dialog is filled, left, and opened again for its shot.
run="Esc Up Enter Enter Enter Enter Enter shot:run"
mkdir "$work/lesson" "$work/typed"
# shellcheck disable=SC2086
"$replay" --out "$work/lesson" --lesson "$work/aula.quirto" Esc Enter shot:motion Esc Down Enter shot:time \
  Esc Right Down Enter shot:display $run >/dev/null || fail "the lesson's replay failed"
# shellcheck disable=SC2086
"$replay" --out "$work/typed" Esc Enter "'0,3'" $dels Tab "'45'" $dels Tab "'50'" $dels Tab "'2,5'" $dels \
  Tab "'0,5'" $dels Tab Esc Enter shot:motion Esc Down Enter "'0500'" Tab "'1'" $dels Tab Esc Enter shot:time \
  Esc Right Down Enter Space Tab "'80'" Tab "'0,025'" $dels Tab Esc Enter shot:display $run >/dev/null ||
  fail "the typed replay failed"
for f in motion.txt motion.attr time.txt display.txt display.png run.png; do
  cmp -s "$work/lesson/$f" "$work/typed/$f" || fail "the lesson and the typed values differ in $f"
done
grep -q "50,00000" "$work/lesson/motion.txt" || fail "the lesson's k is not in the dialog"

# A refused item: exit 2, one line naming it, and nothing run.
printf 'k=50\nmassa=abc\n' >"$work/bad.quirto"
"$replay" --lesson "$work/bad.quirto" --csv "$work/bad.csv" Esc >/dev/null 2>"$work/stderr"
status=$?
[ $status = 2 ] || fail "a refused lesson: status $status"
[ "$(wc -l <"$work/stderr")" = 1 ] || fail "a refused lesson: $(cat "$work/stderr")"
grep -q "massa=abc: não é um número" "$work/stderr" || fail "the refusal is not named: $(cat "$work/stderr")"
[ -e "$work/bad.csv" ] && fail "a refused lesson still wrote its --csv"
head -c 70000 /dev/zero | tr '\0' '#' >"$work/big.quirto"
"$replay" --lesson "$work/big.quirto" Esc >/dev/null 2>"$work/stderr"
[ $? = 2 ] && grep -q "64 KiB" "$work/stderr" || fail "a file over 64 KiB: $(cat "$work/stderr")"
"$replay" --lesson "$work/none.quirto" Esc >/dev/null 2>"$work/stderr"
[ $? = 2 ] && [ "$(wc -l <"$work/stderr")" = 1 ] || fail "a missing lesson: $(cat "$work/stderr")"
# Not a regular file: refused at once, never waited on.
mkfifo "$work/fifo.quirto"
timeout 20 "$replay" --lesson "$work/fifo.quirto" Esc >/dev/null 2>"$work/stderr"
[ $? = 2 ] && grep -q "não é um arquivo comum" "$work/stderr" || fail "a FIFO lesson: $(cat "$work/stderr")"
timeout 20 "$replay" --lesson "$work" Esc >/dev/null 2>"$work/stderr"
[ $? = 2 ] && grep -q "é uma pasta" "$work/stderr" || fail "a folder as the lesson: $(cat "$work/stderr")"

# --csv: a Manual run of three instants, then an Auto run of 1 s (150 ms a
# step: 7 instants) left when the script ends.
printf 'modo=manual\natrito=2\n' >"$work/manual.quirto"
"$replay" --lesson "$work/manual.quirto" --csv "$work/runs.csv" Esc Right Enter Enter Enter Enter Esc \
  Down Enter Space Esc Up Enter Enter wait:1000 >/dev/null || fail "the --csv replay failed"

# Read as a spreadsheet reads a CSV in a Portuguese locale: UTF-8 after its
# byte-order mark, ";" between cells, a decimal comma; every data cell must
# be a number, and equal the model's value.
python3 - "$work/runs.csv" <<'EOF' || fail "--csv: the data are not the model's"
import math, sys

raw = open(sys.argv[1], "rb").read()
assert raw.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
assert raw.count(b"\xef\xbb\xbf") == 1, "a byte-order mark inside the file"
lines = raw[3:].decode("utf-8").split("\r\n")
assert lines[-1] == ""
lines.pop()

def number(cell):
    assert cell.count(",") == 1 and "." not in cell, cell
    return float(cell.replace(",", "."))

# runs: values, a blank line, header and rows; a blank line between runs
runs = []
i = 0
while i < len(lines):
    values = {}
    while lines[i]:
        name, value = lines[i].split(";")
        values[name] = value
        i += 1
    i += 1
    header = lines[i].split(";")
    assert header == ["Tempo (s)", "Posição (m)", "Velocidade (m/s)", "Aceleração (m/s²)",
                      "Energia Mecânica (J)", "Energia Potencial (J)", "Energia Cinética (J)", "Força (N)"], header
    i += 1
    rows = []
    while i < len(lines) and lines[i]:
        rows.append([number(c) for c in lines[i].split(";")])
        i += 1
    i += 1
    runs.append((values, rows))
assert len(runs) == 2, len(runs)

def model(p, t):
    A, k, m, b = p["A"], p["k"], p["m"], p["b"]
    phi = math.radians(p["fase"])
    w = math.sqrt(k / m - (b / (2 * m)) ** 2)
    env = math.exp(-b * t / (2 * m))
    x = A * env * math.cos(w * t + phi)
    v = A * env * (-(b / (2 * m)) * math.cos(w * t + phi) - w * math.sin(w * t + phi))
    a = -(k * x) / m - (b * v) / m
    e0 = k * A * A / 2
    em = e0 * math.exp(-b * t / m)
    ep = k / 2 * (A * env * math.cos(w * t + phi)) ** 2
    ec = k / 2 * (A * env * math.sin(w * t + phi)) ** 2
    return [t, x, v, a, em, ep, ec, -k * x - b * v], 2 * math.pi / w

for (values, rows), mode, count in zip(runs, ["MANUAL", "AUTO"], [3, 7]):
    assert values["Modo de Exibição"] == mode, values
    p = {"A": number(values["Amplitude do Movimento (m)"]), "k": number(values["Constante Elástica da Mola (N/m)"]),
         "m": number(values["Massa do Corpo (Kg)"]), "b": number(values["Coeficiente de Atrito (Kg/s)"]),
         "fase": number(values["Constante de Fase (°)"])}
    assert p["b"] == 2, p
    dt = number(values["Intervalo de Tempo (s)"])
    assert len(rows) == count, (mode, len(rows))
    for n, row in enumerate(rows):
        want, period = model(p, n * dt)
        assert all(abs(g - w) < 1e-8 for g, w in zip(row, want)), (mode, n, row, want)
    assert abs(number(values["Período (s)"]) - period) < 1e-8
print("ok: --csv of a Manual and an Auto run")
EOF

if command -v soffice >/dev/null 2>&1; then
  # The spreadsheet itself: each value in a numeric cell.
  (cd "$work" && timeout 120 soffice --headless --infilter="CSV:59,34,76,1,,1046" \
    --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033" --outdir "$work/calc" runs.csv >/dev/null 2>&1)
  grep -q "^0.01,0.0489" "$work/calc/runs.csv" 2>/dev/null || fail "LibreOffice does not read the numbers"
else
  echo "note: soffice is not installed; the CSV was read by the test's own parser"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "lesson replay test passed"
