#!/usr/bin/env bash
# `make package` (the Debian build, debian/rules) as a packager runs it: in
# two fresh clones of the last commit, in folders of different names,
# without the network (where a network namespace can be made), without
# web/node_modules and with DEB_BUILD_OPTIONS=nocheck. The two clones'
# packages, -dbgsym ones included, are the same byte for byte, with the
# last commit's time stamps. Then the packages' contents, the Depends that
# dpkg-shlibdeps computed (quirto's with SDL2 and libpng, without any X
# library of its own or any test tool),
# Debian's hardening in both binaries, and lintian: no error or warning.
# (Uncommitted changes are not in the clones.)
#
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools git make cmake dpkg-buildpackage dpkg-deb dpkg-shlibdeps dpkg-buildflags lintian hardening-check cmp emcc
git -C "$source_dir" rev-parse HEAD >/dev/null 2>&1 || { echo "SKIP: $source_dir is not a git checkout"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
offline=()
if unshare --net true 2>/dev/null; then
  offline=(unshare --net)
else
  echo "note: no network namespace here; the builds run with the network"
fi
version=$(cache_value "$build_dir" CMAKE_PROJECT_VERSION)-$(cache_value "$build_dir" QUIRTO_DEBIAN_REVISION)
app_id=$(cache_value "$build_dir" QUIRTO_APP_ID)

one=$work/one/quirto
two=$work/second-place/q
for clone in "$one" "$two"; do
  git clone -q "$source_dir" "$clone" || { echo "FAIL: git clone"; exit 1; }
done
echo "commit $(git -C "$one" log -1 --format='%h %cI')"
# both at once: 4 jobs each on a shared machine
for clone in "$one" "$two"; do
  (cd "$clone" && env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS=nocheck "${offline[@]}" make package JOBS=4 >"$clone.log" 2>&1) &
done
status=0
for job in $(jobs -p); do wait "$job" || status=1; done
if [ $status -ne 0 ]; then
  for clone in "$one" "$two"; do
    echo "--- make package in $clone:"
    tail -n 30 "$clone.log"
  done
  echo "FAIL: make package"
  exit 1
fi

main=$one/build/package/quirto_${version}_amd64.deb
replay=$one/build/package/quirto-replay_${version}_amd64.deb
web=$one/build/package/quirto-web_${version}_all.deb
for deb in "$main" "$replay" "$web" "$one/build/package/quirto-dbgsym_${version}_amd64.deb" \
           "$one/build/package/quirto-replay-dbgsym_${version}_amd64.deb"; do
  [ -f "$deb" ] || { echo "FAIL: $(basename "$deb") was not written: $(ls "$one/build/package")"; exit 1; }
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
  cmp "$deb" "${deb/"$one"/"$two"}" || fail "$(basename "$deb") differs between the two clones"
done
[ "$(ls "$one/build/package"/*.deb | wc -l)" = 5 ] || fail "another set of packages: $(ls "$one/build/package")"

[ -e "$one/web/node_modules" ] && fail "make package installed the browser packages"

# the last commit's time, not the build's
commit_time=$(TZ=UTC git -C "$one" log -1 --date=format-local:'%Y-%m-%d %H:%M' --format=%cd)
stamps=$(dpkg-deb --fsys-tarfile "$main" | TZ=UTC tar -tv --full-time | awk '{print $4 " " substr($5, 1, 5)}' | sort -u)
[ "$stamps" = "$commit_time" ] || fail "the files' time stamps are not the last commit's ($commit_time): $stamps"

# the paths each package holds, against the paths it must hold
check_contents() {
  local deb=$1 expected=$2 f
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/contents"
  while IFS= read -r f; do
    grep -qxF "$f" "$work/contents" || fail "$(basename "$deb") lacks $f"
  done <<<"$expected"
}
check_contents "$main" "/usr/bin/quirto
/usr/share/applications/$app_id.desktop
/usr/share/mime/packages/quirto.xml
/usr/share/icons/hicolor/scalable/apps/quirto.svg
/usr/share/icons/hicolor/48x48/apps/quirto.png
/usr/share/icons/hicolor/512x512/apps/quirto.png
/usr/share/metainfo/$app_id.metainfo.xml
/usr/share/man/man1/quirto.1.gz
/usr/share/man/pt/man1/quirto.1.gz
/usr/share/doc/quirto/guia
/usr/share/doc/quirto/copyright
/usr/share/doc/quirto/changelog.Debian.gz
/usr/share/doc/quirto/THIRD-PARTY-NOTICES"
grep -q 'quirto-replay' "$work/contents" && fail "quirto holds the replay tool"
check_contents "$replay" "/usr/bin/quirto-replay
/usr/share/man/man1/quirto-replay.1.gz
/usr/share/doc/quirto-replay/copyright"

depends=$(dpkg-deb -f "$main" Depends)
echo "quirto Depends: $depends"
[[ $depends == *libsdl2-2.0-0* ]] || fail "quirto's Depends lack SDL2 (not computed?): $depends"
[[ $depends == *libpng16* ]] || fail "quirto's Depends lack libpng (its pictures): $depends"
# the window goes through SDL alone
for lib in libx11 libxrender libxcb gtest benchmark xvfb xdotool imagemagick; do
  [[ $depends == *$lib* ]] && fail "quirto depends on $lib"
done
replay_depends=$(dpkg-deb -f "$replay" Depends)
[[ $replay_depends == *libpng16* ]] || fail "quirto-replay's Depends lack libpng: $replay_depends"
[[ $replay_depends == *sdl2* ]] && fail "quirto-replay depends on SDL2: $replay_depends"
[ "$(dpkg-deb -f "$main" Version)" = "$version" ] || fail "the package's version is not $version"

# Debian's flags: PIE, stack protector, fortify, RELRO and BIND_NOW (the
# control-flow marking needs start files built for it: debian_package_test.sh)
mkdir "$work/root"
dpkg-deb -x "$main" "$work/root" && dpkg-deb -x "$replay" "$work/root"
hardening-check --nocfprotection "$work/root/usr/bin/quirto" "$work/root/usr/bin/quirto-replay" >"$work/hardening" 2>&1 ||
  { fail "hardening-check:"; cat "$work/hardening"; }

# lintian refuses to run as root without --allow-root
lintian --fail-on error,warning --allow-root "$main" "$replay" "$web" >"$work/lintian.out" 2>&1
status=$?
sed 's/^/  lintian: /' "$work/lintian.out"
[ $status = 0 ] || fail "lintian reports errors or warnings (status $status)"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "package test passed"
