#!/usr/bin/env bash
# The production's own figures, run by hand (not by CTest; needs Xvfb and
# xdotool, a build configured with -DVELMORA_BENCH=ON, and perf for PERF=1):
#
#   tests/bench/production_bench.sh [BUILD_DIR] [SOURCE_DIR]
#
# Prints, each figure measured three times in this one run, the medians of:
#  1. start-up: dialog accept to the first frame shown, divided by its
#     unavoidable work, each stage timed alone in the same start-up (the
#     song's first buffer: opening it and decoding its first frames, decoding
#     the images, uploading the textures, compiling the shaders; the
#     loading-bar frames inside a stage are not part of its work). The production is played at 1280 x 720 and quit
#     with Escape after 3 s of frames; the resident memory (VmRSS) and its
#     peak (VmHWM) are read just before. Each run is followed by one of the
#     same script without its song line: the path every start-up takes
#     (the window, images, uploads, shaders, the first frame), so that
#     "with the song / without" is what the song costs the first frame.
#  2. the clock: |demo clock - audible position|, median and 95th
#     percentile over 60 s of frames, on SDL's dummy and disk audio drivers
#     (audio_clock_bench; the two drivers run side by side).
#  3. frames: the median frame at 1280 x 720 next to the number of
#     full-screen-pass equivalents a frame draws times the time of one
#     full-screen pass (frame_bench), and their ratio.
#  4. seek: `velmora --frame 200000` at 1280 x 720, the whole process
#     (start-up, stepping the scenes to the moment, the pre-roll, the frame),
#     wall-clock and CPU time.
#  5. resident memory: the peak (VmHWM) while playing at 1920 x 1080 (3 s of
#     frames, on a display of that size) and while capturing 1 s at 1280 x 720
#     and 1920 x 1080, with where it goes (the largest mappings of /proc/PID/smaps
#     while playing at 1080p).
# With STARTUP_ONLY=1 it stops after the start-up figure.
# With PERF=1 it then plays the whole production under `perf record`: the
# frame figures of a real run, where the CPU time goes by shared object, and
# one F1 reload in developer mode.
# The start-up and frame figures come from the "timing:" lines the program
# writes to log.txt.
set -u
BUILD=${1:-build}
SOURCE=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
VELMORA_BIN=$(cd "$BUILD" && pwd)
VELMORA_FIXTURES=$SOURCE/tests/fixtures
source "$SOURCE/tests/e2e/lib.sh"

BENCH_BIN=$VELMORA_BIN/tests/bench
[ -x "$BENCH_BIN/frame_bench" ] || BENCH_BIN=$VELMORA_BIN
[ -x "$BENCH_BIN/frame_bench" ] || fail "no frame_bench in $VELMORA_BIN (configure with -DVELMORA_BENCH=ON)"

own_display 1280x720
cp -r "$SOURCE/data" "$WORK/data"

timing() { cut -c25- "$WORK/log.txt" | grep '^timing: '; }
median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
echo "== load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) cores"

