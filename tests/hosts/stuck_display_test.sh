#!/bin/bash
# A display that takes the connection and never answers: the viewer gives up
# on it after a bounded wait, says so, and takes its error path (the message,
# a key, status 1) instead of hanging inside Xlib. One that refuses: its
# reason once, the same error path.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: stuck_display_test.sh BIN_DIR STUCK_X}
STUCK_X=${2:?usage: stuck_display_test.sh BIN_DIR STUCK_X}
wl_init

# Runs wirering (with ARGS) on a display that STUCK_X makes (MODE: empty or
# refuse); it must take the no-display error path with status 1.
on_bad_display() {
    local mode=$1 what=$2
    shift 2
    "$STUCK_X" $mode >"$WL_TMP/display-$what" &
    WL_PIDS+=($!)
    wl_wait_line "$WL_TMP/display-$what" '^[0-9]+$' 5 || wl_fail "the display that $what did not start"
    wl_start "$WL_TMP" -u WAYLAND_DISPLAY DISPLAY=":$(head -n 1 "$WL_TMP/display-$what")" BGIPATH="$BIN" -- "$BIN/wirering" "$@"
    wl_wait_exit 20 || wl_fail "wirering hangs on a display that $what"
    [[ $WL_STATUS -eq 1 ]] || wl_fail "exit status $WL_STATUS on a display that $what, want 1"
    grep -q '^Graphics error: No display' "$WL_OUT" || wl_fail "no 'Graphics error: No display' on a display that $what"
}

on_bad_display "" "never answers"
grep -q 'does not answer' "$WL_ERR" || wl_fail "no word on standard error that the display does not answer"
# Started by the menu, no message window is tried there either.
on_bad_display "" "never answers (from the menu)" --from-menu

# Xlib says the refusing server's reason itself: once.
on_bad_display refuse "refuses"
said=$(grep -c 'refuses every client' "$WL_ERR")
[[ $said -eq 1 ]] || wl_fail "the refusing display's reason was said $said times, want once"
echo "PASS stuck display"
