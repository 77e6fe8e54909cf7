#!/usr/bin/env bash
# examples/shaderscene, the five-minute look of docs/new-production.md: the
# script checks clean, and frames drawn with --frame are lit, and brighter
# where the track aurora:glow is higher (it rises from 0.15 at 0 s to 0.9 at
# 8 s): the track drives the uniform glow.
source "$(dirname "$0")/lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp -r "$VELMORA_SOURCE/examples/shaderscene" "$WORK/look"
cd "$WORK/look"

"$VELMORA_BIN/velmora-script" --strict data/script.txt >check.txt 2>&1 || { cat check.txt >&2; fail "the example does not check clean"; }
"$VELMORA_BIN/velmora-script" --tracks data/tracks | grep -q "^aurora:glow 80 0.89" || fail "no track aurora:glow"

mean() {
    PYTHONPATH="$HERE" python3 - "$1" <<'PY'
import sys
from pngread import read_png
w, h, bpp, rows = read_png(sys.argv[1])
print('%.1f' % (sum(sum(r[i] for i in range(len(r)) if i % bpp < 3) for r in rows) / (w * h * 3)))
PY
}
for ms in 3000 8000; do
    "$VELMORA_BIN/velmora" --frame "$ms" "f$ms.png" --fps 30 --size 160x90 >out.txt 2>&1 ||
        { cat out.txt log.txt >&2; fail "--frame $ms failed"; }
done
for missing in "Cannot find shader" "parse error" "not compiled" "Trying to fetch scene" "is not a parameter"; do
    if grep -q "$missing" log.txt; then grep "$missing" log.txt >&2; fail "log: $missing"; fi
done
early=$(mean f3000.png)
late=$(mean f8000.png)
echo "mean brightness: $early at 3 s, $late at 8 s"
python3 -c "import sys; e, l = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if e > 3 and l > e * 1.3 else 1)" "$early" "$late" ||
    fail "the picture does not brighten with the track (3 s: $early, 8 s: $late)"
echo ok
