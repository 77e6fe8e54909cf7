#!/usr/bin/env bash
# Offline capture throughput next to rendering the same frames without
# read-back and encoding. Run by hand under a display, e.g.:
#   RENDER_THREADS=1 xvfb-run -a -s "-screen 0 1280x1024x24" tests/bench/capture_bench.sh build/release 1280x720 30 20000 24000
# Arguments: build folder, size, fps, from ms, to ms (default 1280x720 at
# 30 fps, 20000..24000 ms: 120 frames).
#
# Environment:
#   RUNS=N            repetitions of every kind (default 5), alternated, so a
#                     machine whose speed drifts slows every kind alike
#   KINDS="..."       which kinds, in this order (default all four):
#                     render (--render-only), png (--no-video: PNG frames),
#                     full (PNG frames, audio.wav and velmora.mp4), video
#                     (--video-only: velmora.mp4 fed straight from the
#                     read-back)
#   CAPTURE_OPTS=...  more velmora options for every capture (e.g. --preset veryfast)
#   BASELINE=DIR      another build folder (e.g. of the main branch): its
#                     video-only capture runs as one more kind, "base", for a
#                     comparison on the same machine at the same time
#   RENDER_THREADS=N  Mesa's software rasteriser held to N threads
#                     (LP_NUM_THREADS); without a graphics card, 1 leaves a
#                     core free, the closest stand-in for a GPU
#
# Prints one line per run and a table of medians. Columns: wall seconds of
# the whole process (start-up included); processor seconds (user + system)
# of velmora and of its ffmpeg; and, from velmora's log, the seconds its
# rasteriser threads spent idle during the frames (neither running nor
# waiting for a core: nothing to draw, e.g. while the main thread waits for
# a read-back) and waiting for a core (taken by the encoder or by other
# programs), and the tail: seconds from the last frame drawn to the end
# (the writer and ffmpeg finishing; x264 holds 10 to 20 frames back for its
# look-ahead, so this is about constant per capture, and weighs on a short
# range). The goal is a video-only capture at 0.95 or more of render only.
# A shared machine's load is printed too: figures taken beside other work
# vary from run to run; compare processor seconds then.
#
# Then the frame writer alone (frame_writer_bench) on 30 of the frames: how
# many frames per second the PNG encoders keep up with when the renderer
# leaves the processor to them, as a graphics card does.
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
size=${2:-1280x720} fps=${3:-30} from=${4:-20000} to=${5:-24000}
runs=${RUNS:-5}
kinds=(${KINDS:-render png full video})
base=""
if [[ -n "${BASELINE:-}" ]]; then
    base=$(cd "$BASELINE" && pwd)/velmora
    [[ " ${kinds[*]} " == *" base "* ]] || kinds+=(base)
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/velmora-capture-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$root/data" "$work/data"
cd "$work"
frames=$(( ((to - from) * fps + 999) / 1000 ))
if [[ -n "${RENDER_THREADS:-}" ]]; then export LP_NUM_THREADS=$RENDER_THREADS; fi

options() { # velmora options of a kind
    case $1 in
        render) echo --render-only ;;
        png) echo --no-video ;;
        full) echo ;;
        video | base) echo --video-only ;;
        *) echo "capture_bench: unknown kind $1 (render, png, full, video)" >&2; exit 2 ;;
    esac
}

# One run; prints "wall total-cpu velmora-cpu ffmpeg-cpu rasteriser-idle rasteriser-waiting tail"
# ("-" where the log does not tell: a build without the cost line).
run() {
    local bin=$build/velmora
    [[ $1 == base ]] && bin=$base
    rm -f log.txt
    # shellcheck disable=SC2046
    /usr/bin/time -o time.txt -f "%e %U %S" \
        "$bin" --capture out --fps "$fps" --size "$size" --from "$from" --to "$to" ${CAPTURE_OPTS:-} $(options "$1") \
        >/dev/null 2>&1 ||
        { echo "capture_bench: $bin $(options "$1") failed" >&2; exit 1; }
    rm -rf out
    # "capture cost: W s, of which T s after ...; thread seconds ...: main R + Q llvmpipe-0 R + Q ...; ffmpeg F; ..."
    local cost
    cost=$(grep -h "capture cost:" log.txt 2>/dev/null | tail -1 || true)
    awk -v cost="$cost" '{
        wall = $1; cpu = $2 + $3; ffmpeg = "-"; idle = "-"; waiting = "-"; tail = "-"
        if (cost != "") {
            if (match(cost, /of which [0-9.]+/)) tail = substr(cost, RSTART + 9, RLENGTH - 9)
            ffmpeg = 0
            if (match(cost, /; ffmpeg [0-9.]+/)) ffmpeg = substr(cost, RSTART + 9, RLENGTH - 9)
            match(cost, /capture cost: [0-9.]+/); span = substr(cost, RSTART + 14, RLENGTH - 14)
            n = split(cost, w, " "); ri = 0; rw = 0; threads = 0
            for (i = 1; i <= n - 3; ++i)
                if (w[i] ~ /^llvmpipe-/ && w[i + 2] == "+") {
                    ri += span - w[i + 1] - w[i + 3]; rw += w[i + 3]; ++threads }
            if (threads > 0) { idle = sprintf("%.2f", ri); waiting = sprintf("%.2f", rw) }
        }
        velmora = ffmpeg == "-" ? "-" : sprintf("%.2f", cpu - ffmpeg)
        printf "%.2f %.2f %s %s %s %s %s\n", wall, cpu, velmora, ffmpeg, idle, waiting, tail }' time.txt
}

