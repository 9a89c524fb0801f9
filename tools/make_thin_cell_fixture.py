#!/usr/bin/python3
"""Writes programs/tessor/tests/data/setting_changes/thin_corundum_cctbx.txt:
the cell cctbx (uctbx) makes of the thin rhombohedral cell the calculator
writes for corundum with c = 1000 A after the matrix to rhombohedral axes
(MATRIX 2/3 1/3 1/3 -1/3 1/3 1/3 -1/3 -2/3 1/3, a CIF of five decimals): its
volume and its reciprocal cell, for the test that reads that CIF back.
Run with Debian's python3-cctbx: /usr/bin/python3 tools/make_thin_cell_fixture.py
"""
import os

from cctbx import uctbx

CELL = (333.34467, 333.34467, 333.34467, 0.81781, 0.81781, 0.81781)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "programs", "tessor", "tests", "data", "setting_changes",
                        "thin_corundum_cctbx.txt")
    u = uctbx.unit_cell(CELL)
    r = u.reciprocal()
    lines = ["# written by tools/make_thin_cell_fixture.py from cctbx.uctbx",
             "cell " + " ".join("%.5f" % v for v in CELL),
             "volume %.6f" % u.volume(),
             "reciprocal " + " ".join("%.8f" % v for v in r.parameters()),
             "reciprocal_volume %.10f" % r.volume()]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
