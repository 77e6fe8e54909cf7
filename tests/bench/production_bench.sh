#!/usr/bin/env bash
# The production's own figures, run by hand (not by CTest; needs Xvfb, xdotool
# and perf):
#
#   tests/bench/production_bench.sh [BUILD_DIR] [SOURCE_DIR]
#
# Plays the real production at 1280 x 720 on its own X server, from the
# dialog's accept to the end time, under `perf record`, then prints:
#  1. frame time: median and 95th percentile over every frame, and the fps,
#     with the medians of the frame's parts (update / draw as issued / swap);
#  2. where the CPU time goes: perf samples of every thread of the process
#     (the main thread and the rasteriser's worker threads) grouped by shared
#     object: the velmora executable (the engine's own code, linked in
#     statically) against the OpenGL driver (Mesa/llvmpipe, LLVM and the
#     shader code it compiles at run time) and the rest (libc, X, sound);
#  3. start-up: dialog accept to the first frame shown, next to its
#     unavoidable stages each timed alone in the same start-up (decoding the
#     images, loading the song, uploading the textures, compiling the shaders);
#  4. one F1 reload (script, shaders, re-initialisation) in a second, short
#     run with developer mode switched on in the copied script.
# The figures come from the "timing:" lines the program writes to log.txt.
set -u
BUILD=${1:-build}
SOURCE=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
VELMORA_BIN=$(cd "$BUILD" && pwd)
VELMORA_FIXTURES=$SOURCE/tests/fixtures
source "$SOURCE/tests/e2e/lib.sh"

own_display 1280x720
cp -r "$SOURCE/data" "$WORK/data"

timing() { cut -c25- "$WORK/log.txt" | grep '^timing: '; }

# --- 1 to 3: the whole production under perf ---------------------------------
( cd "$WORK" && exec env SDL_AUDIODRIVER=dummy perf record -q -F 250 -o perf.data "$VELMORA_BIN/velmora" \
    >perf.out 2>&1 ) &
VPID=$!
accept_dialog 60
wait_velmora 600
[ "$VRC" -eq 0 ] || fail "production run ended with $VRC"
cp "$WORK/log.txt" "$WORK/log_play.txt"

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

echo "== start-up"
# Each stage line: "<stage> took N ms, loading-bar frames B ms"; the
# stage's own work is N - B.
stage() {
    local line n b
    line=$(timing | grep -m1 "timing: $1 took")
    n=$(sed 's/.* took \([0-9-]*\) ms.*/\1/' <<<"$line")
    b=$(sed 's/.*frames \([0-9-]*\) ms$/\1/' <<<"$line")
    STAGE_ALL=$n STAGE_WORK=$((n - b))
}
first=$(timing | grep -m1 'first frame shown')
total=$(sed 's/.*shown \([0-9-]*\) ms.*/\1/' <<<"$first")
bar_total=$(sed 's/.*, \([0-9-]*\) ms)$/\1/' <<<"$first")
bar_frames=$(sed 's/.*frames: \([0-9-]*\),.*/\1/' <<<"$first")
# The song loads before the images, in the order of the log.
stage "loading the song";            song=$STAGE_WORK
stage "decoding the images";         images=$STAGE_WORK
stage "meshes, fonts, GUI and scenes"; rest=$STAGE_WORK
stage "uploading the textures";      upload=$STAGE_WORK upload_all=$STAGE_ALL
stage "compiling the shaders";       shaders=$STAGE_WORK
need=$((song + images + upload + shaders))
echo "   dialog accept to first frame: $total ms"
echo "   unavoidable work, each stage timed alone: $need ms (song $song, images $images, upload $upload, shaders $shaders)"
echo "   loading-bar frames: $bar_frames frames, $bar_total ms (the upload stage with its bar frames: $upload_all ms)"
echo "   meshes, fonts, GUI and scene set-up: $rest ms"
echo "   everything else (window, OpenGL, script, scene init, first frame): $((total - need - bar_total - rest)) ms"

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
