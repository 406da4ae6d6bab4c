#!/bin/bash
# wirering in a real window: real keys change what it shows, Print Screen
# saves that page, q ends it with status 0.
. "$(dirname "$0")/wirelib.sh"
BIN=${1:?usage: window_wirering.sh BIN_DIR}
wl_init
wl_start_xvfb

first=$WL_TMP/first.png
wl_start_wirering "$BIN" "$first"
for colour in $C_LIGHTGREEN $C_MAGENTA $C_BROWN $C_GREY; do
    wl_check "colour #$colour in the first frame" has_colour "$first" $G_DRAWING $colour
done
wl_check "the panel's frame" has_colour "$first" $G_PANEL $C_LIGHTRED
wl_check "the panel's text" has_colour "$first" $G_PANEL $C_LIGHTGREEN

# Cursor right moves the eye: its x row changes and nothing else of the
# panel; cursor left brings the row back.
crop "$first" 56x8+578+20 "$WL_TMP/eyex.png"
crop "$first" 56x8+578+30 "$WL_TMP/eyey.png"
wl_key Right
wait_until 5 "$WL_TMP/right.png" region_differs 56x8+578+20 "$WL_TMP/eyex.png" ||
    wl_fail "cursor right did not change the eye's x"
wl_check "cursor right left the eye's y alone" region_equals 56x8+578+30 "$WL_TMP/eyey.png" "$WL_TMP/right.png"
wl_key Left
wait_until 5 "$WL_TMP/left.png" region_equals 56x8+578+20 "$WL_TMP/eyex.png" ||
    wl_fail "cursor left did not bring the eye's x back"

# Print Screen of the plain view, then '+' and the stereo view.
wl_key Print
wl_wait_line "$WL_ERR" 'wirering-[0-9]+\.png' || wl_fail "no screenshot named on standard error"
plain=$WL_TMP/$(grep -oE 'wirering-[0-9]+\.png' "$WL_ERR" | tail -n 1)
wl_wait_file "$plain" || wl_fail "no $plain"
wl_check "the screenshot is the 640 x 350 page" test "$(identify -format '%wx%h' "$plain")" = 640x350
wl_check "the plain view's toroid" has_colour "$plain" $G_DRAWING $C_LIGHTGREEN
wl_check "no stereo pair in the plain view" test "$(count_colour "$plain" $G_DRAWING $C_RED)" -eq 0

wl_key plus
stereo_on() { ! has_colour "$1" $G_DRAWING $C_LIGHTGREEN && has_colour "$1" $G_DRAWING $C_RED &&
              has_colour "$1" $G_DRAWING $C_GREEN; }
wait_until 5 "$WL_TMP/stereo.png" stereo_on || wl_fail "'+' did not switch to the red/green pair"
wl_key Print
deadline=$(wl__deadline 5)
while [[ $(grep -cE 'wirering-[0-9]+\.png' "$WL_ERR") -lt 2 ]]; do
    wl__past "$deadline" && wl_fail "no second screenshot"
    sleep 0.05
done
stereo=$WL_TMP/$(grep -oE 'wirering-[0-9]+\.png' "$WL_ERR" | tail -n 1)
wl_wait_file "$stereo" || wl_fail "no $stereo"
[[ $stereo != "$plain" ]] || wl_fail "the second screenshot overwrote the first"
wl_check "the screenshot shows the stereo pair" stereo_on "$stereo"
crop "$stereo" $G_PANEL "$WL_TMP/panel-png.png"
wl_check "the screenshot's panel is the window's" region_equals $G_PANEL "$WL_TMP/panel-png.png" "$WL_TMP/stereo.png"

# 'i' takes the panel away.
wl_key i
no_panel() { ! has_colour "$1" $G_PANEL $C_LIGHTRED && ! has_colour "$1" $G_PANEL $C_LIGHTGREEN; }
wait_until 5 "$WL_TMP/nopanel.png" no_panel || wl_fail "'i' did not take the panel away"
wl_key i

# 'a' asks for the angle at the top left; the typed number is echoed after
# the prompt and is the angle from then on.
crop "$first" 56x8+578+130 "$WL_TMP/angle.png"
wl_key a
prompt_shown() { has_colour "$1" 232x8+0+0 $C_WHITE; }
wait_until 5 "$WL_TMP/prompt.png" prompt_shown || wl_fail "no angle prompt"
wl_type 25
echoed() { has_colour "$1" 16x8+240+0 $C_WHITE; }
wait_until 5 "$WL_TMP/typed.png" echoed || wl_fail "the typed number is not echoed"
wl_key Return
prompt_gone() { ! has_colour "$1" $G_PROMPT $C_WHITE; }
wait_until 5 "$WL_TMP/after.png" prompt_gone || wl_fail "the prompt stays after Enter"
wl_check "the angle row changed" region_differs 56x8+578+130 "$WL_TMP/angle.png" "$WL_TMP/after.png"

wl_key q
wl_wait_exit 5 || wl_fail "wirering still runs after q"
[[ $WL_STATUS -eq 0 ]] || wl_fail "exit status $WL_STATUS after q, want 0"
[[ ! -s $WL_OUT ]] || wl_fail "unexpected output on standard output"
echo "PASS wirering window"
