#!/bin/bash
# Both viewers without their driver file: the error and the halt prompt on
# standard output, one key (none at end of input), exit status 1. No
# display is needed for that.
. "$(dirname "$0")/wirelib.sh"
BIN=${1:?usage: window_wirering_error.sh BIN_DIR}
wl_init
empty=$WL_TMP/empty
mkdir -p "$empty"

expect_error() {  # program, where the message says it looked
    wl_wait_exit 10 || wl_fail "$1 hangs on the error path"
    [[ $WL_STATUS -eq 1 ]] || wl_fail "$1: exit status $WL_STATUS, want 1"
    local first second
    first=$(head -n 1 "$WL_OUT")
    second=$(tail -n +2 "$WL_OUT")
    [[ $first == "Graphics error: "*RINGGFX.DRV*"$2"* ]] || wl_fail "$1: first line is '$first'"
    [[ $second == "Press any key to halt:" ]] || wl_fail "$1: second line is '$second'"
    [[ $(tail -c 1 "$WL_OUT") == ":" ]] || wl_fail "$1: the halt prompt ends with a line break"
    [[ $(wc -l <"$WL_OUT") -eq 1 ]] || wl_fail "$1: more than two texts"
}

for program in wirering wirering-b; do
    wl_start "$empty" -u DISPLAY BGIPATH="$empty" -- "$BIN/$program"
    expect_error "$program" "$empty"
    wl_start "$empty" -u DISPLAY -u BGIPATH -- "$BIN/$program"
    expect_error "$program" "current directory"
done

# With a key waiting on standard input it is read and the program halts.
(cd "$empty" && printf 'xq' | env -u DISPLAY BGIPATH="$empty" timeout 10 "$BIN/wirering" >"$WL_TMP/piped.out")
status=$?
[[ $status -eq 1 ]] || wl_fail "with a key piped in: exit status $status, want 1"
grep -q '^Graphics error: ' "$WL_TMP/piped.out" || wl_fail "with a key piped in: no error text"
echo "PASS wirering error path"
