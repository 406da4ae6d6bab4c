#!/bin/bash
# The pointer enters the window with F10 queued and Alt pressed a moment
# after: F10 stays a plain F10 (0 68), a viewer does not quit on it, and a
# real Alt+F10 still gives 0 113.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: stale_alt_test.sh BIN_DIR}
wl_init
wl_start_xvfb

# The window is centred on the 1920 x 1200 screen: (900, 600) is inside it,
# (10, 10) outside.
race() {
    xdotool mousemove 10 10 || wl_fail "xdotool mousemove"
    sleep 0.2
    xdotool mousemove 900 600 key --delay 0 F10 keydown --delay 0 alt sleep 0.5 keyup alt ||
        wl_fail "xdotool race"
}

wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/keyecho"
wl_wait_window
race
wl_key alt+F10 q
wl_wait_exit || wl_fail "keyecho did not end after q"
got=$(tr '\n' ' ' <"$WL_OUT" | sed 's/ $//')
[[ $got == "0 68 0 113 113" ]] || wl_fail "codes: got '$got', want '0 68 0 113 113'"

for try in 1 2 3; do
    wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/wirering"
    wl_wait_window
    race
    wl__gone "$WL_PID" 1 && wl_fail "wirering ended on a plain F10 (try $try)"
    wl_key alt+F10
    wl_wait_exit || wl_fail "wirering did not end on Alt+F10"
    [[ $WL_STATUS -eq 0 ]] || wl_fail "exit status $WL_STATUS, want 0"
done
echo "PASS stale alt"
