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

# Refused runs: exit 2, one line on stderr (showing the given text), and
# every file as it was, none added: no output is opened before every
# argument, word and name is checked.
keep=$work/keep
mkdir -p "$keep/sub" "$keep/d.attr"
printf 'old tones\n' >"$keep/tones.log"
printf 'old texts\n' >"$keep/texts.log"
printf 'Esc\n' >"$keep/keys.txt"
: >"$keep/empty.lesson"
printf 'old shot\n' >"$keep/old.png"
ln -s tones.log "$keep/link.log"
ln -s tones.log "$keep/l.txt"
printf "Es\0c Enter\n" >"$keep/nul.txt"
printf "'a\0b'\n" >"$keep/nul_text.txt"
head -c $((1024 * 1024 + 1)) /dev/zero | tr '\0' ' ' >"$keep/big.txt"
state() { (cd "$keep" && find . -printf '%p %y %s %l\n' | sort && find . -type f -exec md5sum {} + | sort); }
refused() {
  local name=$1 shows=$2
  shift 3
  local before
  before=$(state)
  (cd "$keep" && timeout 60 "$replay" "$@") >"$work/stdout" 2>"$work/stderr"
  local status=$?
  if [ "$status" != 2 ] || [ "$(wc -l <"$work/stderr")" != 1 ]; then
    fail "$name: exit status $status, stderr: $(cat -v "$work/stderr")"
  elif ! grep -qF -- "$shows" "$work/stderr"; then
    fail "$name: the message does not show $shows: $(cat -v "$work/stderr")"
  elif [ "$(state)" != "$before" ]; then
    fail "$name: a file changed: $(diff <(echo "$before") <(state))"
  else
    echo "ok: refused: $name"
  fi
}
n251=$(printf 'n%.0s' $(seq 251))
refused "--tones, then a bad word" "Bogus" -- --tones tones.log Esc Bogus
refused "--tones is the script" "is the --script file" -- --tones keys.txt --script keys.txt
refused "--texts is the script by another name" "is the --script file" -- --script keys.txt --texts sub/../keys.txt
refused "--tones and --texts one file" "name one file" -- --tones tones.log --texts tones.log
refused "--csv and --tones one file" "name one file" -- --tones tones.log --csv tones.log
refused "--csv is the lesson" "is the --lesson file" -- --lesson empty.lesson --csv empty.lesson
refused "--tones and --texts one file through a link" "name one file" -- --tones link.log --texts tones.log
refused "--tones and --texts one new file" "name one file" -- --tones new.log --texts ./sub/../new.log
refused "--texts, then --tones in a missing folder" "none/tones.log" -- --texts texts.log --tones none/tones.log
refused "a new --tones, then --texts in a missing folder" "none/texts.log" -- --tones fresh.log --texts none/texts.log
refused "an endless script" "1 MiB" -- --tones tones.log --script /dev/zero
refused "a script over 1 MiB" "1 MiB" -- --tones tones.log --script big.txt
refused "an overlong Enter" "'\xc0\x8d' (not UTF-8)" -- --tones tones.log "$(printf "'\xc0\x8d'")"
refused "an overlong 1" "'\xc0\xb1'" -- "$(printf "'\xc0\xb1'")"
refused "a surrogate" "'\xed\xa0\x80'" -- "$(printf "'\xed\xa0\x80'")"
refused "past U+10FFFF" "'\xf4\x90\x80\x80'" -- "$(printf "'\xf4\x90\x80\x80'")"
refused "a bad continuation" "'\xc3('" -- "$(printf "'\xc3('")"
refused "a cut sequence" "Esc\xe2\x82" -- "$(printf "Esc\xe2\x82")"
refused "a NUL in a word" "bad word: Es\x00c" -- --tones tones.log --script nul.txt
refused "a NUL in a text" "'a\x00b'" -- --script nul_text.txt
refused "a shot name too long for .attr" "too long" -- --out . Esc "shot:$n251"
refused "a shot over the script" "--script file keys.txt" -- --script keys.txt shot:keys
refused "a shot over --tones" "--tones old.png" -- --tones old.png shot:old
refused "a folder in a shot's place" "not a plain file" -- shot:d
refused "a link in a shot's place" "symbolic link" -- shot:l
expect 0 0 "--tones, then --help" -- --tones "$keep/tones.log" --help
grep -q 'old tones' "$keep/tones.log" || fail "--help emptied --tones"

# A byte-order mark at the start of a script file is skipped.
printf '\xef\xbb\xbfEsc Enter\n' >"$work/bom.txt"
expect 0 0 "a byte-order mark" -- --script "$work/bom.txt"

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

# The window goes through SDL alone: the program links no window system
# library of its own.
if [ -x "$build_dir/quirto" ] && command -v readelf >/dev/null; then
  x_libs=$(readelf -d "$build_dir/quirto" | grep -Eo 'lib(X[a-z0-9]*|xcb[a-z0-9-]*|wayland[a-z-]*)\.so[.0-9]*')
  [ -z "$x_libs" ] || fail "quirto links $x_libs itself"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "replay tool test passed"
