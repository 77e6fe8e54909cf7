#!/usr/bin/env bash
# Figures of the keyframed tracks, run by hand (not by CTest; needs Xvfb,
# xdotool and python3):
#
#   tests/bench/tracks_bench.sh [BUILD_DIR] [SOURCE_DIR]
#
#  1. SET_KEY latency: a test editor (tests/e2e/synceditor.py) sets 50 keys
#     that swap the pulse scene's background between red and blue and times
#     each from the send to the screen showing it (median, min, max). The
#     screen is read from Xvfb's frame-buffer file every 50 ms, so the figure
#     includes up to one poll interval.
#  2. Frame time with 100 tracks against none: offline captures (render
#     only, 320 x 180) of 145-150 s of the production with no tracks, and
#     with 100 tracks on parameters of the still and title scenes (16 keys
#     each, every one driven in every frame), three runs each, alternating;
#     the medians of the capture's median frame time.
set -u
BUILD=${1:-build/release}
SOURCE=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
VELMORA_BIN=$(cd "$BUILD" && pwd)
VELMORA_FIXTURES=$SOURCE/tests/fixtures
VELMORA_SOURCE=$SOURCE
source "$SOURCE/tests/e2e/lib.sh"
echo "== load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) cores"

# --- 1: SET_KEY socket to screen -------------------------------------------------
own_display 320x240 readable
make_live_data
python3 "$SOURCE/tests/e2e/synceditor.py" "$WORK/port" "$WORK" latency 50 &
EPID=$!
wait_until 30 "the test editor did not start" test -s "$WORK/port"
printf 'sync\n{\n\teditor = 127.0.0.1:%s\n}\n' "$(cat "$WORK/port")" >>"$WORK/data/script.txt"
start_velmora
accept_dialog
wait_window
wait "$EPID" || fail "latency run failed"
kill -TERM "$VPID"
wait_velmora 60
# The frames of that run, to read the latency against.
cut -c25- "$WORK/log.txt" | grep -m1 'frames, median' || true

# --- 2: frame time, 100 tracks against none ----------------------------------------
mkdir -p "$WORK/prod" && cp -r "$SOURCE/data" "$WORK/prod/data"
cd "$WORK/prod"
rm -rf data/tracks
# 100 float, int, colour and range components the still and title scenes read.
"$VELMORA_BIN/velmora-script" data/script.txt | sed -n '/^--- parameters/,/^--- timeline/p' |
    awk '$1 == "namespace" { ns = $2 } ns ~ /^(still|title)$/ && $3 == "=" { print ns, $0 }' >"$WORK/params.txt"
python3 - "$WORK/params.txt" >"$WORK/keys.txt" <<'PY'
import sys
names = []
for line in open(sys.argv[1]):
    w = line.split()
    # "<ns> <type> <name> = values": driven with their own values, so the picture stays.
    if len(w) < 5 or w[1] not in ('float', 'color3', 'color4', 'range'):
        continue
    comps = {'float': [''], 'color3': ['.r', '.g', '.b'], 'color4': ['.r', '.g', '.b', '.a'],
             'range': ['.min', '.max']}[w[1]]
    for i, c in enumerate(comps):
        names.append((w[0] + ':' + w[2] + c, float(w[4 + i])))
for name, value in names[:100]:
    for k in range(16):
        print(name, 1300 + 10 * k, value, k % 4)
PY
[ "$(cut -d' ' -f1 "$WORK/keys.txt" | sort -u | wc -l)" = 100 ] || fail "found fewer than 100 parameters to drive: $(head "$WORK/params.txt")"
frame_ms() {
    rm -f log.txt
    "$VELMORA_BIN/velmora" --capture "$WORK/cap" --render-only --fps 30 --size 320x180 --from 145000 --to 150000 \
        --no-audio >/dev/null 2>&1 || fail "capture failed"
    cut -c25- log.txt | grep -m1 '^timing: .* frames, median' | sed 's/.*median \([0-9.]*\) ms.*/\1/'
}
median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
none=() hundred=()
for run in 1 2 3; do
    rm -rf data/tracks
    none+=("$(frame_ms)")
    "$VELMORA_BIN/velmora-script" --tracks data/tracks --import "$WORK/keys.txt" >/dev/null || fail "import failed"
    hundred+=("$(frame_ms)")
done
echo "frame time, 320 x 180 render-only capture of 145-150 s: no tracks ${none[*]} ms (median $(median3 "${none[@]}")), 100 tracks ${hundred[*]} ms (median $(median3 "${hundred[@]}"))"
