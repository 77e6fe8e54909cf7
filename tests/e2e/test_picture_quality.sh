#!/usr/bin/env bash
# The shipped production's picture is clean and its text readable, measured on
# one frame of every section at 640x360 (each --frame drawn at 10 frames per
# second, which the picture does not depend on):
# - no dark specks: at most 10 isolated pixels darker than their
#   neighbourhood (tests/e2e/picture.py), outside the text;
# - the poem's white text against what is behind it at least 4.5 : 1
#   (WCAG contrast) on every frame that shows a poem line at full strength,
#   including the bright sunrise ground.
# The frames with a poem line are taken 5 s after a line appears on its
# 2-bar phrase (20000 + i x 20000/3 ms), when it stands alone in the lower row.
source "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp -r "$VELMORA_SOURCE/data" "$WORK/data"
cd "$WORK"

# ms:section:poem (1: a line of the poem at full strength in the lower row)
frames="15000:title:0 25000:night-I:1 98333:night-II:1 148333:lift:1 195000:sunrise:1 208333:sunrise:1 220000:end-card:0"
for entry in $frames; do
    ms=${entry%%:*}
    "$VELMORA_BIN/velmora" --frame "$ms" "f$ms.png" --fps 10 --size 640x360 >/dev/null 2>"f$ms.err" ||
        { cat "f$ms.err" >&2; fail "--frame $ms failed"; }
done

PYTHONPATH="$(dirname "$0")" python3 - $frames <<'PY' || fail "picture quality"
import sys

from picture import count_specks, luma_rows, mean_luma, text_contrast

# At 640x360 the poem's rows lie from 0.66 of the height down, one line 3.6 %
# of it; the end card's text is centred from 0.35 to 0.65.
POEM = (0, 225, 640, 290)
LOWER_ROW = (40, 250, 440, 268)
END_CARD = (0, 125, 640, 235)
bad = []
for entry in sys.argv[1:]:
    ms, section, poem = entry.split(':')
    w, h, lumas, colours = luma_rows('f%s.png' % ms)
    specks = count_specks(lumas, exclude=(POEM, END_CARD))
    line = '%s ms (%s): mean luma %.1f, %d specks' % (ms, section, mean_luma(lumas), specks)
    if specks > 10:
        bad.append('%s ms: %d dark specks' % (ms, specks))
    if poem == '1':
        contrast = text_contrast(colours, LOWER_ROW)
        line += ', text contrast %s' % ('none' if contrast is None else '%.1f:1' % contrast)
        if contrast is None or contrast < 4.5:
            bad.append('%s ms: poem text contrast %s' % (ms, contrast))
    print(line)
if bad:
    sys.exit('; '.join(bad))
PY
echo ok
