#!/usr/bin/env bash
# The Debian source package, built as Debian's build machines build it:
# `dpkg-buildpackage -us -uc -b` in a fresh clone of the last commit,
# without the network where a network namespace can be made. It must give
# quirto, quirto-replay and their -dbgsym packages, lintian on the .changes
# must report no error or warning, both binaries must carry Debian's
# hardening, and the notices must be there whole in both packages.
#
# Usage: debian_package_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools git dpkg-buildpackage dpkg-checkbuilddeps dh lintian hardening-check
git -C "$source_dir" rev-parse HEAD >/dev/null 2>&1 || { echo "SKIP: $source_dir is not a git checkout"; exit 77; }
if ! missing=$(cd "$source_dir" && dpkg-checkbuilddeps 2>&1); then
  echo "SKIP: $missing"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
offline=()
unshare --net true 2>/dev/null && offline=(unshare --net)
git clone -q "$source_dir" "$work/quirto" || { echo "FAIL: git clone"; exit 1; }
if ! (cd "$work/quirto" && "${offline[@]}" dpkg-buildpackage -us -uc -b -j4 >"$work/build.log" 2>&1); then
  tail -n 40 "$work/build.log"
  echo "FAIL: dpkg-buildpackage"
  exit 1
fi
version=$(cd "$work/quirto" && dpkg-parsechangelog -SVersion)

changes=$work/quirto_${version}_amd64.changes
[ -f "$changes" ] || { echo "FAIL: no $(basename "$changes"): $(ls "$work")"; exit 1; }
for pkg in quirto quirto-replay quirto-dbgsym quirto-replay-dbgsym; do
  deb=$work/${pkg}_${version}_amd64.deb
  [ -f "$deb" ] && echo "$(basename "$deb"): $(stat -c %s "$deb") bytes" || fail "$pkg was not built"
done

# the build's compiler lines: Debian's flags, and no -O3 of CMake's Release
grep -q -- ' -g -O2 .*-fstack-protector-strong.*-D_FORTIFY_SOURCE=2' "$work/build.log" ||
  fail "the compiler lines lack dpkg-buildflags' -g -O2 and hardening"
grep -q -- ' -O3' "$work/build.log" && fail "something is built with -O3"

mkdir "$work/root"
for pkg in quirto quirto-replay; do dpkg-deb -x "$work/${pkg}_${version}_amd64.deb" "$work/root"; done
# Control-flow protection is compiled in (-fcf-protection), but the binary
# is marked for it only when the C library's start files are too; Debian
# 12's are not, so hardening-check's line for it is shown, not required.
hardening-check --nocfprotection "$work/root/usr/bin/quirto" "$work/root/usr/bin/quirto-replay" >"$work/hardening" 2>&1 ||
  fail "hardening-check:"
sed 's/^/  /' "$work/hardening"

# both packages embed the Hershey glyphs: the whole notice in both
for pkg in quirto quirto-replay; do
  copyright=$work/root/usr/share/doc/$pkg/copyright
  grep -q 'the coordinate values as ASCII numbers\.' "$copyright" ||
    fail "$pkg's copyright lacks the Hershey notice's end"
  grep -q 'James Hurt' "$copyright" || fail "$pkg's copyright lacks the Hershey acknowledgements"
done

# every file of /usr/share/doc that a manual page names is in the package,
# under that name
for page in "$work"/root/usr/share/man/man6/quirto.6.gz "$work"/root/usr/share/man/pt/man6/quirto.6.gz; do
  [ -f "$page" ] || { fail "no $page"; continue; }
  for f in $(zcat "$page" | grep -o '/usr/share/doc/quirto/[A-Za-z0-9\\._-]*' | sed 's/\\-/-/g; s/[.]$//' | sort -u); do
    [ -f "$work/root$f" ] || fail "$page names $f, which the package lacks"
  done
done

lintian --fail-on error,warning --allow-root "$changes" >"$work/lintian.out" 2>&1
status=$?
echo "lintian on $(basename "$changes") (status $status):"
sed 's/^/  /' "$work/lintian.out"
[ $status = 0 ] || fail "lintian reports errors or warnings"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "debian package test passed"
