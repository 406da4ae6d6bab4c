#!/usr/bin/env bash
# Draws the README's pictures again from the programs' own first frames:
#   scripts/pictures.sh          (after a deliberate change of what they draw)
# The native build is build/ or RING_NATIVE_BUILD (scripts/native_build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/native_build.sh
native_build build ringpictures driverfile
for program in $("$native/tools/ringpictures" programs); do
  "$native/tools/ringpictures" "$native/bin" frame "$program" "docs/$program.png"
  echo "wrote docs/$program.png"
done
