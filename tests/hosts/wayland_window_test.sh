#!/bin/bash
# wirering under weston, natively (PATH native) or through XWayland (PATH
# xwayland): the first frame, keys, the wheel, a screenshot that is what the
# compositor shows pixel for pixel, a resize, full screen, output scale 2
# (sharp natively, no trails of earlier frames either way), and the
# compositor's end (SIGTERM, SIGKILL, its own shutdown): the program's own
# message, the recording finished, status 1. Natively also a compositor
# without a seat, and both displays set.
. "$(dirname "$0")/../wirering/wirelib.sh"
. "$(dirname "$0")/westonlib.sh"
USAGE="usage: wayland_window_test.sh native|xwayland BIN_DIR WM_DELETE GIF_INFO"
WAY=${1:?$USAGE}
BIN=${2:?$USAGE}
WL_WM_DELETE=${3:?$USAGE}
GIF_INFO=${4:?$USAGE}
wl_init
# Room for the compositor's output at scale 2, and for the pointer beside it.
WL_XVFB_SCREEN=2600x2000x24 wl_start_xvfb
run=$WL_TMP/run
mkdir "$run"

# wirering on the path under test, with ARGS; waits for its first frame (OUT).
start_viewer() {
    local out=$1 env
    shift
    case $WAY in
        native) env=(-u DISPLAY WAYLAND_DISPLAY="$WN_SOCKET") ;;
        xwayland) env=(-u WAYLAND_DISPLAY DISPLAY="$WN_XDISPLAY") ;;
    esac
    wl_start "$run" "${env[@]}" BGIPATH="$BIN" -- "$BIN/wirering" --screenshot window "$@"
    wn_wait_view
    wait_until 10 "$out" toroid_drawn || wl_fail "$WAY: no toroid in the window"
}

# Ctrl+F5; the name of the picture saved.
save_shot() {
    local before
    before=$(grep -cE '^saved wirering-[0-9]+\.png' "$WL_ERR")
    wl_key ctrl+F5
    local deadline
    deadline=$(wl__deadline 5)
    until (( $(grep -cE '^saved wirering-[0-9]+\.png' "$WL_ERR") > before )); do
        wl__past "$deadline" && wl_fail "$WAY: Ctrl+F5 saved nothing"
        sleep 0.05
    done
    local name
    name=$run/$(grep -oE 'wirering-[0-9]+\.png' "$WL_ERR" | tail -n 1)
    wl_wait_file "$name" || wl_fail "no $name"
    echo "$name"
}

# The compositor shows exactly the picture the program drew (its window
# screenshot), WxH pixels of it.
shows_exactly() {
    local want=$1 size=$2 deadline
    deadline=$(wl__deadline 5)
    while :; do
        wl_shot "$WL_TMP/area.png"
        convert "$want" "png24:$WL_TMP/want.png"
        wn_mask_cursor "$WL_TMP/want.png"
        [[ $(identify -format '%wx%h' "$WL_TMP/area.png") == "$size" ]] &&
            wl_same_pixels "$WL_TMP/want.png" "$WL_TMP/area.png" && return 0
        wl__past "$deadline" && return 1
        sleep 0.1
    done
}

# Pixels of the compositor's picture SHOT that no pixel of the program's
# picture PICTURE (magnified by FACTOR to SHOT's size) could have made:
# lit where PICTURE and its eight neighbours are black, which is where a
# compositor's filter keeps what an earlier frame had. Not the outermost
# two pixels, where the filter mixes in the compositor's own window frame.
stale_pixels() {
    local picture=$1 shot=$2 factor=$3
    convert "$picture" -morphology Dilate Square:1 -sample "$((factor * 100))%" -threshold 0 -negate \
        \( "$shot" -threshold 0 \) -compose Multiply -composite -shave 2x2 -format '%[fx:round(mean*w*h)]' info:
}

