#!/usr/bin/env bash
# Makes docs/images/contact-sheet.png again: eight frames of the shipped
# production, made by the program's own offline capture at a small size and
# one frame a second, laid out four to a row.
#
#   tools/docs/contact-sheet.sh [BUILD_DIR]     (default: build/release)
#
# Needs python3 and a display for the capture's hidden window (run it under
# xvfb-run -a -s "-screen 0 1280x1024x24" on a machine without one). A few
# minutes with a software renderer.
set -eu
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
repo=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$repo/build/release}" && pwd)
out=$(mktemp -d /tmp/velmora-sheet.XXXXXX)
trap 'rm -rf "$out"' EXIT
# Seconds of the production to show: title, first stanza, totems, rain,
# the lift, the kicks, sunrise, the last lines.
seconds="6 16 34 70 112 150 196 214"
for s in $seconds; do
    # One frame at exactly s seconds (the capture's window stays hidden).
    (cd "$repo" && "$bin/velmora" --capture "$out/$s" --fps 1 --size 480x270 \
        --from $((s * 1000)) --to $((s * 1000 + 1)) >/dev/null)
done
frames=()
for s in $seconds; do frames+=("$out/$s/frames/000000.png"); done
python3 "$repo/tools/docs/imagetool.py" sheet "$repo/docs/images/contact-sheet.png" 4 "${frames[@]}" --cell 240x135
echo "wrote docs/images/contact-sheet.png"
