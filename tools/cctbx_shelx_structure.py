#!/usr/bin/python3
"""Prints what cctbx's SHELX reader (iotbx.shelx, through
xray.structure.from_shelx) takes from a SHELX instruction file: the cell,
the space group, the content of the unit cell and the sites, one per line,
for the calculator's SHELX writer tests (test-only).  Exit status 2 when
cctbx is not installed.

    cctbx_shelx_structure.py FILE
    cctbx_shelx_structure.py FILE FILE ...

With several files, each one's lines follow a line "file NAME", and a file
cctbx refuses gives the line "refused" (with one file, the status is 1).
"""
import sys

try:
    from cctbx import xray
except ImportError:
    sys.exit(2)


def show(name):
    xs = xray.structure.from_shelx(filename=name, strictly_shelxl=False)
    p = xs.unit_cell().parameters()
    print("cell %.4f %.4f %.4f %.3f %.3f %.3f" % tuple(p))
    print("group %d %d" % (xs.space_group_info().type().number(), xs.space_group().order_z()))
    content = xs.unit_cell_content()
    print("content " + " ".join("%s %.3f" % (k, content[k]) for k in sorted(content)))
    for s in xs.scatterers():
        x = s.site
        print("site %s %s %.5f %.5f %.5f %.5f" % (s.label, s.scattering_type, x[0], x[1], x[2],
                                                  s.occupancy * s.weight()))


if len(sys.argv) == 2:
    show(sys.argv[1])
else:
    for name in sys.argv[1:]:
        print("file " + name)
        try:
            show(name)
        except Exception:
            print("refused")
