#!/usr/bin/env bash
# CPU per presented frame in a window under a private Xvfb: the program's
# and the X server's together (every thread, from /proc), over a window of
# SECS seconds, divided by the frames presented in it (counted by
# libpresent_counter.so preloaded in front of SDL). Each configuration at
# each size, ROUNDS rounds in rotated order; prints the median of each cell,
# and for each filter the median over the rounds of the program's own CPU
# against the better prototype's in the same round
# (bench/surface_rect_proto: the page straight into the window's surface,
# "proto-" storing every row from registers, "proto-copy-" copying every row
# from one made in cache).
#   bench/window_cost.sh BUILD [BEFORE] [ROUNDS] [SECS]
# BUILD is this build's folder (bench/window_viewer, bench/libpresent_counter.so);
# BEFORE, if given, is another build's folder (its bench/window_viewer with
# each filter) or its bin folder (its wirering, with its default filter).
# WINDOW_COST_SIZES="960x720 ..." picks the sizes (the screen is 3840 x 2160),
# WINDOW_COST_ONLY="sharp proto-sharp ..." the configurations,
# WINDOW_COST_PROGRAM=solidring the viewer (wirering unless given; a BEFORE
# build's window_viewer must know --program for another).
# The server and the program stay on the two idlest CPUs (PRIVATE_XVFB_PIN
# in private_xvfb.sh; set it empty to let them move).
# WINDOW_COST_IDLE=1 measures the help page instead (h pressed, the program
# waiting for a key) at 960 x 720: the share of one core, program + Xvfb.
set -euo pipefail
build=$(cd "${1:?usage: window_cost.sh BUILD [BEFORE] [ROUNDS] [SECS]}" && pwd)
before=${2:+$(cd "$2" && pwd)}
rounds=${3:-3}
secs=${4:-10}
program=${WINDOW_COST_PROGRAM:-wirering}
. "$(dirname "$0")/../tests/programs.sh"
start_keys=$(ring_start_keys "$build" "$program")  # past a help page it starts on
read -r -a sizes <<<"${WINDOW_COST_SIZES:-960x720 1920x1080 3840x2160}"
sizes=("${sizes[@]/x/ }")
filters=(sharp nearest integer)
configs=()
if [[ -n $before && -x $before/bench/window_viewer ]]; then
    configs+=("${filters[@]/#/before-}")
elif [[ -n $before ]]; then
    configs+=("before")
fi
configs+=("${filters[@]}")
[[ -x $build/bench/surface_rect_proto ]] && configs+=("${filters[@]/#/proto-}" "${filters[@]/#/proto-copy-}")
[[ -n ${WINDOW_COST_RENDERER:-} ]] && configs+=("renderer-sharp")
[[ -n ${WINDOW_COST_ONLY:-} ]] && read -r -a configs <<<"$WINDOW_COST_ONLY"

PRIVATE_XVFB_SCREEN=3840x2160x24
: "${PRIVATE_XVFB_PIN=idle}"  # the server and the program each on a CPU of its own
. "$(dirname "$0")/private_xvfb.sh"

