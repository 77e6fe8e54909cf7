#!/usr/bin/env bash
# A scene made by the script from a fragment shader alone (no .vs: the
# built-in vertex stage): its program writes one fed value into each of
# seven stripes, and frames drawn with --frame at two moments show the
# namespace's value, position, time, the beat phase, a trigger, a track and
# an event in the stripes they drive, and a capture at another frame rate
# draws the same picture at the same moment. Then the checker's rows for a shader
# that is missing, a key the block does not know and a uniform the namespace
# gives another type.
source "$(dirname "$0")/lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)
make_workdir shaderscene
cd "$WORK"
mkdir -p data/fonts data/graphics
cp "$VELMORA_SOURCE/data/fonts/testi.fnt" data/fonts/
cp "$VELMORA_SOURCE/data/graphics/testi_0.png" data/graphics/
"$VELMORA_BIN/velmora-script" --tracks data/tracks --import data/probe-drive.txt >/dev/null ||
    fail "the track probe:drive could not be written"
rm data/probe-drive.txt

# The grey of each stripe's middle pixel, 0..1 with two decimals.
stripes() {
    PYTHONPATH="$HERE" python3 - "$1" <<'PY'
import sys
from pngread import read_png
w, h, bpp, rows = read_png(sys.argv[1])
row = rows[h // 2]
print(' '.join('%.2f' % (row[int((i + 0.5) * w / 7) * bpp] / 255.0) for i in range(7)))
PY
}
# Expected values, stripe by stripe: level position time/10 beat kick drive fadein.
# 2.5 s: the entry runs 0.5 .. 10.5 s; 60 bpm; kick 2 s long from 2 s; drive
# 0.1 -> 0.9 over rows 0 .. 100 (10 a second); fadein over 5 s.
cases=(
    "2500 0.90 0.20 0.25 0.50 0.75 0.30 0.50"
    "6200 0.90 0.57 0.62 0.20 0.00 0.60 1.00"
)
for c in "${cases[@]}"; do
    read -r ms want <<<"$c"
    "$VELMORA_BIN/velmora" --frame "$ms" "frame$ms.png" --fps 10 --size 140x20 >out.txt 2>&1 ||
        { cat out.txt log.txt >&2; fail "--frame $ms failed"; }
    got=$(stripes "frame$ms.png")
    python3 - "$want" "$got" <<'PY' || fail "at $ms ms: stripes $got, expected $want (level position time beat kick drive fadein)"
import sys
want, got = (list(map(float, a.split())) for a in sys.argv[1:3])
sys.exit(0 if all(abs(a - b) <= 0.02 for a, b in zip(want, got)) else 1)
PY
done
# The same moment in a capture at another frame rate that starts elsewhere: the same picture.
"$VELMORA_BIN/velmora" --capture cap --no-audio --fps 4 --size 140x20 --from 1500 --to 2750 >out.txt 2>&1 ||
    { cat out.txt >&2; fail "the capture failed"; }
grep -qx "4 2500" cap/frames.txt || fail "no capture frame at 2500 ms: $(cat cap/frames.txt)"
cmp -s cap/frames/000004.png frame2500.png || fail "the capture's frame at 2.5 s differs from --frame 2500 at 10 fps"
grep -q "probe.fs with the built-in vertex stage" log.txt || fail "the lone .fs was not built with the built-in vertex stage"

# The checker: the fixture reads clean, then one fault at a time.
"$VELMORA_BIN/velmora-script" data/script.txt >check.txt 2>&1 || { cat check.txt >&2; fail "the fixture does not check clean"; }
check_row() { # what script-edit expected-row
    local what=$1 edit=$2 row=$3
    sed "$edit" data/script.txt >data/faulty.txt
    "$VELMORA_BIN/velmora-script" data/faulty.txt >check.txt 2>&1
    grep -qF -- "$row" check.txt || { cat check.txt >&2; fail "$what: no row \"$row\""; }
}
check_row "a missing shader" 's/shader = probe/shader = prbe/' \
    "error: shaderscene probe (line 15): no shader prbe.fs in data/shaders/ (its time stays black)"
check_row "an unknown key" 's/shader = probe/shadr = probe/' \
    'parse error on line(17) : unknown symbol "shadr"'
check_row "a mistyped uniform" 's/float level = 0.9/color3 level = 0.9 0.9 0.9/' \
    "warning: parameter probe.level is set as color3 but the scene reads a float"
echo "probe:glow 0 1 step" >glow.txt
"$VELMORA_BIN/velmora-script" --tracks data/tracks --import glow.txt >/dev/null || fail "the track probe:glow could not be written"
check_row "a track of no uniform" 's/shader = probe/shader = probe/' \
    "warning: shaderscene probe (line 15): track probe:glow drives no uniform of probe"
echo ok
