#!/usr/bin/env bash
# An author's mistakes in data/: each row changes one thing in a copy of the
# production's data and states the exit code and the line that must appear
# on stderr or in log.txt. Every run has a time limit: a row that hangs fails.
# Then the script checker's --strict mode on the same mistakes.
source "$(dirname "$0")/lib.sh"

WORK=$(mktemp -d /tmp/velmora-faults.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
pristine="$WORK/pristine"
cp -r "$VELMORA_SOURCE/data" "$pristine"
script=data/script.txt

# A short capture of the title (from 0) or of the still scene (from 20000).
title_run=(--capture out --fps 5 --size 160x120 --from 0 --to 400)
still_run=(--capture out --fps 5 --size 160x120 --from 20000 --to 20400)

# Each row: name | change (shell, run in the working folder) | arguments | exit code | where | expected text
rows=(
  "glowsteps|sed -i 's/int glowsteps = 6/int glowsteps = 2147483647/' $script|title|0|log|parameter title.glowsteps = 2147483647 is outside 0 .. 32, clamped to 32"
  "groundsquarecount|sed -i 's/int groundsquarecount = 24/int groundsquarecount = 100000/' $script|still|0|log|parameter still.groundsquarecount = 100000 is outside 0 .. 200, clamped to 200"
  "starcount|sed -i 's/int starcount = 1400/int starcount = 2000000000/' $script|still|0|log|parameter still.starcount = 2000000000 is outside 0 .. 20000, clamped to 20000"
  "endtime with a comma|sed -i 's/endtime = 224500/endtime = 224,500/' $script|title|0|log|!! parse error on line(15) : cannot parse endtime number"
  "stray ground.fs.bak|cp data/shaders/ground.fs data/shaders/ground.fs.bak|still|0|log|ground.fs.bak has no partner (x.vs goes with x.fs), skipped"
  "missing font.fs (the capture stops: its text would be missing)|rm data/shaders/font.fs|still|1|log|font.vs has no partner (x.vs goes with x.fs), skipped"
  "missing script|rm $script|title|1|stderr|velmora: cannot start: the script data/script.txt is missing"
  "empty script|: > $script|title|1|stderr|velmora: cannot start: the script data/script.txt is empty"
  "missing script, interactive|rm $script|interactive|1|stderr|velmora: cannot start: the script data/script.txt is missing"
  "script of comments|printf '# nothing\n/*\nnamespace x\n*/\n' > $script|title|1|log|velmora: cannot start: the script data/script.txt is empty"
  "script is a folder|rm $script && mkdir $script|title|1|stderr|velmora: cannot start: the script data/script.txt is missing"
  "no data folder|rm -rf data|title|1|stderr|velmora: cannot start: no data folder in the working folder"
  "endtime without blanks|sed -i 's/endtime = 224500/endtime=16000/' $script|title|1|stderr|data/script.txt: 7 parse errors, the first on line 15: syntax error; see log.txt"
  "no timeline entry|sed -i '/^timeline\$/,/^}/ { /^[^{}]/d }' $script|title|0|stderr|velmora: data/script.txt has no timeline entry: the production shows nothing but black"
  "empty font|: > data/fonts/din.fnt|still|0|log|FontManager::addFont() - font din from data/fonts/din.fnt has no glyphs: its text will not show"
  "script with a byte-order mark|sed -i '1s/^/\xef\xbb\xbf/' $script|title|0|log|created a timeline entry for scene \"title\" at [0,20000]"
  "oversized render target|sed -i '/^rendertarget postprocess_1024\$/,/^}/ s/= 1024/= 4096/' $script|still|0|log|rendertarget postprocess_1024 is 4096 x 4096, larger than the largest framebuffer (2048 x 2048); made 2048 x 2048"
)
# An unreadable script can only be shown to a user who is not root.
if [ "$(id -u)" -ne 0 ]; then
    rows+=("unreadable script|chmod 000 $script|title|1|stderr|velmora: cannot start: the script data/script.txt cannot be read")
fi

failures=0
for row in "${rows[@]}"; do
    IFS='|' read -r name change run want where text <<<"$row"
    dir="$WORK/run"
    rm -rf "$dir" && mkdir -p "$dir" && cp -r "$pristine" "$dir/data"
    ( cd "$dir" && eval "$change" ) || fail "$name: the change itself failed"
    # The interactive row runs without a display, where the message box
    # cannot wait for a click; with one it would be shown too.
    envs=()
    case $run in
        title) args=("${title_run[@]}") ;;
        still) args=("${still_run[@]}") ;;
        interactive) args=(); envs=(-u DISPLAY) ;;
    esac
    ( cd "$dir" && exec env "${envs[@]}" timeout -s KILL 180 "$VELMORA_BIN/velmora" "${args[@]}" ) \
        >"$dir/stdout.txt" 2>"$dir/stderr.txt"
    rc=$?
    problem=
    [ $rc -eq 137 ] && problem="hung (killed after 180 s)"
    [ -z "$problem" ] && [ $rc -ne "$want" ] && problem="exit $rc, expected $want"
    if [ -z "$problem" ]; then
        if [ "$where" = stderr ]; then source_file="$dir/stderr.txt"; else source_file="$dir/log.txt"; fi
        grep -qF -- "$text" "$source_file" 2>/dev/null || problem="no line \"$text\" in $where"
    fi
    # A capture that stopped on an error says so and is not reported complete.
    if [ -z "$problem" ] && [ "$want" -ne 0 ] && grep -q "capture incomplete:" "$dir/stderr.txt" 2>/dev/null; then
        grep -q "^velmora: [0-9]* frames written" "$dir/stdout.txt" "$dir/stderr.txt" && problem="capture reported complete"
    # A start that failed is in the log too, and writes no frames.
    elif [ -z "$problem" ] && [ "$want" -ne 0 ]; then
        grep -qF -- "velmora: cannot start:" "$dir/log.txt" 2>/dev/null || problem="start failure not in log.txt"
        [ -e "$dir/out/frames.txt" ] && problem="frames.txt written by a start that failed"
        grep -q "frames written" "$dir/stdout.txt" "$dir/stderr.txt" && problem="frames reported as written"
    fi
    # The oversized target is reported when read, not in every frame.
    if [ -z "$problem" ] && [ "$name" = "oversized render target" ]; then
        n=$(grep -c "no suitable FBO" "$dir/log.txt")
        [ "$n" -le 1 ] || problem="\"no suitable FBO\" logged $n times"
    fi
    # A stray or missing shader file costs only its own pair.
    if [ -z "$problem" ] && [[ $name == *".fs"* ]]; then
        for pair in ground postprocess_still horizon; do
            grep -q "shader #[0-9]*: $pair\$" "$dir/log.txt" || problem="complete pair $pair not loaded"
        done
    fi
    # The clamped, fallback and skipped rows still play their frames.
    if [ -z "$problem" ] && [ "$want" -eq 0 ]; then
        [ -s "$dir/out/frames.txt" ] || problem="no frames.txt"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL: $name: $problem" >&2
        { echo "--- stderr"; cat "$dir/stderr.txt"; echo "--- log (tail)"; tail -n 20 "$dir/log.txt" 2>/dev/null; } >&2
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
done

