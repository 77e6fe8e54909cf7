#!/usr/bin/env bash
# What the production shows at a moment does not depend on the frame rate or
# on where a capture started. Frames of the same moments, drawn at different
# rates and from different starts, agree to at least 40 dB PSNR:
# - the lift (145-146 s): captures at 10 and at 30 frames per second, and one
#   started half a second later at 10 (that one matches to at least 50 dB:
#   the trail's 8-bit target keeps its dimmest levels by rounding, so a level
#   or two may differ where it started from a different picture);
# - the sunrise (198-199 s), where the horizon's edge and the trail move
#   most: captures at 1, 10 and 30 frames per second and a short one at 60;
# - night I and night II: single frames (--frame, which starts from nothing)
#   drawn at 1, 10 and 60 frames per second.
# A keyframed track moves the horizon band through the lift's second (on top
# of the shipped tracks), so values read from tracks are covered too.
# Small pictures keep this quick.
source "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp -r "$VELMORA_SOURCE/data" "$WORK/data"
cd "$WORK"
# 72 bpm: 9.6 rows a second, 145 s is row 1392, 146 s row 1401.6.
printf 'still:horizonheight 1392 20 smooth\nstill:horizonheight 1402 90 step\n' |
    "$VELMORA_BIN/velmora-script" --tracks data/tracks --import - >/dev/null || fail "cannot write the test track"

capture() { # folder fps from to
    "$VELMORA_BIN/velmora" --capture "$1" --fps "$2" --size 320x180 --from "$3" --to "$4" --no-audio \
        >/dev/null 2>"$1.err" || { cat "$1.err" >&2; fail "capture $1 failed"; }
}
capture ten 10 145000 146000
capture thirty 30 145000 146000
capture later 10 145500 146000
grep -q "tracks: [0-9]* read from data/tracks/" ten/log.txt thirty/log.txt 2>/dev/null ||
    grep -q "tracks: [0-9]* read from data/tracks/" log.txt || fail "the captures did not read the tracks"
capture sun1 1 198000 199001
capture sun10 10 198000 199001
capture sun30 30 198000 198500
capture sun60 60 198000 198250
for ms in 50000 100000; do
    for fps in 1 10 60; do
        "$VELMORA_BIN/velmora" --frame "$ms" "f$ms-$fps.png" --fps "$fps" --size 320x180 >/dev/null 2>"f.err" ||
            { cat f.err >&2; fail "--frame $ms at $fps fps failed"; }
    done
done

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

worst = []
def compare(label, t, a, b, floor=40.0):
    p = psnr(a, b)
    print('%d ms: %s %.1f dB' % (t, label, p))
    worst.append((p, floor, '%d ms %s' % (t, label)))

for t, path in sorted(ten.items()):
    if t in thirty:
        compare('10 vs 30 fps', t, path, thirty[t])
    if t in later:
        compare('from 145000 vs from 145500', t, path, later[t], 50.0)
sun = {fps: frames('sun%d' % fps) for fps in (1, 10, 30, 60)}
assert sorted(sun[1]) == [198000, 199000], sorted(sun[1])
for t, path in sorted(sun[10].items()):
    for fps in (1, 30, 60):
        if t in sun[fps]:
            compare('10 vs %d fps' % fps, t, path, sun[fps][t])
for ms in (50000, 100000):
    for fps in (1, 60):
        compare('--frame 10 vs %d fps' % fps, ms, 'f%d-10.png' % ms, 'f%d-%d.png' % (ms, fps))
low = [label + ' (%.1f dB)' % p for p, floor, label in worst if p < floor]
assert not low, 'frames disagree: ' + '; '.join(low)
print('worst %.1f dB' % min(p for p, _, _ in worst))
PY
echo ok
