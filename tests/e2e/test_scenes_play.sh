#!/usr/bin/env bash
# The real production played in real time, as a viewer starts it: on its own
# 1280 x 720 X server the start-up dialog offers only that mode, the test
# accepts it, and the production runs from 0 to its end time (224.5 s) and
# exits 0. The log holds no missing-resource or OpenGL error line, the demo
# reached its end rather than being cut short, and the unused textures and
# shaders are listed at exit.
source "$(dirname "$0")/lib.sh"
own_display 1280x720
cp -r "$VELMORA_SOURCE/data" "$WORK/data"

# The end time as the script sets it, so the check follows the script.
END_MS=$(awk '/^democonfig/ { c = 1 } c && $1 == "endtime" { print $3; exit }' "$WORK/data/script.txt")
[ -n "$END_MS" ] || fail "no endtime in data/script.txt"

start_velmora
accept_dialog
# Real time plus start-up on a loaded machine.
wait_velmora $((END_MS / 1000 + 120)) 10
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

# Played to the end, not quit early: the run took at least the end time.
start=$(grep -m1 "starting demo now!" "$WORK/log.txt" | cut -c1-19)
stop=$(grep -m1 "demo stopped!" "$WORK/log.txt" | cut -c1-19)
played=$(($(date -ud "$stop" +%s) - $(date -ud "$start" +%s)))
[ "$played" -ge $((END_MS / 1000 - 1)) ] || fail "played only $played s of $((END_MS / 1000)) s"

# What the production loads but never binds, for the record.
log_messages | grep -E "unused (texture|shader):" || true
echo "ok: played $played s"
