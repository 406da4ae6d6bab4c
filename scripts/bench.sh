#!/usr/bin/env bash
# Builds everything, runs the benchmarks and prints, for each program, the
# median time of a frame and its ratio to the floor of the same run (clearing
# one page and turning one page into 32-bit pixels), the window's present
# path, and the recordings.
#   scripts/bench.sh [--quick] [REPETITIONS]
# --quick runs every benchmark for a moment (the test that keeps this script
# working); RING_BUILD names a build folder that is already built, instead of
# setting up and building build/.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=
if [[ ${1:-} == --quick ]]; then
  quick=1
  shift
fi
reps=${1:-7}
min_time=0.2
if [[ -n $quick ]]; then
  reps=1
  min_time=0.01
fi
build=${RING_BUILD:-}
if [[ -z $build ]]; then
  build=build
  scripts/setup.sh >/dev/null
fi
tables=scripts/bench_tables.py

# JSON: every benchmark fits it, with or without counters of its own.
run() {
  local bench=$1 min=$2
  shift 2
  "$build/bench/$bench" --benchmark_repetitions="$reps" --benchmark_min_time="$min" \
    --benchmark_report_aggregates_only=true --benchmark_format=json "$@" 2>/dev/null
}

run draw_bench "$(awk -v t="$min_time" 'BEGIN { print t / 2 }')" | python3 "$tables" draw
echo
run frame_bench "$min_time" | python3 "$tables" frame
# The window's present path alone: each filter's scaler against writing and
# copying the same picture bytes (the floor) in the same run.
echo
run present_bench "$(awk -v t="$min_time" 'BEGIN { print t / 2 }')" | python3 "$tables" present
echo
# Ten seconds of each viewer recorded: the CPU a page of the main thread
# (plain and recorded), of the encoder thread and of the whole process, the
# file's size and frames.
"$build/bench/record_bench" --benchmark_format=json 2>/dev/null | python3 "$tables" record

# The rest is not in the quick run: a window each, and the browser build.
[[ -n $quick ]] && exit 0
echo
# The programs' size stripped, and exec to their first frame in a window,
# each beside its floor (bench/binary_size.sh, bench/first_frame.sh).
bench/binary_size.sh "$build"
echo
bench/first_frame.sh "$build"
echo
# What recording adds to each viewer's CPU a frame in a window at 960 x 720,
# by thread (main, encoder, other) and the X server's.
bench/record_window.sh "$build"
# The window's own CPU a frame beside the prototype's that scales straight
# into the window's surface, each filter (bench/window_cost.sh).
echo
bench/window_cost.sh "$build"
# Each viewer natively on Wayland beside XWayland under the same weston
# (bench/wayland_cost.sh).
echo
bench/wayland_cost.sh "$build"

# The browser page in headless Chromium beside a three.js wireframe torus
# page (bench/web, three from npm as pinned there): pages a second and the
# CPU of all Chromium processes, drawn by the module's scaler, by the WebGL
# shader and while recording. Not in the quick run: it needs the browser build.
echo
. scripts/packages.sh
install_missing bench-web chromium
web/build.sh >/dev/null
(cd web/test && { [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund >&2; })
(cd bench/web && { [ -f node_modules/three/build/three.module.js ] || npm ci --no-audit --no-fund >&2; })
node bench/web/bench.mjs "${RING_WEB_BUILD:-build-web}/site" 3 5
