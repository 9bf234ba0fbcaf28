#!/usr/bin/env bash
# The classroom server's figures (scripts/serve-web.py, what quirto-sala
# and `make web` run), on 127.0.0.1 only: 200 parallel requests, a request
# after 2,000 idle connections close, then each attack of one student's
# laptop at its full size (tests/serve_attacks.py --scale full), against the
# targets: a fresh request answered within 100 ms during each attack, and
# the server's memory under 100 MB. The site is a copy of the built one
# (build/web/site, when there) with a 30 MB compressible file added.
# Usage: bench/server_figures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
if [ -f build/web/site/index.html ]; then
  cp -r build/web/site "$work/site"
else
  mkdir "$work/site"
  printf '<!doctype html><title>Quirto</title>\n' >"$work/site/index.html"
  echo '{}' >"$work/site/manifest.webmanifest"
fi
python3 - "$work/site/big.js" <<'PY'
import random, sys
random.seed(1)
words = ['mola', 'massa', 'fase', 'amplitude', 'energia', 'atrito', 'periodo']
open(sys.argv[1], 'w').write(' '.join(random.choice(words) for _ in range(4_500_000)))
PY
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 scripts/serve-web.py --port "$port" --dir "$work/site" >"$work/out" 2>/dev/null &
pid=$!
for _ in $(seq 50); do [ -s "$work/out" ] && break; sleep 0.1; done
echo "== the classroom server (scripts/serve-web.py)"
python3 tests/serve_web_load.py "$port" --idle 2000 --parallel 200
python3 tests/serve_attacks.py "$port" --pid "$pid" --scale full --big-file big.js --limit-probe 0.1 --limit-rss 100 \
  --only pipeline,head-loop,slow-headers,compression,checks
