#!/usr/bin/env bash
# The speed figures of `make bench` beside each other: the window under
# Xvfb (bench/window_figures.sh), then the browser version in headless
# Chromium with the CPU as it is and slowed 4x (web/test/bench.mjs, when
# emscripten is there to build it), then each figure against its target.
# Usage: bench/figures.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

nice -n -5 true 2>/dev/null && prio=(nice -n -5) || prio=()
"${prio[@]}" bench/window_figures.sh "$build_dir" | tee "$work/window"

web=yes
if ! command -v emcc >/dev/null 2>&1; then
  echo "== the browser version: skipped, emscripten (emcc) is not installed (scripts/install-web-deps.sh)"
  web=
else
  echo "== the browser version (headless Chromium)"
  scripts/install-web-deps.sh >/dev/null
  [ -f build/web/CMakeCache.txt ] || emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/web -j "${JOBS:-$(nproc)}" >"$work/web-build.log" 2>&1 || { cat "$work/web-build.log"; exit 1; }
  (cd web && QUIRTO_SITE=../build/web/site QUIRTO_BENCH_JSON="$work/web.json" "${prio[@]}" node test/bench.mjs) |
    sed 's/^/  /'
  # the laboratory's fit in the page's code, unslowed (targets: 200 ms
  # for 10 000 samples with the CPU slowed 4x, that is 50 ms here)
  echo "== the laboratory's fit in the page's code (Node.js, unslowed)"
  NODE_PATH=/usr/share/nodejs EM_CONFIG=build/web/emscripten.cfg em++ -std=c++20 -O2 -Isrc bench/web/fit_bench.cpp \
    build/web/libquirto_core.a -sINITIAL_MEMORY=64MB -sENVIRONMENT=node -o "$work/fit_bench.js" &&
    node --no-experimental-fetch "$work/fit_bench.js" | sed 's/^/  /'
fi

echo "== against the targets (figure / target; 1.00 or more for a speed, 1.00 or less for a time)"
python3 - "$work/window" "${web:+$work/web.json}" <<'PY'
import json, re, sys
w = open(sys.argv[1]).read()
def grab(pattern):
    m = re.search(pattern, w, re.S)
    return float(m.group(1)) if m else float('nan')
first = grab(r'first presented frame.*?median ([0-9.]+) ms')
idle_cpu = max(float(x) for x in re.findall(r'([0-9.]+) % CPU', w))
idle_wake = max(float(x) for x in re.findall(r'([0-9.]+) wake-ups/s', w))
default_ms = grab(r'default speed[^\n]*\n  ran [^\n]*?([0-9.]+) ms per instant')
full = grab(r'median ([0-9.]+) instants/s')
rows = [
    ('window: steps/s at 100 %', full, 980, full / 980),
    ('window: default speed, % off 151 ms', abs(default_ms - 151) / 1.51, 0.5, abs(default_ms - 151) / 1.51 / 0.5),
    ('window: start to first frame, ms', first, 30, first / 30),
    ('window: CPU waiting for a key, %', idle_cpu, 0.2, idle_cpu / 0.2),
    ('window: wake-ups/s waiting for a key', idle_wake, 5, idle_wake / 5),
]
if len(sys.argv) > 2 and sys.argv[2]:
    j = json.load(open(sys.argv[2]))
    f, d = j['full']['steps_per_s'], j['slow_default']['ms_per_step']
    rows += [('page: steps/s at 100 %, vs 95 % of the window', f, 0.95 * full, f / (0.95 * full))]
    for size, runs in j['sizes'].items():
        uf, sf = runs['full']['steps_per_s'], runs['slow']['steps_per_s']
        rows.append((f'page {size}, CPU slowed 4x: steps/s, vs 95 % unslowed', sf, 0.95 * uf, sf / (0.95 * uf)))
    rows.append(('page, CPU slowed 4x: default speed, % off 151 ms', abs(d - 151) / 1.51, 1.0, abs(d - 151) / 1.51))
for name, value, target, ratio in rows:
    print(f'  {name:56s} {value:8.2f}  target {target:7.2f}  ratio {ratio:5.2f}')
PY
