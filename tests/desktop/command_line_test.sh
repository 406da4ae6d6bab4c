#!/bin/bash
# The real programs' command line, with no display and standard input
# closed: --help and --version print and end with 0 (1 when they cannot be
# written), anything else ends with the usage on standard error and 2, a bad
# settings line or a --record file that cannot be made with 2 and the
# reason; none of them starts graphics.
set -u
. "$(dirname "$0")/../programs.sh"
BIN=$(cd "${1:?usage: command_line_test.sh BIN_DIR VERSION}" && pwd) || exit 1
VERSION=${2:?}
ring_programs "$(dirname "$BIN")" || exit 1
tmp=$(mktemp -d) || exit 1
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The programs read the test's settings, not the user's.
export XDG_CONFIG_HOME=$tmp/config

# Rows: arguments (one word, split on commas), status, the start of stdout
# ('-': empty), the first line of stderr ('-': empty).
CASES=(
    "--help"             0 "Usage: PROG [OPTION]..."            -
    "-h"                 0 "Usage: PROG [OPTION]..."            -
    "--version"          0 "PROG $VERSION"                      -
    "-V"                 0 "PROG $VERSION"                      -
    "--bogus"            2 -                                    "PROG: unknown option '--bogus'"
    "--size,0x0"         2 -                                    "PROG: invalid value '0x0' for --size (WIDTHxHEIGHT, from 640x480 to 16384x16384)"
    "--refresh,-1"       2 -                                    "PROG: invalid value '-1' for --refresh (a whole number from 0 to 1000)"
    "--scale,17"         2 -                                    "PROG: invalid value '17' for --scale (a whole number from 1 to 16)"
    "--filter,foo"       2 -                                    "PROG: invalid value 'foo' for --filter (sharp, nearest or integer)"
    "--filter"           2 -                                    "PROG: option '--filter' needs a value"
    "extra"              2 -                                    "PROG: unexpected argument 'extra'"
    "--full-screen=maybe" 2 -                                   "PROG: invalid value 'maybe' for --full-screen (yes or no)"
    "--print-settings,--no-full-screen" 0 "# The settings PROG starts with, as a settings file: above each" -
)
for program in "${PROGRAMS[@]}"; do
    for ((i = 0; i < ${#CASES[@]}; i += 4)); do
        IFS=, read -r -a args <<<"${CASES[i]}"
        want_status=${CASES[i + 1]}
        want_out=${CASES[i + 2]//PROG/$program}
        want_err=${CASES[i + 3]//PROG/$program}
        (cd "$tmp" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u BGIPATH timeout 30 "$BIN/$program" "${args[@]}" \
            >"$tmp/out" 2>"$tmp/err" <&-)
        status=$?
        what="$program ${args[*]}"
        [[ $status -eq $want_status ]] || fail "$what: status $status, want $want_status ($(head -n 2 "$tmp/err"))"
        if [[ $want_out == - ]]; then
            [[ ! -s $tmp/out ]] || fail "$what: printed on standard output: $(head -n 1 "$tmp/out")"
        else
            [[ $(head -n 1 "$tmp/out") == "$want_out"* ]] || fail "$what: stdout starts '$(head -n 1 "$tmp/out")'"
        fi
        if [[ $want_err == - ]]; then
            [[ ! -s $tmp/err ]] || fail "$what: printed on standard error: $(head -n 1 "$tmp/err")"
        else
            [[ $(head -n 1 "$tmp/err") == "$want_err" ]] || fail "$what: stderr starts '$(head -n 1 "$tmp/err")'"
            grep -qx "Usage: $program \[OPTION\]\.\.\." "$tmp/err" || fail "$what: no usage on standard error"
        fi
    done
    # The help tells the program's own keys.
    "$BIN/$program" --help >"$tmp/help"
    grep -q "help page" "$tmp/help" || fail "$program --help lists no keys"
done
[[ -z $(ls -A "$tmp" | grep -v '^out$\|^err$\|^help$') ]] || fail "the programs left files behind"

# From a folder 150 characters deep the help keeps within 79 columns: only
# the data folder's own line may be longer.
deep=$tmp/deep
while (( ${#deep} < 150 )); do deep=$deep/folder; done
mkdir -p "$deep/games"
cp "$BIN/wirering-b" "$deep/games/"
"$deep/games/wirering-b" --help >"$tmp/help" || fail "--help from $deep"
grep -qxF "           $deep/share/games/ringviewers." "$tmp/help" || fail "--help from deep: no line of its own for the data folder"
long=$(grep -vxF "           $deep/share/games/ringviewers." "$tmp/help" | awk 'length($0) > 79')
[[ -z $long ]] || fail "--help from deep: lines over 79 columns: $long"
rm -rf "$tmp/deep"

# --help and --version into a full disk: status 1 and why.
for arg in --help --version; do
    (cd "$tmp" && exec env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$BIN/wirering" "$arg" >/dev/full 2>"$tmp/err" <&-)
    status=$?
    [[ $status -eq 1 ]] || fail "wirering $arg >/dev/full: status $status, want 1"
    grep -qx "wirering: cannot write to standard output: No space left on device" "$tmp/err" ||
        fail "wirering $arg >/dev/full: stderr '$(head -n 1 "$tmp/err")'"
done

# A --record file that cannot be made ends with 2 and the reason, before
# any window: with no display, a program that went on would fail otherwise.
mkdir -p "$tmp/rec/ro"
chmod a-w "$tmp/rec/ro"
echo "someone's file" >"$tmp/rec/taken.gif"
mkfifo "$tmp/rec/fifo"
RECORD_CASES=(
    "$tmp/rec/missing/a.gif"  "No such file or directory"
    "$tmp/rec/taken.gif"      "it exists, and a recording never writes over a file"
    "$tmp/rec/fifo"           "it exists, and a recording never writes over a file"
    "/dev/full"               "it exists, and a recording never writes over a file"
)
# root may write into a read-only folder.
[[ $(id -u) -ne 0 ]] && RECORD_CASES+=("$tmp/rec/ro/a.gif" "Permission denied")
for ((i = 0; i < ${#RECORD_CASES[@]}; i += 2)); do
    file=${RECORD_CASES[i]}
    (cd "$tmp" && exec env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$BIN/solidring" --record "$file" \
        >"$tmp/out" 2>"$tmp/err" <&-)
    status=$?
    [[ $status -eq 2 ]] || fail "--record $file: status $status, want 2 ($(head -n 1 "$tmp/err"))"
    [[ $(cat "$tmp/err") == "solidring: cannot record into '$file': ${RECORD_CASES[i + 1]}" ]] ||
        fail "--record $file: stderr '$(cat "$tmp/err")'"
done
[[ $(cat "$tmp/rec/taken.gif") == "someone's file" ]] || fail "--record wrote over an existing file"
# A file that could be made, for a window that never opens, is not left behind.
(cd "$tmp" && exec env -u DISPLAY -u WAYLAND_DISPLAY BGIPATH="$BIN" timeout 30 "$BIN/solidring" \
    --record "$tmp/rec/new.gif" >"$tmp/out" 2>"$tmp/err" <&-)
[[ ! -e $tmp/rec/new.gif ]] || fail "--record left an empty file when no window opened"

# A bad settings line: the file, the line and why, and 2, for the program
# whose line it is; the others start.
mkdir -p "$tmp/config/ringviewers"
printf 'size = 800x600\n[solidring]\nfilter = blurry\n' >"$tmp/config/ringviewers/ringviewers.conf"
(cd "$tmp" && exec env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$BIN/solidring" >"$tmp/out" 2>"$tmp/err" <&-)
status=$?
[[ $status -eq 2 ]] || fail "a bad settings line: status $status, want 2"
[[ $(cat "$tmp/err") == "$tmp/config/ringviewers/ringviewers.conf:3: invalid value 'blurry' for filter (sharp, nearest or integer)" ]] ||
    fail "a bad settings line: stderr '$(cat "$tmp/err")'"
"$BIN/solidring" --version >/dev/null || fail "--version with a bad settings file"
for program in "${PROGRAMS[@]}"; do
    [[ $program == solidring ]] && continue
    "$BIN/$program" --print-settings >"$tmp/out" 2>"$tmp/err" || fail "$program with solidring's bad line: $(cat "$tmp/err")"
    grep -qx "size = 800x600" "$tmp/out" || fail "$program with solidring's bad line: not the file's size"
done
# The example settings file: as it is, nothing but the defaults; every line
# taken in, every setting comes from it (the size from its scale line).
example=$(dirname "$0")/../../desktop/ringviewers.conf
"$BIN/wirering" --config "$example" --print-settings >"$tmp/out" 2>"$tmp/err" || fail "the example: $(cat "$tmp/err")"
grep -q "^# $example:" "$tmp/out" && fail "the example sets something as it is"
sed 's/^#\([a-z[]\)/\1/' "$example" >"$tmp/example.conf"
for program in wirering solidring; do
    "$BIN/$program" --config "$tmp/example.conf" --print-settings >"$tmp/out" 2>"$tmp/err" ||
        fail "$program: the example taken in: $(cat "$tmp/err")"
    grep -q "^# default$\|: not set, so" "$tmp/out" && fail "$program: the example leaves a setting out: $(cat "$tmp/out")"
done
grep -A1 "^# $tmp/example.conf:[0-9]*$" "$tmp/out" | grep -qx "full-screen = no" || fail "solidring: not its section's full-screen"
echo "PASS command lines of the ${#PROGRAMS[@]} programs"
