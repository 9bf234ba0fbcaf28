#!/usr/bin/env bash
# The Debian source package, as a sponsor builds it: in a fresh clone of
# the last commit, `make dist DIST_REF=HEAD` writes the orig tarball (git
# archive without debian/), then `dpkg-buildpackage -us -uc` builds the
# source package and every binary package, without the network where a
# network namespace can be made, and with DEB_BUILD_OPTIONS=nocheck (the
# suite runs in this build already; what debian/rules runs instead is
# checked below). It must give quirto, quirto-replay, quirto-web and the
# -dbgsym packages; lintian -I -E --pedantic on the .changes (source and
# binaries) must report nothing but the overrides; both binaries carry
# Debian's hardening, the notices are whole in both packages, and the
# installed guide's links lead to the installed page and lessons.
#
# Usage: debian_package_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools git dpkg-buildpackage dpkg-checkbuilddeps dh lintian hardening-check emcc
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
version=$(cd "$work/quirto" && dpkg-parsechangelog -SVersion)
(cd "$work/quirto" && make -s dist DIST_REF=HEAD >/dev/null && mv build/dist/quirto_"${version%-*}".orig.tar.gz .. &&
  rm -rf build) || { echo "FAIL: make dist"; exit 1; }
tar -tzf "$work/quirto_${version%-*}.orig.tar.gz" | grep -q '^quirto-[^/]*/debian/' && fail "the orig tarball holds debian/"
if ! (cd "$work/quirto" && DEB_BUILD_OPTIONS=nocheck "${offline[@]}" dpkg-buildpackage -us -uc -j4 >"$work/build.log" 2>&1); then
  tail -n 40 "$work/build.log"
  echo "FAIL: dpkg-buildpackage"
  exit 1
fi

changes=$work/quirto_${version}_amd64.changes
[ -f "$changes" ] || { echo "FAIL: no $(basename "$changes"): $(ls "$work")"; exit 1; }
for pkg in quirto quirto-replay quirto-dbgsym quirto-replay-dbgsym quirto-web; do
  deb=$work/${pkg}_${version}_amd64.deb
  [ "$pkg" = quirto-web ] && deb=$work/${pkg}_${version}_all.deb
  [ -f "$deb" ] && echo "$(basename "$deb"): $(stat -c %s "$deb") bytes" || fail "$pkg was not built"
done
[ -f "$work/quirto_${version}.dsc" ] || fail "no source package"

# the build's compiler lines: Debian's flags, and no -O3 of CMake's Release
grep -q -- ' -g -O2 .*-fstack-protector-strong.*-D_FORTIFY_SOURCE=2' "$work/build.log" ||
  fail "the compiler lines lack dpkg-buildflags' -g -O2 and hardening"
# (the browser version's em++ lines are the site's own Release build)
grep -v 'em++\|emcc' "$work/build.log" | grep -q -- ' -O3' && fail "something native is built with -O3"
grep -q 'Test #' "$work/build.log" && fail "DEB_BUILD_OPTIONS=nocheck ran the tests"
# without nocheck, dh_auto_test runs the suite less the source-tree tests
rules_test=$(cd "$work/quirto" && DEB_BUILD_OPTIONS= make -s -n -f debian/rules override_dh_auto_test-arch)
[[ $rules_test == *"dh_auto_test -- ARGS+=\"-LE source-tree"* ]] ||
  fail "debian/rules does not run the suite: $rules_test"

mkdir "$work/root"
for pkg in quirto quirto-replay; do dpkg-deb -x "$work/${pkg}_${version}_amd64.deb" "$work/root"; done
dpkg-deb -x "$work/quirto-web_${version}_all.deb" "$work/root"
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

# quirto-web: the site, the one-file page, the lessons uncompressed where
# the guide says, the classroom command; the installed guide's links
web=$work/root/usr/share/quirto/web
for f in index.html quirto.html quirto.wasm sw.js guia/index.html guia/aulas/amortecimento.csv; do
  [ -f "$web/$f" ] || fail "quirto-web lacks usr/share/quirto/web/$f"
done
[ -f "$work/root/usr/share/quirto/aulas/fase.quirto" ] || fail "no lessons in usr/share/quirto/aulas"
[ -x "$work/root/usr/bin/quirto-sala" ] || fail "no quirto-sala"
[ -f "$work/root/lib/systemd/system/quirto-sala.service" ] || fail "no quirto-sala.service"
grep -q 'href="../quirto.html#v=1' "$web/guia/aula-fase.html" || fail "the guide's lesson links do not open the one-file page"
python3 "$work/quirto/docs/guia/guia.py" check-links "$web/guia" "$web/quirto.html" >"$work/links" ||
  { cat "$work/links"; fail "the installed guide has broken links"; }
[ -L "$work/root/usr/share/doc/quirto/guia" ] || fail "quirto's documentation does not link the guide"

lintian -I -E --pedantic --fail-on error,warning,info,pedantic --allow-root "$changes" >"$work/lintian.out" 2>&1
status=$?
echo "lintian on $(basename "$changes") (status $status):"
sed 's/^/  /' "$work/lintian.out"
[ $status = 0 ] || fail "lintian reports something"
lintian -I -E --pedantic --show-overrides --allow-root "$changes" 2>&1 | grep '^O:' | sed 's/^/  override: /' 

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "debian package test passed"
