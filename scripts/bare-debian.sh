#!/usr/bin/env bash
# The README as a new user meets it on a bare Debian 12: a minimal chroot
# (debootstrap --variant=minbase bookworm) with Debian's packages only, this
# commit cloned into it, and the README's own commands run there in order:
# the Install steps (apt-get line, build, install, cpack, apt install and
# remove, the uninstall target), then its two commands, scripts/run.sh
# (with --version: the chroot has no display) and scripts/test.sh; the
# source package's build as the README gives it; and web/serve.sh, asked for
# the start page and a viewer.
#
#   scripts/bare-debian.sh [WORK_DIR]     (as root; slow: a full test run)
#
# The chroot is made in WORK_DIR (default a new folder under /var/tmp) and
# left there for a look; /proc, /sys, /dev, /dev/pts and /dev/shm are
# mounted inside while it runs and unmounted on every exit. BARE_DEBIAN_MIRROR
# and BARE_DEBIAN_SECURITY name other Debian mirrors; BARE_DEBIAN_JOBS
# (default 6) the build jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "bare-debian: run as root (debootstrap and chroot need it)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "bare-debian: apt-get install debootstrap" >&2; exit 2; }
work=${1:-$(mktemp -d /var/tmp/bare-debian.XXXXXX)}
mirror=${BARE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
jobs=${BARE_DEBIAN_JOBS:-6}
chroot_dir=$work/chroot
mkdir -p "$work"

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
mount_in() {  # mount_in TARGET MOUNT-ARGS...
  local target=$chroot_dir$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

step() { echo "== bare-debian: $*"; }

if [ ! -x "$chroot_dir/usr/bin/apt-get" ]; then
  step "debootstrap --variant=minbase bookworm into $chroot_dir"
  debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
fi
# The suites an installed Debian 12 reads: debootstrap sets up the release
# alone, without its updates and security fixes.
security=${BARE_DEBIAN_SECURITY:-http://deb.debian.org/debian-security}
printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb %s bookworm-security main\n' \
  "$mirror" "$mirror" "$security" >"$chroot_dir/etc/apt/sources.list"
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
# The machine's /dev with its pts and shm, as a one-way copy: nothing done
# inside (or the unmount) reaches the machine's own.
mount_in /dev --rbind /dev
mount --make-rslave "$chroot_dir/dev"
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"

# The certificate authorities that this machine's own network path needs
# (added under /usr/local/share/ca-certificates), so that the chroot reaches
# the npm registry as the machine does; public certificates only.
mkdir -p "$chroot_dir/usr/local/share/ca-certificates"
cp /usr/local/share/ca-certificates/*.crt "$chroot_dir/usr/local/share/ca-certificates/" 2>/dev/null || true

# This commit, as a bundle that the user's clone is made from.
git -C "$root" bundle create "$work/ringviewers.bundle" HEAD >/dev/null 2>&1
cp "$work/ringviewers.bundle" "$chroot_dir/root/"

# The README's words, as it gives them (sudo dropped: the chroot's user is root).
readme_line() {  # the first indented line of README.md that starts with $1
  local line
  line=$(grep -m1 -E "^    (sudo )?$1" "$root/README.md") || { echo "bare-debian: no '$1' in the README" >&2; exit 1; }
  line=${line#    }
  line=${line#sudo }
  line=${line%%  #*}
  echo "${line%"${line##*[! ]}"}"
}
apt_line=$(readme_line "apt-get install")
# A bare -j is as many jobs as there are files: the chroot takes its count.
build_line=$(readme_line "cmake -S . -B build")
build_line=${build_line% -j}
[[ $build_line == *"cmake --build build" ]] && build_line+=" -j$jobs"
install_line=$(readme_line "cmake --install build")
uninstall_line=$(readme_line "cmake --build build --target uninstall")
cpack_line=$(readme_line "cd build && cpack -G DEB")
deb=$(grep -m1 -oE "ringviewers_[^ ]*_amd64\.deb" "$root/README.md")
apt_install_line=$(readme_line "apt install ./")
apt_remove_line=$(readme_line "apt remove")
build_dep_line=$(readme_line "apt-get build-dep")
dpkg_buildpackage_line=$(readme_line "dpkg-buildpackage")
[[ $apt_line == *" file"* && $apt_line == *" dpkg-dev"* ]] ||
  { echo "bare-debian: the README's apt-get line lacks file or dpkg-dev" >&2; exit 1; }

cat >"$chroot_dir/root/readme.sh" <<EOF
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 OMP_NUM_THREADS=$jobs CMAKE_BUILD_PARALLEL_LEVEL=$jobs
step() { echo "== bare-debian (inside): \$*"; }
fail() { echo "FAIL: \$*" >&2; exit 1; }
cd /root
apt-get update -qq
step "the checkout: git, and a clone of the commit"
apt-get install -y -qq git >/dev/null
rm -rf ringviewers
git clone -q ringviewers.bundle ringviewers
cd ringviewers

step "the README's apt-get line without file and dpkg-dev: cpack must refuse"
apt-get install -y -qq $(sed 's/ file / /; s/ dpkg-dev / /; s/ file$//; s/ dpkg-dev$//' <<<"${apt_line#apt-get install }") >/dev/null
if command -v file >/dev/null || command -v dpkg-shlibdeps >/dev/null; then
  echo "(file or dpkg-dev came with the build's packages: no refusal to see)"
else
  $build_line >/dev/null
  (set +e; ( $cpack_line ) >/root/cpack-refused.log 2>&1; echo \$? >/root/cpack-refused.status)
  [ "\$(cat /root/cpack-refused.status)" != 0 ] || fail "cpack wrote a package without file and dpkg-dev"
  grep -q "apt-get install file dpkg-dev" /root/cpack-refused.log || { cat /root/cpack-refused.log; fail "cpack did not say what to install"; }
  ! ls build/*.deb >/dev/null 2>&1 || fail "cpack left a package behind"
  echo "cpack refused: \$(tr -s ' \n' ' ' </root/cpack-refused.log | grep -o 'cpack -G DEB cannot .*dpkg-dev')"
fi

step "Install: $apt_line"
$apt_line -y -qq >/dev/null
step "Install: $build_line"
$build_line >/dev/null
step "Install: $install_line"
find /usr/local ! -type d | sort >/root/usr-local.before
$install_line >/dev/null
/usr/local/games/wirering --version
(cd /tmp && /usr/local/games/ring-record solidring 0.05 /tmp/installed.gif "keys: ")
step "packaging: $cpack_line"
( $cpack_line )
dpkg-deb -f build/$deb Depends | grep -q libsdl2 || fail "the package has no Depends on libsdl2"
step "uninstall after cpack: $uninstall_line"
$uninstall_line >/dev/null
left=\$(find /usr/local ! -type d | sort | comm -13 /root/usr-local.before -)
[ -z "\$left" ] || fail "left after the uninstall: \$left"
step "packaging: $apt_install_line (from build/)"
(cd build && $apt_install_line -y -qq >/dev/null)
/usr/games/wirering --version
(cd /tmp && /usr/games/ring-record wirering 0.05 /tmp/packaged.gif)
step "packaging: $apt_remove_line"
$apt_remove_line -y -qq >/dev/null
[ ! -e /usr/games/wirering ] && [ ! -e /usr/share/games/ringviewers ] || fail "apt remove left the programs"

step "the source package: $build_dep_line; $dpkg_buildpackage_line"
$build_dep_line -y -qq >/dev/null
DEB_BUILD_OPTIONS=parallel=$jobs $dpkg_buildpackage_line >/root/dpkg-buildpackage.log 2>&1 ||
  { tail -n 30 /root/dpkg-buildpackage.log; fail "dpkg-buildpackage failed"; }
grep -E "tests passed|^dpkg-buildpackage: info: (binary and source|full upload)" /root/dpkg-buildpackage.log
ls ../ringviewers_*.dsc ../ringviewers_*_amd64.deb

if ls /usr/local/share/ca-certificates/*.crt >/dev/null 2>&1; then
  apt-get install -y -qq ca-certificates >/dev/null
  update-ca-certificates >/dev/null
  export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
fi

step "the first command: scripts/run.sh wirering --version"
rm -rf build
scripts/run.sh wirering --version
step "the second command: scripts/test.sh"
scripts/test.sh </dev/null
step "the page: web/serve.sh, and the start page and a viewer's module from it"
port=18631
web/serve.sh \$port >/root/serve.log 2>&1 &
serve=\$!
for path in / /wirering.js /wirering.wasm; do
  node -e '
    const url = process.argv[1], deadline = Date.now() + 120000;
    (async function get() {
      try {
        const r = await fetch(url);
        const body = Buffer.from(await r.arrayBuffer());
        if (!r.ok) throw new Error(url + ": " + r.status);
        console.log(url + ": " + r.status + ", " + body.length + " bytes");
      } catch (e) {
        if (Date.now() > deadline) { console.error(String(e)); process.exit(1); }
        setTimeout(get, 500);
      }
    })();' "http://127.0.0.1:\$port\$path" || { kill \$serve; cat /root/serve.log; fail "web/serve.sh did not serve \$path"; }
done
kill \$serve
step "all of the README passed"
EOF

step "running the README inside (log: $work/readme.log)"
status=0
chroot "$chroot_dir" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  TERM=dumb bash /root/readme.sh >"$work/readme.log" 2>&1 </dev/null || status=$?
grep -E "^== bare-debian|^FAIL|^[0-9]+% tests passed|fuzzing:" "$work/readme.log" || true
if ((status != 0)); then
  echo "bare-debian: FAILED (status $status); the end of $work/readme.log:" >&2
  tail -n 40 "$work/readme.log" >&2
  exit 1
fi
echo "bare-debian: PASS in $chroot_dir"
