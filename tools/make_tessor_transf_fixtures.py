#!/usr/bin/python3
"""Writes programs/tessor/tests/data/transf_oracle.txt: space groups and cells
in a new basis, computed with cctbx (test fixture only).

Each "group" line: old symbol | the three new axes | new cell (a b c al be ga)
| group number | new operators (x,y,z texts sorted, ";"-separated).
Run once with /usr/bin/python3 from the source root.
"""
from cctbx import sgtbx, uctbx

CASES = [
    ("P 1 21/c 1", (5, 6, 7, 90, 100, 90), "-a,-b,a+c"),
    ("C 1 2/c 1", (5, 6, 7, 90, 100, 90), "c,b,-a-c"),
    ("P 4", (5, 5, 7, 90, 90, 90), "b,a,-c"),
    ("P 63/m m c", (5, 5, 7, 90, 90, 120), "-a-b,a,c"),
    ("P 21 21 21", (5, 6, 7, 90, 90, 90), "b,c,a"),
    ("I 4", (5, 5, 7, 90, 90, 90), "-1/2*a+1/2*b+1/2*c,1/2*a-1/2*b+1/2*c,1/2*a+1/2*b-1/2*c"),
    ("P 4", (5, 5, 7, 90, 90, 90), "a+b,-a+b,c"),
    ("F m -3 m", (5.64, 5.64, 5.64, 90, 90, 90), "1/2*b+1/2*c,1/2*a+1/2*c,1/2*a+1/2*b"),
]


def norm(op):
    s = op.as_xyz()
    return s.replace(" ", "")


def main():
    out = ["# cctbx space groups and cells in a new basis (tools/make_tessor_transf_fixtures.py)"]
    for sym, cell, axes in CASES:
        sg = sgtbx.space_group_info(sym)
        cb = sgtbx.change_of_basis_op(axes)
        new = sg.change_basis(cb)
        uc = uctbx.unit_cell(cell).change_basis(cb)
        ops = sorted({norm(o.mod_positive()) for o in new.group().all_ops()})
        out.append("group | %s | %s | %s | %d | %s" % (
            sym, axes, " ".join("%.4f" % v for v in uc.parameters()), new.type().number(), ";".join(ops)))
    # The hexagonal cell of a rhombohedral one (a = 5, alpha = 60), with the
    # closed forms c = a sqrt(6) and V = 3 a^3 / sqrt(2) beside it.
    import math
    a = 5.0
    uc = uctbx.unit_cell((a, a, a, 60, 60, 60)).change_basis(sgtbx.change_of_basis_op("a-b,b-c,a+b+c"))
    out.append("rhomb_hex | %s | %.4f %.3f" % (" ".join("%.4f" % v for v in uc.parameters()),
                                               a * math.sqrt(6.0), 3 * a ** 3 / math.sqrt(2.0)))
    # Reduced cells: cctbx Niggli cell and lattice symmetry (crystal system of
    # the metric group within 3 degrees), gemmi's count of two-fold axes.
    import gemmi
    from cctbx.sgtbx import lattice_symmetry
    for cell in [(3.98808, 3.98808, 3.98808, 60, 60, 60), (5, 6, 7, 90, 100, 90), (5.1, 6.2, 7.3, 81, 95, 103),
                 (5.64, 5.64, 5.64, 90, 90, 90)]:
        n = uctbx.unit_cell(cell).niggli_cell()
        g = lattice_symmetry.group(n, max_delta=3.0)
        axes = gemmi.find_lattice_2fold_ops(gemmi.UnitCell(*n.parameters()), 3.0)
        out.append("reduce | %s | %s | %d | %s" % (" ".join("%g" % v for v in cell),
                                                  " ".join("%.4f" % v for v in n.parameters()), len(axes),
                                                  g.crystal_system()))
    open("programs/tessor/tests/data/transf_oracle.txt", "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
