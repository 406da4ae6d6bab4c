#!/usr/bin/env bash
# Which native build the web and picture scripts use (scripts/native_build.sh):
# one of this source that has the targets, build/ before a folder of their
# own, never one configured from another source. cmake is a stand-in here
# that writes a build folder's cache and target list.
# Usage: native_build_test.sh SOURCE_DIR
set -euo pipefail
. "$1/scripts/native_build.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A build folder configured from source $2 with targets $3...
fake_build() {
  local dir=$1 home=$2 t
  shift 2
  mkdir -p "$dir/CMakeFiles"
  echo "CMAKE_HOME_DIRECTORY:INTERNAL=$home" >"$dir/CMakeCache.txt"
  : >"$dir/CMakeFiles/TargetDirectories.txt"
  for t in "$@"; do echo "$PWD/$dir/tools/CMakeFiles/$t.dir" >>"$dir/CMakeFiles/TargetDirectories.txt"; done
}
# The stand-in: a configure gives the folder the targets of $configured_with;
# every call is logged.
cmake() {
  echo "cmake $*" >>"$work/log"
  if [ "$1" = -S ]; then
    # shellcheck disable=SC2086
    fake_build "$4" "$PWD" $configured_with
  fi
}

fails=0
# check NAME EXPECTED_NATIVE EXPECTED_CONFIGURES: native_build out/native a b
# in a fresh source folder after setup NAME (a function).
check() {
  local name=$1 want=$2 configures=$3 got status=0
  rm -rf "$work/src" "$work/other" "$work/log"
  mkdir -p "$work/src" "$work/other"
  : >"$work/log"
  got=$(cd "$work/src" && configured_with="a b" && "$name" && native_build out/native a b 2>/dev/null && echo "$native") || status=$?
  local n
  n=$(grep -c -- ' -S ' "$work/log" || true)
  if [ "$status" -ne 0 ]; then got=error; fi
  if [ "$got" != "$want" ] || [ "$n" != "$configures" ]; then
    echo "FAIL $name: used '$got', configured $n times; expected '$want', $configures" >&2
    sed 's/^/  /' "$work/log" >&2
    fails=$((fails + 1))
  fi
}

setup_build_has_them() { fake_build build "$PWD" a b x; }
setup_build_lacks_one() { fake_build build "$PWD" a; }
setup_build_of_another_source() { fake_build build "$work/other" a b; }
setup_none() { :; }
setup_given_new() { export RING_NATIVE_BUILD=given; }
setup_given_of_another_source() { export RING_NATIVE_BUILD=given; fake_build given "$work/other" a b; }
setup_own_folder_without_them() { fake_build out/native "$PWD" a; }
setup_nothing_has_them() { configured_with=a; }

check setup_build_has_them build 0
check setup_build_lacks_one out/native 1
check setup_build_of_another_source out/native 1
check setup_none out/native 1
check setup_given_new given 1
check setup_given_of_another_source error 0
check setup_own_folder_without_them out/native 1
check setup_nothing_has_them error 1
[ "$fails" -eq 0 ] && echo "native_build: every case as expected"
