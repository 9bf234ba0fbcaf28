#!/usr/bin/env bash
# Guards the layers in the build itself: a file of the machine's library that
# includes a header of a layer above (access/screen_model.h) fails to
# compile, while the same file with the machine's own header compiles.
set -uo pipefail
build_dir=${1:?build dir}
if ! out=$(cmake --build "$build_dir" --target quirto_planted_right_include 2>&1); then
  echo "$out"
  echo "FAIL: the control file with the machine's own header did not build"
  exit 1
fi
if out=$(cmake --build "$build_dir" --target quirto_planted_wrong_include 2>&1); then
  echo "FAIL: the machine built with an include of access/screen_model.h"
  exit 1
fi
if ! grep -q 'access/screen_model.h' <<<"$out"; then
  echo "$out"
  echo "FAIL: the planted file failed, but not for its include of access/screen_model.h"
  exit 1
fi
grep -m1 'access/screen_model.h' <<<"$out"
echo "the planted include of access/screen_model.h fails to build, as it should"
