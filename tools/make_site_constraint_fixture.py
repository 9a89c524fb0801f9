#!/usr/bin/python3
"""Site-symmetry constraints of every Wyckoff position, from cctbx.

Writes library/parameter_codes/tests/data/site_constraints_cctbx.txt: for
each Wyckoff position of the 230 standard settings (cctbx's reference
settings) and of a few other settings, one line

  hall | group order | x y z | site multiplicity | coordinate basis | adp basis

The point is the position's representative at a generic point.  The bases
span the allowed shifts: coordinate vectors of 3 and anisotropic vectors of 6
(order b11 b22 b33 b12 b13 b23, the symmetry of u* and beta), separated by
";", each component written with 6 significant digits; an empty basis is "-".

Run with Debian's python3-cctbx: /usr/bin/python3 tools/make_site_constraint_fixture.py
"""
import math
import os
import sys

from cctbx import crystal, sgtbx

GENERIC = (0.1312, 0.2741, 0.3583)
OTHER_SETTINGS = [
    "P 1 1 2/m", "B 1 1 2/b", "I 1 2/a 1", "P b n m", "P m c n", "C c c a :1",
    "P 4/n m m :1", "P 4/n :1", "F d -3 m :1", "I a -3 d", "R -3 m :R",
    "R 3 c :R", "R -3 :R", "A e a 2", "P 42/n c m :1", "P 1 21/n 1",
]


def vec(v, fmt="%.6g"):
    return " ".join(fmt % (0.0 if abs(c) < 1e-12 else c) for c in v)


def basis(constraints, n, offset):
    out = []
    for i in range(constraints.n_independent_params()):
        e = [0.0] * constraints.n_independent_params()
        e[i] = 1.0
        p = constraints.all_params(tuple(e))
        out.append([p[k] - offset[k] for k in range(n)])
    return ";".join(vec(b) for b in out) if out else "-"


def lines_for(symbols):
    # The tabulated Hall symbol (origin shifts written as "(0 0 4)").
    hall = symbols.hall().strip()
    sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
    group = sgi.group()
    cell = sgi.any_compatible_unit_cell(volume=1000)
    sym = crystal.symmetry(unit_cell=cell, space_group_info=sgi)
    table = sgi.wyckoff_table()
    for i in range(table.size()):
        pos = table.position(i)
        x = tuple(c - math.floor(c) for c in pos.special_op() * GENERIC)  # in [0, 1)
        ss = sgtbx.site_symmetry(cell, group, x, min_distance_sym_equiv=0.01)
        if ss.multiplicity() != pos.multiplicity():
            raise SystemExit("multiplicity mismatch %s %s" % (hall, pos.letter()))
        sc = ss.site_constraints()
        zero = sc.all_params(tuple([0.0] * sc.n_independent_params()))
        ac = ss.adp_constraints()
        yield "%s | %d | %s | %d | %s | %s" % (
            hall, group.order_z(), vec(x, "%.7f"), ss.multiplicity(),
            basis(sc, 3, zero), basis(ac, 6, [0.0] * 6))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "library", "parameter_codes", "tests", "data", "site_constraints_cctbx.txt")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    rows = []
    for n in range(1, 231):
        rows.extend(lines_for(sgtbx.space_group_symbols(n)))
    nstd = len(rows)
    for s in OTHER_SETTINGS:
        rows.extend(lines_for(sgtbx.space_group_symbols(s)))
    with open(out, "w") as f:
        f.write("# Site-symmetry constraints from cctbx (tools/make_site_constraint_fixture.py)\n")
        f.write("# %d positions of the 230 reference settings, %d of other settings\n" % (nstd, len(rows) - nstd))
        for r in rows:
            f.write(r + "\n")
    print(out, len(rows))


if __name__ == "__main__":
    sys.exit(main())
