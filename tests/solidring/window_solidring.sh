#!/bin/bash
# solidring in a real window: the help page at start-up in the default
# colours, a key to leave it, the toroid turning in the ramp's colours, the
# angle prompt, Print Screen, and q with status 0.
. "$(dirname "$0")/../hosts/winlib.sh"
BIN=${1:?usage: window_solidring.sh BIN_DIR}
wl_init
wl_start_xvfb

# The colour of pixel (x, y) of a page picture, as RRGGBB.
pixel() {
    convert "$1" -format "%[hex:u.p{$2,$3}]" info: 2>/dev/null | cut -c1-6
}

# Takes page shots into $1 until pixel ($2, $3) shows colour $4.
wait_pixel() {
    local deadline
    deadline=$(wl__deadline "${5:-10}")
    while :; do
        wl_page_shot "$1"
        [[ $(pixel "$1" "$2" "$3") == "$4" ]] && return 0
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

mkdir "$WL_TMP/run"
wl_start "$WL_TMP/run" BGIPATH="$BIN" -- "$BIN/solidring"
wl_wait_window

# The help page: a blue box framed in yellow, drawn before the ramp is loaded.
wait_pixel "$WL_TMP/help.png" 300 220 0000AA ||
    wl_fail "no blue help box (see $WL_TMP/help.png)"
[[ $(pixel "$WL_TMP/help.png" 5 12) == FFFF55 ]] || wl_fail "the help box has no yellow frame"
[[ $(pixel "$WL_TMP/help.png" 400 300) == 000000 ]] || wl_fail "the help page is not on a black page"

# A key leaves it; the panel's frame shows the ramp's colour 14, (4, 52, 59).
wl_key z
wait_pixel "$WL_TMP/frame1.png" 495 5 10D2EF ||
    wl_fail "no panel in the ramp's colour 14 after a key (see $WL_TMP/frame1.png)"
[[ $(pixel "$WL_TMP/frame1.png" 300 220) != 0000AA ]] || wl_fail "the help page stayed"

# It turns: the picture keeps changing by itself.
wl_wait_change "$WL_TMP/frame1.png" "$WL_TMP/frame2.png" || wl_fail "the toroid does not turn"
wl_wait_change "$WL_TMP/frame2.png" "$WL_TMP/frame3.png" || wl_fail "the toroid stopped turning"

# Angle 0 at the prompt freezes it; the panel then reads the new angle.
wl_key a
wl_type 0
wl_key Return
sleep 0.3  # the frames after Enter settle on one picture
wl_page_shot "$WL_TMP/still1.png"
wl_wait_page "$WL_TMP/still1.png" "$WL_TMP/still2.png" 5 ||
    wl_fail "the toroid still turns at angle 0"
sleep 0.2
wl_page_shot "$WL_TMP/still3.png"
wl_check "the frozen picture changed" wl_same_pixels "$WL_TMP/still1.png" "$WL_TMP/still3.png"

# Print Screen saves the page on view.
wl_key Print
wl_wait_line "$WL_ERR" '^saved solidring-0001\.png$' || wl_fail "no 'saved solidring-0001.png'"
shot=$WL_TMP/run/solidring-0001.png
[[ $(identify -format '%wx%h' "$shot") == 640x350 ]] || wl_fail "the screenshot is not 640 x 350"
convert "$shot" -depth 8 "png24:$WL_TMP/saved.png"
wl_check "the screenshot is not the picture in the window" \
    wl_same_pixels "$WL_TMP/saved.png" "$WL_TMP/still3.png"
colours=$(convert "$shot" -format '%k' info:)
(( colours >= 6 )) || wl_fail "the screenshot shows only $colours colours"

# q ends it with status 0.
wl_key q
wl_wait_exit || wl_fail "solidring did not end after q"
[[ $WL_STATUS -eq 0 ]] || wl_fail "exit status $WL_STATUS after q, want 0"
if [[ -n ${SOLIDRING_SHOTS:-} ]]; then
    mkdir -p "$SOLIDRING_SHOTS" && cp "$WL_TMP"/*.png "$shot" "$SOLIDRING_SHOTS"/
fi
echo "PASS solidring"
