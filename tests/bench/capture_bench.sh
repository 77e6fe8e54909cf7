#!/usr/bin/env bash
# Offline capture throughput next to rendering the same frames without
# readback and encoding. Run by hand under a display, e.g.:
#   xvfb-run -a -s "-screen 0 1280x1024x24" tests/bench/capture_bench.sh build/release 1280x720 30 20000 30000
# Arguments: build folder, size, fps, from ms, to ms. Three runs of each of
# render only (--render-only), PNG frames (--no-video), the whole capture
# (PNG frames, audio.wav and velmora.mp4) and the video alone (--video-only:
# velmora.mp4 fed straight from the read-back), alternated; prints each run
# with its processor seconds (children included) and the medians. The goal
# is a video-only capture at 0.95 or more of plain rendering. Extra velmora
# options for every capture run (e.g. --preset veryfast) go in CAPTURE_OPTS.
#
# Then the frame writer alone (frame_writer_bench) on 30 of the frames: how
# many frames per second the PNG encoders keep up with when the renderer
# leaves the processor to them, as a graphics card does.
#
# RENDER_THREADS=N limits Mesa's software rasteriser to N threads
# (LP_NUM_THREADS); without a graphics card, RENDER_THREADS=1 leaves a core
# free, which shows how far encoding overlaps rendering.
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
bin=$build/velmora
size=${2:-1280x720} fps=${3:-30} from=${4:-20000} to=${5:-26000}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/velmora-capture-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$root/data" "$work/data"
cd "$work"
frames=$(( ((to - from) * fps + 999) / 1000 ))
if [[ -n "${RENDER_THREADS:-}" ]]; then export LP_NUM_THREADS=$RENDER_THREADS; fi

run() { # prints "wall cpu" in seconds
    /usr/bin/time -o time.txt -f "%e %U %S" \
        "$bin" --capture out --fps "$fps" --size "$size" --from "$from" --to "$to" ${CAPTURE_OPTS:-} "$@" \
        >/dev/null 2>&1 ||
        { echo "capture_bench: velmora $* failed" >&2; exit 1; }
    rm -rf out
    awk '{ printf "%s %.1f\n", $1, $2 + $3 }' time.txt
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

plain=() pngs=() full=() vids=()
for i in 1 2 3; do
    read -r pw pc < <(run --render-only)
    read -r nw nc < <(run --no-video)
    read -r fw fc < <(run)
    read -r vw vc < <(run --video-only)
    plain+=("$pw") pngs+=("$nw") full+=("$fw") vids+=("$vw")
    printf 'run %d: render only %.2f s (%s cpu-s), PNG frames %.2f s (%s cpu-s), PNG + video %.2f s (%s cpu-s), video only %.2f s (%s cpu-s)\n' \
        "$i" "$pw" "$pc" "$nw" "$nc" "$fw" "$fc" "$vw" "$vc"
done
p=$(median "${plain[@]}") n=$(median "${pngs[@]}") f=$(median "${full[@]}") v=$(median "${vids[@]}")
printf '%d frames at %s, %d fps, %d..%d ms (whole process, start-up included)%s\n' "$frames" "$size" "$fps" \
    "$from" "$to" "${RENDER_THREADS:+, rasteriser threads: $RENDER_THREADS}"
awk -v n="$frames" -v p="$p" -v c="$n" -v f="$f" -v v="$v" 'BEGIN {
    printf "render only:   median %.2f s = %.2f frames/s\n", p, n / p
    printf "PNG frames:    median %.2f s = %.2f frames/s = %.3f of render only\n", c, n / c, p / c
    printf "PNG + video:   median %.2f s = %.2f frames/s = %.3f of render only\n", f, n / f, p / f
    printf "video only:    median %.2f s = %.2f frames/s = %.3f of render only\n", v, n / v, p / v }'

# The frame writer alone, on 30 frames of this range (built with -DVELMORA_BENCH=ON).
if [[ ! -x "$build/tests/bench/frame_writer_bench" ]]; then
    echo "frame writer alone: skipped, configure $build with -DVELMORA_BENCH=ON to build frame_writer_bench"
    exit 0
fi
"$bin" --capture sample --fps "$fps" --size "$size" --from "$from" --to $((from + 30000 / fps)) \
    --no-video --no-audio >/dev/null 2>&1
ffmpeg -loglevel error -i sample/frames/%06d.png -f rawvideo -pix_fmt rgba sample.rgba
"$build/tests/bench/frame_writer_bench" sample.rgba "${size%x*}" "${size#*x}" 120
