# westonlib.sh: window tests under weston, on top of winlib.sh: a compositor
# in the private Xvfb (its X11 backend, which gives it a seat: xdotool on the
# Xvfb types into its clients), XWayland beside it, and screenshots of what
# the compositor shows.
#
#   wn_start_weston NAME [ARGS...]  weston on $DISPLAY (wl_start_xvfb first) with socket
#                                   NAME-$$ in a runtime folder of our own, XWayland,
#                                   1280 x 960; ARGS add to its command line (--scale=2).
#                                   Sets WN_PID, WN_SOCKET, WN_XDISPLAY (XWayland's), WN_SCALE,
#                                   WN_XWINDOW (its window on the Xvfb; wants a 2600x2000 screen)
#   wn_start_headless NAME          weston's headless backend (no seat): WN_PID, WN_SOCKET
#   wn_stop                         ends that weston (SIGTERM) and waits for it
#   wn_wait_view [SECS]             waits until the compositor shows the window titled
#                                   $WN_TITLE... (default wirering), of WL_PID;
#                                   sets WL_WIN to "view" (see wl_shot below)
#   wl_shot FILE                    (replaces winlib's) the window's client area as the
#                                   compositor shows it, in output pixels, the pointer's
#                                   cursor painted black
#   wn_mask_cursor IMG              paints the same place black in IMG
#
# The program under test runs natively (WAYLAND_DISPLAY=$WN_SOCKET, DISPLAY unset)
# or through XWayland (DISPLAY=$WN_XDISPLAY); xdotool and import always use the
# Xvfb's $DISPLAY, where the compositor's output is one window at 0, 0.

WN_PID=
WN_SOCKET=
WN_XDISPLAY=
WN_SCALE=1
WN_XVFB_DISPLAY=
WN_XWINDOW=
WN_TITLE=${WN_TITLE:-wirering}

