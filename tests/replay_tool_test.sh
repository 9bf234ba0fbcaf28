#!/usr/bin/env bash
# quirto-replay as a tool: its exit codes, one line on stderr for every
# failure to write, shots that stay inside --out, --script and --time-limit.
#
# Usage: replay_tool_test.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail

build_dir=${1:?build dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
replay=$(cd "$build_dir" && pwd)/quirto-replay
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect STATUS STDERR_LINES NAME -- ARGS...: runs the tool in $work/out
expect() {
  local want=$1 lines=$2 name=$3
  shift 4
  (cd "$work/out" && timeout 60 "$replay" "$@") >"$work/stdout" 2>"$work/stderr"
  local status=$?
  local got
  got=$(wc -l <"$work/stderr")
  if [ "$status" != "$want" ]; then
    fail "$name: exit status $status, not $want; stderr: $(cat "$work/stderr")"
  elif [ "$lines" != any ] && [ "$got" != "$lines" ]; then
    fail "$name: $got lines on stderr, not $lines: $(cat "$work/stderr")"
  else
    echo "ok: $name ($status)"
  fi
}

mkdir -p "$work/out" "$work/outside"
long=$(printf 'n%.0s' $(seq 300))

# Errors of input and output: exit 2, one line.
expect 2 1 "empty --out" -- --out "" shot:x
expect 2 1 "--out without a folder" -- shot:x --out
expect 2 1 "missing --out folder" -- --out "$work/none" shot:x
expect 2 1 "--out that is a file" -- --out /dev/null shot:x
expect 2 1 "--tones on a full disk" -- --tones /dev/full Esc Enter
expect 2 1 "--texts on a full disk" -- --texts /dev/full Esc Right Enter Space
(cd "$work/out" && "$replay" Esc >/dev/full 2>"$work/stderr")
status=$?
if [ $status != 2 ] || [ "$(wc -l <"$work/stderr")" != 1 ]; then
  fail "stdout on a full disk: status $status: $(cat "$work/stderr")"
else
  echo "ok: stdout on a full disk (2)"
fi
expect 2 1 "--tones in a missing folder" -- --tones "$work/none/tones" Esc
expect 2 1 "shot name too long" -- --out "$work/out" "shot:$long"
expect 2 1 "shot name with a slash" -- shot:a/b
expect 2 1 "shot name going up" -- shot:..
expect 2 1 "unknown option" -- --outdir x
expect 2 1 "unclosed quote in a script file" -- --script <(printf "Esc\n'0,5\n")
expect 2 1 "missing script file" -- --script "$work/none.txt"
expect 2 1 "time limit that is not a number" -- --time-limit soon Esc
if [ "$(id -u)" != 0 ]; then
  mkdir "$work/readonly" && chmod 500 "$work/readonly"
  expect 2 1 "unwritable --out" -- --out "$work/readonly" shot:x
fi
[ -e /x.png ] && fail "a shot was written into /"

# A symbolic link in a shot's place is not followed out of --out.
: >"$work/outside/target.png"
ln -s "$work/outside/target.png" "$work/out/link.png"
expect 2 1 "shot over a symbolic link" -- --out "$work/out" shot:link
[ -s "$work/outside/target.png" ] && fail "the shot was written through the link"

# --script: words one or more a line, comments, quoted blanks and #.
printf '%s\n' "# the motion dialog" "Esc Enter   # open it" "  '0,25' Tab" "" "'# 1' shot:from_file" >"$work/keys.txt"
expect 0 0 "--script" -- --out "$work/out" --script "$work/keys.txt"
expect 0 0 "the same words inline" -- --out "$work/out" Esc Enter "'0,25'" Tab "'# 1'" shot:inline
cmp -s "$work/out/from_file.txt" "$work/out/inline.txt" || fail "--script and inline words differ"

# --time-limit: its own exit code, and a default.
expect 3 0 "--time-limit" -- --time-limit 5 wait:6000 Esc
expect 0 0 "inside --time-limit" -- --time-limit 5 wait:4000 Esc
expect 3 0 "default time limit" -- wait:3600001 Esc
expect 0 0 "no time limit" -- --time-limit 0 wait:3600001 Esc
grep -q "time limit reached" "$work/stdout" && fail "--time-limit 0 still stopped the script"

# A time scale that shows as 0,00000: the run is left with Esc.
expect 0 0 "tiny time scale" -- --out "$work/out" Space Right Down Enter S-Tab Home \
  Del Del Del Del Del Del Del Del Del Del Del Del "'0,00000001'" Enter Esc Up Enter Space Esc shot:x

# The exit codes are listed.
expect 0 0 "--help" -- --help
for code in 0 1 2 3; do
  grep -Eq "^  $code  " "$work/stdout" || fail "--help does not list exit status $code"
done

# Only the tools link libpng, never the program.
if [ -x "$build_dir/quirto" ] && command -v readelf >/dev/null; then
  readelf -d "$build_dir/quirto" | grep -q 'libpng' && fail "quirto links libpng"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "replay tool test passed"
