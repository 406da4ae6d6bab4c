# Sourced by the window benchmarks: a private Xvfb on a free display as
# DISPLAY (its screen PRIVATE_XVFB_SCREEN, default 1920x1200x24), a temporary
# folder $tmp, and on exit the program $prog (if any), the server and the
# folder go. Also what they measure with:
#   cpu_ns PID         CPU time of all the process's threads, in ns (finer
#                      than the clock ticks of /proc/PID/stat)
#   thread_cpu_ns PID  the same by thread, as three numbers: the main
#                      thread's, the GIF encoder's (ring-gif) and the rest's
#   start_counted BUILD CMD...
#                      runs CMD with BUILD's present counter preloaded, as
#                      $prog, and waits for its window, as $win
#   presented          the presents counted so far
tmp=$(mktemp -d)
xvfb=
prog=
private_xvfb_cleanup() {
    [[ -n $prog ]] && kill "$prog" 2>/dev/null && wait "$prog" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap private_xvfb_cleanup EXIT
# The n CPUs that were idlest over the last second, by number; CPU 0, which
# takes most of the machine's interrupts, only when there are no others.
idlest_cpus() {
    local a b
    a=$(grep -E '^cpu[0-9]' /proc/stat)
    sleep 1
    b=$(grep -E '^cpu[0-9]' /proc/stat)
    paste <(echo "$a") <(echo "$b") | awk '
        { half = NF / 2; busy = 0
          for (i = 2; i <= half; i++) if (i != 5 && i != 6) busy += $(half + i) - $i
          cpu = substr($1, 4)
          print (cpu == 0), busy, cpu }' | sort -n -k1,1 -k2,2 | head -n "$1" | awk '{ print $3 }' | sort -n |
        tr '\n' ' '
}
# PRIVATE_XVFB_PIN="S P" keeps the server on CPU S and the program on CPU P
# (PRIVATE_XVFB_PIN=idle: the two idlest): then neither moves between cores,
# and caches, from one round to the next.
[[ ${PRIVATE_XVFB_PIN:-} == idle ]] && PRIVATE_XVFB_PIN=$(idlest_cpus 2)
read -r -a private_xvfb_pin <<<"${PRIVATE_XVFB_PIN:-}"
pin_server=() pin_program=()
if ((${#private_xvfb_pin[@]} == 2)); then
    pin_server=(taskset -c "${private_xvfb_pin[0]}")
    pin_program=(taskset -c "${private_xvfb_pin[1]}")
fi
"${pin_server[@]}" Xvfb -displayfd 9 -screen 0 "${PRIVATE_XVFB_SCREEN:-1920x1200x24}" -nolisten tcp -noreset \
    9>"$tmp/display" >/dev/null 2>&1 </dev/null &
xvfb=$!
until grep -qE '^[0-9]+$' "$tmp/display"; do sleep 0.05; done
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f", t }'; }
thread_cpu_ns() {
    local task main=0 encoder=0 other=0 ns
    for task in /proc/"$1"/task/*; do
        ns=$(awk '{ print $1 }' "$task/schedstat" 2>/dev/null) || continue
        if [[ ${task##*/} == "$1" ]]; then
            main=$((main + ns))
        elif [[ $(cat "$task/comm" 2>/dev/null) == ring-gif ]]; then
            encoder=$((encoder + ns))
        else
            other=$((other + ns))
        fi
    done
    echo "$main $encoder $other"
}
presented() { od -An -tu8 "$tmp/count" | tr -d ' '; }
start_counted() {
    local build=$1
    shift
    rm -f "$tmp/count"
    PRESENT_COUNTER_FILE=$tmp/count LD_PRELOAD=$build/bench/libpresent_counter.so "${pin_program[@]}" "$@" \
        </dev/null >/dev/null 2>&1 &
    prog=$!
    win=
    until [[ -n $win ]]; do
        sleep 0.05
        win=$(xdotool search --onlyvisible --pid "$prog" 2>/dev/null | head -n 1) || true
    done
}
