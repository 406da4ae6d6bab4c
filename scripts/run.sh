#!/usr/bin/env bash
# Builds everything and starts one viewer in a window:
#   scripts/run.sh [wirering | wirering-b | solidring]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-wirering}
case "$program" in
  wirering | wirering-b | solidring) ;;
  *) echo "usage: $0 [wirering | wirering-b | solidring]" >&2; exit 2 ;;
esac
scripts/setup.sh >/dev/null
# The driver file lies beside the programs; BGIPATH points there.
export BGIPATH="$PWD/build/bin"
exec "build/bin/$program"
