#!/bin/bash
# layer_demo natively under KWin (its X11 backend in a private Xvfb) at
# output scales 1.5, 1.25 and 2: the window's buffers are the output's own
# pixels (960 x 720 at 1.5 is 1440 x 1080), and the compositor shows exactly
# the scaler's picture at that size: the first page, another, a small change
# redrawn around itself, full screen and back. Skipped (status 77) where
# KWin is not installed: Debian's kwin-wayland.
. "$(dirname "$0")/winlib.sh"
. "$(dirname "$0")/kwinlib.sh"
USAGE="usage: wayland_fraction_test.sh BIN_DIR WM_DELETE SCALE_RGB"
BIN=${1:?$USAGE}
SCALE_RGB=${3:?$USAGE}
if ! command -v kwin_wayland >/dev/null; then
    echo "SKIP: kwin_wayland is not installed (Debian's kwin-wayland); no compositor with fractional scales"
    exit 77
fi
wl_init
# Room for the output at scale 2, and for the pointer beside it.
WL_XVFB_SCREEN=2600x2000x24 wl_start_xvfb
command -v xwininfo >/dev/null || wl_fail "missing tool: xwininfo"

kw_command "$WL_TMP/kwin" || wl_fail "kwin_wayland cannot be started here"

KW_PID=
KW_SOCKET=
KW_XWIN=

# KWin on the Xvfb, an output of LOGICAL_W x LOGICAL_H at SCALE, its
# socket in the test's folder.
kw_start() {
    local scale=$1 lw=$2 lh=$3
    export XDG_RUNTIME_DIR=$WL_TMP/runtime
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    KW_SOCKET=kwin-$scale-$$
    local log=$WL_TMP/kwin-$KW_SOCKET.log
    "${KWIN[@]}" --x11-display "$DISPLAY" --socket "$KW_SOCKET" --width "$lw" --height "$lh" \
        --scale "$scale" </dev/null >"$log" 2>&1 &
    KW_PID=$!
    WL_PIDS+=("$KW_PID")
    local deadline
    deadline=$(wl__deadline 15)
    until [[ -S $XDG_RUNTIME_DIR/$KW_SOCKET ]] &&
        KW_XWIN=$(xwininfo -root -children 2>/dev/null | grep -F "($KW_SOCKET)" | awk '{ print $1; exit }') &&
        [[ -n $KW_XWIN ]]; do
        kill -0 "$KW_PID" 2>/dev/null || { tail -n 20 "$log" >&2; wl_fail "KWin did not start at scale $scale"; }
        wl__past "$deadline" && wl_fail "KWin made no socket or window at scale $scale"
        sleep 0.05
    done
    # Keys to KWin's window (no window manager gives it the focus), the
    # pointer off it.
    xdotool windowfocus "$KW_XWIN" mousemove 2590 1990 || wl_fail "could not focus KWin's window"
}

kw_stop() {
    wl_stop "$KW_PID"
}

# N x SCALE rounded half away from zero, as a toplevel's buffer is sized.
scaled() {
    awk -v n="$1" -v s="$2" 'BEGIN { printf "%d\n", int(n * s + 0.5) }'
}

# The compositor's output (OUT_W x OUT_H at the Xvfb's corner) into FILE.
output_shot() {
    timeout 10 import -window root -crop "${OUT_W}x${OUT_H}+0+0" +repage "png:$1" 2>>"$WL_TMP/import.log" ||
        wl_fail "import of KWin's output failed"
}

# True when the W x H pixels at X, Y of the output are exactly the scaler's
# picture of PAGE (a reference layer_demo wrote) in a W x H window.
shows_at() {
    local page=$1 w=$2 h=$3 x=$4 y=$5 want=$WL_TMP/want-$1-${2}x$3.rgb
    [[ -e $WL_TMP/$page.rgb ]] || convert "$WL_TMP/ref/ref-$page.png" -depth 8 "rgb:$WL_TMP/$page.rgb"
    [[ -e $want ]] || "$SCALE_RGB" sharp "$w" "$h" <"$WL_TMP/$page.rgb" >"$want" || wl_fail "scale_rgb $w $h failed"
    output_shot "$WL_TMP/out.png"
    convert "$WL_TMP/out.png" -crop "${w}x$h+$x+$y" +repage -depth 8 "rgb:$WL_TMP/got.rgb" && cmp -s "$want" "$WL_TMP/got.rgb"
}

