#!/usr/bin/env bash
# The window shows the whole screen however SDL hands its surface to the X
# server: shared memory (SDL_FRAMEBUFFER_ACCELERATION=software), a texture
# (=opengl), and on a 30-bit display, where only a texture will do. Under
# Xvfb the first screen, taken after the about box's title has blinked,
# and the screen after a key must be the replay tool's shots of the same
# keys; a screen left black but for the rows that changed is the fault this
# guards. On an 8-bit display, which SDL cannot draw on, the program says
# why in one line, in Portuguese, and ends with status 1.
#
# Usage: window_framebuffer_test.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail

build_dir=${1:?build dir}
quirto=$build_dir/quirto
replay=$build_dir/quirto-replay
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools Xvfb xdotool import convert python3
[ -x "$quirto" ] || { echo "FAIL: $quirto was not built"; exit 1; }

window_test_work
keep_work=${KEEP:-0}
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# the replay's shots: the first screen, and the menu after Esc
"$replay" --out "$work" shot:first Esc shot:after_key >/dev/null || { echo "FAIL: quirto-replay failed"; exit 1; }
for shot in first after_key; do convert "$work/$shot.png" -depth 8 "$work/$shot.ppm"; done

# matches SHOT: grabs the window until it shows the shot, for up to ten
# seconds (a loaded machine, a sanitizer build)
matches() {
  local shot=$1 _
  for _ in $(seq 40); do
    import -window "$win" -depth 8 "$work/window.ppm" 2>/dev/null &&
      compare_window_shot "$work/window.ppm" "$work/$shot.ppm" "$work/$shot.attr" >"$work/compare.out" && return 0
    sleep 0.25
  done
  return 1
}

# check LABEL DEPTH [VAR=VALUE...]: the window on a display of DEPTH bits,
# quirto started with the given environment
check() {
  local label=$1 depth=$2
  shift 2
  QUIRTO_XVFB_DEPTH=$depth start_xvfb "$work" -noreset
  env "$@" QUIRTO_STATS=1 "$quirto" 2>"$work/err" &
  quirto_pid=$!
  await_window "$work/err"
  # past the title's first blink, the hand-over that left the rest black
  sleep 1.6
  if matches first; then echo "$label: the first screen is the replay's"; else fail "$label: first screen: $(cat "$work/compare.out")"; fi
  xdotool key Escape
  sleep 0.3
  if matches after_key; then echo "$label: the screen after a key is the replay's"; else fail "$label: after a key: $(cat "$work/compare.out")"; fi
  kill "$quirto_pid"
  wait "$quirto_pid" 2>/dev/null
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  quirto_pid= xvfb_pid=
}

check "24 bits, SDL_FRAMEBUFFER_ACCELERATION=software" 24 SDL_FRAMEBUFFER_ACCELERATION=software
check "24 bits, SDL_FRAMEBUFFER_ACCELERATION=opengl" 24 SDL_FRAMEBUFFER_ACCELERATION=opengl
check "30 bits" 30

QUIRTO_XVFB_DEPTH=8 start_xvfb "$work"
timeout 20 "$quirto" >/dev/null 2>"$work/err8"
status=$?
lines=$(wc -l <"$work/err8")
if [ $status = 1 ] && [ "$lines" = 1 ] && grep -q '^quirto: não foi possível abrir a janela: .*8 bits' "$work/err8"; then
  echo "8 bits: $(cat "$work/err8")"
else
  fail "8 bits: status $status, $lines lines on stderr: $(cat "$work/err8")"
fi

[ $failures = 0 ] || { echo "$failures failure(s)"; keep_work=1; exit 1; }
echo "window framebuffer test passed"
