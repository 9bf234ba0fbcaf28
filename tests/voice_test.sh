#!/usr/bin/env bash
# The window's announcements: quirto under Xvfb with QUIRTO_ANNOUNCE_LOG
# and --voz, a lesson's keys sent with xdotool; the log must hold what
# quirto-replay --announcements says for the same keys, in order (the times
# aside), and without a speech service the window says why in one line.
# Usage: voice_test.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail

build_dir=${1:?build dir}
quirto=$build_dir/quirto
replay=$build_dir/quirto-replay

. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools Xvfb xdotool
[ -x "$quirto" ] || { echo "FAIL: $quirto was not built"; exit 1; }

window_test_work

start_xvfb "$work" || exit 1
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# k set to 50, a Manual run stepped three times, then the exit confirmed
words=(Enter Enter Tab Tab Del Del Del Del Del Del Del Del Del "'50'" Enter Esc Right Down Enter Space Esc Up Enter
       Enter Enter Enter Enter Esc Esc Enter)

QUIRTO_ANNOUNCE_LOG=$work/window.log QUIRTO_STATS=1 "$quirto" --voz 2>"$work/quirto.err" &
quirto_pid=$!
await_window "$work/quirto.err"
for w in "${words[@]}"; do
  case $w in
    \'*\') xdotool type --delay 30 "${w:1:${#w}-2}" ;;
    Esc) xdotool key Escape ;;
    Enter) xdotool key Return ;;
    Space) xdotool key space ;;
    Del) xdotool key Delete ;;
    *) xdotool key "$w" ;;
  esac
  sleep 0.05
done
status=0
for _ in $(seq 100); do
  kill -0 "$quirto_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$quirto_pid"
status=$?
quirto_pid=
[ "$status" = 1 ] || fail "the window ended with status $status, not 1 (the confirmed exit)"

"$replay" --announcements "$work/replay.log" "${words[@]}" >/dev/null
cut -f2- "$work/window.log" >"$work/window.said"
cut -f2- "$work/replay.log" >"$work/replay.said"
if ! diff -u "$work/replay.said" "$work/window.said"; then
  fail "the window's announcements differ from quirto-replay's"
fi
grep -q 'Posição 0,49888 metros' "$work/window.said" || fail "the third step's position was not said"
voice_lines=$(grep -c '^quirto: sem voz' "$work/quirto.err")
[ "$voice_lines" -le 1 ] || fail "the missing voice was told $voice_lines times"
if [ "$voice_lines" = 1 ]; then echo "without a voice: $(grep '^quirto: sem voz' "$work/quirto.err")"; fi

[ "$failures" = 0 ] || exit 1
echo "PASS: $(wc -l <"$work/window.said") announcements, the same as quirto-replay's"
