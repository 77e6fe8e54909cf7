#!/usr/bin/env bash
# Fault matrix of the program's run and capture: each row is one change to the
# working folder, the command line or the environment, with the exit code, a
# line that must appear on stderr and/or in log.txt, and for capture rows the
# files present afterwards. Every run has a time limit, so no row can hang.
#
# Row fields (separated by " | "):
#   name | setup | command | action | exit | stderr | log | present | absent
#   setup    shell run in the working folder before the program starts
#   command  the program's arguments ("-" for none); VELMORA is the binary
#   action   shell run while the program runs; $PID is the program, $XPID the
#            row's own X server when setup started one with own_x
#   exit     expected exit code ("a/b": either one)
#   stderr   fixed text that must appear on stderr ("-": not checked)
#   log      fixed text that must appear in log.txt ("-": not checked)
#   present  files that must exist afterwards (space separated, "-": none)
#   absent   files that must not exist afterwards
source "$(dirname "$0")/lib.sh"

VELMORA="$VELMORA_BIN/velmora"
ROOT=$(mktemp -d /tmp/velmora-faults.XXXXXX)
ROW_XPIDS=()
trap 'for p in "${ROW_XPIDS[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$ROOT"' EXIT
# Child processes whose file size limit is exceeded get EFBIG instead of dying.
trap '' XFSZ

# Starts an X server of the row's own on a free display (the row kills it).
own_x() {
    local extra=("$@") i
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "${extra[@]}" 3>display.txt 2>xvfb.txt &
    XPID=$!
    ROW_XPIDS+=("$XPID")
    for ((i = 0; i < 100; i++)); do
        [ -s display.txt ] && break
        sleep 0.1
    done
    [ -s display.txt ] || fail "Xvfb did not start: $(cat xvfb.txt)"
    export DISPLAY=":$(head -n 1 display.txt)"
}

