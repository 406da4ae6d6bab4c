#!/bin/bash
# The README's pictures are what the programs draw today: each one drawn
# again headless and compared pixel for pixel (scripts/pictures.sh
# refreshes them after a deliberate change).
set -u
PICTURES=${1:?usage: pictures_test.sh RINGPICTURES BIN_DIR DOCS_DIR}
BIN=${2:?}
DOCS=${3:?}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0
for program in wirering wirering-b solidring; do
    "$PICTURES" "$BIN" frame "$program" "$tmp/$program.png" || { echo "FAIL: cannot draw $program"; exit 1; }
    [[ -f $DOCS/$program.png ]] || { echo "FAIL: no $DOCS/$program.png"; status=1; continue; }
    # The 16 colours and the size, not the file's bytes: another libpng may pack them otherwise.
    want=$(convert "$DOCS/$program.png" -depth 8 rgb:- | md5sum)
    got=$(convert "$tmp/$program.png" -depth 8 rgb:- | md5sum)
    size=$(identify -format '%wx%h' "$DOCS/$program.png")
    if [[ $want != "$got" || $size != 640x350 ]]; then
        echo "FAIL: docs/$program.png is not what $program draws now (run scripts/pictures.sh)"
        status=1
    fi
done
[[ $status -eq 0 ]] && echo "PASS the README's pictures are the programs' first frames"
exit $status
