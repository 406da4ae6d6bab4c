#!/bin/bash
# The real programs' command line, with no display and standard input
# closed: --help and --version print and end with 0, anything else ends
# with the usage on standard error and 2; none of them starts graphics.
set -u
BIN=$(cd "${1:?usage: command_line_test.sh BIN_DIR VERSION}" && pwd) || exit 1
VERSION=${2:?}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Rows: arguments (one word, split on commas), status, the start of stdout
# ('-': empty), the first line of stderr ('-': empty).
CASES=(
    "--help"             0 "Usage: PROG [OPTION]..."            -
    "-h"                 0 "Usage: PROG [OPTION]..."            -
    "--version"          0 "PROG $VERSION"                      -
    "-V"                 0 "PROG $VERSION"                      -
    "--bogus"            2 -                                    "PROG: unknown option '--bogus'"
    "--size,0x0"         2 -                                    "PROG: invalid value '0x0' for --size"
    "--refresh,-1"       2 -                                    "PROG: invalid value '-1' for --refresh"
    "--filter"           2 -                                    "PROG: option '--filter' needs a value"
    "extra"              2 -                                    "PROG: unexpected argument 'extra'"
)
for program in wirering wirering-b solidring; do
    for ((i = 0; i < ${#CASES[@]}; i += 4)); do
        IFS=, read -r -a args <<<"${CASES[i]}"
        want_status=${CASES[i + 1]}
        want_out=${CASES[i + 2]//PROG/$program}
        want_err=${CASES[i + 3]//PROG/$program}
        (cd "$tmp" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u BGIPATH timeout 5 "$BIN/$program" "${args[@]}" \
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
echo "PASS command lines of the three programs"
