#!/bin/bash
# Started with standard input, output and error closed, a viewer saves a
# screenshot and still ends with q: its message cannot reach the X connection,
# which would otherwise have taken descriptor 2.
. "$(dirname "$0")/winlib.sh"
BIN=${1:?usage: closed_streams_test.sh BIN_DIR}
wl_init
wl_start_xvfb

# wl_start with standard error closed (all three with "all").
start_closed() {
    local dir=$1 prog=$2 which=$3
    WL_OUT= WL_ERR=
    if [[ $which == all ]]; then
        (cd "$dir" && exec env BGIPATH="$BIN" "$BIN/$prog" <&- >&- 2>&-) &
    else
        (cd "$dir" && exec env BGIPATH="$BIN" "$BIN/$prog" </dev/null >/dev/null 2>&-) &
    fi
    WL_PID=$!
    WL_PIDS+=("$WL_PID")
    WL_WIN=
}

for run in "wirering stderr" "solidring stderr" "wirering all"; do
    read -r prog which <<<"$run"
    rm -rf "${WL_TMP:?}/$prog"
    mkdir "$WL_TMP/$prog"
    start_closed "$WL_TMP/$prog" "$prog" "$which"
    wl_wait_window
    [[ $prog == solidring ]] && wl_key z  # leaves the help page shown at start
    wl_key Print
    wl_wait_file "$WL_TMP/$prog/$prog-0001.png" || wl_fail "$prog: no screenshot"
    wl_key q
    wl_wait_exit 10 || wl_fail "$prog with $which closed did not end after Print Screen and q"
    [[ $WL_STATUS -eq 0 ]] || wl_fail "$prog: exit status $WL_STATUS, want 0"
    identify "$WL_TMP/$prog/$prog-0001.png" >/dev/null 2>&1 || wl_fail "$prog: the screenshot is no PNG"
done
echo "PASS closed streams"
