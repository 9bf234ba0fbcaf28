#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# skipping those already present. With --runtime, only what building and
# running the program needs (make run); with other arguments, those packages
# instead (the browser version's script passes its own).
set -euo pipefail

# building and running quirto (libpng-dev: the PNG pictures of quirto and
# quirto-replay; python3-markdown: the teachers' guide's HTML pages). The voice of
# quirto --voz needs libspeechd2 and speech-dispatcher, which the package
# recommends; the program and its tests run without them.
runtime=(
  build-essential cmake pkg-config python3 python3-markdown
  libsdl2-dev libpng-dev
  console-setup-linux hershey-fonts-data
)
# the tests, the benchmarks and the package checks (libspeechd2: the voice's
# test, against a stand-in speech service; libgl1-mesa-dri: OpenGL under
# Xvfb, for the window behind an SDL texture)
test_tools=(
  libgtest-dev libbenchmark-dev libspeechd2
  xvfb xdotool imagemagick x11-utils libgl1-mesa-dri
  lintian desktop-file-utils appstream git clang clang-format zbar-tools qrencode
  debhelper devscripts xauth
)
packages=("${runtime[@]}" "${test_tools[@]}")
if [ "${1:-}" = --runtime ]; then
  packages=("${runtime[@]}")
elif [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "apt-get not found: install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "not root and no sudo: install these packages by hand: ${missing[*]}" >&2
    exit 1
  fi
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends "${missing[@]}"
