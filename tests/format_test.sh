#!/usr/bin/env bash
# The C++ sources keep the project's style (.clang-format); `make format`
# applies it. Skipped, with the reason, where clang-format is missing.
set -uo pipefail
source_dir=${2:?source dir}
cd "$source_dir" || exit 1
command -v clang-format >/dev/null 2>&1 || { echo "SKIP: clang-format is not installed (make deps installs it)"; exit 77; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench fonts -name '*.cpp' -o -name '*.h')
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found"; exit 1; }
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "$out" | grep -E '^[^ ].*: (error|warning)' | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  echo "run: make format"
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
