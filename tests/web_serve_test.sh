#!/usr/bin/env bash
# The browser version's server (scripts/serve-web.py, what `make web` runs):
# a busy port or a wrong address is one line and a failure, never a
# traceback, and `make web` says so before it builds anything; the files go
# out with the types browsers insist on. Arguments: BUILD_DIR SOURCE_DIR.
set -euo pipefail
src=$(cd "$2" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits until a server started in the background prints its first line.
first_line() {
  for _ in $(seq 100); do
    [ -s "$1" ] && { head -n1 "$1"; return; }
    sleep 0.1
  done
  fail "no line in $1"
}

# A port that something else listens on.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(120)' >"$work/busy" &
pids+=($!)
busy=$(first_line "$work/busy")

# Each case: what runs, then the line its failure must show. make runs as
# from a shell, whatever make runs this test.
check_refused() {
  local what=$1 expected=$2; shift 2
  local rc=0
  "$@" >"$work/out" 2>&1 || rc=$?
  [ "$rc" -ne 0 ] || fail "$what: exit status 0"
  ! grep -q Traceback "$work/out" || fail "$what: a traceback: $(cat "$work/out")"
  [ "$(grep -c '^serve-web: ' "$work/out")" -eq 1 ] || fail "$what: not one line: $(cat "$work/out")"
  grep -q "^serve-web: $expected" "$work/out" || fail "$what: $(cat "$work/out")"
  grep -v '^serve-web: \|^make: \*\*\*' "$work/out" | grep -q . && fail "$what: more output: $(cat "$work/out")"
  echo "ok: $what"
}
check_refused "make web on a busy port" "port $busy on 127.0.0.1 is already in use" \
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$src" web PORT="$busy" WEB_BUILD="$work/never-built"
[ ! -e "$work/never-built" ] || fail "make web built before it found the port busy"
mkdir -p "$work/site"
printf '<!doctype html><title>t</title>\n' >"$work/site/index.html"
check_refused "the server on a busy port" "port $busy on 127.0.0.1 is already in use" \
  python3 "$src/scripts/serve-web.py" --port "$busy" --dir "$work/site"
check_refused "an address not of this computer" "192.0.2.1 is not an address of this computer" \
  python3 "$src/scripts/serve-web.py" --host 192.0.2.1 --port 0 --dir "$work/site"
check_refused "a folder with no site" "$work/none has no index.html" \
  python3 "$src/scripts/serve-web.py" --port 0 --dir "$work/none"

# Serving: the types of the site's kinds of file.
printf '\0asm\1\0\0\0' >"$work/site/quirto.wasm"
for f in quirto.js sw.js style.css manifest.webmanifest icon-192.png; do echo x >"$work/site/$f"; done
python3 "$src/scripts/serve-web.py" --port 0 --dir "$work/site" >"$work/served" 2>"$work/log" &
pids+=($!)
url=$(first_line "$work/served" | grep -o 'http://127\.0\.0\.1:[0-9]*/') || fail "no address: $(cat "$work/served")"
python3 - "$url" <<'EOF' || fail "types"
import sys, urllib.request
url = sys.argv[1]
want = {
    '': 'text/html; charset=utf-8', 'quirto.wasm': 'application/wasm', 'quirto.js': 'text/javascript; charset=utf-8',
    'sw.js': 'text/javascript; charset=utf-8', 'style.css': 'text/css; charset=utf-8',
    'manifest.webmanifest': 'application/manifest+json', 'icon-192.png': 'image/png',
}
bad = []
for path, kind in want.items():
    with urllib.request.urlopen(url + path) as r:
        got = r.headers['Content-Type']
        if got != kind or r.headers['Cache-Control'] != 'no-cache':
            bad.append('%s: %s, %s' % (path or '/', got, r.headers['Cache-Control']))
try:
    urllib.request.urlopen(url + '../' * 5 + 'etc/passwd')
    bad.append('a file outside the site')
except urllib.error.HTTPError as e:
    pass
if bad:
    sys.exit('\n'.join(bad))
EOF
echo "ok: the site's types"
