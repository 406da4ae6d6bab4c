#!/usr/bin/env bash
# Builds the viewers for the browser into build-web/site (the page, the three
# programs as WebAssembly, the driver file). Installs Debian's emscripten when
# it is missing. Set RING_WEB_BUILD to build elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${RING_WEB_BUILD:-build-web}

need=()
command -v em++ >/dev/null || need+=(emscripten)
command -v cmake >/dev/null || need+=(cmake)
command -v make >/dev/null || need+=(make)
if ((${#need[@]})); then
  echo "build-web: installing ${need[*]}" >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >&2
fi

# Debian's emscripten finds its JavaScript tools' modules (acorn) here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f "$out/CMakeCache.txt" ]; then
  # The driver file writer runs under node at build time; emcmake would give
  # node an option that this node no longer has.
  emcmake cmake -S web -B "$out" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
fi
cmake --build "$out" -j"$(nproc)"
echo "build-web: site in $out/site" >&2