wn__runtime() {
    export XDG_RUNTIME_DIR=$WL_TMP/runtime
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

wn__wait_socket() {
    local deadline
    deadline=$(wl__deadline 15)
    until [[ -S $XDG_RUNTIME_DIR/$WN_SOCKET ]]; do
        kill -0 "$WN_PID" 2>/dev/null || { tail -n 20 "$1" >&2; wl_fail "weston did not start"; }
        wl__past "$deadline" && wl_fail "weston made no socket $WN_SOCKET"
        sleep 0.05
    done
}

wn_start_weston() {
    local name=$1 log
    shift
    command -v weston >/dev/null || wl_fail "missing tool: weston"
    command -v Xwayland >/dev/null || wl_fail "missing tool: Xwayland"
    wn__runtime
    WN_XVFB_DISPLAY=$DISPLAY
    WN_SOCKET=$name-$$
    WN_SCALE=1
    local arg
    for arg in "$@"; do [[ $arg == --scale=* ]] && WN_SCALE=${arg#--scale=}; done
    log=$WL_TMP/weston-$WN_SOCKET.log
    # --idle-time=0: it would stop repainting after five minutes without
    # input; --debug lets weston-debug read where the windows are.
    weston --backend=x11-backend.so --use-pixman --socket="$WN_SOCKET" --width=1280 --height=960 \
        --no-config --idle-time=0 --xwayland --debug --log="$log" "$@" </dev/null >/dev/null 2>&1 &
    WN_PID=$!
    WL_PIDS+=("$WN_PID")
    wn__wait_socket "$log"
    local deadline
    deadline=$(wl__deadline 10)
    until WN_XDISPLAY=$(grep -oE 'listening on display :[0-9]+' "$log" | grep -oE ':[0-9]+'); do
        wl__past "$deadline" && wl_fail "no XWayland display in weston's log"
        sleep 0.05
    done
    # Keys to the compositor's window on the Xvfb (there is no window
    # manager to give it the focus), and the pointer off it, where its
    # cursor is in no screenshot.
    local xwin=
    deadline=$(wl__deadline 10)
    until xwin=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1) && [[ -n $xwin ]]; do
        wl__past "$deadline" && wl_fail "no window of weston on the Xvfb"
        sleep 0.05
    done
    WN_XWINDOW=$xwin
    xdotool windowfocus "$xwin" mousemove 2590 1990 || wl_fail "could not focus weston's window"
}

wn_start_headless() {
    wn__runtime
    WN_SOCKET=$1-$$
    weston --backend=headless-backend.so --socket="$WN_SOCKET" --no-config --idle-time=0 \
        --log="$WL_TMP/weston-$WN_SOCKET.log" </dev/null >/dev/null 2>&1 &
    WN_PID=$!
    WL_PIDS+=("$WN_PID")
    wn__wait_socket "$WL_TMP/weston-$WN_SOCKET.log"
}

wn_stop() {
    wl_stop "$WN_PID"
}

# The client area of the window whose title starts with WN_TITLE (XWayland's
# windows are all of its own process) in output pixels, "w h x y", from the
# compositor's scene graph: a native toplevel is its client area (the
# decorations are surfaces of their own); an XWayland window is framed by
# weston, its client area the X window's size centred in the opaque part.
wn__area() {
    local graph view
    graph=$(WAYLAND_DISPLAY=$WN_SOCKET timeout 5 weston-debug scene-graph 2>/dev/null) || return 1
    view=$(awk -v title="top-level window '$WN_TITLE" '
        /^\tView / { on = index($0, title) > 0; next }
        on && /position:/ { gsub(/[(),>-]/, " "); print "pos", $2, $3, $4, $5 }
        on && /\[opaque:/ { gsub(/[(),>-]/, " "); print "opaque", $2, $3, $4, $5; exit }
        on && /fully opaque/ { exit }' <<<"$graph")
    [[ -n $view ]] || return 1
    local kind x0 y0 x1 y1
    read -r kind x0 y0 x1 y1 <<<"$(tail -n 1 <<<"$view")"
    local w=$((x1 - x0)) h=$((y1 - y0))
    if [[ $kind == opaque ]]; then
        local xwin geo cw ch
        xwin=$(DISPLAY=$WN_XDISPLAY xdotool search --onlyvisible --pid "$WL_PID" 2>/dev/null | head -n 1)
        [[ -n $xwin ]] || return 1
        geo=$(DISPLAY=$WN_XDISPLAY xdotool getwindowgeometry "$xwin" 2>/dev/null |
              grep -oE 'Geometry: [0-9]+x[0-9]+' | grep -oE '[0-9]+x[0-9]+') || return 1
        cw=${geo%x*} ch=${geo#*x}
        x0=$((x0 + (w - cw) / 2)) y0=$((y0 + (h - ch) / 2)) w=$cw h=$ch
    fi
    echo "$((w * WN_SCALE)) $((h * WN_SCALE)) $((x0 * WN_SCALE)) $((y0 * WN_SCALE))"
}

wn_wait_view() {
    local deadline
    deadline=$(wl__deadline "${1:-10}")
    until wn__area >/dev/null; do
        wl__gone "$WL_PID" && wl_fail "the program ended before the compositor showed its window"
        wl__past "$deadline" && wl_fail "the compositor shows no window of the program within ${1:-10} s"
        sleep 0.1
    done
    WL_WIN=view
}

# The pointer's cursor, which the compositor draws over whatever is under
# it, as "x0 y0 x1 y1" in output pixels; nothing when it is not shown.
wn__cursor() {
    WAYLAND_DISPLAY=$WN_SOCKET timeout 5 weston-debug scene-graph 2>/dev/null | awk -v s="$WN_SCALE" '
        /^\tView / { on = index($0, "wl_pointer-cursor") > 0; next }
        on && /position:/ { gsub(/[(),>]/, " "); print $2 * s, $3 * s, $5 * s, $6 * s; exit }'
}

wl_shot() {
    local w h x y
    read -r w h x y <<<"$(wn__area)" || wl_fail "wl_shot: the compositor shows no window"
    [[ -n $y ]] || wl_fail "wl_shot: the compositor shows no window"
    DISPLAY=$WN_XVFB_DISPLAY timeout 10 import -window root -crop "${w}x${h}+${x}+${y}" +repage "png:$1" \
        2>>"$WL_TMP/import.log" || wl_fail "import of the compositor's output failed"
    # The cursor is not the program's: black in the shot, and its place kept
    # (window pixels) for wn_mask_cursor.
    local c0 c1 c2 c3
    : >"$WL_TMP/cursor.rect"
    if read -r c0 c1 c2 c3 <<<"$(wn__cursor)" && [[ -n $c3 ]] &&
        ((c2 > x && c0 < x + w && c3 > y && c1 < y + h)); then
        echo "$((c0 - x)),$((c1 - y)) $((c2 - x - 1)),$((c3 - y - 1))" >"$WL_TMP/cursor.rect"
        wn_mask_cursor "$1"
    fi
}

# The place of the cursor in the last wl_shot painted black in IMG.
wn_mask_cursor() {
    [[ -s $WL_TMP/cursor.rect ]] || return 0
    convert "$1" -fill black -draw "rectangle $(cat "$WL_TMP/cursor.rect")" "png:$1" || wl_fail "cannot mask $1"
}
