#!/bin/bash
# wirering-b in a real window: it starts on the EGA driver and draws the
# 12 x 12 toroid, with about four times the lines of wirering's 6 x 6 one.
# Both are compared standing still in their initial pose (angle 0, reset).
. "$(dirname "$0")/wirelib.sh"
BIN=${1:?usage: window_wirering_b.sh BIN_DIR}
wl_init
wl_start_xvfb

drawn() { has_colour "$1" $G_DRAWING $C_LIGHTGREEN; }
declare -A toroid
for program in wirering wirering-b; do
    wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/$program"
    wl_wait_window
    wait_until 5 "$WL_TMP/$program.png" drawn || wl_fail "$program drew no toroid"
    wl_key a
    wl_type 0
    wl_key Return r
    # Standing still: two page shots in a row alike, the prompt gone.
    deadline=$(wl__deadline 5)
    crop "$WL_TMP/$program.png" $G_DRAWING "$WL_TMP/previous.png"
    while :; do
        wl_page_shot "$WL_TMP/$program.png"
        if ! has_colour "$WL_TMP/$program.png" $G_PROMPT $C_WHITE &&
           region_equals $G_DRAWING "$WL_TMP/previous.png" "$WL_TMP/$program.png"; then
            break
        fi
        crop "$WL_TMP/$program.png" $G_DRAWING "$WL_TMP/previous.png"
        wl__past "$deadline" && wl_fail "$program does not stand still at angle 0"
        sleep 0.05
    done
    wl_check "$program's panel" has_colour "$WL_TMP/$program.png" $G_PANEL $C_LIGHTRED
    toroid[$program]=$(count_colour "$WL_TMP/$program.png" $G_DRAWING $C_LIGHTGREEN)
    wl_key Print
    wl_wait_line "$WL_ERR" "$program-[0-9]+\.png" || wl_fail "$program saved no screenshot"
    wl_key q
    wl_wait_exit 5 || wl_fail "$program still runs after q"
    [[ $WL_STATUS -eq 0 ]] || wl_fail "$program: exit status $WL_STATUS after q, want 0"
done
echo "toroid pixels: wirering ${toroid[wirering]}, wirering-b ${toroid[wirering-b]}"
(( toroid[wirering-b] * 2 > toroid[wirering] * 3 )) ||
    wl_fail "wirering-b's toroid is not the finer one"
echo "PASS wirering-b window"
