#!/usr/bin/env python3
"""Who may include whom: the engine's layer rules, checked over the sources.

    check_layering.py [--root DIR] [--links FILE]

The engine is a stack of layers, one folder each. A file may include its own
folder's headers and those of folders ranked below it, never a folder of the
same rank or higher (folders of one rank are neighbours that know nothing of
each other):

   7  app                         entry points, main loop, capture, wiring
   6  scenes  demogui  poemdisk   what the productions show
   5  democore                    productions, timeline, clock and music, sync
   4  render                      OpenGL resources and drawing
   3  script                      the script reader and parameter values
   2  demomath  musicanalysis     values, curves, splines; a song's beats and sections
   1  platform                    the operating-system seam
   0  base                        log, debug text, key codes, settings, tokeniser

Only platform/ includes the operating system's headers (SDL2, GTK, libsndfile,
X11, POSIX); only render/ (and platform/, which makes the window's context)
includes OpenGL's. Both hold also through the engine's own headers: a file of
scenes/ that includes a header of render/ which includes <GL/gl.h> is
reported at its own include line, with the chain.

An include is resolved as the compiler resolves it (a quoted name beside the
including file first, then from the source root, which is the include path),
so "../scenes/X.h" and <scenes/X.h> count the same as "scenes/X.h".

--links FILE (written by the configure step, one line "folder: linked
folders...") adds the declared dependencies: a layer may include another
only if its library links that layer's library (directly or through the
libraries it links), and no library links one ranked at or above it.

Prints one line per violation, "file:line: reason", and exits 1 when there is
any; 0 and a summary line when the tree keeps the rules.
"""
import argparse
import os
import re
import sys

RANKS = {
    "base": 0, "platform": 1, "demomath": 2, "musicanalysis": 2, "script": 3,
    "render": 4, "democore": 5, "scenes": 6, "demogui": 6, "poemdisk": 6, "app": 7,
}
# Headers of the operating system and the window system: platform/ only.
OS_HEADERS = re.compile(
    r"^(SDL|gtk/|gdk/|glib|gio/|sndfile|unistd\.h|dirent\.h|sys/|pthread\.h|fcntl\.h|"
    r"X11/|GL/glx|dlfcn\.h|poll\.h|signal\.h|termios\.h|spawn\.h|netinet/|arpa/|netdb\.h)")
