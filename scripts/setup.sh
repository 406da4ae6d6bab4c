#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages), then
# configures and builds into build/. Quick when everything is there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make clang libclang-rt-14-dev pkg-config
  libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils python3
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRING_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
