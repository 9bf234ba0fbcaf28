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
# Xvfb.
start_xvfb() {
  local dir=$1
  shift
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp "$@" 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && [ -z "$(tail -c1 "$dir/display")" ] && break
    sleep 0.1
  done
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
