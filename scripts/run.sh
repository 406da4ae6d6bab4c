#!/usr/bin/env bash
# Builds one viewer and starts it in a window, in the folder you are in (so
# that its screenshots land there), with the options you give it:
#   scripts/run.sh [PROGRAM] [OPTION]...   (wirering when none is named)
# Installs what the build needs with apt-get first (through sudo when you
# are not root), and the first time configures build/ in the checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/packages.sh"

echo "run: checking the packages the build needs"
install_missing run cmake g++ make pkg-config libsdl2-dev libpng-dev libgif-dev libx11-dev
build=$root/build
if [ ! -f "$build/CMakeCache.txt" ]; then
  # Only what the programs need; scripts/test.sh adds the tests to the same tree.
  echo "run: configuring $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRING_TESTS=OFF -DRING_BENCH=OFF
fi
# The build's own tool knows the programs' names.
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target ringpictures >/dev/null
mapfile -t programs < <("$build/tools/ringpictures" programs)
program=${programs[0]}
case "${1:-}" in
  "" | -*) ;;
  *)
    if printf '%s\n' "${programs[@]}" | grep -qxF -- "$1"; then
      program=$1
      shift
    else
      echo "usage: $0 [$(IFS='|'; echo "${programs[*]}")] [OPTION]..." >&2
      exit 2
    fi
    ;;
esac
echo "run: building $program"
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "$program" driverfile
# The driver file lies beside the programs in the build.
export BGIPATH=$build/bin
echo "run: starting $program${*:+ $*}"
exec "$build/bin/$program" "$@"