# The compositor ends under the program (how: a command); it says so in its
# own words, finishes the recording FILE and ends with 1.
ends_with_compositor() {
    local file=$1
    shift
    "$@"
    wl_wait_exit 10 || wl_fail "$WAY: the program outlived the compositor ($*)"
    [[ $WL_STATUS -eq 1 ]] || wl_fail "$WAY: status $WL_STATUS when the compositor ended ($*), want 1"
    grep -qE "^wirering: the connection to the (Wayland|X) display .+ was lost$" "$WL_ERR" ||
        wl_fail "$WAY: no 'connection ... was lost' when the compositor ended ($*)"
    ! grep -qE 'X Error|BadWindow|XIO' "$WL_ERR" || wl_fail "$WAY: Xlib's own words when the compositor ended ($*)"
    grep -qE "^saved ${file//./\\.} \\(" "$WL_ERR" || wl_fail "$WAY: the recording was not finished ($*)"
    "$GIF_INFO" "$run/$file" >/dev/null || wl_fail "$WAY: $file is not a whole GIF ($*)"
    wn_stop
}

# --- scale 1: frame, keys, screenshot, resize, full screen; SIGTERM ---
wn_start_weston one
start_viewer "$WL_TMP/first.png" --record term.gif
for colour in $C_LIGHTGREEN $C_MAGENTA $C_BROWN $C_GREY; do
    wl_check "$WAY: colour #$colour in the first frame" has_colour "$WL_TMP/first.png" $G_DRAWING $colour
done
if [[ $WAY == native ]]; then
    role=$(WAYLAND_DISPLAY=$WN_SOCKET weston-debug scene-graph 2>/dev/null | grep -E "PID $WL_PID,.*top-level window")
    [[ $role == *xdg_toplevel* ]] || wl_fail "native: the window is no Wayland toplevel: $role"
fi

crop "$WL_TMP/first.png" 56x8+578+20 "$WL_TMP/eyex.png"
wl_key Right
wait_until 5 "$WL_TMP/right.png" region_differs 56x8+578+20 "$WL_TMP/eyex.png" ||
    wl_fail "$WAY: cursor right did not change the eye's x"

# The pointer reaches the program through our picture's surface: two notches
# of the wheel over the window move the eye as Page Up does.
read -r w h x y <<<"$(wn__area)"
crop "$WL_TMP/right.png" 56x8+578+40 "$WL_TMP/eyez.png"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --delay 50 --repeat 2 4 mousemove 2590 1990
wait_until 5 "$WL_TMP/wheel.png" region_differs 56x8+578+40 "$WL_TMP/eyez.png" ||
    wl_fail "$WAY: the wheel over the window did not move the eye"

# The toroid turns: held by Pause from here on, the picture stands still
# (Ctrl+F5 and Alt+Enter keep the hold).
wl_key Pause
shot=$(save_shot)
wl_check "$WAY: the compositor shows the screenshot's 960 x 720 pixels" shows_exactly "$shot" 960x720

# A resize: through XWayland as an X client asks; natively the compositor
# sizes the window for full screen and back.
if [[ $WAY == xwayland ]]; then
    xwin=$(DISPLAY=$WN_XDISPLAY xdotool search --onlyvisible --pid "$WL_PID" | head -n 1)
    DISPLAY=$WN_XDISPLAY xdotool windowsize "$xwin" 800 600
    deadline=$(wl__deadline 5)
    until read -r w h _ <<<"$(wn__area)" && [[ ${w}x$h == 800x600 ]]; do
        wl__past "$deadline" && wl_fail "xwayland: the window did not take 800 x 600"
        sleep 0.1
    done
    shot=$(save_shot)
    wl_check "xwayland: the compositor shows the resized picture" shows_exactly "$shot" 800x600
fi
wl_key alt+Return
deadline=$(wl__deadline 5)
until read -r w h _ <<<"$(wn__area)" && [[ ${w}x$h == 1280x960 ]]; do
    wl__past "$deadline" && wl_fail "$WAY: Alt+Enter did not cover the 1280 x 960 output"
    sleep 0.1