# One run: config, size; prints "ms_per_frame fps".
run() {
    local config=$1 w=$2 h=$3 cmd
    case $config in
        before) cmd=(env BGIPATH="$before" "$before/wirering") ;;
        before-*) cmd=(env BGIPATH="$before/bin" "$before/bench/window_viewer" --program "$program" --filter "${config#before-}") ;;
        proto-copy-*) cmd=("$build/bench/surface_rect_proto" --copy --filter "${config#proto-copy-}") ;;
        proto-*) cmd=("$build/bench/surface_rect_proto" --filter "${config#proto-}") ;;
        renderer-sharp) cmd=(env BGIPATH="$build/bin" "$build/bench/window_viewer" --program "$program" --filter sharp --presenter renderer) ;;
        *) cmd=(env BGIPATH="$build/bin" "$build/bench/window_viewer" --program "$program" --filter "$config") ;;
    esac
    start_counted "$build" "${cmd[@]}"
    xdotool windowmove "$win" 0 0 windowsize "$win" "$w" "$h"
    sleep 1  # settle at the new size, with the focus
    [[ $config == proto-* || -z $start_keys ]] || xdotool type "$start_keys"
    sleep 1
    [[ -n ${WINDOW_COST_IDLE:-} ]] && xdotool key h && sleep 1
    local p0 x0 f0 p1 x1 f1
    p0=$(cpu_ns "$prog"); x0=$(cpu_ns "$xvfb"); f0=$(presented)
    sleep "$secs"
    p1=$(cpu_ns "$prog"); x1=$(cpu_ns "$xvfb"); f1=$(presented)
    kill "$prog"; wait "$prog" 2>/dev/null || true
    prog=
    if [[ -n ${WINDOW_COST_IDLE:-} ]]; then  # percent of a core instead of ms a frame
        awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v f=$((f1 - f0)) -v s="$secs" \
            'BEGIN { printf "%.2f %.2f %.1f\n", (p + x) * 100 / 1e9 / s, p * 100 / 1e9 / s, f / s }'
        return
    fi
    awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v f=$((f1 - f0)) -v s="$secs" \
        'BEGIN { printf "%.3f %.3f %.1f\n", (p + x) / 1e6 / f, p / 1e6 / f, f / s }'
}
[[ -n ${WINDOW_COST_IDLE:-} ]] && sizes=("960 720")

for ((r = 0; r < rounds; r++)); do
    n=${#configs[@]}
    for ((i = 0; i < n; i++)); do
        config=${configs[$(((i + r) % n))]}
        for size in "${sizes[@]}"; do
            read -r w h <<<"$size"
            echo "$config $w $h $(run "$config" "$w" "$h") $r" | tee -a "$tmp/results" >&2
        done
    done
done

echo
printf "%-20s" "$([[ -n ${WINDOW_COST_IDLE:-} ]] && echo "% core (fps)" || echo "ms/frame (fps)")"
for size in "${sizes[@]}"; do printf "%28s" "${size/ /x}"; done
echo
for config in "${configs[@]}"; do
    printf "%-20s" "$config"
    for size in "${sizes[@]}"; do
        read -r w h <<<"$size"
        cell=$(awk -v c="$config" -v w="$w" -v h="$h" '$1 == c && $2 == w && $3 == h { print $4, $5, $6 }' \
            "$tmp/results" | sort -n | awk '{ t[NR] = $1; o[NR] = $2; f[NR] = $3 }
              END { m = int((NR + 1) / 2); printf "%.3f (own %.3f, %.0f fps)", t[m], o[m], f[m] }')
        printf "%28s" "$cell"
    done
    echo
done
echo "($program; medians of $rounds round$(((rounds == 1)) || echo s) of ${secs} s; total = program + Xvfb; own = the program alone${PRIVATE_XVFB_PIN:+; on CPUs $PRIVATE_XVFB_PIN})"
[[ -n ${WINDOW_COST_IDLE:-} ]] && exit 0

# The program's own CPU a frame over the better prototype's, each filter
# (goal: 1.1 at most): in each round over the better of the two prototypes'
# rounds, and the median of the rounds. Pairing by round takes out the
# machine's drift from one round to the next.
ratio() {
    awk -v c="$1" -v w="$2" -v h="$3" -v p="proto-$4" -v q="proto-copy-$4" '
        $2 == w && $3 == h && $1 == c { own[$7] = $5 }
        $2 == w && $3 == h && ($1 == p || $1 == q) { if (!($7 in best) || $5 < best[$7]) best[$7] = $5 }
        END {
            n = 0
            for (r in own) if ((r in best) && best[r] > 0) v[++n] = own[r] / best[r]
            if (!n) { print "-"; exit }
            for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            printf "%.2f", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }' "$tmp/results"
}
echo
printf "%-20s" "own / prototype"
for size in "${sizes[@]}"; do printf "%12s" "${size/ /x}"; done
echo
for config in "${configs[@]}"; do
    [[ $config == proto-* || $config == before || $config == renderer-* ]] && continue
    printf "%-20s" "$config"
    for size in "${sizes[@]}"; do
        read -r w h <<<"$size"
        printf "%12s" "$(ratio "$config" "$w" "$h" "${config#before-}")"
    done
    echo
done
echo "(each round's own CPU over the better prototype's in that round; the median of $rounds round$(((rounds == 1)) || echo s))"
