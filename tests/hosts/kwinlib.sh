# kwinlib.sh: how to start Debian's KWin (kwin-wayland) here, for the tests
# and benchmarks that run it on its X11 backend.
#
#   kw_command DIR   sets KWIN to the command that starts kwin_wayland with
#                    its settings and caches under DIR, no session bus, and
#                    its software compositing (QPainter: its OpenGL on the X11
#                    backend wants EGL on X pixmaps, which Xvfb has not);
#                    false when it is not installed
#
# kwin_wayland carries a file capability (CAP_SYS_RESOURCE): where the
# bounding set lacks it (a container) exec is refused. Started through its
# dynamic loader it runs without it; its own Qt platform plugin then must be
# told that this is KWin.

kw_command() {
    local dir=$1 path loader
    path=$(command -v kwin_wayland) || return 1
    mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/cache" || return 1
    KWIN=(env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
          DBUS_SESSION_BUS_ADDRESS=disabled: KWIN_COMPOSE=Q)
    if "$path" --version >/dev/null 2>&1; then
        KWIN+=("$path")
        return 0
    fi
    loader=$(readelf -lW "$path" 2>/dev/null | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
    [[ -x $loader ]] || return 1
    KWIN+=(KWIN_FORCE_OWN_QPA=1 "$loader" "$path")
}
