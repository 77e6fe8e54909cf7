#!/usr/bin/env bash
# Figures of the engine's structure, counted the same way every time so that
# two trees (or two commits) can be compared:
#
#   tools/house-figures.sh [--source DIR] [--bench BUILD] [--unit BUILD]
#                          [--captures OLD_VELMORA NEW_VELMORA]
#
#   --source DIR   the tree to count (default: the one holding this script)
#   always         never-destroyed objects and instance() call sites; OpenGL
#                  calls outside render/ and platform/
#   --bench BUILD  runs BUILD/tests/bench/frame_bench at 1280x720 (configure
#                  with -DVELMORA_BENCH=ON) under xvfb-run from the tree's
#                  folder: the frame median and, when the build counts them,
#                  the look-ups by name per frame
#   --unit BUILD   runs the unit tier (ctest -L unit) of BUILD and prints its
#                  wall-clock time
#   --captures OLD NEW
#                  captures 30 frames at three moments (20 s, 90 s, 160 s of
#                  demo time, 640x360, 30 fps) with two velmora binaries from
#                  the tree's data/ and compares the pictures byte for byte
#
# Counting rules (plain text search over the engine folders, comments
# included where they name code):
#   never-destroyed objects: lines "static T* x = new T" (the accessors'
#     objects) and "static T& x = *new T"; those in *Context.cpp are counted
#     again on their own
#   instance() classes: declarations "static T& instance()"
#   instance() call sites: "instance()" anywhere but those declarations and
#     the accessors' definitions "T& T::instance() {"
#   GL calls: identifiers gl<Upper>..., glu<Upper>... followed by "(", outside
#     render/ and platform/
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
source_dir="$here"
bench_build=""
unit_build=""
old_bin=""
new_bin=""
while [ $# -gt 0 ]; do
    case "$1" in
        --source) source_dir="$(cd "$2" && pwd)"; shift 2 ;;
        --bench) bench_build="$(cd "$2" && pwd)"; shift 2 ;;
        --unit) unit_build="$(cd "$2" && pwd)"; shift 2 ;;
        --captures) old_bin="$(realpath "$2")"; new_bin="$(realpath "$3")"; shift 3 ;;
        -h|--help) sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "house-figures: unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
done

layers="base platform demomath script render democore scenes demogui poemdisk app"
cd "$source_dir"
engine_files() { for d in $layers; do [ -d "$d" ] && find "$d" \( -name '*.h' -o -name '*.cpp' \); done; }
files=$(engine_files)

count() { grep -hoE "$1" $files | wc -l; }

echo "tree: $source_dir ($(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo 'not a git tree'))"
never=$(grep -hE 'static [A-Za-z_:<>, ]+\* *[A-Za-z_]+ *= *new |static [A-Za-z_:<>, ]+& *[A-Za-z_]+ *= *\*new ' $files | wc -l)
classes=$(count 'static [A-Za-z_:]+& instance\(\)')
all_calls=$(count 'instance\(\)')
definitions=$(count '[A-Za-z_]+& [A-Za-z_]+::instance\(\) *\{')
echo "never-destroyed objects (static ... = new): $never"
# The layers' default contexts, which only programs that make no production
# context of their own (benchmarks, fuzz targets) ever create.
# (A tree from before the contexts has none: the count is then 0.)
defaults=$({ grep -hE 'static [A-Za-z_:<>, ]+\* *[A-Za-z_]+ *= *new ' $(echo "$files" | grep -E 'Context\.cpp$' || true) /dev/null || true; } | wc -l)
echo "  of them default production contexts (made only where none is opened): $defaults"
echo "instance() classes: $classes"
echo "instance() call sites: $((all_calls - classes - definitions))"
gl_outside=0
for d in $layers; do
    case "$d" in render|platform) continue ;; esac
    [ -d "$d" ] || continue
    n=$(grep -rhoE '\bglu?[A-Z][A-Za-z0-9]*[[:space:]]*\(' "$d" --include='*.h' --include='*.cpp' | wc -l || true)
    [ "$n" -gt 0 ] && echo "  GL calls in $d/: $n"
    gl_outside=$((gl_outside + n))
done
echo "GL calls outside render/ and platform/: $gl_outside"

if [ -n "$bench_build" ]; then
    echo "frame_bench 1280x720 ($bench_build):"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bench_build/tests/bench/frame_bench" 1280x720 | sed 's/^/  /'
    rm -f frame_bench.log
fi

if [ -n "$unit_build" ]; then
    start=$(date +%s.%N)
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$unit_build" -L unit -j1 >/tmp/house-figures-unit.log 2>&1 || true
    end=$(date +%s.%N)
    echo "unit tier: $(grep -E 'tests passed|tests failed' /tmp/house-figures-unit.log | tail -1); $(echo "$end - $start" | bc) s wall clock"
fi

if [ -n "$old_bin" ]; then
    work=$(mktemp -d)
    status=0
    for moment in 20000 90000 160000; do
        for which in old new; do
            bin=$old_bin; [ "$which" = new ] && bin=$new_bin
            xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --capture "$work/$which-$moment" --fps 30 --size 640x360 \
                --from "$moment" --to $((moment + 1000)) --no-audio --no-video >"$work/$which-$moment.log" 2>&1 ||
                { echo "capture with $bin at $moment ms failed (see $work/$which-$moment.log)"; status=1; }
        done
        frames=$(ls "$work/old-$moment/frames" 2>/dev/null | wc -l)
        differing=0
        for f in "$work/old-$moment/frames/"*.png; do
            cmp -s "$f" "$work/new-$moment/frames/$(basename "$f")" || differing=$((differing + 1))
        done
        echo "captures at $moment ms: $frames frames, $differing differ"
        [ "$differing" -eq 0 ] && [ "$frames" -gt 0 ] || status=1
    done
    rm -rf "$work"
    exit $status
fi
