#!/usr/bin/env bash
# Builds this commit twice, from two clones in folders of different depth, a
# while apart, in other time zones and with other umasks, each as the README
# packages it (cmake and cpack -G DEB) and as Debian does (dpkg-buildpackage
# -us -uc, its tests left out), and wants the same packages byte for byte.
#
#   scripts/reproducible.sh [WORK_DIR]
#
# Prints the checksums of both builds; on a difference, what differs. Also
# wants the two routes' packages to hold the same files in the same places,
# and lintian to find nothing it is not told the reason for.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${RING_JOBS:-$(nproc)}
work=${1:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
commit=$(git -C "$root" rev-parse HEAD)

# build NAME FOLDER TZ UMASK: both packages of the commit, cloned into
# FOLDER/ringviewers, collected in $work/NAME.
build() {
  local name=$1 folder=$2 zone=$3 mask=$4 tree=$2/ringviewers
  mkdir -p "$folder" "$work/$name"
  git clone -q --no-checkout "$root" "$tree"
  git -C "$tree" checkout -q "$commit"
  (
    umask "$mask"
    export TZ=$zone
    cd "$tree"
    DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc -Pnocheck >"$work/$name/dpkg-buildpackage.log" 2>&1 ||
      { tail -n 30 "$work/$name/dpkg-buildpackage.log" >&2; exit 1; }
    cmake -S . -B build -DRING_TESTS=OFF -DRING_BENCH=OFF >"$work/$name/cmake.log" 2>&1 &&
      cmake --build build -j"$jobs" >>"$work/$name/cmake.log" 2>&1 &&
      (cd build && cpack -G DEB) >>"$work/$name/cmake.log" 2>&1 ||
      { tail -n 30 "$work/$name/cmake.log" >&2; exit 1; }
  )
  mkdir -p "$work/$name/cpack" "$work/$name/debian"
  cp "$tree"/build/*.deb "$work/$name/cpack/"
  cp "$folder"/*.deb "$folder"/*.dsc "$folder"/*.tar.* "$work/$name/debian/"
}

echo "reproducible: building $commit twice (logs in $work)"
build first "$work/a" UTC 022
sleep 2  # another second on every clock: file times, the build's own
build second "$work/b/deeper/than/the/first" "XYZ-13:45" 002

status=0
for pkg in $(cd "$work/first" && find cpack debian -type f | sort); do
  a=$(sha256sum <"$work/first/$pkg" | cut -d' ' -f1)
  b=$(sha256sum <"$work/second/$pkg" 2>/dev/null | cut -d' ' -f1 || echo missing)
  if [ "$a" = "$b" ]; then
    echo "same      $a  $pkg"
  else
    echo "DIFFERENT $a  $pkg"
    echo "          $b  (second build)"
    status=1
    if [[ $pkg == *.deb ]]; then
      # The members' names, modes and times, then the files that differ.
      for tarfile in --ctrl-tarfile --fsys-tarfile; do
        diff <(dpkg-deb "$tarfile" "$work/first/$pkg" | tar -tv --full-time) \
             <(dpkg-deb "$tarfile" "$work/second/$pkg" | tar -tv --full-time) | head -n 10 || true
      done
      rm -rf "$work/x1" "$work/x2"
      dpkg-deb -R "$work/first/$pkg" "$work/x1"
      dpkg-deb -R "$work/second/$pkg" "$work/x2"
      diff -rq "$work/x1" "$work/x2" | head -n 10 || true
    fi
  fi
done
# lintian as Debian's reviewers run it, on the first build's .changes: every
# tag it finds, of any kind, mended or overridden with a reason in debian/.
if ! lintian --pedantic -I -E --fail-on error,warning,info,pedantic,experimental \
    "$work"/a/ringviewers_*_amd64.changes >"$work/lintian.log" 2>&1; then
  grep -v '^running with root' "$work/lintian.log" >&2
  echo "reproducible: lintian finds the tags above; mend each, or override it in debian/ with a comment saying why" >&2
  status=1
fi
# The README's package and Debian's: the same paths, modes and links.
contents() { dpkg-deb -c "$1" | awk '$6 != "./" { print $1, $6, $7, $8 }' | sort -k2; }
if ! diff <(contents "$work"/first/cpack/*.deb) <(contents "$work"/first/debian/ringviewers_*.deb); then
  echo "reproducible: cpack's package and dpkg-buildpackage's hold other files" >&2
  status=1
fi
if ((status == 0)); then
  echo "reproducible: the two builds gave the same packages"
else
  echo "reproducible: the two builds differ" >&2
fi
exit $status
