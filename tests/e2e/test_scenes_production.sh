#!/usr/bin/env bash
# The production with its real content at full size, 1280 x 720: the
# pictures at the group logo, the title, the first poem line, the second
# stanza and the sunrise, each drawn by `--frame` as it is at that second
# (the trail's passes and the scenes' steps replayed up to it), exit 0, the
# log holds no missing-resource or OpenGL error line, and the pictures are
# not black and differ from each other. Every second of the production is
# drawn, and its log checked, by e2e.no_black_frames at a small size.
source "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp -r "$VELMORA_SOURCE/data" "$WORK/data"
cd "$WORK"

frames="5 14 25 140 205"
mkdir -p out/frames
for s in $frames; do
    png=out/frames/$(printf %06d "$s").png
    "$VELMORA_BIN/velmora" --frame "$((s * 1000))" "$png" --fps 1 --size 1280x720 >out.txt 2>err.txt ||
        { cat err.txt >&2; tail -n 20 log.txt >&2; fail "the frame at $s s failed"; }
    bad=$(cut -c25- log.txt | grep -E "Cannot find|does not exist|doesn't exist|can't load|OpenGL error!" | sort | uniq -c || true)
    [ -z "$bad" ] || fail "the frame at $s s: log reports missing resources or GL errors:
$bad"
    grep -q 'added scene "title" to the demo' log.txt || fail "title scene not registered"
    grep -q 'added scene "still" to the demo' log.txt || fail "still scene not registered"
done

# Frame k shows demo time k s. Keep copies outside the repository when asked.
if [ -n "${VELMORA_SCREENSHOTS:-}" ]; then
    mkdir -p "$VELMORA_SCREENSHOTS"
    for s in $frames; do cp "out/frames/$(printf %06d "$s").png" "$VELMORA_SCREENSHOTS/scene_${s}s.png"; done
fi

PYTHONPATH="$(dirname "$0")" python3 - $frames <<'PY' || fail "pictures black or alike"
import sys

from pngread import read_png as decode


def read_png(path):
    w, h, bpp, rows = decode(path)
    # grey levels of an 80 x 45 grid of samples (every 16th pixel)
    return [sum(rows[y][x * bpp:x * bpp + 3]) / 3 for y in range(0, h, 16) for x in range(0, w, 16)]

pictures = {}
for s in sys.argv[1:]:
    g = read_png('out/frames/%06d.png' % int(s))
    mean = sum(g) / len(g)
    lit = sum(1 for v in g if v > 24) / len(g)
    print('%4s s: mean %.2f, lit %.4f' % (s, mean, lit))
    if mean < 1.0 and lit < 0.002:
        sys.exit('%s s is black' % s)
    pictures[s] = g
names = list(pictures)
for i, a in enumerate(names):
    for b in names[i + 1:]:
        d = sum(abs(x - y) for x, y in zip(pictures[a], pictures[b])) / len(pictures[a])
        print('%4s s vs %4s s: mean difference %.2f' % (a, b, d))
        if d < 0.5:
            sys.exit('%s s and %s s look the same' % (a, b))
PY
echo ok
