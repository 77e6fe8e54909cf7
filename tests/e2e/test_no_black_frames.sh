#!/usr/bin/env bash
# The shipped production never goes black once the night has begun: every
# frame from 20 s to the end time, captured offline at five frames a second
# (a small picture keeps this quick), has a share of lit pixels. Camera cuts
# and the end card must not dip through black. The one designed black is the
# end: the song's master fade (the script's event "fadeout") takes the
# picture and the last credit line out together, so frames in its last
# second, when it has taken over 90 % of the picture, are not asked to be lit.
# Each section also keeps its light: until the master fade begins no frame's
# mean luma falls below the floor of its section (a night that sinks into a
# murky dark reads as black on a projector).
source "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp -r "$VELMORA_SOURCE/data" "$WORK/data"
cd "$WORK"

"$VELMORA_BIN/velmora" --capture out --fps 5 --size 160x90 --from 20000 --no-audio >out.txt 2>err.txt &
VPID=$!
wait_velmora 1150 30
[ "$VRC" = 0 ] || { cat err.txt >&2; tail -n 20 log.txt >&2; fail "capture failed with exit code $VRC"; }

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
names = sorted(os.listdir('out/frames'))
if len(names) < 1000:
    sys.exit('only %d frames' % len(names))
# Mean luma floors of the sections (from ms): night I, night II, the lift, the sunrise.
FLOORS = [(20000, 15.0), (73333, 20.0), (130000, 22.0), (190000, 35.0)]
fade_start = int(fade['time'])
worst, dim = [], []
for i, name in enumerate(names):
    w, h, bpp, rows = read_png('out/frames/' + name)
    t = 20000 + i * 200
    lit, total = 0, 0.0
    for row in rows:
        for x in range(0, w * bpp, bpp):
            luma = 0.2126 * row[x] + 0.7152 * row[x + 1] + 0.0722 * row[x + 2]
            total += luma
            if luma > LIT:
                lit += 1
    share = lit / (w * h)
    worst.append((share, t))
    floor = [f for start, f in FLOORS if t >= start][-1]
    if t < fade_start and total / (w * h) < floor:
        dim.append('%d ms: %.1f < %.0f' % (t, total / (w * h), floor))
worst.sort()
print('darkest frames (lit share, demo ms):', ' '.join('%.4f@%d' % p for p in worst[:8]))
black = [t for s, t in worst if s < SHARE and t < fade_end - 1000]
print('the end from %d ms on is the designed fade to black' % (fade_end - 1000))
if black:
    sys.exit('%d black frames, at ms %s' % (len(black), ' '.join(map(str, sorted(black)[:20]))))
if dim:
    sys.exit('%d frames below their section\'s mean luma floor: %s' % (len(dim), '; '.join(dim[:20])))
PY
echo ok
