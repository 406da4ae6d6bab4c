#!/bin/bash
# layer_demo in a window: Print Screen saves exactly the page on view, the
# window shows exactly its colours, on both pages; 'q' ends it with status 0.
# With the nearest filter, so that a screenshot sampled back at the source
# pixels' centres is the page at any size (window_present_test checks the
# other filters against the scaler's picture).
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: layer_demo_test.sh BIN_DIR}
wl_init
wl_start_xvfb

mkdir "$WL_TMP/run"
wl_start "$WL_TMP/run" BGIPATH="$BIN" -- "$BIN/layer_demo" --filter nearest "$WL_TMP"
wl_wait_window
wl_wait_file "$WL_TMP/ref-page1.png" || wl_fail "layer_demo wrote no reference pictures"

# Page 0: the window shows it (wait for it rather than for a fixed time),
# then Print Screen writes it.
convert "$WL_TMP/ref-page0.png" -depth 8 "png24:$WL_TMP/want0.png"
wl_wait_page "$WL_TMP/want0.png" "$WL_TMP/page0.png" ||
    wl_fail "the window does not show page 0 (see $WL_TMP/page0.png)"
wl_key Print
wl_wait_line "$WL_ERR" '^saved layer_demo-0001\.png$' || wl_fail "no 'saved layer_demo-0001.png'"
cmp "$WL_TMP/ref-page0.png" "$WL_TMP/run/layer_demo-0001.png" ||
    wl_fail "the screenshot file is not page 0 byte for byte"

# Resized, the window keeps the whole page at 4:3 between black bars, pixel
# for pixel, whether the bars go left and right or above
# and below.
for size in "1000 500" "700 900" "641 481" "960 720"; do
    xdotool windowsize "$WL_WIN" $size || wl_fail "xdotool windowsize $size"
    wl_wait_page "$WL_TMP/want0.png" "$WL_TMP/resized.png" ||
        wl_fail "at $size the window does not show page 0 (see $WL_TMP/resized.png)"
    wl_check "at $size the letterbox is not black" wl_bars_black "$WL_TMP/shot.png"
done

# Alt+Enter is the host's and no key for the program: the page stays. (Full
# screen itself needs a window manager, which this X server lacks: SDL then
# only believes the window is full screen, so the test toggles it back.)
wl_key alt+Return
wl_key alt+Return
wl_wait_page "$WL_TMP/want0.png" "$WL_TMP/resized.png" ||
    wl_fail "after Alt+Enter twice the window does not show page 0 (see $WL_TMP/resized.png)"
wl_key Print
wl_wait_line "$WL_ERR" '^saved layer_demo-0002\.png$' || wl_fail "no 'saved layer_demo-0002.png'"
cmp "$WL_TMP/ref-page0.png" "$WL_TMP/run/layer_demo-0002.png" ||
    wl_fail "after Alt+Enter the page on view is no longer page 0"

# Any key: page 1.
wl_key space
wl_wait_change "$WL_TMP/page0.png" "$WL_TMP/page1.png" || wl_fail "the window did not change after a key"
convert "$WL_TMP/ref-page1.png" -depth 8 "png24:$WL_TMP/want1.png"
wl_wait_page "$WL_TMP/want1.png" "$WL_TMP/page1.png" ||
    wl_fail "the window does not show page 1 (see $WL_TMP/page1.png)"
wl_key Print
wl_wait_line "$WL_ERR" '^saved layer_demo-0003\.png$' || wl_fail "no 'saved layer_demo-0003.png'"
cmp "$WL_TMP/ref-page1.png" "$WL_TMP/run/layer_demo-0003.png" ||
    wl_fail "the second screenshot file is not page 1 byte for byte"

# Keys other than q leave it running; q ends it.
wl_key Right x
wl_key q
wl_wait_exit || wl_fail "layer_demo did not end after q"
[[ $WL_STATUS -eq 0 ]] || wl_fail "exit status $WL_STATUS after q, want 0"
[[ $(ls "$WL_TMP/run" | tr '\n' ' ') == "layer_demo-0001.png layer_demo-0002.png layer_demo-0003.png " ]] ||
    wl_fail "unexpected files: $(ls "$WL_TMP/run")"
echo "PASS layer_demo"
