#!/usr/bin/env bash
# Offline capture throughput next to rendering the same frames without
# readback and encoding. Run by hand under a display, e.g.:
#   xvfb-run -a -s "-screen 0 1280x1024x24" tests/bench/capture_bench.sh build/release 1280x720 30 20000 26000
# Arguments: build folder, size, fps, from ms, to ms. Prints each run and the
# medians of three; the goal is a capture at 0.95 or more of plain rendering.
set -euo pipefail
bin=$(cd "${1:-build/release}" && pwd)/velmora
size=${2:-1280x720} fps=${3:-30} from=${4:-20000} to=${5:-26000}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/velmora-capture-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$root/data" "$work/data"
cd "$work"
frames=$(( ((to - from) * fps + 999) / 1000 ))

run() { # prints seconds taken
    local start end
    start=$(date +%s.%N)
    "$bin" --capture out --fps "$fps" --size "$size" --from "$from" --to "$to" "$@" 2>/dev/null
    end=$(date +%s.%N)
    rm -rf out
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

plain=() capture=()
for i in 1 2 3; do
    plain+=("$(run --render-only)")
    capture+=("$(run)")
    printf 'run %d: render only %.2f s, capture %.2f s\n' "$i" "${plain[-1]}" "${capture[-1]}"
done
p=$(median "${plain[@]}") c=$(median "${capture[@]}")
printf '%d frames at %s, %d fps, %d..%d ms (whole process, start-up included)\n' "$frames" "$size" "$fps" "$from" "$to"
awk -v n="$frames" -v p="$p" -v c="$c" 'BEGIN {
    printf "render only: median %.2f s = %.2f frames/s\n", p, n / p
    printf "capture:     median %.2f s = %.2f frames/s\n", c, n / c
    printf "capture / render-only throughput: %.3f\n", p / c }'
