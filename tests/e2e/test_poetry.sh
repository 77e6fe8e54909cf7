#!/usr/bin/env bash
# velmora-poetry on the production's own content: the start-up dialog, the
# title page, the poem list after three seconds, a poem after a number key,
# another song with a letter key, back to the list with Escape, and the end
# with Escape on the list; the plain window title (no developer mode). The
# program writes a picture of every page once it has faded in (--shots);
# each must show something, no two pages may look the same, and the list
# page has its key hint at the bottom.
source "$(dirname "$0")/lib.sh"

[ -x "$VELMORA_BIN/velmora-poetry" ] || fail "velmora-poetry was not built"
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'kill -9 "$VPID" 2>/dev/null; rm -rf "$WORK"' EXIT
# Without its data the disk refuses to start with one clear line, as velmora does.
mkdir "$WORK/empty"
(cd "$WORK/empty" && timeout -s KILL 60 "$VELMORA_BIN/velmora-poetry") >/dev/null 2>"$WORK/empty/stderr.txt"
rc=$?
[ $rc -eq 1 ] || fail "velmora-poetry without data/: exit $rc, expected 1"
grep -q "velmora-poetry: cannot start: no data folder in the working folder: run velmora-poetry where its data/ is" \
    "$WORK/empty/stderr.txt" || { cat "$WORK/empty/stderr.txt" >&2; fail "velmora-poetry without data/: no clear line"; }
ln -s "$VELMORA_SOURCE/data" "$WORK/data"
SHOTS="$WORK/shots"

# Waits up to $2 seconds for the file $1; fails naming what was expected ($3).
wait_file() {
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        [ -s "$1" ] && return 0
        kill -0 "$VPID" 2>/dev/null || { cat "$WORK/log.txt" >&2; fail "velmora-poetry ended before $3"; }
        sleep 0.1
    done
    cat "$WORK/log.txt" >&2
    fail "no $3 within $2 s"
}

# Prints, for each PNG given (8-bit RGB or RGBA, not interlaced), its name,
# the share of pixels that are not black (a colour channel above 8) and a
# digest of its decoded pixels: no image tools are needed.
page_stats() {
    PYTHONPATH="$(dirname "$0")" python3 - "$@" <<'PY'
import hashlib
import sys

from pngread import read_png

for path in sys.argv[1:]:
    width, height, bpp, rows = read_png(path)
    lit = 0
    digest = hashlib.sha1()
    for row in rows:
        digest.update(row)
        for x in range(0, len(row), bpp):
            if row[x] > 8 or row[x + 1] > 8 or row[x + 2] > 8:
                lit += 1
    # The bottom tenth of the picture: where the list page's key hint stands.
    bottom = 0
    for row in rows[height * 9 // 10:]:
        for x in range(0, len(row), bpp):
            if row[x] > 8 or row[x + 1] > 8 or row[x + 2] > 8:
                bottom += 1
    print(path, '%.6f' % (lit / float(width * height)), digest.hexdigest(), bottom)
PY
}

( cd "$WORK" && exec env SDL_AUDIODRIVER=dummy "$VELMORA_BIN/velmora-poetry" --shots "$SHOTS" ) &
VPID=$!
accept_dialog
# Found by its class: the caption is "Velmora" like the dialog's.
WID=$(timeout "$E2E_WAIT" xdotool search --sync --onlyvisible --classname '^velmora-poetry$' | head -n 1)
[ -n "$WID" ] || fail "no window appeared"
started=$(date +%s%N)
# End users see the plain title, not the developer's time and frame rate.
# (The first frame sets it.)
plain_title() { title=$(xdotool getwindowname "$WID"); [ "$title" = "Velmora" ]; }
wait_until 20 "the window's title is not the plain one" plain_title

wait_file "$SHOTS/page1-1.png" "$E2E_WAIT" "title page"
wait_file "$SHOTS/page2-1.png" "$E2E_WAIT" "poem list"
# The title stays for three seconds, then fades out for half a second.
listed=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$listed" -ge 3000 ] || fail "the list came after $listed ms, before the title's three seconds"

xdotool windowfocus --sync "$WID" key 3
wait_file "$SHOTS/page3-1.png" "$E2E_WAIT" "the third poem"
# A letter key switches the jukebox to that song (B: the second).
xdotool windowfocus --sync "$WID" key b
xdotool windowfocus --sync "$WID" key Escape
wait_file "$SHOTS/page2-2.png" "$E2E_WAIT" "the list again"
xdotool windowfocus --sync "$WID" key Escape
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || { cat "$WORK/log.txt" >&2; fail "exit code $VRC"; }

expect_log_order \
    "initializing poem disk" \
    "loading script data/poetry.txt" \
    "reading poem: " \
    "adding song Nightfall to index 0" \
    "Parsing done!" \
    "window created, starting up openGL" \
    "audio init successful: SDL audio, driver " \
    "requesting song Nightfall with filename nightfall.ogg" \
    "switching to poem Frost" \
    "requesting song The Long Wait with filename the_long_wait.ogg"
grep -q "Could not open file\|Cannot load sound stream\|Jukebox init error\|parse error" "$WORK/log.txt" &&
    { log_messages >&2; fail "the production's content gave errors"; }

# Every page shows something, and the pages differ from each other.
stats=$(page_stats "$SHOTS"/page1-1.png "$SHOTS"/page2-1.png "$SHOTS"/page3-1.png) ||
    fail "cannot read the page pictures"
echo "$stats"
while read -r file lit digest bottom; do
    awk -v l="$lit" 'BEGIN { exit !(l > 0.001) }' || fail "$(basename "$file") is black"
    case $file in
    */page2-1.png) [ "$bottom" -gt 50 ] || fail "the list page shows no key hint at its bottom" ;;
    */page1-1.png) [ "$bottom" -eq 0 ] || fail "the title page has something at its bottom" ;;
    esac
done <<< "$stats"
[ "$(cut -d' ' -f3 <<< "$stats" | sort -u | wc -l)" -eq 3 ] || fail "two pages look the same"
echo ok
