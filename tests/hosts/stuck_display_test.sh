#!/bin/bash
# A display that takes the connection and never answers: the viewer gives up
# on it after a bounded wait, says so, and takes its error path (the message,
# a key, status 1) instead of hanging inside Xlib.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: stuck_display_test.sh BIN_DIR STUCK_X}
STUCK_X=${2:?usage: stuck_display_test.sh BIN_DIR STUCK_X}
wl_init

"$STUCK_X" >"$WL_TMP/display" &
WL_PIDS+=($!)
wl_wait_line "$WL_TMP/display" '^[0-9]+$' 5 || wl_fail "the stuck display did not start"

wl_start "$WL_TMP" -u WAYLAND_DISPLAY DISPLAY=":$(head -n 1 "$WL_TMP/display")" BGIPATH="$BIN" -- "$BIN/wirering"
wl_wait_exit 20 || wl_fail "wirering hangs on a display that never answers"
[[ $WL_STATUS -eq 1 ]] || wl_fail "exit status $WL_STATUS, want 1"
grep -q '^Graphics error: No display' "$WL_OUT" || wl_fail "no 'Graphics error: No display' on standard output"
grep -q 'does not answer' "$WL_ERR" || wl_fail "no word on standard error that the display does not answer"
echo "PASS stuck display"
