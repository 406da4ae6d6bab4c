#!/bin/bash
# Recording in a real window: Ctrl+Shift+F5 (the X server keeps Ctrl+Alt+F5
# for switching consoles) starts and stops a GIF named as the
# screenshots are, never over a file; a held page is one frame, exactly what
# the window shows; closing the window, a signal or killing the program
# leaves a valid file; a full disk and the file size limit stop the recording with a message
# and a valid file while the program goes on.
. "$(dirname "$0")/winlib.sh"
USAGE="usage: recording_window_test.sh BIN_DIR WM_DELETE GIF_INFO"
BIN=${1:?$USAGE}
WL_WM_DELETE=${2:?$USAGE}
GIF_INFO=${3:?$USAGE}
wl_init
wl_start_xvfb

# "frames N centiseconds T width W height H" of a whole GIF, or a failure.
gif_info() { "$GIF_INFO" "$@" 2>>"$WL_TMP/gif_info.log"; }
frames_of() { gif_info "$1" | awk '{print $2}'; }
centis_of() { gif_info "$1" | awk '{print $4}'; }
title_has() { xdotool getwindowname "$WL_WIN" | grep -q -- "$1"; }
title_lacks() { ! title_has "$1"; }
wait_title() {
    local deadline
    deadline=$(wl__deadline 5)
    until "$@"; do
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}
# Waits until standard error has N lines matching REGEX.
wait_lines() {
    local n=$1 regex=$2 deadline
    deadline=$(wl__deadline "${3:-10}")
    while (( $(grep -cE -- "$regex" "$WL_ERR") < n )); do
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}
# The program still draws and takes keys: the panel goes with 'i'.
still_runs() {
    wl_page_shot "$WL_TMP/before-i.png"
    wl_key i
    wl_wait_change "$WL_TMP/before-i.png" "$WL_TMP/after-i.png" 5 || wl_fail "the program stopped drawing ($1)"
    wl_key i
}

run=$WL_TMP/run
mkdir "$run"
echo "someone's file" >"$run/wirering-0001.gif"
wl_start "$run" BGIPATH="$BIN" -- "$BIN/wirering"
wl_wait_window
wl_check "the title says nothing of a recording at first" wait_title title_lacks recording

# The help page holds the program: one frame, exactly the page on view.
wl_page_shot "$WL_TMP/view.png"
wl_key h
wl_wait_change "$WL_TMP/view.png" "$WL_TMP/help.png" || wl_fail "no help page after h"
sleep 0.3
wl_page_shot "$WL_TMP/help.png"
# (The recording lies between the first key press and the message after the second.)
started=$(date +%s%3N)
wl_key ctrl+shift+F5
wl_wait_line "$WL_ERR" '^recording wirering-0002\.gif$' || wl_fail "no 'recording wirering-0002.gif'"
wl_check "the title says it records" wait_title title_has recording
sleep 0.6
wl_key ctrl+shift+F5
wl_wait_line "$WL_ERR" '^saved wirering-0002\.gif \(1 frame, [0-9.]+ s, [0-9]+ bytes\)$' ||
    wl_fail "no 'saved wirering-0002.gif (1 frame, ...)'"
took=$(( $(date +%s%3N) - started ))
wl_check "the title no longer says it records" wait_title title_lacks recording
gif=$run/wirering-0002.gif
gif_info "$gif" -1 "$WL_TMP/gif-help.ppm" >/dev/null || wl_fail "wirering-0002.gif is not a whole GIF"
[[ $(frames_of "$gif") -eq 1 ]] || wl_fail "the held help page is $(frames_of "$gif") frames, want 1"
cs=$(centis_of "$gif")
(( cs >= 55 && cs * 10 <= took + 20 )) || wl_fail "the help page lasts $cs cs, recorded for about $took ms"
wl_check "the recorded help page is the page on view" wl_same_pixels "$WL_TMP/gif-help.ppm" "$WL_TMP/help.png"
[[ $(cat "$run/wirering-0001.gif") == "someone's file" ]] || wl_fail "wirering-0001.gif was written over"

