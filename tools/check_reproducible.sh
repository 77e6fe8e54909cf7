#!/bin/sh
# Regenerates the fonts and pictures into a scratch folder and compares them
# byte for byte with the committed files under data/:
#   check_reproducible.sh FONTGEN IMAGEGEN DATADIR SCRATCHDIR
# (The song is compared by its decoded samples in songcheck --reproduce.)
set -eu
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
    cat <<'HELP'
check_reproducible.sh: makes the fonts and pictures again into SCRATCHDIR and compares
them byte for byte with the committed ones in DATADIR; exit 0 when all are identical.

usage: check_reproducible.sh FONTGEN IMAGEGEN DATADIR SCRATCHDIR

example:
  tools/check_reproducible.sh build/release/tools/fontgen build/release/tools/imagegen \
      data /tmp/regenerated
HELP
    exit 0
fi
fontgen=$1 imagegen=$2 data=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch/fonts" "$scratch/graphics"
VELMORA_SKIP_SONG=1 sh "$(dirname "$0")/make_content.sh" "$fontgen" "$imagegen" none "$scratch" >/dev/null
rmdir "$scratch/audio" 2>/dev/null || true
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
