#!/usr/bin/env bash
# Makes a new viewer NAME: its folder NAME/, a copy of templates/viewer/ (a
# wire toroid of 8 x 8 segments) with the name filled in and its frame
# corpus's key scripts, and its one line in programs.cmake. Everything else
# that lists the programs reads that list.
# Usage: scripts/new-viewer.sh NAME
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-}
fail() { echo "new-viewer.sh: $*" >&2; exit 2; }
[[ $# == 1 ]] || fail "usage: scripts/new-viewer.sh NAME (lower-case letters, digits and -)"
[[ $name =~ ^[a-z][a-z0-9]*(-[a-z0-9]+)*$ ]] ||
    fail "'$name' is no name for a program: lower-case letters, digits and -, starting with a letter"
ident=${name//-/_}
[[ ! -e $name ]] || fail "$name/ is there already"
! git check-ignore -q "$name/CMakeLists.txt" || fail "git ignores $name/ (.gitignore): choose another name"
grep -qE "^ *$name:" programs.cmake && fail "programs.cmake has $name already"
# Its namespace must be its own.
grep -rqE "^namespace $ident( |$)" --include='*.h' --include='*.cpp' . &&
    fail "the namespace $ident is another folder's: choose another name"

upper=$(tr "[:lower:]" "[:upper:]" <<<"$name")
# Its menu name until a better one is chosen: the name's words, "Dot Ring".
title=$(sed -E 's/(^|-)([a-z])/ \u\2/g; s/^ //' <<<"$name")
roff=${name//-/\\-}
cp -r templates/viewer "$name"
mapfile -t files < <(find "$name" -type f)
for file in "${files[@]}"; do
    sed -i -e "s/@NAME@/$name/g" -e "s/@IDENT@/$ident/g" -e "s/@TITLE@/$title/g" -e "s/@UPPER@/${upper//-/\\\\-}/g" \
        -e "s/@ROFF@/${roff//\\/\\\\}/g" -e "s/@DATE@/$(date -u +%F)/g" "$file"
    if [[ $file == *@NAME@* ]]; then mv "$file" "${file//@NAME@/$name}"; fi
done
# Its line, last in the list.
sed -i "/^set(RING_PROGRAM_LIST\$/,/^)\$/ s/^)\$/  $name:$name\n)/" programs.cmake
grep -qx "  $name:$name" programs.cmake || fail "could not add $name to programs.cmake"
# Its frame corpus's key scripts, from the descriptor the template gave it;
# the build hashes their pages (corpus-hashes).
python3 tests/corpus/make_scripts.py "$name" >/dev/null
echo "new-viewer.sh: made $name/ and its line in programs.cmake; build with cmake --build build," \
    "then hash its frame corpus: cmake --build build --target corpus-hashes" >&2
