#!/usr/bin/env bash
# Escape ends the production in developer mode and outside it; a quit request
# from the window system ends it after the current frame. All exit 0 and shut
# down in order.
source "$(dirname "$0")/lib.sh"

for fixture in spine-long spine-release; do
    make_workdir "$fixture"
    start_velmora
    accept_dialog
    wait_window
    wait_log "starting demo now!"
    xdotool windowfocus --sync "$WID" key Escape
    wait_velmora "$E2E_WAIT"
    [ "$VRC" -eq 0 ] || fail "$fixture: Escape gave exit code $VRC"
    expect_log_order "starting demo now!" "demo stopped!" "demo quitting.."
    rm -rf "$WORK"
done

# A quit request (what the close box sends) ends the loop the same way.
make_workdir spine-long
start_velmora
accept_dialog
wait_window
wait_log "starting demo now!"
kill -TERM "$VPID"
wait_velmora "$E2E_WAIT"
[ "$VRC" -eq 0 ] || fail "quit request gave exit code $VRC"
expect_log_order "starting demo now!" "demo stopped!" "demo quitting.."
echo ok
