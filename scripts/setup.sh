#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages), then
# configures and builds into build/. Quick when everything is there.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

packages=(
  cmake g++ make clang libclang-rt-14-dev pkg-config
  libsdl2-dev libx11-dev libwayland-dev libpng-dev libgif-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xfonts-base xdotool imagemagick x11-utils python3 weston xwayland
  desktop-file-utils dpkg-dev file binutils man-db lintian appstream
  git debhelper
)
install_missing setup "${packages[@]}"

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRING_WERROR=ON \
  -DRING_TESTS=ON -DRING_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
