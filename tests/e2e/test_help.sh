#!/usr/bin/env bash
# --help and -h of every program: the usage, every option, the keys and the
# exit codes on stdout, exit code 0, and no window (no display is needed).
source "$(dirname "$0")/lib.sh"
out=$(mktemp /tmp/velmora-help.XXXXXX)
trap 'rm -f "$out"' EXIT
unset DISPLAY

for program in velmora velmora-script velmora-poetry; do
    [ -x "$VELMORA_BIN/$program" ] || fail "$program was not built"
    "$VELMORA_BIN/$program" --help > "$out" 2>&1
    rc=$?
    [ $rc -eq 0 ] || fail "$program --help: exit $rc"
    for word in usage: "exit codes:" "--help"; do
        grep -q -- "$word" "$out" || { cat "$out" >&2; fail "$program --help lacks '$word'"; }
    done
    "$VELMORA_BIN/$program" -h | cmp -s - "$out" || fail "$program -h differs from --help"
done

# Every option each program takes, and the keys of each kind.
help_has() { # program, words...
    local program=$1
    shift
    "$VELMORA_BIN/$program" --help > "$out"
    for word in "$@"; do grep -q -- "$word" "$out" || { cat "$out" >&2; fail "$program --help lacks '$word'"; }; done
}
help_has velmora --capture --frame --fps --size --from --to --render-only --watchdog \
    Escape "Shift+Left" "J " Space "F1" "F2" Tab "Ctrl+1" "Ctrl+2" "Ctrl+3" Delete
help_has velmora-script "0 " "1 " "2 " "--- parameters" "--- config" "--- errors"
help_has velmora-poetry --shots --developer "Page Down" "Page Up" Backspace Escape "C "
# S is documented as it behaves (docs/keys.md): it does not silence the music.
help_has velmora "in this version the music plays on"
"$VELMORA_BIN/velmora" --captur 2>"$out" && fail "a mistyped option was accepted"
grep -q -- "--render-only" "$out" || fail "the usage line lacks --render-only"
# Each form's usage names every option it takes, --watchdog too.
for out_text in "$("$VELMORA_BIN/velmora" --captur 2>&1)" "$("$VELMORA_BIN/velmora" --help | sed -n '/^usage:/,/^$/p')"; do
    [ "$(grep -c -- "--watchdog" <<<"$out_text")" -eq 3 ] || { echo "$out_text" >&2; fail "a usage line lacks --watchdog"; }
done

# The content tools: --help with exit codes; a command line of the wrong shape
# (here none at all) is exit code 2 for every tool.
tools=$VELMORA_BIN/tools
for tool in songgen fontgen imagegen contentcheck songcheck; do
    [ -x "$tools/$tool" ] || fail "$tool was not built"
    "$tools/$tool" --help >"$out" 2>&1 || fail "$tool --help: exit $?"
    grep -q "exit codes:" "$out" || { cat "$out" >&2; fail "$tool --help lacks its exit codes"; }
    "$tools/$tool" >/dev/null 2>&1
    rc=$?
    [ $rc -eq 2 ] || fail "$tool without arguments: exit $rc, expected 2"
done
# A mistyped picture name lists the valid ones.
"$tools/imagegen" /usr/share/fonts/truetype/dejavu "$(dirname "$out")" --only nosie1.png 2>"$out"
rc=$?
[ $rc -eq 2 ] || fail "imagegen --only nosie1.png: exit $rc, expected 2"
grep -q "no picture called nosie1.png; the pictures are: noise1.png" "$out" || { cat "$out" >&2; fail "imagegen does not list the pictures"; }
echo ok