# The turning toroid: many frames, lasting as long as the recording did.
wl_key x
wl_wait_change "$WL_TMP/help.png" "$WL_TMP/turning.png" || wl_fail "the help page stayed after a key"
started=$(date +%s%3N)
wl_key ctrl+shift+F5
wl_wait_line "$WL_ERR" '^recording wirering-0003\.gif$' || wl_fail "no 'recording wirering-0003.gif'"
sleep 1.5
wl_key ctrl+shift+F5
wl_wait_line "$WL_ERR" '^saved wirering-0003\.gif ' || wl_fail "no 'saved wirering-0003.gif'"
took=$(( $(date +%s%3N) - started ))
gif=$run/wirering-0003.gif
frames=$(frames_of "$gif") || wl_fail "wirering-0003.gif is not a whole GIF"
cs=$(centis_of "$gif")
(( frames >= 20 )) || wl_fail "1.5 s of a turning toroid gave $frames frames"
(( cs >= 140 && cs * 10 <= took + 20 )) || wl_fail "the recording lasts $cs cs, recorded for about $took ms"

# Closing the window while it records leaves a whole file.
wl_key ctrl+shift+F5
wl_wait_line "$WL_ERR" '^recording wirering-0004\.gif$' || wl_fail "no 'recording wirering-0004.gif'"
sleep 0.5
wl_close_window
wl_wait_exit || wl_fail "wirering still runs after its window was closed"
[[ $WL_STATUS -eq 0 ]] || wl_fail "status $WL_STATUS after closing the window"
grep -qE '^saved wirering-0004\.gif ' "$WL_ERR" || wl_fail "closing the window did not say what it saved"
(( $(frames_of "$run/wirering-0004.gif") >= 5 )) || wl_fail "closing the window left no whole recording"

# Killed outright while it records (no chance to finish): the file is still a
# whole GIF, up to the last frame written.
wl_start "$run" BGIPATH="$BIN" -- "$BIN/wirering"
wl_wait_window
wl_key ctrl+shift+F5
wl_wait_line "$WL_ERR" '^recording wirering-0005\.gif$' || wl_fail "no 'recording wirering-0005.gif'"
sleep 1
kill -KILL "$WL_PID"
wl_wait_exit || wl_fail "wirering survived SIGKILL"
(( $(frames_of "$run/wirering-0005.gif") >= 5 )) || wl_fail "after SIGKILL wirering-0005.gif is not a whole GIF"

# Ended by a signal while it records: the program ends as a closed window
# does, the file is finished and said, and the status is the signal's.
wl_start "$run" BGIPATH="$BIN" -- "$BIN/wirering"
wl_wait_window
wl_key ctrl+shift+F5
wl_wait_line "$WL_ERR" '^recording wirering-0006\.gif$' || wl_fail "no 'recording wirering-0006.gif'"
sleep 0.5
kill -TERM "$WL_PID"
wl_wait_exit || wl_fail "wirering survived SIGTERM"
[[ $WL_STATUS -eq 143 ]] || wl_fail "status $WL_STATUS after SIGTERM, want 143"
grep -qE '^saved wirering-0006\.gif ' "$WL_ERR" || wl_fail "SIGTERM did not say what it saved"
(( $(frames_of "$run/wirering-0006.gif") >= 5 )) || wl_fail "after SIGTERM wirering-0006.gif is not a whole GIF"

# The file size limit of the process: the recording stops short of it, says
# so, and leaves a whole file; the program goes on.
wl_start "$run" BGIPATH="$BIN" -- bash -c 'ulimit -f 48 && exec "$0"' "$BIN/wirering"
wl_wait_window
wl_key ctrl+shift+F5
wl_wait_line "$WL_ERR" '^recording wirering-0007\.gif$' || wl_fail "no 'recording wirering-0007.gif'"
wl_wait_line "$WL_ERR" '^recording stopped: the file reached its size limit \(49152 bytes\); saved wirering-0007\.gif ' 30 ||
    wl_fail "the recording did not stop at the size limit"
wl_check "the title no longer says it records after the limit" wait_title title_lacks recording
size=$(stat -c %s "$run/wirering-0007.gif")
(( size <= 49152 )) || wl_fail "the file grew to $size bytes, past the limit"
(( $(frames_of "$run/wirering-0007.gif") >= 5 )) || wl_fail "at the limit wirering-0007.gif is not a whole GIF"
still_runs "after the size limit"
wl_key q
wl_wait_exit || wl_fail "wirering did not end after q"
[[ $WL_STATUS -eq 0 ]] || wl_fail "status $WL_STATUS after q at the size limit"

