# wirelib.sh: what the wireframe viewer's window tests share, on top of
# tests/hosts/winlib.sh: colours of the page and waiting for them.

. "$(dirname "${BASH_SOURCE[0]}")/../hosts/winlib.sh"

# Colour numbers as the window shows them under the viewer's palette.
C_GREEN=287928      # 2, the first eye (reprogrammed)
C_RED=A22828        # 4, the second eye (reprogrammed)
C_MAGENTA=AA00AA    # 5, the axis
C_BROWN=AA5500      # 6, the positive half-axes
C_GREY=AAAAAA       # 7, the negative half-axes
C_LIGHTGREEN=55FF55 # 10, the toroid and the panel's text
C_LIGHTRED=FF5555   # 12, the panel's and the help box's frame
C_WHITE=FFFFFF      # 15, console text
C_BLUE=0000AA       # 1, the help box

# Places on the 640 x 350 page (ImageMagick geometry).
G_DRAWING=495x350+0+0    # left of the panel
G_PANEL=138x151+495+5    # the panel with its frame
G_PROMPT=640x8+0+0       # the first text row

# How many pixels of IMG inside GEOM have colour HEX.
count_colour() {
    convert "$1" -crop "$2" +repage -depth 8 txt:- | grep -ci "#$3 " || true
}

has_colour() { (( $(count_colour "$@") > 0 )); }

# GEOM of IMG as its own image OUT.
crop() {
    convert "$1" -crop "$2" +repage "png24:$3" || wl_fail "crop $2 of $1"
}

# Takes page shots into OUT until the command CMD... (given OUT as its last
# argument) succeeds; false after SECS.
wait_until() {
    local secs=$1 out=$2 deadline
    shift 2
    deadline=$(wl__deadline "$secs")
    while :; do
        wl_page_shot "$out"
        "$@" "$out" && return 0
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

# For wait_until: GEOM of the shot differs from / equals the crop REF.
region_differs() { crop "$3" "$1" "$WL_TMP/region.png"; ! wl_same_pixels "$2" "$WL_TMP/region.png"; }
region_equals() { crop "$3" "$1" "$WL_TMP/region.png"; wl_same_pixels "$2" "$WL_TMP/region.png"; }

# True when the page shot IMG shows the toroid.
toroid_drawn() { has_colour "$1" $G_DRAWING $C_LIGHTGREEN; }

# Starts wirering from BIN in a window and waits until a page shot, kept
# as OUT, shows the toroid.
wl_start_wirering() {
    wl_start "$WL_TMP" BGIPATH="$1" -- "$1/wirering"
    wl_wait_window
    wait_until 5 "$2" toroid_drawn || wl_fail "no toroid in the window"
}
