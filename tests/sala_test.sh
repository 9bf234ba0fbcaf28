#!/usr/bin/env bash
# quirto-sala, the classroom command of the quirto-web package, on
# 127.0.0.1 only: it prints the address and a QR code that reads as that
# address, serves the page's folder and nothing outside it, stops cleanly
# on Ctrl+C (SIGINT) and on the service manager's SIGTERM, and says in one
# Portuguese line why it cannot serve. Arguments: BUILD_DIR SOURCE_DIR.
set -uo pipefail
src=$(cd "$2" && pwd)
. "$src/tests/script_support.sh"
require_tools qrencode zbarimg
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
sala=$src/scripts/quirto-sala
mkdir "$work/web"
printf '<!doctype html><title>Quirto</title>\n' >"$work/web/index.html"
echo 'the secret' >"$work/secret.txt"
ln -s "$work/secret.txt" "$work/web/out.txt"

start() {
  : >"$work/out"
  python3 "$sala" --endereco 127.0.0.1 --porta 0 --pasta "$work/web" "$@" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 100); do grep -q 'http://' "$work/out" && return 0; sleep 0.1; done
  fail "no address: $(cat "$work/out" "$work/err")"
  return 1
}

# the address, and its QR code (the terminal's blocks made a picture again)
start
url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$work/out" | head -n1)
python3 - "$work/out" "$work/qr.pgm" <<'PY'
import sys
# qrencode's UTF8 blocks: a full block is two light modules, a space two dark
rows = [ln.rstrip('\n') for ln in open(sys.argv[1], encoding='utf-8') if ln.strip() and set(ln.strip()) <= set('█▀▄ ')]
light = {'█': (1, 1), '▀': (1, 0), '▄': (0, 1), ' ': (0, 0)}
width = max(len(r) for r in rows)
pixels = []
for r in rows:
    r = r.ljust(width, '█')
    for half in (0, 1):
        pixels.append([255 if light[ch][half] else 0 for ch in r])
scale = 6
with open(sys.argv[2], 'wb') as f:
    f.write(b'P5 %d %d 255\n' % (width * scale + 48, len(pixels) * scale + 48))
    blank = bytes([255]) * (width * scale + 48)
    for _ in range(24):
        f.write(blank)
    for row in pixels:
        line = bytes([255]) * 24 + b''.join(bytes([v]) * scale for v in row) + bytes([255]) * 24
        for _ in range(scale):
            f.write(line)
    for _ in range(24):
        f.write(blank)
PY
decoded=$(zbarimg -q --raw "$work/qr.pgm" 2>/dev/null)
[ "$decoded" = "$url" ] || fail "the QR code reads \"$decoded\", not $url"
echo "ok: the address $url and its QR code"

# the page's folder and nothing outside it
python3 - "$url" <<'PY' || fail "what it serves"
import sys, urllib.request, urllib.error
url = sys.argv[1]
with urllib.request.urlopen(url) as r:
    assert r.status == 200 and b'Quirto' in r.read()
    assert "script-src 'self'" in r.headers['Content-Security-Policy'], r.headers
for path, want in (('out.txt', 403), ('../secret.txt', 404), ('%2e%2e/secret.txt', 400)):
    try:
        urllib.request.urlopen(url + path)
        sys.exit('%s served' % path)
    except urllib.error.HTTPError as e:
        assert e.code in (want, 400, 404) and b'secret' not in e.read(), (path, e.code)
PY
echo "ok: the page's folder and nothing outside it"

for sig in INT TERM; do
  [ "$sig" = TERM ] && start --sem-qr
  kill -s "$sig" "$pid"
  rc=0
  wait "$pid" || rc=$?
  pid=
  [ $rc = 0 ] || fail "SIG$sig: exit status $rc"
  grep -qx 'Servidor encerrado.' "$work/out" || fail "SIG$sig: no end message: $(cat "$work/out")"
  grep -q Traceback "$work/err" && fail "SIG$sig: a traceback: $(cat "$work/err")"
done
grep -q '█' "$work/out" && fail "--sem-qr printed a QR code"
echo "ok: Ctrl+C and SIGTERM stop it cleanly"

# why it cannot serve, in one line of Portuguese
python3 -c '
import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(60)' >"$work/busy" &
busy_pid=$!
for _ in $(seq 50); do [ -s "$work/busy" ] && break; sleep 0.1; done
busy=$(cat "$work/busy")
check_refused() {
  local expected=$1; shift
  local rc=0
  python3 "$sala" "$@" >"$work/r.out" 2>&1 || rc=$?
  [ $rc -ne 0 ] || fail "$*: exit status 0"
  [ "$(wc -l <"$work/r.out")" = 1 ] && grep -q "^quirto-sala: $expected" "$work/r.out" ||
    fail "$*: $(cat "$work/r.out")"
}
check_refused "a porta $busy já está em uso" --endereco 127.0.0.1 --porta "$busy" --pasta "$work/web"
check_refused "192.0.2.1 não é um endereço deste computador" --endereco 192.0.2.1 --porta 0 --pasta "$work/web"
check_refused "$work/none não tem a página" --endereco 127.0.0.1 --porta 0 --pasta "$work/none"
check_refused "opções inválidas" --porta oito
kill "$busy_pid" 2>/dev/null
echo "ok: the reasons it cannot serve"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "sala test passed"
