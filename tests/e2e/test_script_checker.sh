#!/bin/bash
# velmora-script, the script checker: exit 0 on the repository's own script,
# the exact report and exit 1 on a script full of errors, exit 2 on a file
# that cannot be opened. Needs no display and no sound.
source "$(dirname "$0")/lib.sh"

checker="$VELMORA_BIN/velmora-script"
[ -x "$checker" ] || fail "velmora-script not built in $VELMORA_BIN"
fixtures="$VELMORA_FIXTURES/script"
out=$(mktemp /tmp/velmora-script.XXXXXX)
trap 'rm -f "$out"' EXIT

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

# A file that cannot be opened.
"$checker" /nonexistent/script.txt > "$out"
rc=$?
[ $rc -eq 2 ] || fail "missing file: exit $rc, expected 2"
head -n 4 "$out" | diff -u - <(printf '%s\n' \
    "loading script /nonexistent/script.txt" \
    "ScriptLoader::readFile() - cannot open file /nonexistent/script.txt for reading!" \
    "cannot open script file /nonexistent/script.txt for reading!" \
    "Parsing done!") >&2 || fail "missing file: log lines differ"

# No file at all.
"$checker" > /dev/null 2>&1
rc=$?
[ $rc -eq 2 ] || fail "no argument: exit $rc, expected 2"
echo "script checker ok"
