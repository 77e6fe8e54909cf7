#!/usr/bin/env bash
# A capture killed with SIGKILL leaves a frames.txt that is true to the
# frames beside it, and --resume continues it to exactly what an
# uninterrupted capture writes:
# - killed at 20 random moments, each run into the folder the last one left
#   (which the next capture empties first), frames.txt lists frames 0..n-1
#   at their times, every one a complete picture; pictures not listed are
#   only ones after the list (written after its last rewrite);
# - a capture of moving pictures killed half-way and resumed has the frames
#   (byte for byte), frames.txt, audio.wav and the video length of an
#   uninterrupted capture.
source "$(dirname "$0")/lib.sh"
make_workdir capture
cd "$WORK"

# frames.txt true to the folder $1, whose capture runs at $2 fps from $3 ms.
list_true() {
    python3 - "$VELMORA_SOURCE/tests/e2e" "$1" "$2" "${3:-0}" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[1])
from pngread import read_png
out, fps, start = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
first = (start * fps + 999) // 1000
lines = open(out + '/frames.txt').read().splitlines() if os.path.exists(out + '/frames.txt') else []
for n, line in enumerate(lines):
    assert line == '%d %d' % (n, (first + n) * 1000 // fps), 'line %d reads %r' % (n, line)
    read_png(out + '/frames/%06d.png' % n)  # complete, or it raises
names = [f for f in os.listdir(out + '/frames') if not f.endswith('.partial')] if os.path.isdir(out + '/frames') else []
early = sorted(f for f in names if int(f[:6]) < len(lines))
assert len(early) == len(lines), 'listed %d, present %s' % (len(lines), early)
print(len(lines), 'listed,', len(names) - len(lines), 'written after the list')
PY
}

for i in $(seq 1 20); do
    # 600 s at 100 fps: far longer than the test waits, so every kill lands
    # before the end (from start-up to deep in the frames).
    ( exec "$VELMORA_BIN/velmora" --capture killed --fps 100 --size 64x48 --to 600000 --no-audio --no-video \
        2>/dev/null ) &
    pid=$!
    sleep "$(python3 -c "import random; print(random.uniform(0.05, 3.0))")"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    out=$(list_true killed 100) || fail "kill $i: frames.txt not true to the frames: $out"
    echo "kill $i: $out"
done

# Moving pictures: the production itself.
rm -rf data
cp -r "$VELMORA_SOURCE/data" data
# Long enough that the capture is still running when frames.txt is first
# rewritten (after a second of frames): pre-roll frames draw only the trail.
count=52
opts=(--fps 10 --size 192x108 --from 145000 --to $((145000 + count * 100)))
"$VELMORA_BIN/velmora" --capture whole "${opts[@]}" >/dev/null 2>whole.err || { cat whole.err >&2; fail "capture failed"; }
( exec "$VELMORA_BIN/velmora" --capture part "${opts[@]}" 2>/dev/null ) &
pid=$!
until [ "$(cat part/frames.txt 2>/dev/null | wc -l)" -ge 2 ]; do
    kill -0 "$pid" 2>/dev/null || fail "the capture ended before it could be killed"
    sleep 0.05
done
kill -9 "$pid"
wait "$pid" 2>/dev/null
listed=$(wc -l <part/frames.txt)
[ "$listed" -lt "$count" ] || fail "the capture had finished when it was killed"
list_true part 10 145000 >/dev/null || fail "frames.txt not true after the kill"
"$VELMORA_BIN/velmora" --capture part "${opts[@]}" --resume >/dev/null 2>resume.err ||
    { cat resume.err >&2; fail "--resume failed"; }
grep -q "resuming part after frame" resume.err || fail "no resume line: $(cat resume.err)"
echo "killed with $listed frames listed, resumed"
cmp whole/frames.txt part/frames.txt || fail "frames.txt differs after the resume"
cmp whole/audio.wav part/audio.wav || fail "audio.wav differs after the resume"
for f in whole/frames/*.png; do
    cmp -s "$f" "part/frames/${f##*/}" || fail "frame ${f##*/} differs after the resume"
done
[ "$(ls part/frames | wc -l)" = "$count" ] || fail "$(ls part/frames | wc -l) frames after the resume"
if command -v ffprobe >/dev/null; then
    n=$(ffprobe -v error -select_streams v -show_entries stream=nb_frames -of default=nw=1:nk=1 part/velmora.mp4)
    [ "$n" = "$count" ] || fail "the resumed video holds $n frames"
fi
# A folder written with other settings is not continued.
if "$VELMORA_BIN/velmora" --capture part --fps 20 --size 192x108 --from 145000 --to 147400 --resume \
    >/dev/null 2>other.err; then fail "resumed with another rate"; fi
grep -q "cannot resume part" other.err || fail "no reason: $(cat other.err)"
echo ok
