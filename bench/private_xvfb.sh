# Sourced by the window benchmarks: a private Xvfb on a free display as
# DISPLAY, a temporary folder $tmp, and on exit the program $prog (if any),
# the server and the folder go.
tmp=$(mktemp -d)
xvfb=
prog=
private_xvfb_cleanup() {
    [[ -n $prog ]] && kill "$prog" 2>/dev/null && wait "$prog" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap private_xvfb_cleanup EXIT
Xvfb -displayfd 9 -screen 0 1920x1200x24 -nolisten tcp -noreset 9>"$tmp/display" >/dev/null 2>&1 </dev/null &
xvfb=$!
until grep -qE '^[0-9]+$' "$tmp/display"; do sleep 0.05; done
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY
