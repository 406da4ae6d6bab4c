#!/usr/bin/env bash
# Draws the README's pictures again from the programs' own first frames: each
# docs/PROGRAM.png that the README shows (a new one too, once its line is in):
#   scripts/pictures.sh          (after a deliberate change of what they draw)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DRING_WERROR=ON
cmake --build "$build" -j"$(nproc)" --target ringpictures driverfile
for program in $(grep -oE "\(docs/[^)/]+\.png\)" "$root/README.md" | sed -E 's|^\(docs/(.*)\.png\)$|\1|' | sort -u); do
  "$build/tools/ringpictures" "$build/bin" frame "$program" "$root/docs/$program.png"
  echo "wrote docs/$program.png"
done
