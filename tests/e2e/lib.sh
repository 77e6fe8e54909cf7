# Shared helpers of the end-to-end tests. Sourced by tests/e2e/test_*.sh.
# Needs: VELMORA_BIN (folder of the built programs), VELMORA_FIXTURES, a display
# (the test command runs everything under xvfb-run).
#
# On a busy machine a frame of the software rasteriser can take a second or
# more, and the program takes one window-system event per frame. So no step
# here sleeps for a fixed time and hopes: each waits for what it checks (a
# window, a log line, a changed picture, a key's effect) with a generous
# deadline, and fails naming what did not come.
set -u

# Under an AddressSanitizer build, leaks inside system libraries (GTK's bus
# clients, fontconfig, DevIL, the GL driver) are suppressed, so any leak
# report is the engine's own.
: "${LSAN_OPTIONS:=suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS

# Deadline in seconds of one wait for an effect (a busy machine is slow, not stuck).
E2E_WAIT=${E2E_WAIT:-90}

fail() { echo "FAIL: $*" >&2; exit 1; }

# Makes a fresh working folder with the fixture data set $1 copied in as data/.
make_workdir() {
    local fixture=$1
    WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
    cp -r "$VELMORA_FIXTURES/$fixture" "$WORK/data"
    trap 'rm -rf "$WORK"' EXIT
}

# The live-authoring data set in $WORK/data (after own_display or
# make_workdir made $WORK): the pulse scene of the minimal example under the
# live fixture's script, which switches developer mode on. Needs
# VELMORA_SOURCE (the repository).
make_live_data() {
    local example=$VELMORA_SOURCE/examples/minimal/data
    mkdir -p "$WORK/data/fonts" "$WORK/data/graphics" "$WORK/data/shaders"
    cp "$VELMORA_FIXTURES/live/script.txt" "$WORK/data/"
    cp "$VELMORA_SOURCE/data/fonts/testi.fnt" "$WORK/data/fonts/"
    cp "$VELMORA_SOURCE/data/graphics/testi_0.png" "$WORK/data/graphics/"
    cp "$example/graphics/noise1.png" "$example/graphics/moon.png" "$WORK/data/graphics/"
    cp "$example/shaders/pulse.vs" "$example/shaders/pulse.fs" "$WORK/data/shaders/"
}

