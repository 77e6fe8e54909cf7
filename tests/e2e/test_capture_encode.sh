#!/usr/bin/env bash
# Encoder settings and motion blur, on a moment of the production with
# moving strokes and grain:
# - --video-only feeds the video the very pictures a PNG capture writes:
#   its frames.txt is the PNG capture's, it leaves no PNG file, and its
#   video decodes to the frames of the PNG capture's own video. Against the
#   PNG frames themselves the decoded pictures agree to >= 45 dB in every
#   frame, measured in the video's own colour space (the PNG frames taken
#   to BT.709 4:2:0 as the encoder takes them): that is what the encoder
#   loses. Compared in RGB the 4:2:0 chroma on single-pixel grain costs far
#   more than the encoding, so there only a sanity bound holds (a flipped,
#   shifted or miscoloured frame falls far below it).
# - H.264 is yuv420p with BT.709 tags and its index at the front
#   (+faststart); --codec ffv1 decodes to exactly the captured frames.
# - --motion-blur 4 differs from the plain frames, and two chunks of a
#   blurred capture join into one blurred capture of both (>= 50 dB, the
#   first chunk identical).
source "$(dirname "$0")/lib.sh"
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null || fail "ffmpeg is not installed (.ci/packages.txt)"
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp -r "$VELMORA_SOURCE/data" "$WORK/data"
cd "$WORK"

a=145000 b=145300 c=145600
capture() { # folder from to options...
    local out=$1 from=$2 to=$3
    shift 3
    "$VELMORA_BIN/velmora" --capture "$out" --fps 10 --size 192x108 --from "$from" --to "$to" "$@" \
        >/dev/null 2>"$out.err" || { cat "$out.err" >&2; fail "capture $out failed"; }
}
capture png "$a" "$c" --crf 12
capture vo "$a" "$c" --video-only --crf 12
capture ll "$a" "$c" --codec ffv1
capture blur "$a" "$c" --motion-blur 4 --no-video
capture blur1 "$a" "$b" --motion-blur 4 --no-video
capture blur2 "$b" "$c" --motion-blur 4 --no-video

[ ! -e vo/frames ] || fail "--video-only wrote PNG frames: $(ls vo/frames | head -3)"
cmp -s png/frames.txt vo/frames.txt || fail "--video-only lists other frames: $(cat vo/frames.txt)"
[ -s ll/velmora.mkv ] && [ ! -e ll/velmora.mp4 ] || fail "--codec ffv1 did not write velmora.mkv alone: $(ls ll)"

probe() { ffprobe -v error -select_streams v -show_entries "stream=$2" -of default=noprint_wrappers=1:nokey=1 "$1"; }
for field in codec_name=h264 pix_fmt=yuv420p color_space=bt709 color_primaries=bt709 color_transfer=bt709 \
    color_range=tv nb_frames=6; do
    [ "$(probe vo/velmora.mp4 "${field%=*}")" = "${field#*=}" ] ||
        fail "velmora.mp4: ${field%=*} is $(probe vo/velmora.mp4 "${field%=*}"), expected ${field#*=}"
done
[ "$(probe ll/velmora.mkv codec_name)" = ffv1 ] || fail "velmora.mkv is $(probe ll/velmora.mkv codec_name)"
# +faststart: the index (moov) comes before the pictures (mdat).
python3 - vo/velmora.mp4 <<'PY' || fail "velmora.mp4 has its index at the end"
import struct, sys
data = open(sys.argv[1], 'rb').read()
at, order = 0, []
while at + 8 <= len(data):
    size, kind = struct.unpack('>I4s', data[at:at + 8])
    order.append(kind)
    at += size if size else len(data)
sys.exit(0 if order.index(b'moov') < order.index(b'mdat') else 1)
PY

# The PNG frames to 4:2:0 BT.709 limited range, on the video's clock, beside
# the decoded video: one PSNR line per frame in yuv.txt.
ffmpeg -loglevel error -i vo/velmora.mp4 -framerate 10 -i png/frames/%06d.png -lavfi \
    "[1:v]settb=1/10240,setpts=N*1024,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[ref];[0:v][ref]psnr=stats_file=yuv.txt" \
    -f null - || fail "ffmpeg could not compare the video with the PNG frames"
python3 - <<'PY' || fail "the video-only capture lost more than the encoder should"
values = [dict(f.split(':') for f in line.split()) for line in open('yuv.txt') if line.strip()]
assert len(values) == 6, '%d frames compared' % len(values)
for v in values:
    print('frame %s: video-only %s dB against the PNG frame in 4:2:0' % (v['n'], v['psnr_avg']))
    assert float(v['psnr_avg']) >= 45.0, 'frame %s: %s dB' % (v['n'], v['psnr_avg'])
PY

mkdir -p dec/png dec/vo dec/ll
ffmpeg -loglevel error -i png/velmora.mp4 dec/png/%06d.png
ffmpeg -loglevel error -i vo/velmora.mp4 dec/vo/%06d.png
ffmpeg -loglevel error -i ll/velmora.mkv -pix_fmt rgb24 dec/ll/%06d.png

python3 - "$VELMORA_SOURCE/tests/e2e" <<'PY' || fail "frames differ"
import sys
sys.path.insert(0, sys.argv[1])
from psnr import psnr
from pngread import read_png

def pixels(path):
    w, h, bp, rows = read_png(path)
    return w, h, [bytes(r[x * bp + c] for x in range(w) for c in range(3)) for r in rows]

for i in range(6):
    name, decoded = '%06d.png' % i, '%06d.png' % (i + 1)
    p = psnr('png/frames/' + name, 'dec/vo/' + decoded)
    print('frame %d: video-only %.1f dB against the PNG frame in RGB' % (i, p))
    assert p >= 30.0, 'video-only frame %d: %.1f dB' % (i, p)
    assert psnr('dec/png/' + decoded, 'dec/vo/' + decoded) == float('inf'), \
        'video-only frame %d differs from the PNG capture video' % i
    assert pixels('ll/frames/' + name) == pixels('dec/ll/' + decoded), 'ffv1 frame %d is not the captured one' % i

lists = [open(f + '/frames.txt').read().split('\n') for f in ('blur', 'blur1', 'blur2')]
whole = [l for l in lists[0] if l]
first = [l for l in lists[1] if l]
assert len(whole) == 6 and len(first) == 3, (whole, first)
assert open('blur/frames.txt').read() == open('png/frames.txt').read(), 'blurred frame list'
differs = 0
for i in range(6):
    name = '%06d.png' % i
    plain = psnr('png/frames/' + name, 'blur/frames/' + name)
    part = 'blur1/frames/' + name if i < 3 else 'blur2/frames/%06d.png' % (i - 3)
    joined = psnr('blur/frames/' + name, part)
    print('frame %d: blurred against plain %.1f dB, chunk against whole %.1f dB' % (i, plain, joined))
    differs += plain != float('inf')
    assert joined >= 50.0, 'blurred chunk frame %d: %.1f dB' % (i, joined)
    if i < 3:
        assert joined == float('inf'), 'blurred frame %d differs though drawn from the same start' % i
assert differs == 6, 'motion blur left %d of 6 frames unchanged' % (6 - differs)
PY
echo ok
