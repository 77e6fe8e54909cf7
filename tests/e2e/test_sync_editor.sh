#!/usr/bin/env bash
# The sync-editor link against a small editor written in the test
# (synceditor.py, a socket server on 127.0.0.1 at a free port): velmora
# connects, greets, asks for the tracks it can drive; a SET_KEY turns the
# picture from red to blue within a few frames; PAUSE and SET_ROW move the
# clock; SAVE_TRACKS writes data/tracks/, which a second run reads back and
# writes again byte for byte; a malformed message and a vanished editor each
# leave one log line and the production playing; connecting keeps velmora's
# time and keys (one line for the keys this editor does not show); keys sent
# in the same packet as a save are kept; a track emptied gives its parameter
# back to the script and loses its file. The editor's document written by
# velmora-script reads back to the same keys. A small window keeps it cheap.
source "$(dirname "$0")/lib.sh"
own_display 320x240 readable
make_live_data
HERE=$(cd "$(dirname "$0")" && pwd)

# The editor of one run: listens, then the script names its port.
run_with_editor() { # scenario
    rm -f "$WORK/port"
    python3 "$HERE/synceditor.py" "$WORK/port" "$WORK" "$1" &
    EPID=$!
    wait_until 30 "the test editor did not start" test -s "$WORK/port"
    sed -i '/^sync$/,$d' "$WORK/data/script.txt"
    printf 'sync\n{\n\trows = 10\n\teditor = 127.0.0.1:%s\n}\n' "$(cat "$WORK/port")" >>"$WORK/data/script.txt"
    rm -f "$WORK/log.txt"
    start_velmora
    accept_dialog
    wait_window
    wait "$EPID" || { log_messages >&2; fail "the editor's scenario $1 failed"; }
    kill -0 "$VPID" 2>/dev/null || fail "velmora ended during the scenario $1"
    kill -TERM "$VPID"
    wait_velmora "$E2E_WAIT"
    [ "$VRC" = 0 ] || fail "velmora exited with $VRC"
}

run_with_editor edit
expect_log_order "sync editor 127.0.0.1:" ": connected, asked for "
[ "$(log_messages | grep -c 'malformed message')" = 1 ] || fail "not exactly one line for the malformed message"
"$VELMORA_BIN/velmora-script" --tracks "$WORK/data/tracks" | grep -qx 'pulse:background.b 0 0.899999976 step' ||
    fail "velmora-script --tracks does not print the saved track: $("$VELMORA_BIN/velmora-script" --tracks "$WORK/data/tracks")"

# The editor's document written from the tracks and read back gives the
# same text export: the edited tracks (rows up to the script's end time, 10
# rows a second) and the shipped ones.
for tracks in "$WORK/data/tracks" "$VELMORA_SOURCE/data/tracks"; do
    rm -rf "$WORK/back" && mkdir "$WORK/back"
    "$VELMORA_BIN/velmora-script" --tracks "$tracks" >"$WORK/keys.txt" || fail "no text export of $tracks"
    "$VELMORA_BIN/velmora-script" --tracks "$tracks" --editor-xml "$WORK/tracks.rocket" >/dev/null ||
        fail "--editor-xml failed on $tracks"
    "$VELMORA_BIN/velmora-script" --tracks "$WORK/back" --from-editor-xml "$WORK/tracks.rocket" >/dev/null ||
        fail "--from-editor-xml failed on the document of $tracks"
    "$VELMORA_BIN/velmora-script" --tracks "$WORK/back" >"$WORK/back.txt"
    cmp -s "$WORK/keys.txt" "$WORK/back.txt" || fail "the document of $tracks reads back otherwise: $(diff "$WORK/keys.txt" "$WORK/back.txt")"
    [ "$(grep -c '<key ' "$WORK/tracks.rocket")" = "$(grep -vc '^#' "$WORK/keys.txt")" ] || fail "not every key is in the document"
done
"$VELMORA_BIN/velmora-script" --tracks "$WORK/data/tracks" --editor-xml - | head -1 | grep -qx '<sync rows="6001">' ||
    fail "the document's rows do not reach the end time"

run_with_editor reload
expect_log_order "tracks: 2 read from data/tracks/"
echo ok
