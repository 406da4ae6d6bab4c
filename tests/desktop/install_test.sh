#!/bin/bash
# cmake --install into a temporary prefix: the tree a user gets, and each
# installed program started from an unrelated folder without BGIPATH draws
# its first frame; then the same after the prefix has been moved; and the
# uninstall script takes away what the install put there.
. "$(dirname "$0")/desktoplib.sh"
BUILD=$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd) || exit 1
wl_init
desktop_programs "$BUILD"
for tool in desktop-file-validate man appstreamcli dpkg-parsechangelog; do
    command -v "$tool" >/dev/null || wl_fail "missing tool: $tool"
done

prefix=$WL_TMP/prefix
# The one component that holds everything, so that its list of files goes to
# install_manifest_Unspecified.txt and the user's install_manifest.txt stays.
manifest=$BUILD/install_manifest_Unspecified.txt
rm -f "$manifest"
cmake --install "$BUILD" --prefix "$prefix" --component Unspecified >"$WL_TMP/install.log" 2>&1 ||
    { cat "$WL_TMP/install.log" >&2; wl_fail "cmake --install failed"; }

# --- The tree ---
want=("${DOC_FILES[@]}" "${EXTRA_FILES[@]}" "$DATA/RINGGFX.DRV")
for p in "${PROGRAMS[@]}"; do
    want+=("$GAMES/$p" "share/applications/$p.desktop" "share/man/man6/$p.6.gz" "share/metainfo/$(metainfo_name "$p")")
    for s in "${ICON_SIZES[@]}"; do want+=("share/icons/hicolor/${s}x$s/apps/$p.png"); done
done
for f in "${want[@]}"; do
    [[ -f $prefix/$f ]] || wl_fail "not installed: $f"
done
got=$(cd "$prefix" && find . -type f -o -type l | sort | sed 's|^\./||')
extra=$(comm -13 <(printf '%s\n' "${want[@]}" | sort) <(echo "$got"))
[[ -z $extra ]] || wl_fail "installed beyond the programs and their files: $extra"
for p in "${PROGRAMS[@]}"; do
    wl_check "$p is executable" test -x "$prefix/$GAMES/$p"
    desktop-file-validate "$prefix/share/applications/$p.desktop" >"$WL_TMP/dfv.txt" 2>&1 ||
        { cat "$WL_TMP/dfv.txt" >&2; wl_fail "desktop-file-validate $p.desktop"; }
    [[ ! -s $WL_TMP/dfv.txt ]] || { cat "$WL_TMP/dfv.txt" >&2; wl_fail "$p.desktop: hints"; }
    check_menu_entry "$prefix/share/applications/$p.desktop" "$p"
    grep -qx "Exec=$p --from-menu" "$prefix/share/applications/$p.desktop" || wl_fail "$p.desktop does not start $p from the menu"
    grep -qx "Icon=$p" "$prefix/share/applications/$p.desktop" || wl_fail "$p.desktop has not $p's icon"
    # man reports what it cannot format on standard error.
    MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/$p.6.gz" >"$WL_TMP/man.txt" 2>"$WL_TMP/man.err" ||
        wl_fail "man -l $p.6.gz failed"
    [[ ! -s $WL_TMP/man.err ]] || { cat "$WL_TMP/man.err" >&2; wl_fail "man warns about $p.6.gz"; }
    grep -q -- "--full-screen" "$WL_TMP/man.txt" || wl_fail "$p.6 tells no options"
    grep -q "BGIPATH" "$WL_TMP/man.txt" || wl_fail "$p.6 tells nothing of BGIPATH"
    for s in "${ICON_SIZES[@]}"; do
        icon=$prefix/share/icons/hicolor/${s}x$s/apps/$p.png
        wl_check "$p's ${s}px icon is ${s}x$s" test "$(identify -format '%wx%h' "$icon")" = "${s}x$s"
        # Transparent around, and something drawn.
        wl_check "$p's ${s}px icon has its toroid" test "$(convert "$icon" -alpha extract -format '%[max]' info:)" != 0
        wl_check "$p's ${s}px icon is clear in its corner" test "$(convert "$icon" -alpha extract -format '%[pixel:p{0,0}]' info:)" = "gray(0)"
    done