# A full disk: a small tmpfs of its own (mounting needs root; skipped
# otherwise). The recording stops with a message, the file is whole.
disk=$WL_TMP/disk
mkdir "$disk"
if mount -t tmpfs -o size=96k tmpfs "$disk" 2>"$WL_TMP/mount.log"; then
    trap 'status=$?; umount "$disk" 2>/dev/null; (exit $status); wl_cleanup' EXIT
    wl_start "$disk" BGIPATH="$BIN" -- "$BIN/wirering"
    wl_wait_window
    wl_key ctrl+shift+F5
    wl_wait_line "$WL_ERR" '^recording wirering-0001\.gif$' || wl_fail "no 'recording wirering-0001.gif' on the small disk"
    wl_wait_line "$WL_ERR" '^recording stopped: No space left on device; saved wirering-0001\.gif ' 30 ||
        wl_fail "the recording did not stop on the full disk"
    (( $(frames_of "$disk/wirering-0001.gif") >= 5 )) || wl_fail "on the full disk wirering-0001.gif is not a whole GIF"
    still_runs "on the full disk"
    # Another recording on the full disk fails and says so; the program goes on.
    wl_key ctrl+shift+F5
    wait_lines 1 '^(recording failed|wirering: could not start a recording)' ||
        wl_fail "no message when a recording cannot start on the full disk"
    still_runs "after a failed recording"
    wl_key q
    wl_wait_exit || wl_fail "wirering did not end after q on the full disk"
    [[ $WL_STATUS -eq 0 ]] || wl_fail "status $WL_STATUS after q on the full disk"
    umount "$disk" || wl_fail "cannot unmount the small disk"
    trap wl_cleanup EXIT
else
    echo "SKIP full disk: cannot mount a tmpfs ($(head -n 1 "$WL_TMP/mount.log"))" >&2
fi
# A recording from the start, as the command line asks for one: every page
# shown is in it exactly, with its colours; the named file must be new; a
# limit too small for one page saves nothing.
refs=$WL_TMP/refs
mkdir "$refs"
wl_start "$run" BGIPATH="$BIN" -- "$BIN/layer_demo" "$refs" demo.gif
wl_wait_window
wl_wait_line "$WL_ERR" '^recording demo\.gif$' || wl_fail "no 'recording demo.gif'"
wl_wait_file "$refs/ref-page1.png" || wl_fail "layer_demo wrote no reference pictures"
for page in 0 1; do
    convert "$refs/ref-page$page.png" -depth 8 "png24:$refs/want$page.png"
    wl_wait_page "$refs/want$page.png" "$refs/shown$page.png" || wl_fail "the window does not show page $page"
    sleep 0.3
    [[ $page -eq 0 ]] && wl_key space
done
wl_key q
wl_wait_exit || wl_fail "layer_demo did not end after q"
[[ $WL_STATUS -eq 0 ]] || wl_fail "status $WL_STATUS after q"
wl_wait_line "$WL_ERR" '^saved demo\.gif ' || wl_fail "no 'saved demo.gif'"
frames=$(frames_of "$run/demo.gif") || wl_fail "demo.gif is not a whole GIF"
found0=
for (( k = 0; k < frames; ++k )); do
    gif_info "$run/demo.gif" "$k" "$WL_TMP/frame.ppm" >/dev/null
    wl_same_pixels "$WL_TMP/frame.ppm" "$refs/want0.png" && found0=1
done
[[ -n $found0 ]] || wl_fail "no frame of demo.gif is page 0 exactly"
gif_info "$run/demo.gif" -1 "$WL_TMP/frame.ppm" >/dev/null
wl_check "the last frame of demo.gif is page 1 exactly" wl_same_pixels "$WL_TMP/frame.ppm" "$refs/want1.png"

wl_start "$run" BGIPATH="$BIN" -- "$BIN/layer_demo" "$refs" demo.gif
wl_wait_window
wl_wait_line "$WL_ERR" '^layer_demo: could not start a recording into demo\.gif: File exists$' ||
    wl_fail "no message when the named file exists"
wl_key space q
wl_wait_exit || wl_fail "layer_demo did not end after q"
[[ $WL_STATUS -eq 0 ]] || wl_fail "status $WL_STATUS after a refused recording"
(( $(frames_of "$run/demo.gif") == frames )) || wl_fail "demo.gif was written over"

# (A page's size is known once it is encoded: when the next one comes, or at the end.)
wl_start "$run" BGIPATH="$BIN" -- "$BIN/layer_demo" "$refs" small.gif 100
wl_wait_window
wl_key space q
wl_wait_exit || wl_fail "layer_demo did not end after q"
wl_wait_line "$WL_ERR" '^recording failed: the file reached its size limit \(100 bytes\); nothing saved$' ||
    wl_fail "no message when not one page fits the limit"
[[ ! -e $run/small.gif ]] || wl_fail "a recording without a frame left a file"

echo "PASS recording in the window"