# The same mistakes under the script checker: warnings, and --strict fails on
# them; what the production cannot play is an error either way.
checker="$VELMORA_BIN/velmora-script"
checks=(
  "shipped script|true|0|0|--- warnings"
  "glowsteps|sed -i 's/int glowsteps = 6/int glowsteps = 2147483647/' $script|0|1|warning: parameter title.glowsteps = 2147483647 is outside 0 .. 32, clamped to 32"
  "groundsquarecount|sed -i 's/int groundsquarecount = 24/int groundsquarecount = 100000/' $script|0|1|warning: parameter still.groundsquarecount = 100000 is outside 0 .. 200, clamped to 200"
  "starcount|sed -i 's/int starcount = 1400/int starcount = 2000000000/' $script|0|1|warning: parameter still.starcount = 2000000000 is outside 0 .. 20000, clamped to 20000"
  "mistyped name|sed -i 's/int groundsquarecount = 24/int groundsquarecont = 24/' $script|0|1|warning: unknown parameter still.groundsquarecont — did you mean groundsquarecount?"
  "endtime with a comma|sed -i 's/endtime = 224500/endtime = 224,500/' $script|1|1|!! parse error on line(15) : cannot parse endtime number"
  "empty script|: > $script|1|1|error: the script holds nothing but blanks and comments: velmora refuses to start"
  "carriage returns only|printf '\\r\\r\\r\\n\\r\\n' > $script|1|1|error: the script holds nothing but blanks and comments: velmora refuses to start"
  "byte-order mark|sed -i '1s/^/\xef\xbb\xbf/' $script|0|0|endtime = 224500"
  "unknown scene|sed -i 's/^\tstill  20000/\tstil  20000/' $script|1|1|error: timeline entry stil 20000 224500: no scene is called stil (did you mean still?)"
  "end not after start|sed -i 's/^\ttitle  0      20000/\ttitle  0      0/' $script|1|1|error: timeline entry title 0 0: the end is not after the start (never drawn)"
  "endtime 0|sed -i 's/endtime = 224500/endtime = 0/' $script|1|1|error: endtime 0: the production ends at once"
  "no democonfig|sed -i '/^democonfig/,/^}/d' $script|1|1|error: no democonfig block: the end time stays 0 and the production ends at once"
  "missing song|sed -i 's/song = velmora.ogg/song = missing.ogg/' $script|1|1|error: song missing.ogg: no such file in data/audio/ (the production plays in silence)"
  "mistyped event|sed -i 's/^event fadein\$/event fadeinn/' $script|0|1|warning: event fadeinn: no scene asks for it, while the scenes ask for event fadein, which is not defined (a typo of fadein?)"
  "mistyped trigger list|sed -i 's/^trigger cuts\$/trigger cutz/' $script|0|1|warning: trigger list cutz: no scene asks for it, while the scenes ask for trigger list cuts, which is not defined (a typo of cuts?)"
  "mistyped texture|sed -i 's/^texture ground.png\$/texture groud.png/' $script|0|1|warning: texture groud.png: no such picture in data/graphics/, the settings are used by nothing (a typo of ground.png?)"
  "negative trigger length|sed -i 's/^\t20000 0\$/\t20000 -50/' $script|0|1|warning: trigger list cuts: the trigger at 20000 has a negative length -50 (never on)"
  "endtime twice|sed -i 's/^\tjumptime = 130000/\tendtime = 1000/' $script|0|1|warning: line 16: endtime is given twice (the later one wins)"
  "event twice|printf 'event fadein\\n{\\ntime = 5\\n}\\n' >> $script|0|1|~event fadein is given twice (the later one wins)"
  "bpm twice|printf 'bpm beat\\n{\\nbpm = 90\\n}\\n' >> $script|0|1|~bpm beat is given twice (the later one wins)"
  "triggers after the end|sed -i 's/endtime = 224500/endtime = 16000/' $script|0|1|~triggers start at or after endtime 16000, the first at 20000 (never seen)"
  "wrap as the script writes it|true|0|0|~wrap = clamp"
)
for row in "${checks[@]}"; do
    IFS='|' read -r name change plain strict text <<<"$row"
    dir="$WORK/check"
    rm -rf "$dir" && mkdir -p "$dir" && cp -r "$pristine" "$dir/data"
    ( cd "$dir" && eval "$change" ) || fail "checker $name: the change itself failed"
    problem=
    ( cd "$dir" && timeout 60 "$checker" $script ) >"$dir/plain.txt" 2>/dev/null
    rc=$?
    [ $rc -eq "$plain" ] || problem="exit $rc without --strict, expected $plain"
    ( cd "$dir" && timeout 60 "$checker" --strict $script ) >"$dir/strict.txt" 2>/dev/null
    rc=$?
    [ -z "$problem" ] && [ $rc -ne "$strict" ] && problem="exit $rc with --strict, expected $strict"
    # "~text": a line holding text (its line number depends on the script's layout).
    match=-qxF
    [[ $text == "~"* ]] && { match=-qF; text=${text#"~"}; }
    [ -z "$problem" ] && ! grep $match -- "$text" "$dir/strict.txt" && problem="no line \"$text\""
    if [ -z "$problem" ] && [ "$name" = "shipped script" ] && grep -q "^warning:" "$dir/strict.txt"; then
        problem="warnings on the shipped script: $(grep '^warning:' "$dir/strict.txt")"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL: checker, $name: $problem" >&2
        failures=$((failures + 1))
    else
        echo "ok: checker, $name"
    fi
done

[ $failures -eq 0 ] || fail "$failures row(s) failed"
echo "script faults ok"
