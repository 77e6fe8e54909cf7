#!/usr/bin/env bash
# Captures of neighbouring ranges join into one capture of both: [a, b) then
# [b, c) give the frames, frames.txt and audio.wav of one capture of [a, c),
# and so does tools/farm-capture.sh with two local jobs. The song's samples
# and the frame lists are identical; the pictures are identical up to the
# trail's 8-bit memory (its dimmest levels can keep a level or two from the
# picture the pre-roll started on), so each frame must reach 50 dB PSNR and
# the first chunk's frames, drawn from the same start, must be identical.
source "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp -r "$VELMORA_SOURCE/data" "$WORK/data"
cd "$WORK"

a=145000 b=145300 c=145600
capture() { # folder from to
    "$VELMORA_BIN/velmora" --capture "$1" --fps 10 --size 320x180 --from "$2" --to "$3" --no-video \
        >/dev/null 2>"$1.err" || { cat "$1.err" >&2; fail "capture $1 failed"; }
}
capture whole "$a" "$c"
capture first "$a" "$b"
capture second "$b" "$c"
"$VELMORA_SOURCE/tools/farm-capture.sh" farm --velmora "$VELMORA_BIN/velmora" --fps 10 --size 320x180 \
    --from "$a" --to "$c" --chunk 300 --jobs 2 --no-video 2>farm.err || { cat farm.err >&2; fail "farm run failed"; }

python3 - "$VELMORA_SOURCE/tests/e2e" <<'PY' || fail "joined captures differ from one capture"
import sys, wave
sys.path.insert(0, sys.argv[1])
from psnr import psnr

def listing(folder):
    return [tuple(map(int, line.split())) for line in open(folder + '/frames.txt')]

def samples(path):
    with wave.open(path, 'rb') as w:
        return w.getparams()[:3], w.readframes(w.getnframes())

whole = listing('whole')
first, second = listing('first'), listing('second')
joined = first + [(i + len(first), t) for i, t in second]
assert [t for _, t in whole] == list(range(145000, 145600, 100)), whole
assert joined == whole, 'frame lists: %s vs %s' % (joined, whole)
assert listing('farm') == whole, 'farm frame list %s' % listing('farm')

params, data = samples('whole/audio.wav')
p1, d1 = samples('first/audio.wav')
p2, d2 = samples('second/audio.wav')
assert p1 == params and p2 == params and d1 + d2 == data, 'chunk audio does not join'
assert samples('farm/audio.wav') == (params, data), 'farm audio differs'

for i, _ in whole:
    name = '%06d.png' % i
    part = 'first/frames/' + name if i < len(first) else 'second/frames/%06d.png' % (i - len(first))
    for label, path in (('chunks', part), ('farm', 'farm/frames/' + name)):
        p = psnr('whole/frames/' + name, path)
        print('frame %d, %s: %.1f dB' % (i, label, p))
        assert p >= 50.0, '%s frame %d: %.1f dB' % (label, i, p)
        if i < len(first):
            assert p == float('inf'), '%s frame %d differs though drawn from the same start' % (label, i)
PY
! compgen -G 'farm-chunks.*' >/dev/null || fail "the farm left its chunks behind"
echo ok
