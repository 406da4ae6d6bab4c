#!/bin/bash
# cpack -G DEB: lintian's verdict, the package's fields and contents, its
# desktop entries and AppStream metadata valid, and its programs unpacked
# into a scratch root (dpkg -x) draw their first frame there, started from
# an unrelated folder without BGIPATH.
. "$(dirname "$0")/desktoplib.sh"
BUILD=$(cd "${1:?usage: deb_test.sh BUILD_DIR}" && pwd) || exit 1
wl_init
desktop_programs "$BUILD"
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate lintian appstreamcli dpkg-parsechangelog; do
    command -v "$tool" >/dev/null || wl_fail "missing tool: $tool"
done

out=$WL_TMP/deb
# cpack keeps its list of files apart from the last cmake --install's, which
# the uninstall target reads.
manifest=$BUILD/install_manifest.txt
manifest_before=$(cat "$manifest" 2>/dev/null || echo "no manifest")
# A umask that lets the group write, as many users have: the package's
# folders must still be 0755.
(umask 002 && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$out") >"$WL_TMP/cpack.log" 2>&1 ||
    { cat "$WL_TMP/cpack.log" >&2; wl_fail "cpack -G DEB failed"; }
debs=("$out"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || wl_fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
wl_check "cpack left the uninstall's list alone" test "$(cat "$manifest" 2>/dev/null || echo "no manifest")" = "$manifest_before"

# --- Without file or dpkg-shlibdeps cpack stops and names what to install ---
# (they are hidden in a mount namespace of the test's own, where it may make one)
if unshare --mount --propagation private true 2>/dev/null; then
    while IFS='|' read -r hide want; do
        refused=$WL_TMP/refused
        rm -rf "$refused"
        unshare --mount --propagation private bash -c \
            'for t in $1; do mount --bind /dev/null "$(command -v "$t")" || exit 99; done
             cpack --config "$2/CPackConfig.cmake" -G DEB -B "$3"' _ "$hide" "$BUILD" "$refused" \
            >"$WL_TMP/refused.log" 2>&1
        status=$?
        [[ $status -ne 0 && $status -ne 99 ]] || wl_fail "cpack without $hide: status $status"
        tr -s ' \n' ' ' <"$WL_TMP/refused.log" | grep -qF "without $want" ||
            { cat "$WL_TMP/refused.log" >&2; wl_fail "cpack without $hide does not say: $want"; }
        ! ls "$refused"/*.deb >/dev/null 2>&1 || wl_fail "cpack without $hide wrote a package"
    done <<'CASES'
file|file: sudo apt-get install file
dpkg-shlibdeps|dpkg-shlibdeps: sudo apt-get install dpkg-dev
file dpkg-shlibdeps|file and dpkg-shlibdeps: sudo apt-get install file dpkg-dev
CASES
fi

# --- lintian: no error or warning; pedantic: no hardening tag ---
lintian --fail-on error,warning "$deb" >"$WL_TMP/lintian.txt" 2>&1 ||
    { cat "$WL_TMP/lintian.txt" >&2; wl_fail "lintian finds errors or warnings"; }
lintian --pedantic -I "$deb" >"$WL_TMP/lintian-pedantic.txt" 2>&1
grep -E '^[EWIP]: [^ ]+ hardening-' "$WL_TMP/lintian-pedantic.txt" &&
    wl_fail "lintian --pedantic finds the programs built without hardening"

# --- Fields ---
field() { dpkg-deb -f "$deb" "$1"; }
wl_check "the package name" test "$(field Package)" = ringviewers
[[ $(field Version) =~ ^[0-9]+\.[0-9]+\.[0-9]+ ]] || wl_fail "version $(field Version)"
wl_check "the architecture" test "$(field Architecture)" = "$(dpkg --print-architecture)"
wl_check "the section" test "$(field Section)" = games
description=$(field Description)
[[ $description == *"wirering-b"* && $description != *";"[a-z0-9]* ]] ||
    wl_fail "the description is not the text it was given: $description"
long=$(awk 'length > 80' <<<"$description")
[[ -z $long ]] || wl_fail "description lines beyond 80 columns: $long"
depends=$(field Depends)
for lib in libsdl2 libpng16 libc6 libstdc++6 libx11; do
    [[ $depends == *"$lib"* ]] || wl_fail "Depends has no $lib: $depends"
done

# --- Contents ---
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$WL_TMP/contents.txt"
want=("/usr/$DATA/RINGGFX.DRV" "${DOC_FILES[@]/#//usr/}" "${EXTRA_FILES[@]/#//usr/}")
for p in "${PROGRAMS[@]}"; do
    want+=("/usr/$GAMES/$p" "/usr/share/applications/$p.desktop" "/usr/share/man/man6/$p.6.gz"
           "/usr/share/metainfo/$(metainfo_name "$p")")
    for s in "${ICON_SIZES[@]}"; do want+=("/usr/share/icons/hicolor/${s}x$s/apps/$p.png"); done
done
for f in "${want[@]}"; do
    grep -qxF "$f" "$WL_TMP/contents.txt" || wl_fail "not in the package: $f"
done
grep -v '/$' "$WL_TMP/contents.txt" | grep -v '^/usr/' && wl_fail "files outside /usr"
grep -E '^/usr/share/man/.*[^z]$' "$WL_TMP/contents.txt" | grep -v '/$' && wl_fail "manual pages not gzipped"

# --- Unpacked into a scratch root ---
root=$WL_TMP/root
dpkg-deb -x "$deb" "$root" || wl_fail "dpkg-deb -x failed"
for p in "${PROGRAMS[@]}"; do
    desktop-file-validate "$root/usr/share/applications/$p.desktop" ||
        wl_fail "desktop-file-validate $p.desktop from the package"
done
check_docs "$root/usr"
# The programs are stripped: no debugging sections, nor the compilers' notes.
for p in "${PROGRAMS[@]}" ring-record; do
    readelf -S "$root/usr/$GAMES/$p" | grep -qE '\.(debug_info|comment) ' && wl_fail "$p is not stripped"
done

wl_start_xvfb
mkdir -p "$WL_TMP/home"
for p in "${PROGRAMS[@]}"; do first_frame_drawn "$root/usr/$GAMES" "$p" "$WL_TMP/home"; done
echo "PASS $(basename "$deb"): fields, contents, programs started from the scratch root"
