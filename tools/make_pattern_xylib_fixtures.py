#!/usr/bin/python3
"""Reads the free-format test patterns with an independent reader, xylib's
xyconv (Debian package libxy-bin, format "dbws": first x, step, last x and
the intensities), and writes library/patterns/tests/data/xylib_free_format.txt:
for each file the number of points and every 10th point (x, y) as xyconv gives
them.  Made once:

    /usr/bin/python3 tools/make_pattern_xylib_fixtures.py
"""
import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "library", "patterns", "tests", "data")
FILES = ["pbso4_xray.dat", "pbso4_neutron.dat", "cimetidine.dat"]


def main():
    out = ["# xyconv -t dbws (xylib 1.6, Debian libxy-bin): points per file, then every 10th point: index x y"]
    for name in FILES:
        with tempfile.TemporaryDirectory() as tmp:
            target = os.path.join(tmp, "out.xy")
            subprocess.run(["xyconv", "-t", "dbws", os.path.join(DATA, name), target], check=True)
            pts = []
            with open(target) as f:
                for line in f:
                    if line.startswith("#") or not line.strip():
                        continue
                    x, y = line.split()[:2]
                    pts.append((x, y))
        out.append("file %s %d" % (name, len(pts)))
        for i in range(0, len(pts), 10):
            out.append("%d %s %s" % (i + 1, pts[i][0], pts[i][1]))
        out.append("%d %s %s" % (len(pts), pts[-1][0], pts[-1][1]))
    with open(os.path.join(DATA, "xylib_free_format.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
