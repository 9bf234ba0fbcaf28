#!/usr/bin/env bash
# The window's voice as speech-dispatcher hears it: quirto --voz under Xvfb
# talks to a recording stand-in for the service (ssip_stub.py on a unix
# socket, through SPEECHD_ADDRESS). Each announcement must arrive once, in
# Brazilian Portuguese, after a cancel of what was being said; Ctrl+Alt+V
# must say "Voz desligada", keep quiet, then say "Voz ligada" and the screen;
# a service that dies, or hangs without answering, must never hold up or
# end the window.
# Usage: voice_ssip_test.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail

build_dir=${1:?build dir}
here=$(dirname "${BASH_SOURCE[0]}")
quirto=$build_dir/quirto
replay=$build_dir/quirto-replay

. "$here/script_support.sh"
require_tools Xvfb xdotool python3
libraries=$(/sbin/ldconfig -p 2>/dev/null)
if [[ $libraries != *"libspeechd.so.2 "* ]]; then
  echo "SKIP: libspeechd.so.2 is missing (scripts/install-deps.sh installs libspeechd2)"
  exit 77
fi
[ -x "$quirto" ] || { echo "FAIL: $quirto was not built"; exit 1; }

window_test_work

start_xvfb "$work" || exit 1
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# start_stub NAME [--mute]: the stand-in on $work/NAME.sock, recording into
# $work/NAME.heard
start_stub() {
  local name=$1
  shift
  python3 "$here/ssip_stub.py" "$work/$name.sock" "$work/$name.heard" "$@" &
  stub_pid=$!
  for _ in $(seq 50); do
    [ -S "$work/$name.sock" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the stand-in speech service did not start"
  exit 1
}

# start_window NAME: quirto --voz talking to stub NAME; waits for its first frame
start_window() {
  local name=$1
  SPEECHD_ADDRESS=unix_socket:$work/$name.sock QUIRTO_ANNOUNCE_LOG=$work/$name.log QUIRTO_STATS=1 \
    "$quirto" --voz 2>"$work/$name.err" &
  quirto_pid=$!
  await_window "$work/$name.err"
}

# the window's exit status once it ends by itself (within 10 s)
window_status() {
  for _ in $(seq 100); do
    kill -0 "$quirto_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$quirto_pid" 2>/dev/null; then
    echo "still running"
    return
  fi
  wait "$quirto_pid"
  echo $?
  quirto_pid=
}

# waits until record $1 holds $2 spoken texts
wait_heard() {
  for _ in $(seq 50); do
    [ "$(grep -c '^SPEAK' "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
}

# presses key $1 and, unless it is the window's own, waits until the
# window has announced what it led to, so that no announcement is
# overtaken by the next one
key() {
  local before
  before=$(wc -l <"$work/live.log")
  xdotool key "$1"
  if [ "$1" != ctrl+alt+v ]; then
    for _ in $(seq 50); do
      [ "$(wc -l <"$work/live.log")" -gt "$before" ] && break
      sleep 0.1
    done
  fi
  sleep 0.3
}

# --- a working service; the voice turned off and on; then the service dies
start_stub live
start_window live
wait_heard "$work/live.heard" 1
key Return
key Right
key ctrl+alt+v
key Down
key ctrl+alt+v
key Up
wait_heard "$work/live.heard" 7
kill "$stub_pid"
wait "$stub_pid" 2>/dev/null
stub_pid=
key Left
key Escape
key Return
status=$(window_status)
[ "$status" = 1 ] || fail "with a service that died, the window ended with '$status', not 1 (the confirmed exit)"

first="PROGRAMA QUIRTO 1.0. Oscilador Harmônico. Sistema Corpo-Mola. Equipe Quirto. Dezembro - 1997. Pressione qualquer tecla para continuar."
# what the service must have heard: each text with its priority and language
cat >"$work/live.expected" <<END
CANCEL
text pt-BR $first
CANCEL
text pt-BR Menu Dados, Alterar Valores, 1 de 2
CANCEL
text pt-BR Menu Gráficos, Visualizar, 1 de 2
CANCEL
text pt-BR Voz desligada
CANCEL
text pt-BR Voz ligada
text pt-BR Opções, 2 de 2
CANCEL
text pt-BR Visualizar, 1 de 2
END
awk -F'\t' '$1 == "SPEAK" { print tolower($2), $3, $6; next } { print }' "$work/live.heard" >"$work/live.said"
diff -u "$work/live.expected" "$work/live.said" || fail "the service did not hear what the window announced"
died=$(grep -c '^quirto: sem voz' "$work/live.err")
[ "$died" = 1 ] || fail "the service's end was told $died times on stderr, not once"
grep -q 'parou de responder' "$work/live.err" || fail "stderr does not say the service stopped answering"

# --- a service that accepts the connection and never answers
start_stub hung --mute
words=(Enter Right Down Up Esc Enter)
start_window hung
for w in Return Right Down Up Escape Return; do xdotool key "$w"; sleep 0.1; done
status=$(window_status)
[ "$status" = 1 ] || fail "with a hung service, the window ended with '$status', not 1 (the confirmed exit)"
"$replay" --announcements "$work/replay.log" "${words[@]}" >/dev/null
cut -f2- "$work/hung.log" >"$work/hung.said"
cut -f2- "$work/replay.log" >"$work/replay.said"
diff -u "$work/replay.said" "$work/hung.said" || fail "with a hung service, the window's announcements differ from quirto-replay's"

[ "$failures" = 0 ] || exit 1
echo "PASS: the service heard every announcement; the window went on when it died or hung"
