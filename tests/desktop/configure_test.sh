#!/bin/bash
# The build without GoogleTest and Google Benchmark, as on a machine that has
# only what the programs need: it configures with the programs alone, and
# asking for the tests or benchmarks there stops with what to install.
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
. "$SOURCE/tests/programs.sh"
CXX_COMPILER=${1:?usage: configure_test.sh CXX_COMPILER}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# configure NAME ARGS...: a fresh build folder $tmp/NAME where neither
# library can be found; its output in $tmp/NAME.log.
configure() {
    local name=$1
    shift
    cmake -S "$SOURCE" -B "$tmp/$name" -DCMAKE_CXX_COMPILER="$CXX_COMPILER" \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "$@" \
        >"$tmp/$name.log" 2>&1
}

# --- Asked for nothing: the programs, no tests, no benchmarks ---
configure plain || { cat "$tmp/plain.log" >&2; fail "the build does not configure without the test libraries"; }
targets=$(cmake --build "$tmp/plain" --target help) || fail "no target list"
# Every program of the list that this configure wrote.
ring_programs "$tmp/plain" || exit 1
for t in "${PROGRAMS[@]}" driverfile; do
    grep -qE "^\.\.\. $t( |$)" <<<"$targets" || fail "no target $t"
done
grep -E '^\.\.\. [a-z_]*_(tests|bench)$' <<<"$targets" && fail "tests or benchmarks without their libraries"
grep -q "GTest not found: the tests are left out" "$tmp/plain.log" || fail "the configure does not say the tests are left out"
grep -q "benchmark not found: the benchmarks are left out" "$tmp/plain.log" ||
    fail "the configure does not say the benchmarks are left out"

# --- Asked for: stops, naming what is missing ---
while read -r option package; do
    if configure "asked-$option" "-D$option=ON"; then fail "-D$option=ON configures without $package"; fi
    # CMake wraps its messages: read the log as one line.
    tr -s ' \n' ' ' <"$tmp/asked-$option.log" | grep -q "$option=ON asks for the .* which need $package (Debian: " ||
        { cat "$tmp/asked-$option.log" >&2; fail "-D$option=ON does not say what is missing"; }
done <<'CASES'
RING_TESTS GTest
RING_BENCH benchmark
CASES
echo "PASS configures without the test libraries; asking for them names them"
