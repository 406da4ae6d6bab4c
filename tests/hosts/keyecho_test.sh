#!/bin/bash
# Real keys through xdotool into the window come out as the PC's key codes,
# in the order they were typed.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: keyecho_test.sh BIN_DIR}
wl_init
wl_start_xvfb

wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/keyecho"
wl_wait_window
# KP_Up while Num Lock is off (xdotool turns it on for keypad digits only).
wl_key Right Prior Next F2 alt+F10 shift+q less numbersign space Return BackSpace Escape ctrl+c \
    KP_Up eacute
wl_type 25
wl_key q
wl_wait_exit || wl_fail "keyecho did not end after q"
[[ $WL_STATUS -eq 0 ]] || wl_fail "exit status $WL_STATUS, want 0"

# Right, PgUp, PgDn, F2, Alt+F10 (whose 113 is no 'q'), Q < # space Enter
# Backspace Escape Ctrl+C, keypad Up, e acute (code page 437: 130), "25", q.
want="0 77 0 73 0 81 0 60 0 113 81 60 35 32 13 8 27 3 0 72 130 50 53 113"
got=$(tr '\n' ' ' <"$WL_OUT" | sed 's/ $//')
[[ $got == "$want" ]] || wl_fail "codes: got '$got', want '$want'"
echo "PASS keyecho"
