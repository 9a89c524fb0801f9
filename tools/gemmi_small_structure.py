#!/usr/bin/python3
"""Prints what gemmi's read_small_structure takes from a CIF file: the cell,
the space-group symbol and the sites, one per line, for the calculator's CIF
round-trip tests (test-only).  Exit status 2 when gemmi is not installed.

    gemmi_small_structure.py FILE
    gemmi_small_structure.py --cell FILE

With --cell the site lines are every site of the unit cell: each site of
the file moved by each operator the file lists (gemmi's reading of its
operator loop; the group of its symbol where it lists none), into [0, 1),
a site met twice written once.
"""
import sys

try:
    import gemmi
except ImportError:
    sys.exit(2)

args = sys.argv[1:]
whole_cell = bool(args) and args[0] == "--cell"
if whole_cell:
    args = args[1:]
path = args[0]

st = gemmi.read_small_structure(path)
c = st.cell
print("cell %.4f %.4f %.4f %.3f %.3f %.3f" % (c.a, c.b, c.c, c.alpha, c.beta, c.gamma))
block = gemmi.cif.read_file(path).sole_block()
listed = []
for tag in ("_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"):
    listed = [gemmi.cif.as_string(v) for v in block.find_values(tag)]
    if listed:
        break
sg = st.find_spacegroup()
if sg is None and listed:
    # An older symbol gemmi does not know: the group of the listed operators.
    sg = gemmi.find_spacegroup_by_ops(gemmi.GroupOps([gemmi.Op(o) for o in listed]))
print("group %s" % (sg.xhm() if sg else "?"))


def wrapped(x):
    x -= int(x // 1)
    return 0.0 if x > 1.0 - 1e-6 else x


def near(a, b):
    return all(min(abs(p - q), 1.0 - abs(p - q)) < 1e-4 for p, q in zip(a, b))


if whole_cell:
    ops = [gemmi.Op(o) for o in listed] if listed else (list(sg.operations()) if sg else [gemmi.Op("x,y,z")])
    for s in st.sites:
        seen = []
        for op in ops:
            p = op.apply_to_xyz([s.fract.x, s.fract.y, s.fract.z])
            p = [wrapped(v) for v in p]
            if any(near(p, q) for q in seen):
                continue
            seen.append(p)
            print("site %s %s %.5f %.5f %.5f %.4f" % (s.label, s.type_symbol, p[0], p[1], p[2], s.occ))
else:
    for s in st.sites:
        print("site %s %s %.5f %.5f %.5f %.4f" % (s.label, s.type_symbol, s.fract.x, s.fract.y, s.fract.z, s.occ))
