#!/usr/bin/env bash
# Builds one viewer and starts it in a window, in the folder you are in (so
# that its screenshots land there), with the options you give it:
#   scripts/run.sh [wirering | wirering-b | solidring] [OPTION]...
# Installs what the build needs with apt-get first (through sudo when you
# are not root), and the first time configures build/ in the checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=wirering
case "${1:-}" in
  wirering | wirering-b | solidring) program=$1; shift ;;
  "" | -*) ;;
  *) echo "usage: $0 [wirering | wirering-b | solidring] [OPTION]..." >&2; exit 2 ;;
esac
. "$root/scripts/packages.sh"

echo "run: checking the packages the build needs"
install_missing run cmake g++ make pkg-config libsdl2-dev libpng-dev libgif-dev libx11-dev
build=$root/build
if [ ! -f "$build/CMakeCache.txt" ]; then
  # Only what the programs need; scripts/test.sh adds the tests to the same tree.
  echo "run: configuring $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRING_TESTS=OFF -DRING_BENCH=OFF
fi
echo "run: building $program"
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "$program" driverfile
# The driver file lies beside the programs in the build.
export BGIPATH=$build/bin
echo "run: starting $program${*:+ $*}"
exec "$build/bin/$program" "$@"
