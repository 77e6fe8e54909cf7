#!/usr/bin/env bash
# Developer mode: scrubbing never ends the program. The Right arrow held
# past the end time stops the clock on the last frame, paused, and the
# program stays; Space then plays into the end, and with nothing unsaved the
# production ends there as a viewer's does, exit 0, with its closing line
# on stdout.
source "$(dirname "$0")/lib.sh"
own_display 640x480
make_live_data
sed -i 's/^\tendtime = 600000$/\tendtime = 6000/' "$WORK/data/script.txt"
grep -q "^	endtime = 6000$" "$WORK/data/script.txt" || fail "could not shorten the script"

start_velmora >"$WORK/stdout.txt" 2>&1
accept_dialog
wait_window
wait_log "starting demo now!"

title_ms() { xdotool getwindowname "$WID" 2>/dev/null | sed -n 's/^time = \([0-9]*\).*/\1/p'; }
at_last_frame() { [ "$(title_ms)" = 5999 ]; }
xdotool windowfocus --sync "$WID" keydown Right
wait_until "$E2E_WAIT" "held Right did not stop on the last frame" at_last_frame
# Still held for a while: the clock stays, and so does the program.
sleep 2
xdotool keyup Right
kill -0 "$VPID" 2>/dev/null || { cat "$WORK/stdout.txt" >&2; fail "scrubbing past the end ended the program"; }
at_last_frame || fail "the clock moved on from the last frame: $(title_ms)"

# Space plays into the end, which ends the production.
xdotool windowfocus --sync "$WID" key space
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || fail "exit code $VRC"
grep -qxF "velmora: the production ended after 0:06; log.txt has the details" "$WORK/stdout.txt" ||
    { cat "$WORK/stdout.txt" >&2; fail "no closing line"; }
echo ok
