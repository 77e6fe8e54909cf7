#!/usr/bin/env bash
# The shipped production never goes black once the night has begun. Two
# offline captures sample it (small pictures keep them quick):
#   - one frame a second from 20 s to the end time: every section, the
#     end card and the credits;
#   - five frames a second over the second after the last camera cut (the
#     final chord's, off the one-second grid, next to the end card), where a
#     cut that dips through black would show.
# Cuts on whole seconds (20 s, 30 s, ... of the script's list "cuts") fall on
# the first capture's frames, which show the new shot's first picture.
# Every sampled frame must have a share of lit pixels. The one designed black
# is the end: the song's master fade (the script's event "fadeout") takes the
# picture and the last credit line out together, so frames in its last
# second, when it has taken over 90 % of the picture, are not asked to be lit.
# Each section also keeps its light: until the master fade begins no sampled
# frame's mean luma falls below the floor of its section (a night that sinks
# into a murky dark reads as black on a projector).
# The captures draw every second of the production from 20 s, so they also
# stand for the whole production drawing without a missing resource, an
# OpenGL error or an unbalanced shader unbind in the log.
source "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp -r "$VELMORA_SOURCE/data" "$WORK/data"
cd "$WORK"

# The last cut of the list "cuts" in the script.
last_cut=$(sed -n '/^trigger cuts$/,/^}/p' data/script.txt | awk '$1 ~ /^[0-9]+$/ { t = $1 } END { print t }')
[ -n "$last_cut" ] || fail "no trigger list \"cuts\" in data/script.txt"

capture() { # OUTDIR FPS FROM [TO]
    local range=(--from "$3")
    [ -n "${4:-}" ] && range+=(--to "$4")
    "$VELMORA_BIN/velmora" --capture "$1" --fps "$2" --size 160x90 "${range[@]}" --no-audio --no-video >"$1.out" 2>"$1.err" &
    VPID=$!
    wait_velmora 900 30
    [ "$VRC" = 0 ] || { cat "$1.err" >&2; tail -n 20 log.txt >&2; fail "capture $1 failed with exit code $VRC"; }
    # Each run starts its own log.txt.
    local bad
    bad=$(cut -c25- log.txt | grep -E "Cannot find|does not exist|doesn't exist|can't load|OpenGL error!|when none are bound" | sort | uniq -c || true)
    [ -z "$bad" ] || fail "capture $1: log reports missing resources or GL errors:
$bad"
}
capture whole 1 20000
capture cut 5 "$last_cut" "$((last_cut + 1000))"

PYTHONPATH="$(dirname "$0")" python3 - <<'PY' || fail "black frames"
import os
import sys

from pngread import read_png

# A pixel is lit above luma 12 of 255; a frame is black when fewer than
# 1 % of its pixels are lit.
LIT, SHARE = 12, 0.01
# The end of the master fade, from the script.
script = open('data/script.txt').read().split('event fadeout', 1)[1].split('}', 1)[0]
fade = dict(line.split('=') for line in script.replace(' ', '').split() if '=' in line)
fade_end = int(fade['time']) + int(fade['length'])


# Mean luma floors of the sections (from ms): night I, night II, the lift, the sunrise.
FLOORS = [(20000, 15.0), (73333, 20.0), (130000, 22.0), (190000, 35.0)]
fade_start = int(fade['time'])
dim = []


def shares(folder):
    """(lit share, demo ms) of every frame frames.txt lists; frames below
    their section's mean luma floor are noted in dim."""
    out = []
    for line in open(os.path.join(folder, 'frames.txt')):
        index, ms = map(int, line.split())
        w, h, bpp, rows = read_png(os.path.join(folder, 'frames', '%06d.png' % index))
        lit, total = 0, 0.0
        for row in rows:
            for x in range(0, w * bpp, bpp):
                luma = 0.2126 * row[x] + 0.7152 * row[x + 1] + 0.0722 * row[x + 2]
                total += luma
                if luma > LIT:
                    lit += 1
        out.append((lit / (w * h), ms))
        floor = [f for start, f in FLOORS if ms >= start][-1]
        if ms < fade_start and total / (w * h) < floor:
            dim.append('%d ms: %.1f < %.0f' % (ms, total / (w * h), floor))
    return out


whole = shares('whole')
if len(whole) < (fade_end - 20000) // 1000 - 1:
    sys.exit('only %d frames in the whole production' % len(whole))
cut = shares('cut')
if len(cut) < 4:
    sys.exit('only %d frames after the last cut' % len(cut))
worst = sorted(whole + cut)
print('darkest frames (lit share, demo ms):', ' '.join('%.4f@%d' % p for p in worst[:8]))
black = [t for s, t in worst if s < SHARE and t < fade_end - 1000]
print('the end from %d ms on is the designed fade to black' % (fade_end - 1000))
if black:
    sys.exit('%d black frames, at ms %s' % (len(black), ' '.join(map(str, sorted(black)[:20]))))
if dim:
    sys.exit('%d frames below their section\'s mean luma floor: %s' % (len(dim), '; '.join(sorted(dim)[:20])))
PY
echo ok
