#!/usr/bin/env bash
# `cmake --install` into a temporary DESTDIR: every file of the desktop
# program is there, the desktop entry and the AppStream metadata pass their
# validators, the manual pages format cleanly, and the installed quirto opens
# its window with its icon and first screen (the window smoke test's start
# case, run on the installed binaries).
#
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools desktop-file-validate appstreamcli man identify

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dest=$work/dest
if ! DESTDIR=$dest cmake --install "$build_dir" --prefix /usr >"$work/install.log" 2>&1; then
  echo "FAIL: cmake --install"
  cat "$work/install.log"
  exit 1
fi
root=$dest/usr
version=$(cache_value "$build_dir" CMAKE_PROJECT_VERSION)
app_id=$(cache_value "$build_dir" QUIRTO_APP_ID)

expected="bin/quirto
bin/quirto-replay
share/applications/$app_id.desktop
share/mime/packages/quirto.xml
share/icons/hicolor/scalable/apps/quirto.svg
share/icons/hicolor/48x48/apps/quirto.png
share/icons/hicolor/64x64/apps/quirto.png
share/icons/hicolor/128x128/apps/quirto.png
share/icons/hicolor/192x192/apps/quirto.png
share/icons/hicolor/256x256/apps/quirto.png
share/icons/hicolor/512x512/apps/quirto.png
share/metainfo/$app_id.metainfo.xml
share/man/man1/quirto.1.gz
share/man/pt/man1/quirto.1.gz
share/man/man1/quirto-replay.1.gz
share/doc/quirto/README.md
share/doc/quirto/THIRD-PARTY-NOTICES
share/doc/quirto/HERSHEY-NOTICE.txt
share/doc/quirto/guia/index.html"
# (the Debian build leaves these to debhelper: -DQUIRTO_PACKAGE_DOCS=OFF)
[ "$(cache_value "$build_dir" QUIRTO_PACKAGE_DOCS)" = OFF ] || expected+="
share/doc/quirto/copyright
share/doc/quirto/changelog.Debian.gz
share/doc/quirto-replay/copyright"
while IFS= read -r f; do
  [ -s "$root/$f" ] || fail "$f was not installed"
done <<<"$expected"
grep -q '^## English' "$root/share/doc/quirto/README.md" || fail "the installed README is not the users' one (LEIAME.md)"
# every relative link of the README leads to a file, in the repository and
# installed
broken_links() {
  grep -o '\]([^)]*)' "$1" | sed 's/^](//; s/)$//; s/#.*//' | grep -v -E '^([a-z][a-z0-9+.-]*:|$)' |
    while IFS= read -r target; do
      [ -e "$2/$target" ] || echo "$target"
    done
}
for readme in "$source_dir/LEIAME.md:$source_dir" "$root/share/doc/quirto/README.md:$root/share/doc/quirto"; do
  missing=$(broken_links "${readme%%:*}" "${readme#*:}")
  [ -z "$missing" ] || fail "${readme%%:*} links what is not there: $missing"
done
for exe in quirto quirto-replay; do
  [ -x "$root/bin/$exe" ] || fail "bin/$exe is not executable"
done
# each PNG is the size its folder says
for png in "$root"/share/icons/hicolor/*x*/apps/quirto.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  got=$(identify -format '%wx%h' "$png" 2>/dev/null)
  [ "$got" = "$size" ] || fail "${png#"$root"/} is $got, not $size"
done

if ! desktop-file-validate "$root/share/applications/$app_id.desktop" >"$work/desktop.out" 2>&1; then
  fail "desktop-file-validate:"
  cat "$work/desktop.out"
fi
desktop=$root/share/applications/$app_id.desktop
for line in 'Name=Quirto' 'Exec=quirto %f' 'MimeType=application/x-quirto;' 'Icon=quirto' 'Terminal=false' 'Categories=Education;Physics;' 'StartupWMClass=quirto' 'StartupNotify=false'; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done

# A lesson file is of the type the desktop entry opens.
if command -v update-mime-database >/dev/null; then
  cp -r "$root/share/mime" "$work/mime"
  update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database refuses the lesson type"
  grep -q '^50:application/x-quirto:\*\.quirto$' "$work/mime/globs2" || fail "*.quirto is not application/x-quirto"
fi

metainfo=$root/share/metainfo/$app_id.metainfo.xml
if ! appstreamcli validate --no-net "$metainfo" >"$work/appstream.out" 2>&1; then
  fail "appstreamcli validate:"
  cat "$work/appstream.out"
fi
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream release is not $version"

# man's own warnings (groff's -ww) are failures; the header carries the version
for page in man1/quirto.1.gz pt/man1/quirto.1.gz man1/quirto-replay.1.gz; do
  if ! MANWIDTH=80 man --warnings -E UTF-8 -l "$root/share/man/$page" >"$work/man.out" 2>"$work/man.err" ||
    [ -s "$work/man.err" ]; then
    fail "$page does not format cleanly:"
    cat "$work/man.err"
  fi
  grep -q "Quirto $version" "$work/man.out" || fail "$page does not name version $version"
done

# the installed program itself, in a window, with its icon
if QUIRTO_SMOKE_CASES=start bash "$source_dir/tests/window_smoke_test.sh" "$root/bin" "$source_dir" >"$work/smoke.out" 2>&1; then
  sed 's/^/  /' "$work/smoke.out"
else
  status=$?
  sed 's/^/  /' "$work/smoke.out"
  [ $status = 77 ] && exit 77
  fail "the installed quirto failed the window smoke test"
fi

# and away again (uninstall_test.sh checks what it leaves)
python3 "$source_dir/packaging/uninstall.py" "$build_dir" --destdir "$dest" --prefix /usr >"$work/uninstall.log" 2>&1 ||
  { fail "the uninstall after the install failed"; cat "$work/uninstall.log"; }

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "install test passed"
