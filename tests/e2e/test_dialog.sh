#!/usr/bin/env bash
# The start-up dialog: titled "Velmora", modal, kept above and centred, with
# the production's icon. Escape and "-" end the program with exit code 0
# before any window opens; Enter starts the production; with no display at
# all the program cannot start and says so. The script's quality is the
# dialog's preselection.
source "$(dirname "$0")/lib.sh"

# A working folder with the dialog's pictures, when the content has them.
dialog_workdir() {
    make_workdir spine
    mkdir -p "$WORK/data/graphics"
    for f in dialog_main.png dialog_small.png icon.png; do
        [ -f "$VELMORA_SOURCE/data/graphics/$f" ] && cp "$VELMORA_SOURCE/data/graphics/$f" "$WORK/data/graphics/"
    done
}

expect_no_window() {
    [ "$VRC" -eq 0 ] || { cat "$WORK/log.txt" >&2; fail "$1: exit code $VRC"; }
    expect_log_order "initializing demo" "demo quitting.."
    ! grep -q "creating window" "$WORK/log.txt" || fail "$1: a window was created"
}

read -r SCREEN_W SCREEN_H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

# Escape cancels; the dialog is what it should be.
dialog_workdir
start_velmora
find_dialog
props=$(xprop -id "$DID")
grep -q '^WM_NAME(STRING) = "Velmora"$' <<<"$props" || fail "caption: $(grep WM_NAME <<<"$props")"
grep -q '_NET_WM_STATE_ABOVE' <<<"$props" || fail "dialog not kept above"
grep -q '_NET_WM_STATE_MODAL' <<<"$props" || fail "dialog not modal"
if [ -f "$WORK/data/graphics/icon.png" ]; then
    grep -q '_NET_WM_ICON(CARDINAL)' <<<"$props" || fail "dialog has no icon"
fi
eval "$(xdotool getwindowgeometry --shell "$DID")"
[ "$HEIGHT" -gt "$WIDTH" ] || fail "dialog is ${WIDTH}x$HEIGHT, expected a tall one"
dx=$(( X - (SCREEN_W - WIDTH) / 2 )); dy=$(( Y - (SCREEN_H - HEIGHT) / 2 ))
[ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "dialog at $X,$Y is not centred"
xdotool windowfocus --sync "$DID" key Escape
wait_dialog_closed
wait_velmora "$E2E_WAIT"
expect_no_window Escape
rm -rf "$WORK"

# "-" cancels: a real click on the right half of the button row.
dialog_workdir
start_velmora
find_dialog
eval "$(xdotool getwindowgeometry --shell "$DID")"
xdotool mousemove --sync $(( X + WIDTH * 3 / 4 )) $(( Y + HEIGHT - 20 )) click 1
wait_dialog_closed
wait_velmora "$E2E_WAIT"
expect_no_window '"-"'
rm -rf "$WORK"

# Enter accepts the preselection: the window opens with the screen's mode.
dialog_workdir
start_velmora
accept_dialog
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || { cat "$WORK/log.txt" >&2; fail "Enter: exit code $VRC"; }
expect_log_order "initializing demo" "sound loaded, creating window" \
    "creating window ${SCREEN_W}x${SCREEN_H}x32 fsaa = 8" "starting demo now!" "demo quitting.."
rm -rf "$WORK"

# The script's quality is the preselection: "low" opens the window without
# multisampling and draws with the post passes at half resolution.
dialog_workdir
sed -i '/^democonfig/,/^}/ s/^{$/{\n\tquality = low/' "$WORK/data/script.txt"
grep -q "quality = low" "$WORK/data/script.txt" || fail "no democonfig block in the fixture"
start_velmora
accept_dialog
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || { cat "$WORK/log.txt" >&2; fail "quality low: exit code $VRC"; }
expect_log_order "creating window ${SCREEN_W}x${SCREEN_H}x32 fsaa = 0" "starting demo now!" "quality: low" "demo quitting.."
rm -rf "$WORK"

# No display: nothing can be shown, start-up fails with a reason.
make_workdir spine
( cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$VELMORA_BIN/velmora" ) && VRC=0 || VRC=$?
[ "$VRC" -eq 1 ] || fail "no display: exit code $VRC"
expect_log_order "initializing demo" \
    "StartupDialog::run() - cannot show the start-up dialog: no display (DISPLAY is not set)" "demo quitting.."
! grep -q "creating window" "$WORK/log.txt" || fail "no display: a window was created"
echo ok
