#!/usr/bin/env bash
# The authors' tutorial (docs/new-production.md) run as written: an empty
# folder gets its data/ from the template and the tools (song, font, pictures),
# the hand-written script and shaders of examples/minimal, the script checker
# accepts it, and an offline capture of a few seconds plays the tutorial's
# scene: every frame written, the picture lit and moving, nothing missing in
# the log. The generated fonts and pictures equal the committed example's.
source "$(dirname "$0")/lib.sh"
example=$VELMORA_SOURCE/examples/minimal
tools=$VELMORA_BIN/tools
fonts=/usr/share/fonts/truetype/dejavu
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
demo=$WORK/my-demo

# 1. The folder and the template.
mkdir -p "$demo/data/audio" "$demo/data/fonts" "$demo/data/graphics" "$demo/data/shaders"
cp "$VELMORA_SOURCE/examples/template/script.txt" "$demo/data/script.txt"
# It reads without a parse error; the one error the checker may report is the
# song the template names, which the folder does not have yet.
"$VELMORA_BIN/velmora-script" "$demo/data/script.txt" >"$WORK/template.txt" 2>&1
errors=$(sed -n '/^--- errors/,/^--- warnings/p' "$WORK/template.txt" | grep '^error:' | grep -v '^error: song song.ogg: no such file')
if grep -qi "parse error" "$WORK/template.txt" || [ -n "$errors" ]; then
    cat "$WORK/template.txt" >&2
    fail "the template does not read cleanly"
fi
# 2. The song.
"$tools/songgen" "$demo/data/audio/minimal.ogg" 0.1 --excerpt 130 16 >/dev/null || fail "songgen"
"$tools/songcheck" --report "$demo/data/audio/minimal.ogg" >"$WORK/song.txt" || fail "the song does not decode"
# 3. The font.
"$tools/fontgen" "$fonts/DejaVuSans.ttf" 22 "$demo/data/fonts/testi.fnt" "$demo/data/graphics/testi_0.png" \
    --latin1 >/dev/null || fail "fontgen"
# 4. The pictures.
"$tools/imagegen" "$fonts" "$demo/data/graphics" --only noise1.png,moon.png || fail "imagegen"
# 5.-7. The scene is built into the program; the shaders and the script are the example's.
cp "$example/data/shaders/pulse.vs" "$example/data/shaders/pulse.fs" "$demo/data/shaders/"
cp "$example/data/script.txt" "$demo/data/script.txt"

# What the tools made is what the example ships.
for f in fonts/testi.fnt graphics/testi_0.png graphics/noise1.png graphics/moon.png; do
    cmp -s "$demo/data/$f" "$example/data/$f" || fail "$f differs from examples/minimal/data/$f"
done
[ -s "$example/data/audio/minimal.ogg" ] || fail "the example has no song"
extra=$(cd "$example/data" && find . -type f | sort | while read -r f; do [ -e "$demo/data/$f" ] || echo "$f"; done)
[ -z "$extra" ] || fail "the example has files the tutorial does not make: $extra"

# 8. The script checks clean.
"$VELMORA_BIN/velmora-script" "$demo/data/script.txt" >"$WORK/check.txt" ||
    { cat "$WORK/check.txt" >&2; fail "velmora-script reported errors"; }
grep -q "pulse" "$WORK/check.txt" || fail "the checker shows no pulse entry"

# 10. Capture 1 to 5 s at a small size: 40 frames at 10 fps.
(cd "$demo" && "$VELMORA_BIN/velmora" --capture "$WORK/capture" --size 160x90 --fps 10 --from 1000 --to 5000) \
    >"$WORK/capture.txt" 2>&1 || { cat "$WORK/capture.txt" "$demo/log.txt" >&2; fail "the capture failed"; }
count=$(find "$WORK/capture/frames" -name '*.png' | wc -l)
[ "$count" -eq 40 ] || fail "expected 40 frames, got $count"
[ -s "$WORK/capture/audio.wav" ] || fail "no audio.wav"
# (The shipped scenes are initialised too and miss their own parameters; only
# the pulse scene's names count here.)
for missing in "Cannot find shader" "Cannot find event" "Cannot find triggers" "parse error" "not compiled" \
    "Trying to fetch scene" '"background" from params' '"ringcolor" from params' '"ringcount" from params' \
    '"ringspeed" from params'; do
    if grep -q "$missing" "$demo/log.txt"; then
        grep "$missing" "$demo/log.txt" >&2
        fail "log: $missing"
    fi
done

# The scene shows: frames lit (the fade-in is over by 2 s) and changing.
PYTHONPATH="$(dirname "$0")" python3 - "$WORK/capture/frames" <<'PY' || fail "the pictures are wrong"
import sys
from pngread import read_png

def mean(path):
    w, h, bpp, rows = read_png(path)
    total = sum(sum(r[i] for i in range(0, len(r)) if i % bpp < 3) for r in rows)
    return total / (w * h * 3)

folder = sys.argv[1]
means = [mean('%s/%06d.png' % (folder, k)) for k in (0, 10, 20, 30, 39)]
print('mean brightness of frames 0, 10, 20, 30, 39:', ' '.join('%.1f' % m for m in means))
if min(means[1:]) < 8:
    sys.exit('a frame after the fade-in is black')
if len(set(round(m, 2) for m in means)) < 3:
    sys.exit('the picture does not change')
PY
echo ok
