#!/usr/bin/env bash
# The corpus check finds a page that is not the kept one: a script's kept
# hashes with one page put wrong (the help page where a frame was kept, and
# a frame where the help page was), and a wrong page count.
#   detects_test.sh RING_CORPUS SCRIPTS PAGES (a wire viewer's)
set -euo pipefail
tool=$1 scripts=$2 pages=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
name=help-close-plain
grep "^$name " "$scripts" >"$tmp/one.scripts"
grep "^$name " "$pages" >"$tmp/kept.pages"
"$tool" check "$tmp/one.scripts" "$tmp/kept.pages" "$tmp" >/dev/null

# The kept hashes, one a page, with page TO given page FROM's hash.
swap() {
    python3 - "$tmp/kept.pages" "$1" "$2" >"$tmp/wrong.pages" <<'PY'
import sys
words = open(sys.argv[1]).read().split()
hashes = []
for w in words[3:]:
    h, _, n = w.partition("*")
    hashes += [h] * int(n or 1)
hashes[int(sys.argv[2])] = hashes[int(sys.argv[3])]
print(" ".join(words[:3] + hashes))
PY
}
fails() {  # expect the check to fail and say $1
    local out
    if out=$("$tool" check "$tmp/one.scripts" "$tmp/wrong.pages" "$tmp"); then
        echo "FAIL: the check passed with a wrong page ($2)"; exit 1
    fi
    grep -qF "$1" <<<"$out" || { echo "FAIL: ($2) no \"$1\" in:"; echo "$out"; exit 1; }
}
# The help page comes in page 7; page 20 kept as page 5, a frame shown
# before, which the check then holds the page to, pixel by pixel.
swap 20 5
fails "$name: page 20 of 30 differs" "frame for frame"
fails "first differing pixel (300, 170)" "frame for frame"
[[ -s $tmp/$name-20.png ]] || { echo "FAIL: no picture of page 20"; exit 1; }
swap 3 7
fails "$name: page 3 of 30 differs" "help page for frame"
# One page fewer kept than shown.
swap 0 0
sed -i 's/^\([^ ]*\) \([0-9]*\) 30 \(.*\) [0-9a-f]*$/\1 \2 29 \3/' "$tmp/wrong.pages"
fails "$name: 30 pages, ending with status 99; kept: 29 pages" "page count"
echo "the check finds each wrong page"