done
shot=$(save_shot)
wl_check "$WAY: full screen shows the screenshot's 1280 x 960 pixels" shows_exactly "$shot" 1280x960
wl_key alt+Return
deadline=$(wl__deadline 5)
until read -r w h _ <<<"$(wn__area)" && [[ ${w}x$h != 1280x960 ]]; do
    wl__past "$deadline" && wl_fail "$WAY: Alt+Enter did not leave full screen"
    sleep 0.1
done
ends_with_compositor term.gif kill -TERM "$WN_PID"

# --- scale 2: sharp natively, no trails; the compositor's own shutdown ---
wn_start_weston two --scale=2
start_viewer "$WL_TMP/first2.png" --record own.gif
for _ in 1 2 3 4 5 6; do
    wl_key Right Up
done
wl_key Pause
sleep 0.5
shot=$(save_shot)
wl_shot "$WL_TMP/area2.png"
read -r pw ph <<<"$(identify -format '%w %h' "$shot")"
if [[ $WAY == native ]]; then
    # Drawn at the output's pixels: the compositor shows the program's own
    # 1920 x 1440 picture, unscaled.
    wl_check "native: at scale 2 the compositor shows the screenshot's pixels" shows_exactly "$shot" 1920x1440
    factor=1
else
    [[ ${pw}x$ph == 960x720 ]] || wl_fail "xwayland: a ${pw}x$ph picture at scale 2, want 960x720"
    factor=2
fi
stale=$(stale_pixels "$shot" "$WL_TMP/area2.png" "$factor")
[[ $stale == 0 ]] || wl_fail "$WAY: $stale pixels of earlier frames stay on the screen at scale 2"
# Its own end: the compositor's window on the Xvfb closed, as its close
# button does.
ends_with_compositor own.gif "$WL_WM_DELETE" "$WN_XWINDOW"

# --- SIGKILL ---
wn_start_weston three
start_viewer "$WL_TMP/first3.png" --record kill.gif
ends_with_compositor kill.gif kill -KILL "$WN_PID"

if [[ $WAY == native ]]; then
    # Both displays: the native path. A compositor without a seat: said,
    # status 1; with an X display too, the program takes that.
    wn_start_weston four
    wl_start "$run" WAYLAND_DISPLAY="$WN_SOCKET" DISPLAY="$WN_XDISPLAY" BGIPATH="$BIN" -- "$BIN/wirering"
    wn_wait_view
    role=$(WAYLAND_DISPLAY=$WN_SOCKET weston-debug scene-graph 2>/dev/null | grep -E "PID $WL_PID,.*top-level window")
    [[ $role == *xdg_toplevel* ]] || wl_fail "with both displays set the window is not native: $role"
    wl_key q
    wl_wait_exit 5 && [[ $WL_STATUS -eq 0 ]] || wl_fail "both displays: q did not end it with 0"
    wn_stop

    wn_start_headless seatless
    wl_start "$run" -u DISPLAY WAYLAND_DISPLAY="$WN_SOCKET" BGIPATH="$BIN" -- "$BIN/wirering"
    wl_wait_exit 10 || wl_fail "no seat: the program did not end"
    [[ $WL_STATUS -eq 1 ]] || wl_fail "no seat: status $WL_STATUS, want 1"
    grep -qE "^wirering: the Wayland display $WN_SOCKET has no seat" "$WL_ERR" || wl_fail "no seat: not said"
    wl_start "$run" WAYLAND_DISPLAY="$WN_SOCKET" BGIPATH="$BIN" -- "$BIN/wirering"
    wl_wait_window
    wl_key q
    wl_wait_exit 5 && [[ $WL_STATUS -eq 0 ]] || wl_fail "no seat, an X display: q did not end it with 0"
    wn_stop
fi
echo "PASS wirering under weston ($WAY)"
