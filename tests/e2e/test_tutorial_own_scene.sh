#!/usr/bin/env bash
# Step 10 of the authors' tutorial (docs/new-production.md), "a scene of
# your own", followed as written in a copy of the repository as a clone
# holds it (no build trees): the page's build commands from the repository
# root, then, from my-demo holding the example's data (what steps 1-9
# make), the copy and rename of the pulse scene, its two lines in the scene
# list exactly where the page puts them, the build, the timeline change and
# the script check. The checker must accept the new scene (exit 0, the
# entry listed, no "no scene is called"), and the program must draw it:
# a picture at 8 s is lit and the log names the scene, with no missing one.
# The build goes through the compiler cache (with CCACHE_BASEDIR at the
# copy), so only what the new scene changes is compiled again.
source "$(dirname "$0")/lib.sh"
doc=$VELMORA_SOURCE/docs/new-production.md
WORK=$(mktemp -d /tmp/velmora-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
clone=$WORK/velmora
mkdir -p "$clone"
tar -C "$VELMORA_SOURCE" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./my-demo \
    --exclude=./log.txt -cf - . | tar -xf - -C "$clone" || fail "cannot copy the repository"
export CCACHE_BASEDIR=$clone

python3 - "$doc" "$clone" >"$WORK/steps.sh" <<'PY' || fail "cannot read the tutorial"
import re
import shlex
import sys

text, clone = open(sys.argv[1]).read(), sys.argv[2]
blocks = [(m.group(2), m.group(3), (m.group(1) or '').strip())
          for m in re.finditer(r'(?:<!--(.*?)-->\n)?```(\w*)\n(.*?)```', text, re.S)]
build = [b for lang, b, note in blocks if lang == 'sh' and note.startswith('run by tests/e2e/test_tutorial_own_scene.sh')]
own = [(lang, b, note) for lang, b, note in blocks if note.startswith('own scene')]
if len(build) != 1 or not own:
    sys.exit('the page has no build block or no own-scene blocks for this test')
print('set -e')
print('cd %s' % shlex.quote(clone))
print('echo %s' % shlex.quote('$ ' + build[0].strip().replace('\n', ' ')))
print(build[0].strip())
# Steps 1-9 leave my-demo holding what the example holds.
print('mkdir -p my-demo && cp -r examples/minimal/data my-demo/ && cd my-demo')
for lang, body, note in own:
    if lang == 'sh':
        print('echo %s' % shlex.quote('$ ' + body.strip().replace('\n', ' ')))
        print(body.strip())
    elif lang == 'cpp':
        # "below the line that declares makePulse" / "below the pulse line of kScenes"
        anchor = r'^std::unique_ptr<democore::Scene> makePulse\(\);$' if 'makePulse' in note else r'^\s*\{"pulse", makePulse,'
        print('python3 - ../scenes/SceneList.cpp %s %s <<\'EDIT\'' % (shlex.quote(anchor), shlex.quote(body)))
        print('''import re, sys
path, anchor, add = sys.argv[1], sys.argv[2], sys.argv[3]
lines = open(path).read().split('\\n')
at = [i for i, line in enumerate(lines) if re.match(anchor, line)]
if len(at) != 1:
    sys.exit('no single line for ' + anchor + ' in ' + path)
lines[at[0] + 1:at[0] + 1] = add.rstrip('\\n').split('\\n')
open(path, 'w').write('\\n'.join(lines))
EDIT''')
    else:
        sys.exit('an own-scene block of another kind: ' + lang)
PY

timeout -s KILL 1500 bash "$WORK/steps.sh" >"$WORK/run.txt" 2>&1 ||
    { tail -n 60 "$WORK/run.txt" >&2; fail "a step of the own scene failed"; }
demo=$clone/my-demo
grep -qx "myscene 0 16000 1" "$WORK/run.txt" || { cat "$WORK/run.txt" >&2; fail "the checker does not list the entry"; }
grep -q "no scene is called" "$WORK/run.txt" && fail "the checker does not know the new scene"
grep -q "class MyScene" "$clone/scenes/MyScene.cpp" || fail "the copy was not renamed"

# The program draws it.
(cd "$demo" && timeout 300 "$clone/build/release/velmora" --frame 8000 shot.png) >"$WORK/frame.txt" 2>&1 ||
    { cat "$WORK/frame.txt" >&2; fail "velmora --frame 8000 failed"; }
grep -q 'added scene "myscene" to the demo' "$demo/log.txt" || fail "the program did not register myscene"
grep -q "Trying to fetch scene" "$demo/log.txt" && { grep "Trying to fetch scene" "$demo/log.txt" >&2; fail "a timeline scene is missing"; }
PYTHONPATH="$(dirname "$0")" python3 - "$demo/shot.png" <<'PY' || fail "the picture is wrong"
import sys
from pngread import read_png

w, h, bpp, rows = read_png(sys.argv[1])
mean = sum(sum(r[i] for i in range(len(r)) if i % bpp < 3) for r in rows) / (w * h * 3)
print('mean brightness at 8 s: %.1f' % mean)
if mean < 4:
    sys.exit('the own scene draws nothing')
PY
echo ok
