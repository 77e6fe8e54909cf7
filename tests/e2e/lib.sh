# Shared helpers of the end-to-end tests. Sourced by tests/e2e/test_*.sh.
# Needs: VELMORA_BIN (folder of the built programs), VELMORA_FIXTURES, a display
# (the test command runs everything under xvfb-run).
set -u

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
wait_window() {
    WID=$(timeout "${1:-30}" xdotool search --sync --name "${2:-^(time = |Velmora$)}" | head -n 1)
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