# Starts velmora in $WORK in the background; sets VPID. Extra env via "$@".
start_velmora() {
    ( cd "$WORK" && exec env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@" "$VELMORA_BIN/velmora" ) &
    VPID=$!
}

# Runs "$@" every 0.2 s until it succeeds. Fails with the text $2 after $1
# seconds, or at once when the program under test (VPID) has ended.
wait_until() {
    local limit=$1 what=$2 end
    shift 2
    end=$((SECONDS + limit))
    until "$@"; do
        if [ -n "${VPID:-}" ] && ! kill -0 "$VPID" 2>/dev/null; then
            [ -f "${WORK:-}/log.txt" ] && tail -n 20 "$WORK/log.txt" >&2
            fail "$what: the program ended"
        fi
        ((SECONDS < end)) || fail "$what (waited $limit s)"
        sleep 0.2
    done
}

# Waits up to $1 seconds for velmora to end; sets VRC to its exit code. With
# $2, prints a progress line every $2 seconds (long runs say they are alive).
wait_velmora() {
    local limit=$1 every=${2:-0} start=$SECONDS next
    next=$((SECONDS + every))
    while kill -0 "$VPID" 2>/dev/null; do
        if ((SECONDS - start >= limit)); then
            kill -9 "$VPID" 2>/dev/null
            fail "velmora did not end within $limit s"
        fi
        if ((every > 0 && SECONDS >= next)); then
            echo "... velmora running for $((SECONDS - start)) s (limit $limit s)"
            next=$((SECONDS + every))
        fi
        sleep 0.1
    done
    wait "$VPID"
    VRC=$?
    VPID=
}

# Waits until the program's main window exists and returns its id in WID.
# Only mapped windows count: GTK leaves an unmapped 10x10 leader window named
# after the program once the start-up dialog has run.
wait_window() {
    WID=$(timeout "${1:-$E2E_WAIT}" xdotool search --sync --onlyvisible --name "${2:-^(time = |Velmora$)}" | head -n 1)
    [ -n "$WID" ] || fail "no window appeared"
}

# Log lines without their 24-character UTC prefix.
log_messages() { cut -c25- "$WORK/log.txt"; }

# True when the lines given as arguments appear in the log in this order.
log_has() {
    local pattern
    pattern=$(printf '%s\n' "$@")
    [ -f "$WORK/log.txt" ] || return 1
    awk -v want="$pattern" 'BEGIN { n = split(want, w, "\n"); i = 1 }
        i <= n && index($0, w[i]) { i++ } END { exit (i <= n) }' <(log_messages)
}

# Asserts that the lines given as arguments appear in the log in this order.
expect_log_order() {
    log_has "$@" || { log_messages >&2; fail "log lines missing or out of order: $*"; }
}

# Waits until the lines given as arguments are in the log, in this order.
wait_log() {
    local end=$((SECONDS + E2E_WAIT))
    until log_has "$@"; do
        if ((SECONDS >= end)) || { [ -n "${VPID:-}" ] && ! kill -0 "$VPID" 2>/dev/null; }; then
            expect_log_order "$@"
        fi
        sleep 0.2
    done
}

# Waits until the window WID has shown $1 more frames (default 3). In
# developer mode the title ("time = ... fps = ...") changes with every frame.
frames() {
    local n=${1:-3} last cur end=$((SECONDS + E2E_WAIT))
    last=$(xdotool getwindowname "$WID" 2>/dev/null)
    while ((n > 0)); do
        ((SECONDS < end)) || fail "the window showed no new frame within $E2E_WAIT s"
        sleep 0.05
        cur=$(xdotool getwindowname "$WID" 2>/dev/null) || fail "the window is gone"
        [ "$cur" = "$last" ] || { n=$((n - 1)); last=$cur; }
    done
}

# Keys. The program takes one event per frame, in order, so a quick tap (down
# and up at once) is seen whatever the frame rate: the key is held and hit in
# the frame that takes its key-down. A key held down while slow frames pass
# would auto-repeat and act again, so keys are tapped; modifiers, which the
# program reads as held, are held down until the tap has had its effect.
#   press_until WHAT CHECK... -- [MODIFIER...] KEY
# taps KEY on WID with the modifiers held and waits until CHECK succeeds.
press_until() {
    local what=$1 check=() keys=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do check+=("$1"); shift; done
    shift
    keys=("$@")
    local key=${keys[-1]} mods=("${keys[@]:0:${#keys[@]}-1}")
    xdotool windowfocus --sync "$WID"
    ((${#mods[@]})) && xdotool keydown "${mods[@]}"
    xdotool key "$key"
    wait_until "$E2E_WAIT" "$what" "${check[@]}"
    ((${#mods[@]})) && xdotool keyup "${mods[@]}"
    return 0
}

# The start-up dialog ("Velmora", shown before the program's window). GTK
# ignores the synthetic events of `xdotool key --window`, and without a window
# manager nothing activates windows: give the dialog the focus, then type.
# Sets DID to the dialog's window id.
find_dialog() {
    DID=$(timeout "${1:-$E2E_WAIT}" xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)
    [ -n "$DID" ] || fail "no start-up dialog appeared"
}

# Waits until the dialog found by find_dialog is gone.
dialog_gone() { ! xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | grep -qx "$DID"; }
wait_dialog_closed() { wait_until "$E2E_WAIT" "the start-up dialog did not close" dialog_gone; }

# Presses key $1 on the start-up dialog and waits until the dialog is gone.
dialog_key() {
    find_dialog "${2:-$E2E_WAIT}"
    xdotool windowfocus --sync "$DID" key "$1"
    wait_dialog_closed
}

# Accepts the start-up dialog with its preselection (Enter on the focused "+").
accept_dialog() { dialog_key Return "${1:-$E2E_WAIT}"; }

# A working folder and an X server of the test's own (Xvfb picks a free
# display number with -displayfd), both removed on exit together with a
# program left running. $1: screen size WxH; with "readable" as $2 the black
# screen's contents are kept in the file $WORK/screen/Xvfb_screen0 (XWD).
own_display() {
    local size=$1 i extra=()
    WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
    if [ "${2:-}" = readable ]; then
        mkdir -p "$WORK/screen"
        extra=(-br -fbdir "$WORK/screen")
    fi
    XPID=
    trap '[ -n "${VPID:-}" ] && kill -9 "$VPID" 2>/dev/null; [ -n "$XPID" ] && kill "$XPID" 2>/dev/null; rm -rf "$WORK"' EXIT
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "${extra[@]}" 3>"$WORK/display" 2>"$WORK/xvfb.txt" &
    XPID=$!
    for ((i = 0; i < E2E_WAIT * 10; i++)); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.txt")"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
}
