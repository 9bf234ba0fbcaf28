#!/usr/bin/env bash
# Figures of the real window under Xvfb:
#  - time from process start to the first presented frame (median of runs);
#  - CPU the program uses and how often it wakes (voluntary context
#    switches of its threads) while it waits for a key, over 10 s: in the
#    menu (cursor hidden on the grey row) and in an entry field (cursor
#    blinking);
#  - frames presented and instants shown per second, the time of a step,
#    the cost of a present and how late pauses end, during a run at the
#    default speed and during runs at 100 % (20 s each, the median of 3).
# Usage: bench/window_figures.sh [BUILD_DIR]   (default build/release)
# QUIRTO_FIGURE_RUNS, _WAIT_S, _RUN_S and _SPEED_RUNS change the counts.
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

# -noreset: an X server left without clients starts itself over (screens,
# keymap) unless told not to, and a start right after the last run's window
# closed would wait for that, 15 to 30 ms here, before its first reply. A
# desktop's server always has clients; so does this one's, as far as the
# figures are concerned.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && [ -z "$(tail -c1 "$work/display")" ] && break; sleep 0.1; done
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
clk_tck=$(getconf CLK_TCK)

# Starts quirto; sets pid, win and start (epoch seconds just before exec).
launch() {
  : >"$work/err"
  # the clock read just before the program's own exec: no env(1) in between
  bash -c 'export QUIRTO_STATS=1; echo "$EPOCHREALTIME" >"$1"; shift; exec "$@"' _ "$work/start" "$quirto" \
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

# CPU time of all the program's threads in nanoseconds: the scheduler's own
# count, where the kernel keeps one, else user and system clock ticks (10 ms
# steps: a tick more or less is 0.1 % over 10 s)
cpu_ns() {
  if [ -r "/proc/$1/schedstat" ]; then
    cat /proc/"$1"/task/*/schedstat | awk '{n += $1} END {printf "%d\n", n}'
  else
    awk -v tck="$clk_tck" '{printf "%d\n", ($14 + $15) * 1e9 / tck}' "/proc/$1/stat"
  fi
}
# voluntary context switches of all the program's threads: its wake-ups
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }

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
  local before after woke_before woke_after
  before=$(cpu_ns "$pid")
  woke_before=$(wakeups "$pid")
  sleep "$wait_s"
  after=$(cpu_ns "$pid")
  woke_after=$(wakeups "$pid")
  python3 -c "print('  %-40s %.3f %% CPU, %.1f wake-ups/s over %s s (targets 0.2 %%, 5/s)' % ('$label', ($after - $before) / 1e9 / $wait_s * 100, ($woke_after - $woke_before) / $wait_s, $wait_s))"
  stop
}

echo "== CPU while waiting for a key"
measure_wait "menu (cursor hidden on the grey row)" Escape
measure_wait "entry field (cursor blinking)" Escape Return

speed_runs=${QUIRTO_FIGURE_SPEED_RUNS:-3}
run_s=${QUIRTO_FIGURE_RUN_S:-20}

# A run of run_s seconds after the given keys; prints the host's figures.
measure_run() {
  launch
  for k in "$@"; do xdotool key "$k"; sleep 0.2; done
  sleep "$run_s"
  kill -TERM "$pid"  # SDL turns SIGTERM into a quit: the host prints its figures
  wait "$pid" 2>/dev/null || true
  pid=
  sed -n 's/^quirto: ran /  ran /p' "$work/err"
}

echo "== a visualization run at the default speed, $run_s s (target 151 ms per instant, within 0.5 %)"
measure_run Escape Right Return Return

echo "== visualization runs at 100 % speed, $run_s s each (target 980 instants/s)"
rates=()
for _ in $(seq "$speed_runs"); do
  # Gráficos, Opções: the display speed 100 %, then Visualizar and a key
  line=$(measure_run Escape Right Down Return Tab 1 0 0 Return Escape Up Return Return)
  echo "$line"
  rates+=("$(sed -n 's/.*s (\([0-9.]*\)\/s); first frame.*/\1/p' <<<"$line")")
done
printf '%s\n' "${rates[@]}" | sort -n | awk '{a[NR]=$1} END {printf "  median %.1f instants/s (min %.1f, max %.1f) over %d runs, %.1f %% of 980\n", a[int((NR+1)/2)], a[1], a[NR], NR, a[int((NR+1)/2)] / 9.8}'
