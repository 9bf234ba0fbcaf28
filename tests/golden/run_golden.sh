#!/usr/bin/env bash
# Replays every script of scripts.txt into OUT_DIR/NAME/: the shots, the
# graphics texts (texts.log), the tones (tones.log) and what the tool printed
# with its exit status (result.txt).
#
# Usage: run_golden.sh REPLAY_TOOL OUT_DIR [SCRIPTS]
set -uo pipefail

replay=${1:?replay tool}
out=${2:?output dir}
scripts=${3:-$(dirname "$0")/scripts.txt}

[ -x "$replay" ] || { echo "no replay tool at $replay" >&2; exit 2; }
mkdir -p "$out"
status=0
while read -r name words; do
  case $name in ''|'#'*) continue ;; esac
  case $name in *[!A-Za-z0-9_]*) echo "bad script name: $name" >&2; status=2; continue ;; esac
  dir=$out/$name
  rm -rf "$dir"
  mkdir -p "$dir"
  # Words are split on blanks only: quoted texts reach the tool with their quotes.
  read -r -a list <<<"$words"
  "$replay" --out "$dir" --texts "$dir/texts.log" --tones "$dir/tones.log" "${list[@]}" \
    >"$dir/result.txt" 2>&1 </dev/null
  echo "exit $?" >>"$dir/result.txt"
done <"$scripts"
exit $status
