#!/usr/bin/env bash
# Each program's size stripped (as the package installs it) against the goal
# of 250 KB, beside the plainest SDL2 program (first_frame_proto) as the
# floor, with the sections that make it up; .bss is memory at run time only.
#   bench/binary_size.sh BUILD [BEFORE_BIN]
# BEFORE_BIN, if given, holds another build's programs, shown beside them.
set -euo pipefail
build=$(cd "${1:?usage: binary_size.sh BUILD [BEFORE_BIN]}" && pwd)
before=${2:-}
goal_kb=250
. "$(dirname "$0")/../tests/programs.sh"
ring_programs "$build"
programs=("${PROGRAMS[@]}")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rows=()
for p in "${programs[@]}"; do rows+=("$p=$build/bin/$p"); done
[[ -n $before ]] && for p in "${programs[@]}"; do rows+=("before-$p=$before/$p"); done
[[ -x $build/bench/first_frame_proto ]] && rows+=("prototype=$build/bench/first_frame_proto")

printf "%-20s %10s %8s %9s %9s %9s %9s %9s\n" "stripped (kB)" "file" "x goal" ".text" ".rodata" ".eh_frame" ".data" ".bss"
for row in "${rows[@]}"; do
    name=${row%%=*}
    bin=${row#*=}
    [[ -f $bin ]] || { printf "%-20s %10s\n" "$name" "(none)"; continue; }
    strip -o "$tmp/s" "$bin"
    bytes=$(stat -c %s "$tmp/s")
    size -A "$tmp/s" | awk -v n="$name" -v b="$bytes" -v g="$goal_kb" '
        { s[$1] = $2 }
        END {
            printf "%-20s %10.1f %8.2f %9.1f %9.1f %9.1f %9.1f %9.1f\n", n, b / 1000, b / 1000 / g,
                s[".text"] / 1000, s[".rodata"] / 1000, s[".eh_frame"] / 1000, s[".data"] / 1000, s[".bss"] / 1000
        }'
done
echo "(kB = 1000 bytes; goal: under $goal_kb kB stripped; the prototype is the floor: SDL2 and one window, nothing else)"
