#!/usr/bin/env bash
# Builds everything, runs the frame benchmarks and prints, for each program,
# the median time of a frame and its ratio to the floor of the same run
# (clearing one page and turning one page into 32-bit pixels).
#   scripts/bench.sh [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${1:-7}
scripts/setup.sh >/dev/null
csv=$(build/bench/frame_bench --benchmark_repetitions="$reps" --benchmark_min_time=0.2 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
build/bench/draw_bench --benchmark_repetitions=3 --benchmark_min_time=0.1 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median|^Benchmark|^-' || true
echo
echo "$csv" | awk -F, '
  /_median"?,/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/^BM_/, "", name)
    ns[name] = $3; order[++n] = name
  }
  END {
    floor = ns["Floor"]
    printf "%-28s %12s %12s\n", "frame (median of '"$reps"')", "time (us)", "x floor"
    for (i = 1; i <= n; i++) {
      k = order[i]
      printf "%-28s %12.1f %12.2f\n", k, ns[k] / 1000, ns[k] / floor
    }
  }'

# The window's present path alone: each filter's scaler against writing and
# copying the same picture bytes (the floor) in the same run.
echo
build/bench/present_bench --benchmark_repetitions="$reps" --benchmark_min_time=0.1 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | awk -F, '
  /_median"?,/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    split(name, part, "/"); ns[name] = $3
    if (!(part[2] in seen)) { seen[part[2]] = 1; sizes[++n] = part[2] }
    if (!(part[1] in kseen)) { kseen[part[1]] = 1; kinds[++m] = part[1] }
  }
  END {
    printf "%-18s %12s %10s %10s\n", "present (median)", "time (us)", "x memset", "x memcpy"
    for (i = 1; i <= n; i++) {
      s = sizes[i]; set = ns["Floor_memset/" s]; cpy = ns["Floor_memcpy/" s]
      for (j = 1; j <= m; j++) {
        k = kinds[j] "/" s
        printf "%-30s %10.1f %10.2f %10.2f\n", k, ns[k] / 1000, ns[k] / set, ns[k] / cpy
      }
    }
  }'
echo
# Ten seconds of each viewer recorded: the encoder's CPU time a recorded
# second, the file's size and frames.
build/bench/record_bench 2>/dev/null | grep -E '^BM_|^Benchmark|^-' || true
echo
# The programs' size stripped, and exec to their first frame in a window,
# each beside its floor (bench/binary_size.sh, bench/first_frame.sh).
bench/binary_size.sh build
echo
bench/first_frame.sh build
