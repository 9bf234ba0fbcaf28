#!/usr/bin/env bash
# A lesson file against the same values typed by hand (the same dialogs and
# the same visualization), quirto-replay's --lesson refusals, and --csv read
# as a spreadsheet in a Portuguese locale reads it.
#
# Usage: lesson_replay_test.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:-$(dirname "${BASH_SOURCE[0]}")/..}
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

# A lesson that Notepad wrote (Windows-1252, and UTF-16 with its mark), with
# items it refuses: shown in the window's style before the first screen,
# which then comes as ever.
printf '# Aula de f\xedsica: o per\xedodo\r\nk=50\r\nmassa=2,5\r\nfreq\xfc\xeancia=2\r\nper\xedodo=1,5\r\nvelocidade=0\r\n' \
  >"$work/notepad.quirto"
iconv -f WINDOWS-1252 -t UTF-16 "$work/notepad.quirto" >"$work/notepad16.quirto"
printf 'k=50\nmassa=2\0\n' >"$work/binary.quirto"
for x in $(seq 20); do echo "x$x=1"; done >"$work/many.quirto"
for f in notepad notepad16 binary many; do
  mkdir "$work/$f"
  "$replay" --out "$work/$f" --show-refusals --lesson "$work/$f.quirto" shot:refusal Space shot:first Esc Enter \
    shot:motion >/dev/null 2>"$work/$f/stderr" || fail "$f: the replay failed: $(cat "$work/$f/stderr")"
  cmp -s "$work/$f/first.png" "$source_dir/tests/data/golden/first/first.png" ||
    fail "$f: the first screen after the refusals is not the program's first screen"
done
for f in notepad notepad16; do
  [ "$(wc -l <"$work/$f/stderr")" = 3 ] || fail "$f: the refusals on stderr: $(cat "$work/$f/stderr")"
  python3 - "$work/$f/refusal.txt" "$work/$f/motion.txt" <<'EOF' || fail "$f: the refusals are not what the window shows"
import sys
shown = open(sys.argv[1], encoding="utf-8").read().splitlines()
want = ["Itens da aula recusados:",
        "freqüência=2: nome desconhecido; a frequência não é dada: vem de k e",
        "de massa",
        "período=1,5: nome desconhecido; o período não é dado: vem de k e de",
        "velocidade=0: não pode ser 0 (valores aceitos: acima de 0 até 100 %)",
        "Os outros valores da aula foram aplicados.",
        "Pressione qualquer tecla para continuar..."]
text = [row.strip().strip("░").strip("│").strip() for row in shown]
for w in want:
    assert w in text, (w, text)
assert "ATENÇÃO" in shown[7], shown[7]
# the items Notepad's file holds that were taken
motion = open(sys.argv[2], encoding="utf-8").read()
assert "50,00000" in motion and "2,50000" in motion, motion
EOF
done
grep -q "A aula não foi aberta:" "$work/binary/refusal.txt" &&
  grep -q "o arquivo não é texto (UTF-8, UTF-16 ou Windows-1252)" "$work/binary/refusal.txt" ||
  fail "a lesson refused whole: $(cat "$work/binary/refusal.txt")"
grep -q "e mais 1[0-9] item(ns) recusado(s)" "$work/many/refusal.txt" ||
  fail "more refusals than the box holds: $(cat "$work/many/refusal.txt")"

# --csv: a Manual run of three instants, then an Auto run of 1 s (150 ms a
# step: 7 instants) left when the script ends.
printf 'modo=manual\natrito=2\n' >"$work/manual.quirto"
"$replay" --lesson "$work/manual.quirto" --csv "$work/runs.csv" Esc Right Enter Enter Enter Enter Esc \
  Down Enter Space Esc Up Enter Enter wait:1000 >/dev/null || fail "the --csv replay failed"

# The spreadsheet itself: LibreOffice's import as it comes (",", ";" and tab
# all separators) in a Brazilian locale, saved as a flat spreadsheet whose
# cells say their type. A profile of its own: another LibreOffice running
# does not get in the way.
command -v soffice >/dev/null 2>&1 || fail "soffice is missing (scripts/install-deps.sh installs it)"
(cd "$work" && timeout 300 soffice -env:UserInstallation="file://$work/lo-profile" --headless \
  --infilter="CSV:44/59/9,34,76,1,,1046" --convert-to fods --outdir "$work/calc" runs.csv >/dev/null 2>&1)
[ -s "$work/calc/runs.fods" ] || fail "LibreOffice did not read the CSV"

# The CSV read as such a spreadsheet reads it: UTF-8 after its byte-order
# mark, ";" between cells, numbers quoted with a decimal comma; every data
# cell must be a number, and equal the model's value; and LibreOffice's
# cells must be those cells, each number in a numeric cell.
python3 - "$work/runs.csv" "$work/calc/runs.fods" <<'EOF' || fail "--csv: the data are not the model's"
import csv, io, math, sys
import xml.etree.ElementTree as ET

raw = open(sys.argv[1], "rb").read()
assert raw.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
assert raw.count(b"\xef\xbb\xbf") == 1, "a byte-order mark inside the file"
text = raw[3:].decode("utf-8")
assert text.endswith("\r\n")
quoted = [row for row in csv.reader(io.StringIO(text, newline=""), delimiter=";", quotechar='"',
                                    quoting=csv.QUOTE_NONE)]
lines = [";".join(row) for row in csv.reader(io.StringIO(text, newline=""), delimiter=";")]

def number(cell):
    assert cell.count(",") == 1 and "." not in cell, cell
    return float(cell.replace(",", "."))

# every number is quoted, every text is not
for row in quoted:
    for cell in row:
        if cell.startswith('"'):
            assert cell.endswith('"') and number(cell[1:-1]) is not None, cell
        else:
            assert not any(c.isdigit() for c in cell.split("(")[0]), cell

# LibreOffice's cells, row by row: its numbers and texts
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
T, O = "{%s}" % ns["table"], "{%s}" % ns["office"]
calc = []
for row in ET.parse(sys.argv[2]).getroot().iter(T + "table-row"):
    cells = []
    for cell in row.findall(T + "table-cell"):
        repeat = int(cell.get(T + "number-columns-repeated", "1"))
        kind = cell.get(O + "value-type")
        value = float(cell.get(O + "value")) if kind == "float" else "".join(cell.itertext()).strip()
        cells += [(kind, value)] * repeat
    while cells and cells[-1][0] is None:
        cells.pop()
    calc += [cells] * int(row.get(T + "number-rows-repeated", "1"))
while calc and not calc[-1]:
    calc.pop()
assert len(calc) == len(quoted), (len(calc), len(quoted))
for n, (row, cells) in enumerate(zip(quoted, calc)):
    assert len(cells) == len([c for c in row if c]), (n, row, cells)
    for cell, (kind, value) in zip(row, cells):
        if cell.startswith('"'):
            assert kind == "float", (n, cell, kind, value)
            want = number(cell[1:-1])
            assert abs(value - want) <= 1e-12 * max(1, abs(want)), (n, cell, value)
        else:
            assert kind == "string" and value == cell, (n, cell, kind, value)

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
print("ok: --csv of a Manual and an Auto run, and as LibreOffice reads it")
EOF

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "lesson replay test passed"
