#!/bin/bash
# Window manners of the desktop programs, with no window manager: title and
# icon, Ctrl+F5 and Print Screen save into the current folder, Pause holds
# the frames until a key that is not passed on, a second window does not
# cover the first, Alt+Enter fills the screen and comes back, and
# --full-screen starts that way.
. "$(dirname "$0")/../wirering/wirelib.sh"
BIN=$(cd "${1:?usage: desktop_test.sh BIN_DIR}" && pwd) || exit 1
wl_init
command -v xprop >/dev/null || wl_fail "missing tool: xprop"
wl_start_xvfb

# "x y w h" of window $1 (the client area, from the root's corner).
geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")" || wl_fail "no geometry of window $1"
    echo "$X $Y $WIDTH $HEIGHT"
}

# Waits until window $1 has the geometry "$2"; false after 5 s.
wait_geometry() {
    local deadline
    deadline=$(wl__deadline 5)
    until [[ $(geometry "$1") == "$2" ]]; do
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

# Waits until the title matches a pattern ([[ == ]]: * for anything).
wait_title() {
    local deadline
    deadline=$(wl__deadline 5)
    until [[ $(xdotool getwindowname "$1") == $2 ]]; do
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

mkdir -p "$WL_TMP/a" "$WL_TMP/b"
wl_start "$WL_TMP/a" BGIPATH="$BIN" -- "$BIN/wirering"
wl_wait_window
A_PID=$WL_PID A_WIN=$WL_WIN
drawn() { has_colour "$1" $G_DRAWING $C_LIGHTGREEN; }
wait_until 5 "$WL_TMP/first.png" drawn || wl_fail "no toroid in the window"

# --- Title and icon ---
wl_check "the title is the program's name" test "$(xdotool getwindowname "$A_WIN")" = wirering
# _NET_WM_ICON: width, height, then the pixels; our icon is 64 x 64.
icon=$(xprop -id "$A_WIN" -notype 32c _NET_WM_ICON) || wl_fail "xprop failed"
[[ $icon == "_NET_WM_ICON = 64, 64, "* ]] || wl_fail "no 64 x 64 icon: ${icon:0:80}"
opaque=$(tr ',' '\n' <<<"${icon#*= }" | tail -n +3 | awk '$1 >= 2^31 { n++ } END { print n + 0 }')
(( opaque > 100 )) || wl_fail "the icon is empty ($opaque opaque pixels)"

# --- Ctrl+F5 and Print Screen: files in the current folder ---
wl_key ctrl+F5
wl_wait_file "$WL_TMP/a/wirering-0001.png" || wl_fail "Ctrl+F5 saved nothing in the current folder"
wait_title "$A_WIN" "wirering - saved wirering-0001.png" || wl_fail "the title does not say what was saved"
wl_key Print
wl_wait_file "$WL_TMP/a/wirering-0002.png" || wl_fail "Print Screen saved nothing in the current folder"
wait_title "$A_WIN" "wirering - saved wirering-0002.png" || wl_fail "the title does not say the second file"
for f in 0001 0002; do
    wl_check "screenshot $f is the 640 x 350 page" test "$(identify -format '%wx%h' "$WL_TMP/a/wirering-$f.png")" = 640x350
done
# Had Ctrl+F5 (0, 98) or Print Screen reached the program, it would show its
# help page and wait: the frames would stop, in a blue box.
wl_page_shot "$WL_TMP/shots.png"
wl_wait_change "$WL_TMP/shots.png" "$WL_TMP/shots2.png" 5 || wl_fail "the frames stopped after the screenshot keys"
wl_check "no help page after the screenshot keys" test "$(count_colour "$WL_TMP/shots2.png" 640x350+0+0 $C_BLUE)" -eq 0

# --- Pause: the frames stand still, the title says so ---
wl_key Pause
# (The title may still say what was saved, for a few seconds.)
wait_title "$A_WIN" "wirering - paused (press a key)*" || wl_fail "the title does not say paused"
wl_page_shot "$WL_TMP/held.png"
for i in 1 2 3 4 5 6; do
    sleep 0.1
    wl_page_shot "$WL_TMP/held$i.png"
    wl_same_pixels "$WL_TMP/held.png" "$WL_TMP/held$i.png" || wl_fail "a frame was drawn while held ($i)"
done
# q ends the hold and nothing else: the program goes on turning.
wl_key q
# A few seconds after the files, the title is the name again.
wait_title "$A_WIN" wirering || wl_fail "the title still says paused or saved: $(xdotool getwindowname "$A_WIN")"
wl_wait_change "$WL_TMP/held.png" "$WL_TMP/after.png" 5 || wl_fail "no frames after the hold"
kill -0 "$A_PID" 2>/dev/null || wl_fail "the key that ended the hold reached the program"

# --- A second window covers no part of the first ---
wl_start "$WL_TMP/b" BGIPATH="$BIN" -- "$BIN/solidring"
wl_wait_window
B_PID=$WL_PID B_WIN=$WL_WIN
read -r ax ay aw ah <<<"$(geometry "$A_WIN")"
read -r bx by bw bh <<<"$(geometry "$B_WIN")"
(( bx >= ax + aw || ax >= bx + bw || by >= ay + ah || ay >= by + bh )) ||
    wl_fail "the second window ($bw x $bh at $bx,$by) covers the first ($aw x $ah at $ax,$ay)"
WL_PID=$B_PID WL_WIN=$B_WIN
xdotool windowfocus --sync "$B_WIN" || wl_fail "cannot focus the second window"
wl_key q  # leaves the help page
wl_key q
wl_wait_exit || wl_fail "solidring did not end after q"
wl_check "solidring's status" test "$WL_STATUS" -eq 0

# --- Alt+Enter: the whole screen, and back ---
WL_PID=$A_PID WL_WIN=$A_WIN
xdotool windowfocus --sync "$A_WIN" || wl_fail "cannot focus the first window"
before=$(geometry "$A_WIN")
wl_key alt+Return
wait_geometry "$A_WIN" "0 0 1920 1200" || wl_fail "full screen is $(geometry "$A_WIN"), not the screen"
wl_shot "$WL_TMP/full.png"
wl_check "the shot is the screen" test "$(identify -format '%wx%h' "$WL_TMP/full.png")" = 1920x1200
wl_check "black bars beside the 4:3 picture" wl_bars_black "$WL_TMP/full.png"
wait_until 5 "$WL_TMP/fullpage.png" drawn || wl_fail "no toroid in full screen"
wl_check "the panel is whole in full screen" has_colour "$WL_TMP/fullpage.png" $G_PANEL $C_LIGHTRED
wl_key alt+Return
wait_geometry "$A_WIN" "$before" || wl_fail "back from full screen at $(geometry "$A_WIN"), not $before"
wait_until 5 "$WL_TMP/back.png" drawn || wl_fail "no toroid after full screen"
wl_key q
wl_wait_exit || wl_fail "wirering did not end after q"
wl_check "wirering's status" test "$WL_STATUS" -eq 0

# --- --full-screen and --size at start ---
wl_start "$WL_TMP/a" BGIPATH="$BIN" -- "$BIN/wirering-b" --full-screen
wl_wait_window
wait_geometry "$WL_WIN" "0 0 1920 1200" || wl_fail "--full-screen started at $(geometry "$WL_WIN")"
wl_key q
wl_wait_exit || wl_fail "wirering-b did not end after q"
wl_start "$WL_TMP/a" BGIPATH="$BIN" -- "$BIN/wirering" --size 800x500
wl_wait_window
read -r _ _ w h <<<"$(geometry "$WL_WIN")"
wl_check "--size 800x500 gave $w x $h" test "$w x $h" = "800 x 500"
wl_key q
wl_wait_exit || wl_fail "wirering did not end after q"
# --- --screenshot window: the 4:3 picture as the window shows it ---
# A window wider than 4:3 has bars; the file holds the picture alone, with
# the filter asked for, whichever presenter shows it. The program is held by
# Pause, so that the file and the window show one frame.
run=0
for presenter in surface renderer; do
    for filter in sharp integer; do
        run=$((run + 1))
        dir=$WL_TMP/shot$run
        mkdir -p "$dir"
        what="--presenter $presenter --filter $filter"
        wl_start "$dir" BGIPATH="$BIN" -- "$BIN/wirering" --screenshot window --size 1000x720 \
            --presenter "$presenter" --filter "$filter"
        wl_wait_window
        wait_until 5 "$WL_TMP/w.png" drawn || wl_fail "$what: no toroid"
        wl_key Pause
        wait_title "$WL_WIN" "wirering - paused (press a key)" || wl_fail "$what: not held"
        wl_key ctrl+F5
        picture=$dir/wirering-0001.png
        wl_wait_file "$picture" || wl_fail "$what: Ctrl+F5 saved no picture of the window"
        wl_wait_line "$WL_ERR" 'saved wirering-0001\.png' || wl_fail "$what: the picture's name was not said"
        # Sharp fills the height (960 x 720); integer takes the page's 350
        # lines twice, at 4:3 (933 x 700, centred).
        size=$(identify -format '%wx%h' "$picture")
        [[ $filter == sharp ]] && want=960x720 geometry=960x720+20+0 || want=933x700 geometry=933x700+33+10
        wl_check "$what: the picture is $want, not $size" test "$size" = "$want"
        wl_shot "$WL_TMP/window.png"
        convert "$WL_TMP/window.png" -crop "$geometry" +repage "png24:$WL_TMP/window-picture.png"
        wl_check "$what: the picture is what the window shows" \
            wl_same_pixels "$picture" "$WL_TMP/window-picture.png"
        wl_key q  # ends the hold
        wl_key q
        wl_wait_exit || wl_fail "$what: wirering did not end after q"
    done
done

# --- --record from the command line reaches the window, and the title
# tells both things at once ---
wl_start "$WL_TMP/b" BGIPATH="$BIN" -- "$BIN/solidring" --record "$WL_TMP/b/start.gif" --record-limit 64M
wl_wait_window
wait_title "$WL_WIN" "solidring - recording" || wl_fail "no recording from --record: $(xdotool getwindowname "$WL_WIN")"
wl_key Pause
wait_title "$WL_WIN" "solidring - recording - paused (press a key)" || wl_fail "title while recording and held"
wl_key x  # ends the hold, and nothing else: the help page stays
wait_title "$WL_WIN" "solidring - recording" || wl_fail "the title still says paused"
sleep 0.3
wl_page_shot "$WL_TMP/help.png"
wl_check "the help page is still up after the hold" test "$(count_colour "$WL_TMP/help.png" 640x350+0+0 $C_BLUE)" -gt 0
wl_key q q
wl_wait_exit || wl_fail "solidring did not end after q"
wl_check "a GIF from --record" test "$(identify -format '%m' "$WL_TMP/b/start.gif[0]")" = GIF

# --- Started as the menu starts it: files go to the Pictures folder that
# the test's own user-dirs.dirs names, in ringviewers/, made when needed ---
home=$WL_TMP/home
config=$WL_TMP/menu-config
mkdir -p "$home" "$config"
echo 'XDG_PICTURES_DIR="$HOME/My Pictures"' >"$config/user-dirs.dirs"
exec_line=$(sed -n 's/^Exec=//p' "$(dirname "$0")/../../wirering/desktop/wirering.desktop")
read -r -a menu_command <<<"$exec_line"
[[ ${menu_command[0]} == wirering ]] || wl_fail "the menu entry does not start wirering: $exec_line"
shots=$home/My\ Pictures/ringviewers
wl_start "$home" BGIPATH="$BIN" HOME="$home" XDG_CONFIG_HOME="$config" -- "$BIN/${menu_command[@]}"
wl_wait_window
wait_until 5 "$WL_TMP/menu.png" drawn || wl_fail "from the menu: no toroid"
wl_key ctrl+F5
wl_wait_file "$shots/wirering-0001.png" || wl_fail "from the menu: no picture in $shots ($(ls -R "$home"))"
wait_title "$WL_WIN" "wirering - saved wirering-0001.png" || wl_fail "from the menu: the title does not say saved"
wl_wait_line "$WL_ERR" "^saved $shots/wirering-0001\.png\$" || wl_fail "from the menu: the picture's path was not said"
wl_key ctrl+shift+F5
wait_title "$WL_WIN" "wirering - recording*" || wl_fail "from the menu: no recording"
wl_key ctrl+shift+F5
wait_title "$WL_WIN" "wirering - saved wirering-0001.gif" || wl_fail "from the menu: the title does not say the recording"
wl_check "from the menu: the recording is in $shots" test -s "$shots/wirering-0001.gif"
wl_check "from the menu: nothing in the home folder" test -z "$(find "$home" -maxdepth 1 -type f)"
wl_key q
wl_wait_exit || wl_fail "wirering from the menu did not end after q"

# --- The settings file reaches the program; the command line wins ---
mkdir -p "$config/ringviewers"
printf '# for the test\nsize = 800x600\n[wirering]\nsave-to = ~/shots\n[solidring]\nsize = 700x500\n' \
    >"$config/ringviewers/ringviewers.conf"
wl_start "$home" BGIPATH="$BIN" HOME="$home" XDG_CONFIG_HOME="$config" -- "$BIN/wirering" --from-menu
wl_wait_window
read -r _ _ w h <<<"$(geometry "$WL_WIN")"
wl_check "the settings' size gave $w x $h" test "$w x $h" = "800 x 600"
wait_until 5 "$WL_TMP/conf.png" drawn || wl_fail "with settings: no toroid"
wl_key ctrl+F5
wl_wait_file "$home/shots/wirering-0001.png" || wl_fail "the settings' save-to did not win over the menu's folder"
wl_key q
wl_wait_exit || wl_fail "wirering with settings did not end after q"
wl_start "$home" BGIPATH="$BIN" HOME="$home" XDG_CONFIG_HOME="$config" -- "$BIN/wirering" --size 1000x600
wl_wait_window
read -r _ _ w h <<<"$(geometry "$WL_WIN")"
wl_check "--size over the settings gave $w x $h" test "$w x $h" = "1000 x 600"
wl_key q
wl_wait_exit || wl_fail "wirering did not end after q"
echo "PASS title, icon, screenshots, Pause, placement, full screen, recording from the command line, the menu's pictures, the settings file"
