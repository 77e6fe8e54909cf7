#!/usr/bin/env bash
# Renders the production in chunks on several jobs with GNU parallel, locally
# or on SSH hosts, joins the chunks' frames, frames.txt and audio, and encodes
# one velmora.mp4 with ffmpeg. Run it in the production's folder (the one
# that holds data/). See docs/capture.md.
#
#   tools/farm-capture.sh OUTDIR [--fps N] [--size WxH] [--from MS] [--to MS]
#       [--chunk MS] [--jobs N] [--sshloginfile FILE] [--remote-dir DIR]
#       [--velmora PATH] [--no-audio] [--no-video] [--keep-chunks] [--retries N]
#       [--crf N] [--preset P]
#
# Every chunk is an ordinary `velmora --capture` of a range [a, b). Frames lie
# on one grid of demo time per rate and every chunk draws its own pre-roll,
# so the chunks together hold exactly the frames, the frame list and the
# samples of one capture of the whole range.
set -euo pipefail

usage() {
    sed -n '7,10p' "$0" | sed 's/^# \{0,3\}//' >&2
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
retries=0
crf=18
preset=veryfast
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
    --retries) retries=${2:?}; shift ;;
    --crf) crf=${2:?}; shift ;;
    --preset) preset=${2:?}; shift ;;
    -h | --help) usage ;;
    -*) echo "farm-capture: unknown option $1" >&2; usage ;;
    *) [ -z "$out" ] || usage; out=$1 ;;
    esac
    shift
done
[ -n "$out" ] || usage
[[ "$preset" =~ ^(ultra|super|very)?fast$|^faster$|^medium$|^(slow|slower|veryslow|placebo)$ ]] ||
    die "not an x264 preset: $preset"
for n in "$fps" "$from" "$chunk" "$retries" "$crf"; do [[ "$n" =~ ^[0-9]+$ ]] || die "not a number: $n"; done
[ "$chunk" -gt 0 ] && [ "$fps" -gt 0 ] || die "--chunk and --fps must be positive"
[ -f data/script.txt ] || die "run it in the production's folder (no data/script.txt here)"
command -v parallel >/dev/null || die "GNU parallel is not installed (Debian: apt-get install parallel)"
[ "$video" = 0 ] || command -v ffmpeg >/dev/null || die "ffmpeg is not installed (or give --no-video)"
if [ -n "$sshloginfile" ]; then
    # An empty host file would leave GNU parallel to run every chunk here
    # with only a warning of its own: a farm without hosts is a mistake.
    [ -f "$sshloginfile" ] && [ -r "$sshloginfile" ] || die "cannot read the host file $sshloginfile"
    grep -qv '^[[:space:]]*\(#.*\)\{0,1\}$' "$sshloginfile" ||
        die "the host file $sshloginfile names no host (one host a line; : is this machine)"
fi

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
# production's folder, which is the working folder on every host. The
# chunks' folder is named after the run's settings, so that running the
# same command again after an interruption finds the chunks already done.
key=$(printf '%s ' "$out" "$fps" "$size" "$from" "$to" "$chunk" "$audio" | cksum | cut -d' ' -f1)
work="farm-chunks.$key"
list=$(mktemp)
monitor=""
trap 'rm -f "$list"; [ -z "$monitor" ] || kill "$monitor" 2>/dev/null || true' EXIT
mkdir -p "$work"

# Whether a chunk folder holds its whole range, checked by velmora itself
# (`--check`, the test a resumed capture makes): frames.txt lists every frame
# of the grid in [a, b), every one decodes at the capture's size, and the
# chunk was made from this production and program with these settings (its
# manifest.txt). A chunk that was started and fails says why and is
# rendered again: one made from something else afresh (its folder goes),
# any other from its first unsound frame on (--resume).
check_opts=(--fps "$fps" --size "$size")
[ "$audio" = 1 ] || check_opts+=(--no-audio)
chunk_complete() { # dir a b [final]
    local dir=$1 rc=0
    [ -f "$dir/frames.txt" ] || { [ -z "${4:-}" ] || echo "farm-capture: chunk $dir has no frames.txt" >&2; return 1; }
    "$velmora" --capture "$dir" --check --from "$2" --to "$3" "${check_opts[@]}" >/dev/null 2>"$dir.check" || rc=$?
    if [ "$rc" != 0 ] && [ -n "${4:-}" ]; then
        echo "farm-capture: $(sed 's/^velmora: //' "$dir.check" | tail -n 1)" >&2
    elif [ "$rc" != 0 ]; then
        if [ "$rc" = 3 ]; then
            echo "farm-capture: $(sed 's/^velmora: //' "$dir.check" | tail -n 1); rendered afresh" >&2
            rm -rf "$dir"
        else
            echo "farm-capture: $(sed 's/^velmora: //' "$dir.check" | tail -n 1); rendered again" >&2
        fi
    fi
    rm -f "$dir.check"
    [ "$rc" = 0 ]
}

i=0 total=0 skipped=0
all=()
for ((a = from; a < to; a += chunk)); do
    b=$((a + chunk < to ? a + chunk : to))
    dir=$(printf '%s/%06d' "$work" "$i")
    all+=("$dir $a $b")
    total=$((total + 1))
    if chunk_complete "$dir" "$a" "$b"; then skipped=$((skipped + 1))
    else echo "$dir $a $b" >>"$list"; fi
    i=$((i + 1))
done
echo "farm-capture: $total chunks of $chunk ms, $from to $to ms at $fps fps, $size" >&2
[ "$skipped" = 0 ] || echo "farm-capture: $skipped chunks already complete in $work, not rendered again" >&2

