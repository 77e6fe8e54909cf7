#!/usr/bin/env bash
# The parameter view in a running production (developer mode, the pulse
# scene playing): Tab and Ctrl+3 show it; ringcount is set with the slider
# and ringspeed typed into the text field; "save" writes both into
# data/script.txt, which then differs from before only in those two value
# tokens, is reloaded at once, and reads back with the new values.
source "$(dirname "$0")/lib.sh"
own_display 1024x768
make_live_data
cp "$WORK/data/script.txt" "$WORK/before.txt"

start_velmora
accept_dialog
wait_window
wait_log "starting demo now!"
frames 3

# Where the view's rows and controls stand (logged when the GUI is made).
layout=$(log_messages | grep -o 'parameter view: rows at .*' | head -n 1)
read -r X Y L BY SY TY < <(sed -E 's/.*rows at ([0-9]+),([0-9]+) height ([0-9]+), buttons at y ([0-9]+), slider at y ([0-9]+), text at y ([0-9]+).*/\1 \2 \3 \4 \5 \6/' <<<"$layout")
[ -n "${TY:-}" ] || { log_messages >&2; fail "no parameter view layout in the log: '$layout'"; }
# The slider's width from its creation line.
SW=$(log_messages | grep -o "created slider at $X,$SY width = [0-9]*" | awk '{ print $NF }' | tail -n 1)
[ -n "$SW" ] || fail "no line for the parameter view's slider"

# The GUI sees the mouse once per frame: each step of a click gets a few frames.
hold() { frames 3; }
click_at() {
    xdotool mousemove --window "$WID" "$1" "$2"; hold
    xdotool mousedown 1; hold
    xdotool mouseup 1; hold
}
tap() { xdotool key "$1"; hold; }

xdotool windowfocus --sync "$WID" key Tab
hold
press_until "Ctrl+3 did not take effect" frames 6 -- ctrl 3

row_y() { echo $((Y + $1 * L + L / 2)); }
# The pulse table: background, ringcolor, ringcount, ringspeed.
click_at $((X + 20)) "$(row_y 2)"
click_at $((X + SW / 4)) $((SY + L / 2)) # ringcount: a quarter of 0 .. 1000
click_at $((X + 20)) "$(row_y 3)"
click_at $((X + SW - 4)) $((TY + L / 2)) # the text field's end: "0.35"
tap Delete
for _ in 1 2 3 4 5; do tap BackSpace; done
tap 0; tap period; tap 7; tap 5
tap Return
click_at $((X + 2 * 65 + 30)) $((BY + L / 2)) # save
wait_log "parameter view: saved 2 values to data/script.txt" "live reload: script.txt reloaded in"

# Byte for byte the old file, but for the two value tokens.
count=$(grep -oE 'int ringcount = [0-9]+' "$WORK/data/script.txt" | awk '{ print $NF }')
[ -n "$count" ] && [ "$count" != 6 ] || fail "ringcount not saved: $(grep ringcount "$WORK/data/script.txt")"
sed -e "s/int ringcount = 6/int ringcount = $count/" -e 's/float ringspeed = 0.35/float ringspeed = 0.75/' \
    "$WORK/before.txt" >"$WORK/expected.txt"
cmp "$WORK/expected.txt" "$WORK/data/script.txt" || {
    diff "$WORK/before.txt" "$WORK/data/script.txt" >&2
    fail "script.txt changed in more than the two value tokens"
}
# Reads back with the new values.
# (The fixture's song is missing on purpose, the production plays in silence:
# that is the one error the checker may report.)
"$VELMORA_BIN/velmora-script" "$WORK/data/script.txt" >"$WORK/check.txt"
if grep -qi "parse error" "$WORK/check.txt" ||
    grep '^error:' "$WORK/check.txt" | grep -qv '^error: song missing.ogg: no such file'; then
    cat "$WORK/check.txt" >&2
    fail "the saved script does not read cleanly"
fi
grep -q "ringcount.*$count" "$WORK/check.txt" && grep -q "ringspeed.*0.75" "$WORK/check.txt" ||
    { grep -i ring "$WORK/check.txt" >&2; fail "the saved values do not read back"; }

press_until "Escape did not end the program" true -- Escape
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || fail "exit code $VRC"
echo "saved ringcount = $count, ringspeed = 0.75"
echo ok
