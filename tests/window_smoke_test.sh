#!/usr/bin/env bash
# The real window under Xvfb: start quirto, send keys with xdotool, grab the
# window with ImageMagick's import and check that, sampled at the centre of
# every logical pixel, it shows what quirto-replay's shot of the same keys
# shows. Then close the window: the program must end with exit status 1.
#
# Usage: window_smoke_test.sh BUILD_DIR [SOURCE_DIR]
# BUILD_DIR holds quirto and quirto-replay (a build tree, or an installed
# bin folder).
# Each case is a line of CASES (or of $QUIRTO_SMOKE_CASES): a name, then
# replay words (key names and quoted texts without blanks, as quirto-replay
# takes them). A name ending in @WxH resizes the window to W x H first.
# QUIRTO_SMOKE_KEEP=1 keeps the images.
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:-$(dirname "$0")/..}
quirto=$build_dir/quirto
replay=$build_dir/quirto-replay
icon_png=$source_dir/assets/icon/quirto-64.png

CASES=${QUIRTO_SMOKE_CASES:-"start
menus Esc Right Right Left
dialog Esc Enter
graphics Esc Right Enter
graphics_help Esc Right Enter Enter F1
typed Esc Enter '0,25'
fields Esc Enter '0,25' Enter Tab S-Tab End PgDn
edit Esc Enter '0,25' Bksp Home Del Ins '7' PgUp
keypad Esc Down Enter Down Up Home End Right Left
keypad_decimal Esc Enter '0,25' Tab
letterboxed@1000x600 Esc Right Enter
pillarboxed@700x900 Esc Down"}

. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools Xvfb xdotool xprop import convert python3
[ -x "$quirto" ] || { echo "FAIL: $quirto was not built"; exit 1; }

window_test_work
keep_work=${QUIRTO_SMOKE_KEEP:-0}

start_xvfb "$work" || exit 1

# The X libraries' own allocations are no leaks of the program's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# replay word -> xdotool command words; in the case named keypad the keys
# that the keypad has come from the keypad (Num Lock off)
xdo_words() {
  if [[ $case_name == keypad ]]; then
    case $1 in
      Enter) echo key KP_Enter; return ;; Up|Down|Left|Right|Home|End) echo key "KP_$1"; return ;;
      PgUp) echo key KP_Prior; return ;; PgDn) echo key KP_Next; return ;;
      Ins) echo key KP_Insert; return ;; Del) echo key KP_Delete; return ;;
    esac
  fi
  case $1 in
    Enter) echo key Return ;; Esc) echo key Escape ;; Tab) echo key Tab ;; S-Tab) echo key shift+Tab ;;
    Bksp) echo key BackSpace ;; Space) echo key space ;; Up|Down|Left|Right|Home|End) echo key "$1" ;;
    PgUp) echo key Prior ;; PgDn) echo key Next ;; Ins) echo key Insert ;; Del) echo key Delete ;;
    F[0-9]|F10) echo key "$1" ;;
    *) return 1 ;;
  esac
}

# A loaded machine's X server now and then refuses a connection for a
# moment; a start that found no display is tried again.
start_quirto() {
  local attempt
  for attempt in 1 2 3; do
    start_quirto_once && return 0
    [ -n "$win" ] && return 1
    grep -q 'não há tela' "$work/quirto.err" 2>/dev/null || break
    wait "$quirto_pid" 2>/dev/null
    quirto_pid=
    echo "  (no display at attempt $attempt; starting again)"
    sleep 0.5
  done
  echo "FAIL: the window did not appear"
  cat "$work/quirto.err"
  return 1
}

start_quirto_once() {
  # QUIRTO_STATS=1 makes the host report its first frame: keys go out only
  # once the program shows its screen
  # The first case's tones go to a file through SDL's disk audio driver, to
  # be checked against the replay's tone log.
  if [ "$case_name" = start ]; then
    rm -f "$work/audio.raw"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw QUIRTO_STATS=1 "$quirto" 2>"$work/quirto.err" &
  else
    QUIRTO_STATS=1 "$quirto" 2>"$work/quirto.err" &
  fi
  quirto_pid=$!
  win=
  for _ in $(seq 100); do
    win=$(xdotool search --name '^PROGRAMA QUIRTO 1\.0$' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    kill -0 "$quirto_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$win" ] || return 1
  for _ in $(seq 200); do
    grep -q '^quirto: first frame presented' "$work/quirto.err" && break
    sleep 0.1
  done
  focus_window "$win"
}

