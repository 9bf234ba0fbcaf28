# Shared by the script tests (sourced, not run).

# Skips the test (status 77, which ctest reports as skipped) when a tool it
# needs is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"
    exit 77
  done
}

# Gives window $1 the keyboard focus; a window that has just been mapped may
# refuse it for a moment.
focus_window() {
  local _
  for _ in $(seq 10); do
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null && return 0
    sleep 0.3
  done
  echo "FAIL: cannot focus the window"
  return 1
}

# Counts a failed check and says which; the test ends by reporting
# $failures.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A value of the build's CMake cache: cache_value BUILD_DIR NAME.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# The differences KIND (golden, guide) that build $1 is known to show
# against the x86 reference data, one a line without the kind
# (tests/data/differences/PROCESSOR.txt): none for an x86 build.
known_differences() {
  local list
  list="$(dirname "${BASH_SOURCE[0]}")/data/differences/$(cache_value "$1" QUIRTO_PROCESSOR).txt"
  [ -f "$list" ] || return 0
  sed -n "s/^$2 //p" "$list"
}

# The difference line of a picture: "FILE COUNT SHA256" of its differing
# pixels (tests/png_pixels.py WANT GOT).
picture_difference() {
  local pixels
  pixels=$(python3 "$(dirname "${BASH_SOURCE[0]}")/png_pixels.py" "$2" "$3")
  printf '%s %s %s\n' "$1" "$(printf '%s\n' "$pixels" | wc -l)" "$(printf '%s\n' "$pixels" | sha256sum | cut -c1-64)"
}

# Starts Xvfb on a display it picks itself (its number comes on fd 3, into
# $1/display) and exports DISPLAY; sets xvfb_pid. Extra arguments go to
# Xvfb; QUIRTO_XVFB_DEPTH gives its colour depth (24 bits unless set).
start_xvfb() {
  local dir=$1
  shift
  Xvfb -displayfd 3 -screen 0 "1600x1200x${QUIRTO_XVFB_DEPTH:-24}" -nolisten tcp "$@" 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  # A machine busy with a whole parallel test run may take many seconds to
  # start the server: an empty number would send the window to no display.
  for _ in $(seq 600); do
    [ -s "$dir/display" ] && [ -z "$(tail -c1 "$dir/display")" ] && break
    sleep 0.1
  done
  if [ ! -s "$dir/display" ]; then
    echo "FAIL: Xvfb did not start in 60 s" >&2
    return 1
  fi
  DISPLAY=:$(head -n1 "$dir/display")
  export DISPLAY
}

# Waits for the window of a quirto started with QUIRTO_STATS=1 and its
# stderr in $1: the window, then its first frame; then focuses it. Sets
# $win.
await_window() {
  local err=$1
  win=
  for _ in $(seq 100); do
    win=$(xdotool search --name '^PROGRAMA QUIRTO 1\.0$' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "FAIL: the window did not appear"; cat "$err"; exit 1; }
  for _ in $(seq 200); do
    grep -q '^quirto: first frame presented' "$err" && break
    sleep 0.1
  done
  focus_window "$win" || exit 1
}

# A work folder for a window test ($work), and its clean-up at exit: the
# program ($quirto_pid), a helper process ($stub_pid) and the X server
# ($xvfb_pid) are ended, and the folder is removed unless $keep_work is 1.
window_test_work() {
  work=$(mktemp -d)
  xvfb_pid= quirto_pid= stub_pid=
  trap window_test_cleanup EXIT
}
window_test_cleanup() {
  local pid
  for pid in "$quirto_pid" "$stub_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  if [ "${keep_work:-0}" = 1 ]; then echo "kept the test's files in $work"; else rm -rf "$work"; fi
}

# compare_window_shot WINDOW.ppm SHOT.ppm SHOT.attr: compares a grab of the
# window with the replay shot, sampled at the centre of every logical pixel
# (the text screen's attributes in SHOT.attr, /dev/null for graphics); the
# cursor's underline may show in the foreground colour of its cell, the
# replay draws none. Says how many pixels differ and the first ones.
compare_window_shot() {
  python3 - "$1" "$2" "$3" <<'EOF'
import sys

def read_ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    assert fields[0] == b'P6' and fields[3] == b'255', path
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]

window_path, shot_path, attr_path = sys.argv[1:4]
ww, wh, win = read_ppm(window_path)
sw, sh, shot = read_ppm(shot_path)
text = sh == 400
palette = [(0, 0, 0), (0, 0, 0xAA), (0, 0xAA, 0), (0, 0xAA, 0xAA), (0xAA, 0, 0), (0xAA, 0, 0xAA), (0xAA, 0x55, 0),
           (0xAA, 0xAA, 0xAA), (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
           (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
cursor_rows, cursor_fg = set(), None
if text:
    lines = open(attr_path).read().split('\n')
    col, row = (int(v) for v in lines[25].split()[1:3])
    cursor_fg = palette[int(lines[row - 1][2 * col - 1], 16)]
    cursor_rows = {(row - 1) * 16 + 13, (row - 1) * 16 + 14}
    cursor_cols = range((col - 1) * 8, col * 8)

# where the 640x480 logical screen lands in the window: scaled to fit, 4:3 kept
if ww * 480 <= wh * 640:
    ow, oh = ww, max(1, ww * 480 // 640)
else:
    oh, ow = wh, max(1, wh * 640 // 480)
x0, y0 = (ww - ow) // 2, (wh - oh) // 2

bad = []
for y in range(480):
    sy = (2 * y + 1) * 400 // 960 if text else y
    wy = y0 + (2 * y + 1) * oh // 960
    wrow = win[wy * ww * 3:(wy + 1) * ww * 3]
    srow = shot[sy * sw * 3:(sy + 1) * sw * 3]
    for x in range(640):
        wx = x0 + (2 * x + 1) * ow // 1280
        got = tuple(wrow[wx * 3:wx * 3 + 3])
        want = tuple(srow[x * 3:x * 3 + 3])
        if got == want:
            continue
        if sy in cursor_rows and x in cursor_cols and got == cursor_fg:
            continue
        bad.append((x, y, got, want))
if bad:
    print('%d logical pixels differ (window %dx%d), first: %s' % (len(bad), ww, wh, bad[:5]))
    sys.exit(1)
EOF
}
