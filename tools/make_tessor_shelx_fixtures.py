#!/usr/bin/python3
"""Cell, space group, content and atoms of the SHELX samples of the calculator's
structure-input tests, as an independent reader (cctbx) gives them.

Run once from the source root:
    /usr/bin/python3 tools/make_tessor_shelx_fixtures.py > programs/tessor/tests/data/shelx_cctbx.txt

Per file: a "file" line, "cell" (a b c alpha beta gamma), "group" (number and
Hermann-Mauguin symbol of the group the SYMM and LATT lines generate),
"sfac" and "unit" lines, then one "atom" line per atom (label, element,
x y z, occupancy as the file's sof decodes it, Ueq).
"""
import os
import sys

from cctbx import adptbx
from cctbx import xray

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FILES = [
    "library/formats/tests/data/thpp.ins",
    "library/formats/tests/data/sucrose_p1.res",
    "programs/tessor/tests/data/ags4.res",
    "library/formats/tests/data/sigi.ins",
]


def content(path):
    sfac, unit = [], []
    with open(path) as f:
        for line in f:
            w = line.split("!")[0].split()
            if not w:
                continue
            if w[0].upper() == "SFAC":
                sfac = w[1:]
            elif w[0].upper() == "UNIT":
                unit = [float(x) for x in w[1:]]
                break
    return sfac, unit


def main():
    out = sys.stdout
    for rel in FILES:
        path = os.path.join(ROOT, rel)
        xs = xray.structure.from_shelx(filename=path)
        uc = xs.unit_cell().parameters()
        sg = xs.space_group_info()
        out.write("file %s\n" % os.path.basename(rel))
        out.write("cell %.4f %.4f %.4f %.3f %.3f %.3f\n" % uc)
        out.write("group %d %s\n" % (sg.type().number(), str(sg).replace(" ", "")))
        sfac, unit = content(path)
        out.write("sfac %s\n" % " ".join(s.upper() for s in sfac))
        out.write("unit %s\n" % " ".join("%g" % u for u in unit))
        for sc in xs.scatterers():
            x = sc.site
            ueq = sc.u_iso_or_equiv(xs.unit_cell())
            out.write("atom %s %s %.5f %.5f %.5f %.5f %.5f\n" % (
                sc.label, sc.element_symbol() or sc.scattering_type, x[0], x[1], x[2], sc.occupancy, ueq))
    return 0


if __name__ == "__main__":
    sys.exit(main())
