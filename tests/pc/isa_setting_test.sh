#!/usr/bin/env bash
# RING_ISA as a user sets it: each path the processor has is put in force
# without a word; a value that names none is said once, on standard error,
# and the best path taken.
# Usage: isa_setting_test.sh ISA_PATHS
set -euo pipefail
tool=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
best=$("$tool" | tail -n 1)
for isa in $("$tool"); do
  got=$(RING_ISA=$isa "$tool" --in-force 2>"$err")
  [ "$got" = "$isa" ] || { echo "RING_ISA=$isa put $got in force"; exit 1; }
  [ ! -s "$err" ] || { echo "RING_ISA=$isa said: $(cat "$err")"; exit 1; }
done
got=$(RING_ISA=avx3 "$tool" --in-force 2>"$err")
[ "$got" = "$best" ] || { echo "RING_ISA=avx3 put $got in force, not $best"; exit 1; }
grep -q '^RING_ISA=avx3 names no instruction set (use portable, sse2, avx2 or avx512)' "$err" ||
  { echo "RING_ISA=avx3 said: $(cat "$err")"; exit 1; }
[ "$(wc -l <"$err")" -eq 1 ] || { echo "said more than once: $(cat "$err")"; exit 1; }
echo "every path put in force: $("$tool" | tr '\n' ' ')"
