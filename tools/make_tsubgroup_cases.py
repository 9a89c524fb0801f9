#!/usr/bin/python3
"""Writes library/symmetry/tests/data/tsubgroups_cases.txt.

Facts taken from python3-cctbx (sgtbx subgroup enumeration in the parent
setting).  A subgroup with the parent's lattice is fixed by the rotations it
keeps, so each one is written as the sorted codes of its rotation parts:
code = sum over the nine elements (row by row) of (e + 1) * 3**k.
Line format:  hall | number of subgroups | fingerprint;fingerprint;...
with a fingerprint the '.'-joined sorted codes.  The parent and the trivial
group are always in the list, and for a centric parent each subgroup is also
taken together with the parent's inversion (the enumeration builds groups
from pairs of operators, which misses those that need the inversion as a
third generator, such as 2/m 2/m 2/m).
"""
import sys
from cctbx import sgtbx
from cctbx.sgtbx import subgroups

PARENTS = ["P 1", "-P 1", "P 2y", "-P 2y", "-C 2y", "-P 2 2", "-C 2c 2", "-F 2 2", "-I 2 2",
           "P 4", "-P 4 2", "-I 4 2", "P 3", "-P 3 2\"", "-R 3 2\"", "P 6 2", "-P 6 2",
           "-P 2 2 3", "-F 4 2 3", "-I 4bd 2c 3", "P 2 2 3", "I -4 2 3"]


def code(r):
    m = r.as_int() if hasattr(r, "as_int") else r
    c = 0
    for k, e in enumerate(m):
        c += (e + 1) * 3 ** k
    return c


def fingerprint(g):
    rots = sorted(set(code(op.r().num()) for op in g.all_ops()))
    return ".".join(str(c) for c in rots)


def main(out):
    lines = ["# t-subgroups in the parent setting; facts from python3-cctbx (sgtbx.subgroups),"
             " written by tools/make_tsubgroup_cases.py"]
    for hall in PARENTS:
        info = sgtbx.space_group_info("Hall: " + hall)
        parent = info.group()
        subs = list(subgroups.subgroups(info).groups_parent_setting())
        inv = [op for op in parent.all_ops() if op.r().num() == (-1, 0, 0, 0, -1, 0, 0, 0, -1)]
        if inv:
            more = []
            for g in subs:
                h = sgtbx.space_group(g)
                h.expand_smx(inv[0])
                more.append(h)
            subs += more
        fps = set(fingerprint(g) for g in subs)
        fps.add(fingerprint(info.group()))
        fps.add(fingerprint(sgtbx.space_group("P 1")))
        fl = sorted(fps, key=lambda f: (len(f.split(".")), f))
        lines.append("%s | %d | %s" % (hall, len(fl), ";".join(fl)))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "library/symmetry/tests/data/tsubgroups_cases.txt")
