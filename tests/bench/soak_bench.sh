#!/usr/bin/env bash
# Memory soak of an author's session, run by hand (not by CTest; needs Xvfb
# and xdotool):
#
#   tests/bench/soak_bench.sh [BUILD_DIR] [MINUTES] [SAMPLE_SECONDS]
#
# Plays the production's own content (a copy of data/, developer mode on) on
# an X server of its own for MINUTES (default 30) and repeats a mix of every
# way an author reloads or moves time: F1, F2, J (to the script's jump time),
# scrubbing forward, scrubbing back inside the still scene (it replays its
# steps) and back past its start, pause and resume, mute, the GUI's three
# views, the parameter view's save, and saves of the script, a shader pair, a
# picture, a spline and the poem (written through a temporary file and a
# rename, as editors do; the same content, so the picture stays the same).
# Every action waits for new frames, so a stuck frame fails the run.
# The resident memory (VmRSS) is sampled every SAMPLE_SECONDS (default 5).
# Prints the curve's start, maximum and end, the means of its first and last
# ten minutes (or thirds, for shorter runs) after the first minute, the
# fitted slope, and the count of each action. Samples go to soak_rss.txt in
# the current folder (seconds and kB per line).
set -u
BUILD=${1:-build/release}
MINUTES=${2:-30}
EVERY=${3:-5}
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
VELMORA_BIN=$(cd "$BUILD" && pwd)
VELMORA_SOURCE=$SOURCE
VELMORA_FIXTURES=$SOURCE/tests/fixtures
OUT=$PWD/soak_rss.txt
source "$SOURCE/tests/e2e/lib.sh"

own_display 1024x768
# The log and the last action survive the run (a failure names what it was doing).
ACTION=start
trap 'echo "last action: $ACTION" >&2; cp -f "$WORK/log.txt" "$PWD/soak_log.txt" 2>/dev/null
      [ -n "${VPID:-}" ] && kill -9 "$VPID" 2>/dev/null; [ -n "$XPID" ] && kill "$XPID" 2>/dev/null; rm -rf "$WORK"' EXIT
cp -r "$SOURCE/data" "$WORK/data"
sed -i -e 's/^\(\s*developermode\s*=\s*\).*/\1true/' "$WORK/data/script.txt"
mkdir -p "$WORK/data/splines"
printf 'NAME = soak\nPOINTS = 2\nTYPE = 0\ncontrolpoint 0 = 0 0 false -1\ncontrolpoint 1 = 1000 1 false -1\n' >"$WORK/data/splines/soak.txt"

start_velmora
accept_dialog
wait_window
wait_log "starting demo now!"
frames 3

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$VPID/status" 2>/dev/null; }
now_ms() { xdotool getwindowname "$WID" 2>/dev/null | sed -n 's/^time = \([0-9]*\).*/\1/p'; }
T0=$SECONDS
: >"$OUT"
( while kill -0 "$VPID" 2>/dev/null; do
      r=$(rss_kb) && [ -n "$r" ] && echo "$((SECONDS - T0)) $r" >>"$OUT"
      sleep "$EVERY"
  done ) &
SAMPLER=$!

declare -A COUNT
hit() { COUNT[$1]=$((${COUNT[$1]:-0} + 1)); }
key() { xdotool windowfocus --sync "$WID"; xdotool key "$@"; frames 3; }
hold_until() { # KEY CHECK...: holds KEY until CHECK succeeds (at most 60 s)
    local k=$1 end=$((SECONDS + 60))
    shift
    xdotool windowfocus --sync "$WID"
    xdotool keydown "$k"
    until "$@" || ((SECONDS > end)); do sleep 0.05; done
    xdotool keyup "$k"
    frames 3
}
below() { local t; t=$(now_ms); [ -n "$t" ] && ((t < $1)); }
above() { local t; t=$(now_ms); [ -n "$t" ] && ((t > $1)); }
resave() { # rewrites data/$1 with the same bytes through a rename
    cp "$WORK/data/$1" "$WORK/data/$1.soak~"
    mv "$WORK/data/$1.soak~" "$WORK/data/$1"
    frames 6
}
reloads() { grep -c "live reload: $1" "$WORK/log.txt"; }

