#!/usr/bin/env bash
# With ffmpeg installed a capture also writes velmora.mp4: H.264 at the asked
# size and rate, AAC at the song's sample rate, as long as the range (within
# one frame).
source "$(dirname "$0")/lib.sh"
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null || fail "ffmpeg is not installed (.ci/packages.txt)"
make_workdir capture
cd "$WORK"

"$VELMORA_BIN/velmora" --capture out --fps 25 --size 192x108 --from 400 --to 2400 2>err.txt ||
    { cat err.txt >&2; fail "capture failed"; }
[ -s out/velmora.mp4 ] || fail "no velmora.mp4: $(cat err.txt)"
[ ! -e out/velmora.mp4.partial.mp4 ] || fail "the encoder's temporary file was left behind"

probe() { ffprobe -v error -select_streams "$1" -show_entries "stream=$2" -of default=noprint_wrappers=1:nokey=1 out/velmora.mp4; }
[ "$(probe v codec_name)" = h264 ] || fail "video codec $(probe v codec_name)"
[ "$(probe v width)x$(probe v height)" = 192x108 ] || fail "size $(probe v width)x$(probe v height)"
[ "$(probe v r_frame_rate)" = 25/1 ] || fail "rate $(probe v r_frame_rate)"
[ "$(probe a codec_name)" = aac ] || fail "audio codec $(probe a codec_name)"
song_rate=$(python3 -c "import wave; print(wave.open('data/audio/tone.wav').getframerate())")
[ "$(probe a sample_rate)" = "$song_rate" ] || fail "audio rate $(probe a sample_rate), song $song_rate"
frames=$(probe v nb_frames)
[ "$frames" = 50 ] || fail "$frames video frames, expected 50"
duration=$(ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 out/velmora.mp4)
python3 -c "import sys; d = float(sys.argv[1]); sys.exit(0 if abs(d - 2.0) <= 1 / 25 else 1)" "$duration" ||
    fail "duration $duration s, expected 2 s within one frame"
echo ok
