#!/usr/bin/env bash
# quirto-replay's --help, its manual page and the README's list of its
# options are made from tools/replay_options.txt: the README's list is the
# one made from it now, the tool prints the text made from it, and it takes
# every option the text names (and refuses one the text does not).
#
# Usage: replay_doc_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
doc=$source_dir/tools/replay_doc.py
replay=$build_dir/quirto-replay

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$doc" --check-readme "$source_dir/README.md" || fail "the README's list is not the options text's"

"$replay" --help >"$work/help" 2>&1 || fail "quirto-replay --help failed"
python3 "$doc" --help-text | diff - "$work/help" >"$work/diff" ||
  { fail "quirto-replay --help is not the text made from the options text:"; cat "$work/diff"; }

# each option named: not refused as unknown (its value may well be wrong)
while read -r name value; do
  args=("$name")
  [ -n "$value" ] && args+=("$work/value")
  (cd "$work" && timeout 20 "$replay" "${args[@]}" </dev/null >"$work/out" 2>&1)
  grep -q 'unknown option' "$work/out" && fail "quirto-replay refuses $name, which its manual describes"
done < <(python3 "$doc" --list-options)
"$replay" --no-such-option >"$work/out" 2>&1
status=$?
[ $status = 2 ] && grep -q 'unknown option --no-such-option' "$work/out" ||
  fail "an option the text does not name was not refused (status $status): $(cat "$work/out")"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "replay doc test passed"
