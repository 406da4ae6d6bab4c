#!/usr/bin/env bash
# CPU a second of each viewer under weston (its X11 backend in a private
# Xvfb, pixman, no GPU), natively on Wayland beside the X11 path through
# XWayland, in the same 960 x 720 window at 70 Hz: the program's threads,
# weston's and XWayland's together, from /proc, over SECS seconds; ROUNDS
# rounds with the two paths alternating. Prints the median of each cell and
# the median over the rounds of native / X11 (goal: 1.5 at most).
#   bench/wayland_cost.sh BUILD [ROUNDS] [SECS]
# WAYLAND_COST_PROGRAMS="wirering ..." picks the viewers (the build's list
# unless given). WAYLAND_COST_COMPOSITOR=kwin measures under KWin instead
# (Debian's kwin-wayland, its X11 backend, QPainter without a GPU) at output
# scale WAYLAND_COST_SCALE (default 1.5): natively the buffers are the
# output's pixels, through XWayland KWin scales the window up.
set -euo pipefail
build=$(cd "${1:?usage: wayland_cost.sh BUILD [ROUNDS] [SECS]}" && pwd)
rounds=${2:-3}
secs=${3:-5}
. "$(dirname "$0")/../tests/programs.sh"
ring_programs "$build"
read -r -a programs <<<"${WAYLAND_COST_PROGRAMS:-${PROGRAMS[*]}}"
declare -A start_keys
for program in "${programs[@]}"; do start_keys[$program]=$(ring_start_keys "$build" "$program"); done

compositor=${WAYLAND_COST_COMPOSITOR:-weston}
scale=${WAYLAND_COST_SCALE:-1.5}
[[ $compositor == weston || $compositor == kwin ]] || { echo "WAYLAND_COST_COMPOSITOR: weston or kwin" >&2; exit 2; }
PRIVATE_XVFB_SCREEN=1920x1200x24
[[ $compositor == kwin ]] && PRIVATE_XVFB_SCREEN=2600x2000x24
: "${PRIVATE_XVFB_PIN=}"
. "$(dirname "$0")/private_xvfb.sh"

export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=bench-$$
if [[ $compositor == weston ]]; then
    weston --backend=x11-backend.so --use-pixman --socket="$socket" --width=1280 --height=960 --no-config \
        --idle-time=0 --xwayland --log="$tmp/weston.log" </dev/null >/dev/null 2>&1 &
else
    . "$(dirname "$0")/../tests/hosts/kwinlib.sh"
    kw_command "$tmp/kwin" || { echo "kwin_wayland cannot be started (Debian's kwin-wayland)" >&2; exit 1; }
    # XWayland's display, told to the one client KWin starts (which ends there).
    printf '#!/bin/sh\necho "$DISPLAY" >"%s"\n' "$tmp/xdisplay" >"$tmp/tell-display"
    chmod +x "$tmp/tell-display"
    "${KWIN[@]}" --x11-display "$DISPLAY" --socket "$socket" --width 1280 --height 960 --scale "$scale" \
        --xwayland "$tmp/tell-display" </dev/null >"$tmp/kwin.log" 2>&1 &
fi
server=$!
# KWin ends with 15 on SIGTERM: the cleanup goes on all the same.
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; private_xvfb_cleanup' EXIT
if [[ $compositor == weston ]]; then
    until [[ -S $XDG_RUNTIME_DIR/$socket ]] && grep -q 'listening on display' "$tmp/weston.log"; do sleep 0.05; done
    xdisplay=$(grep -oE 'listening on display :[0-9]+' "$tmp/weston.log" | grep -oE ':[0-9]+')
    xwin=$(xdotool search --class '^Weston Compositor$' | head -n 1)
else
    until [[ -S $XDG_RUNTIME_DIR/$socket && -s $tmp/xdisplay ]]; do sleep 0.05; done
    xdisplay=$(cat "$tmp/xdisplay")
    xwin=$(xwininfo -root -children | grep -F "($socket)" | awk '{ print $1; exit }')
