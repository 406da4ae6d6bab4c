#!/bin/bash
# Each program in a real window, quit with 'q': status 0 and nothing from the
# sanitizers on standard error. Built with them, this is the leak check of a
# whole program's life, SDL, X11 and D-Bus included.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: quit_clean_test.sh BIN_DIR}
wl_init
wl_start_xvfb

for program in wirering wirering-b solidring; do
    wl_start "$WL_TMP" BGIPATH="$BIN" -- "$BIN/$program"
    wl_wait_window 30
    sleep 0.5
    # solidring's help page takes the first key.
    [[ $program == solidring ]] && wl_key space
    wl_key q
    wl_wait_exit 30 || wl_fail "$program did not end after q"
    if grep -qE 'LeakSanitizer|AddressSanitizer|runtime error' "$WL_ERR"; then
        wl_fail "$program: the sanitizers spoke at its end"
    fi
    [[ $WL_STATUS -eq 0 ]] || wl_fail "$program: status $WL_STATUS after q, want 0"
done
echo "PASS programs quit clean"
