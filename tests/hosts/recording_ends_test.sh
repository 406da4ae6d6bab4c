#!/bin/bash
# However a recording ends, it leaves a whole GIF (or none): killed outright
# on a still scene, two ending signals at once (as timeout sends them), and
# the X server going away under the program. Its messages quote an odd name
# safely.
. "$(dirname "$0")/winlib.sh"
USAGE="usage: recording_ends_test.sh BIN_DIR GIF_INFO"
BIN=${1:?$USAGE}
GIF_INFO=${2:?$USAGE}
wl_init
wl_start_xvfb

# The frames of a whole GIF; 0 for none or a broken one.
frames_of() {
    local n
    n=$("$GIF_INFO" "$1" 2>>"$WL_TMP/gif_info.log" | awk '{print $2}')
    echo "${n:-0}"
}
run=$WL_TMP/run
mkdir "$run"

# Starts PROGRAM recording into FILE and waits until it says so.
start_recording() {
    local program=$1 file=$2
    wl_start "$run" BGIPATH="$BIN" -- "$BIN/$program" --record "$file"
    wl_wait_window
    wl_wait_line "$WL_ERR" "^recording ${file//./\\.}\$" || wl_fail "$program: no 'recording $file'"
}

# solidring's help page holds it still at first: the page on view is in the file
# before anything else happens, so even SIGKILL leaves a picture.
start_recording solidring still.gif
# The encoder writes that page on its own thread: wait until it is there.
deadline=$((SECONDS + 20))
until (( $(frames_of "$run/still.gif") >= 1 )) || (( SECONDS > deadline )); do sleep 0.1; done
sleep 0.3
kill -KILL "$WL_PID"
wl_wait_exit || wl_fail "solidring survived SIGKILL"
(( $(frames_of "$run/still.gif") >= 1 )) || wl_fail "SIGKILL on a still scene left no whole GIF ($(stat -c %s "$run/still.gif") bytes)"

# Two SIGTERMs a few milliseconds apart: one request; the program finishes
# its file, says so, and ends by the signal.
for program in solidring wirering; do
    start_recording "$program" "twice-$program.gif"
    sleep 0.5
    kill -TERM "$WL_PID"
    sleep 0.005
    kill -TERM "$WL_PID" 2>/dev/null
    wl_wait_exit || wl_fail "$program survived two SIGTERMs"
    [[ $WL_STATUS -eq 143 ]] || wl_fail "$program: status $WL_STATUS after two SIGTERMs, want 143"
    grep -qE "^saved twice-$program\\.gif " "$WL_ERR" || wl_fail "$program: two SIGTERMs and no 'saved twice-$program.gif'"
    (( $(frames_of "$run/twice-$program.gif") >= 1 )) || wl_fail "$program: two SIGTERMs left no whole GIF"
done

# The same through timeout itself, which signals the program and then its group.
wl_start "$run" BGIPATH="$BIN" -- timeout --preserve-status 4 "$BIN/solidring" --record timeout.gif
wl_wait_exit 15 || wl_fail "solidring under timeout did not end"
[[ $WL_STATUS -eq 143 ]] || wl_fail "solidring under timeout: status $WL_STATUS, want 143"
grep -qE '^saved timeout\.gif ' "$WL_ERR" || wl_fail "solidring under timeout: no 'saved timeout.gif'"
(( $(frames_of "$run/timeout.gif") >= 1 )) || wl_fail "solidring under timeout left no whole GIF"

# A name with control characters: every message quotes it with '?' for
# them, and the terminal gets no escape sequence.
odd=$'\e]0;x\a.gif'
wl_start "$run" BGIPATH="$BIN" -- "$BIN/wirering" --record "$odd"
wl_wait_window
wl_wait_line "$WL_ERR" '^recording \?\]0;x\?\.gif$' || wl_fail "no 'recording ?]0;x?.gif'"
wl_key q
wl_wait_exit || wl_fail "wirering did not end after q"
grep -qE '^saved \?\]0;x\?\.gif \(' "$WL_ERR" || wl_fail "no 'saved ?]0;x?.gif (...)'"
# Taken now: refused before any window, with the name quoted the same way.
wl_start "$run" BGIPATH="$BIN" -- "$BIN/wirering" --record "$odd"
wl_wait_exit || wl_fail "wirering did not end when its recording file was taken"
[[ $WL_STATUS -eq 2 ]] || wl_fail "wirering with a taken recording file: status $WL_STATUS, want 2"
grep -qF "wirering: cannot record into '?]0;x?.gif': it exists" "$WL_ERR" ||
    wl_fail "no 'cannot record into '?]0;x?.gif': it exists'"
! grep -q $'[\e\a]' "$WL_TMP"/run*.err || wl_fail "a control character of the name reached the terminal"

# The X server dies: the program finishes its recording, says what happened
# and what it saved, and ends with status 1, not inside Xlib.
for program in solidring wirering; do
    start_recording "$program" "lost-$program.gif"
    sleep 0.5
    kill -KILL "$WL_XVFB_PID"
    wait "$WL_XVFB_PID" 2>/dev/null
    wl_wait_exit || wl_fail "$program still runs after its X server died"
    [[ $WL_STATUS -eq 1 ]] || wl_fail "$program: status $WL_STATUS after the X server died, want 1"
    grep -q "^$program: the connection to the X display .* was lost$" "$WL_ERR" ||
        wl_fail "$program: no word that the display was lost"
    ! grep -qE 'XIO|X connection to .* broken' "$WL_ERR" || wl_fail "$program ended inside Xlib"
    grep -qE "^saved lost-$program\\.gif " "$WL_ERR" || wl_fail "$program: no 'saved lost-$program.gif' after the X server died"
    (( $(frames_of "$run/lost-$program.gif") >= 1 )) || wl_fail "$program: the X server died and left no whole GIF"
    wl_start_xvfb
done
echo "PASS recordings end whole"
