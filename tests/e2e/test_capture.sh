#!/usr/bin/env bash
# Offline capture: the expected frames at exact times, identical captures,
# the song's samples for the range, and --frame matching a capture's frame.
source "$(dirname "$0")/lib.sh"
make_workdir capture
cd "$WORK"

"$VELMORA_BIN/velmora" --capture out1 --fps 10 --size 160x120 --from 200 --to 700 2>/dev/null || fail "capture failed"
"$VELMORA_BIN/velmora" --capture out2 --fps 10 --size 160x120 --from 200 --to 700 2>/dev/null || fail "second capture failed"

count=$(ls out1/frames | wc -l)
[ "$count" -eq 5 ] || fail "expected 5 frames, got $count"
[ "$(cat out1/frames.txt)" = "$(printf '0 200\n1 300\n2 400\n3 500\n4 600')" ] || fail "frame times: $(cat out1/frames.txt)"
diff -r out1/frames out2/frames >/dev/null || fail "two captures differ"
ls out1/frames | grep -q partial && fail "half-written frame left behind"

# 200..700 ms of an 8 kHz mono 16-bit song: frames 1600..5600, 8000 bytes.
cmp <(tail -c +45 data/audio/tone.wav | head -c +$((3200 + 8000)) | tail -c 8000) \
    <(tail -c 8000 out1/audio.wav) || fail "audio.wav does not hold the song's samples for the range"
[ "$(stat -c %s out1/audio.wav)" -ge 8044 ] || fail "audio.wav too short"

# 1/3 s at 3 fps is frame 1 of a capture from 0.
"$VELMORA_BIN/velmora" --frame 333 one.png --fps 3 --size 160x120 2>/dev/null || fail "--frame failed"
"$VELMORA_BIN/velmora" --capture out3 --fps 3 --size 160x120 --to 700 2>/dev/null || fail "capture from 0 failed"
cmp one.png out3/frames/000001.png || fail "--frame differs from the capture's frame"

# An output folder that cannot be made is an error, not a success.
touch blocker
if "$VELMORA_BIN/velmora" --capture blocker/out --fps 10 --size 160x120 2>err.txt; then fail "capture into a file succeeded"; fi
grep -q "cannot create" err.txt || fail "no clear error: $(cat err.txt)"
"$VELMORA_BIN/velmora" --fps 2>/dev/null; [ $? -eq 2 ] || fail "bad command line not refused with 2"
echo ok
