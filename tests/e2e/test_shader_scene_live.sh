#!/usr/bin/env bash
# Live reload of a shader scene made from a fragment shader alone, in
# developer mode: the saved .fs shows in the picture; one saved broken keeps
# the last good program drawing and logs its error; one saved with a new
# uniform that the namespace already sets draws with that value at once,
# without a restart (its parameter was added as the program was rebuilt),
# and the parameter view (Tab, Ctrl+3) shows it as a row whose slider and
# "save" write its new value back into the script.
source "$(dirname "$0")/lib.sh"
own_display 1024x768 readable
mkdir -p "$WORK/data/fonts" "$WORK/data/graphics" "$WORK/data/shaders"
cp "$VELMORA_SOURCE/data/fonts/testi.fnt" "$WORK/data/fonts/"
cp "$VELMORA_SOURCE/data/graphics/testi_0.png" "$WORK/data/graphics/"
cat >"$WORK/data/script.txt" <<'TXT'
democonfig
{
	endtime = 600000
	developermode = true
}

shaderscene look
{
	shader = look
}

namespace look
{
	float boost = 1.0
}

timeline
{
	look  0  600000  1
}
TXT
SHADER=$WORK/data/shaders/look.fs
shader_body() { printf 'void main()\n{\n\tgl_FragColor = %s;\n}\n' "$1"; }
shader_body "vec4(0.9, 0.0, 0.0, 1.0)" >"$SHADER"

start_velmora
accept_dialog
wait_window
wait_log "starting demo now!"

read_screen() { PYTHONPATH="$(dirname "$0")" python3 -c "$1" "$WORK/screen/Xvfb_screen0"; }
# Mean colour of a patch in the lower half (away from the developer text).
colour() { read_screen "import sys; from xwdread import mean_rgb; print('%d %d %d' % mean_rgb(sys.argv[1], 40, 300, 240, 420))"; }
is_colour() {
    read -r r g b <<<"$(colour)"
    case $1 in
    red) ((r > 150 && g < 40 && b < 40)) ;;
    blue) ((b > 150 && r < 40 && g < 40)) ;;
    cyan) ((b > 150 && g > 150 && r < 40)) ;;
    esac
}
save_as() { cat >"$1.tmp$$" && mv "$1.tmp$$" "$1"; }
count_log() { log_messages | grep -c -F "$1"; }

wait_until "$E2E_WAIT" "the shader scene did not draw red" is_colour red

# 1. A change shows.
shader_body "vec4(0.0, 0.0, 0.9, 1.0)" | save_as "$SHADER"
wait_until "$E2E_WAIT" "the saved .fs did not change the picture" is_colour blue
wait_log "live reload: shader look reloaded in"

# 2. A broken shader: its error is logged, the last good program draws on.
{ shader_body "vec4(0.0, 0.0, 0.9, 1.0)"; echo "this is not glsl"; } | save_as "$SHADER"
wait_log "live reload: shader look: fragment: "
frames 3
is_colour blue || fail "the last good program stopped drawing after the failed compile: $(colour)"

# 3. A new uniform: the namespace's boost = 1.0 reaches it without a restart.
before=$(count_log "live reload: shader look reloaded in")
{ echo "uniform float boost;"; shader_body "vec4(0.0, 0.9 * boost, 0.9, 1.0)"; } | save_as "$SHADER"
reloaded() { (($(count_log "live reload: shader look reloaded in") > before)); }
wait_until "$E2E_WAIT" "the shader with a new uniform was not reloaded" reloaded
wait_until "$E2E_WAIT" "the new uniform did not get the namespace's value: $(colour)" is_colour cyan

[ "$(count_log "starting demo now!")" -eq 1 ] || fail "the production restarted"

# 4. The new uniform in the parameter view: its only row, set with the slider, saved.
layout=$(log_messages | grep -o 'parameter view: rows at .*' | head -n 1)
read -r X Y L BY SY TY < <(sed -E 's/.*rows at ([0-9]+),([0-9]+) height ([0-9]+), buttons at y ([0-9]+), slider at y ([0-9]+), text at y ([0-9]+).*/\1 \2 \3 \4 \5 \6/' <<<"$layout")
[ -n "${TY:-}" ] || fail "no parameter view layout in the log: '$layout'"
SW=$(log_messages | grep -o "created slider at $X,$SY width = [0-9]*" | awk '{ print $NF }' | tail -n 1)
[ -n "$SW" ] || fail "no line for the parameter view's slider"
hold() { frames 3; }
click_at() {
    xdotool mousemove --window "$WID" "$1" "$2"; hold
    xdotool mousedown 1; hold
    xdotool mouseup 1; hold
}
xdotool windowfocus --sync "$WID" key Tab
hold
press_until "Ctrl+3 did not take effect" frames 6 -- ctrl 3
click_at $((X + 20)) $((Y + L / 2))          # the row look.boost
click_at $((X + SW / 4)) $((SY + L / 2))     # a quarter of its slider: 0 .. 2
click_at $((X + 2 * 65 + 30)) $((BY + L / 2)) # save
wait_log "parameter view: saved 1 value to data/script.txt"
boost=$(grep -oE 'float boost = [0-9.]+' "$WORK/data/script.txt" | awk '{ print $NF }')
[ -n "$boost" ] && [ "$boost" != 1.0 ] || fail "boost not saved from the view: $(grep boost "$WORK/data/script.txt")"
press_until "Escape did not end the program" true -- Escape
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || fail "exit code $VRC"
echo "look.boost saved as $boost from the parameter view"
echo ok
