#!/bin/bash
# A signal while the window is open ends the program the way closing the
# window does (its normal way out, where files being written get closed),
# and then the process ends by that signal: running, waiting or held.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: signal_window_test.sh BIN_DIR}
wl_init
wl_start_xvfb

# Waits until the page on view shows something: the program has started its
# graphics and is in its loop or a wait (the window shows a little earlier).
wait_drawn() {
    local deadline
    deadline=$(wl__deadline 10)
    while :; do
        wl_page_shot "$WL_TMP/drawn.png"
        [[ $(convert "$WL_TMP/drawn.png" -format '%[max]' info:) != 0 ]] && return 0
        wl__past "$deadline" && wl_fail "nothing drawn within 10 s"
        sleep 0.05
    done
}

for sig in TERM INT HUP QUIT USR1 ALRM; do
    wl_start "$WL_TMP" BGIPATH="$BIN" -- bash -c 'ulimit -c 0; exec "$0"' "$BIN/keyecho"
    wl_wait_window
    wait_drawn
    kill -s "$sig" "$WL_PID"
    wl_wait_exit || wl_fail "keyecho did not end on SIG$sig"
    num=$(kill -l "$sig")
    [[ $WL_STATUS -eq $((128 + num)) ]] || wl_fail "SIG$sig: exit status $WL_STATUS, want $((128 + num))"
    grep -q '^keyecho: ended' "$WL_ERR" || wl_fail "SIG$sig ended keyecho without its normal way out"
done

# Signals in a wait (the help page) as well, for a viewer.
wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/solidring"
wl_wait_window
wait_drawn
kill -s TERM "$WL_PID"
wl_wait_exit || wl_fail "solidring did not end on SIGTERM at its help page"
[[ $WL_STATUS -eq 143 ]] || wl_fail "solidring: exit status $WL_STATUS, want 143"
# Held by Pause, every ending signal still ends the program at once, and
# the recording it was making is finished (a whole GIF ends with ';').
for sig in TERM INT HUP USR1 PIPE; do
    gif=$WL_TMP/paused-$sig.gif
    wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/wirering" --record "$gif"
    wl_wait_window
    wait_drawn
    wl_key Pause
    wl_wait_title "wirering - recording - paused (press a key)" || wl_fail "SIG$sig: not held"
    kill -s "$sig" "$WL_PID"
    wl_wait_exit 5 || wl_fail "wirering held by Pause did not end on SIG$sig"
    num=$(kill -l "$sig")
    [[ $WL_STATUS -eq $((128 + num)) ]] || wl_fail "held, SIG$sig: exit status $WL_STATUS, want $((128 + num))"
    wl_wait_line "$WL_ERR" "^saved .*paused-$sig\.gif \(" 1 || wl_fail "held, SIG$sig: the recording was not finished"
    [[ $(tail -c 1 "$gif" | od -An -c | tr -d ' ') == ";" ]] || wl_fail "held, SIG$sig: $gif is not a whole GIF"
done
echo "PASS signals in the window"
