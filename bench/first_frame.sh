#!/usr/bin/env bash
# Exec to the first present under a private Xvfb, for each viewer and for
# the plainest SDL2 program (first_frame_proto) in the same run: ROUNDS
# rounds in rotated order, medians. Two moments: the first present of all,
# and the first that shows a picture (not all black); see first_present.cpp.
#   bench/first_frame.sh BUILD [BEFORE_BIN] [ROUNDS]
# BUILD is this build's folder (bench/first_frame_proto,
# bench/libfirst_present.so, bin/); BEFORE_BIN, if given, holds another
# build's programs and driver file, measured beside them.
set -euo pipefail
build=$(cd "${1:?usage: first_frame.sh BUILD [BEFORE_BIN] [ROUNDS]}" && pwd)
before=${2:-}
rounds=${3:-11}
. "$(dirname "$0")/../tests/programs.sh"
ring_programs "$build"
programs=("${PROGRAMS[@]}")
configs=(prototype "${programs[@]}")
if [[ -n $before ]]; then
    before=$(cd "$before" && pwd)
    for p in "${programs[@]}"; do configs+=("before-$p"); done
fi

. "$(dirname "$0")/private_xvfb.sh"

# One run; prints "any_us drawn_us cpu_us", or "- - -" when nothing came in 10 s.
run() {
    local config=$1 bin dir
    case $config in
        prototype) bin=$build/bench/first_frame_proto dir=$build/bin ;;
        before-*) bin=$before/${config#before-} dir=$before ;;
        *) bin=$build/bin/$config dir=$build/bin ;;
    esac
    rm -f "$tmp/result"
    (
        export BGIPATH=$dir FIRST_PRESENT_FILE=$tmp/result LD_PRELOAD=$build/bench/libfirst_present.so
        FIRST_PRESENT_T0=${EPOCHREALTIME/./} exec "$bin" </dev/null >/dev/null 2>&1
    ) &
    prog=$!
    local i=0
    while [[ ! -f $tmp/result ]] && ((i++ < 1000)); do sleep 0.01; done
    kill "$prog" 2>/dev/null || true
    wait "$prog" 2>/dev/null || true
    prog=
    if [[ -f $tmp/result ]]; then cat "$tmp/result"; else echo "- - -"; fi
    sleep 0.2  # the server forgets the window before the next one
}

for ((r = 0; r < rounds; r++)); do
    n=${#configs[@]}
    for ((i = 0; i < n; i++)); do
        config=${configs[$(((i + r) % n))]}
        echo "$config $(run "$config")" >>"$tmp/results"
    done
done

median() {  # of column $2 for config $1, in ms
    awk -v c="$1" -v k="$2" '$1 == c && $k != "-" { print $k / 1000 }' "$tmp/results" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
proto_any=$(median prototype 2)
proto_drawn=$(median prototype 3)
proto_cpu=$(median prototype 4)
minus() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-") print "-"; else printf "%+.1f", a - b }'; }
printf "%-20s %12s %12s %8s %10s %8s\n" "first frame (median)" "present (ms)" "drawn (ms)" "- proto" "cpu (ms)" "- proto"
for config in "${configs[@]}"; do
    any=$(median "$config" 2)
    drawn=$(median "$config" 3)
    cpu=$(median "$config" 4)
    printf "%-20s %12s %12s %8s %10s %8s\n" "$config" "$any" "$drawn" "$(minus "$drawn" "$proto_drawn")" \
        "$cpu" "$(minus "$cpu" "$proto_cpu")"
done
missed=$(awk '$2 == "-"' "$tmp/results" | wc -l)
echo "(medians of $rounds round$(((rounds == 1)) || echo s), from exec to the present sent; drawn: the first picture not all" \
    "black; cpu: all threads' by then; goal: drawn within 30 ms of the prototype;" \
    "$missed run$(((missed == 1)) || echo s) showed nothing in 10 s)"
