#!/usr/bin/python3
"""Reflection positions of a trial cell, computed with cctbx, for the marks
of vireo2006's hkl-generation tool.

Writes programs/vireo2006/tests/data/hkl.oracle: one block per case,

    case NAME SPACE_GROUP (blanks as _) a b c alpha beta gamma XSPACE xmin xmax c1 c2 COUNT
    h k l position          (COUNT lines, in increasing sin(theta)/lambda)

The reflections are those of cctbx's miller.build_set (no anomalous flag,
that is one of h k l and -h -k -l, no systematic absences) with d between
the limits that the window gives; positions: 2theta = 2 asin(lambda/(2d))
in degrees, d, Q = 2 pi / d, s = 1 / d, TOF = dtt1 d + dtt2 d^2 (c1 is the
wavelength or dtt1, c2 dtt2).  Which member of a set of equivalents
cctbx lists is its own choice; the test compares the sets.  Run once with
/usr/bin/python3 (python3-cctbx) from the project root.
"""
import math
import os

from cctbx import crystal, miller, uctbx

OUT = os.path.join("programs", "vireo2006", "tests", "data", "hkl.oracle")

SI = ("F d -3 m", (5.431, 5.431, 5.431, 90.0, 90.0, 90.0))
P1 = ("P 1", (20.0, 25.0, 30.0, 80.0, 100.0, 110.0))

# name, group and cell, x space, window, constants 1 and 2
CASES = [
    ("si_2theta", SI, "2theta", 20.0, 120.0, 1.5406, 0.0),
    ("si_d", SI, "d-space", 0.9, 3.5, 0.0, 0.0),
    ("si_q", SI, "q-space", 2.0, 7.0, 0.0, 0.0),
    ("si_tof", SI, "TOF", 6000.0, 22000.0, 7000.0, -3.0),
    ("si_tof_linear", SI, "TOF", 6000.0, 22000.0, 7000.0, 0.0),
    ("p1_2theta", P1, "2theta", 5.0, 16.0, 1.5406, 0.0),
]


def d_of_tof(t, dtt1, dtt2):
    if abs(dtt2) <= 1e-20:
        return t / dtt1
    disc = math.sqrt(dtt1 * dtt1 + 4.0 * dtt2 * t)
    u = (disc - dtt1) / (2.0 * dtt2)
    return u if u > 0 else -(disc + dtt1) / (2.0 * dtt2)


def d_limits(space, lo, hi, c1, c2):
    """The largest and smallest d of the window."""
    if space == "2theta":
        return c1 / (2 * math.sin(math.radians(lo / 2))), c1 / (2 * math.sin(math.radians(hi / 2)))
    if space == "d-space":
        return hi, lo
    if space == "q-space":
        return 2 * math.pi / lo, 2 * math.pi / hi
    if space == "TOF":
        return d_of_tof(hi, c1, c2), d_of_tof(lo, c1, c2)
    raise ValueError(space)


def position(space, d, c1, c2):
    if space == "2theta":
        return 2 * math.degrees(math.asin(c1 / (2 * d)))
    if space == "d-space":
        return d
    if space == "q-space":
        return 2 * math.pi / d
    return c1 * d + c2 * d * d


def main():
    out = []
    for name, (group, cell), space, lo, hi, c1, c2 in CASES:
        d_max, d_min = d_limits(space, lo, hi, c1, c2)
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=group)
        ms = miller.build_set(crystal_symmetry=cs, anomalous_flag=False, d_min=d_min, d_max=d_max)
        uc = uctbx.unit_cell(cell)
        rows = []
        for h in ms.indices():
            d = uc.d(h)
            if d_min <= d <= d_max:
                rows.append((1.0 / d, h, d))
        rows.sort(key=lambda r: r[0])
        out.append("case %s %s %s %s %.6g %.6g %.6g %.6g %d" % (
            name, group.replace(" ", "_"), " ".join("%.4f" % v for v in cell), space, lo, hi, c1, c2, len(rows)))
        for _, h, d in rows:
            out.append("%d %d %d %.7f" % (h[0], h[1], h[2], position(space, d, c1, c2)))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
