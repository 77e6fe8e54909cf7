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
