# desktoplib.sh: what the install and package tests share, on top of
# tests/wirering/wirelib.sh. Each test gives desktop_programs its build
# folder: PROGRAMS are then the programs of the build's list.

. "$(dirname "${BASH_SOURCE[0]}")/../wirering/wirelib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../programs.sh"

# PROGRAMS from the list of the build in BUILD_DIR, and each one's start keys.
declare -A START_KEYS
desktop_programs() {
    local p
    ring_programs "$1" || exit 1
    for p in "${PROGRAMS[@]}"; do
        START_KEYS[$p]=$(ring_start_keys "$1" "$p") || wl_fail "no start keys of $p"
    done
}
ICON_SIZES=(16 24 32 48 64 128 256)
# Laid out as Debian lays out games; ring-record is installed beside the
# programs, and lintian's overrides where the package keeps them.
GAMES=games
DATA=share/games/ringviewers
EXTRA_FILES=("$GAMES/ring-record" share/man/man6/ring-record.6.gz share/lintian/overrides/ringviewers)

# Whether the page shot IMG shows a picture in colour: a pixel neither black
# nor of the console's text (white or grey), as an error's text would be.
has_picture() {
    [[ $(convert "$1" -fill black -opaque "#$C_WHITE" -opaque "#$C_GREY" -format '%[max]' info:) != 0 ]]
}

# Starts BIN_DIR/PROGRAM in DIR without BGIPATH (HOME=DIR), waits for its
# first frame (a picture on the page), leaves a page it starts on with its
# start keys, quits it with q and wants status 0 and nothing on standard
# output.
first_frame_drawn() {
    local bin=$1 program=$2 dir=$3
    wl_start "$dir" -u BGIPATH HOME="$dir" -- "$bin/$program"
    wl_wait_window
    wait_until 5 "$WL_TMP/$program.png" has_picture || wl_fail "$bin/$program drew no first frame"
    [[ -z ${START_KEYS[$program]} ]] || wl_type "${START_KEYS[$program]}"
    wl_key q
    wl_wait_exit || wl_fail "$program did not end after q"
    wl_check "$program's status after q" test "$WL_STATUS" -eq 0
    [[ ! -s $WL_OUT ]] || wl_fail "$program printed: $(head -c 300 "$WL_OUT")"
}

SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DOC_FILES=(share/doc/ringviewers/README share/doc/ringviewers/copyright share/doc/ringviewers/changelog.gz
           share/doc/ringviewers/examples/ringviewers.conf)

# The AppStream file of PROGRAM, named for its component id.
metainfo_name() { echo "invalid.ringviewers.${1//-/_}.metainfo.xml"; }

# The files around the programs in the tree under ROOT (a prefix): the
# copyright file in Debian's machine-readable form with the licence, the
# changelog at the build's version, the README for users, one manual page
# for both wire viewers, and AppStream metadata that validates and names
# each program's desktop entry and the version.
check_docs() {
    local root=$1 doc=$1/share/doc/ringviewers p version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
    [[ -n $version ]] || wl_fail "no project version in $BUILD/CMakeCache.txt"
    wl_check "the copyright file is machine-readable" test "$(head -n 1 "$doc/copyright")" = \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    grep -qx "Files: \*" "$doc/copyright" || wl_fail "the copyright file has no Files paragraph"
    # The licence's text is LICENSE's, less its title and copyright line,
    # indented by one, a blank line as " .".
    awk 'body { print } /^License: MIT$/ && prev == "" { body = 1 } { prev = $0 }' "$doc/copyright" >"$WL_TMP/licence.txt"
    grep -vE '^(MIT License|Copyright .*)$' "$SOURCE/LICENSE" | sed -e '1,/./{/^$/d}' -e 's/^$/./' -e 's/^/ /' |
        cmp -s - "$WL_TMP/licence.txt" || wl_fail "the copyright file's licence is not LICENSE's text"
    wl_check "the changelog is at version $version" \
        test "$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version"
    # For people who installed it: no build commands of the source tree.
    grep -q "man 6 wirering" "$doc/README" || wl_fail "the README does not point to the manual"
    grep -qE "scripts/|cmake --build" "$doc/README" && wl_fail "the README is the source tree's"
    # The example settings, every line taken in: the installed program reads them.
    sed 's/^#\([a-z[]\)/\1/' "$doc/examples/ringviewers.conf" >"$WL_TMP/example.conf" ||
        wl_fail "no example settings file in $doc/examples"
    "$root/$GAMES/wirering" --config "$WL_TMP/example.conf" --print-settings >/dev/null 2>"$WL_TMP/example.err" ||
        wl_fail "the example settings file, taken in: $(cat "$WL_TMP/example.err")"
    wl_check "wirering-b's page is wirering's" test "$(readlink "$root/share/man/man6/wirering-b.6.gz")" = wirering.6.gz
    for p in "${PROGRAMS[@]}"; do
        local xml=$root/share/metainfo/$(metainfo_name "$p")
        appstreamcli validate --no-net "$xml" >"$WL_TMP/appstream.txt" 2>&1 ||
            { cat "$WL_TMP/appstream.txt" >&2; wl_fail "appstreamcli validate $(basename "$xml")"; }
        grep -qF "<launchable type=\"desktop-id\">$p.desktop</launchable>" "$xml" ||
            wl_fail "$(basename "$xml") does not launch $p.desktop"
        grep -qF "<release version=\"$version\"" "$xml" || wl_fail "$(basename "$xml") has no release $version"
    done
}

# The menu names met so far, each with its program: no two programs alike.
declare -A MENU_OWNER

# FILE is PROGRAM's desktop entry: a menu name that says what it is (words,
# not the command) and that no other program has, a generic name, a
# comment and keywords, and a Game category as its manual section 6 says.
check_menu_entry() {
    local file=$1 program=$2 key name
    name=$(sed -n 's/^Name=//p' "$file")
    [[ $(wc -l <<<"$name") -eq 1 && ${#name} -ge 4 && $name == *[[:alpha:]]* && $name != "$program" ]] ||
        wl_fail "$program's menu name: '$name'"
    [[ -z ${MENU_OWNER[$name]:-} || ${MENU_OWNER[$name]} == "$program" ]] ||
        wl_fail "$program's menu name '$name' is ${MENU_OWNER[$name]}'s too"
    MENU_OWNER[$name]=$program
    for key in GenericName Comment Keywords; do
        grep -qE "^$key=.{4,}" "$file" || wl_fail "$program.desktop has no $key"
    done
    grep -qE '^Categories=(.*;)?Game;' "$file" || wl_fail "$program.desktop is not in the Game category"
}
