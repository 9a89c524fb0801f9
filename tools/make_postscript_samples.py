#!/usr/bin/python3
"""Ghostscript's colours at sample points of the hard-copy PostScript fixture.

Usage: tools/make_postscript_samples.py BUILD_DIR

Writes the PostScript of the test picture (gui/common/tests/data/picture.ps)
with the export test, renders it with ghostscript and records, for each
sample point of the picture (pixels of the 400 x 200 picture), the colour
ghostscript painted there (picture_gs_samples.txt).  The test compares them
with the picture replayed into an image.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "gui", "common", "tests", "data")
# Inside the background, the red line, the blue rectangle; away from edges.
POINTS = [(100, 100), (350, 60), (10, 190), (100, 50), (300, 50), (60, 150),
          (150, 130), (100, 170), (390, 100)]
DPI = 144


def main():
    build = sys.argv[1]
    test = os.path.join(build, "gui", "common", "brtl_gui_common_test_export")
    ps = os.path.join(DATA, "picture.ps")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", BRTL_POSTSCRIPT_FIXTURE_OUT=ps)
    subprocess.run([test, "--gtest_filter=Export.PostScriptAgreesWithGhostscript"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    text = open(ps).read()
    m = re.search(r"^(\S+) (\S+) translate (\S+) (\S+) scale$", text, re.M)
    tx, ty, s = float(m.group(1)), float(m.group(2)), float(m.group(3))
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "page.ppm")
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                        "-r%d" % DPI, "-sOutputFile=" + ppm, ps], check=True)
        raw = open(ppm, "rb").read()
    # P6 header: magic, width, height, maximum (comment lines between), then
    # the pixels.
    parts = re.match(rb"P6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", raw)
    w, h = int(parts.group(1)), int(parts.group(2))
    pixels = raw[parts.end():]
    out = ["# ghostscript %s at %d dpi on picture.ps: picture x, y, red, green, blue" %
           (subprocess.run(["gs", "--version"], capture_output=True, text=True).stdout.strip(),
            DPI)]
    for px, py in POINTS:
        # Picture pixel to the landscape page, then to the portrait page
        # (595 0 translate 90 rotate), then to ghostscript's pixel rows.
        X = tx + s * (px + 0.5)
        Y = ty - s * (py + 0.5)
        col = int((595 - Y) * DPI / 72)
        row = int((842 - X) * DPI / 72)
        at = 3 * (row * w + col)
        out.append("%d %d %d %d %d" % (px, py, pixels[at], pixels[at + 1], pixels[at + 2]))
    open(os.path.join(DATA, "picture_gs_samples.txt"), "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
