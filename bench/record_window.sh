#!/usr/bin/env bash
# What recording adds to a viewer's CPU a frame in a window under a private
# Xvfb, thread by thread: each viewer at 960 x 720 run plain and with
# --record, the CPU over SECS seconds (from /proc/PID/task) of the program's
# main thread, its GIF encoder thread, its other threads, and the X server,
# each divided by the frames presented (libpresent_counter.so preloaded in
# front of SDL).
# ROUNDS rounds in rotated order; prints medians. BEFORE_BIN, if given,
# holds another build's programs and driver file, measured in the same run
# (a build whose encoder thread has no name counts it among the others).
#   bench/record_window.sh BUILD [BEFORE_BIN] [ROUNDS] [SECS]
set -euo pipefail
build=$(cd "${1:?usage: record_window.sh BUILD [BEFORE_BIN] [ROUNDS] [SECS]}" && pwd)
before=${2:-}
rounds=${3:-3}
secs=${4:-8}
builds=("$build/bin")
[[ -n $before ]] && builds=("$(cd "$before" && pwd)" "$build/bin")
. "$(dirname "$0")/../tests/programs.sh"
ring_programs "$build"
declare -A start_keys
for program in "${PROGRAMS[@]}"; do start_keys[$program]=$(ring_start_keys "$build" "$program"); done

. "$(dirname "$0")/private_xvfb.sh"

# One run: bin folder, program, plain|record; prints ms a frame of the main
# thread, the encoder, the other threads and the X server.
run() {
    local bin=$1 program=$2 mode=$3 args=()
    rm -f "$tmp/rec.gif"
    [[ $mode == record ]] && args=(--record "$tmp/rec.gif")
    start_counted "$build" env BGIPATH="$bin" "$bin/$program" "${args[@]}"
    xdotool windowmove "$win" 0 0 windowsize "$win" 960 720
    # A help page that it starts on: its start keys leave it
    if [[ -n ${start_keys[$program]} ]]; then
        sleep 0.5
        xdotool type --window "$win" "${start_keys[$program]}"
    fi
    sleep 2  # settle at the new size
    local p0 s0 f0 p1 s1 f1
    p0=$(thread_cpu_ns "$prog"); s0=$(cpu_ns "$xvfb"); f0=$(presented)
    sleep "$secs"
    p1=$(thread_cpu_ns "$prog"); s1=$(cpu_ns "$xvfb"); f1=$(presented)
    kill "$prog"; wait "$prog" 2>/dev/null || true
    prog=
    echo "$p0 $s0 $p1 $s1" | awk -v f=$((f1 - f0)) '
        { for (i = 1; i <= 4; i++) printf "%.4f ", ($(i + 4) - $i) / 1e6 / f; print "" }'
}

cells=()
for ((b = 0; b < ${#builds[@]}; b++)); do
    for program in "${PROGRAMS[@]}"; do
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

# The median of column COL (4 main, 5 encoder, 6 other, 7 server) of a cell.
med() { awk -v b="$1" -v p="$2" -v m="$3" -v c="$4" '$1 == b && $2 == p && $3 == m { print $c }' "$tmp/results" |
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo
echo "960 x 720, CPU ms a frame presented, by thread (main: the viewer's; encoder: the GIF recorder's;"
echo "other: the program's other threads; X: the X server)"
printf "%-18s | %-20s | %-27s | %-34s | %5s\n" "" "plain" "recorded" "recording adds" ""
printf "%-18s | %6s %6s %6s | %6s %6s %6s %6s | %6s %6s %6s %6s %6s | %5s\n" "" main other X \
    main enc other X main enc other X all goal
for ((b = 0; b < ${#builds[@]}; b++)); do
    label=this; [[ ${#builds[@]} -gt 1 && $b -eq 0 ]] && label=before
    for program in "${PROGRAMS[@]}"; do
        v=()
        for mode in plain record; do
            for col in 4 5 6 7; do v+=("$(med "$b" "$program" "$mode" "$col")"); done
        done
        echo "${v[*]}" | awk -v l="$label $program" '{
            printf "%-18s | %6.3f %6.3f %6.3f | %6.3f %6.3f %6.3f %6.3f |", l, $1, $3, $4, $5, $6, $7, $8
            printf " %6.3f %6.3f %6.3f %6.3f %6.3f | %5.1f\n", $5 - $1, $6 - $2, $7 - $3, $8 - $4,
                $5 + $6 + $7 + $8 - ($1 + $2 + $3 + $4), 0.2 }'
    done
done
echo "(medians of $rounds round$(((rounds == 1)) || echo s) of $secs s, each thread's column on its own)"
