#!/bin/bash
# velmora-music, the song analysis: its help, one-line errors with exit 1, a
# bad command line with exit 2, --min-bpm, script text that velmora-script reads
# without a parse error, JSON, and --write that never replaces a file it did
# not write. On a 16 s click track at 100 BPM the test makes itself. Needs no
# display and no sound.
source "$(dirname "$0")/lib.sh"

music="$VELMORA_BIN/velmora-music"
checker="$VELMORA_BIN/velmora-script"
[ -x "$music" ] || fail "velmora-music not built in $VELMORA_BIN"
dir=$(mktemp -d /tmp/velmora-music.XXXXXX)
trap 'rm -rf "$dir"' EXIT

# A click on every beat at 100 BPM from 300 ms, 16 s, mono 22.05 kHz.
python3 - "$dir/click.wav" <<'PY' || fail "cannot write the click track"
import math, struct, sys, wave
rate, beat, first, length = 22050, 0.6, 0.3, 16.0
n = int(rate * length)
s = [0.01 * math.sin(2 * math.pi * 110 * i / rate) for i in range(n)]
t = first
while t < length:
    start = int(t * rate)
    for k in range(int(rate * 0.05)):
        if start + k < n:
            s[start + k] += 0.4 * math.exp(-k / (rate * 0.012)) * math.sin(2 * math.pi * 900 * k / rate)
    t += beat
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, x)) * 32767)) for x in s))
PY

"$music" --help > "$dir/help" || fail "--help: exit $?"
grep -q "^exit codes:" "$dir/help" || fail "--help names no exit codes"

# Errors: one line on stderr naming the file and the reason, exit 1.
echo "not a song" > "$dir/notes.txt"
for case in "missing.ogg:no such file" "notes.txt:not audio"; do
    file=${case%%:*} reason=${case#*:}
    "$music" "$dir/$file" > "$dir/out" 2> "$dir/err"
    rc=$?
    [ $rc -eq 1 ] || fail "$file: exit $rc, expected 1"
    [ "$(wc -l < "$dir/err")" -eq 1 ] || fail "$file: stderr is not one line: $(cat "$dir/err")"
    grep -q "$dir/$file: $reason" "$dir/err" || fail "$file: stderr: $(cat "$dir/err")"
    [ ! -s "$dir/out" ] || fail "$file: printed a result"
done
"$music" --meter x "$dir/click.wav" > /dev/null 2>&1
[ $? -eq 2 ] || fail "a bad --meter is not exit 2"

# Script text that the production reads without a parse error.
mkdir -p "$dir/data"
"$music" --beats --onsets --meter 4 "$dir/click.wav" > "$dir/data/music.txt" || fail "analysis failed: exit $?"
awk '$1 == "bpm" && $2 == "=" { found = 1; if ($3 < 99.5 || $3 > 100.5) exit 1 } END { exit !found }' "$dir/data/music.txt" ||
    fail "tempo not 100 BPM: $(grep 'bpm =' "$dir/data/music.txt")"
# Pasted into a script that has what every production needs (a length and a
# timeline), the blocks read without an error.
printf 'democonfig\n{\n\tendtime = 16000\n}\ntimeline\n{\n\tpulse 0 16000 1\n}\n' > "$dir/data/script.txt"
cat "$dir/data/music.txt" >> "$dir/data/script.txt"
"$checker" "$dir/data/script.txt" > "$dir/check" || { cat "$dir/check" >&2; fail "velmora-script: exit $?"; }
grep -q "^beats:" "$dir/check" && grep -q "^bars:" "$dir/check" && grep -q "^sections:" "$dir/check" ||
    fail "trigger lists missing: $(cat "$dir/check")"

"$music" --json "$dir/click.wav" > "$dir/json" || fail "--json: exit $?"
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); t=d['tempo']; assert abs(t['bpm']-100)<0.5 and t['steady'] and len(t['changes'])==1, t" "$dir/json" ||
    fail "--json is not JSON with one steady tempo"
# --min-bpm sets the octave of the printed tempo: 100 BPM clicks are 200 from 120 up.
"$music" --min-bpm 120 "$dir/click.wav" | awk '$1 == "bpm" && $2 == "=" { found = 1; if ($3 < 199 || $3 > 201) exit 1 } END { exit !found }' ||
    fail "--min-bpm 120 does not give 200 BPM"

# --write: a file of its own is written and may be rewritten; a file it did
# not write (a script) is left alone.
"$music" --write "$dir/mine.txt" "$dir/click.wav" && "$music" --write "$dir/mine.txt" "$dir/click.wav" ||
    fail "--write into its own file failed"
cmp -s "$dir/mine.txt" <("$music" "$dir/click.wav") || fail "--write wrote something else than it prints"
echo "democonfig" > "$dir/script.txt"
"$music" --write "$dir/script.txt" "$dir/click.wav" 2> "$dir/err"
[ $? -eq 1 ] || fail "--write replaced a file it did not write"
[ "$(cat "$dir/script.txt")" = democonfig ] || fail "the script was changed"
# A write that fails is said once, in the program's own name; an empty name
# is a bad command line, not standard output.
"$music" --write "$dir/none/out.txt" "$dir/click.wav" 2> "$dir/err"
[ $? -eq 1 ] || fail "--write into a missing folder: exit not 1"
[ "$(cat "$dir/err")" = "velmora-music: cannot write $dir/none/out.txt: No such file or directory" ] ||
    fail "--write into a missing folder printed: $(cat "$dir/err")"
"$music" --write '' "$dir/click.wav" > "$dir/out" 2> "$dir/err"
[ $? -eq 2 ] && [ ! -s "$dir/out" ] && grep -q "^velmora-music: --write takes a file name" "$dir/err" ||
    fail "--write '' was not refused: $(cat "$dir/err")"
echo "PASS"
