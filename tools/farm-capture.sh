#!/usr/bin/env bash
# Renders the production in chunks on several jobs with GNU parallel, locally
# or on SSH hosts, joins the chunks' frames, frames.txt and audio, and encodes
# one velmora.mp4 with ffmpeg. Run it in the production's folder (the one
# that holds data/). See docs/capture.md.
#
#   tools/farm-capture.sh OUTDIR [--fps N] [--size WxH] [--from MS] [--to MS]
#       [--chunk MS] [--jobs N] [--sshloginfile FILE] [--remote-dir DIR]
#       [--velmora PATH] [--no-audio] [--no-video] [--keep-chunks]
#
# Every chunk is an ordinary `velmora --capture` of a range [a, b). Frames lie
# on one grid of demo time per rate and every chunk draws its own pre-roll,
# so the chunks together hold exactly the frames, the frame list and the
# samples of one capture of the whole range.
set -euo pipefail

usage() {
    sed -n '7,9p' "$0" | sed 's/^# \{0,3\}//' >&2
    exit 2
}
die() {
    echo "farm-capture: $*" >&2
    exit 1
}

out=""
fps=60
size=1920x1080
from=0
to=""
chunk=10000
jobs=""
sshloginfile=""
remote_dir=""
velmora=""
audio=1
video=1
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --fps) fps=${2:?}; shift ;;
    --size) size=${2:?}; shift ;;
    --from) from=${2:?}; shift ;;
    --to) to=${2:?}; shift ;;
    --chunk) chunk=${2:?}; shift ;;
    --jobs | -j) jobs=${2:?}; shift ;;
    --sshloginfile) sshloginfile=${2:?}; shift ;;
    --remote-dir) remote_dir=${2:?}; shift ;;
    --velmora) velmora=${2:?}; shift ;;
    --no-audio) audio=0 ;;
    --no-video) video=0 ;;
    --keep-chunks) keep=1 ;;
    -h | --help) usage ;;
    -*) echo "farm-capture: unknown option $1" >&2; usage ;;
    *) [ -z "$out" ] || usage; out=$1 ;;
    esac
    shift
done
[ -n "$out" ] || usage
for n in "$fps" "$from" "$chunk"; do [[ "$n" =~ ^[0-9]+$ ]] || die "not a number: $n"; done
[ "$chunk" -gt 0 ] && [ "$fps" -gt 0 ] || die "--chunk and --fps must be positive"
[ -f data/script.txt ] || die "run it in the production's folder (no data/script.txt here)"
command -v parallel >/dev/null || die "GNU parallel is not installed (Debian: apt-get install parallel)"
[ "$video" = 0 ] || command -v ffmpeg >/dev/null || die "ffmpeg is not installed (or give --no-video)"

# The program: given, or the one beside this script's build, or on PATH.
if [ -z "$velmora" ]; then
    here=$(cd "$(dirname "$0")/.." && pwd)
    if [ -x "$here/build/release/velmora" ]; then velmora="$here/build/release/velmora"
    else velmora=$(command -v velmora) || die "no velmora program (give --velmora PATH)"; fi
fi
# The end of the range: the script's end time unless given.
if [ -z "$to" ]; then
    to=$(sed -n 's/^[[:space:]]*endtime[[:space:]]*=[[:space:]]*\([0-9]*\).*/\1/p' data/script.txt | head -n 1)
    [ -n "$to" ] || die "the script gives no endtime; give --to"
fi
[[ "$to" =~ ^[0-9]+$ ]] && [ "$to" -gt "$from" ] || die "nothing to capture between $from and $to ms"

# The chunks: [from, from + chunk), ... up to to. Names are relative to the
# production's folder, which is the working folder on every host.
work="farm-chunks.$$"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
i=0
for ((a = from; a < to; a += chunk)); do
    b=$((a + chunk < to ? a + chunk : to))
    printf '%s/%06d %d %d\n' "$work" "$i" "$a" "$b" >>"$list"
    i=$((i + 1))
done
echo "farm-capture: $i chunks of $chunk ms, $from to $to ms at $fps fps, $size" >&2

opts=(--fps "$fps" --size "$size" --no-video)
[ "$audio" = 1 ] || opts+=(--no-audio)
par=(parallel --colsep ' ' --halt now,fail=1 --line-buffer)
[ -z "$jobs" ] || par+=(--jobs "$jobs")
if [ -n "$sshloginfile" ]; then
    # Every host has the program and the production at the same paths (or
    # the production under --remote-dir); each chunk's folder comes back
    # here and is removed there.
    par+=(--sshloginfile "$sshloginfile" --workdir "${remote_dir:-$PWD}" --return '{1}' --cleanup)
fi
mkdir -p "$work"
# A host without a display (a render server) runs each chunk under an Xvfb
# of its own.
capture="$(printf '%q ' "$velmora") --capture {1} --from {2} --to {3} $(printf '%q ' "${opts[@]}")"
job="mkdir -p $work && if [ -n \"\${DISPLAY:-}\" ]; then $capture; else xvfb-run -a -s '-screen 0 1280x1024x24' $capture; fi 2>{1}.err || { cat {1}.err >&2; exit 1; }"
"${par[@]}" "$job" :::: "$list" || die "a chunk failed (its messages are above)"

# Join: frames renumbered in order, frames.txt with the new numbers, the
# samples one after the other.
mkdir -p "$out/frames"
: >"$out/frames.txt"
n=0
wavs=()
while read -r dir a b; do
    [ -f "$dir/frames.txt" ] || die "chunk $dir has no frames.txt"
    while read -r index t; do
        mv "$dir/frames/$(printf '%06d' "$index").png" "$out/frames/$(printf '%06d' "$n").png"
        echo "$n $t" >>"$out/frames.txt"
        n=$((n + 1))
    done <"$dir/frames.txt"
    [ "$audio" = 0 ] || wavs+=("$dir/audio.wav")
done <"$list"
if [ "$audio" = 1 ]; then
    python3 - "$out/audio.wav" "${wavs[@]}" <<'PY' || die "cannot join the chunks' audio"
import sys, wave
out = None
for path in sys.argv[2:]:
    with wave.open(path, 'rb') as w:
        if out is None:
            out = wave.open(sys.argv[1] + '.partial', 'wb')
            out.setparams(w.getparams())
        out.writeframes(w.readframes(w.getnframes()))
out.close()
PY
    mv "$out/audio.wav.partial" "$out/audio.wav"
fi
[ "$keep" = 1 ] || rm -rf "$work"
echo "farm-capture: $n frames joined in $out" >&2

if [ "$video" = 1 ]; then
    args=(-loglevel error -y -framerate "$fps" -i "$out/frames/%06d.png")
    [ "$audio" = 0 ] || args+=(-i "$out/audio.wav" -c:a aac)
    ffmpeg "${args[@]}" -c:v libx264 -pix_fmt yuv420p -preset veryfast -r "$fps" "$out/velmora.partial.mp4" ||
        die "ffmpeg failed to encode $out/velmora.mp4"
    mv "$out/velmora.partial.mp4" "$out/velmora.mp4"
    echo "farm-capture: $out/velmora.mp4" >&2
fi
