#!/usr/bin/env python3
"""Benchmark of velmora-music on a set of real songs with known tempos.

    tests/bench/music_bench.py BIN_DIR SET_FILE [--markdown]

SET_FILE has one song a line: path, known BPM, and optionally "varies"
(the song changes tempo) and a name; '#' starts a comment. Paths are
relative to the SET_FILE's folder. Every song is analysed with --min-bpm at
three quarters of its known tempo, so the known tempo lies inside the
reported octave [min, 2 min). For a song whose tempo is found to change, the tempo that holds longest is
compared. A tempo is right when it is within 1 % of the
known one; "octave" counts one within 1 % of its double or half.
Processor time is the child's user + system time.
"""
import json
import os
import resource
import subprocess
import sys


def cpu_of(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = subprocess.run(cmd, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return out, cpu


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    music = os.path.join(sys.argv[1], "velmora-music")
    set_file = sys.argv[2]
    base = os.path.dirname(os.path.abspath(set_file))
    rows = []
    for line in open(set_file):
        line = line.split("#", 1)[0].split()
        if len(line) < 2:
            continue
        path, known = os.path.join(base, line[0]), float(line[1])
        varies = "varies" in line[2:]
        out, cpu = cpu_of([music, "--json", "--min-bpm", "%.3f" % (known * 0.75), path])
        if out.returncode != 0:
            rows.append((line[0], known, None, None, None, None, None, cpu, varies))
            continue
        t = json.loads(out.stdout)["tempo"]
        if t is None:
            rows.append((line[0], known, None, None, None, None, None, cpu, varies))
            continue
        found = t["bpm"]
        if not t["steady"] and t.get("changes"):
            # A song whose tempo changes: the tempo that holds longest.
            ends = [c["ms"] for c in t["changes"][1:]] + [json.loads(out.stdout)["duration_ms"]]
            found = max(zip(t["changes"], ends), key=lambda ce: ce[1] - ce[0]["ms"])[0]["bpm"]
        err = 100.0 * (found - known) / known
        octave = min(abs(found - k) / k for k in (known / 2, known * 2)) <= 0.01
        rows.append((line[0], known, found, err, t["confidence"], t["steady"], t["offset_ms"], cpu, varies, octave))
    exact = sum(1 for r in rows if r[2] is not None and abs(r[3]) <= 1.0)
    octave = sum(1 for r in rows if r[2] is not None and abs(r[3]) > 1.0 and r[9])
    print("| song | known BPM | found BPM | error | confidence | steady | first beat | CPU s |")
    print("|---|---:|---:|---:|---:|---|---:|---:|")
    for r in rows:
        name = os.path.splitext(os.path.basename(r[0]))[0]
        if r[2] is None:
            print(f"| {name} | {r[1]:.2f} | none | | | | | {r[7]:.2f} |")
            continue
        steady = ("yes" if r[5] else "varies") + (" (varies)" if r[8] else "")
        print(f"| {name} | {r[1]:.2f} | {r[2]:.2f} | {r[3]:+.2f} % | {r[4]:.2f} | {steady} | {r[6]} ms | {r[7]:.2f} |")
    cpus = sorted(r[7] for r in rows)
    print()
    print(f"within 1 %: {exact} of {len(rows)}; an octave apart within 1 %: {octave}; "
          f"median CPU {cpus[len(cpus) // 2]:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