fi
# Keys to the compositor's window (no window manager here), the pointer off it.
xdotool windowfocus "$xwin" mousemove $((${PRIVATE_XVFB_SCREEN%%x*} - 10)) 1190

# XWayland starts with its first client and stays: its process, once there.
xwayland_pid() { pgrep -P "$server" -x Xwayland | head -n 1 || true; }

# One run: program, path; prints "total program compositor" in ms a second.
run() {
    local program=$1 way=$2 env
    case $way in
        native) env=(-u DISPLAY WAYLAND_DISPLAY="$socket") ;;
        x11) env=(-u WAYLAND_DISPLAY DISPLAY="$xdisplay") ;;
    esac
    env "${env[@]}" BGIPATH="$build/bin" "$build/bin/$program" </dev/null >/dev/null 2>"$tmp/err" &
    prog=$!
    sleep 2  # the window shown, weston settled
    # past a help page that it starts on
    if [[ -n ${start_keys[$program]} ]]; then xdotool type "${start_keys[$program]}" && sleep 1; fi
    local xw p0 w0 x0=0 p1 w1 x1=0
    xw=$(xwayland_pid)
    p0=$(cpu_ns "$prog"); w0=$(cpu_ns "$server"); [[ -n $xw ]] && x0=$(cpu_ns "$xw")
    sleep "$secs"
    p1=$(cpu_ns "$prog"); w1=$(cpu_ns "$server"); [[ -n $xw ]] && x1=$(cpu_ns "$xw")
    kill "$prog"; wait "$prog" 2>/dev/null || true
    prog=
    awk -v p=$((p1 - p0)) -v c=$((w1 - w0 + x1 - x0)) -v s="$secs" \
        'BEGIN { printf "%.1f %.1f %.1f\n", (p + c) / 1e6 / s, p / 1e6 / s, c / 1e6 / s }'
}

ways=(native x11)
for ((r = 0; r < rounds; r++)); do
    for program in "${programs[@]}"; do
        for ((i = 0; i < 2; i++)); do
            way=${ways[$(((i + r) % 2))]}
            echo "$program $way $(run "$program" "$way") $r" | tee -a "$tmp/results" >&2
        done
    done
done

echo
printf "%-12s %34s %34s %8s\n" "ms/s" "native Wayland" "X11 (XWayland)" "ratio"
for program in "${programs[@]}"; do
    printf "%-12s" "$program"
    for way in "${ways[@]}"; do
        awk -v p="$program" -v w="$way" '$1 == p && $2 == w { print $3, $4, $5 }' "$tmp/results" | sort -n |
            awk '{ t[NR] = $1; o[NR] = $2; c[NR] = $3 }
                 END { m = int((NR + 1) / 2); printf "%35s", sprintf("%.1f (own %.1f, compositor %.1f)", t[m], o[m], c[m]) }'
    done
    # Native over X11, each round, then the median of the rounds.
    awk -v p="$program" '$1 == p { v[$6, $2] = $3; if ($6 + 1 > n) n = $6 + 1 }
        END { for (r = 0; r < n; r++) if (v[r, "x11"] > 0) q[++k] = v[r, "native"] / v[r, "x11"]
              for (i = 2; i <= k; i++) for (j = i; j > 1 && q[j - 1] > q[j]; j--) { t = q[j]; q[j] = q[j - 1]; q[j - 1] = t }
              printf "%9s\n", k ? sprintf("%.2f", k % 2 ? q[(k + 1) / 2] : (q[k / 2] + q[k / 2 + 1]) / 2) : "-" }' "$tmp/results"
done
if [[ $compositor == weston ]]; then
    echo "(960 x 720 under weston 10 at 1280 x 960, pixman; medians of $rounds rounds of $secs s; total = program +"
    echo " compositor, compositor = weston + XWayland; ratio = native / X11 total, the median of each round's)"
else
    echo "(960 x 720 under KWin 5.27 at 1280 x 960, scale $scale, QPainter; medians of $rounds rounds of $secs s;"
    echo " total = program + compositor, compositor = KWin + XWayland; ratio = native / X11 total, each round's median)"
fi
