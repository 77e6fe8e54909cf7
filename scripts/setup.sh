#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to a running production or a
# passing test run:
#   scripts/setup.sh play   install what is missing, build, play the production
#   scripts/setup.sh test   install what is missing, build, run every test tier
set -euo pipefail

mode=${1:-play}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# --- install the Debian packages that are missing ---------------------------
wanted=$(cat .ci/packages*.txt | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)
missing=()
for pkg in $wanted; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)

# --- steps a person can follow ------------------------------------------------
# Configures a build tree; one line, the full output in TREE/configure.log
# (shown when it fails).
configure() { # TREE ARGS...
    local tree=$1 start=$SECONDS
    shift
    mkdir -p "$tree"
    echo "configure $tree"
    if ! cmake "$@" >"$tree/configure.log" 2>&1; then
        cat "$tree/configure.log" >&2
        echo "configure $tree failed" >&2
        return 1
    fi
    echo "configure $tree: done in $((SECONDS - start)) s"
}

# Builds targets of a tree with one line per file compiled ("compile N of M")
# and per program linked; warnings and errors pass through, the full output is
# in TREE/build.log.
build() { # TREE TARGET...
    local tree=$1 start=$SECONDS total
    shift
    # A dry run per target counts the files that are out of date: one dry
    # run of several targets, or of all, stops where the first program would
    # link against a library the dry run did not build. `all` stands for
    # every target the tree lists; an object two targets share counts once.
    local targets=("$@")
    if [ "$*" = all ]; then
        mapfile -t targets < <(cmake --build "$tree" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p' |
            grep -vE '^(all|clean|depend|edit_cache|rebuild_cache|test|install(/.*)?|list_install_components)$|\.(o|i|s)$')
    fi
    total=$(for target in "${targets[@]}"; do cmake --build "$tree" --target "$target" -- -n 2>/dev/null; done |
        grep -oE 'Building (C|CXX) object [^"]+' | sort -u | wc -l || true)
    echo "build $tree: $total files to compile, then link ($*)"
    if ! cmake --build "$tree" -j"$jobs" --target "$@" 2>&1 | tee "$tree/build.log" | "$root/scripts/build-progress.sh" "$total"; then
        echo "build $tree failed (the whole output: $tree/build.log)" >&2
        return 1
    fi
    echo "build $tree: done in $((SECONDS - start)) s"
}

# Runs a test tier and ends with its elapsed time and its five slowest tests
# (ctest's own record of the run). Fails as the tier fails, after the figures.
tier() { # NAME TREE CTEST-ARGS...
    local name=$1 tree=$2 start=$SECONDS rc=0
    shift 2
    "$@" || rc=$?
    echo "tier $name: $((SECONDS - start)) s; slowest tests:"
    # Lines of LastTest.log: "<n>/<m> Test: <name>" ... "Test time = <s> sec".
    awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 } /^Test time = / && name != "" { print $4, name; name = "" }' \
        "$tree/Testing/Temporary/LastTest.log" 2>/dev/null | sort -rn | head -n 5 |
        awk '{ printf "  %8.1f s  %s\n", $1, $2 }'
    return $rc
}
# Compiled objects are shared between clones in other folders: ccache hashes
# paths below the clone relative to it.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}

case "$mode" in
play)
    # Leaves the build tree's test switch as it is (a later test command
    # finds its tests), and builds only the four programs and the content
    # tools the manual sends an author to.
    configure build/release --preset release
    build build/release velmora velmora-script velmora-poetry velmora-music songgen fontgen imagegen contentcheck songcheck
    # The production finds its content in data/ of the working folder.
    exec "$root/build/release/velmora"
    ;;
test)
    # Unit tier under AddressSanitizer and UndefinedBehaviorSanitizer: only
    # the unit tests and what they link are built in this tree.
    configure build/asan --preset asan -DVELMORA_BUILD_TESTS=ON
    build build/asan unit_tests
    tier asan build/asan ctest --preset asan -j"$jobs"
    # Every tier (unit, gl, e2e) on the release build, under a virtual display.
    # Tests on explicitly: a tree configured earlier without them is mended.
    # Tests that share the display take turns (a resource lock); the rest,
    # among them the run of the whole production, run beside them.
    # -noreset: by default the X server resets whenever its last client
    # disconnects, and a program connecting during that reset is refused
    # ("x11 not available"); with tests starting and ending programs side by
    # side on one display that happens. The server then stays as it is.
    configure build/release --preset release -DVELMORA_BUILD_TESTS=ON
    build build/release all
    tier release build/release xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --preset release -j"$((jobs + 1))"
    ;;
*)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac

# --- the player build (no developer GUI, editor or keys) ----------------------
# Its own build folder and only the production, so it costs little; then a
# two-frame offline capture under a virtual display shows that it plays.
if [ "$mode" = test ]; then
    # Release at -O2: GCC 12's -O3 warns falsely (-Wrestrict) inside std::string.
    configure build/player -S . -B build/player -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DVELMORA_DEVTOOLS=OFF -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_TOOLS=OFF
    build build/player velmora
    # Its --help lists no key it does not have.
    if "$root/build/player/velmora" --help | grep -q "Tab"; then
        echo "player build: --help lists the developer keys" >&2
        exit 1
    fi
    smoke=$(mktemp -d)
    ln -s "$root/data" "$smoke/data"
    (cd "$smoke" && xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/player/velmora" \
        --capture out --fps 10 --size 160x120 --to 200 >/dev/null)
    [ "$(ls "$smoke/out/frames" | wc -l)" -eq 2 ] || { echo "player build: capture smoke test failed" >&2; exit 1; }
    rm -rf "$smoke"
    echo "player build: 2 frames captured"
fi
