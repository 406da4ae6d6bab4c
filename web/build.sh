#!/usr/bin/env bash
# Builds the viewers for the browser into build-web/site (the page, the
# programs of programs.cmake as WebAssembly, the driver file). Installs
# Debian's emscripten when it is missing. Set RING_WEB_BUILD to build elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
. scripts/native_build.sh
# Absolute from here on, wherever RING_WEB_BUILD points.
out=$(realpath -m "${RING_WEB_BUILD:-build-web}")

# brotli and gzip precompress the site; the native build draws the icons.
install_missing build-web emscripten cmake make brotli gzip g++ pkg-config libsdl2-dev libx11-dev libpng-dev libgif-dev
command -v npm >/dev/null || install_missing build-web npm
command -v node >/dev/null || install_missing build-web nodejs

# The programs' own icons, drawn by the native viewers run headless (in an
# existing native build: scripts/native_build.sh), for the web app's manifest.
icons="$out/icons"
native_build "$out/native" ringpictures driverfile
pictures="$native/tools/ringpictures"
for p in $("$pictures" programs); do
  # Drawn again when the tool that draws them is newer.
  [ "$icons/hicolor/256x256/apps/$p.png" -nt "$pictures" ] ||
    "$pictures" "$native/bin" icons "$p" "$icons"
done

# The page's one library from npm (pako, for its PNG files), as pinned.
(cd web/test && { [ -f node_modules/pako/dist/pako_deflate.min.js ] || npm ci --no-audit --no-fund >&2; })

# Debian's emscripten finds its JavaScript tools' modules (acorn) here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f "$out/CMakeCache.txt" ]; then
  # The driver file writer runs under node at build time; emcmake would give
  # node an option that this node no longer has.
  emcmake cmake -S web -B "$out" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" -DRING_ICON_DIR="$icons" >/dev/null
elif ! grep -q "^RING_ICON_DIR:PATH=$icons\$" "$out/CMakeCache.txt"; then
  cmake -S web -B "$out" -DRING_ICON_DIR="$icons" >/dev/null
fi
cmake --build "$out" -j"${RING_JOBS:-$(nproc)}"
echo "build-web: site in $out/site" >&2
