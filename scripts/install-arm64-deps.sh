#!/usr/bin/env bash
# Installs what `make test-arm64` needs on Debian 12 (amd64): the arm64
# architecture for apt (multiarch), Debian's cross compiler, qemu-user and
# the arm64 libraries the program, the replay tool and the tests link
# (libspeechd2: the voice's test), beside what the suite itself uses.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to apt"
  "${sudo[@]}" dpkg --add-architecture arm64
  "${sudo[@]}" apt-get update -qq
fi
scripts/install-deps.sh
scripts/install-deps.sh g++-aarch64-linux-gnu qemu-user-static \
  libsdl2-dev:arm64 libx11-dev:arm64 libxrender-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 \
  libgtest-dev:arm64 libspeechd2:arm64
