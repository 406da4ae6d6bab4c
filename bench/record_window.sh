#!/usr/bin/env bash
# What recording adds to a viewer's CPU a frame in a window under a private
# Xvfb: each viewer at 960 x 720 run plain and with --record, the program's
# CPU (every thread, from /proc) over SECS seconds divided by
# the frames presented (libpresent_counter.so preloaded in front of SDL).
# ROUNDS rounds in rotated order; prints medians. BEFORE_BIN, if given,
# holds another build's programs and driver file, measured in the same run.
#   bench/record_window.sh BUILD [BEFORE_BIN] [ROUNDS] [SECS]
set -euo pipefail
build=$(cd "${1:?usage: record_window.sh BUILD [BEFORE_BIN] [ROUNDS] [SECS]}" && pwd)
before=${2:-}
rounds=${3:-3}
secs=${4:-8}
builds=("$build/bin")
[[ -n $before ]] && builds=("$(cd "$before" && pwd)" "$build/bin")

. "$(dirname "$0")/private_xvfb.sh"

# One run: bin folder, program, plain|record; prints ms a frame.
run() {
    local bin=$1 program=$2 mode=$3 args=()
    rm -f "$tmp/rec.gif"
    [[ $mode == record ]] && args=(--record "$tmp/rec.gif")
    start_counted "$build" env BGIPATH="$bin" "$bin/$program" "${args[@]}"
    xdotool windowmove "$win" 0 0 windowsize "$win" 960 720
    # solidring starts on its help page: a key leaves it
    [[ $program == solidring ]] && sleep 0.5 && xdotool key --window "$win" space
    sleep 2  # settle at the new size
    local p0 f0 p1 f1
    p0=$(cpu_ns "$prog"); f0=$(presented)
    sleep "$secs"
    p1=$(cpu_ns "$prog"); f1=$(presented)
    kill "$prog"; wait "$prog" 2>/dev/null || true
    prog=
    awk -v p=$((p1 - p0)) -v f=$((f1 - f0)) 'BEGIN { printf "%.3f\n", p / 1e6 / f }'
}

cells=()
for ((b = 0; b < ${#builds[@]}; b++)); do
    for program in wirering wirering-b solidring; do
        for mode in plain record; do cells+=("$b $program $mode"); done
    done
done
for ((r = 0; r < rounds; r++)); do
    n=${#cells[@]}
    for ((i = 0; i < n; i++)); do
        read -r b program mode <<<"${cells[$(((i + r) % n))]}"
        echo "$b $program $mode $(run "${builds[$b]}" "$program" "$mode")" | tee -a "$tmp/results" >&2
    done
done

med() { awk -v b="$1" -v p="$2" -v m="$3" '$1 == b && $2 == p && $3 == m { print $4 }' "$tmp/results" |
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo
printf "%-22s %10s %10s %10s %6s\n" "960 x 720, ms/frame" "plain" "recorded" "recording" "goal"
for ((b = 0; b < ${#builds[@]}; b++)); do
    label=this; [[ ${#builds[@]} -gt 1 && $b -eq 0 ]] && label=before
    for program in wirering wirering-b solidring; do
        p=$(med "$b" "$program" plain); q=$(med "$b" "$program" record)
        awk -v l="$label $program" -v p="$p" -v q="$q" 'BEGIN { printf "%-22s %10.3f %10.3f %10.3f %6.1f\n", l, p, q, q - p, 0.2 }'
    done
done
echo "(medians of $rounds round$(((rounds == 1)) || echo s) of $secs s; the program's own CPU, all its threads)"
