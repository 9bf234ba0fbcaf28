#!/usr/bin/env bash
# The Debian packages, as `make package` writes them (CPack, into a
# temporary folder here): the files each holds, the Depends that
# dpkg-shlibdeps computed (quirto's without libpng or any test tool), and
# lintian's verdict (no error; warnings and notes are printed).
#
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build_dir=${1:?build dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps lintian

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  echo "FAIL: cpack"
  cat "$work/cpack.log"
  exit 1
fi
version=$(cache_value "$build_dir" CMAKE_PROJECT_VERSION)
app_id=$(cache_value "$build_dir" QUIRTO_APP_ID)

main=$work/quirto_${version}_amd64.deb
replay=$work/quirto-replay_${version}_amd64.deb
for deb in "$main" "$replay"; do
  [ -f "$deb" ] || { echo "FAIL: $(basename "$deb") was not written; cpack wrote: $(ls "$work")"; exit 1; }
done
echo "quirto_${version}_amd64.deb: $(stat -c %s "$main") bytes"

# the paths each package holds, against the paths it must hold
check_contents() {
  local deb=$1 expected=$2 f
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/contents"
  while IFS= read -r f; do
    grep -qxF "$f" "$work/contents" || fail "$(basename "$deb") lacks $f"
  done <<<"$expected"
}
check_contents "$main" "/usr/bin/quirto
/usr/share/applications/quirto.desktop
/usr/share/mime/packages/quirto.xml
/usr/share/icons/hicolor/scalable/apps/quirto.svg
/usr/share/icons/hicolor/48x48/apps/quirto.png
/usr/share/icons/hicolor/512x512/apps/quirto.png
/usr/share/metainfo/$app_id.metainfo.xml
/usr/share/man/man6/quirto.6.gz
/usr/share/doc/quirto/copyright
/usr/share/doc/quirto/changelog.gz
/usr/share/doc/quirto/LICENSE
/usr/share/doc/quirto/THIRD-PARTY-NOTICES"
grep -q 'quirto-replay' "$work/contents" && fail "quirto holds the replay tool (and would need libpng)"
check_contents "$replay" "/usr/bin/quirto-replay
/usr/share/man/man1/quirto-replay.1.gz
/usr/share/doc/quirto-replay/copyright"

depends=$(dpkg-deb -f "$main" Depends)
echo "quirto Depends: $depends"
[[ $depends == *libsdl2-2.0-0* ]] || fail "quirto's Depends lack SDL2 (not computed?): $depends"
for lib in libpng gtest benchmark xvfb xdotool imagemagick; do
  [[ $depends == *$lib* ]] && fail "quirto depends on $lib"
done
replay_depends=$(dpkg-deb -f "$replay" Depends)
[[ $replay_depends == *libpng16* ]] || fail "quirto-replay's Depends lack libpng: $replay_depends"
[[ $replay_depends == *sdl2* ]] && fail "quirto-replay depends on SDL2: $replay_depends"
[ "$(dpkg-deb -f "$main" Version)" = "$version" ] || fail "the package's version is not $version"

# lintian refuses to run as root without this
lintian --fail-on error --allow-root "$main" "$replay" >"$work/lintian.out" 2>&1
status=$?
sed 's/^/  lintian: /' "$work/lintian.out"
[ $status = 0 ] || fail "lintian reports errors (status $status)"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "package test passed"
