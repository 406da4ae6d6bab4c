#!/usr/bin/env bash
# Hashes every page of the frame corpus anew: after a deliberate change of
# the pictures, or with another build's ring-corpus to see what it shows.
#   refresh.sh RING_CORPUS DIR/PROGRAM.scripts...
# Writes DIR/PROGRAM.pages beside each, in script order.
set -euo pipefail
tool=$1
shift
jobs=${RING_CORPUS_JOBS:-6}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scripts in "$@"; do
  dir=$(dirname "$scripts") program=$(basename "$scripts" .scripts)
  for ((i = 0; i < jobs; i++)); do
    "$tool" hash "$scripts" "$i/$jobs" >"$work/$program.$i" &
  done
  wait
  # Back into the order of the scripts: shard i holds scripts i, i + jobs, ...
  python3 - "$work/$program" "$jobs" >"$dir/$program.pages.new" <<'PY'
import sys
base, jobs = sys.argv[1], int(sys.argv[2])
shards = [open(f"{base}.{i}").read().splitlines() for i in range(jobs)]
for n in range(sum(map(len, shards))):
    print(shards[n % jobs][n // jobs])
PY
  mv "$dir/$program.pages.new" "$dir/$program.pages"
  echo "$dir/$program.pages: $(wc -l <"$dir/$program.pages") scripts"
done
