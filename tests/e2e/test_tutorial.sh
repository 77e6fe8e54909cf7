#!/usr/bin/env bash
# The authors' tutorial, docs/new-production.md, run as written: its shell
# blocks in order from a folder laid out like the repository root (the
# built programs and examples/ linked in), its shader blocks saved as the
# files the page names, its script fragments put into the script as the page
# says. Blocks after a hidden "not run" note are left out (building, the
# real-time play, the whole song's synthesis); the capture runs small and
# short. Then the script checks clean, the capture wrote its frames, the
# picture is lit, and the log holds none of the author's own errors (a
# uniform the starter shader lacks, a missing shader, a parse error).
source "$(dirname "$0")/lib.sh"
doc=$VELMORA_SOURCE/docs/new-production.md
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
root=$WORK/root
mkdir -p "$root/build" "$WORK/home/music"
ln -s "$VELMORA_BIN" "$root/build/release"
ln -s "$VELMORA_SOURCE/examples" "$root/examples"
# "Any Ogg Vorbis file works": the example's song stands for the author's.
cp "$VELMORA_SOURCE/examples/minimal/data/audio/minimal.ogg" "$WORK/home/music/my-tune.ogg"

# The page turned into one shell script.
python3 - "$doc" >"$WORK/steps.sh" <<'PY' || fail "cannot read the tutorial"
import re
import shlex
import sys

text = open(sys.argv[1]).read()
blocks = []  # (language, body, note before the block)
for m in re.finditer(r'(?:<!--(.*?)-->\n)?```(\w*)\n(.*?)```', text, re.S):
    blocks.append((m.group(2), m.group(3), (m.group(1) or '').strip()))

script = 'my-demo/data/script.txt'
shaders = iter(['my-demo/data/shaders/pulse.vs', 'my-demo/data/shaders/pulse.fs'])
print('set -e')
for lang, body, note in blocks:
    if note.startswith('not run'):
        continue
    if lang == 'sh':
        body = body.replace('--size 1280x720 --fps 30', '--size 160x90 --fps 5 --from 1000 --to 3000')
        print('echo %s' % shlex.quote('$ ' + body.strip().replace('\n', ' ')))
        print('(\n%s\n)' % body.strip())
    elif lang == 'glsl':
        print('cat > %s <<\'GLSL\'\n%sGLSL' % (next(shaders), body))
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
grep -q "velmora --capture" "$WORK/steps.sh" || fail "the tutorial's capture command was not found"

(cd "$root" && HOME=$WORK/home timeout -s KILL 600 bash "$WORK/steps.sh") >"$WORK/run.txt" 2>&1 ||
    { cat "$WORK/run.txt" >&2; tail -n 20 "$root/my-demo/log.txt" >&2 2>/dev/null; fail "a step of the tutorial failed"; }
demo=$root/my-demo
grep -qx "0" "$WORK/run.txt" || { cat "$WORK/run.txt" >&2; fail "velmora-script did not print exit code 0"; }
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