# --- 1: start-up, three times --------------------------------------------------
# Each stage line: "<stage> took N ms, loading-bar frames B ms"; the
# stage's own work is N - B. A stage missing from the log counts 0.
stage() {
    local line n b
    line=$(timing | grep -m1 "timing: $1 took")
    [ -n "$line" ] || { STAGE_ALL=0 STAGE_WORK=0; return; }
    n=$(sed 's/.* took \([0-9-]*\) ms.*/\1/' <<<"$line")
    b=$(sed 's/.*frames \([0-9-]*\) ms$/\1/' <<<"$line")
    STAGE_ALL=$n STAGE_WORK=$((n - b))
}
echo "== start-up (1280 x 720, dialog accept to first frame)"
# One start-up, quit after 3 s of frames; sets FIRST (the log's "first frame
# shown" line), TOTAL (accept to first frame, ms), RSS and HWM (MB).
start_once() {
    rm -f "$WORK/log.txt"
    start_velmora
    accept_dialog 60
    wait_until 120 "no first frame" grep -q 'timing: first frame shown' "$WORK/log.txt"
    wait_window 60
    # Resident memory while playing: now and the peak so far, after 3 s of frames.
    sleep 3
    RSS=$(awk '/^VmRSS:/ { printf "%d", $2 / 1024 }' "/proc/$VPID/status")
    HWM=$(awk '/^VmHWM:/ { printf "%d", $2 / 1024 }' "/proc/$VPID/status")
    xdotool windowfocus --sync "$WID" key Escape
    wait_velmora 60
    FIRST=$(timing | grep -m1 'first frame shown')
    TOTAL=$(sed 's/.*shown \([0-9-]*\) ms.*/\1/' <<<"$FIRST")
}
cp "$WORK/data/script.txt" "$WORK/script-with-song.txt"
grep -vE '^[[:space:]]*song[[:space:]]*=' "$WORK/script-with-song.txt" >"$WORK/script-without-song.txt"
ratios=() rss_all=() hwm_all=() with_all=() without_all=()
for run in 1 2 3; do
    cp "$WORK/script-with-song.txt" "$WORK/data/script.txt"
    start_once
    first=$FIRST total=$TOTAL rss=$RSS hwm=$HWM
    rss_all+=("$rss") hwm_all+=("$hwm") with_all+=("$total")
    bar_total=$(sed 's/.*, \([0-9-]*\) ms)$/\1/' <<<"$first")
    bar_frames=$(sed 's/.*frames: \([0-9-]*\),.*/\1/' <<<"$first")
    # The song's first buffer; a build that decodes the song whole before
    # the first frame logs that as "loading the song".
    stage "the song's first buffer"
    [ "$STAGE_ALL" = 0 ] && stage "loading the song"
    song=$STAGE_WORK
    stage "waiting for the song";          wait_song=$STAGE_WORK
    stage "decoding the images";           images=$STAGE_WORK
    stage "meshes, fonts, GUI and scenes"; rest=$STAGE_WORK
    stage "uploading the textures";        upload=$STAGE_WORK
    stage "compiling the shaders";         shaders=$STAGE_WORK
    need=$((song + images + upload + shaders))
    ratio=$(awk -v a="$total" -v b="$need" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
    ratios+=("$ratio")
    echo "   run $run: $total ms / unavoidable $need ms (song $song, images $images, upload $upload, shaders $shaders) = $ratio;" \
        "loading-bar frames $bar_frames, $bar_total ms; meshes, fonts, GUI, scenes $rest ms; waited for the song $wait_song ms;" \
        "resident memory after 3 s of playing $rss MB, peak $hwm MB"
    cp "$WORK/script-without-song.txt" "$WORK/data/script.txt"
    start_once
    without_all+=("$TOTAL")
    echo "   run $run without the song: $TOTAL ms"
done
cp "$WORK/script-with-song.txt" "$WORK/data/script.txt"
echo "   median start-up / unavoidable work: $(median3 "${ratios[@]}")"
with=$(median3 "${with_all[@]}") without=$(median3 "${without_all[@]}")
echo "   median start-up with the song $with ms, without it $without ms: $(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }') of the path without the song"
echo "   median resident memory while playing: $(median3 "${rss_all[@]}") MB, peak $(median3 "${hwm_all[@]}") MB"
[ "${STARTUP_ONLY:-0}" = 1 ] && exit 0

# --- 4: seek cost, three times ----------------------------------------------------
echo "== seek: --frame 200000 at 1280 x 720 (load $(cut -d' ' -f1 /proc/loadavg))"
seeks=()
for run in 1 2 3; do
    rm -f "$WORK/log.txt"
    TIMEFORMAT='%R %U %S'
    t=$( { time ( cd "$WORK" && "$VELMORA_BIN/velmora" --frame 200000 "$WORK/seek.png" --size 1280x720 \
        >/dev/null 2>&1 ) ; } 2>&1 ) || fail "--frame 200000 failed"
    read -r wall user sys <<<"$t"
    ms=$(awk -v w="$wall" 'BEGIN { printf "%d", w * 1000 }')
    seeks+=("$ms")
    echo "   run $run: $ms ms wall, CPU $(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }') s;" \
        "$(timing | grep -m1 'frames, median' | sed 's/^timing: //; s/;.*//')"
done
echo "   median --frame 200000: $(median3 "${seeks[@]}") ms"

# --- 5: resident memory ----------------------------------------------------------
# The peak resident memory of process $1 until it ends: VmHWM, polled.
peak_of() {
    local pid=$1 hwm=0 v
    while kill -0 "$pid" 2>/dev/null; do
        v=$(awk '/^VmHWM:/ { printf "%d", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null) && [ -n "$v" ] && hwm=$v
        sleep 0.1
    done
    echo "$hwm"
}
echo "== resident memory (load $(cut -d' ' -f1 /proc/loadavg))"
for size in 1280x720 1920x1080; do
    ( cd "$WORK" && exec "$VELMORA_BIN/velmora" --capture "$WORK/mem-$size" --size "$size" --from 100000 --to 101000 \
        --no-video >/dev/null 2>&1 ) &
    echo "   capturing 1 s at $size: peak $(peak_of $!) MB"
done
# Playing at 1080p: a display of that size, whose desktop mode the dialog offers first.
OWN_DISPLAY=$DISPLAY
Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4>"$WORK/display1080" 2>/dev/null &
X1080=$!
for ((i = 0; i < 100; i++)); do [ -s "$WORK/display1080" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$WORK/display1080")"
rm -f "$WORK/log.txt"
start_velmora
accept_dialog 60
wait_until 120 "no first frame at 1080p" grep -q 'timing: first frame shown' "$WORK/log.txt"
wait_window 60
sleep 3
hwm=$(awk '/^VmHWM:/ { printf "%d", $2 / 1024 }' "/proc/$VPID/status")
rss=$(awk '/^VmRSS:/ { printf "%d", $2 / 1024 }' "/proc/$VPID/status")
echo "   playing at 1920 x 1080 after 3 s: resident $rss MB, peak $hwm MB; the largest parts (MB):"
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anonymous]"; sub(/.*\//, "", name) }
     /^Rss:/ { rss[name] += $2 }
     END { for (n in rss) if (rss[n] >= 2048) printf "%d %s\n", rss[n] / 1024, n }' "/proc/$VPID/smaps" |
    sort -rn | head -8 | sed 's/^/      /'
xdotool windowfocus --sync "$WID" key Escape
wait_velmora 60
kill "$X1080" 2>/dev/null
export DISPLAY=$OWN_DISPLAY

# --- 2: the clock, three times on each driver -----------------------------------
echo "== clock vs audible position (60 s, frames of 16 ms)"
clock_run() { # driver, output file
    ( cd "$WORK" && env SDL_AUDIODRIVER="$1" SDL_DISKAUDIOFILE="$WORK/disk-$1.raw" "$BENCH_BIN/audio_clock_bench" 60 16 \
        >"$2" 2>&1 )
}
declare -A med p95
for run in 1 2 3; do
    clock_run dummy "$WORK/clock-dummy.txt" &
    d=$!
    clock_run disk "$WORK/clock-disk.txt"
    wait "$d"
    rm -f "$WORK"/disk-*.raw
    for driver in dummy disk; do
        line=$(grep 'median' "$WORK/clock-$driver.txt" | grep -v decode)
        pace=$(grep -o 'pace [0-9.]* %' "$WORK/clock-$driver.txt")
        [ -n "$line" ] || { cat "$WORK/clock-$driver.txt"; fail "audio_clock_bench failed on $driver"; }
        med[$driver]+="$(sed 's/.*median \([0-9.]*\) ms.*/\1/' <<<"$line") "
        p95[$driver]+="$(sed 's/.*percentile \([0-9.]*\) ms.*/\1/' <<<"$line") "
        echo "   run $run, $driver: device $pace of real time;$(sed 's/^ *//; s/|clock - audible|//' <<<"$line")"
    done
done
for driver in dummy disk; do
    # shellcheck disable=SC2086
    echo "   $driver: median of medians $(median3 ${med[$driver]}) ms, median of 95th percentiles $(median3 ${p95[$driver]}) ms"
done

# --- 3: frames against the fill-rate floor, three times ---------------------------
echo "== frames (1280 x 720, every 2 s of the production, finished with glFinish)"
fr=()
for run in 1 2 3; do
    out=$(cd "$WORK" && "$BENCH_BIN/frame_bench" 1280x720 2000 2>&1) || { echo "$out"; fail "frame_bench failed"; }
    r=$(grep -o '= [0-9.]*$' <<<"$out" | cut -c3-)
    fr+=("$r")
    echo "   run $run: $(grep 'frame median' <<<"$out"); ratio $r"
done
echo "   median frame / (equivalents x one pass): $(median3 "${fr[@]}")"

[ "${PERF:-0}" = 1 ] || exit 0

# --- the whole production under perf ------------------------------------------
rm -f "$WORK/log.txt"
( cd "$WORK" && exec env SDL_AUDIODRIVER=dummy perf record -q -F 250 -o perf.data "$VELMORA_BIN/velmora" \
    >perf.out 2>&1 ) &
VPID=$!
accept_dialog 60
wait_velmora 600
[ "$VRC" -eq 0 ] || fail "production run ended with $VRC"

echo "== frames (1280 x 720, whole production)"
timing | grep 'frames, median' | sed 's/^timing: /   /'

echo "== CPU time by shared object (perf samples of all threads)"
perf report -i "$WORK/perf.data" --stdio --sort dso 2>/dev/null | awk '
    /^#/ || NF < 2 { next }
    { p = $1; sub(/%/, "", p); d = $2
      if (d == "velmora") own += p
      else if (d ~ /gallium|dri|GLX|glapi|GL\.so|LLVM|llvm|mesa|JIT|unknown|perf-/) drv += p
      else if (d ~ /kernel/) kern += p
      else other += p
      if (p >= 0.5) printf "   %6.2f%%  %s\n", p, d }
    END { printf "   engine (velmora) %.1f%%, GL driver %.1f%%, kernel %.1f%%, other libraries %.1f%%\n", own, drv, kern, other
          if (own + drv > 0) printf "   engine share of engine + driver: %.1f%%\n", 100 * own / (own + drv) }'

# --- 4: one F1 reload ----------------------------------------------------------
sed -i 's/^\tdevelopermode = false/\tdevelopermode = true/' "$WORK/data/script.txt"
rm -f "$WORK/log.txt"
start_velmora
accept_dialog 60
wait_window 60
sleep 8
# The program reads F1 as held at a frame: a tap whose press and release
# arrive within one frame is not seen, so hold it about two frames, as a
# hand does. Every frame that sees it held reloads once and logs one line.
xdotool windowfocus --sync "$WID" keydown F1
sleep 0.15
xdotool keyup F1
sleep 8
xdotool windowfocus --sync "$WID" key Escape
wait_velmora 60
echo "== F1 reload (developer mode)"
timing | grep 'developer keys' | sed 's/^timing: /   /'
timing | grep 'frames, median' | sed 's/^timing: /   frames around it: /'
