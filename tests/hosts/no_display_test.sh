#!/bin/bash
# Without a display initgraph reports grNoDisplay (-2) and the program goes on
# in text mode.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: no_display_test.sh BIN_DIR}
wl_init

# SDL asked for X11 only, so that no other video driver of the machine
# (Wayland, KMS) stands in for the missing X display.
wl_start "$WL_TMP" -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 BGIPATH="$BIN" -- "$BIN/layer_demo"
wl_wait_exit || wl_fail "layer_demo hangs without a display"
[[ $WL_STATUS -eq 1 ]] || wl_fail "exit status $WL_STATUS, want 1"
grep -q '^graphresult -2: ' "$WL_OUT" || wl_fail "no 'graphresult -2' on standard output"
echo "PASS no display"
