#!/usr/bin/env bash
# The set-up script's build progress shows each step as it happens: a slow
# writer stands in for make, writes one line, and writes the next only after
# the filter printed the line for it. A filter that waits for more input
# before it prints (mawk reading a pipe in blocks) never lets it go on.
# Runs through mawk (Debian's default awk), and gawk when it is installed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
filter=$here/../../scripts/build-progress.sh
WORK=$(mktemp -d /tmp/velmora-progress.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

lines=(
    "[  3%] Building CXX object base/CMakeFiles/velmora_base.dir/Unity/unity_0_cxx.cxx.o"
    "/work/x.cpp:3:5: warning: unused variable 'y' [-Wunused-variable]"
    "[ 50%] Building C object tools/CMakeFiles/songgen.dir/songgen.c.o"
    "[ 51%] Linking CXX executable velmora"
    "[ 60%] Built target velmora"
)
expected=(
    "compile 1 of 2  Unity/unity_0_cxx.cxx"
    "/work/x.cpp:3:5: warning: unused variable 'y' [-Wunused-variable]"
    "compile 2 of 2  songgen.c"
    "link velmora"
)

# Writes the lines one by one; before each next line it waits (up to
# $limit s) until the filter's output holds the line expected so far.
slow_writer() { # OUT
    local out=$1 i limit=20 end
    for i in "${!lines[@]}"; do
        printf '%s\n' "${lines[$i]}"
        ((i < ${#expected[@]})) || continue
        end=$((SECONDS + limit))
        until grep -qxF -- "${expected[$i]}" "$out" 2>/dev/null; do
            if ((SECONDS >= end)); then
                echo "line $((i + 1)) did not come out before the next was written" >"$out.late"
                return 0
            fi
            sleep 0.05
        done
    done
}

awks=()
for candidate in mawk gawk; do
    command -v "$candidate" >/dev/null && awks+=("$candidate")
done
[[ " ${awks[*]} " == *" mawk "* ]] || fail "mawk is not installed (Debian's default awk)"
for awk in "${awks[@]}"; do
    out=$WORK/$awk.txt
    : >"$out"
    slow_writer "$out" | AWK=$awk "$filter" 2 >"$out" || fail "$awk: the filter failed"
    [ ! -e "$out.late" ] || fail "$awk: $(cat "$out.late")"
    diff <(printf '%s\n' "${expected[@]}") "$out" >&2 || fail "$awk: the progress lines differ"
    echo "$awk: each line came out before the next was written"
done
echo ok
