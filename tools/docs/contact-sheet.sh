#!/usr/bin/env bash
# Makes a contact sheet of the shipped production: sixteen frames, four to a
# row, taken from one offline capture of the whole production at a small
# size and one frame a second (one run from the start, so every frame is
# what a viewer sees at that second), on both sides of every section change
# of the song: the title, 20 s, 73 s, 130 s, 190 s and the end card.
#
#   tools/docs/contact-sheet.sh [BUILD_DIR [OUT.png]]
#       (default: build/release, docs/images/contact-sheet.png)
#
# Needs python3 and a display for the capture's hidden window (run it under
# xvfb-run -a -s "-screen 0 1280x1024x24" on a machine without one). A few
# minutes with a software renderer.
set -eu
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
repo=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$repo/build/release}" && pwd)
sheet=${2:-$repo/docs/images/contact-sheet.png}
out=$(mktemp -d /tmp/velmora-sheet.XXXXXX)
trap 'rm -rf "$out"' EXIT
# Seconds of the production to show: the title; night I from 20 s; night II
# from 73.3 s; the lift from 130 s; the sunrise from 190 s (gold at 196 s);
# the final chord from 216.7 s and the end card.
seconds="6 16 19 21 72 75 100 129 131 150 189 191 196 205 216 219"
(cd "$repo" && "$bin/velmora" --capture "$out" --fps 1 --size 480x270 --no-audio >/dev/null)
frames=()
for s in $seconds; do frames+=("$out/frames/$(printf %06d "$s").png"); done
python3 "$repo/tools/docs/imagetool.py" sheet "$sheet" 4 "${frames[@]}" --cell 240x135
# What it shows was made from the current script and shaders (docs.pictures_current).
"$repo/tools/docs/inputs.sh" stamp "$sheet"
echo "wrote $sheet"
