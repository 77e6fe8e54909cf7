#!/bin/bash
# velmora-script, the script checker: exit 0 on the repository's own script,
# the exact report and exit 1 on a script full of errors, exit 2 on a file
# that cannot be opened; the same read's lines as the production writes.
# Needs no display and no sound.
source "$(dirname "$0")/lib.sh"

checker="$VELMORA_BIN/velmora-script"
[ -x "$checker" ] || fail "velmora-script not built in $VELMORA_BIN"
fixtures="$VELMORA_FIXTURES/script"
out=$(mktemp /tmp/velmora-script.XXXXXX)
trap 'rm -f "$out" "$out.err"' EXIT

# The production's own script reads without a parse error.
( cd "$VELMORA_SOURCE" && "$checker" data/script.txt ) > "$out"
rc=$?
[ $rc -eq 0 ] || { cat "$out" >&2; fail "data/script.txt: exit $rc, expected 0"; }
grep -qx -- "--- config" "$out" || fail "data/script.txt: no config section"
grep -qx "endtime = 224500" "$out" || fail "data/script.txt: end time not 224500"
grep -qx "developermode = 0" "$out" || fail "data/script.txt: developer mode on as shipped"

# Each fixture's report is exactly the expected text (paths relative to the fixtures).
for name in good:0 errors:1; do
    script=${name%%:*} want=${name##*:}
    ( cd "$fixtures" && "$checker" "$script.txt" ) > "$out"
    rc=$?
    diff -u "$fixtures/$script.expected" "$out" >&2 || fail "$script.txt: report differs"
    [ $rc -eq "$want" ] || fail "$script.txt: exit $rc, expected $want"
done

# A file that cannot be opened: only the error, on stderr, and exit 2.
"$checker" /nonexistent/script.txt > "$out" 2> "$out.err"
rc=$?
[ $rc -eq 2 ] || fail "missing file: exit $rc, expected 2"
[ ! -s "$out" ] || { cat "$out" >&2; fail "missing file: something on stdout"; }
[ "$(cat "$out.err")" = "velmora-script: cannot open /nonexistent/script.txt for reading" ] ||
    fail "missing file: stderr was: $(cat "$out.err")"

# The checker prints every line the production's read writes to log.txt, the
# same lines in the same order: the production's own script and a script
# with every block kind. The production reads data/script.txt and, with no
# display, ends after the read (no dialog can be shown).
read_log_of_production() { # $1: working folder; the read's lines from log.txt
    ( cd "$1" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$VELMORA_BIN/velmora" ) >/dev/null 2>&1
    sed -E 's/^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}     //' "$1/log.txt" |
        awk '/^loading script data\/script.txt$/ { on = 1 } on { print } /^Parsing done!$/ { exit }'
}
for source in "$VELMORA_SOURCE/data/script.txt" "$fixtures/good.txt" "$fixtures/errors.txt"; do
    dir=$(mktemp -d /tmp/velmora-script-dir.XXXXXX)
    mkdir "$dir/data"
    if [ "$source" = "$VELMORA_SOURCE/data/script.txt" ]; then
        for f in "$VELMORA_SOURCE"/data/*; do ln -s "$f" "$dir/data/"; done
    else
        cp "$source" "$dir/data/script.txt"
    fi
    ( cd "$dir" && "$checker" data/script.txt ) | sed '/^--- parameters$/,$d' > "$out"
    production=$(read_log_of_production "$dir")
    [ -n "$production" ] || { cat "$dir/log.txt" >&2; fail "$source: the production logged no read"; }
    diff -u <(echo "$production") "$out" >&2 || fail "$source: the checker's log lines differ from the production's"
    grep -q "created a timeline entry for scene" "$out" || fail "$source: no timeline lines"
    rm -rf "$dir"
done

# The tracks beside a script: each file that drives nothing is one warning
# (the production's start-up logs the same), and a sync clock that names no
# bpm block is an error. Each row: track file | what its warning must say
# (empty: it drives a parameter, no warning).
dir=$(mktemp -d /tmp/velmora-script-tracks.XXXXXX)
mkdir -p "$dir/data/tracks"
cp "$fixtures/good.txt" "$dir/data/script.txt"
cp -r "$fixtures/audio" "$dir/data/"
one_key() { printf '\001\000\000\000\000\000\000\000\000\000\200\077\001'; } # row 0, 1.0, linear
rows=(
    "still%3amoonsize.track|"
    "title%3alogosise.track|title has no parameter logosise (did you mean title:logosize? its file is title%3alogosize.track)"
    "still%3agroundtexture.track|still.groundtexture is a string, and strings, booleans and blend modes have no tracks"
    "still%3amoonsize%2ex.track|still.moonsize is a float: it has no component .x"
    "sync_still-3Amoonsize.track|it reads as still:moonsize, named as the sync players name theirs (prefix sync): rename it still%3amoonsize.track"
)
for row in "${rows[@]}"; do one_key >"$dir/data/tracks/${row%%|*}"; done
( cd "$dir" && "$checker" data/script.txt ) >"$out"
for row in "${rows[@]}"; do
    file=${row%%|*} says=${row#*|}
    line=$(grep -F "warning: track file $file " "$out")
    if [ -z "$says" ]; then
        [ -z "$line" ] || fail "$file drives a parameter, yet: $line"
    else
        grep -qF -- "$says" <<<"$line" || { grep '^warning: track' "$out" >&2; fail "$file: no warning saying '$says'"; }
    fi
done
[ "$(grep -c '^warning: track file' "$out")" -eq 4 ] || { grep '^warning:' "$out" >&2; fail "not one warning per track file"; }
grep -q '^error:' "$out" && { grep '^error:' "$out" >&2; fail "track warnings made an error"; }
# The production's start-up logs the same lines, once each.
( cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$VELMORA_BIN/velmora" ) >/dev/null 2>&1
diff -u <(sed -n 's/^warning: \(track file \)/\1/p' "$out") \
    <(sed -E 's/^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}     //' "$dir/log.txt" | sed -n 's/^tracks: \(track file \)/\1/p') >&2 ||
    fail "the production's start-up does not log the checker's track findings"
[ "$(grep -c ' tracks: track file' "$dir/log.txt")" -eq 4 ] || { cat "$dir/log.txt" >&2; fail "start-up logged no track findings"; }
# A clock named in the sync block that no bpm block defines: exit 1.
printf 'sync\n{\n\tclock = beats\n}\n' >>"$dir/data/script.txt"
( cd "$dir" && "$checker" data/script.txt ) >"$out" 2>/dev/null
rc=$?
[ $rc -eq 1 ] || fail "sync clock beats: exit $rc, expected 1"
grep -qxF "error: sync clock beats: no bpm block is called beats, so the tracks' rows cannot be placed (they would play at 120 bpm) (did you mean beat?)" "$out" ||
    { grep '^error' "$out" >&2; fail "no error for the sync clock"; }
rm -rf "$dir"
# --import that cannot write a track says so once, in its own name: a track
# file whose place a folder takes, and a tracks folder that cannot be made.
tracks=$(mktemp -d /tmp/velmora-script-tracks.XXXXXX)
mkdir "$tracks/pulse.track"
printf 'pulse 0 1 linear\n' | "$checker" --tracks "$tracks" --import - >/dev/null 2>"$out.err"
rc=$?
[ $rc -eq 1 ] || fail "--import over a folder: exit $rc, expected 1"
[ "$(cat "$out.err")" = "velmora-script: cannot write $tracks/pulse.track: it is a folder (left as it is)" ] ||
    fail "--import over a folder printed: $(cat "$out.err")"
touch "$tracks/file"
printf 'pulse 0 1 linear\n' | "$checker" --tracks "$tracks/file/tracks" --import - >/dev/null 2>"$out.err"
rc=$?
[ $rc -eq 1 ] && [ "$(wc -l <"$out.err")" -eq 1 ] && grep -q "^velmora-script: cannot create $tracks/file/tracks: " "$out.err" ||
    fail "--import into a folder that cannot be made: exit $rc, printed: $(cat "$out.err")"
rm -rf "$tracks" "$out.err"

# No file at all.
"$checker" > /dev/null 2>&1
rc=$?
[ $rc -eq 2 ] || fail "no argument: exit $rc, expected 2"
echo "script checker ok"
