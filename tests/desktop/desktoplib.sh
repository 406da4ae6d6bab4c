# desktoplib.sh: what the install and package tests share, on top of
# tests/wirering/wirelib.sh.

. "$(dirname "${BASH_SOURCE[0]}")/../wirering/wirelib.sh"

PROGRAMS=(wirering wirering-b solidring)
ICON_SIZES=(16 24 32 48 64 128 256)

# Starts BIN_DIR/PROGRAM in DIR without BGIPATH (HOME=DIR), waits for its
# first frame (the wire toroid, or solidring's help box), quits it with q
# and wants status 0 and nothing on standard output.
first_frame_drawn() {
    local bin=$1 program=$2 dir=$3
    FIRST_COLOUR=$C_LIGHTGREEN
    [[ $program == solidring ]] && FIRST_COLOUR=$C_BLUE
    wl_start "$dir" -u BGIPATH HOME="$dir" -- "$bin/$program"
    wl_wait_window
    has_first() { has_colour "$1" 640x350+0+0 "$FIRST_COLOUR"; }
    wait_until 5 "$WL_TMP/$program.png" has_first || wl_fail "$bin/$program drew no first frame"
    [[ $program == solidring ]] && wl_key q  # leaves the help page
    wl_key q
    wl_wait_exit || wl_fail "$program did not end after q"
    wl_check "$program's status after q" test "$WL_STATUS" -eq 0
    [[ ! -s $WL_OUT ]] || wl_fail "$program printed: $(head -c 300 "$WL_OUT")"
}