# Waits until file $1 exists (at most $2 seconds).
wait_for() {
    local i
    for ((i = 0; i < ${2:-$E2E_WAIT} * 10; i++)); do
        [ -e "$1" ] && return 0
        kill -0 "$PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# frames.txt must list exactly the frames whose pictures exist, in order.
frames_true() {
    local dir=$1 listed written
    listed=$(awk '{ printf "%06d.png\n", $1 }' "$dir/frames.txt")
    written=$(ls "$dir/frames" | grep -v partial)
    [ -n "$written" ] || { echo "no frames written"; return 1; }
    [ "$listed" = "$written" ] || { echo "frames.txt lists $(echo "$listed" | wc -l), folder holds $(echo "$written" | wc -l)"; return 1; }
}

# The capture summary names the true count ("... after N frames").
count_true() {
    local n
    n=$(grep -o 'after [0-9]* frames' stderr.txt | grep -o '[0-9]*')
    [ "$n" = "$(ls out/frames | grep -vc partial)" ] || { echo "summary says $n frames, $(ls out/frames | wc -l) exist"; return 1; }
}

# Waits until log.txt has a line holding $1 (while the program runs).
wait_line() {
    local i
    for ((i = 0; i < E2E_WAIT * 10; i++)); do
        grep -qF -- "$1" log.txt 2>/dev/null && return 0
        kill -0 "$PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
wait_for_file() { local i; for ((i = 0; i < 50; i++)); do [ -e "$1" ] && return 0; sleep 0.1; done; }
# The capture fixture in developer mode, playing for ten minutes.
live_script() { sed -i 's/endtime = 1000/endtime = 600000/; s/developermode = false/developermode = true/' data/script.txt; }
# The live fixture's pulse scene (developer mode, ten minutes).
live_pulse() { rm -rf data; WORK=$PWD make_live_data; }
# Saves pulse.fs with a loop far too long for a frame on a software renderer.
slow_shader() {
    sed 's/gl_FragColor = vec4(c \* fade, 1.0);/float a = 0.0; for (int i = 0; i < 4000; ++i) a = fract(a * 1.37 + sin(float(i) * uv.x)); gl_FragColor = vec4(c * fade + 0.001 * a, 1.0);/' \
        data/shaders/pulse.fs > slow.fs && grep -q 'a = fract' slow.fs && mv slow.fs data/shaders/pulse.fs
}

# A long capture: 600 s at 60 frames per second, small pictures.
LONG="--capture out --fps 60 --size 320x240 --to 600000 --no-audio"
# A long capture with its sound and video (the song from long_song).
# Ten minutes of range: a fixture without scenes captures some 500 frames a
# second on a quiet machine, so a shorter range could end before the signal.
SOUNDED="--capture out --fps 10 --size 160x120 --to 600000"

# A song of ten minutes (silence at 22.05 kHz, whose sound packets in the
# video are shorter than a frame) in place of the fixture's short one: it
# outlasts the range of the interrupted captures.
long_song() {
    python3 -c "import wave; w = wave.open('data/audio/tone.wav', 'wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050); w.writeframes(bytes(2 * 22050 * 600)); w.close()"
}
# Sends signal $1 at a random moment once frames are being written, and
# writes the milliseconds until the program was gone to stop_ms.txt.
stop_at_random() {
    wait_for out/frames/000002.png || return 1
    sleep "$((RANDOM % 3)).$((RANDOM % 10))"
    kill -"$1" "$PID"
    local t0
    t0=$(date +%s%N)
    while kill -0 "$PID" 2>/dev/null; do sleep 0.02; done
    echo $((($(date +%s%N) - t0) / 1000000)) >stop_ms.txt
}
# The program was gone within 3 s of the signal, and audio.wav and the
# video's sound last as long as the frames written, within a frame.
stopped_with_sound() {
    [ "$(cat stop_ms.txt)" -lt 3000 ] || { echo "stopping took $(cat stop_ms.txt) ms"; return 1; }
    frames_true out || return 1
    python3 - 10 "$(wc -l <out/frames.txt)" <<'PY'
import json, subprocess, sys, wave
fps, n = int(sys.argv[1]), int(sys.argv[2])
frame, want = 1000.0 / fps, n * 1000.0 / fps
w = wave.open('out/audio.wav')
wav = w.getnframes() * 1000.0 / w.getframerate()
assert abs(wav - want) <= frame, 'audio.wav lasts %.0f ms, the %d frames %.0f ms' % (wav, n, want)
info = json.loads(subprocess.check_output(['ffprobe', '-v', 'error', '-show_entries',
                                           'stream=codec_type,duration,nb_frames', '-of', 'json', 'out/velmora.mp4']))
streams = {s['codec_type']: s for s in info['streams']}
assert int(streams['video']['nb_frames']) == n, 'the video holds %s frames, not %d' % (streams['video']['nb_frames'], n)
sound = float(streams['audio']['duration']) * 1000
assert abs(sound - want) <= frame, 'the video sound lasts %.0f ms, the %d frames %.0f ms' % (sound, n, want)
PY
}
# A finished capture of ten frames in out/, and a copy of it in whole/.
first_capture() {
    env SDL_AUDIODRIVER=dummy "$VELMORA" --capture out --fps 10 --size 160x120 --to 1000 --no-video 2>first.txt &&
        cp -r out whole
}
# A 10x10 PNG picture at $1.
small_png() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
rows = b''.join(b'\0' + b'\x80' * 30 for _ in range(10))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 10, 10, 8, 2, 0, 0, 0)) +
                              chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
PY
}
# The resumed capture in out/ equals the uninterrupted one in whole/.
resumed_whole() {
    frames_true out && cmp whole/frames.txt out/frames.txt && cmp whole/audio.wav out/audio.wav || return 1
    local f
    for f in whole/frames/*.png; do cmp "$f" "out/frames/${f##*/}" || return 1; done
}
# Every file of the folder $1 with its checksum.
sums() { (cd "$1" && find . -type f -exec md5sum {} + | sort -k 2); }
# An earlier capture's files in out/ (their contents only need to stay).
earlier_capture() {
    mkdir -p out/frames
    for i in 0 1 2; do echo "picture $i" >out/frames/00000$i.png; done
    printf '0 0\n1 100\n2 200\n' >out/frames.txt
    echo sound >out/audio.wav; echo film >out/velmora.mp4; echo made from >out/manifest.txt
    sums out >before.txt
}
# A PATH with the tools the row needs but no ffmpeg.
no_ffmpeg() {
    mkdir -p nobin
    local t
    for t in env cat sleep date; do ln -s "$(command -v "$t")" nobin/; done
    export PATH=$PWD/nobin
}

