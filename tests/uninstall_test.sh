#!/usr/bin/env bash
# `make uninstall` after `cmake --install` into a DESTDIR, beside another
# install standing for the system's copy in /usr: the staged install goes
# with the folders it made, and nothing else does (the system copy, a file
# that was already there, a folder that was already there). An install done
# twice is removed whole; a folder that leads out of the DESTDIR through a
# link is not followed; a DESTDIR nothing was installed into is refused.
#
# Usage: uninstall_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build_dir=${1:?build dir}
source_dir=${2:?source dir}
. "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"
require_tools cmake make python3 sha256sum

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
system=$work/system
stage=$work/stage

install_into() {
  DESTDIR=$1 cmake --install "$build_dir" --prefix /usr >"$work/install.log" 2>&1 ||
    { fail "cmake --install into $1"; cat "$work/install.log"; }
  grep -q 'CMake Warning' "$work/install.log" && { fail "cmake --install warned"; cat "$work/install.log"; }
}
uninstall_from() {
  make -s -C "$source_dir" uninstall BUILD_DIR="$build_dir" DESTDIR="$1" PREFIX=/usr >"$work/uninstall.log" 2>&1
}
# every path under a folder, with the contents of each file
snapshot() {
  (cd "$1" && find . -printf '%y %p %l\n' | sort && find . -type f -exec sha256sum {} + | sort)
}

install_into "$system"
snapshot "$system" >"$work/system.before"

# already in the stage: a folder the install writes into, holding another
# package's file, and an empty one the install also uses
mkdir -p "$stage/usr/share/man/man1" "$stage/usr/share/applications"
echo other >"$stage/usr/share/man/man1/other.1.gz"
snapshot "$stage" >"$work/stage.before"
install_into "$stage"
install_into "$stage"
[ -x "$stage/usr/bin/quirto" ] || fail "the staged install wrote no bin/quirto"
uninstall_from "$stage" || { fail "make uninstall failed"; cat "$work/uninstall.log"; }
snapshot "$stage" >"$work/stage.after"
diff "$work/stage.before" "$work/stage.after" >"$work/diff" ||
  { fail "the stage is not as before the install:"; cat "$work/diff"; }
snapshot "$system" >"$work/system.after"
diff "$work/system.before" "$work/system.after" >"$work/diff" ||
  { fail "the uninstall touched the system copy:"; cat "$work/diff"; }

# a folder of the record replaced by a link into the system copy: nothing
# through it is removed, and the uninstall says that it kept something
linked=$work/linked
install_into "$linked"
mv "$linked/usr/share/doc/quirto" "$work/moved"
ln -s "$system/usr/share/doc/quirto" "$linked/usr/share/doc/quirto"
if uninstall_from "$linked"; then
  fail "make uninstall succeeded although it kept files behind a link"
fi
grep -q 'leads out of' "$work/uninstall.log" || { fail "the kept files are not told:"; cat "$work/uninstall.log"; }
[ -e "$linked/usr/bin/quirto" ] && fail "the files outside the link were not removed"
snapshot "$system" >"$work/system.after"
diff "$work/system.before" "$work/system.after" >"$work/diff" ||
  { fail "an uninstall followed a link into the system copy:"; cat "$work/diff"; }
# the kept files stayed in the record: with the folder back, they go too
rm "$linked/usr/share/doc/quirto"
mv "$work/moved" "$linked/usr/share/doc/quirto"
uninstall_from "$linked" || { fail "the second uninstall failed"; cat "$work/uninstall.log"; }
[ -z "$(ls -A "$linked")" ] || fail "the second uninstall left: $(cd "$linked" && find . | head -5)"

# nothing was installed here: refused, and the folder is untouched
mkdir -p "$work/never/usr/bin"
touch "$work/never/usr/bin/quirto"
uninstall_from "$work/never" && fail "make uninstall of a DESTDIR never installed into succeeded"
[ -e "$work/never/usr/bin/quirto" ] || fail "an uninstall without a record removed a file"

# the system copy's own record was kept through all this: it goes whole
uninstall_from "$system" || { fail "make uninstall of the other DESTDIR failed"; cat "$work/uninstall.log"; }
[ -z "$(ls -A "$system")" ] || fail "the other DESTDIR keeps: $(cd "$system" && find . | head -5)"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "uninstall test passed"
