#!/usr/bin/env bash
# `make run` in a clean copy of the source tree, under Xvfb: it builds the
# program and nothing of the tests or benchmarks, opens the window, and ends
# with status 0 after a confirmed exit (Esc to the menu, Esc, Enter on
# " SIM "); a program killed by a signal is still make's error.
#
# Usage: make_run_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools git make Xvfb xdotool
if ! git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1; then
  echo "SKIP: $source_dir is no git work tree, nothing tells its own files from built ones"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
make_pid=
cleanup() {
  [ -n "$make_pid" ] && kill -- "-$make_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# the tree as a fresh clone of it would be, with the changes not committed yet
clone=$work/quirto
mkdir -p "$clone"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -xf - -C "$clone" || { echo "FAIL: cannot copy the source tree"; exit 1; }

start_xvfb "$work"


# starts `make run` (in its own process group) and waits for the window's
# first frame; sets win
start_make_run() {
  : >"$work/make.out"
  # the outer make's flags (a jobserver that ctest does not pass on) stay out
  QUIRTO_STATS=1 setsid -w env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$clone" run JOBS=4 >"$work/make.out" 2>&1 &
  make_pid=$!
  win=
  for _ in $(seq 1800); do
    win=$(xdotool search --name '^PROGRAMA QUIRTO 1\.0$' 2>/dev/null | head -n1)
    [ -n "$win" ] && grep -q '^quirto: first frame presented' "$work/make.out" && break
    kill -0 "$make_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$win" ]; then
    echo "FAIL: make run opened no window"
    tail -n 30 "$work/make.out"
    return 1
  fi
  focus_window "$win"
}

# waits for make; sets status
wait_make() {
  for _ in $(seq 100); do kill -0 "$make_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$make_pid"
  status=$?
  make_pid=
}

if start_make_run; then
  for key in Escape Escape Return; do
    xdotool key "$key"
    sleep 0.3
  done
  wait_make
  [ $status = 0 ] || fail "make run ended with status $status after a confirmed exit: $(tail -n 3 "$work/make.out")"
  grep -q 'Error' "$work/make.out" && fail "make reports an error: $(grep Error "$work/make.out")"
else
  exit 1
fi

# only the program was built: no test, benchmark or replay target
run_tree=$clone/build/run
[ -x "$run_tree/quirto" ] || fail "build/run/quirto was not built"
for f in tests bench CTestTestfile.cmake quirto-replay; do
  [ -e "$run_tree/$f" ] && fail "the run build holds $f"
done
[ -d "$clone/build/release" ] && fail "make run built the release tree of the tests"
built=$(find "$run_tree" -name '*.o' | sed 's#.*/CMakeFiles/##' | cut -d/ -f1 | sort -u | tr '\n' ' ')
echo "targets built: $built"
[[ $built == *test* || $built == *bench* || $built == *replay* ]] && fail "test targets were built: $built"

# a program that ends by a signal is no confirmed exit: make fails (SIGKILL:
# SDL turns SIGTERM into a quit, the same as closing the window)
if start_make_run; then
  pid=$(xdotool getwindowpid "$win" 2>/dev/null)
  if [ -n "$pid" ]; then
    kill -KILL "$pid"
    wait_make
    [ $status != 0 ] || fail "make run ended with status 0 although quirto was killed"
    echo "killed quirto: make run ended with status $status ($(grep -o 'exit status [0-9]*' "$work/make.out" | head -n1))"
  else
    fail "the window names no process"
  fi
else
  failures=$((failures + 1))
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "make run test passed"
