#!/bin/bash
# Every program of the build in bad environments: BGIPATH pointing at nothing useful,
# no display, standard input closed or at its end, a terminal that goes away
# during the halt prompt, and the window closed while they wait for a key.
. "$(dirname "$0")/../hosts/winlib.sh"
. "$(dirname "$0")/../programs.sh"
BIN=$(cd "${1:?usage: bad_env_test.sh BIN_DIR WM_DELETE}" && pwd) || exit 1
WL_WM_DELETE=$(realpath "${2:?usage: bad_env_test.sh BIN_DIR WM_DELETE}") || exit 1
wl_init
BUILD=$(dirname "$BIN")
ring_programs "$BUILD" || exit 1
declare -A START_KEYS
for program in "${PROGRAMS[@]}"; do
    [[ -x $BIN/$program ]] || wl_fail "no $BIN/$program"
    START_KEYS[$program]=$(ring_start_keys "$BUILD" "$program") || wl_fail "no start keys of $program"
done
command -v python3 >/dev/null || wl_fail "missing tool: python3"
GOOD=$BIN/RINGGFX.DRV
SIZE=$(stat -c %s "$GOOD")

# --- Fixtures: folders with a bad driver file, and odd names ---

F=$WL_TMP/fx
ODD=$F/$'a folder with spaces, \xc3\xbc\xc3\xb1\xc3\xaf\xc3\xa7\xc3\xb6d\xc3\xa9 and \xe2\x82\xac'
mkdir -p "$F/empty" "$F/truncated" "$F/corrupt" "$F/large" "$F/fifo" "$F/cwd" "$ODD"
echo "not a folder" >"$F/plain file"
: >"$F/empty/RINGGFX.DRV"
head -c $((SIZE / 2)) "$GOOD" >"$F/truncated/RINGGFX.DRV"
# One bit of one glyph: only the checksum can tell.
cp "$GOOD" "$F/corrupt/RINGGFX.DRV"
printf '\x01' | dd of="$F/corrupt/RINGGFX.DRV" bs=1 seek=$((SIZE - 100)) conv=notrunc status=none
# A good file followed by 64 GiB of hole: read whole it would take half a
# minute here, so only a bounded read refuses it in time.
cp "$GOOD" "$F/large/RINGGFX.DRV"
truncate -s 64G "$F/large/RINGGFX.DRV" || wl_fail "cannot make a sparse 64 GiB file in $F"
mkfifo "$F/fifo/RINGGFX.DRV"
cp "$GOOD" "$ODD/RINGGFX.DRV"
LONG=$F/$(printf 'x%.0s' {1..5000})

# --- BGIPATH and display cases: the error path of every program ---

