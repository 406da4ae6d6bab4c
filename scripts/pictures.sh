#!/usr/bin/env bash
# Draws the README's pictures again from the programs' own first frames: each
# docs/PROGRAM.png that the README shows (a new one too, once its line is in):
#   scripts/pictures.sh          (after a deliberate change of what they draw)
# The native build is build/ or RING_NATIVE_BUILD (scripts/native_build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/native_build.sh
native_build build ringpictures driverfile
for program in $(grep -oE "\(docs/[^)/]+\.png\)" README.md | sed -E 's|^\(docs/(.*)\.png\)$|\1|' | sort -u); do
  "$native/tools/ringpictures" "$native/bin" frame "$program" "docs/$program.png"
  echo "wrote docs/$program.png"
done
