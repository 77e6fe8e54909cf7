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
# Compiled objects are shared between clones in other folders: ccache hashes
# paths below the clone relative to it.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}

case "$mode" in
play)
    # Leaves the build tree's test switch as it is (a later test command
    # finds its tests), and builds only the three programs.
    cmake --preset release
    cmake --build build/release -j"$jobs" --target velmora velmora-script velmora-poetry velmora-music
    # The production finds its content in data/ of the working folder.
    exec "$root/build/release/velmora"
    ;;
test)
    # Unit tier under AddressSanitizer and UndefinedBehaviorSanitizer: only
    # the unit tests and what they link are built in this tree.
    cmake --preset asan -DVELMORA_BUILD_TESTS=ON
    cmake --build --preset asan -j"$jobs"
    ctest --preset asan -j"$jobs"
    # Every tier (unit, gl, e2e) on the release build, under a virtual display.
    # Tests on explicitly: a tree configured earlier without them is mended.
    # Tests that share the display take turns (a resource lock); the rest,
    # among them the two long runs of the whole production, run beside them.
    cmake --preset release -DVELMORA_BUILD_TESTS=ON
    cmake --build build/release -j"$jobs"
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset release -j"$((jobs + 1))"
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
    cmake -S . -B build/player -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVELMORA_DEVTOOLS=OFF \
        -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_TOOLS=OFF
    cmake --build build/player -j"$jobs" --target velmora
    smoke=$(mktemp -d)
    ln -s "$root/data" "$smoke/data"
    (cd "$smoke" && xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/player/velmora" \
        --capture out --fps 10 --size 160x120 --to 200 >/dev/null)
    [ "$(ls "$smoke/out/frames" | wc -l)" -eq 2 ] || { echo "player build: capture smoke test failed" >&2; exit 1; }
    rm -rf "$smoke"
    echo "player build: 2 frames captured"
fi
