#!/usr/bin/env bash
# Makes the developer GUI's pictures in docs/images/ again, with the program
# itself: the shipped production (developer mode switched on in a copy of its
# script) runs on a virtual X server of its own; xdotool presses the keys and
# clicks an author would, and the screen is read straight from the server.
#
#   tools/docs/screenshots.sh [BUILD_DIR]      (default: build/release)
#
# Needs Xvfb, xdotool and python3. Writes docs/images/dialog.png,
# gui-timeline.png, gui-timeline-music.png, gui-spline-editor.png and
# gui-parameter-view.png (half size). A minute or two (the song is analysed
# in the background first); run it after changing the GUI.
set -u  # not -e: the shared helpers' exit trap must run to its end
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
repo=$(cd "$(dirname "$0")/../.." && pwd)
export VELMORA_BIN=$(cd "${1:-$repo/build/release}" && pwd)
images=$repo/docs/images
tool=$repo/tools/docs/imagetool.py
# shellcheck source=../../tests/e2e/lib.sh
source "$repo/tests/e2e/lib.sh"

own_display 1024x768 readable
mkdir -p "$WORK/data/splines" "$images" || fail "cannot make folders"
for d in audio fonts graphics meshes shaders; do ln -s "$repo/data/$d" "$WORK/data/$d"; done
sed 's/developermode = false/developermode = true/' "$repo/data/script.txt" >"$WORK/data/script.txt"
screen=$WORK/screen/Xvfb_screen0

# The picture of window $1 into docs/images/$2 (with "half": at half size).
shot() {
    local x y w h
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
    x=$X y=$Y w=$WIDTH h=$HEIGHT
    python3 "$tool" xwd2png "$screen" "$images/$2" --crop "$x,$y,$w,$h" ${3:+--half} || fail "cannot write $2"
    echo "wrote docs/images/$2"
}
# Waits until the clock in the title has changed n times (n frames drawn).
frames() {
    local n=${1:-5} last cur i
    last=$(xdotool getwindowname "$WID")
    for ((i = 0; i < 1000 && n > 0; i++)); do
        sleep 0.02
        cur=$(xdotool getwindowname "$WID" 2>/dev/null) || return 0
        [ "$cur" = "$last" ] || { n=$((n - 1)); last=$cur; }
    done
}
# A quick key press (e.g. Tab, ctrl+2). The program takes one window event a
# frame, so a key held over slow frames would auto-repeat: press and let go.
press() { xdotool windowfocus --sync "$WID" key "$1"; frames 6; }
# A left click at ($1, $2) inside the window, held for a few frames.
click() {
    eval "$(xdotool getwindowgeometry --shell "$WID" | grep -E '^(X|Y)=')"
    xdotool mousemove $((X + $1)) $((Y + $2)); frames 3
    xdotool mousedown 1; frames 3; xdotool mouseup 1; frames 3
}

start_velmora
find_dialog 60
sleep 1
shot "$DID" dialog.png
xdotool windowfocus --sync "$DID" key Return
wait_dialog_closed
wait_window 60
# The window may be made again while the GL context is set up (the
# multisampling fallback): look for it once more when it shows frames.
sleep 3
wait_window 60
frames 5
press j                   # to the script's jump time, inside the lift
frames 30                 # J re-reads the script and re-initialises the scenes
press Tab                 # the GUI: the timeline view
# The song's analysis runs in the background at the lowest priority: give it
# time before the timeline view is shown with the song under its strips.
sleep "${VELMORA_ANALYSIS_WAIT:-45}"
frames 5
shot "$WID" gui-timeline.png half
press Page_Up             # back to the song's previous section boundary
frames 10
shot "$WID" gui-timeline-music.png
press ctrl+2              # the spline editor
for p in "440 520" "520 330" "620 420" "700 260" "800 380"; do click $p; done
frames 5
shot "$WID" gui-spline-editor.png half
press ctrl+3              # the parameter view
frames 5
shot "$WID" gui-parameter-view.png half
xdotool windowfocus --sync "$WID" key Escape
wait_velmora 60
[ "$VRC" -eq 0 ] || fail "velmora ended with exit code $VRC"
