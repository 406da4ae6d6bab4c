#!/bin/bash
# The README's pictures are what the programs draw today: each picture of a
# program that the README shows (docs/PROGRAM.png) drawn again headless and
# compared pixel for pixel; a program that it shows none of needs none. When
# one differs, the picture
# drawn now and a picture of the difference are kept in OUT_DIR for a look,
# and scripts/pictures.sh refreshes docs/ after a deliberate change.
set -u
PICTURES=${1:?usage: pictures_test.sh RINGPICTURES BIN_DIR DOCS_DIR OUT_DIR}
BIN=${2:?}
DOCS=${3:?}
OUT=${4:?}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$OUT" || exit 1
programs=$("$PICTURES" programs) || { echo "FAIL: $PICTURES lists no programs"; exit 1; }
[[ -n $programs ]] || { echo "FAIL: no programs"; exit 1; }
readme=$DOCS/../README.md
shown=$(grep -oE "\(docs/[^)/]+\.png\)" "$readme" | sed -E 's|^\(docs/(.*)\.png\)$|\1|' | sort -u) ||
    { echo "FAIL: $readme shows no pictures of docs/"; exit 1; }
status=0
for program in $shown; do
    if ! grep -qxF "$program" <<<"$programs"; then
        echo "FAIL: the README shows docs/$program.png, and no program is named $program"
        status=1
        continue
    fi
    rm -f "$OUT/$program.actual.png" "$OUT/$program.diff.png"
    "$PICTURES" "$BIN" frame "$program" "$tmp/$program.png" || { echo "FAIL: cannot draw $program"; exit 1; }
    if [[ ! -f $DOCS/$program.png ]]; then
        cp "$tmp/$program.png" "$OUT/$program.actual.png"
        echo "FAIL: no $DOCS/$program.png; what $program draws now: $OUT/$program.actual.png"
        status=1
        continue
    fi
    # The 16 colours and the size, not the file's bytes: another libpng may pack them otherwise.
    want=$(convert "$DOCS/$program.png" -depth 8 rgb:- | md5sum)
    got=$(convert "$tmp/$program.png" -depth 8 rgb:- | md5sum)
    size=$(identify -format '%wx%h' "$DOCS/$program.png")
    if [[ $want != "$got" || $size != 640x350 ]]; then
        cp "$tmp/$program.png" "$OUT/$program.actual.png"
        # Red where the pixels differ, over a faint copy of the README's picture.
        differ=$(compare -metric AE "$DOCS/$program.png" "$tmp/$program.png" "$OUT/$program.diff.png" 2>&1)
        echo "FAIL: docs/$program.png ($size) is not what $program draws now: $differ pixels differ"
        echo "      drawn now: $OUT/$program.actual.png"
        echo "      difference: $OUT/$program.diff.png"
        echo "      after a deliberate change, scripts/pictures.sh draws docs/ again"
        status=1
    fi
done
[[ $status -eq 0 ]] && echo "PASS the README's pictures are the programs' first frames"
exit $status
