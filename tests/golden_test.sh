#!/usr/bin/env bash
# Replays the golden set (tests/golden/scripts.txt) and compares every shot,
# text log, tone log and result with tests/data/golden/ byte for byte.
# `make golden` makes the data again after a change that is meant to show.
#
# Usage: golden_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:?source dir}
want=$source_dir/tests/data/golden
got=$(mktemp -d)
trap 'rm -rf "$got"' EXIT

[ -d "$want" ] || { echo "no golden data in $want (make golden)"; exit 1; }
"$source_dir/tests/golden/run_golden.sh" "$build_dir/quirto-replay" "$got" \
  "$source_dir/tests/golden/scripts.txt" || exit 1

# What changed, in words: a shot's cells ("row 19, col 16: '░' light grey on
# black, expected '░' dark grey on black", once for its .txt and .attr) and
# its picture pixel by pixel (describe_change.py); the other files (logs,
# results) as the first lines of a diff, the golden lines first.
declare -A described
show_change() {
  local shot=${rel%.*}
  case $rel in
    *.txt | *.attr)
      [ -n "${described[$shot]:-}" ] && return
      described[$shot]=1 ;;
  esac
  if python3 "$source_dir/tests/golden/describe_change.py" "$1" "$2" "${GOLDEN_DIFF_LINES:-20}" 2>&1 |
    sed 's/^/    /'; [ "${PIPESTATUS[0]}" = 0 ]; then
    return
  fi
  diff -u --label "golden/$rel" --label "now/$rel" "$1" "$2" | head -n "${GOLDEN_DIFF_LINES:-20}" | sed 's/^/    /'
}

. "$source_dir/tests/script_support.sh"
# a build for another processor may show known differences in pictures
known=$(known_differences "$build_dir" golden)
seen=
failed=0
while IFS= read -r -d '' f; do
  rel=${f#"$want"/}
  if [ ! -e "$got/$rel" ]; then
    echo "missing: $rel"; failed=1
  elif ! cmp -s "$f" "$got/$rel"; then
    if [[ $rel == *.png ]] && grep -q "^$rel " <<<"$known"; then
      seen+=$(picture_difference "$rel" "$f" "$got/$rel")$'\n'
      continue
    fi
    echo "differs: $rel"; failed=1
    show_change "$f" "$got/$rel"
  fi
done < <(find "$want" -type f -print0 | sort -z)
if [ -n "$known" ]; then
  if [ "$(sort <<<"${seen%$'\n'}")" = "$(sort <<<"$known")" ]; then
    echo "the $(wc -l <<<"$known") known differences of $(cache_value "$build_dir" QUIRTO_PROCESSOR), and no other"
  else
    echo "not the known differences of this processor (tests/data/differences/):"
    diff <(sort <<<"$known") <(sort <<<"${seen%$'\n'}") | sed 's/^/    /'
    failed=1
  fi
fi
while IFS= read -r -d '' f; do
  rel=${f#"$got"/}
  [ -e "$want/$rel" ] || { echo "not in the golden set: $rel"; failed=1; }
done < <(find "$got" -type f -print0 | sort -z)

[ $failed = 0 ] && echo "golden set: $(ls "$want" | wc -l) scripts, every file the same"
exit $failed
