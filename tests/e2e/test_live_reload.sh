#!/usr/bin/env bash
# Live reload in developer mode, with files saved the way careful editors do
# (a temporary file renamed over the old one): a shader saved with a change
# shows in the picture; one saved with a syntax error shows its message on
# screen while the previous program keeps drawing, and saving it fixed
# clears the message; the script saved with a changed event time changes
# what is drawn now. The production plays on throughout.
source "$(dirname "$0")/lib.sh"
own_display 1024x768 readable
make_live_data
SHADER=$WORK/data/shaders/pulse.fs
SCRIPT=$WORK/data/script.txt

start_velmora
accept_dialog
wait_window
wait_log "starting demo now!"
frames 3

read_screen() { PYTHONPATH="$(dirname "$0")" python3 -c "$1" "$WORK/screen/Xvfb_screen0"; }
# Mean colour of a patch left of the middle (away from the moon and the text).
colour() { read_screen "import sys; from xwdread import mean_rgb; print('%d %d %d' % mean_rgb(sys.argv[1], 40, 300, 240, 460))"; }
# Rows of the top band that hold text over the picture's colour.
text_rows() {
    read_screen "import sys; from xwdread import text_rows; print(text_rows(sys.argv[1], 0, 0, 900, 120, ($1)))"
}
is_colour() {
    read -r r g b <<<"$(colour)"
    case $1 in
    red) ((r > 100 && r > 3 * b)) ;;
    blue) ((b > 100 && b > 3 * r)) ;;
    black) ((r < 12 && g < 12 && b < 12)) ;;
    esac
}
# Writes stdin to a temporary file beside $1 and renames it over $1.
save_as() { cat >"$1.tmp$$" && mv "$1.tmp$$" "$1"; }
ms() { date +%s%3N; }
count_log() { log_messages | grep -c -F "$1"; }

wait_until "$E2E_WAIT" "the pulse scene did not draw its red background" is_colour red
red=$(colour)
read -r r g b <<<"$red"
before=$(text_rows "$r, $g, $b")

# 1. A change: the shader swaps red and blue.
sed 's/vec4(c \* fade, 1.0)/vec4(c.bgr * fade, 1.0)/' "$VELMORA_SOURCE/examples/minimal/data/shaders/pulse.fs" >"$WORK/blue.fs"
grep -q 'c.bgr' "$WORK/blue.fs" || fail "the shader edit did not apply"
t0=$(ms)
save_as "$SHADER" <"$WORK/blue.fs"
wait_until "$E2E_WAIT" "the saved shader did not change the picture" is_colour blue
shader_ms=$(($(ms) - t0))
wait_log "live reload: shader pulse reloaded in"
blue=$(colour)
read -r r g b <<<"$blue"
ref="$r, $g, $b"
ok_rows=$(text_rows "$ref")
((ok_rows > before)) || fail "no reload line on screen ($before rows of text before, $ok_rows after)"

# 2. A syntax error: its message shows, the previous program keeps drawing.
{ cat "$WORK/blue.fs"; echo "this is not glsl"; } | save_as "$SHADER"
wait_log "live reload: shader pulse: fragment: "
more_rows() { rows=$(text_rows "$ref"); ((rows > ok_rows)); }
wait_until "$E2E_WAIT" "the shader's error did not show on screen" more_rows
error_rows=$rows
frames 3
is_colour blue || fail "the previous program stopped drawing after the failed compile: $(colour)"
log_messages | grep -F "live reload: shader pulse: fragment: " | grep -qE '[0-9]+:[0-9]+' ||
    fail "the error names no line: $(log_messages | grep -F 'live reload: shader pulse: fragment')"

# 3. Fixed: the message goes, the picture stays.
fixed_before=$(count_log "live reload: shader pulse reloaded in")
save_as "$SHADER" <"$WORK/blue.fs"
fixed() { (($(count_log "live reload: shader pulse reloaded in") > fixed_before)); }
wait_until "$E2E_WAIT" "the fixed shader was not reloaded" fixed
fewer_rows() { rows=$(text_rows "$ref"); ((rows <= ok_rows)); }
wait_until "$E2E_WAIT" "the error message stayed on screen after the fix" fewer_rows
is_colour blue || fail "the fixed shader draws something else: $(colour)"

# 4. The script with an event moved to the past: the fade-out has happened now.
grep -q 'time = 500000' "$SCRIPT" || fail "fixture script changed"
t0=$(ms)
sed 's/time = 500000/time = 0/' "$SCRIPT" | save_as "$SCRIPT"
wait_until "$E2E_WAIT" "the saved script did not change the picture" is_colour black
script_ms=$(($(ms) - t0))
wait_log "live reload: script.txt reloaded in"

# The production played on: the clock kept running, the music never stopped.
expect_log_order "starting demo now!"
if log_messages | grep -q "stopping music\|demo stopped!"; then fail "the production stopped during a reload"; fi
press_until "Escape did not end the program" true -- Escape
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || fail "exit code $VRC"
echo "picture changed ${shader_ms} ms after the shader was saved, ${script_ms} ms after the script (screen polled every 0.2 s)"
log_messages | grep "live reload:" | grep " shown "
echo "text rows: before $before, after a reload $ok_rows, with an error $error_rows"
echo ok
