#!/bin/bash
# Each program in a real window, quit with 'q': status 0 and nothing from the
# sanitizers on standard error. Built with them, this is the leak check of a
# whole program's life, SDL, X11 and D-Bus included.
. "$(dirname "$0")/winlib.sh"
. "$(dirname "$0")/../programs.sh"
BIN=${1:?usage: quit_clean_test.sh BIN_DIR}
wl_init
ring_programs "$(dirname "$BIN")" || exit 1
wl_start_xvfb

for program in "${PROGRAMS[@]}"; do
    keys=$(ring_start_keys "$(dirname "$BIN")" "$program") || wl_fail "no start keys of $program"
    wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/$program"
    wl_wait_window 30
    sleep 0.5
    # A help page that it starts on takes its start keys.
    [[ -z $keys ]] || wl_type "$keys"
    wl_key q
    wl_wait_exit 30 || wl_fail "$program did not end after q"
    if grep -qE 'LeakSanitizer|AddressSanitizer|runtime error' "$WL_ERR"; then
        wl_fail "$program: the sanitizers spoke at its end"
    fi
    [[ $WL_STATUS -eq 0 ]] || wl_fail "$program: status $WL_STATUS after q, want 0"
done
echo "PASS programs quit clean"
