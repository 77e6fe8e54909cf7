#!/usr/bin/env bash
# The pictures in docs/images/ show the shipped production; each carries,
# beside it, the checksum of what it was made from (PICTURE.png.inputs): the
# script data/script.txt and the shaders data/shaders/*. A picture whose
# stored checksum differs from the current one shows an older production.
#
#   tools/docs/inputs.sh sum             print the checksum of the current inputs
#   tools/docs/inputs.sh stamp PICTURE   store it beside PICTURE (PICTURE.inputs)
#   tools/docs/inputs.sh check [DIR]     exit 1 naming every picture in DIR
#                                        (default docs/images) made from other
#                                        inputs, and the script that remakes it
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)

sum() {
    # Names and contents, in a fixed order, so that a renamed shader counts too.
    (cd "$repo" && find data/script.txt data/shaders -type f | LC_ALL=C sort | while read -r f; do
        printf '%s %s\n' "$(sha256sum <"$f" | cut -d' ' -f1)" "$f"
    done) | sha256sum | cut -d' ' -f1
}

case "${1:-}" in
sum) sum ;;
stamp)
    [ -f "${2:-}" ] || { echo "usage: $0 stamp PICTURE" >&2; exit 2; }
    sum >"$2.inputs"
    ;;
check)
    dir=${2:-$repo/docs/images}
    now=$(sum)
    stale=0
    for picture in "$dir"/*.png; do
        name=$(basename "$picture")
        case $name in
        contact-sheet.png) remake=tools/docs/contact-sheet.sh ;;
        *) remake=tools/docs/screenshots.sh ;;
        esac
        if [ ! -f "$picture.inputs" ]; then
            echo "$name: no $name.inputs beside it; remake it with $remake" >&2
            stale=1
        elif [ "$(cat "$picture.inputs")" != "$now" ]; then
            echo "$name shows an older data/script.txt or data/shaders/; remake it with $remake" >&2
            stale=1
        fi
    done
    [ $stale -eq 0 ] && echo "every picture in $dir shows the current script and shaders"
    exit $stale
    ;;
*)
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
    [ "${1:-}" = --help ] || [ "${1:-}" = -h ]
    ;;
esac
