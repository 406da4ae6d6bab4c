# winlib.sh: a bash library for window tests: a private Xvfb, programs in
# their windows, real keys, screenshots read back as the 640 x 350 page.
#
# Source it, then call wl_init first:
#
#   . "$(dirname "$0")/winlib.sh"
#   wl_init                         temp dir $WL_TMP; everything is cleaned up on exit
#   wl_start_xvfb [WxHxD]           a private Xvfb on a free display; exports DISPLAY
#                                   (its screen WxHxD, else WL_XVFB_SCREEN, else 1920x1200x24)
#   wl_start DIR [ENV...] -- PROG [ARGS...]
#                                   runs PROG in DIR through env(1) with ENV (VAR=value,
#                                   -u VAR), stdin from /dev/null; sets WL_PID and the
#                                   files WL_OUT (stdout) and WL_ERR (stderr)
#   wl_wait_window [SECS]           waits until WL_PID shows a window; sets WL_WIN
#   wl_key KEY...                   presses keys (xdotool key names: Right, alt+F10, ...)
#   wl_type TEXT                    types text
#   wl_close_window                 closes WL_WIN as a window manager's close button does
#                                   (WM_DELETE_WINDOW; xdotool windowclose destroys the
#                                   window instead), through the wm_delete helper built in
#                                   <build>/tests/hosts, whose path is in $WL_WM_DELETE
#   wl_shot FILE                    a screenshot of WL_WIN's client area
#   wl_page SHOT OUT                the 640 x 350 page back from a screenshot: the
#                                   letterbox cropped, then sampled (nearest) to 640 x 350.
#                                   Exact with the nearest filter at any size; with sharp (the
#                                   default) where the output pixel at each source centre lies
#                                   inside that source pixel: at 960 x 720 (x 1.5, x 2.06) and at
#                                   factors of 2 or more, not at every size
#   wl_page_shot OUT                wl_shot and wl_page in one
#   wl_picture_rect W H             the picture's place in a W x H window: "w h x y"
#   wl_bars_black SHOT              true when all of SHOT outside the picture is black
#   wl_same_pixels A B              true when two images hold the same RGB pixels
#   wl_wait_change BEFORE OUT [SECS]
#                                   takes page shots into OUT until one differs from BEFORE
#   wl_wait_page REF OUT [SECS]     takes page shots into OUT until one equals REF
#   wl_wait_line FILE REGEX [SECS]  waits until FILE has a line matching REGEX (grep -E)
#   wl_wait_file FILE [SECS]        waits until FILE exists
#   wl_wait_title PATTERN [SECS]    waits until WL_WIN's title matches PATTERN ([[ == ]])
#   wl_wait_exit [SECS]             waits for WL_PID to end; WL_STATUS is its status
#                                   (128 + n after signal n); false on timeout
#   wl_check COND_TEXT CMD...       runs CMD; on failure reports COND_TEXT and fails
#   wl_fail MESSAGE                 reports, shows the program's output, exits 1
#
# Timeouts are in seconds (fractions allowed) and default to 10. Polls run
# every 50 ms; nothing sleeps a fixed time where it could wait for an event.
# WL_KEEP=1 keeps $WL_TMP; it is also kept (and named) when a test fails.
# Every wl_ function exits the test through wl_fail when something it needs
# is missing, so a test script reads as its steps.

WL_TMP=
WL_PID=
WL_WIN=
WL_OUT=
WL_ERR=
WL_STATUS=
WL_XVFB_PID=
WL_PIDS=()
WL_RUNS=0

wl_init() {
    set -u
    WL_TMP=$(mktemp -d "${TMPDIR:-/tmp}/winlib.XXXXXX") || { echo "winlib: no temp dir" >&2; exit 1; }
    trap wl_cleanup EXIT
    # The programs read no settings of the user running the tests.
    export XDG_CONFIG_HOME=$WL_TMP/config
    trap 'exit 130' INT
    trap 'exit 143' TERM
    for tool in Xvfb xdotool import convert identify; do
        command -v "$tool" >/dev/null || wl_fail "missing tool: $tool"
    done
}

wl_cleanup() {
    local status=$?
    local pid
    for pid in "${WL_PIDS[@]}" $WL_XVFB_PID; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${WL_PIDS[@]}" $WL_XVFB_PID; do
        wl__gone "$pid" 2 || kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [[ -n $WL_TMP ]]; then
        if [[ $status -eq 0 && -z ${WL_KEEP:-} ]]; then
            rm -rf "$WL_TMP"
        else
            echo "winlib: files kept in $WL_TMP" >&2
        fi
    fi
    exit "$status"
}

