#!/bin/bash
# A screenshot that cannot be written whole (the file-size limit, a folder
# that cannot be made, a full filesystem) is reported on standard error and
# in the title, leaves no file, and the viewer goes on; so is a recording
# that cannot start.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: unwritable_shot_test.sh BIN_DIR}
wl_init
wl_start_xvfb

# Print Screen, the message, then q with status 0; $1 is where the files
# would go as the program sees it, $2 the reason expected.
shoot_and_quit() {
    local dir=$1 reason=$2
    wl_wait_window
    wl_key Print
    wl_wait_line "$WL_ERR" "could not save a screenshot: $reason" ||
        wl_fail "no message '$reason' for a screenshot that cannot be written"
    wl_wait_title "wirering - not saved: $reason" ||
        wl_fail "title '$(xdotool getwindowname "$WL_WIN")', want 'wirering - not saved: $reason'"
    [[ -z $(ls -A "$dir" | grep -v '^fill$') ]] || wl_fail "files left behind: $(ls -A "$dir")"
    wl_key q
    wl_wait_exit || wl_fail "the viewer did not end after q"
    [[ $WL_STATUS -eq 0 ]] || wl_fail "exit status $WL_STATUS, want 0 (the viewer must go on)"
}

# ulimit -f 1: 1024 bytes at most, less than any screenshot.
mkdir "$WL_TMP/limit"
wl_start "$WL_TMP/limit" BGIPATH="$BIN" -- bash -c 'ulimit -f 1; exec "$0"' "$BIN/wirering"
shoot_and_quit "$WL_TMP/limit" "File too large"

# A --save-to folder that cannot be made (a file stands in its way).
mkdir "$WL_TMP/blocked"
echo "a file" >"$WL_TMP/blocked/fill"
blocked="cannot make the folder $WL_TMP/blocked/fill/shots: Not a directory"
wl_start "$WL_TMP/blocked" BGIPATH="$BIN" -- "$BIN/wirering" --save-to "$WL_TMP/blocked/fill/shots"
shoot_and_quit "$WL_TMP/blocked" "$blocked"
# A recording there cannot start either.
wl_start "$WL_TMP/blocked" BGIPATH="$BIN" -- "$BIN/wirering" --save-to "$WL_TMP/blocked/fill/shots"
wl_wait_window
wl_key ctrl+shift+F5
wl_wait_title "wirering - not saved: $blocked" ||
    wl_fail "a recording that cannot start: title '$(xdotool getwindowname "$WL_WIN")'"
wl_key q
wl_wait_exit || wl_fail "the viewer did not end after q"

# A small filesystem, filled: its own mount namespace (unshare) holds it,
# seen from here through the program's /proc/PID/root.
mkdir "$WL_TMP/full"
if unshare -rm true 2>/dev/null; then
    wl_start "$WL_TMP/full" BGIPATH="$BIN" -- unshare -rm bash -c \
        'mount -t tmpfs -o size=64k tmpfs . && cd "$PWD" && { head -c 1M /dev/zero >fill 2>/dev/null; exec "$0"; }' \
        "$BIN/wirering"
    shoot_and_quit "/proc/$WL_PID/root$WL_TMP/full" "No space left on device"
else
    echo "SKIP full filesystem: no mount namespace here (unshare -rm)"
fi
echo "PASS unwritable screenshots"
