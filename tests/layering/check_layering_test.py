#!/usr/bin/env python3
"""The layer check (check_layering.py) on small fixture trees: per case the
files of the tree, the declared links (None: not given) and the line the
report must hold ("" for a tree that keeps the rules)."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

CASES = [
    ("downward includes pass",
     {"base/Log.h": "#include <string>",
      "platform/Files.h": '#include "base/Log.h"',
      "platform/Files.cpp": '#include <unistd.h>\n#include <GL/glx.h>\n#include "platform/Files.h"',
      "script/Reader.h": '#include "platform/Files.h"\n#include "Local.h"',
      "script/Local.h": "",
      "render/Draw.cpp": '#include <GL/glew.h>\n#include "base/Log.h"\n#include "script/Reader.h"  // reads'},
     None, ""),
    ("a lower layer includes app/",
     {"base/Log.h": '#pragma once\n#include "app/DemoSystem.h"', "app/DemoSystem.h": ""},
     None, 'base/Log.h:2: base/ (rank 0) may not include app/ (rank 7): #include "app/DemoSystem.h"'),
    ("render/ includes democore/",
     {"render/Font.cpp": '#include "democore/DemoClock.h"', "democore/DemoClock.h": ""},
     None, "render/Font.cpp:1: render/ (rank 4) may not include democore/ (rank 5)"),
    ("neighbours of one rank",
     {"scenes/Title.cpp": '#include "demogui/GUIManager.h"', "demogui/GUIManager.h": ""},
     None, "scenes/Title.cpp:1: scenes/ (rank 6) may not include demogui/ (rank 6)"),
    ("platform/ includes render/",
     {"platform/Window.cpp": '#include "render/GLView.h"', "render/GLView.h": ""},
     None, "platform/Window.cpp:1: platform/ (rank 1) may not include render/ (rank 4)"),
    ("upward, spelled relative to the file",
     {"render/Draw.cpp": '#include "Draw.h"\n#include "../scenes/Scene.h"', "render/Draw.h": "", "scenes/Scene.h": ""},
     None, 'render/Draw.cpp:2: render/ (rank 4) may not include scenes/ (rank 6): #include "../scenes/Scene.h"'),
    ("upward, spelled with angle brackets",
     {"render/Draw.cpp": "#include <scenes/Scene.h>", "scenes/Scene.h": ""},
     None, "render/Draw.cpp:1: render/ (rank 4) may not include scenes/ (rank 6): #include <scenes/Scene.h>"),
    ("upward, to a header not written yet",
     {"render/Draw.cpp": '#include "../scenes/Missing.h"'},
     None, "render/Draw.cpp:1: render/ (rank 4) may not include scenes/ (rank 6)"),
    ("an include through a macro",
     {"render/Draw.cpp": "#define SCENE \"scenes/Scene.h\"\n#include SCENE"},
     None, "render/Draw.cpp:2: an include written through a macro cannot be checked"),
    ("the operating system outside platform/",
     {"demomath/Random.cpp": "#include <vector>\n#include <SDL2/SDL.h>"},
     None, "demomath/Random.cpp:2: only platform/ talks to the operating system: #include <SDL2/SDL.h>"),
    ("the operating system through a header of platform/",
     {"platform/Window.h": "#include <X11/Xlib.h>", "app/Main.cpp": '#include "platform/Window.h"'},
     None, "app/Main.cpp:1: only platform/ talks to the operating system: "
           '#include "platform/Window.h" reaches <X11/Xlib.h> through platform/Window.h'),
    ("OpenGL in scenes/",
     {"scenes/Title.cpp": '#include "GL/gl.h"'},
     None, 'scenes/Title.cpp:1: OpenGL is called only in render/: #include "GL/gl.h"'),
    ("OpenGL through a header of render/",
     {"render/Draw.h": '#include "render/Types.h"', "render/Types.h": "#include <GL/glew.h>",
      "scenes/Title.cpp": '// title\n#include "render/Draw.h"'},
     None, "scenes/Title.cpp:2: OpenGL is called only in render/: "
           '#include "render/Draw.h" reaches <GL/glew.h> through render/Draw.h -> render/Types.h'),
    ("a lower layer its library does not link",
     {"render/Beat.cpp": '#include "musicanalysis/Beats.h"', "musicanalysis/Beats.h": ""},
     {"render": ["script", "base"], "script": ["base"], "musicanalysis": ["base"]},
     "render/Beat.cpp:1: render/ includes musicanalysis/ but velmora_render does not link velmora_musicanalysis"),
    ("a layer reached through the libraries linked",
     {"scenes/Title.cpp": '#include "base/Log.h"', "base/Log.h": ""},
     {"scenes": ["democore"], "democore": ["platform"], "platform": ["base"]}, ""),
    ("a library linking upward",
     {"base/Log.h": ""},
     {"render": ["democore"]},
     "CMakeLists.txt: velmora_render (rank 4) may not link velmora_democore (rank 5)"),
]


class LayeringCheck(unittest.TestCase):
    def test_cases(self):
        for name, files, links, expect in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text + "\n")
                problems, _ = check_layering.check(root, links)
                if expect:
                    self.assertTrue(any(p.startswith(expect) for p in problems), f"expected {expect!r}, got {problems}")
                else:
                    self.assertEqual(problems, [])

    def test_report_and_exit_status(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "base"))
            with open(os.path.join(root, "base", "Log.h"), "w") as f:
                f.write('#include "base/Other.h"\n#include <sys/stat.h>\n')
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                self.assertEqual(check_layering.main(["--root", root]), 1)
            self.assertIn("base/Log.h:2: only platform/ talks to the operating system", out.getvalue())
            with open(os.path.join(root, "base", "Log.h"), "w") as f:
                f.write("#include <string>\n")
            with contextlib.redirect_stdout(io.StringIO()):
                self.assertEqual(check_layering.main(["--root", root]), 0)


if __name__ == "__main__":
    unittest.main()