wl_fail() {
    echo "FAIL: $*" >&2
    if [[ -n $WL_OUT && -s $WL_OUT ]]; then
        echo "--- stdout of the program:" >&2
        tail -n 40 "$WL_OUT" >&2
    fi
    if [[ -n $WL_ERR && -s $WL_ERR ]]; then
        echo "--- stderr of the program:" >&2
        tail -n 40 "$WL_ERR" >&2
    fi
    exit 1
}

wl_check() {
    local what=$1
    shift
    "$@" || wl_fail "$what"
}

# Process $1, ended and reaped, left out of the cleanup: it must not signal
# whatever gets that id next.
wl_forget() {
    local keep=() pid
    for pid in "${WL_PIDS[@]}"; do
        [[ $pid == "$1" ]] || keep+=("$pid")
    done
    WL_PIDS=("${keep[@]}")
}

# Ends process $1: TERM, then KILL after 5 s; reaped and forgotten.
wl_stop() {
    kill "$1" 2>/dev/null
    wl__gone "$1" 5 || kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    wl_forget "$1"
}

# Whether process $1 has ended (gone, or a zombie not yet reaped), waiting at
# most $2 seconds.
wl__gone() {
    local pid=$1 deadline
    deadline=$(wl__deadline "${2:-0}")
    while :; do
        if ! kill -0 "$pid" 2>/dev/null; then return 0; fi
        local state
        state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)
        [[ $state == Z || -z $state ]] && return 0
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

# Deadlines in milliseconds of the monotonic-enough wall clock.
wl__deadline() {
    local secs=${1:-10}
    echo $(( $(date +%s%3N) + ${secs%.*} * 1000 + $(wl__frac_ms "$secs") ))
}

