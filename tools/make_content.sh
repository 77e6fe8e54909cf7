#!/bin/sh
# Regenerates the production's generated content under data/:
#   make_content.sh FONTGEN IMAGEGEN SONGGEN DATADIR
# The CMake target `content` runs it with the built tools. The fonts come
# from the DejaVu family (fonts-dejavu-core, fonts-dejavu-extra); set
# VELMORA_FONT_DIR to use another folder holding the same files.
set -eu
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
    cat <<'HELP'
make_content.sh: makes every generated file under a data folder again: the three
bitmap fonts (fontgen), the pictures (imagegen) and the song (songgen). The result
is byte-identical to the committed files.

usage: make_content.sh FONTGEN IMAGEGEN SONGGEN DATADIR
  VELMORA_FONT_DIR  folder of the DejaVu fonts (default /usr/share/fonts/truetype/dejavu)
  VELMORA_SKIP_SONG=1 skips the song (the slowest part)

example (what `cmake --build build/release --target content` runs):
  tools/make_content.sh build/release/tools/fontgen build/release/tools/imagegen \
      build/release/tools/songgen data
HELP
    exit 0
fi
fontgen=$1 imagegen=$2 songgen=$3 data=$4
fonts=${VELMORA_FONT_DIR:-/usr/share/fonts/truetype/dejavu}
mkdir -p "$data/fonts" "$data/graphics" "$data/audio"

# testi: debug and GUI text; sized so that half scale (the GUI) fits its
# fixed window layouts and stays legible.
"$fontgen" "$fonts/DejaVuSans.ttf" 22 "$data/fonts/testi.fnt" "$data/graphics/testi_0.png" --latin1
# tailue: the thin display face.
"$fontgen" "$fonts/DejaVuSans-ExtraLight.ttf" 48 "$data/fonts/tailue.fnt" "$data/graphics/tailue.png" --latin1
# din: the poem, upper case at scale 0.7.
"$fontgen" "$fonts/DejaVuSansCondensed.ttf" 26 "$data/fonts/din.fnt" "$data/graphics/din.png" --latin1

"$imagegen" "$fonts" "$data/graphics"
# The song takes longest; the reproducibility check of fonts and pictures skips it.
[ "${VELMORA_SKIP_SONG:-0}" = 1 ] || "$songgen" "$data/audio/velmora.ogg" 0.4