NOT_FOUND="Driver file RINGGFX.DRV not found in"
HINT="; point BGIPATH at the folder that holds it"
# Without BGIPATH: the current folder, then the data folder beside the
# programs' folder (none in a build tree, so still not found).
TRIED="the current directory or in $(dirname "$(realpath "$BIN")")/share/games/ringviewers"
NO_DISPLAY="No display: the graphics window cannot be opened (is DISPLAY set?)"
damaged() { echo "Driver file RINGGFX.DRV in $1 is damaged or of another version"; }
# Glob characters of a text, quoted, for a message pattern.
lit() {
    local s=${1//\\/\\\\}
    s=${s//\*/\\*}
    s=${s//\?/\\?}
    s=${s//\[/\\[}
    printf '%s' "$s"
}

# Rows of four: what the case is, BGIPATH (the word UNSET: not set), the
# message as a pattern, and env(1) arguments on top of a machine without
# any display (no spaces inside one argument).
CASES=(
    "missing folder"              "$F/missing"        "$(lit "$NOT_FOUND $F/missing$HINT")"         ""
    "a file, not a folder"        "$F/plain file"     "$(lit "$NOT_FOUND $F/plain file$HINT")"        ""
    "empty driver file"           "$F/empty"          "$(lit "$(damaged "$F/empty")")"           ""
    "truncated driver file"       "$F/truncated"      "$(lit "$(damaged "$F/truncated")")"       ""
    "corrupt driver file"         "$F/corrupt"        "$(lit "$(damaged "$F/corrupt")")"         ""
    "64 GiB driver file"          "$F/large"          "$(lit "$(damaged "$F/large")")"           ""
    "FIFO as driver file"         "$F/fifo"           "$(lit "$NOT_FOUND $F/fifo$HINT")"            ""
    "odd name, missing"           "$ODD/missing"      "$(lit "$NOT_FOUND $ODD/missing$HINT")"         ""
    "line break in the name"      $'/no\nsuch'        "$(lit "$NOT_FOUND /no?such$HINT")"            ""
    "name longer than a path"     "$LONG"             "$(lit "$NOT_FOUND ${LONG:0:100}")*"       ""
    "set but empty"               ""                  "$(lit "$NOT_FOUND $TRIED$HINT")" ""
    "unset"                       UNSET               "$(lit "$NOT_FOUND $TRIED$HINT")" ""
    "no display"                  "$BIN"              "$(lit "$NO_DISPLAY")"                     ""
    "no display, odd name"        "$ODD"              "$(lit "$NO_DISPLAY")"                     ""
    "no display, SDL held to X11" "$BIN"              "$(lit "$NO_DISPLAY")"                     "SDL_VIDEODRIVER=x11"
    "display with no server"      "$BIN"              "$(lit "$NO_DISPLAY")"                     "DISPLAY=:59999"
)

# Runs one case with standard input closed or at its end and checks the two
# texts, the status and that it ended (timeout's 124 is a hang). Each ends at
# once; the time allowed is for a sanitizer build on a loaded machine.
HANG=20
run_case() {
    local name=$1 path=$2 pattern=$3 extra=$4 program=$5 input=$6
    local out=$WL_TMP/case.out err=$WL_TMP/case.err status
    local envs=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u BGIPATH)
    [[ $path == UNSET ]] || envs+=("BGIPATH=$path")
    # shellcheck disable=SC2206
    envs+=($extra)
    if [[ $input == closed ]]; then
        (cd "$F/cwd" && exec timeout -k 1 "$HANG" env "${envs[@]}" "$BIN/$program" >"$out" 2>"$err" <&-)
    else
        (cd "$F/cwd" && exec timeout -k 1 "$HANG" env "${envs[@]}" "$BIN/$program" >"$out" 2>"$err" </dev/null)
    fi
    status=$?
    local what="$program, $name, standard input $input"
    WL_OUT=$out WL_ERR=$err
    [[ $status -ne 124 && $status -ne 137 ]] || wl_fail "$what: still running after $HANG s"
    [[ $status -eq 1 ]] || wl_fail "$what: exit status $status, want 1"
    local text first second
    text=$(cat "$out"; echo .)
    text=${text%.}
    first=${text%%$'\n'*}
    second=${text#*$'\n'}
    [[ $text == *$'\n'* ]] || wl_fail "$what: no line break on standard output"
    # shellcheck disable=SC2053
    [[ $first == "Graphics error: "$pattern ]] || wl_fail "$what: first line is '$first'"
    [[ $second == "Press any key to halt:" ]] || wl_fail "$what: then '$second', want the halt prompt alone"
    WL_OUT='' WL_ERR=''
}

for ((i = 0; i < ${#CASES[@]}; i += 4)); do
    for program in "${PROGRAMS[@]}"; do
        for input in closed "at end"; do
            run_case "${CASES[i]}" "${CASES[i + 1]}" "${CASES[i + 2]}" "${CASES[i + 3]}" "$program" "$input"
        done
    done
done
rm -f "$F/large/RINGGFX.DRV"  # 64 GiB to anyone who looks at a kept temp dir
echo "PASS BGIPATH and display cases, $(( ${#CASES[@]} / 4 )) x ${#PROGRAMS[@]} programs x 2 inputs"

# --- A pseudo-terminal around a program ---

# The terminal helper (python3) takes OUT_DIR ACTION LIMIT PROG [ARGS...]:
# it runs PROG as the session leader of a new pseudo-terminal (standard
# input and output; standard error to OUT_DIR/err) and writes into OUT_DIR:
# pid, before / during / after (the terminal's `stty -g`), out (what the
# terminal showed) and status (the exit status, 128 + n after signal n, or
# "hang" when it outlived LIMIT seconds). ACTION, at the halt prompt once the
# program has put the terminal in its own mode: key (types x), intr (types
# Ctrl+C), hangup (closes the terminal); none does nothing.
PTY_PY=$(cat <<'EOF'
import fcntl, os, select, signal, subprocess, sys, termios, time

out_dir, action, limit, argv = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
master, slave = os.openpty()

def put(name, text):
    with open(os.path.join(out_dir, name), "w") as f:
        f.write(text + "\n")

def mode():
    r = subprocess.run(["stty", "-g"], stdin=slave, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True)
    return r.stdout.strip() if r.returncode == 0 else "(none)"

before = mode()
put("before", before)
err = os.open(os.path.join(out_dir, "err"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
pid = os.fork()
if pid == 0:
    try:
        # As a shell in a terminal starts it: signals at their defaults, even
        # where this test was started with some of them ignored.
        for sig in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP, signal.SIGTERM, signal.SIGPIPE):
            signal.signal(sig, signal.SIG_DFL)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        os.dup2(slave, 0)
        os.dup2(slave, 1)
        os.dup2(err, 2)
        os.execvp(argv[0], argv)
    finally:
        os._exit(127)
os.close(err)
put("pid", str(pid))

def stop(*_):
    os.kill(pid, signal.SIGKILL)
    os._exit(143)
signal.signal(signal.SIGTERM, stop)
signal.signal(signal.SIGINT, stop)

shown = b""
during = ""
deadline = time.monotonic() + limit
master_open = True
status = None
while status is None:
    done, st = os.waitpid(pid, os.WNOHANG)
    if done:
        code = os.waitstatus_to_exitcode(st)
        status = str(code if code >= 0 else 128 - code)
        break
    if time.monotonic() > deadline:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        status = "hang"
        break
    if master_open and select.select([master], [], [], 0.05)[0]:
        try:
            shown += os.read(master, 4096)
        except OSError:
            pass
    elif not master_open:
        time.sleep(0.05)
    if action != "none" and not during and b"Press any key to halt:" in shown:
        now = mode()
        if now != before:
            during = now
            if action == "key":
                os.write(master, b"x")
            elif action == "intr":
                os.write(master, b"\x03")
            elif action == "hangup":
                os.close(master)
                master_open = False
while master_open and select.select([master], [], [], 0)[0]:
    try:
        data = os.read(master, 4096)
    except OSError:
        break
    if not data:
        break
    shown += data
put("during", during)
put("after", mode() if master_open else "(gone)")
with open(os.path.join(out_dir, "out"), "wb") as f:
    f.write(shown)
put("status", status)
EOF
)

# pty_start OUT_DIR ACTION LIMIT [ENV...] -- PROG: the helper in the
# background, from the fixture folder; PTY_HELPER is its id.
pty_start() {
    local dir=$1 action=$2 limit=$3
    shift 3
    local envs=()
    while [[ $1 != -- ]]; do
        envs+=("$1")
        shift
    done
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$F/cwd" && exec python3 -c "$PTY_PY" "$dir" "$action" "$limit" env "${envs[@]}" "$@" </dev/null) &
    PTY_HELPER=$!
    WL_PIDS+=("$PTY_HELPER")
}

# Waits for the helper; PTY_STATUS is the program's status.
pty_finish() {
    local dir=$1
    wl__gone "$PTY_HELPER" 30 || wl_fail "the terminal helper did not end"
    wait "$PTY_HELPER" || wl_fail "the terminal helper failed"
    wl_forget "$PTY_HELPER"
    PTY_STATUS=$(cat "$dir/status")
    WL_OUT=$dir/out WL_ERR=$dir/err
}

same_mode() { [[ $(cat "$1/before") == "$(cat "$1/after")" ]]; }

# --- The halt prompt in a terminal: a key, Ctrl+C, the terminal gone ---

# What each action ends in: the key ends the program as the prompt says,
# Ctrl+C and the hangup end it by their signals, as a terminal program does.
declare -A WANT=([key]=1 [intr]=130 [hangup]=129)
for program in "${PROGRAMS[@]}"; do
    for action in key intr hangup; do
        dir=$WL_TMP/pty-$program-$action
        pty_start "$dir" "$action" 5 -u DISPLAY -u WAYLAND_DISPLAY BGIPATH="$F/missing" -- "$BIN/$program"
        pty_finish "$dir"
        what="$program in a terminal, halt prompt, $action"
        [[ $PTY_STATUS != hang ]] || wl_fail "$what: still running after 5 s"
        [[ -n $(cat "$dir/during") ]] || wl_fail "$what: the prompt left the terminal in line mode"
        [[ $PTY_STATUS == "${WANT[$action]}" ]] || wl_fail "$what: exit status $PTY_STATUS, want ${WANT[$action]}"
        grep -q '^Graphics error: ' "$dir/out" || wl_fail "$what: no error text on the terminal"
        if [[ $action != hangup ]]; then
            same_mode "$dir" || wl_fail "$what: terminal mode $(cat "$dir/after"), was $(cat "$dir/before")"
        fi
        # Raw mode without echo: the typed x does not show after the prompt.
        [[ $action != key || $(tail -c 1 "$dir/out") == ":" ]] || wl_fail "$what: the key was echoed"
    done
done
WL_OUT='' WL_ERR=''
echo "PASS halt prompt in a terminal"

# --- In a window: a good driver under an odd name; closing while waiting ---

# Waits until the page on view holds still (the program waits for a key or
# a line): three shots 0.15 s apart alike. The frame loop turns the toroid
# every frame, so it never holds still.
wait_still() {
    local deadline a=$WL_TMP/still-a.png b=$WL_TMP/still-b.png c=$WL_TMP/still-c.png
    deadline=$(wl__deadline 10)
    while :; do
        wl_page_shot "$a"
        sleep 0.15
        wl_page_shot "$b"
        if wl_same_pixels "$a" "$b"; then
            sleep 0.15
            wl_page_shot "$c"
            wl_same_pixels "$b" "$c" && return 0
        fi
        wl__past "$deadline" && return 1
    done
}

# Waits until the page changes on its own: the frame loop runs.
wait_running() {
    wl_page_shot "$WL_TMP/run-a.png"
    wl_wait_change "$WL_TMP/run-a.png" "$WL_TMP/run-b.png" 10
}

# From the window's first picture to the frame loop: a program that starts
# on a page waiting for a key (a help page) leaves it on its start keys.
to_frame_loop() {
    if [[ -n ${START_KEYS[$1]} ]]; then
        wait_still || wl_fail "$1: the page it starts on does not hold still"
        wl_type "${START_KEYS[$1]}"
    fi
    wait_running || wl_fail "$1: the frame loop does not run"
}

# One program's window cases on an Xvfb of its own, in a subshell with its
# own part of the temp dir and its own cleanup.
window_cases() {
    local program=$1
    WL_TMP=$WL_TMP/win-$program
    mkdir "$WL_TMP"
    WL_PIDS=() WL_XVFB_PID='' WL_RUNS=0
    trap wl_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    wl_start_xvfb

    # The driver file under a name with spaces and non-ASCII letters: the
    # program starts and q ends it.
    wl_start "$F/cwd" BGIPATH="$ODD" -- "$BIN/$program"
    wl_wait_window
    to_frame_loop "$program"
    wl_key q
    wl_wait_exit || wl_fail "$program: q did not end it (BGIPATH with an odd name)"
    [[ $WL_STATUS -eq 0 ]] || wl_fail "$program: exit status $WL_STATUS after q, want 0"

    # The window closed while the help page or a prompt waits, the program
    # on a terminal: status 0, the terminal's mode as it was.
    local key dir what
    for key in h a; do
        dir=$WL_TMP/pty-$key
        pty_start "$dir" none 30 BGIPATH="$BIN" -- "$BIN/$program"
        wl_wait_file "$dir/pid" || wl_fail "the terminal helper did not start $program"
        WL_PID=$(cat "$dir/pid")
        WL_OUT=$dir/out WL_ERR=$dir/err
        wl_wait_window
        to_frame_loop "$program"
        wl_key "$key"
        wait_still || wl_fail "$program: after '$key' the page does not hold still"
        wl_close_window
        pty_finish "$dir"
        what="$program, window closed after '$key'"
        [[ $PTY_STATUS != hang ]] || wl_fail "$what: still running"
        [[ $PTY_STATUS -eq 0 ]] || wl_fail "$what: exit status $PTY_STATUS, want 0"
        same_mode "$dir" || wl_fail "$what: terminal mode $(cat "$dir/after"), was $(cat "$dir/before")"
        [[ ! -s $dir/out && ! -s $dir/err ]] || wl_fail "$what: unexpected output"
        WL_OUT='' WL_ERR=''
    done
}

declare -A RUNNER
for program in "${PROGRAMS[@]}"; do
    (window_cases "$program") >"$WL_TMP/window-$program.log" 2>&1 &
    RUNNER[$program]=$!
    WL_PIDS+=("$!")
done
failed=0
for program in "${PROGRAMS[@]}"; do
    if ! wait "${RUNNER[$program]}"; then
        cat "$WL_TMP/window-$program.log" >&2
        failed=1
    fi
done
WL_PIDS=()
[[ $failed -eq 0 ]] || wl_fail "window cases"
echo "PASS window cases"
