#!/usr/bin/env bash
# The real production played in real time, as a viewer starts it: on its own
# 1280 x 720 X server the start-up dialog offers only that mode, the test
# accepts it, the production plays its opening, then J (developer mode,
# switched on in the test's copy of the script) jumps to 12 s before the end
# time and the production plays from there to its end (224.5 s) in real time
# and exits 0. Every second of the production in real time would add nothing
# the offline captures do not see (e2e.no_black_frames draws it all); what
# only this run shows is the real-time loop on the music's clock, which
# neither runs ahead of the wall clock nor stops short of the end, and a
# clean end: the log holds no missing-resource or OpenGL error line, the demo
# reached its end rather than being cut short, and the unused textures and
# shaders are listed at exit.
source "$(dirname "$0")/lib.sh"
own_display 1280x720
cp -r "$VELMORA_SOURCE/data" "$WORK/data"

# The end time as the script sets it, so the check follows the script.
END_MS=$(awk '/^democonfig/ { c = 1 } c && $1 == "endtime" { print $3; exit }' "$WORK/data/script.txt")
[ -n "$END_MS" ] || fail "no endtime in data/script.txt"
TAIL_MS=12000
JUMP_MS=$((END_MS - TAIL_MS))
sed -i -e 's/^\(\s*developermode\s*=\s*\).*/\1true/' -e "s/^\(\s*jumptime\s*=\s*\).*/\1$JUMP_MS/" \
    "$WORK/data/script.txt"
grep -q 'developermode = true' "$WORK/data/script.txt" || fail "could not switch developer mode on"

start_velmora
accept_dialog
wait_window
wait_log "starting demo now!"

# The demo time the window's title shows ("time = MS ...").
title_ms() { xdotool getwindowname "$WID" 2>/dev/null | sed -n 's/^time = \([0-9]*\).*/\1/p'; }
after() { local t; t=$(title_ms); [ -n "$t" ] && ((t >= $1 && t < $2)); }
# The opening plays on the music's clock: its first seconds pass.
wait_until "$E2E_WAIT" "the opening did not play" after 2000 "$JUMP_MS"
press_until "J did not jump to $JUMP_MS ms" after "$JUMP_MS" "$END_MS" -- j
seen=$(title_ms)
seen_at=$(date +%s%N)
echo "jumped: $seen ms shown"
# The rest in real time, plus a slow frame or two of a loaded machine.
wait_velmora $((TAIL_MS / 1000 + E2E_WAIT)) 10
played=$((($(date +%s%N) - seen_at) / 1000000))
[ "$VRC" -eq 0 ] || { tail -n 40 "$WORK/log.txt" >&2; fail "exit code $VRC"; }

grep -q "creating window 1280x720x32" "$WORK/log.txt" || { log_messages >&2; fail "window not 1280x720"; }
expect_log_order \
    'added scene "title" to the demo' \
    'added scene "still" to the demo' \
    "starting demo now!" \
    "demo stopped!" \
    "TextureManager::dumpUnusedImages()" \
    "ShaderManager::dumpUnusedShaders()" \
    "demo quitting.."

bad=$(log_messages | grep -E "Cannot find|does not exist|doesn't exist|can't load|OpenGL error!" | sort | uniq -c || true)
[ -z "$bad" ] || fail "log reports missing resources or GL errors:
$bad"

# Played to the end on the music's clock, not ahead of it nor quit early:
# the rest after the jump took at least its demo time (less a frame's
# worth of slack for the title read between frames).
[ "$played" -ge $((END_MS - seen - 1000)) ] || fail "played $played ms for the last $((END_MS - seen)) ms of demo time"

# What the production loads but never binds, for the record.
log_messages | grep -E "unused (texture|shader):" || true
echo "ok: the last $((END_MS - seen)) ms played in $played ms"