# In the case keypad_decimal the comma of a typed text comes from the
# keypad's decimal key, Num Lock on, with a Portuguese layout (which gives
# "." there) where setxkbmap can set one.
send_words() {
  local w
  for w in "$@"; do
    if [[ $case_name == keypad_decimal && $w == \'*\' ]]; then
      local text=${w:1:${#w}-2} part
      while [ -n "$text" ]; do
        part=${text%%,*}
        [ -n "$part" ] && xdotool type --delay 30 "$part"
        [ "$part" = "$text" ] && break
        xdotool key KP_Decimal
        text=${text#*,}
      done
    elif [[ $w == \'*\' ]]; then
      xdotool type --delay 30 "${w:1:${#w}-2}"
    else
      # shellcheck disable=SC2046
      xdotool $(xdo_words "$w") || { echo "FAIL: no key for word $w"; return 1; }
    fi
    sleep 0.05
  done
}

# The window's icon (_NET_WM_ICON: width, height, then ARGB cardinals) must
# be the program's 64 px icon, pixel for pixel.
check_icon() {
  xprop -id "$1" -notype 32c _NET_WM_ICON >"$work/icon.prop" 2>&1
  convert "$2" -depth 8 rgba:"$work/icon.rgba" || return 1
  python3 - "$work/icon.prop" "$work/icon.rgba" <<'EOF'
import sys

prop = open(sys.argv[1]).read()
if '=' not in prop:
    sys.exit('no _NET_WM_ICON on the window: ' + prop.strip())
values = [int(v) for v in prop.split('=', 1)[1].split(',')]
w, h, argb = values[0], values[1], values[2:]
rgba = open(sys.argv[2], 'rb').read()
if (w, h) != (64, 64) or len(argb) < w * h:
    sys.exit('icon of %dx%d with %d pixels, not 64x64' % (w, h, len(argb)))
for i in range(w * h):
    r, g, b, a = rgba[4 * i:4 * i + 4]
    if argb[i] != (a << 24 | r << 16 | g << 8 | b):
        sys.exit('icon pixel %d,%d is %08x, the PNG has %02x%02x%02x%02x (ARGB)' % (i % w, i // w, argb[i], a, r, g, b))
EOF
}

# What a window manager's close button does: a WM_DELETE_WINDOW message,
# sent here over the X protocol itself (xdotool's windowclose destroys the
# window instead).
close_window() {
  python3 - "${DISPLAY#:}" "$1" <<'EOF'
import socket, struct, sys

display, window = sys.argv[1].split('.')[0], int(sys.argv[2])
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect('/tmp/.X11-unix/X' + display)

def read(n):
    data = b''
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            sys.exit('X server closed the connection')
        data += chunk
    return data

s.sendall(struct.pack('<BxHHHHxx', 0x6C, 11, 0, 0, 0))
head = read(8)
if head[0] != 1:
    sys.exit('X server refused the connection')
read(struct.unpack_from('<H', head, 6)[0] * 4)

def intern(name):
    name = name.encode()
    pad = (4 - len(name) % 4) % 4
    s.sendall(struct.pack('<BBHHxx', 16, 0, 2 + (len(name) + pad) // 4, len(name)) + name + b'\0' * pad)
    reply = read(32)
    if reply[0] != 1:
        sys.exit('InternAtom failed')
    return struct.unpack_from('<I', reply, 8)[0]

protocols, delete = intern('WM_PROTOCOLS'), intern('WM_DELETE_WINDOW')
event = struct.pack('<BBHII5I', 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
s.sendall(struct.pack('<BBHII', 25, 0, 11, window, 0) + event)
s.sendall(struct.pack('<BxH', 43, 1))  # GetInputFocus: its reply says the event went out
reply = read(32)
if reply[0] != 1:
    sys.exit('SendEvent failed')
EOF
}

# The square wave written by the disk audio driver (16-bit mono at the 48 kHz
# the host asks for) against the tone log: the same frequencies in the same
# order, each lasting about as long (the driver paces itself loosely).
check_tones() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys

raw, log = sys.argv[1:3]
tones = [tuple(int(v) for v in line.split()) for line in open(log) if line.strip()]
if not tones:
    sys.exit(0)
data = open(raw, 'rb').read()
samples = struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])
rate = 48000
# full periods of the square wave: from one rising edge to the next
rises = [i for i in range(1, len(samples)) if samples[i - 1] <= 0 < samples[i]]
runs = []  # [hz, first sample, last sample]
for a, b in zip(rises, rises[1:]):
    if any(v == 0 for v in samples[a:b]):
        continue  # silence inside: not a period
    hz = rate / (b - a)
    if runs and abs(hz - runs[-1][0]) <= 0.03 * runs[-1][0] and a == runs[-1][2]:
        runs[-1][2] = b
    else:
        runs.append([hz, a, b])
runs = [r for r in runs if r[2] - r[1] >= rate * 0.02]  # edges between two tones
want = [(hz, dur) for _, hz, dur in tones if hz > 0 and dur > 0]
got = [(round(r[0]), (r[2] - r[1]) * 1000 // rate) for r in runs]
print('  tones logged', want, 'heard', got)
if len(got) != len(want):
    sys.exit(1)
for (wh, wd), (gh, gd) in zip(want, got):
    if abs(gh - wh) > 0.03 * wh or abs(gd - wd) > 0.5 * wd:
        sys.exit(1)
EOF
}

# Num Lock: off in the test's own X server until a case turns it on.
numlock_on() { xdotool key Num_Lock; }
numlock_off() { xdotool key Num_Lock; }

failures=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  read -ra words <<<"$line"
  set -- "${words[@]}"
  name=$1
  case_name=$name
  shift
  echo "case $name: $*"
  mkdir -p "$work/$name"
  if ! "$replay" --out "$work/$name" --tones "$work/$name/tones" "$@" shot:expected >"$work/$name/replay.out"; then
    echo "FAIL: quirto-replay did not take: $*"
    failures=$((failures + 1))
    continue
  fi
  convert "$work/$name/expected.png" -depth 8 "$work/$name/expected.ppm"
  attr=$work/$name/expected.attr
  [ -f "$attr" ] || attr=/dev/null
  size=
  [[ $name == *@* ]] && size=${name#*@}
  if [ "$name" = keypad_decimal ]; then
    command -v setxkbmap >/dev/null && setxkbmap pt
    numlock_on
  fi
  if ! start_quirto || { [ -n "$size" ] && ! xdotool windowsize "$win" "${size%x*}" "${size#*x}"; } ||
    ! send_words "$@"; then
    failures=$((failures + 1))
    kill "$quirto_pid" 2>/dev/null; wait "$quirto_pid" 2>/dev/null; quirto_pid=
    continue
  fi
  if [ "$name" = start ]; then
    if msg=$(check_icon "$win" "$icon_png" 2>&1); then
      echo "  the window carries the program's icon"
    else
      echo "FAIL: $name: $msg"
      failures=$((failures + 1))
    fi
    # the class a menu matches the running window with (StartupWMClass)
    wm_class=$(xprop -id "$win" WM_CLASS 2>&1)
    want_class=$(sed -n 's/^StartupWMClass=//p' "$source_dir"/packaging/*.desktop)
    if [[ $wm_class != *", \"$want_class\""* ]]; then
      echo "FAIL: $name: the window's class is not the desktop entry's $want_class: $wm_class"
      failures=$((failures + 1))
    fi
  fi
  # 2x by default where the display has room (Xvfb's is 1600x1200)
  if [ -z "$size" ]; then
    geometry=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    if [ "$geometry" != 1280x960 ]; then
      echo "FAIL: $name: the window opened at $geometry, not 1280x960"
      failures=$((failures + 1))
    fi
  fi
  # The program runs at its own pace (the about box blinks, a tone plays):
  # grab until the window matches, for a while.
  matched=0
  for _ in $(seq 80); do
    sleep 0.25
    import -window "$win" -depth 8 "$work/$name/window.ppm" 2>/dev/null || continue
    if compare_window_shot "$work/$name/window.ppm" "$work/$name/expected.ppm" "$attr" >"$work/$name/compare.out"; then
      matched=1
      break
    fi
  done
  if [ $matched = 1 ]; then
    echo "  window matches the replay shot"
  else
    echo "FAIL: $name: $(cat "$work/$name/compare.out")"
    convert "$work/$name/window.ppm" "$work/$name/window.png" 2>/dev/null
    failures=$((failures + 1))
    keep_work=1
  fi
  if [ "$name" = keypad_decimal ]; then
    numlock_off
    command -v setxkbmap >/dev/null && setxkbmap us
  fi
  # closing the window ends the program at once with exit status 1
  close_window "$win" || kill "$quirto_pid"
  status=0
  for _ in $(seq 50); do kill -0 "$quirto_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$quirto_pid"
  status=$?
  quirto_pid=
  if [ $status != 1 ]; then
    echo "FAIL: $name: the program ended with status $status after its window closed"
    failures=$((failures + 1))
  fi
  if grep -v '^quirto: first frame presented\|^quirto: ran ' "$work/quirto.err"; then
    echo "FAIL: $name: the program wrote the lines above on stderr"
    failures=$((failures + 1))
  fi
  if [ "$name" = start ]; then
    if check_tones "$work/audio.raw" "$work/$name/tones"; then
      echo "  the tones sound as the replay logs them"
    else
      echo "FAIL: $name: the tones differ from the replay's log"
      failures=$((failures + 1))
    fi
  fi
done <<<"$CASES"

# Without a display the program says so in one line and ends with status 1;
# an empty SDL_VIDEODRIVER chooses no driver (not SDL's invisible one).
for driver in unset empty; do
  if [ $driver = unset ]; then
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$quirto" >/dev/null 2>"$work/nodisplay.err"
  else
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$quirto" >/dev/null 2>"$work/nodisplay.err"
  fi
  status=$?
  lines=$(wc -l <"$work/nodisplay.err")
  if [ $status != 1 ] || [ "$lines" != 1 ]; then
    echo "FAIL: without a display, SDL_VIDEODRIVER $driver: status $status, $lines lines on stderr:"
    cat "$work/nodisplay.err"
    failures=$((failures + 1))
  else
    echo "without a display, SDL_VIDEODRIVER $driver: $(cat "$work/nodisplay.err")"
  fi
done

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "window smoke test passed"