opts=(--fps "$fps" --size "$size" --no-video --resume)
[ "$audio" = 1 ] || opts+=(--no-audio)
joblog="$work/joblog.txt"
rm -f "$joblog"
par=(parallel --colsep ' ' --halt now,fail=1 --line-buffer --retries "$((retries + 1))" --joblog "$joblog")
[ -z "$jobs" ] || par+=(--jobs "$jobs")
if [ -n "$sshloginfile" ]; then
    # Every host has the program and the production at the same paths (or
    # the production under --remote-dir); each chunk's folder comes back
    # here and is removed there.
    par+=(--sshloginfile "$sshloginfile" --workdir "${remote_dir:-$PWD}" --return '{1}' --cleanup)
fi

# Progress: chunks done (every finished job is one line of the job log)
# and the end estimated from the time the finished ones took.
progress() {
    trap - EXIT # the script's clean-up is not this background loop's
    local start=$SECONDS last=-1 now done_jobs eta
    while sleep 2; do
        done_jobs=$( (awk 'NR > 1 && $7 == 0' "$joblog" 2>/dev/null || true) | wc -l)
        [ "$done_jobs" != "$last" ] || continue
        last=$done_jobs
        eta=""
        if [ "$done_jobs" -gt 0 ]; then
            now=$(date +%s)
            eta=", ends about $(date -d "@$((now + (SECONDS - start) * (todo - done_jobs) / done_jobs))" +%H:%M:%S)"
        fi
        echo "farm-capture: $((skipped + done_jobs))/$total chunks done$eta" >&2
    done
}
todo=$(wc -l <"$list")
if [ "$todo" -gt 0 ]; then
    progress &
    monitor=$!
    # A host without a display (a render server) runs each chunk under an
    # Xvfb of its own. A chunk resumes what an earlier try left in its folder.
    capture="$(printf '%q ' "$velmora") --capture {1} --from {2} --to {3} $(printf '%q ' "${opts[@]}")"
    job="mkdir -p $work && if [ -n \"\${DISPLAY:-}\" ]; then $capture; else xvfb-run -a -s '-screen 0 1280x1024x24' $capture; fi 2>{1}.err || { cat {1}.err >&2; exit 1; }"
    "${par[@]}" "$job" :::: "$list" || die "a chunk failed (its messages are above); run the same command again to go on"
    kill "$monitor" 2>/dev/null || true
    monitor=""
fi
echo "farm-capture: $total/$total chunks done" >&2
printf '%s\n' "${all[@]}" >"$list"
for line in "${all[@]}"; do
    read -r dir a b <<<"$line"
    chunk_complete "$dir" "$a" "$b" final || die "chunk $dir is incomplete after its run"
done

# Join: frames renumbered in order, frames.txt with the new numbers, the
# samples one after the other.
# The output folder holds this run's result only: what an earlier capture
# left there goes first, its list first. The chunks keep their frames until
# the join is complete (an interrupted join is run again from them).
mkdir -p "$out/frames"
rm -f "$out/frames.txt" "$out/audio.wav" "$out/velmora.mp4"
find "$out/frames" -maxdepth 1 -type f -name '[0-9][0-9][0-9][0-9][0-9][0-9].png' -delete
: >"$out/frames.txt.partial"
n=0
wavs=()
while read -r dir a b; do
    [ -f "$dir/frames.txt" ] || die "chunk $dir has no frames.txt"
    while read -r index t; do
        src="$dir/frames/$(printf '%06d' "$index").png" dst="$out/frames/$(printf '%06d' "$n").png"
        ln -f "$src" "$dst" 2>/dev/null || cp -f "$src" "$dst"
        echo "$n $t" >>"$out/frames.txt.partial"
        n=$((n + 1))
    done <"$dir/frames.txt"
    [ "$audio" = 0 ] || wavs+=("$dir/audio.wav")
done <"$list"
sync "$out/frames.txt.partial"
mv "$out/frames.txt.partial" "$out/frames.txt"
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
if [ "$keep" = 0 ]; then
    # GNU parallel's --cleanup removes the files of a chunk, not its
    # folders: the chunks' folder goes from every host once all came back.
    if [ -n "$sshloginfile" ]; then
        parallel --nonall --sshloginfile "$sshloginfile" --workdir "${remote_dir:-$PWD}" rm -rf "$work" ||
            echo "farm-capture: could not remove $work on every host" >&2
    fi
    rm -rf "$work"
fi
echo "farm-capture: $n frames joined in $out" >&2

if [ "$video" = 1 ]; then
    args=(-loglevel error -y -framerate "$fps" -i "$out/frames/%06d.png")
    [ "$audio" = 0 ] || args+=(-i "$out/audio.wav" -c:a aac)
    # The settings of velmora's own capture (app/CapturePolicy.cpp): H.264
    # yuv420p converted and tagged as BT.709, index at the front, AAC.
    [ "$audio" = 0 ] || args+=(-b:a 192k)
    # Also its look-ahead: 20 frames for fast and medium; other presets keep their own.
    [[ "$preset" =~ ^(fast|medium)$ ]] && args+=(-x264-params rc-lookahead=20)
    ffmpeg "${args[@]}" -vf scale=out_color_matrix=bt709:out_range=tv -c:v libx264 -preset "$preset" -crf "$crf" \
        -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv \
        -movflags +faststart -r "$fps" "$out/velmora.partial.mp4" ||
        die "ffmpeg failed to encode $out/velmora.mp4"
    mv "$out/velmora.partial.mp4" "$out/velmora.mp4"
    echo "farm-capture: $out/velmora.mp4" >&2
fi