median() { # of the numbers given ("-" ignored)
    printf '%s\n' "$@" | { grep -v '^-$' || true; } | sort -g |
        awk '{ v[NR] = $1 } END { if (!NR) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "capture_bench: $frames frames at $size, $fps fps, $from..$to ms, $runs runs of: ${kinds[*]}${RENDER_THREADS:+; rasteriser threads: $RENDER_THREADS}${CAPTURE_OPTS:+; options: $CAPTURE_OPTS}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A walls totals cpus ffs idles waits tails
for ((i = 1; i <= runs; ++i)); do
    for kind in "${kinds[@]}"; do
        read -r w t c f d q e < <(run "$kind")
        walls[$kind]+="$w " totals[$kind]+="$t " cpus[$kind]+="$c " ffs[$kind]+="$f " idles[$kind]+="$d " waits[$kind]+="$q "
        tails[$kind]+="$e "
        printf 'run %d %-6s wall %6.2f s  cpu-s: %6.2f = velmora %6s + ffmpeg %5s  rasteriser idle %5s s, waiting %5s s  tail %5s s  (load %s)\n' \
            "$i" "$kind" "$w" "$t" "$c" "$f" "$d" "$q" "$e" "$(cut -d' ' -f1 /proc/loadavg)"
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
render_wall=$(median ${walls[render]:-})
# "of render only" is the ratio of the medians; "per round" the median of each
# round's own ratio (the render run of that round over this kind's), which a
# machine whose speed drifts between rounds moves less.
round_ratio() { # KIND
    [[ -n "${walls[render]:-}" ]] || { echo -; return; }
    local r=(${walls[render]}) k=(${walls[$1]}) i ratios=()
    for ((i = 0; i < ${#k[@]}; ++i)); do ratios+=("$(awk -v r="${r[i]}" -v w="${k[i]}" 'BEGIN { printf "%.3f", r / w }')"); done
    median "${ratios[@]}"
}
printf '\nmedians of %d runs  wall s  frames/s  of render only  per round  cpu-s  velmora cpu-s  ffmpeg cpu-s  rasteriser idle s  waiting s  tail s\n' "$runs"
for kind in "${kinds[@]}"; do
    w=$(median ${walls[$kind]}) t=$(median ${totals[$kind]}) c=$(median ${cpus[$kind]}) f=$(median ${ffs[$kind]})
    d=$(median ${idles[$kind]}) q=$(median ${waits[$kind]}) e=$(median ${tails[$kind]})
    awk -v k="$kind" -v w="$w" -v t="$t" -v c="$c" -v f="$f" -v d="$d" -v q="$q" -v e="$e" -v n="$frames" -v r="$render_wall" \
        -v rr="$(round_ratio "$kind")" 'BEGIN {
        ratio = (r == "-" || r == "") ? "-" : sprintf("%.3f", r / w)
        printf "%-18s %7.2f %9.2f %15s %10s %6.2f %14s %13s %18s %10s %7s\n", k, w, n / w, ratio, rr, t, c, f, d, q, e }'
done

# The frame writer alone, on 30 frames of this range (built with -DVELMORA_BENCH=ON).
if [[ ! -x "$build/tests/bench/frame_writer_bench" ]]; then
    echo "frame writer alone: skipped, configure $build with -DVELMORA_BENCH=ON to build frame_writer_bench"
    exit 0
fi
"$build/velmora" --capture sample --fps "$fps" --size "$size" --from "$from" --to $((from + 30000 / fps)) \
    --no-video --no-audio >/dev/null 2>&1
ffmpeg -loglevel error -i sample/frames/%06d.png -f rawvideo -pix_fmt rgba sample.rgba
"$build/tests/bench/frame_writer_bench" sample.rgba "${size%x*}" "${size#*x}" 120
