#!/usr/bin/env bash
# The production's own content in developer mode: J jumps to the script's
# jump time, 130 s, deep into the still scene, which replays its 10 ms steps
# from its entry's start (about 11,000 steps, with the caustic loop on). Each
# press re-reads the script, reloads the shaders and re-initialises the
# scenes. Twenty presses must leave the resident memory within 30 MB of what
# it was after two: nothing a jump replaces or replays may stay behind.
source "$(dirname "$0")/lib.sh"

own_display 640x480
mkdir -p "$WORK/data"
for f in "$VELMORA_SOURCE"/data/*; do ln -s "$f" "$WORK/data/"; done
rm "$WORK/data/script.txt"
sed -e 's/^\(\s*developermode\s*=\s*\).*/\1true/' -e 's/^\(\s*jumptime\s*=\s*\).*/\1130000/' \
    "$VELMORA_SOURCE/data/script.txt" >"$WORK/data/script.txt"
grep -q 'developermode = true' "$WORK/data/script.txt" || fail "could not switch developer mode on"

start_velmora
accept_dialog
wait_window
wait_log "starting demo now!"
frames 3

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$VPID/status"; }
entries() { grep -c 'created a timeline entry for scene "still"' "$WORK/log.txt"; }
at_jump_time() {
    local t
    t=$(xdotool getwindowname "$WID" 2>/dev/null | sed -n 's/^time = \([0-9]*\).*/\1/p')
    [ -n "$t" ] && ((t >= 130000 && t < 140000))
}
jump() {
    local before
    before=$(entries)
    press_until "J number $1 re-read the script" eval '(($(entries) > before))' -- j
    wait_until "$E2E_WAIT" "J number $1 reached 130 s" at_jump_time
    frames 2
}

for ((i = 1; i <= 2; i++)); do jump "$i"; done
after2=$(rss_kb)
for ((i = 3; i <= 20; i++)); do jump "$i"; done
after20=$(rss_kb)
echo "resident memory after 2 jumps: $((after2 / 1024)) MB, after 20: $((after20 / 1024)) MB"
((after20 - after2 <= 30 * 1024)) || fail "20 jumps grew the resident memory by $(((after20 - after2) / 1024)) MB over 2 jumps"

xdotool windowfocus --sync "$WID" key Escape
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || fail "velmora exited with $VRC"