ROWS=$(cat <<'EOF'
sigterm mid-capture stops after the frame, frames.txt true | - | $LONG | wait_for out/frames/000010.png && sleep 0.3; kill -TERM $PID; T0=$(date +%s%N); wait_for /nonexistent 5; echo $(( ($(date +%s%N) - T0) / 1000000 )) > stop_ms.txt | 143 | capture interrupted after | - | out/frames.txt | -
sigint mid-capture | - | $LONG | wait_for out/frames/000005.png; kill -INT $PID | 130 | capture interrupted after | - | out/frames.txt | -
sighup mid-capture | - | $LONG | wait_for out/frames/000005.png; kill -HUP $PID | 129 | capture interrupted after | - | out/frames.txt | -
second signal ends at once | - | $LONG | wait_for out/frames/000005.png; kill -STOP $PID; kill -TERM $PID; kill -INT $PID; kill -CONT $PID | 130/143 | second interrupt: stopping at once | - | - | -
sigterm in the start-up dialog cancels it | sed -i 's/endtime = 1000/endtime = 600000/' data/script.txt | - | find_dialog; kill -TERM $PID | 0 | - | demo quitting.. | - | -
output folder cannot be made | touch blocker | --capture blocker/out --fps 10 --size 160x120 | - | 1 | cannot create blocker/out/frames: Not a directory | - | - | -
--frame output checked before the first frame | - | --frame 900 nofolder/one.png --size 160x120 | - | 1 | cannot write nofolder/one.png: No such file or directory | - | - | -
missing song is an error | sed -i 's/tone.wav/missing.wav/' data/script.txt | --capture out --fps 10 --size 160x120 | - | 1 | song data/audio/missing.wav not found | - | - | out/audio.wav out/frames.txt out/frames/000000.png
missing song with --no-audio | sed -i 's/tone.wav/missing.wav/' data/script.txt | --capture out --fps 10 --size 160x120 --no-audio | - | 0 | 10 frames written to out | - | out/frames.txt out/frames/000009.png | out/audio.wav
audio.wav cannot be written | mkdir -p out/audio.wav | --capture out --fps 10 --size 160x120 | - | 1 | cannot write out/audio.wav: Is a directory | - | - | out/frames.txt out/frames/000000.png
audio.wav hits the file size limit | - | --capture out --fps 10 --size 160x120 | - | 1 | cannot write out/audio.wav: File too large | - | - | out/audio.wav out/frames/000000.png
frame hits the file size limit | - | --frame 900 one.png --size 640x480 | - | 1 | cannot write one.png: File too large | - | - | one.png
display lost during a capture | own_x | $LONG | wait_for out/frames/000010.png; kill $XPID | 1 | lost the connection to the display | lost the connection to the display | out/frames.txt | -
display lost during the dialog | own_x | - | find_dialog; kill $XPID | 1 | lost the connection to the display | lost the connection to the display | - | -
display lost while running | own_x; sed -i 's/endtime = 1000/endtime = 600000/' data/script.txt | - | accept_dialog; wait_window; sleep 1; kill $XPID | 1 | lost the connection to the display | lost the connection to the display | - | -
no display | unset DISPLAY | - | - | 1 | cannot show the start-up dialog: no display | cannot show the start-up dialog: no display | - | -
display without OpenGL | own_x -extension GLX | --capture out --fps 10 --size 160x120 | - | 1 | could not create the OpenGL window: | could not create the OpenGL window: | - | out/frames.txt
log.txt cannot be written | mkdir log.txt | --capture out --fps 10 --size 160x120 | - | 0 | cannot write log.txt: Is a directory | - | out/frames.txt out/audio.wav | -
mistyped argument keeps the old log | echo previous run > log.txt | --captur out | - | 2 | unknown argument --captur | previous run | - | -
log.txt in use by another program | flock -x log.txt sleep 60 & echo $! > holder.pid; wait_for_file log.txt | --frame 900 one.png --size 160x120 | - | 0 | log.txt is in use by another program in this folder; this run logs to log-2.txt | - | log-2.txt one.png | -
log.txt hits the file size limit | - | --frame 900 one.png --size 16x16 | - | 0 | cannot write log.txt: File too large (later log lines are lost) | - | one.png | -
log.txt is a link | ln -s elsewhere.txt log.txt | --frame 900 one.png --size 160x120 | - | 0 | cannot write log.txt: log.txt is a symbolic link (not followed) (running without a log) | - | one.png | elsewhere.txt
script saved live with a parse error is not applied | live_script | - | accept_dialog; wait_line "watching data/"; sed -i 's/endtime = 600000/endtime = 600,000/' data/script.txt; wait_line "(not applied: the last good script plays on)" && sleep 2 && kill -0 $PID && touch alive.txt; kill -TERM $PID | 0 | - | live reload: script.txt: line 4: cannot parse endtime number (not applied: the last good script plays on) | alive.txt | -
shader saved live whose first frame is too slow | live_pulse | --watchdog 0.5 | accept_dialog; wait_line "starting demo now!"; slow_shader; wait_line "previous program restored" && sleep 1 && kill -0 $PID && touch alive.txt; kill -TERM $PID | 0 | - | , previous program restored | alive.txt | -
old capture emptied first | mkdir -p out/frames; for i in 0 1 2 3 4 5; do echo old >out/frames/00000$i.png; done; printf '0 0\n1 100\n' >out/frames.txt; echo old >out/velmora.mp4; echo old >out/audio.wav | --capture out --fps 10 --size 160x120 --to 200 --no-video | - | 0 | 2 frames written to out | - | out/frames/000001.png out/audio.wav | out/frames/000002.png out/frames/000005.png out/velmora.mp4
frames.txt as a link is refused | mkdir out; echo outside >outside.txt; ln -s ../outside.txt out/frames.txt | --capture out --fps 10 --size 160x120 | - | 1 | cannot write out/frames.txt: it is a symbolic link | - | - | out/frames/000000.png
--frame onto a device is refused | - | --frame 100 /dev/null --size 160x120 | - | 1 | cannot write /dev/null: it is a device | - | - | -
--frame onto a link is refused | echo outside >outside.txt; ln -s outside.txt one.png | --frame 100 one.png --size 160x120 | - | 1 | cannot write one.png: it is a symbolic link | - | - | -
--frame onto a FIFO is refused | mkfifo one.png | --frame 100 one.png --size 160x120 | - | 1 | cannot write one.png: it is a FIFO | - | - | -
shader syntax error fails the capture | cp -r "$VELMORA_SOURCE/examples/minimal/data/." data/; echo 'garbage(' >>data/shaders/pulse.fs | --capture out --fps 10 --size 160x120 --to 300 | - | 1 | the production drew with errors: shader pulse failed: | - | out/frames.txt | out/frames/000000.png
empty shader fails the capture | cp -r "$VELMORA_SOURCE/examples/minimal/data/." data/; : >data/shaders/pulse.fs | --capture out --fps 10 --size 160x120 --to 300 | - | 1 | shader pulse failed: | - | - | out/frames/000000.png
shader without its partner fails the capture | cp -r "$VELMORA_SOURCE/examples/minimal/data/." data/; rm data/shaders/pulse.vs | --capture out --fps 10 --size 160x120 --to 300 | - | 1 | shader pulse is missing | - | - | out/frames/000000.png
missing picture fails the capture | cp -r "$VELMORA_SOURCE/examples/minimal/data/." data/; head -c 20 data/graphics/moon.png >moon.png; mv moon.png data/graphics/moon.png | --capture out --fps 10 --size 160x120 --to 300 | - | 1 | is missing or could not be decoded | - | - | out/frames/000000.png
--allow-errors captures a broken shader | cp -r "$VELMORA_SOURCE/examples/minimal/data/." data/; echo 'garbage(' >>data/shaders/pulse.fs | --capture out --fps 10 --size 160x120 --to 300 --allow-errors --no-video | - | 0 | 3 frames written to out (drawn with errors: shader pulse failed: | - | out/frames/000002.png | -
--frame with a broken shader writes nothing | cp -r "$VELMORA_SOURCE/examples/minimal/data/." data/; echo 'garbage(' >>data/shaders/pulse.fs | --frame 100 one.png --size 160x120 | - | 1 | one.png not written: the production drew with errors | - | - | one.png
short song and range past the end warn once | - | --capture out --fps 1 --size 160x120 --to 3000 --no-video | - | 0 | warning: the song tone.wav ends at 1200 ms, before the captured range ends at 3000 ms | - | out/frames/000002.png | -
sigterm at a random moment: sound as long as the frames | long_song | $SOUNDED | stop_at_random TERM | 143 | capture interrupted after | - | out/audio.wav out/velmora.mp4 | -
sigint at a random moment: sound as long as the frames | long_song | $SOUNDED | stop_at_random INT | 130 | capture interrupted after | - | out/audio.wav out/velmora.mp4 | -
resume redraws a truncated frame | first_capture && head -c 200 whole/frames/000003.png >out/frames/000003.png | --capture out --fps 10 --size 160x120 --to 1000 --no-video --resume | - | 0 | resume: frame 3 (out/frames/000003.png): it does not decode | - | - | -
resume redraws a frame of another size | first_capture && small_png out/frames/000003.png | --capture out --fps 10 --size 160x120 --to 1000 --no-video --resume | - | 0 | resume: frame 3 (out/frames/000003.png): it is 10x10, not 160x120; it is drawn again | - | - | -
resume redraws a missing frame | first_capture && rm out/frames/000003.png | --capture out --fps 10 --size 160x120 --to 1000 --no-video --resume | - | 0 | resume: frame 3 (out/frames/000003.png): it is missing | - | - | -
resume refuses a folder of another production | first_capture && rm -rf data && cp -r "$VELMORA_SOURCE/examples/minimal/data" data | --capture out --fps 10 --size 160x120 --to 1000 --no-video --resume | - | 1 | cannot resume out: it was made from other data: data/audio/tone.wav is gone, data/script.txt differs | - | - | -
--codec without ffmpeg fails before the first frame | no_ffmpeg | --capture out --fps 10 --size 160x120 --codec ffv1 --crf 0 | - | 1 | --codec needs ffmpeg to encode the video, and there is no ffmpeg program on the PATH | - | - | out/frames/000000.png out/frames.txt
capture without ffmpeg says it writes no video | no_ffmpeg | --capture out --fps 10 --size 160x120 --to 300 | - | 0 | warning: there is no ffmpeg program on the PATH, so no out/velmora.mp4 is written | - | out/frames/000002.png out/audio.wav | out/velmora.mp4
capture without a display leaves the earlier capture | earlier_capture; unset DISPLAY | --capture out --fps 10 --size 160x120 | - | 1 | could not create the OpenGL window: | - | - | -
EOF
)

# File size limits (KB) of the rows that need one.
declare -A LIMIT=([audio.wav hits the file size limit]=8 [frame hits the file size limit]=1 [log.txt hits the file size limit]=4)
# Extra checks of single rows (shell run in the row's folder after the run).
declare -A CHECK=(
    [sigterm mid-capture stops after the frame, frames.txt true]='frames_true out && count_true && [ "$(cat stop_ms.txt)" -lt 3000 ] || { echo "stopping took $(cat stop_ms.txt) ms"; false; }'
    [sigint mid-capture]='frames_true out && count_true'
    [sighup mid-capture]='frames_true out && count_true'
    [second signal ends at once]='! grep -q "capture interrupted" stderr.txt'
    [display lost during a capture]='frames_true out && count_true'
    [--frame output checked before the first frame]='! grep -q "captured frame" log.txt'
    [log.txt cannot be written]='[ "$(grep -c "cannot write log.txt" stderr.txt)" -eq 1 ]'
    [mistyped argument keeps the old log]='[ "$(cat log.txt)" = "previous run" ]'
    [log.txt in use by another program]='kill $(cat holder.pid); grep -q "loading script" log-2.txt && [ ! -s log.txt ]'
    [log.txt hits the file size limit]='[ "$(stat -c %s log.txt)" -le 4096 ] && grep -q "^[0-9-]* [0-9:]*     " log.txt'
    [shader saved live whose first frame is too slow]='grep -q "live reload: shader pulse: first frame took [0-9.]* s, previous program restored" log.txt && grep -q "watchdog: a frame took" log.txt'
    [old capture emptied first]='frames_true out && [ "$(cat out/frames.txt)" = "$(printf "0 0\n1 100")" ]'
    [frames.txt as a link is refused]='[ "$(cat outside.txt)" = outside ] && [ -L out/frames.txt ]'
    [--frame onto a device is refused]='[ -c /dev/null ]'
    [--frame onto a link is refused]='[ "$(cat outside.txt)" = outside ] && [ -L one.png ]'
    [--frame onto a FIFO is refused]='[ -p one.png ]'
    [sigterm at a random moment: sound as long as the frames]='stopped_with_sound'
    [sigint at a random moment: sound as long as the frames]='stopped_with_sound'
    [resume redraws a truncated frame]='resumed_whole'
    [resume redraws a frame of another size]='resumed_whole'
    [resume redraws a missing frame]='resumed_whole'
    [resume refuses a folder of another production]='diff -r whole out'
    [--codec without ffmpeg fails before the first frame]='[ "$(wc -l <stderr.txt)" = 1 ] && ! grep -q "captured frame" log.txt'
    [capture without a display leaves the earlier capture]='sums out | cmp - before.txt && ! grep -q "GLWindow::" stderr.txt'
    [short song and range past the end warn once]='grep -q "warning: the range ends at 3000 ms, after the production.s end time 1000 ms" stderr.txt && [ "$(grep -c warning: stderr.txt)" -eq 2 ]'
)

trim() { local v=$1; v=${v#"${v%%[![:space:]]*}"}; printf '%s' "${v%"${v##*[![:space:]]}"}"; }

failures=0
n=0
while IFS= read -r row; do
    [ -n "$row" ] || continue
    IFS='|' read -r name setup command action want_rc want_err want_log present absent <<<"$row"
    name=$(trim "$name") setup=$(trim "$setup") command=$(trim "$command") action=$(trim "$action")
    want_rc=$(trim "$want_rc") want_err=$(trim "$want_err") want_log=$(trim "$want_log")
    present=$(trim "$present") absent=$(trim "$absent")

    W="$ROOT/row$((++n))"
    row_start=$(date +%s%N)
    mkdir -p "$W"
    cp -r "$VELMORA_FIXTURES/capture" "$W/data"
    # Each row runs in a subshell of its own: its environment and X server stay there.
    (
        cd "$W" || exit 1
        XPID=
        [ "$setup" = - ] || eval "$setup"
        args=()
        [ "$command" = - ] || eval "args=($command)"
        # The program's stderr goes through a pipe, so a file size limit
        # applies to the program's own files only.
        ( ulimit -f "${LIMIT[$name]:-unlimited}"; exec env SDL_AUDIODRIVER=dummy "$VELMORA" "${args[@]}" ) \
            >stdout.txt 2> >(cat >stderr.txt) &
        PID=$!
        trap 'kill -9 "$PID" 2>/dev/null' EXIT # also when a helper of lib.sh fails
        [ "$action" = - ] || eval "$action" >action.txt 2>&1
        # The time limit of the row: nothing may hang.
        for ((i = 0; i < 1200; i++)); do
            kill -0 "$PID" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$PID" 2>/dev/null; then
            kill -9 "$PID"
            echo "did not end within 120 s" >timed_out.txt
        fi
        wait "$PID"
        echo $? >rc.txt
        [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
        wait
    )
    cd "$W" || exit 1
    problems=()
    [ -e timed_out.txt ] && problems+=("$(cat timed_out.txt)")
    rc=$(cat rc.txt)
    # "a/b": either code is right. Two signals pending at once reach a
    # multi-threaded process in an order the kernel chooses, and the exit code
    # names whichever came second.
    [[ "/$want_rc/" == */"$rc"/* ]] || problems+=("exit code $rc, expected $want_rc")
    [ "$want_err" = - ] || grep -qF -- "$want_err" stderr.txt || problems+=("stderr lacks \"$want_err\"")
    [ "$want_log" = - ] || grep -qF -- "$want_log" log.txt 2>/dev/null || problems+=("log.txt lacks \"$want_log\"")
    if [ "$want_err" != - ]; then
        # Every message is printed once.
        dup=$(tr '\r' '\n' <stderr.txt | grep -v '^frame ' | grep -v '^ *$' | sort | uniq -d)
        [ -z "$dup" ] || problems+=("printed twice: $dup")
    fi
    for f in $present; do [ "$f" = - ] || [ -e "$f" ] || problems+=("$f missing"); done
    for f in $absent; do [ "$f" = - ] || [ ! -e "$f" ] || problems+=("$f present"); done
    if [ -n "${CHECK[$name]:-}" ]; then
        out=$(eval "${CHECK[$name]}" 2>&1) || problems+=("check failed: ${out:-${CHECK[$name]}}")
    fi
    if [ ${#problems[@]} -gt 0 ]; then
        echo "FAIL [$name]: $(printf '%s; ' "${problems[@]}")" >&2
        echo "--- stderr:" >&2; tr '\r' '\n' <stderr.txt | tail -n 5 >&2
        failures=$((failures + 1))
    else
        echo "ok   [$name] ($((($(date +%s%N) - row_start) / 1000000)) ms)"
    fi
    cd "$ROOT" || exit 1
done <<<"$ROWS"

[ "$failures" -eq 0 ] || fail "$failures of $n rows failed"
echo ok
