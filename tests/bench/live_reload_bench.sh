#!/usr/bin/env bash
# Live reload figures, run by hand (not by CTest; needs Xvfb and xdotool):
#
#   tests/bench/live_reload_bench.sh [BUILD_DIR] [SOURCE_DIR] [COUNT]
#
# Plays the live-reload fixture (the pulse scene, developer mode) on its own
# X server at 1024 x 768 and saves its fragment shader COUNT times (default
# 15) through a temporary file and a rename, alternating two versions. For
# each save it takes:
#   - rename -> frame: from just before the rename to the first presented
#     frame that shows the new program, as the program logs it ("shown N ms
#     after it was saved": from the moment the first save of the burst was
#     seen, which is within one frame of the rename) and as seen from here
#     (the rename to the appearance of that log line, polled every 2 ms);
#   - compile: the reload itself ("reloaded in N ms"), the one compile;
# and prints the medians. The target is under 100 ms plus one compile.
set -u
BUILD=${1:-build}
SOURCE=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
COUNT=${3:-15}
VELMORA_BIN=$(cd "$BUILD" && pwd)
VELMORA_FIXTURES=$SOURCE/tests/fixtures
source "$SOURCE/tests/e2e/lib.sh"

own_display 1024x768
mkdir -p "$WORK/data/fonts" "$WORK/data/graphics" "$WORK/data/shaders"
cp "$VELMORA_FIXTURES/live/script.txt" "$WORK/data/"
cp "$SOURCE/data/fonts/testi.fnt" "$WORK/data/fonts/"
cp "$SOURCE/data/graphics/testi_0.png" "$WORK/data/graphics/"
example=$SOURCE/examples/minimal/data
cp "$example/graphics/noise1.png" "$example/graphics/moon.png" "$WORK/data/graphics/"
cp "$example/shaders/pulse.vs" "$example/shaders/pulse.fs" "$WORK/data/shaders/"
cp "$example/shaders/pulse.fs" "$WORK/a.fs"
sed 's/vec4(c \* fade, 1.0)/vec4(c.bgr * fade, 1.0)/' "$example/shaders/pulse.fs" >"$WORK/b.fs"

start_velmora
accept_dialog
wait_window
wait_log "starting demo now!"
frames 10

shown_lines() { grep -c " shown " "$WORK/log.txt"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
: >"$WORK/outside.txt"
for ((i = 1; i <= COUNT; i++)); do
    src=$WORK/a.fs
    ((i % 2)) && src=$WORK/b.fs
    before=$(shown_lines)
    cp "$src" "$WORK/data/shaders/.pulse.fs.new"
    t0=$(date +%s%N)
    mv "$WORK/data/shaders/.pulse.fs.new" "$WORK/data/shaders/pulse.fs"
    until (($(shown_lines) > before)); do sleep 0.002; done
    echo $((($(date +%s%N) - t0) / 1000000)) >>"$WORK/outside.txt"
    frames 3 # let the picture settle between saves
done
xdotool windowfocus --sync "$WID" key Escape
wait_velmora "$E2E_WAIT"

inside=$(grep -o 'shown [0-9]* ms' "$WORK/log.txt" | awk '{ print $2 }')
compile=$(grep -o 'shader pulse reloaded in [0-9]* ms' "$WORK/log.txt" | awk '{ print $5 }')
frame=$(grep -o 'timing: [0-9]* frames, median [0-9.]* ms' "$WORK/log.txt" | awk '{ print $5 }')
echo "saves:                            $COUNT"
echo "frame time (median of the run):   ${frame:-?} ms"
echo "compile (reload), median:         $(median <<<"$compile") ms"
echo "save seen -> frame shown, median: $(median <<<"$inside") ms   (program's own clock)"
echo "rename -> log line, median:       $(median <"$WORK/outside.txt") ms   (seen from outside)"
echo "all rename -> log line: $(tr '\n' ' ' <"$WORK/outside.txt")"