param_save() {
    local layout X Y L BY
    layout=$(log_messages | grep -o 'parameter view: rows at .*' | head -n 1)
    read -r X Y L BY < <(sed -E 's/.*rows at ([0-9]+),([0-9]+) height ([0-9]+), buttons at y ([0-9]+).*/\1 \2 \3 \4/' <<<"$layout")
    [ -n "${BY:-}" ] || return 0
    key Tab
    press_until "Ctrl+3 did not take effect" frames 4 -- ctrl 3
    xdotool mousemove --window "$WID" $((X + 2 * 65 + 30)) $((BY + L / 2)); frames 3
    xdotool mousedown 1; frames 3
    xdotool mouseup 1; frames 6
    key Tab
    hit "parameter view save"
}

ACTIONS=(j f1 right space mute f2 scrub_back views script shader j picture spline poem scrub_past_start param)
i=0
END=$((T0 + MINUTES * 60))
while ((SECONDS < END)); do
    kill -0 "$VPID" 2>/dev/null || fail "velmora ended during the soak"
    # The demo must not reach its end time (224.5 s) while a slow action runs:
    # back to the jump time when late.
    above 180000 && { key j; hit J; }
    a=${ACTIONS[$((i % ${#ACTIONS[@]}))]}
    i=$((i + 1))
    ACTION="$a at $(now_ms) ms"
    case $a in
    j) key j; hit J ;;
    f1) key F1; hit F1 ;;
    f2) key F2; hit F2 ;;
    right) # forward, never up to the end time
        above 170000 || hold_until Right above "$(($(now_ms) + 5000))"; hit "scrub forward" ;;
    scrub_back) # back inside the still scene: it starts over and replays
        above 60000 && hold_until Left below "$(($(now_ms) - 20000))"; hit "scrub back (replay)" ;;
    scrub_past_start) hold_until Left below 15000; hit "scrub back past the start" ;;
    space) # paused, the title stands still: no frames to wait for until resumed
        xdotool windowfocus --sync "$WID"; xdotool key space; sleep 1; key space; hit "pause/resume" ;;
    mute) key s; key s; hit "mute/unmute" ;;
    views)
        key Tab
        for v in 1 2 3; do press_until "Ctrl+$v did not take effect" frames 4 -- ctrl "$v"; done
        key Tab
        hit "GUI views" ;;
    script) resave script.txt; hit "script save" ;;
    shader) resave shaders/ground.fs; resave shaders/ground.vs; hit "shader pair save" ;;
    picture) resave graphics/"$(ls "$WORK/data/graphics" | grep -m1 -i '\.png$')"; hit "picture save" ;;
    spline) resave splines/soak.txt; hit "spline save" ;;
    poem) resave poem.txt; hit "poem save" ;;
    param) param_save ;;
    esac
done
kill -0 "$VPID" 2>/dev/null || fail "velmora ended during the soak"
xdotool windowfocus --sync "$WID" key Escape
wait_velmora "$E2E_WAIT"
kill "$SAMPLER" 2>/dev/null
wait "$SAMPLER" 2>/dev/null

echo "soak: $MINUTES min, a sample every $EVERY s, $(wc -l <"$OUT") samples (in $OUT); exit code $VRC"
for k in "${!COUNT[@]}"; do printf '  %-28s %d\n' "$k" "${COUNT[$k]}"; done | sort
echo "  live reloads logged          $(grep -c 'live reload: .* reloaded' "$WORK/log.txt")"
awk -v total=$((MINUTES * 60)) '
    { t[NR] = $1; v[NR] = $2 / 1024; if (v[NR] > max) { max = v[NR]; tmax = $1 } }
    END {
        win = total >= 1800 ? 600 : (total - 60) / 3
        for (i = 1; i <= NR; i++) {
            if (t[i] >= 60 && t[i] < 60 + win) { a += v[i]; na++ }
            if (t[i] >= total - win) { b += v[i]; nb++ }
            if (t[i] >= 60) { n++; sx += t[i]; sy += v[i]; sxx += t[i] * t[i]; sxy += t[i] * v[i] }
        }
        printf "  resident memory: start %.0f MB, max %.0f MB (at %d s), end %.0f MB\n", v[1], max, tmax, v[NR]
        if (na && nb) printf "  mean of the first %d s after the first minute %.1f MB, of the last %d s %.1f MB (%+.1f %%)\n", win, a / na, win, b / nb, (b / nb - a / na) / (a / na) * 100
        if (n > 1) printf "  slope after the first minute: %+.2f MB per 10 min\n", (n * sxy - sx * sy) / (n * sxx - sx * sx) * 600
    }' "$OUT"
((VRC == 0)) || fail "velmora exited with $VRC"