wl__frac_ms() {
    local secs=$1
    [[ $secs == *.* ]] || { echo 0; return; }
    local frac=${secs#*.}000
    echo $(( 10#${frac:0:3} ))
}

wl__past() {
    (( $(date +%s%3N) > $1 ))
}

wl_start_xvfb() {
    local fdfile=$WL_TMP/xvfb.display deadline
    : >"$fdfile"
    # -displayfd: Xvfb picks a free display itself and writes its number, so
    # tests run side by side. The screen holds the largest window.
    Xvfb -displayfd 9 -screen 0 "${1:-${WL_XVFB_SCREEN:-1920x1200x24}}" -nolisten tcp -noreset \
        9>"$fdfile" >"$WL_TMP/xvfb.log" 2>&1 </dev/null &
    WL_XVFB_PID=$!
    deadline=$(wl__deadline 15)
    while ! grep -qE '^[0-9]+$' "$fdfile"; do
        kill -0 "$WL_XVFB_PID" 2>/dev/null || { cat "$WL_TMP/xvfb.log" >&2; wl_fail "Xvfb did not start"; }
        wl__past "$deadline" && wl_fail "Xvfb gave no display number"
        sleep 0.05
    done
    export DISPLAY=":$(head -n 1 "$fdfile")"
    # Mesa's software renderer starts a thread per core for every window;
    # two are plenty for 640 x 350 and keep tests that run side by side
    # from starving each other.
    export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
    unset WAYLAND_DISPLAY
}

wl_start() {
    local dir=$1
    shift
    local envs=()
    while [[ $# -gt 0 && $1 != -- ]]; do
        envs+=("$1")
        shift
    done
    [[ $# -gt 1 ]] || wl_fail "wl_start: no program after --"
    shift
    WL_RUNS=$((WL_RUNS + 1))
    WL_OUT=$WL_TMP/run$WL_RUNS.out
    WL_ERR=$WL_TMP/run$WL_RUNS.err
    # exec keeps one process id from the subshell to the program.
    (cd "$dir" && exec env "${envs[@]}" "$@" </dev/null >"$WL_OUT" 2>"$WL_ERR") &
    WL_PID=$!
    WL_PIDS+=("$WL_PID")
    WL_WIN=
    WL_STATUS=
}

wl_wait_window() {
    local deadline w
    deadline=$(wl__deadline "${1:-10}")
    while :; do
        w=$(xdotool search --onlyvisible --pid "$WL_PID" 2>/dev/null | head -n 1)
        if [[ -n $w ]]; then
            WL_WIN=$w
            return 0
        fi
        wl__gone "$WL_PID" && wl_fail "the program ended before it showed a window"
        wl__past "$deadline" && wl_fail "no window within ${1:-10} s"
        sleep 0.05
    done
}

wl_key() {
    xdotool key --delay "${WL_KEY_DELAY:-20}" "$@" || wl_fail "xdotool key $*"
}

wl_type() {
    xdotool type --delay "${WL_KEY_DELAY:-20}" "$1" || wl_fail "xdotool type $1"
}

wl_close_window() {
    [[ -n ${WL_WM_DELETE:-} && -x $WL_WM_DELETE ]] || wl_fail "wl_close_window: set WL_WM_DELETE to the wm_delete helper"
    "$WL_WM_DELETE" "$WL_WIN" || wl_fail "could not send WM_DELETE_WINDOW to $WL_WIN"
}

wl_shot() {
    [[ -n $WL_WIN ]] || wl_fail "wl_shot: no window"
    # import waits forever for a window that vanishes under it (a crash).
    timeout 10 import -window "$WL_WIN" "png:$1" 2>>"$WL_TMP/import.log" || wl_fail "import -window $WL_WIN failed"
}

# Where the window host puts the picture in a window of $1 x $2 pixels: the
# largest 4:3 rectangle, centred (w * 3 > h * 4: bars left and right, else
# above and below). Prints "width height x y".
wl_picture_rect() {
    local ww=$1 wh=$2 pw ph
    if (( ww * 3 > wh * 4 )); then
        ph=$wh
        pw=$(( wh * 4 / 3 ))
    else
        pw=$ww
        ph=$(( ww * 3 / 4 ))
    fi
    echo "$pw $ph $(( (ww - pw) / 2 )) $(( (wh - ph) / 2 ))"
}

wl_page() {
    local size ww wh pw ph px py
    size=$(identify -format '%w %h' "$1") || wl_fail "wl_page: cannot read $1"
    read -r ww wh <<<"$size"
    read -r pw ph px py <<<"$(wl_picture_rect "$ww" "$wh")"
    convert "$1" -crop "${pw}x${ph}+${px}+${py}" +repage -sample '640x350!' "png24:$2" ||
        wl_fail "wl_page: convert failed"
}

# True when everything outside the picture (the letterbox) is black.
wl_bars_black() {
    local size ww wh pw ph px py max
    size=$(identify -format '%w %h' "$1") || return 1
    read -r ww wh <<<"$size"
    read -r pw ph px py <<<"$(wl_picture_rect "$ww" "$wh")"
    max=$(convert "$1" -fill black -draw "rectangle $px,$py $((px + pw - 1)),$((py + ph - 1))" \
          -format '%[max]' info:) || return 1
    [[ $max == 0 ]]
}

wl_page_shot() {
    local shot=$WL_TMP/shot.png
    wl_shot "$shot"
    wl_page "$shot" "$1"
}

wl_same_pixels() {
    local a b
    a=$(convert "$1" -depth 8 rgb:- | md5sum) || return 1
    b=$(convert "$2" -depth 8 rgb:- | md5sum) || return 1
    [[ $a == "$b" && $(identify -format '%wx%h' "$1") == $(identify -format '%wx%h' "$2") ]]
}

wl_wait_change() {
    local deadline
    deadline=$(wl__deadline "${3:-10}")
    while :; do
        wl_page_shot "$2"
        wl_same_pixels "$1" "$2" || return 0
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

wl_wait_page() {
    local deadline
    deadline=$(wl__deadline "${3:-10}")
    while :; do
        wl_page_shot "$2"
        wl_same_pixels "$1" "$2" && return 0
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

wl_wait_line() {
    local deadline
    deadline=$(wl__deadline "${3:-10}")
    while ! grep -qE -- "$2" "$1" 2>/dev/null; do
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

wl_wait_file() {
    local deadline
    deadline=$(wl__deadline "${2:-10}")
    while [[ ! -e $1 ]]; do
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

wl_wait_title() {
    local deadline
    deadline=$(wl__deadline "${2:-10}")
    until [[ $(xdotool getwindowname "$WL_WIN" 2>/dev/null) == $1 ]]; do
        wl__past "$deadline" && return 1
        sleep 0.05
    done
}

wl_wait_exit() {
    wl__gone "$WL_PID" "${1:-10}" || return 1
    wait "$WL_PID"
    WL_STATUS=$?
    wl_forget "$WL_PID"
    return 0
}
