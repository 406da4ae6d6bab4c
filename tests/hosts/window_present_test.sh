#!/bin/bash
# Each filter through each presenter: the window shows exactly the scaler's
# picture of the page at the window's real size, bars included, after resizes
# (one by one, and a burst of them while it runs), full screen and back, and
# after the page changes a little or much.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: window_present_test.sh BIN_DIR WM_DELETE SCALE_RGB}
SCALE_RGB=${3:?usage: window_present_test.sh BIN_DIR WM_DELETE SCALE_RGB}
wl_init
wl_start_xvfb

# True when a screenshot of the window is the scaler's picture of page
# (page0 unless given; page2 is page 1 with its mark) at the window's size.
shows_picture() {
    local filter=$1 page=${2:-page0} shot=$WL_TMP/win.png size
    wl_shot "$shot"
    size=$(identify -format '%w %h' "$shot") || return 1
    read -r SHOT_W SHOT_H <<<"$size"
    local want=$WL_TMP/want-$page-$filter-${SHOT_W}x$SHOT_H.rgb
    [[ -e $WL_TMP/$page.rgb ]] || convert "$WL_TMP/ref-$page.png" -depth 8 "rgb:$WL_TMP/$page.rgb"
    [[ -e $want ]] || "$SCALE_RGB" "$filter" "$SHOT_W" "$SHOT_H" <"$WL_TMP/$page.rgb" >"$want" ||
        wl_fail "scale_rgb $filter $SHOT_W $SHOT_H failed"
    convert "$shot" -depth 8 "rgb:$WL_TMP/win.rgb" && cmp -s "$want" "$WL_TMP/win.rgb"
}

wait_picture() {
    local deadline
    deadline=$(wl__deadline 10)
    # A screenshot of a window whose program died waits forever: look first.
    until ! wl__gone "$WL_PID" || wl_fail "layer_demo ended while the test waited for its picture"; shows_picture "$@"; do
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

for presenter in surface renderer; do
    for filter in sharp nearest integer; do
        what="$filter through the $presenter"
        wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/layer_demo" --filter "$filter" --presenter "$presenter" "$WL_TMP"
        wl_wait_window
        # At the screen's corner: a screenshot holds only what is on the screen.
        xdotool windowmove "$WL_WIN" 0 0 || wl_fail "xdotool windowmove"
        wl_wait_file "$WL_TMP/ref-page0.png" || wl_fail "layer_demo wrote no reference pictures"
        [[ -e $WL_TMP/page0.rgb ]] || convert "$WL_TMP/ref-page0.png" -depth 8 "rgb:$WL_TMP/page0.rgb"

        wait_picture "$filter" || wl_fail "$what: the first window is not the picture (see $WL_TMP/win.png)"
        for size in "1001 563" "640 480" "1920 1200" "333 777" "1 1" "1281 961"; do
            xdotool windowsize "$WL_WIN" $size || wl_fail "xdotool windowsize $size"
            wait_picture "$filter" ||
                wl_fail "$what at $size: not the picture (window ${SHOT_W}x$SHOT_H, see $WL_TMP/win.png)"
        done
        # A burst of resizes while it runs, then the last size holds.
        for size in "700 500" "1500 900" "800 1000" "1200 700" "900 650" "1700 1100" "960 720"; do
            xdotool windowsize "$WL_WIN" $size || wl_fail "xdotool windowsize $size"
            sleep 0.02
        done
        wait_picture "$filter" || wl_fail "$what after a burst of resizes: not the picture (see $WL_TMP/win.png)"
        [[ "$SHOT_W $SHOT_H" == "960 720" ]] || wl_fail "$what: the window is ${SHOT_W}x$SHOT_H after the burst"
        # Full screen and back: the picture follows whatever size the window has.
        wl_key alt+Return
        wait_picture "$filter" || wl_fail "$what in full screen: not the picture (see $WL_TMP/win.png)"
        wl_key alt+Return
        wait_picture "$filter" || wl_fail "$what back from full screen: not the picture (see $WL_TMP/win.png)"
        # The next page, then a small mark on it, each drawn over the last
        # picture, with bars at the sides.
        xdotool windowsize "$WL_WIN" 1001 563 || wl_fail "xdotool windowsize 1001 563"
        wait_picture "$filter" || wl_fail "$what at 1001 563 again: not the picture (see $WL_TMP/win.png)"
        wl_key space
        wait_picture "$filter" page1 || wl_fail "$what: not page 1 after a key (see $WL_TMP/win.png)"
        wl_key m
        wl_wait_file "$WL_TMP/ref-page2.png" || wl_fail "layer_demo wrote no reference for its mark"
        wait_picture "$filter" page2 || wl_fail "$what: not page 1 with its mark (see $WL_TMP/win.png)"

        wl_key q
        wl_wait_exit || wl_fail "$what: layer_demo did not end after q"
        [[ $WL_STATUS -eq 0 ]] || wl_fail "$what: exit status $WL_STATUS"
        rm -f "$WL_TMP"/ref-page*.png
    done
done
echo "PASS window_present"
