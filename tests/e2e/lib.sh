# Shared helpers of the end-to-end tests. Sourced by tests/e2e/test_*.sh.
# Needs: VELMORA_BIN (folder of the built programs), VELMORA_FIXTURES, a display
# (the test command runs everything under xvfb-run).
set -u

# Under an AddressSanitizer build, leaks inside system libraries (GTK's bus
# clients, fontconfig, DevIL, the GL driver) are suppressed, so any leak
# report is the engine's own.
: "${LSAN_OPTIONS:=suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS

fail() { echo "FAIL: $*" >&2; exit 1; }

# Makes a fresh working folder with the fixture data set $1 copied in as data/.
make_workdir() {
    local fixture=$1
    WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
    cp -r "$VELMORA_FIXTURES/$fixture" "$WORK/data"
    trap 'rm -rf "$WORK"' EXIT
}

# Starts velmora in $WORK in the background; sets VPID. Extra env via "$@".
start_velmora() {
    ( cd "$WORK" && exec env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@" "$VELMORA_BIN/velmora" ) &
    VPID=$!
}

# Waits up to $1 seconds for velmora to end; sets VRC to its exit code.
wait_velmora() {
    local limit=$1 i
    for ((i = 0; i < limit * 10; i++)); do
        if ! kill -0 "$VPID" 2>/dev/null; then
            wait "$VPID"; VRC=$?; return 0
        fi
        sleep 0.1
    done
    kill -9 "$VPID" 2>/dev/null
    fail "velmora did not end within $limit s"
}

# Waits until the program's main window exists and returns its id in WID.
# Only mapped windows count: GTK leaves an unmapped 10x10 leader window named
# after the program once the start-up dialog has run.
wait_window() {
    WID=$(timeout "${1:-30}" xdotool search --sync --onlyvisible --name "${2:-^(time = |Velmora$)}" | head -n 1)
    [ -n "$WID" ] || fail "no window appeared"
}

# Log lines without their 24-character UTC prefix.
log_messages() { cut -c25- "$WORK/log.txt"; }

# Asserts that the lines given as arguments appear in the log in this order.
expect_log_order() {
    local pattern=$(printf '%s\n' "$@")
    awk -v want="$pattern" 'BEGIN { n = split(want, w, "\n"); i = 1 }
        i <= n && index($0, w[i]) { i++ } END { exit (i <= n) }' <(log_messages) ||
        { log_messages >&2; fail "log lines missing or out of order: $*"; }
}

# The start-up dialog ("Velmora", shown before the program's window). GTK
# ignores the synthetic events of `xdotool key --window`, and without a window
# manager nothing activates windows: give the dialog the focus, then type.
# Sets DID to the dialog's window id.
find_dialog() {
    DID=$(timeout "${1:-30}" xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)
    [ -n "$DID" ] || fail "no start-up dialog appeared"
}

# Waits until the dialog found by find_dialog is gone.
wait_dialog_closed() {
    local i
    for ((i = 0; i < 100; i++)); do
        xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | grep -qx "$DID" || return 0
        sleep 0.1
    done
    fail "the start-up dialog did not close"
}

# Presses key $1 on the start-up dialog and waits until the dialog is gone.
dialog_key() {
    find_dialog "${2:-30}"
    xdotool windowfocus --sync "$DID" key "$1"
    wait_dialog_closed
}

# Accepts the start-up dialog with its preselection (Enter on the focused "+").
accept_dialog() { dialog_key Return "${1:-30}"; }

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
    for ((i = 0; i < 100; i++)); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.txt")"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
}
