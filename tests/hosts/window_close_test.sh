#!/bin/bash
# Closing the window (WM_DELETE_WINDOW, as a window manager's close button
# sends it) ends the program as 'q' does: status 0, on either page.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: window_close_test.sh BIN_DIR WM_DELETE}
WL_WM_DELETE=${2:?usage: window_close_test.sh BIN_DIR WM_DELETE}
wl_init
wl_start_xvfb

for page in 0 1; do
    refs=$WL_TMP/refs$page
    mkdir "$refs"
    wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/layer_demo" "$refs"
    wl_wait_window
    wl_wait_file "$refs/ref-page1.png" || wl_fail "layer_demo wrote no reference pictures"
    [[ $page -eq 1 ]] && wl_key space
    convert "$refs/ref-page$page.png" -depth 8 "png24:$refs/want.png"
    wl_wait_page "$refs/want.png" "$refs/shown.png" || wl_fail "the window does not show page $page"
    wl_close_window
    wl_wait_exit || wl_fail "layer_demo still runs after its window was closed on page $page"
    [[ $WL_STATUS -eq 0 ]] || wl_fail "exit status $WL_STATUS after closing the window on page $page, want 0"
    [[ ! -s $WL_ERR ]] || wl_fail "unexpected output on standard error"
done
echo "PASS window close"
