#!/usr/bin/env bash
# CPU per presented frame in a window under a private Xvfb: the program's
# and the X server's together (utime + stime from /proc), over a window of
# SECS seconds, divided by the frames presented in it (counted by
# libpresent_counter.so preloaded in front of SDL). Each configuration at
# each size, ROUNDS rounds in rotated order; prints the median of each cell.
#   bench/window_cost.sh BUILD [BEFORE_BIN] [ROUNDS] [SECS]
# BUILD is this build's folder (bench/window_viewer, bench/libpresent_counter.so);
# BEFORE_BIN, if given, holds another build's wirering and driver file.
# WINDOW_COST_IDLE=1 measures the help page instead (h pressed, the program
# waiting for a key) at 960 x 720: the share of one core, program + Xvfb.
set -euo pipefail
build=$(cd "${1:?usage: window_cost.sh BUILD [BEFORE_BIN] [ROUNDS] [SECS]}" && pwd)
before=${2:-}
rounds=${3:-3}
secs=${4:-10}
sizes=("640 480" "960 720" "1920 1080" "1920 1200")
configs=()
[[ -n $before ]] && configs+=("before")
configs+=("sharp" "nearest" "integer")
[[ -n ${WINDOW_COST_RENDERER:-} ]] && configs+=("renderer-sharp")

tmp=$(mktemp -d)
xvfb=
prog=
cleanup() {
    [[ -n $prog ]] && kill "$prog" 2>/dev/null && wait "$prog" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 9 -screen 0 1920x1200x24 -nolisten tcp -noreset 9>"$tmp/display" >/dev/null 2>&1 </dev/null &
xvfb=$!
until grep -qE '^[0-9]+$' "$tmp/display"; do sleep 0.05; done
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY
hz=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
frames() { od -An -tu8 "$tmp/count" | tr -d ' '; }

# One run: config, size; prints "ms_per_frame fps".
run() {
    local config=$1 w=$2 h=$3 cmd win
    case $config in
        before) cmd=(env BGIPATH="$before" "$before/wirering") ;;
        renderer-sharp) cmd=(env BGIPATH="$build/bin" "$build/bench/window_viewer" --filter sharp --presenter renderer) ;;
        *) cmd=(env BGIPATH="$build/bin" "$build/bench/window_viewer" --filter "$config") ;;
    esac
    rm -f "$tmp/count"
    PRESENT_COUNTER_FILE=$tmp/count LD_PRELOAD=$build/bench/libpresent_counter.so \
        "${cmd[@]}" </dev/null >/dev/null 2>&1 &
    prog=$!
    win=
    until [[ -n $win ]]; do
        sleep 0.05
        win=$(xdotool search --onlyvisible --pid "$prog" 2>/dev/null | head -n 1) || true
    done
    xdotool windowmove "$win" 0 0 windowsize "$win" "$w" "$h"
    sleep 2  # settle at the new size
    [[ -n ${WINDOW_COST_IDLE:-} ]] && xdotool key h && sleep 1
    local p0 x0 f0 p1 x1 f1
    p0=$(ticks "$prog"); x0=$(ticks "$xvfb"); f0=$(frames)
    sleep "$secs"
    p1=$(ticks "$prog"); x1=$(ticks "$xvfb"); f1=$(frames)
    kill "$prog"; wait "$prog" 2>/dev/null || true
    prog=
    if [[ -n ${WINDOW_COST_IDLE:-} ]]; then  # percent of a core instead of ms a frame
        awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v f=$((f1 - f0)) -v hz="$hz" -v s="$secs" \
            'BEGIN { printf "%.2f %.2f %.1f\n", (p + x) * 100 / hz / s, p * 100 / hz / s, f / s }'
        return
    fi
    awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v f=$((f1 - f0)) -v hz="$hz" -v s="$secs" \
        'BEGIN { printf "%.2f %.2f %.1f\n", (p + x) * 1000 / hz / f, p * 1000 / hz / f, f / s }'
}
[[ -n ${WINDOW_COST_IDLE:-} ]] && sizes=("960 720")

for ((r = 0; r < rounds; r++)); do
    n=${#configs[@]}
    for ((i = 0; i < n; i++)); do
        config=${configs[$(((i + r) % n))]}
        for size in "${sizes[@]}"; do
            read -r w h <<<"$size"
            echo "$config $w $h $(run "$config" "$w" "$h")" | tee -a "$tmp/results" >&2
        done
    done
done

echo
printf "%-16s" "$([[ -n ${WINDOW_COST_IDLE:-} ]] && echo "% core (fps)" || echo "ms/frame (fps)")"
for size in "${sizes[@]}"; do printf "%24s" "${size/ /x}"; done
echo
for config in "${configs[@]}"; do
    printf "%-16s" "$config"
    for size in "${sizes[@]}"; do
        read -r w h <<<"$size"
        cell=$(awk -v c="$config" -v w="$w" -v h="$h" '$1 == c && $2 == w && $3 == h { print $4, $5, $6 }' \
            "$tmp/results" | sort -n | awk '{ t[NR] = $1; o[NR] = $2; f[NR] = $3 }
              END { m = int((NR + 1) / 2); printf "%.2f (own %.2f, %.0f fps)", t[m], o[m], f[m] }')
        printf "%24s" "$cell"
    done
    echo
done
echo "(medians of $rounds rounds of ${secs} s; total = program + Xvfb; own = the program alone)"
