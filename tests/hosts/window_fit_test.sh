#!/bin/bash
# On a small screen (800 x 600, no window manager): a size larger than the
# screen gives the largest 4:3 window that fits, with a note; one that fits
# is kept; and a window made smaller than 640 x 480 is set back, showing the
# same page as before (solidring's help page, which stands still).
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: window_fit_test.sh BIN_DIR}
wl_init
wl_start_xvfb 800x600x24

window_size() {
    xdotool getwindowgeometry "$WL_WIN" 2>/dev/null | awk '/Geometry:/ { print $2 }'
}
wait_size() {
    local want=$1 deadline
    deadline=$(wl__deadline 10)
    until [[ $(window_size) == "$want" ]]; do
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

# Rows: program, arguments (comma-separated; '-': none), the window's
# size, the note on standard error ('-': none).
CASES=(
    wirering   --size,4000x3000  800x600  "wirering: a window of 4000x3000 does not fit the screen (800x600 free): 800x600 instead"
    wirering-b --scale,2         800x600  "wirering-b: a window of 1280x960 does not fit the screen (800x600 free): 800x600 instead"
    wirering   --size,900x500    800x600  "wirering: a window of 900x500 does not fit the screen (800x600 free): 800x600 instead"
    wirering   --size,700x500    700x500  -
    solidring  -                 640x480  -
)
for ((i = 0; i < ${#CASES[@]}; i += 4)); do
    program=${CASES[i]}
    args=()
    [[ ${CASES[i + 1]} == - ]] || IFS=, read -r -a args <<<"${CASES[i + 1]}"
    wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/$program" "${args[@]}"
    wl_wait_window
    wait_size "${CASES[i + 2]}" || wl_fail "${args[*]}: a window of $(window_size), want ${CASES[i + 2]}"
    if [[ ${CASES[i + 3]} == - ]]; then
        [[ ! -s $WL_ERR ]] || wl_fail "${args[*]}: said '$(head -n 1 "$WL_ERR")'"
    else
        grep -qxF -- "${CASES[i + 3]}" "$WL_ERR" || wl_fail "${args[*]}: no note '${CASES[i + 3]}'"
    fi
    if [[ ${CASES[i + 1]} == - ]]; then
        # Nothing enforces the minimum here but the program itself.
        wl_page_shot "$WL_TMP/before.png"
        xdotool windowsize "$WL_WIN" 200 100 || wl_fail "xdotool windowsize"
        wait_size 640x480 || wl_fail "made 200x100, the window stayed $(window_size)"
        wl_wait_page "$WL_TMP/before.png" "$WL_TMP/after.png" ||
            wl_fail "the window set back to 640x480 does not show the page it showed"
        xdotool windowsize "$WL_WIN" 1000 300 || wl_fail "xdotool windowsize"
        wait_size 1000x480 || wl_fail "made 1000x300, the window is $(window_size), want 1000x480"
    fi
    [[ $program == solidring ]] && wl_key space  # past its help page
    wl_key q
    wl_wait_exit || wl_fail "${args[*]}: no end after q"
    [[ $WL_STATUS -eq 0 ]] || wl_fail "${args[*]}: status $WL_STATUS"
done
echo "PASS windows that fit a small screen"
