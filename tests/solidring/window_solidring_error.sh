#!/bin/bash
# solidring without its driver file: both messages on standard output, no
# window and no help page, one key read, exit status 1.
. "$(dirname "$0")/../hosts/winlib.sh"
BIN=${1:?usage: window_solidring_error.sh BIN_DIR}
wl_init
wl_start_xvfb

mkdir "$WL_TMP/empty"
want_start='^Graphics error: Driver file RINGGFX.DRV not found'

# Standard input at its end: the key wait returns at once.
wl_start "$WL_TMP/empty" BGIPATH="$WL_TMP/empty" -- "$BIN/solidring"
wl_wait_exit || wl_fail "solidring did not end without its driver file"
[[ $WL_STATUS -eq 1 ]] || wl_fail "exit status $WL_STATUS, want 1"
grep -qE "$want_start" "$WL_OUT" || wl_fail "no 'Graphics error: ...' line"
[[ $(tail -c 22 "$WL_OUT") == "Press any key to halt:" ]] || wl_fail "the output does not end in the halt prompt"
[[ $(wc -l <"$WL_OUT") -eq 1 ]] || wl_fail "the error message is not one line"
[[ -z $(xdotool search --pid "$WL_PID" 2>/dev/null) ]] || wl_fail "a window was shown"

# A key typed on standard input is the key it waits for; the rest stays unread.
(cd "$WL_TMP/empty" && printf 'kq' | env BGIPATH="$WL_TMP/empty" "$BIN/solidring" >"$WL_TMP/piped.out" 2>&1)
status=$?
[[ $status -eq 1 ]] || wl_fail "exit status $status with a key piped in, want 1"
grep -qE "$want_start" "$WL_TMP/piped.out" || wl_fail "no 'Graphics error: ...' line with a key piped in"

# No display at all: the same path with its own message. SDL is held to X11
# so that no other video driver of the machine stands in for the display.
wl_start "$WL_TMP/empty" -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 BGIPATH="$BIN" -- "$BIN/solidring"
wl_wait_exit || wl_fail "solidring did not end without a display"
[[ $WL_STATUS -eq 1 ]] || wl_fail "exit status $WL_STATUS without a display, want 1"
grep -q '^Graphics error: No display' "$WL_OUT" || wl_fail "no 'Graphics error: No display' line"
echo "PASS solidring error path"
