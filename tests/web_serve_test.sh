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

# Gzip where the browser takes it, for the text and wasm files (Vary on
# each), never for pictures; HEAD tells the same length; two requests on one
# connection; an unchanged file is not sent again.
head -c 3000 /dev/zero | tr '\0' 'j' >"$work/site/quirto.js"
head -c 3000 /dev/zero | tr '\0' 'w' >>"$work/site/quirto.wasm"
head -c 3000 /dev/urandom >"$work/site/icon-192.png"
# What a client must not be given: a NUL, a link out of the site, a folder.
echo 'the secret' >"$work/secret.txt"
ln -s "$work/secret.txt" "$work/site/out.txt"
ln -s "$work" "$work/site/up"
mkdir "$work/site/folder"
echo x >"$work/site/folder/listed.txt"
python3 - "$url" "$work/site" <<'EOF_PY' || fail "answers"
import gzip, http.client, os, socket, sys, urllib.parse
url, site = sys.argv[1], sys.argv[2]
port = urllib.parse.urlsplit(url).port
bad = []

def ask(path, method='GET', headers=None, conn=None):
    c = conn or http.client.HTTPConnection('127.0.0.1', port, timeout=10)
    c.request(method, path, headers=headers or {})
    r = c.getresponse()
    return r, r.read()

for path, kind_gz in [('/', True), ('/quirto.js', True), ('/quirto.wasm', True), ('/style.css', False), ('/icon-192.png', False)]:
    file = os.path.join(site, path.lstrip('/') or 'index.html')
    plain = open(file, 'rb').read()
    r, body = ask(path, headers={'Accept-Encoding': 'gzip, deflate, br'})
    big = len(plain) > 256
    if kind_gz and big:
        if r.headers['Content-Encoding'] != 'gzip' or gzip.decompress(body) != plain or len(body) >= len(plain):
            bad.append('%s: not gzip-compressed (%s)' % (path, r.headers['Content-Encoding']))
    elif r.headers['Content-Encoding'] is not None or body != plain:
        bad.append('%s: compressed' % path)
    if (r.headers['Vary'] == 'Accept-Encoding') != (path != '/icon-192.png'):
        bad.append('%s: Vary %s' % (path, r.headers['Vary']))
    for refuse in ({}, {'Accept-Encoding': 'gzip;q=0, *'}, {'Accept-Encoding': 'identity'}):
        r2, body2 = ask(path, headers=refuse)
        if r2.headers['Content-Encoding'] is not None or body2 != plain:
            bad.append('%s compressed for %s' % (path, refuse))
    h, hbody = ask(path, 'HEAD', {'Accept-Encoding': 'gzip'})
    if hbody or h.headers['Content-Length'] != r.headers['Content-Length']:
        bad.append('%s: HEAD length %s, GET %s' % (path, h.headers['Content-Length'], r.headers['Content-Length']))
    r3, _ = ask(path, headers={'If-Modified-Since': r.headers['Last-Modified']})
    if r3.status != 304:
        bad.append('%s: unchanged, answered %d' % (path, r3.status))
conn = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
if [ask(p, conn=conn)[0].status for p in ('/', '/quirto.js')] != [200, 200]:
    bad.append('two requests on one connection')

# Refused requests: a plain answer with a status, never a traceback or a
# closed connection, and nothing of what lies outside or in the folder.
for path, want in [('/index.html%00', 400), ('/%00/x', 400), ('/out.txt', 403), ('/up/secret.txt', 403),
                   ('/folder/', 403), ('/folder', 301), ('/nothing.js', 404), ('/../secret.txt', 400),
                   ('/%2e%2e/secret.txt', 400), ('/%ff', 404)]:
    s = socket.create_connection(('127.0.0.1', port), timeout=10)
    s.sendall(b'GET %s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n' % path.encode())
    got = b''
    while chunk := s.recv(65536):
        got += chunk
    s.close()
    status = int(got.split(b' ', 2)[1]) if got.startswith(b'HTTP/1.1 ') else None
    if status != want or b'Traceback' in got or b'the secret' in got or b'listed.txt' in got:
        bad.append('%s: %r' % (path, got[:300]))
if bad:
    sys.exit('\n'.join(bad))
EOF_PY
grep -q Traceback "$work/log" && fail "a traceback in the server's log: $(cat "$work/log")"
echo "ok: compressed files, and plain errors for what is not served"

# A class at once, and a client that opens and drops many connections: the
# server keeps answering (bounds for a slow shared machine).
port=$(echo "$url" | grep -o '[0-9]*/$' | tr -d /)
rc=0
python3 "$src/tests/serve_web_load.py" "$port" --idle 2000 --parallel 200 --limit-idle 1 --limit-parallel 2 || rc=$?
case $rc in
  0) echo "ok: under load" ;;
  77) echo "SKIP: the load (too few file descriptors)" ;;
  *) fail "under load" ;;
esac

# One student's laptop against it (a short run of each attack; `make bench`
# runs them at their full size against their targets): fresh requests keep
# being answered, and no request can twist an answer (split its headers,
# redirect to another host, serve a file as a folder) or drop the headers
# that keep the page safe.
python3 -c '
import random, sys
random.seed(1)
open(sys.argv[1], "w").write(" ".join(random.choice(["mola", "massa", "fase", "atrito"]) for _ in range(800000)))' "$work/site/big.js"
rc=0
python3 "$src/tests/serve_attacks.py" "$port" --scale small --big-file big.js --limit-probe 2 || rc=$?
case $rc in
  0) echo "ok: under attack" ;;
  77) echo "SKIP: the attacks (too few file descriptors)" ;;
  *) fail "under attack" ;;
esac
