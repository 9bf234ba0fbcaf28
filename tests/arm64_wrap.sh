#!/usr/bin/env bash
# After a build of build/arm64: quirto and quirto-replay become scripts that
# run the arm64 executables (moved to aarch64/, under the same names: the
# window's class is its executable's name) under qemu-user with their own
# name as argv[0], so that the script tests (and
# the tests' own children) run them as they run the native ones; a machine
# without binfmt_misc runs no arm64 executable otherwise.
# Usage: tests/arm64_wrap.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}
mkdir -p "$build/aarch64"
for b in quirto quirto-replay; do
  # a rebuild writes the executable again: it moves aside once more
  if [ "$(head -c 4 "$build/$b")" = $'\x7fELF' ]; then
    mv -f "$build/$b" "$build/aarch64/$b"
    printf '#!/bin/sh\nexec qemu-aarch64-static -0 "$0" "${0%%/*}/aarch64/%s" "$@"\n' "$b" >"$build/$b"
    chmod +x "$build/$b"
  fi
done
