#!/usr/bin/env bash
# Live reload figures, run by hand (not by CTest; needs Xvfb and xdotool):
#
#   tests/bench/live_reload_bench.sh [BUILD_DIR] [SOURCE_DIR] [COUNT] [SCREEN]
#
# Plays the live-reload fixture (the pulse scene, developer mode) on its own
# X server (SCREEN, default 1024x768: the window fills it) and saves its fragment shader COUNT times (default
# 15) through a temporary file and a rename, alternating two versions. For
# each save it takes:
#   - rename -> frame: from the rename to the first presented frame that
#     shows the new program, as the program logs it ("shown N ms after it
#     was saved", dated by the file's change time) and as seen from here
#     (the rename to the appearance of that log line, polled every 2 ms,
#     which a busy machine inflates);
#   - the reload's GL calls ("reloaded in N ms") and the reload with the
#     frame that draws it (where the driver compiles the program);
# and prints the medians. The target is under 100 ms plus one compile. The
# reload polls once per frame and waits for 30 ms of quiet, so with frames
# longer than that the save is seen within a frame and shown about two
# frames later; Mesa compiles a program at its first draw, so the compile's
# cost lands in that frame ("reloaded in" is only the GL calls).
set -u
BUILD=${1:-build}
SOURCE=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
COUNT=${3:-15}
SCREEN=${4:-1024x768}
VELMORA_BIN=$(cd "$BUILD" && pwd)
VELMORA_FIXTURES=$SOURCE/tests/fixtures
VELMORA_SOURCE=$SOURCE
source "$SOURCE/tests/e2e/lib.sh"

own_display "$SCREEN"
make_live_data
example=$SOURCE/examples/minimal/data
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
withframe=$(grep -o 'the reload and its frame: [0-9]* ms' "$WORK/log.txt" | awk '{ print $6 }')
frame=$(grep -o 'timing: [0-9]* frames, median [0-9.]* ms' "$WORK/log.txt" | awk '{ print $5 }')
echo "saves:                            $COUNT"
echo "frame time (median of the run):   ${frame:-?} ms"
echo "reload GL calls, median:          $(median <<<"$compile") ms"
echo "reload + its frame, median:       $(median <<<"$withframe") ms   (the compile happens in this frame's draw)"
echo "rename -> frame shown, median:    $(median <<<"$inside") ms   (program's clock, from the file's change time)"
echo "rename -> log line, median:       $(median <"$WORK/outside.txt") ms   (seen from outside, polling the log)"
echo "all rename -> log line: $(tr '\n' ' ' <"$WORK/outside.txt")"
