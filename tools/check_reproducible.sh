#!/bin/sh
# Regenerates the fonts and pictures into a scratch folder and compares them
# byte for byte with the committed files under data/:
#   check_reproducible.sh FONTGEN IMAGEGEN DATADIR SCRATCHDIR
# (The song is compared by its decoded samples in songcheck --reproduce.)
set -eu
fontgen=$1 imagegen=$2 data=$3 scratch=$4
fonts=${VELMORA_FONT_DIR:-/usr/share/fonts/truetype/dejavu}
rm -rf "$scratch"
mkdir -p "$scratch/fonts" "$scratch/graphics"
"$fontgen" "$fonts/DejaVuSans.ttf" 32 "$scratch/fonts/testi.fnt" "$scratch/graphics/testi_0.png" --latin1 >/dev/null
"$fontgen" "$fonts/DejaVuSans-ExtraLight.ttf" 48 "$scratch/fonts/tailue.fnt" "$scratch/graphics/tailue.png" --latin1 >/dev/null
"$fontgen" "$fonts/DejaVuSansCondensed.ttf" 26 "$scratch/fonts/din.fnt" "$scratch/graphics/din.png" --latin1 >/dev/null
"$imagegen" "$fonts" "$scratch/graphics" >/dev/null
status=0
for f in "$scratch"/fonts/* "$scratch"/graphics/*; do
    rel=${f#"$scratch"/}
    if ! cmp -s "$f" "$data/$rel"; then
        echo "FAILED  $rel differs from the committed file"
        status=1
    fi
done
count=$(ls "$scratch"/fonts/* "$scratch"/graphics/* | wc -l)
if [ $status -eq 0 ]; then echo "passed: $count regenerated files equal the committed ones"; fi
exit $status
