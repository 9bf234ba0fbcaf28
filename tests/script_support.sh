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

# Starts Xvfb on a display it picks itself (its number comes on fd 3) and
# exports DISPLAY; sets xvfb_pid. Argument: a work folder for its files.
start_xvfb() {
  local work=$1 _
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    # the number is complete once its line ends; then the server must answer
    if [ -s "$work/display" ] && [ -z "$(tail -c1 "$work/display")" ]; then
      DISPLAY=:$(head -n1 "$work/display")
      export DISPLAY
      if ! command -v xdpyinfo >/dev/null || xdpyinfo >/dev/null 2>&1; then return 0; fi
    fi
    sleep 0.1
  done
  echo "FAIL: Xvfb did not start"
  cat "$work/xvfb.log"
  return 1
}
