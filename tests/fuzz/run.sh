#!/usr/bin/env bash
# Runs one fuzz target for a while, from the repository root, with the
# options its figures are measured with:
#   tests/fuzz/run.sh script 1800      (target name without _fuzz, seconds)
# Build the targets first (clang, everything under AddressSanitizer):
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DVELMORA_FUZZ=ON \
#       -DVELMORA_BUILD_TOOLS=OFF -DVELMORA_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build build/fuzz -j2
# The corpus grows in build/fuzz/corpus/<target>/ and is seeded from the
# shipped data, the test fixtures and tests/fuzz/seeds/<target>/ (inputs in
# the target's own layout, and inputs that once failed, named for what they
# were). Crashes land in build/fuzz/crashes/.
#
# Inputs are capped at 4 KiB: every reader is line based, so a longer input
# reaches no new code, and the shipped fonts (60 KiB) would otherwise make
# most inputs that long and the target ten times slower.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
target=${1:?usage: run.sh TARGET SECONDS}
seconds=${2:-600}
bin="$root/build/fuzz/tests/fuzz/${target}_fuzz"
[ -x "$bin" ] || { echo "run.sh: $bin is not built" >&2; exit 2; }

case "$target" in
script) seeds=("$root/tests/fixtures/script" "$root/data") ;;
font) seeds=("$root/data/fonts" "$root/tests/fixtures/fonts") ;;
spline) seeds=("$root/data/splines" "$root/tests/fixtures/splines") ;;
obj) seeds=("$root/data/meshes" "$root/tests/fixtures/meshes") ;;
poetry) seeds=("$root/tests/fixtures/poetry/data") ;;
poem) seeds=("$root/data/poems" "$root/tests/fixtures/poetry/data/poems") ;;
live_reload) seeds=("$root/tests/fuzz/seeds/live_reload") ;;
track) seeds=("$root/data/tracks" "$root/tests/fuzz/seeds/track") ;;
command_line) seeds=("$root/tests/fuzz/seeds/command_line") ;;
*) echo "run.sh: unknown target $target" >&2; exit 2 ;;
esac

corpus="$root/build/fuzz/corpus/$target"
crashes="$root/build/fuzz/crashes/$target"
mkdir -p "$corpus" "$crashes"
# Seeds are the regular files of the seed folders (not their subfolders).
for dir in "${seeds[@]}"; do
    [ -d "$dir" ] && find "$dir" -maxdepth 1 -type f -exec cp -n {} "$corpus/" \;
done

# An empty working folder: the poetry target looks poems up in data/poems/,
# and no input may read or write the repository's files.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin" -max_len=4096 -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus"
