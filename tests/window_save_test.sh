#!/usr/bin/env bash
# The window under Xvfb with a lesson file: Ctrl+S saves the screen as PNG
# (the replay tool's shot of the same screen), Ctrl+D the run's data as
# CSV, each into QUIRTO_SAVE_DIR or the XDG folder under a new name, never
# over an earlier file; the title names the file; the program never sees
# the keys. A lesson's refused items are told on stderr, and shown in the
# window before its first screen as the replay tool shows them.
#
# Usage: window_save_test.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail

build_dir=${1:?build dir}
quirto=$build_dir/quirto
replay=$build_dir/quirto-replay
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools Xvfb xdotool xprop python3 compare
[ -x "$quirto" ] || { echo "FAIL: $quirto was not built"; exit 1; }

window_test_work
keep_work=${KEEP:-0}

start_xvfb "$work" -noreset
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# start_window ERR_FILE ARGS...: the window of quirto ARGS, focused
start_window() {
  local err=$1
  shift
  QUIRTO_STATS=1 "$quirto" "$@" 2>"$err" &
  quirto_pid=$!
  await_window "$err"
}

# wait_for COUNT GLOB: until COUNT files match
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

printf 'k=50\nmassa=2,5\ncor=azul\n' >"$work/aula.quirto"
save=$work/saved
mkdir "$save"
QUIRTO_SAVE_DIR=$save start_window "$work/err" "$work/aula.quirto"
grep -q "aula.quirto: cor=azul: nome desconhecido" "$work/err" || fail "the refused item is not on stderr: $(cat "$work/err")"
# the refusals' notice first: its picture, then a key closes it
sleep 0.3
xdotool key ctrl+s
wait_for 1 "$save/quirto-tela-*.png" || fail "Ctrl+S wrote no picture of the refusals"
refusals=$(ls "$save"/quirto-tela-*.png | head -n1)
mv "$refusals" "$work/refusals.png"
xdotool key space
sleep 0.3

# Ctrl+D before any visualization: nothing to save, said in the title
xdotool key Escape
sleep 0.3
xdotool key ctrl+d
sleep 0.5
title=$(xprop -id "$win" _NET_WM_NAME)
[[ $title == *"não há dados"* ]] || fail "Ctrl+D with no run: the title says \"$title\""
# two pictures of the menu, the second not over the first
xdotool key ctrl+s
wait_for 1 "$save/quirto-tela-*.png" || fail "Ctrl+S wrote no picture"
title=$(xprop -id "$win" _NET_WM_NAME)
first=$(ls -tr "$save"/quirto-tela-*.png | head -n1)
[[ $title == *"tela salva em "*"$(basename "$first")"* ]] || fail "the title does not name the picture: \"$title\""
xdotool key ctrl+s
wait_for 2 "$save/quirto-tela-*.png" || fail "a second Ctrl+S wrote no second picture"
cmp -s "$(ls -tr "$save"/quirto-tela-*.png | sed -n 1p)" "$(ls -tr "$save"/quirto-tela-*.png | sed -n 2p)" ||
  fail "the second picture differs: the program saw Ctrl+S"

# the run: Gráficos, Visualizar, start; a second of it
xdotool key Right Return Return
sleep 1
xdotool key ctrl+d
wait_for 1 "$save/quirto-dados-*.csv" || fail "Ctrl+D wrote no data"
title=$(xprop -id "$win" _NET_WM_NAME)
[[ $title == *"dados salvos em "*quirto-dados-* ]] || fail "the title does not name the data: \"$title\""
xdotool key ctrl+s
wait_for 3 "$save/quirto-tela-*.png"
xdotool key ctrl+d
wait_for 2 "$save/quirto-dados-*.csv" || fail "a second Ctrl+D wrote no second file"
xdotool key Escape
sleep 0.3
kill "$quirto_pid" 2>/dev/null
wait "$quirto_pid" 2>/dev/null
quirto_pid=

