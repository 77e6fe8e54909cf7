#!/usr/bin/env bash
# The spline editor inside the running production (developer mode): Tab shows
# the GUI, Ctrl+2 the spline editor view; clicks in "add points" mode add keys,
# "save spline" writes data/splines/testispline.txt in the library's format,
# "delete spline" empties the spline (saving is then disabled) and "reload
# spline" brings the keys back.
source "$(dirname "$0")/lib.sh"
make_workdir spine-long
# The production's GUI font places the widgets; its picture keeps the log free
# of missing-texture lines.
mkdir -p "$WORK/data/fonts" "$WORK/data/graphics"
cp "$VELMORA_SOURCE/data/fonts/testi.fnt" "$WORK/data/fonts/"
cp "$VELMORA_SOURCE/data/graphics/testi_0.png" "$WORK/data/graphics/"

start_velmora
# A failed check must not leave the program running.
trap 'kill -9 "$VPID" 2>/dev/null; rm -rf "$WORK"' EXIT
accept_dialog
wait_window

# The GUI sees the mouse once per frame: each step of a click is given a few
# frames (counted by the title, which changes with every frame).
hold() { frames 3; }
click_at() {
    xdotool mousemove --window "$WID" "$1" "$2"; hold
    xdotool mousedown 1; hold
    xdotool mouseup 1; hold
}

# Keys hit while the production is still loading would be spent there.
wait_log "starting demo now!"
frames 5

# One text row L, from the sliders' creation lines (their height is L).
L=$(grep -o 'created slider at [-0-9]*,[-0-9]* width = [0-9]* height = [0-9]*' "$WORK/log.txt" | head -n 1 |
    awk '{ print $NF }')
[ -n "$L" ] && [ "$L" -gt 4 ] || { cat "$WORK/log.txt" >&2; fail "no GUI font metrics in the log (L = '$L')"; }
# The editor stands at (0, 100); its buttons at x 10, width 115, below u = 5L + 10.
u=$((5 * L + 10))
button_y() { echo $((100 + u + $1 * L + L / 2)); }
SAVE=$(button_y 19) RELOAD=$(button_y 21) DELETE=$(button_y 22)

# Tab shows the GUI and Ctrl+2 the spline editor, which logs nothing: its
# buttons' enabled states do not show in the log either, so the view switch
# is checked by what the first click leaves behind.
xdotool windowfocus --sync "$WID" key Tab
frames 3
press_until "Ctrl+2 did not take effect" frames 6 -- ctrl 2

# Time zoom 8, scroll 0: time = 8 x; value = (y - 100) / 550.
click_at 480 320
click_at 600 420
click_at 720 360
wait_log "added point time 3840 value 0.4" "added point time 4800 value 0.581818" \
    "added point time 5760 value 0.472727"

FILE="$WORK/data/splines/testispline.txt"
EXPECTED=$'name = testispline\npoints = 3\ntype = 1\nstiffness = 0.5\ntension = 0\nbias = 0
controlpoint 0 = 3840 0.4 false -1\ncontrolpoint 1 = 4800 0.581818 false -1
controlpoint 2 = 5760 0.472727 false -1'

[ ! -e "$FILE" ] || fail "a spline file before saving"
click_at 60 "$SAVE"
wait_log "saved spline testispline"
[ -f "$FILE" ] || { log_messages >&2; fail "save spline wrote no $FILE"; }
[ "$(cat "$FILE")" = "$EXPECTED" ] || { cat "$FILE" >&2; fail "saved spline differs"; }

# Deleted: no keys, so "save spline" is disabled and writes nothing.
mv "$FILE" "$FILE.saved"
click_at 60 "$DELETE"
click_at 60 "$SAVE"
frames 5
[ ! -e "$FILE" ] || { log_messages >&2; fail "save spline wrote a file after delete spline"; }

# Reloaded: the keys are back, and saving writes them again.
mv "$FILE.saved" "$FILE"
click_at 60 "$RELOAD"
wait_log "loadspline file data/splines/testispline.txt" "reloaded spline testispline"
rm "$FILE"
click_at 60 "$SAVE"
wait_log "saved spline testispline" "reloaded spline testispline" "saved spline testispline"
[ -f "$FILE" ] || fail "save spline after reload wrote nothing"
[ "$(cat "$FILE")" = "$EXPECTED" ] || { cat "$FILE" >&2; fail "reloaded spline differs"; }

xdotool windowfocus --sync "$WID" key Escape
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || fail "exit code $VRC"
echo ok
