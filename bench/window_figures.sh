#!/usr/bin/env bash
# Figures of the real window under Xvfb:
#  - time from process start to the first presented frame (median of runs);
#  - CPU the program uses while it waits for a key, over 10 s: in the menu
#    (cursor hidden on the grey row) and in an entry field (cursor blinking);
#  - frames presented and instants shown per second during a run.
# Usage: bench/window_figures.sh [BUILD_DIR]   (default build/release)
set -euo pipefail

build_dir=${1:-build/release}
quirto=$build_dir/quirto
runs=${QUIRTO_FIGURE_RUNS:-9}
wait_s=${QUIRTO_FIGURE_WAIT_S:-10}
[ -x "$quirto" ] || { echo "no $quirto: build it first (make build)" >&2; exit 1; }

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && [ -z "$(tail -c1 "$work/display")" ] && break; sleep 0.1; done
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
clk_tck=$(getconf CLK_TCK)

# Starts quirto; sets pid, win and start (epoch seconds just before exec).
launch() {
  : >"$work/err"
  bash -c 'echo "$EPOCHREALTIME" >"$1"; shift; exec env QUIRTO_STATS=1 "$@"' _ "$work/start" "$quirto" \
    2>"$work/err" &
  pid=$!
  for _ in $(seq 200); do
    grep -q '^quirto: first frame presented' "$work/err" && break
    sleep 0.05
  done
  start=$(cat "$work/start")
  win=$(xdotool search --name '^PROGRAMA QUIRTO 1\.0$' | head -n1)
  timeout 5 xdotool windowfocus --sync "$win" || true
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

echo "== start to first presented frame ($runs runs)"
times=()
for _ in $(seq "$runs"); do
  launch
  shown=$(sed -n 's/^quirto: first frame presented at \([0-9.]*\).*/\1/p' "$work/err")
  times+=("$(python3 -c "print('%.1f' % ((float('$shown') - float('$start')) * 1000))")")
  stop
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "  median %.1f ms (min %.1f, max %.1f)\n", a[int((NR+1)/2)], a[1], a[NR]}'

measure_wait() {  # label, keys...
  local label=$1
  shift
  launch
  for k in "$@"; do xdotool key "$k"; sleep 0.2; done
  sleep 1
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$wait_s"
  after=$(cpu_ticks "$pid")
  python3 -c "print('  %-40s %.2f %% CPU over %s s' % ('$label', ($after - $before) / $clk_tck / $wait_s * 100, $wait_s))"
  stop
}

echo "== CPU while waiting for a key"
measure_wait "menu (cursor hidden on the grey row)" Escape
measure_wait "entry field (cursor blinking)" Escape Return

echo "== a visualization run, $wait_s s"
launch
for k in Escape Right Return Return; do xdotool key "$k"; sleep 0.2; done
sleep "$wait_s"
kill -TERM "$pid"  # SDL turns SIGTERM into a quit: the host prints its figures
wait "$pid" 2>/dev/null || true
pid=
sed -n 's/^quirto: ran /  ran /p' "$work/err"

echo "== a visualization run at 100 % speed, $wait_s s"
launch
# Gráficos, Opções: the display speed 100 %, then Visualizar and a key
for k in Escape Right Down Return Tab 1 0 0 Return Escape Up Return Return; do xdotool key "$k"; sleep 0.2; done
sleep "$wait_s"
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true
pid=
sed -n 's/^quirto: ran /  ran /p' "$work/err"