# The first picture is the replay tool's shot of the same screen.
"$replay" --out "$work" --show-refusals --lesson "$work/aula.quirto" shot:refused Space Esc shot:menu >/dev/null 2>&1
[ "$(compare -metric AE "$work/refusals.png" "$work/refused.png" null: 2>&1)" = 0 ] ||
  fail "the window's refusals are not the replay tool's: $(compare -metric AE "$work/refusals.png" "$work/refused.png" null: 2>&1)"
[ "$(compare -metric AE "$first" "$work/menu.png" null: 2>&1)" = 0 ] ||
  fail "the saved picture is not the screen: $(compare -metric AE "$first" "$work/menu.png" null: 2>&1)"
graphics=$(ls -tr "$save"/quirto-tela-*.png | sed -n 3p)
python3 - "$graphics" $(ls -tr "$save"/quirto-dados-*.csv) <<'EOF' || fail "the saved files are not what they should be"
import struct, sys, zlib
png = open(sys.argv[1], "rb").read()
assert png[:8] == b"\x89PNG\r\n\x1a\n"
w, h = struct.unpack(">II", png[16:24])
assert (w, h) == (640, 480), (w, h)
pos, idat = 8, b""
while pos < len(png):
    n = struct.unpack(">I", png[pos:pos + 4])[0]
    kind, body = png[pos + 4:pos + 8], png[pos + 8:pos + 8 + n]
    assert zlib.crc32(kind + body) == struct.unpack(">I", png[pos + 8 + n:pos + 12 + n])[0], kind
    if kind == b"IDAT":
        idat += body
    pos += 12 + n
assert len(zlib.decompress(idat)) == 480 * 321
first, second = (open(p, "rb").read() for p in sys.argv[2:4])
for csv in (first, second):
    assert csv.startswith("\ufeff".encode()), "no byte-order mark"
    lines = csv[3:].decode().split("\r\n")
    assert lines[2] == 'Constante Elástica da Mola (N/m);"50,0000000000"', lines[2]
    assert lines[3] == 'Massa do Corpo (Kg);"2,5000000000"', lines[3]
    assert lines[14].startswith("Tempo (s);Posição (m);"), lines[14]
    assert lines[15].startswith('"0,0000000000";"0,5000000000";'), lines[15]
# the run went on between the two
assert second.count(b"\r\n") > first.count(b"\r\n") > 16
EOF
echo "saved: $(ls "$save" | tr '\n' ' ')"

# Without QUIRTO_SAVE_DIR: the XDG pictures folder, or the home folder.
home=$work/home
mkdir -p "$home/.config" "$home/Imagens"
printf '%s\n' '# written by xdg-user-dirs-update' 'XDG_PICTURES_DIR="$HOME/Imagens"' \
  'XDG_DOCUMENTS_DIR="$HOME/Documentos"' >"$home/.config/user-dirs.dirs"
HOME=$home XDG_CONFIG_HOME= start_window "$work/err2"
xdotool key Escape
sleep 0.3
xdotool key Right Return Return
sleep 0.5
xdotool key ctrl+s ctrl+d
wait_for 1 "$home/Imagens/quirto-tela-*.png" || fail "Ctrl+S did not save into the XDG pictures folder"
wait_for 1 "$home/quirto-dados-*.csv" || fail "Ctrl+D did not fall back to the home folder (no Documentos)"
kill "$quirto_pid" 2>/dev/null
wait "$quirto_pid" 2>/dev/null
quirto_pid=

# A folder that cannot be written in (a file stands where it should be,
# which even the administrator cannot write through): said on stderr and in
# the title, in Portuguese; the program goes on.
QUIRTO_SAVE_DIR=$work/aula.quirto/pasta start_window "$work/err3"
xdotool key space
sleep 0.3
xdotool key ctrl+s
sleep 0.5
grep -q "não foi possível salvar em $work/aula.quirto/pasta (um dos nomes do caminho não é uma pasta)" "$work/err3" ||
  fail "a failed save is not told in Portuguese: $(cat "$work/err3")"
title=$(xprop -id "$win" _NET_WM_NAME)
[[ $title == *"não foi possível salvar"* ]] || fail "a failed save: the title says \"$title\""
kill -0 "$quirto_pid" || fail "the program ended after a failed save"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "window save test passed"
