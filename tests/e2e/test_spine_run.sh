#!/usr/bin/env bash
# The production opens its window, runs frames until its end time and exits 0,
# writing the start-up and shutdown lines in order, each with the UTC prefix.
source "$(dirname "$0")/lib.sh"
make_workdir spine
# The dialog preselects the screen's own mode (the only one a bare X server has).
read -r SCREEN_W SCREEN_H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

start_velmora
accept_dialog
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || { cat "$WORK/log.txt" >&2; fail "exit code $VRC"; }

expect_log_order \
    "initializing demo" \
    "sound loaded, creating window" \
    "creating window ${SCREEN_W}x${SCREEN_H}x32 fsaa = 8" \
    "window created, starting up openGL" \
    "openGL started, starting up GLEW" \
    "loading sound missing.ogg" \
    "starting demo now!" \
    "demo stopped!" \
    "demo quitting.."

# The display offers no 8-sample format, so the window falls back to two.
grep -q "fallback to two samples" "$WORK/log.txt" || fail "no multisample fallback line"

# Every line that is not a continuation of a message ending in a line break
# carries the prefix "YYYY-MM-DD hh:mm:ss" and five spaces.
bad=$(grep -v -E '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}     ' "$WORK/log.txt" | grep -v '^$' || true)
[ -z "$bad" ] || fail "lines without the time-stamp prefix: $bad"

# Clean lines: no blank line, no pointer value, no message cut off before its name.
grep -n '^$' "$WORK/log.txt" && fail "blank lines in the log"
log_messages | grep -E '0x[0-9a-fA-F]{6,}' && fail "pointer values in the log"
log_messages | grep -E '^(loading sound|loading script|creating window) *$' && fail "a line without its name"
true
echo ok
