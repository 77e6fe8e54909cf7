#!/usr/bin/env bash
# The authors' tutorial, docs/new-production.md, run as written: its shell
# blocks in order, in one shell (the page has one `cd`, into my-demo, and
# every later command runs from there), from a folder laid out like the
# repository root (the built programs and examples/ linked in); its shader
# blocks saved as the files the page names; its script fragments put into
# the script as the page says. The play step runs in real time on an X
# server of the test's own, the start-up dialog accepted as a person would,
# and must end by itself with its closing line; the song's synthesis says
# what it is doing while it works. Step 10's blocks are left out:
# test_tutorial_own_scene.sh builds those in a copy of the repository (and
# runs the page's build commands). The capture runs small and short. Then the script checks
# clean, the capture wrote its frames, the picture is lit, the log holds
# none of the author's own errors, and the release step left developer mode
# off.
source "$(dirname "$0")/lib.sh"
doc=$VELMORA_SOURCE/docs/new-production.md
own_display 640x480
root=$WORK/root
demo=$root/my-demo
mkdir -p "$root/build" "$WORK/home/music"
ln -s "$VELMORA_BIN" "$root/build/release"
ln -s "$VELMORA_SOURCE/examples" "$root/examples"
# "Any Ogg Vorbis file works": the example's song stands for the author's.
cp "$VELMORA_SOURCE/examples/minimal/data/audio/minimal.ogg" "$WORK/home/music/my-tune.ogg"

# The page turned into one shell script.
python3 - "$doc" "$demo" >"$WORK/steps.sh" <<'PY' || fail "cannot read the tutorial"
import re
import shlex
import sys

text, demo = open(sys.argv[1]).read(), sys.argv[2]
blocks = []  # (language, body, note before the block)
for m in re.finditer(r'(?:<!--(.*?)-->\n)?```(\w*)\n(.*?)```', text, re.S):
    blocks.append((m.group(2), m.group(3), (m.group(1) or '').strip()))

script = shlex.quote(demo + '/data/script.txt')
shaders = iter([demo + '/data/shaders/pulse.vs', demo + '/data/shaders/pulse.fs'])
print('set -e')
for lang, body, note in blocks:
    if note.startswith('not run') or note.startswith('own scene') or 'test_tutorial_own_scene' in note:
        continue
    if lang == 'sh':
        body = body.replace('--size 1280x720 --fps 30', '--size 160x90 --fps 5 --from 1000 --to 3000')
        print('echo %s' % shlex.quote('$ ' + body.strip().replace('\n', ' ')))
        print(body.strip())
    elif lang == 'glsl':
        print('cat > %s <<\'GLSL\'\n%sGLSL' % (shlex.quote(next(shaders)), body))
    elif lang == '' and 'endtime =' in body:
        # "Tell the script in democonfig": the template's keys take these values.
        for line in body.split('\n'):
            if '=' in line:
                key, value = (part.strip() for part in line.split('=', 1))
                print("sed -i 's/^\\([[:space:]]*%s =\\).*/\\1 %s/' %s" % (key, value, script))
    elif lang == '':
        # "Add to the script": appended.
        print('cat >> %s <<\'SCRIPT\'\n\n%sSCRIPT' % (script, body))
PY
grep -qx "../build/release/velmora" "$WORK/steps.sh" || fail "the tutorial's play command was not found"
grep -q "velmora --capture" "$WORK/steps.sh" || fail "the tutorial's capture command was not found"
[ "$(grep -c '^cd ' "$WORK/steps.sh")" -eq 1 ] || fail "the tutorial should change folders once"

# The play step waits for a person to accept the start-up dialog.
( accept_dialog 300 ) &
acceptor=$!
(cd "$root" && HOME=$WORK/home SDL_AUDIODRIVER=dummy timeout -s KILL 600 bash "$WORK/steps.sh") >"$WORK/run.txt" 2>&1 ||
    { cat "$WORK/run.txt" >&2; tail -n 20 "$demo/log.txt" >&2 2>/dev/null; fail "a step of the tutorial failed"; }
wait "$acceptor" || fail "the start-up dialog of the play step was not accepted"
grep -qx "0" "$WORK/run.txt" || { cat "$WORK/run.txt" >&2; fail "velmora-script did not print exit code 0"; }
# The half minute of synthesis is never silent: a line for each part.
for part in "synthesising the whole song" "s  pads" "s  bells, bar 32 of 66" "s  encoding Ogg Vorbis"; do
    grep -q "^songgen: .*$part" "$WORK/run.txt" || { cat "$WORK/run.txt" >&2; fail "songgen did not say: $part"; }
done
# Played to its end by itself, with the line the page quotes.
grep -qxF "velmora: the production ended after 0:16; log.txt has the details" "$WORK/run.txt" ||
    { cat "$WORK/run.txt" >&2; fail "the play step did not end with its closing line"; }
grep -q "^	developermode = false$" "$demo/data/script.txt" || fail "the release step left developer mode on"
count=$(find "$demo/capture/frames" -name '*.png' | wc -l)
[ "$count" -eq 10 ] || fail "expected 10 frames, got $count"
for error in "Cannot find uniform" "Cannot find shader" "not compiled" "parse error" "Trying to fetch scene" \
    '"background" from params' '"ringcount" from params'; do
    if grep -q "$error" "$demo/log.txt"; then
        grep "$error" "$demo/log.txt" | head -n 5 >&2
        fail "log: $error"
    fi
done

PYTHONPATH="$(dirname "$0")" python3 - "$demo/capture/frames" <<'PY' || fail "the pictures are wrong"
import sys
from pngread import read_png

w, h, bpp, rows = read_png('%s/%06d.png' % (sys.argv[1], 9))
mean = sum(sum(r[i] for i in range(len(r)) if i % bpp < 3) for r in rows) / (w * h * 3)
print('mean brightness at 2.8 s: %.1f' % mean)
if mean < 4:
    sys.exit('the tutorial scene is black after its fade-in')
PY
echo ok