wait_shows() {
    local deadline
    deadline=$(wl__deadline 10)
    until shows_at "$@"; do
        wl__gone "$WL_PID" && wl_fail "layer_demo ended while the test waited for its picture"
        wl__past "$deadline" && return 1
        sleep 0.1
    done
}

# Where the window is: page 0's light green frame is at the picture's edges, and
# the picture fills a 4:3 window; "w h x y" of what has its colour (window
# decorations, where a theme draws them, are not).
window_place() {
    output_shot "$WL_TMP/place.png"
    convert "$WL_TMP/place.png" -fill black +opaque "#55FF55" -format '%@' info: 2>/dev/null | sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/'
}

# scale, the output's logical size
for output in "1.5 1280 960" "1.25 1366 1000" "2 1280 960"; do
    read -r scale lw lh <<<"$output"
    kw_start "$scale" "$lw" "$lh"
    read -r OUT_W OUT_H <<<"$(xdotool getwindowgeometry "$KW_XWIN" | grep -oE '[0-9]+x[0-9]+' | tr x ' ')"
    [[ ${OUT_W}x$OUT_H == $(scaled "$lw" "$scale")x$(scaled "$lh" "$scale") ]] ||
        wl_fail "KWin's output is ${OUT_W}x$OUT_H at scale $scale of ${lw}x$lh"
    rm -rf "$WL_TMP/ref" "$WL_TMP"/page*.rgb "$WL_TMP"/want-*.rgb
    mkdir "$WL_TMP/ref"
    wl_start "$WL_TMP" -u DISPLAY WAYLAND_DISPLAY="$KW_SOCKET" BGIPATH="$BIN" -- "$BIN/layer_demo" "$WL_TMP/ref"
    wl_wait_file "$WL_TMP/ref/ref-page0.png" || wl_fail "layer_demo wrote no reference pictures"
    # A 960 x 720 window: its buffers are 960 x 720 times the scale.
    want_w=$(scaled 960 "$scale") want_h=$(scaled 720 "$scale")
    deadline=$(wl__deadline 10)
    until read -r w h x y <<<"$(window_place)" && [[ ${w}x$h == ${want_w}x$want_h ]]; do
        wl__gone "$WL_PID" && wl_fail "layer_demo ended before KWin showed its window"
        wl__past "$deadline" && wl_fail "at scale $scale KWin shows a ${w:-no}x${h:-} window, want ${want_w}x$want_h"
        sleep 0.1
    done
    what="at scale $scale"
    wait_shows page0 "$w" "$h" "$x" "$y" ||
        wl_fail "$what the window is not the scaler's ${w}x$h picture of page 0 (see $WL_TMP/out.png)"
    wl_key space
    wait_shows page1 "$w" "$h" "$x" "$y" || wl_fail "$what the window is not page 1 (see $WL_TMP/out.png)"
    wl_key m
    wl_wait_file "$WL_TMP/ref/ref-page2.png" || wl_fail "layer_demo wrote no reference of its mark"
    wait_shows page2 "$w" "$h" "$x" "$y" || wl_fail "$what the mark is not drawn exactly (see $WL_TMP/out.png)"
    wl_key alt+Return
    wait_shows page2 "$OUT_W" "$OUT_H" 0 0 ||
        wl_fail "$what full screen is not the scaler's ${OUT_W}x$OUT_H picture (see $WL_TMP/out.png)"
    wl_key alt+Return
    wait_shows page2 "$w" "$h" "$x" "$y" || wl_fail "$what back from full screen: not the picture (see $WL_TMP/out.png)"
    wl_key q
    wl_wait_exit 5 || wl_fail "$what q did not end layer_demo"
    [[ $WL_STATUS -eq 0 ]] || wl_fail "$what layer_demo ended with $WL_STATUS"
    kw_stop
done
echo "PASS the scaler's picture at the output's own pixels under KWin at 1.5, 1.25 and 2"
