#!/usr/bin/env bash
# What debian/ must say as the rest of the project does: debian/changelog's
# upstream version is CMakeLists.txt's project() version (the one every
# other version is made from), and debian/control's Build-Depends are the
# packages `scripts/install-deps.sh --runtime` installs (less those every
# Debian build has, plus debhelper).
#
# Usage: packaging_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"

project=$(sed -n 's/^project(quirto VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$project" ] || fail "no project(quirto VERSION ...) in CMakeLists.txt"
changelog=$(sed -n '1s/^quirto (\(.*\)) .*/\1/p' "$source_dir/debian/changelog")
[ "${changelog%-*}" = "$project" ] ||
  fail "debian/changelog's version $changelog is not CMakeLists.txt's $project (plus a Debian revision)"
[ "${changelog%-*}" != "$changelog" ] || fail "debian/changelog's version $changelog has no Debian revision"

build_depends=$(python3 - "$source_dir/debian/control" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
field = re.search(r'^Build-Depends:(.*?)(?=^\S)', text, re.M | re.S).group(1)
# the test tools (<!nocheck>) are the suite's, not the runtime's
names = [re.sub(r'[:(\[<].*', '', d).strip() for d in field.replace('\n', ' ').split(',') if '<!nocheck>' not in d]
print(' '.join(sorted(n for n in names if n and n != 'debhelper-compat')))
EOF
)
runtime=$(bash -c '. <(sed -n "/^runtime=(/,/^)/p" "$1"); printf "%s\n" "${runtime[@]}"' _ \
  "$source_dir/scripts/install-deps.sh" | grep -vx build-essential | sort | tr '\n' ' ')
[ "$build_depends " = "$runtime" ] ||
  fail "Build-Depends ($build_depends) are not install-deps.sh --runtime's packages ($runtime)"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "packaging test passed"
