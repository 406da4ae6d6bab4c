#!/usr/bin/env bash
# Holds the sources to the house's rules: every include of ours names its
# file from the repository root (no bare names over files of the same name,
# no ../), a folder includes only its own layer and the ones below it, and
# the plain definitions of drawing call on no fast path.
# Usage: includes_test.sh REPOSITORY_ROOT
set -euo pipefail
cd "$1"

# What each folder of the layers may include, by leading path. The tools
# (the programs' desktop main among them, which picks the host), benchmarks,
# the web page's main and the tests stand on top and may include anything.
allowed_for() {
  case $1 in
    core/*) echo "core/" ;;
    pc/*) echo "pc/ core/" ;;
    wirering/* | solidring/*) echo "${1%%/*}/ pc/ core/" ;;
    hosts/scaler/*) echo "hosts/scaler/ pc/" ;;
    hosts/files/*) echo "hosts/files/ pc/" ;;
    hosts/cli/*) echo "hosts/cli/ hosts/scaler/filter.h pc/printable.h" ;;
    hosts/terminal/*) echo "hosts/terminal/ pc/" ;;
    # recording.h, header only, joins the recorder to the headless host.
    hosts/headless/*) echo "hosts/headless/ hosts/files/gif_recorder.h pc/" ;;
    # The page shows the window's picture, through the same scaler, and
    # records with the window's recorder.
    hosts/web/*) echo "hosts/web/ hosts/scaler/ hosts/files/gif_recorder.h pc/" ;;
    hosts/window/*) echo "hosts/window/ hosts/terminal/ hosts/scaler/ hosts/files/ hosts/cli/ pc/" ;;
    *) echo "" ;;  # anything in the tree
  esac
}

faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

while IFS= read -r file; do
  allowed=$(allowed_for "$file")
  while IFS=: read -r line name; do
    [ -n "$name" ] || continue
    case $name in
      ../* | */../* | ./*) fault "$file:$line: \"$name\" climbs the tree: name it from the root" ;;
    esac
    if [ ! -f "$name" ]; then
      fault "$file:$line: \"$name\" is no file under the root: an include names its folder"
      continue
    fi
    [ -n "$allowed" ] || continue
    ok=0
    for prefix in $allowed; do
      case $name in "$prefix"*) ok=1 ;; esac
    done
    ((ok)) || fault "$file:$line: \"$name\" is above this folder's layer (it may include: $allowed)"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p;t;s/.*//p' "$file" |
           awk '{ if ($0 != "") print NR ":" $0 }')
done < <(git ls-files -- '*.cpp' '*.h')

# The plain definitions of drawing (page.cpp and the steps it shares) are
# the twin that the fast paths are held to: their code names no fast path.
for file in pc/page.cpp pc/page_steps.h; do
  while IFS=: read -r line code; do
    fault "$file:$line: a fast path in the plain definitions: $code"
  done < <(awk '{ sub(/\/\/.*/, ""); sub(/^[ \t]+/, "")
                  if ($0 ~ /_fast([^A-Za-z0-9_]|$)|_masked|page_fast\.h/) print NR ":" $0 }' "$file")
done

if ((faults)); then
  echo "$faults include(s) break the house's rules"
  exit 1
fi
echo "every include names its file from the root and stays in its layer"
