#!/usr/bin/env bash
# Builds everything and runs every test: unit, in-process program and window
# tests (these start their own Xvfb), then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the browser version's
# tests in headless Chromium and Firefox, then each fuzz target for a bounded time. Set
# RING_FUZZ_SECONDS to change that time (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/setup.sh
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

# The tests that draw frames and pictures again under each other fast path
# this processor has (RING_ISA), so that every kernel's dispatch is tested.
isa_paths=build/tests/pc/isa_paths
in_force=$("$isa_paths" --in-force)
for isa in $("$isa_paths"); do
  [ "$isa" != "$in_force" ] || continue
  echo "== the picture tests with RING_ISA=$isa"
  [ "$(RING_ISA=$isa "$isa_paths" --in-force)" = "$isa" ]
  RING_ISA=$isa ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300 -L pictures
done

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRING_SANITIZE=ON -DRING_BENCH=OFF -DRING_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs" >/dev/null
# The window tests drive the real programs; under the sanitizers the
# in-process tests cover the same code, and one window test runs each
# program from start to quit (LeakSanitizer with tests/lsan.supp).
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 300 -LE window
ctest --test-dir build-asan --output-on-failure --timeout 300 -L sanitized

echo "== two builds of this commit, each package the same byte for byte"
scripts/reproducible.sh

echo "== the browser version, in headless Chromium and Firefox"
bash web/test.sh

# After the browser tests, which install emscripten: the new viewer's page too.
echo "== a new viewer made by scripts/new-viewer.sh, in a clone of HEAD"
bash tests/new-viewer/new_viewer_test.sh

echo "== fuzzing"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRING_FUZZ=ON -DRING_WINDOW=OFF -DRING_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" >/dev/null
seconds=${RING_FUZZ_SECONDS:-20}
pids=()
# Every target the fuzz build made (one a viewer, besides the layer's own).
for path in build-fuzz/fuzz/fuzz_*; do
  target=${path##*/}
  mkdir -p "build-fuzz/corpus/$target" build-fuzz/artifacts
  seeds=()
  [ -d "tests/fuzz/corpus/$target" ] && seeds=("tests/fuzz/corpus/$target")
  # New inputs go to the build's corpus; the seeds in tests/ are read only.
  build-fuzz/fuzz/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/artifacts/$target-" \
    "build-fuzz/corpus/$target" "${seeds[@]}" \
    >"build-fuzz/$target.log" 2>&1 &
  pids+=("$!:$target")
done
failed=0
passed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  target=${entry#*:}
  if wait "$pid"; then
    echo "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "build-fuzz/$target.log" | tail -1)"
    passed=$((passed + 1))
  else
    echo "$target: FAILED"
    tail -n 40 "build-fuzz/$target.log"
    failed=$((failed + 1))
  fi
done
echo "fuzzing: $passed passed, $failed failed"
((failed == 0))
