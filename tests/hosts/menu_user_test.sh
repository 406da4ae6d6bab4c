#!/bin/bash
# A program started by the menu (--from-menu, standard error no terminal)
# that cannot start shows why in a message window, waits until it is
# closed, then ends with its status; from a terminal, or without
# --from-menu, it ends at once with the message on its streams only.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: menu_user_test.sh BIN_DIR}
wl_init
wl_start_xvfb
command -v script >/dev/null || wl_fail "missing tool: script"

# The message window is SDL's own: no process id on it, found by its title.
box_named() {
    xwininfo -root -tree 2>/dev/null | grep -F -- "\"$1\": " | awk '{ print $1; exit }'
}
wait_box() {
    local deadline w
    deadline=$(wl__deadline 10)
    while :; do
        w=$(box_named "$1")
        [[ -n $w ]] && { echo "$w"; return 0; }
        wl__gone "$WL_PID" && return 1
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

mkdir -p "$WL_TMP/bad/ringviewers" "$WL_TMP/good" "$WL_TMP/empty"
printf 'filter = integr\n' >"$WL_TMP/bad/ringviewers/ringviewers.conf"
BAD_LINE="$WL_TMP/bad/ringviewers/ringviewers.conf:1: invalid value 'integr' for filter (sharp, nearest or integer)"

# Rows: program, env(1) arguments (comma-separated), status, the stream and
# the message that the window stands for.
CASES=(
    wirering   "XDG_CONFIG_HOME=$WL_TMP/bad"                                2 err "$BAD_LINE"
    solidring  "XDG_CONFIG_HOME=$WL_TMP/good,BGIPATH=$WL_TMP/empty"         1 out "Graphics error: Driver file RINGGFX.DRV not found in $WL_TMP/empty"
    wirering-b "XDG_CONFIG_HOME=$WL_TMP/good,BGIPATH=$BIN,SDL_VIDEODRIVER=wayland" 1 out "Graphics error: No display"
)
for ((i = 0; i < ${#CASES[@]}; i += 5)); do
    program=${CASES[i]}
    IFS=, read -r -a envs <<<"${CASES[i + 1]}"
    status=${CASES[i + 2]}
    stream=${CASES[i + 3]}
    message=${CASES[i + 4]}
    wl_start "$WL_TMP" -u WAYLAND_DISPLAY "${envs[@]}" -- "$BIN/$program" --from-menu
    box=$(wait_box "$program cannot start") || wl_fail "$program: no message window"
    # It waits for the user: the program is still there with its window up.
    sleep 0.3
    wl__gone "$WL_PID" && wl_fail "$program ended with its message window up"
    timeout 10 import -window "$box" "png:$WL_TMP/box-$program.png" 2>>"$WL_TMP/import.log" ||
        wl_fail "$program: no screenshot of the message window"
    xdotool windowfocus "$box" key Return || wl_fail "$program: no key to the message window"
    wl_wait_exit || wl_fail "$program did not end when its message window was closed"
    [[ $WL_STATUS -eq $status ]] || wl_fail "$program: status $WL_STATUS, want $status"
    file=$WL_OUT
    [[ $stream == err ]] && file=$WL_ERR
    grep -qF -- "$message" "$file" || wl_fail "$program: no '$message' on standard $stream"
    [[ -z $(box_named "$program cannot start") ]] || wl_fail "$program: its message window stayed"
done

# Where someone reads the streams, no window: without --from-menu, or with
# standard error on a terminal (script gives it one); and on no display.
no_box() {
    local what=$1
    wl_wait_exit 10 || wl_fail "$what: no end within 10 s"
    [[ $WL_STATUS -eq 2 ]] || wl_fail "$what: status $WL_STATUS, want 2"
    grep -qF -- "$BAD_LINE" "$WL_ERR" "$WL_OUT" || wl_fail "$what: no message"
}
wl_start "$WL_TMP" XDG_CONFIG_HOME="$WL_TMP/bad" -- "$BIN/wirering"
no_box "without --from-menu"
wl_start "$WL_TMP" XDG_CONFIG_HOME="$WL_TMP/bad" -- script -qec "$BIN/wirering --from-menu" /dev/null
no_box "from a terminal"
wl_start "$WL_TMP" -u DISPLAY XDG_CONFIG_HOME="$WL_TMP/bad" -- "$BIN/wirering" --from-menu
no_box "with no display"
echo "PASS the menu user sees why a program cannot start"