# OpenGL's headers: render/ and platform/ only.
GL_HEADERS = re.compile(r"^(GL/|GLES\d*/|EGL/|KHR/)")
GL_FOLDERS = {"render", "platform"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>|(\S.*?))\s*(?://.*|/\*.*)?$')


def layer_of(rel):
    """The layer folder a path (relative to the root) lies in, or None."""
    top = rel.split("/", 1)[0]
    return top if top in RANKS and "/" in rel else None


class Tree:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self._includes = {}
        self._reached = {}

    def files(self):
        for folder in sorted(RANKS):
            base = os.path.join(self.root, folder)
            for dirpath, dirs, names in os.walk(base):
                dirs.sort()
                for name in sorted(names):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield os.path.relpath(os.path.join(dirpath, name), self.root).replace(os.sep, "/")

    def includes(self, rel):
        """(line number, text, quoted name, angled name, other) per include of a file."""
        if rel not in self._includes:
            found = []
            try:
                with open(os.path.join(self.root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if "include" not in line:
                            continue
                        m = INCLUDE.match(line)
                        if m:
                            found.append((number, line.strip(), m.group(1), m.group(2), m.group(3)))
            except OSError:
                pass
            self._includes[rel] = found
        return self._includes[rel]

    def resolve(self, rel, quoted, angled):
        """The included file relative to the root when it is an engine file, else None."""
        candidates = []
        if quoted is not None:
            candidates.append(os.path.join(os.path.dirname(rel), quoted))
        candidates.append(quoted if quoted is not None else angled)
        for candidate in candidates:
            path = os.path.normpath(candidate).replace(os.sep, "/")
            if path.startswith("../"):
                continue
            if os.path.isfile(os.path.join(self.root, path)):
                return path
        # Not in the tree (yet): still an engine header when it is spelled as one.
        name = quoted if quoted is not None else angled
        if name.startswith("../"):
            name = os.path.normpath(os.path.join(os.path.dirname(rel), name)).replace(os.sep, "/")
        return name if layer_of(name) else None

    def reaches(self, rel, pattern):
        """The chain of engine headers from rel to an outside header matching
        pattern (list of names, last one the outside header), or None."""
        key = (rel, pattern.pattern)
        if key not in self._reached:
            self._reached[key] = self._reaches(rel, pattern, set())
        return self._reached[key]

    def _reaches(self, rel, pattern, seen):
        if rel in seen:
            return None
        seen.add(rel)
        for _, _, quoted, angled, _ in self.includes(rel):
            if quoted is None and angled is None:
                continue
            target = self.resolve(rel, quoted, angled)
            if target is None:
                name = quoted if quoted is not None else angled
                if pattern.match(name):
                    return [name]
            elif layer_of(target):
                chain = self._reaches(target, pattern, seen)
                if chain:
                    return [target] + chain
        return None


def read_links(path):
    links = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if ":" in line:
                folder, rest = line.split(":", 1)
                links[folder.strip()] = rest.split()
    return links


def closure(links, folder):
    seen, todo = set(), list(links.get(folder, []))
    while todo:
        dep = todo.pop()
        if dep not in seen:
            seen.add(dep)
            todo.extend(links.get(dep, []))
    return seen


def check(root, links=None):
    tree = Tree(root)
    problems = []
    if links is not None:
        for folder, deps in sorted(links.items()):
            for dep in deps:
                if dep in RANKS and folder in RANKS and RANKS[dep] >= RANKS[folder]:
                    problems.append(f"CMakeLists.txt: velmora_{folder} (rank {RANKS[folder]}) may not link "
                                    f"velmora_{dep} (rank {RANKS[dep]})")
    reachable = {folder: closure(links, folder) for folder in links} if links is not None else None
    count = 0
    for rel in tree.files():
        count += 1
        own = layer_of(rel)
        for number, text, quoted, angled, other in tree.includes(rel):
            where = f"{rel}:{number}"
            if other is not None:
                problems.append(f"{where}: an include written through a macro cannot be checked: {text}")
                continue
            target = tree.resolve(rel, quoted, angled)
            name = quoted if quoted is not None else angled
            if target is not None:
                folder = layer_of(target)
                if folder is None or folder == own:
                    pass
                elif RANKS[folder] >= RANKS[own]:
                    problems.append(f"{where}: {own}/ (rank {RANKS[own]}) may not include {folder}/ "
                                    f"(rank {RANKS[folder]}): {text}")
                    continue
                elif reachable is not None and own in reachable and folder not in reachable[own]:
                    problems.append(f"{where}: {own}/ includes {folder}/ but velmora_{own} does not link "
                                    f"velmora_{folder}: {text}")
                    continue
            for pattern, allowed, reason in (
                    (OS_HEADERS, {"platform"}, "only platform/ talks to the operating system"),
                    (GL_HEADERS, GL_FOLDERS, "OpenGL is called only in render/")):
                if own in allowed:
                    continue
                if target is None:
                    if pattern.match(name):
                        problems.append(f"{where}: {reason}: {text}")
                elif layer_of(target):
                    chain = tree.reaches(target, pattern)
                    if chain:
                        problems.append(f"{where}: {reason}: {text} reaches <{chain[-1]}> through "
                                        + " -> ".join([target] + chain[:-1]))
    return problems, count


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--links", help="the declared links between the layers' libraries")
    args = parser.parse_args(argv)
    links = read_links(args.links) if args.links else None
    problems, count = check(args.root, links)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layering: {len(problems)} violation(s) of the layer rules (tests/layering/check_layering.py)")
        return 1
    print(f"layering: {count} files keep the layer rules" + (" and the declared links" if links else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
