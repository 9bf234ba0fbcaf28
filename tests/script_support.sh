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
