#!/usr/bin/env bash
# What the production shows at a moment does not depend on the frame rate or
# on where a capture started: captures at 10 and at 30 frames per second, and
# one started half a second later, agree on the frames of the moments they
# share (at least 35 dB PSNR; the feedback trail takes new strokes once per
# drawn frame, so its streaks differ slightly between rates). The later
# capture is drawn at the same rate as the first: it matches it to at least
# 50 dB (the trail's 8-bit target keeps its dimmest levels by rounding, so a
# level or two may differ where it started from a different picture).
# A keyframed track moves the horizon band through the captured second (on
# top of the shipped tracks), so values read from tracks are covered too.
source "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp -r "$VELMORA_SOURCE/data" "$WORK/data"
cd "$WORK"
# 72 bpm: 9.6 rows a second, 145 s is row 1392, 146 s row 1401.6.
printf 'still:horizonheight 1392 20 smooth\nstill:horizonheight 1402 90 step\n' |
    "$VELMORA_BIN/velmora-script" --tracks data/tracks --import - >/dev/null || fail "cannot write the test track"

# Late in the production, in the middle of the still scene's shots.
from=145000
to=146000
capture() { # folder fps from
    "$VELMORA_BIN/velmora" --capture "$1" --fps "$2" --size 320x180 --from "$3" --to "$to" --no-audio \
        >/dev/null 2>"$1.err" || { cat "$1.err" >&2; fail "capture $1 failed"; }
}
capture ten 10 "$from"
capture thirty 30 "$from"
capture later 10 $((from + 500))
grep -q "tracks: [0-9]* read from data/tracks/" ten/log.txt thirty/log.txt 2>/dev/null ||
    grep -q "tracks: [0-9]* read from data/tracks/" log.txt || fail "the captures did not read the tracks"

python3 - "$VELMORA_SOURCE/tests/e2e" <<'PY' || fail "frames disagree"
import sys
sys.path.insert(0, sys.argv[1])
from psnr import psnr
from pngread import read_png

def frames(folder):
    out = {}
    for line in open(folder + '/frames.txt'):
        index, t = line.split()
        out[int(t)] = '%s/frames/%06d.png' % (folder, int(index))
    return out

ten, thirty, later = frames('ten'), frames('thirty'), frames('later')
assert len(ten) == 10 and len(thirty) == 30 and len(later) == 5, (len(ten), len(thirty), len(later))
# The frames show the scene, not black.
w, h, bpp, rows = read_png(ten[145500])
lit = sum(1 for r in rows for x in range(w) if sum(r[x * bpp:x * bpp + 3]) > 30)
assert lit > w * h // 50, 'frame at 145.5 s is nearly black (%d lit pixels)' % lit
worst = 99.0
for t, path in sorted(ten.items()):
    if t in thirty:
        p = psnr(path, thirty[t])
        print('%d ms: 10 vs 30 fps %.1f dB' % (t, p))
        worst = min(worst, p)
    if t in later:
        p = psnr(path, later[t])
        print('%d ms: from %d vs from %d: %.1f dB' % (t, 145000, 145500, p))
        assert p >= 50.0, 'a capture started later differs at %d ms: %.1f dB' % (t, p)
assert worst >= 35.0, 'worst PSNR between rates %.1f dB' % worst
PY
echo ok
