#!/usr/bin/env bash
# The developer GUI in a running production (developer mode, nothing on the
# timeline so the picture is black): Tab shows the windows of the timeline
# view, Ctrl+3 switches to the parameter view (fewer windows), Tab hides the
# GUI again, Escape quits with exit code 0.
source "$(dirname "$0")/lib.sh"
own_display 1024x768 readable
mkdir -p "$WORK/data/fonts" "$WORK/data/graphics"
cp "$VELMORA_FIXTURES/gui/script.txt" "$WORK/data/"
cp "$VELMORA_SOURCE/data/fonts/testi.fnt" "$WORK/data/fonts/"
cp "$VELMORA_SOURCE/data/graphics/testi_0.png" "$WORK/data/graphics/"

start_velmora
accept_dialog
wait_window
# Keys typed while the production still loads would be spent there.
wait_log "starting demo now!"
frames 3

lit() { PYTHONPATH="$(dirname "$0")" python3 -c \
    "import sys; from xwdread import lit_share; print('%.4f' % lit_share(sys.argv[1]))" "$WORK/screen/Xvfb_screen0"; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# Each check reads the screen into $shown and compares.
shown_above() { shown=$(lit); above "$shown" "$1"; }
shown_below() { shown=$(lit); above "$1" "$shown"; }
shown_between() { shown=$(lit); above "$shown" "$1" && above "$2" "$shown"; }

hidden=$(lit)
above 0.002 "$hidden" || fail "picture not black before the GUI is shown: $hidden"

press_until "Tab did not show the GUI" shown_above 0.02 -- Tab
timeline=$shown

# The parameter view: fewer windows than the timeline view, but some.
press_until "Ctrl+3 did not switch to the parameter view" shown_between 0.01 "$timeline" -- ctrl 3
parameters=$shown
# Still so a few frames later: one key press, one switch.
frames 3
shown_between 0.01 "$timeline" || fail "the parameter view did not stay: $shown"

press_until "Tab did not hide the GUI" shown_below 0.002 -- Tab
again=$shown
frames 3
shown_below 0.002 || fail "the GUI came back after Tab hid it: $shown"

press_until "Escape did not end the program" true -- Escape
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || fail "exit code $VRC"
echo "lit shares: hidden $hidden, timeline view $timeline, parameter view $parameters, hidden again $again"
echo ok
