#!/usr/bin/python3
"""Writes programs/tessor/tests/data/setting_changes/thin_corundum_cctbx.txt:
the thin rhombohedral cell cctbx (uctbx, sgtbx) makes of corundum with
c = 1000 A by the change of basis to rhombohedral axes (the calculator's
MATRIX 2/3 1/3 1/3 -1/3 1/3 1/3 -1/3 -2/3 1/3), as the calculator's CIF holds
it (each parameter a single-precision value, five decimals), with the volume
and the reciprocal cell cctbx gives that written cell, for the test that
writes the CIF and reads it back.
Run with Debian's python3-cctbx: /usr/bin/python3 tools/make_thin_cell_fixture.py
"""
import os
import struct

from cctbx import sgtbx, uctbx

# corundum.cif of the same folder, its c made 1000 A
CORUNDUM = (4.7589, 4.7589, 1000.0, 90.0, 90.0, 120.0)
TO_RHOMBOHEDRAL = "2/3*a+1/3*b+1/3*c,-1/3*a+1/3*b+1/3*c,-1/3*a-2/3*b+1/3*c"


def as_written(v):
    """v as a single-precision value written with five decimals."""
    return float("%.5f" % struct.unpack("f", struct.pack("f", v))[0])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "programs", "tessor", "tests", "data", "setting_changes",
                        "thin_corundum_cctbx.txt")
    turned = uctbx.unit_cell(CORUNDUM).change_basis(sgtbx.change_of_basis_op(TO_RHOMBOHEDRAL))
    cell = tuple(as_written(v) for v in turned.parameters())
    u = uctbx.unit_cell(cell)
    r = u.reciprocal()
    lines = ["# written by tools/make_thin_cell_fixture.py from cctbx.uctbx",
             "cell " + " ".join("%.5f" % v for v in cell),
             "volume %.6f" % u.volume(),
             "reciprocal " + " ".join("%.8f" % v for v in r.parameters()),
             "reciprocal_volume %.10f" % r.volume()]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