done
MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/ring-record.6.gz" >"$WL_TMP/man.txt" 2>"$WL_TMP/man.err" ||
    wl_fail "man -l ring-record.6.gz failed"
[[ ! -s $WL_TMP/man.err ]] || { cat "$WL_TMP/man.err" >&2; wl_fail "man warns about ring-record.6.gz"; }
check_docs "$prefix"

# --- Uninstalled: nothing of the install left, but the folders ---
wl_check "the install wrote its manifest" test -s "$manifest"
cp -a "$prefix" "$WL_TMP/uninstalled"
sed "s|^$prefix/|$WL_TMP/uninstalled/|" "$manifest" >"$WL_TMP/manifest.txt"
cmake -DMANIFEST="$WL_TMP/manifest.txt" -P "$SOURCE/desktop/uninstall.cmake" >"$WL_TMP/uninstall.log" 2>&1 ||
    { cat "$WL_TMP/uninstall.log" >&2; wl_fail "the uninstall script failed"; }
left=$(find "$WL_TMP/uninstalled" ! -type d)
[[ -z $left ]] || wl_fail "left after the uninstall: $left"

# --- Started from elsewhere, without BGIPATH ---
wl_start_xvfb
home=$WL_TMP/home
mkdir -p "$home"
for p in "${PROGRAMS[@]}"; do first_frame_drawn "$prefix/$GAMES" "$p" "$home"; done

# --- The prefix moved ---
moved=$WL_TMP/moved/elsewhere
mkdir -p "$(dirname "$moved")"
mv "$prefix" "$moved" || wl_fail "cannot move the prefix"
for p in "${PROGRAMS[@]}"; do first_frame_drawn "$moved/$GAMES" "$p" "$home"; done
"$moved/$GAMES/wirering" --help | grep -qF "$moved/$DATA" ||
    wl_fail "--help does not name the moved data folder"

# --- Without the data folder: the error names every folder tried ---
# ring-record, moved too, finds the installed driver file as the programs do.
(cd "$home" && env -u BGIPATH "$moved/$GAMES/ring-record" wirering 0.1 "$WL_TMP/moved.gif" >"$WL_TMP/rec.out" 2>&1) ||
    { cat "$WL_TMP/rec.out" >&2; wl_fail "the moved ring-record does not record"; }
rm "$moved/$DATA/RINGGFX.DRV"
(cd "$home" && env -u BGIPATH "$moved/$GAMES/wirering" </dev/null >"$WL_TMP/err.out" 2>&1)
status=$?
wl_check "status 1 without a driver file" test "$status" -eq 1
want_text="Graphics error: Driver file RINGGFX.DRV not found in the current directory or in $moved/$DATA; point BGIPATH at the folder that holds it"
[[ $(head -n 1 "$WL_TMP/err.out") == "$want_text" ]] || wl_fail "error text: $(head -n 1 "$WL_TMP/err.out")"
# ring-record passes the viewer's reason on, and saves nothing.
(cd "$home" && env -u BGIPATH "$moved/$GAMES/ring-record" wirering 0.1 "$WL_TMP/none.gif" >"$WL_TMP/rec.out" 2>&1)
status=$?
wl_check "ring-record's status without a driver file" test "$status" -eq 1
[[ $(head -n 1 "$WL_TMP/rec.out") == "$want_text" ]] || wl_fail "ring-record's error text: $(head -n 1 "$WL_TMP/rec.out")"
wl_check "ring-record saved nothing" test ! -e "$WL_TMP/none.gif"
echo "PASS installed tree, started from elsewhere, moved prefix"
