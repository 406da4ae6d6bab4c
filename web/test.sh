#!/usr/bin/env bash
# Builds the web version and the native frame dump, installs what the browser
# tests need (Debian's emscripten, chromium and firefox-esr, puppeteer-core
# from npm as pinned in web/test), and runs the tests in headless Chromium,
# then in headless Firefox. RING_BROWSERS="chromium" (or "firefox") runs one;
# RING_BROWSERS=webkit (or "chromium firefox webkit") runs them in WebKitGTK's
# MiniBrowser too, through WebDriver under an Xvfb of its own, which skips
# with the reason what it lacks there: touch and phone emulation, a window
# under 447 px wide, a DevTools session, Print Screen, Ctrl with the wheel,
# Ctrl+Alt+F5 (X's switch to a console), a video encoder, ImageDecoder (the
# GIFs' frames), script turned off, a worker's state after a reload.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
. scripts/native_build.sh
# Absolute, so that the build is tried with an absolute RING_WEB_BUILD too.
out=$(realpath -m "${RING_WEB_BUILD:-build-web}")

packages=(emscripten chromium firefox-esr cmake g++ make libgtest-dev libgif-dev)
# node and npm may come from elsewhere than Debian's packages.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
[[ " ${RING_BROWSERS:-} " != *" webkit "* ]] || packages+=(webkit2gtk-driver xvfb xdotool)
install_missing test-web "${packages[@]}"

echo "== building the web version" >&2
RING_WEB_BUILD=$out web/build.sh
# Its icons went under the folder it was given, not into the checkout (as
# "$PWD/$out/icons" once put them for an absolute RING_WEB_BUILD).
icon_dir=$(sed -n 's/^RING_ICON_DIR:PATH=//p' "$out/CMakeCache.txt")
if [ "$icon_dir" != "$out/icons" ] || [ -e "$PWD$out" ] || ! ls "$icon_dir"/hicolor/256x256/apps/*.png >/dev/null; then
  echo "test-web: the web build's icons are in '$icon_dir', not in $out/icons" >&2
  exit 1
fi

echo "== building the native frame dump and recorder" >&2
# The desktop build's own libraries and flags (an existing native build where
# there is one: scripts/native_build.sh); the test holds the browser's
# pictures against this build's.
native_build "$out/native" ring-frame-dump ring-scale-rgb ring-record driverfile
dump="$native/bin/ring-frame-dump"

(cd web/test && { [ -d node_modules/puppeteer-core ] && [ -d node_modules/pako ] || npm ci --no-audit --no-fund >&2; })
for browser in ${RING_BROWSERS:-chromium firefox}; do
  echo "== browser tests in $browser" >&2
  RING_BROWSER="$browser" RING_WEB_SITE="$out/site" RING_FRAME_DUMP="$dump" RING_DRIVER_DIR="$native/bin" \
    RING_RECORD="$native/tools/ring-record" RING_SCALE_RGB="$native/bin/ring-scale-rgb" \
    RING_WEB_ARTIFACTS="$out/test-artifacts/$browser" node --test --test-concurrency=1 web/test/*.test.mjs
done
