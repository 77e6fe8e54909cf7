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
accept_dialog 60
wait_window 60

# The title changes with every frame: wait for a few frames to pass.
frames() {
    local n=${1:-5} last cur i
    last=$(xdotool getwindowname "$WID")
    for ((i = 0; i < 500 && n > 0; i++)); do
        sleep 0.02
        cur=$(xdotool getwindowname "$WID" 2>/dev/null) || return 0
        [ "$cur" = "$last" ] || { n=$((n - 1)); last=$cur; }
    done
}
press_keys() { # keys held together for a few frames, e.g. press_keys ctrl 3
    xdotool windowfocus --sync "$WID" keydown "$@"; frames 3
    xdotool keyup "$@"; frames 5
}
lit() { PYTHONPATH="$(dirname "$0")" python3 -c \
    "import sys; from xwdread import lit_share; print('%.4f' % lit_share(sys.argv[1]))" "$WORK/screen/Xvfb_screen0"; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

frames 5
hidden=$(lit)
above 0.002 "$hidden" || fail "picture not black before the GUI is shown: $hidden"

press_keys Tab
timeline=$(lit)
above "$timeline" 0.02 || fail "Tab did not show the GUI: $timeline"

press_keys ctrl 3
parameters=$(lit)
above "$parameters" 0.01 || fail "Ctrl+3 shows no windows: $parameters"
above "$timeline" "$parameters" || fail "the parameter view should show less than the timeline view: $timeline vs $parameters"

press_keys Tab
again=$(lit)
above 0.002 "$again" || fail "Tab did not hide the GUI: $again"

xdotool windowfocus --sync "$WID" key Escape
wait_velmora 30
[ "$VRC" -eq 0 ] || fail "exit code $VRC"
echo "lit shares: hidden $hidden, timeline view $timeline, parameter view $parameters, hidden again $again"
echo ok
