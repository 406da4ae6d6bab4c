# programs.sh: the build's list of programs for the test and bench scripts,
# so that they go over every program the build makes and name none.
# A build folder BUILD holds the list (BUILD/programs.list, written by the
# configure: a line a program, its name first), the programs (BUILD/bin) and
# the tools (BUILD/tools).

# Sets PROGRAMS to the names in BUILD's list; fails when there is none.
ring_programs() {
    local list=$1/programs.list name rest
    PROGRAMS=()
    if [[ ! -f $list ]]; then
        echo "FAIL: no list of programs in $1 (the configure writes programs.list)" >&2
        return 1
    fi
    while read -r name rest; do
        [[ -n $name ]] && PROGRAMS+=("$name")
    done <"$list"
    if [[ ${#PROGRAMS[@]} -eq 0 ]]; then
        echo "FAIL: $list names no program" >&2
        return 1
    fi
}

# The keys PROGRAM of BUILD wants typed before its frames run (a help page
# it starts on to leave), as its entry in the C++ list has them; often none.
ring_start_keys() {
    "$1/tools/ringpictures" start-keys "$2"
}
