#!/bin/bash
# The mouse in wirering's window: a drag moves the eye as the same number of
# cursor presses does, the wheel as Page Up and Down, Ctrl+wheel zooms as Z
# does, and nothing reaches the program while its help page waits for a key.
. "$(dirname "$0")/wirelib.sh"
BIN=${1:?usage: window_wirering_pointer.sh BIN_DIR}
wl_init
wl_start_xvfb

first=$WL_TMP/first.png
wl_start_wirering "$BIN" "$first"
read -r ww wh <<<"$(xdotool getwindowgeometry --shell "$WL_WIN" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | tr '\n' ' ')"
read -r pw ph px py <<<"$(wl_picture_rect "$ww" "$wh")"
step=$(( pw / 20 ))  # the window's step: a twentieth of the picture's width

EYE_X=56x8+578+20
EYE_Y=56x8+578+30
EYE_Z=56x8+578+40
crop "$first" $EYE_X "$WL_TMP/x0.png"
crop "$first" $EYE_Y "$WL_TMP/y0.png"
crop "$first" $EYE_Z "$WL_TMP/z0.png"

# Drags with the left button from (X, Y) by (DX, DY) window pixels, in
# small moves as a hand makes them.
drag() {
    local x=$1 y=$2 dx=$3 dy=$4 i n=12
    xdotool mousemove --window "$WL_WIN" "$x" "$y" mousedown 1 || wl_fail "xdotool mousedown"
    for (( i = 1; i <= n; i++ )); do
        xdotool mousemove --window "$WL_WIN" $(( x + dx * i / n )) $(( y + dy * i / n )) || wl_fail "xdotool mousemove"
        sleep 0.02
    done
    xdotool mouseup 1 || wl_fail "xdotool mouseup"
}

# Waits until the crop GEOM of the page stays the same for half a second;
# the last shot in OUT.
settled() {
    local geom=$1 out=$2 deadline
    deadline=$(wl__deadline 10)
    wl_page_shot "$out"
    crop "$out" "$geom" "$WL_TMP/settle-a.png"
    while :; do
        sleep 0.5
        wl_page_shot "$out"
        crop "$out" "$geom" "$WL_TMP/settle-b.png"
        wl_same_pixels "$WL_TMP/settle-a.png" "$WL_TMP/settle-b.png" && return 0
        cp "$WL_TMP/settle-b.png" "$WL_TMP/settle-a.png"
        wl__past "$deadline" && wl_fail "$geom did not settle"
    done
}

# Five and a half steps left, starting right of the picture's middle.
drag $(( px + pw * 3 / 4 )) $(( py + ph / 2 )) $(( -(step * 11) / 2 )) 0
wait_until 5 "$WL_TMP/dragged.png" region_differs $EYE_X "$WL_TMP/x0.png" || wl_fail "the drag did not move the eye"
settled $EYE_X "$WL_TMP/dragged.png"
crop "$WL_TMP/dragged.png" $EYE_X "$WL_TMP/x-drag.png"
wl_check "a sideways drag leaves the eye's y alone" region_equals $EYE_Y "$WL_TMP/y0.png" "$WL_TMP/dragged.png"
wl_check "a sideways drag leaves the eye's z alone" region_equals $EYE_Z "$WL_TMP/z0.png" "$WL_TMP/dragged.png"
# Five Rights bring the eye back, five Lefts make the drag's page.
wl_key Right Right Right Right Right
wait_until 5 "$WL_TMP/back.png" region_equals $EYE_X "$WL_TMP/x0.png" ||
    wl_fail "five Rights did not undo the drag: it was not five Lefts"
wl_key Left Left Left Left Left
wait_until 5 "$WL_TMP/lefts.png" region_equals $EYE_X "$WL_TMP/x-drag.png" ||
    wl_fail "five Lefts did not give the drag's page"

# A drag up moves the eye's y as Up does; Down brings it back.
drag $(( px + pw / 2 )) $(( py + ph * 3 / 4 )) 0 $(( -(step * 3) / 2 ))
wait_until 5 "$WL_TMP/up.png" region_differs $EYE_Y "$WL_TMP/y0.png" || wl_fail "the drag up did not move the eye"
settled $EYE_Y "$WL_TMP/up.png"
wl_key Down
wait_until 5 "$WL_TMP/down.png" region_equals $EYE_Y "$WL_TMP/y0.png" || wl_fail "one Down did not undo one step up"

# Two notches of the wheel away from the user are two Page Ups.
xdotool click --delay 50 --repeat 2 4 || wl_fail "xdotool click 4"
wait_until 5 "$WL_TMP/wheel.png" region_differs $EYE_Z "$WL_TMP/z0.png" || wl_fail "the wheel did not move the eye"
settled $EYE_Z "$WL_TMP/wheel.png"
wl_key Next Next
wait_until 5 "$WL_TMP/pagedown.png" region_equals $EYE_Z "$WL_TMP/z0.png" ||
    wl_fail "two Page Downs did not undo two notches"

# Ctrl and a notch away zoom in as Z does; one z takes it back.
ZOOM=56x8+578+80
crop "$WL_TMP/pagedown.png" $ZOOM "$WL_TMP/zoom0.png"
xdotool keydown ctrl click 4 keyup ctrl || wl_fail "xdotool Ctrl+wheel"
wait_until 5 "$WL_TMP/zoomed.png" region_differs $ZOOM "$WL_TMP/zoom0.png" || wl_fail "Ctrl+wheel did not zoom"
settled $ZOOM "$WL_TMP/zoomed.png"
wl_check "Ctrl+wheel left the eye's depth alone" region_equals $EYE_Z "$WL_TMP/z0.png" "$WL_TMP/zoomed.png"
wl_key z
wait_until 5 "$WL_TMP/unzoomed.png" region_equals $ZOOM "$WL_TMP/zoom0.png" || wl_fail "one z did not undo one Ctrl+wheel notch"

# While the help page waits, a drag and the wheel give nothing, and the
# click that ends the drag does not close the page.
wl_key h
help_up() { has_colour "$1" 200x100+220+125 $C_BLUE; }
wait_until 5 "$WL_TMP/help.png" help_up || wl_fail "no help page"
drag $(( px + pw * 3 / 4 )) $(( py + ph / 2 )) $(( -step * 4 )) 0
xdotool click 4 || wl_fail "xdotool click 4"
sleep 0.5
wl_page_shot "$WL_TMP/still.png"
wl_check "a drag does not close the help page" help_up "$WL_TMP/still.png"
wl_key Escape
help_gone() { ! help_up "$1"; }
wait_until 5 "$WL_TMP/closed.png" help_gone || wl_fail "the help page stays after a key"
settled $EYE_X "$WL_TMP/closed.png"
wl_check "nothing moved the eye while the help page waited" region_equals $EYE_X "$WL_TMP/x-drag.png" "$WL_TMP/closed.png"
wl_check "nor its depth" region_equals $EYE_Z "$WL_TMP/z0.png" "$WL_TMP/closed.png"

wl_key q
wl_wait_exit 5 || wl_fail "wirering still runs after q"
[[ $WL_STATUS -eq 0 ]] || wl_fail "exit status $WL_STATUS after q, want 0"
