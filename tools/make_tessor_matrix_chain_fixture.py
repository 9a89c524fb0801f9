#!/usr/bin/python3
"""Writes programs/tessor/tests/data/matrix_chain_oracle.txt: structures
turned by two changes of basis one after the other, and by the conversions
between hexagonal and rhombohedral axes, computed with cctbx's change_basis
(test fixture only).

Lines: "job | case | keywords" (the structure as calculator keywords),
"steps | case | keyword; keyword" (the calculator's keywords that turn it:
MATRIX with nine numbers, HEX_RHOMB or RHOMB_HEX), "cell | case | a b c
alpha beta gamma", "ops | case | op; op; ..." (every operator of the turned
group, lattice translations included) and "atom | case | label | x y z".
Run once with /usr/bin/python3 from the source root.
"""
import re
from fractions import Fraction

from cctbx import crystal, sgtbx, xray
from cctbx.array_family import flex

# The hexagonal-to-rhombohedral (obverse) axes and their inverse: the
# calculator's HEX_RHOMB and RHOMB_HEX.
HEX_TO_RHOMB = "2/3*a+1/3*b+1/3*c,-1/3*a+1/3*b+1/3*c,-1/3*a-2/3*b+1/3*c"
RHOMB_TO_HEX = "a-b,b-c,a+b+c"

# Structures: cell, the group's symbol for cctbx and for the calculator,
# atoms (label, type, x, y, z).
HEX = {
    "r3": ("5.1 5.1 13.2 90 90 120", "R 3 :H", "R 3", [("C1", "C", 0.11, 0.23, 0.37), ("N1", "N", 0, 0, 0.21)]),
    "rm3": ("5.0884 5.0884 14.0885 90 90 120", "R -3 :H", "R -3",
            [("Fe1", "Fe", 0, 0, 0.35537), ("Ti1", "Ti", 0, 0, 0.14640), ("O1", "O", 0.3174, 0.0234, 0.24455)]),
    "r32": ("4.9 4.9 11.3 90 90 120", "R 3 2 :H", "R 3 2", [("C1", "C", 0.11, 0.23, 0.37), ("O1", "O", 0.3, 0, 0)]),
    "r3m": ("5.2 5.2 12.1 90 90 120", "R 3 m :H", "R 3 m", [("C1", "C", 0.11, 0.22, 0.37), ("O1", "O", 0, 0, 0.4)]),
    "r3c": ("5.1483 5.1483 13.8631 90 90 120", "R 3 c :H", "R 3 c",
            [("Nb1", "Nb", 0, 0, 0), ("Li1", "Li", 0, 0, 0.2829), ("O1", "O", 0.0492, 0.3446, 0.0647)]),
    "rm3m": ("4.386 4.386 30.497 90 90 120", "R -3 m :H", "R -3 m",
             [("Bi1", "Bi", 0, 0, 0.40013), ("Te1", "Te", 0, 0, 0), ("Te2", "Te", 0, 0, 0.2095)]),
    "rm3c": ("4.7589 4.7589 12.991 90 90 120", "R -3 c :H", "R -3 c",
             [("Al1", "Al", 0, 0, 0.35216), ("O1", "O", 0.30624, 0, 0.25)]),
}
OTHERS = {
    "p3121": ("4.913 4.913 5.405 90 90 120", "P 31 2 1", "P 31 2 1",
              [("Si1", "Si", 0.4697, 0, 0), ("O1", "O", 0.4135, 0.2669, 0.1191)]),
    "p6122": ("6.1 6.1 15.3 90 90 120", "P 61 2 2", "P 61 2 2", [("C1", "C", 0.11, 0.25, 0.33)]),
    "fddd": ("8.1 10.2 12.3 90 90 90", "F d d d :2", "F d d d", [("S1", "S", 0.11, 0.23, 0.37)]),
    "p21c": ("5.1 6.2 7.3 90 101.5 90", "P 1 21/c 1", "P 1 21/c 1", [("C1", "C", 0.11, 0.23, 0.37)]),
    "c2c": ("9.1 6.2 8.3 90 112.5 90", "C 1 2/c 1", "C 1 2/c 1", [("C1", "C", 0.11, 0.23, 0.37), ("O1", "O", 0, 0.3, 0.25)]),
}

# Two changes of basis, each new axis in the old ones: the way back, and on.
CHAINS = [
    ("bca_back", "b,c,a", "c,a,b"),
    ("rev_back", "-a,-b,c", "-a,-b,c"),
    ("shear_back", "a-b,a,c", "b,-a+b,c"),
    ("bca_rev", "b,c,a", "-a,-b,c"),
    ("shear_bca", "a-b,a,c", "b,c,a"),
]


def structure(cell, symbol, atoms):
    cs = crystal.symmetry(unit_cell=[float(v) for v in cell.split()], space_group_symbol=symbol)
    scatterers = [xray.scatterer(label=l, site=(x, y, z), u=0.01, scattering_type=t) for l, t, x, y, z in atoms]
    return xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(scatterers))


def keywords(xs, symbol):
    cell = " ".join("%.6f" % v for v in xs.unit_cell().parameters())
    k = ["CELL " + cell, "SPGR " + symbol]
    k += ["ATOM %s %s %.6f %.6f %.6f" % (s.label, s.scattering_type, s.site[0], s.site[1], s.site[2])
          for s in xs.scatterers()]
    return ";".join(k)


def rows(axes):
    """The nine numbers of MATRIX for axes such as "a-b,a,c" or
    "2/3*a+1/3*b+1/3*c": each new axis in the old ones, row by row."""
    out = []
    for term in axes.split(","):
        row = [Fraction(0)] * 3
        for sign, coef, letter in re.findall(r"([+-]?)(?:([0-9/]+)\*)?([abc])", term):
            v = Fraction(coef) if coef else Fraction(1)
            row["abc".index(letter)] += -v if sign == "-" else v
        out += row
    return " ".join(str(v) for v in out)


def emit(out, case, job, steps, xs):
    out.append("job | %s | %s" % (case, job))
    out.append("steps | %s | %s" % (case, "; ".join(steps)))
    out.append("cell | %s | %s" % (case, " ".join("%.5f" % v for v in xs.unit_cell().parameters())))
    out.append("ops | %s | %s" % (case, "; ".join(op.as_xyz() for op in xs.space_group().all_ops())))
    for s in xs.scatterers():
        out.append("atom | %s | %s | %s" % (case, s.label, " ".join("%.6f" % v for v in s.site)))


def main():
    out = ["# cctbx: structures after two changes of basis and after HEX_RHOMB / RHOMB_HEX "
           "(tools/make_tessor_matrix_chain_fixture.py)"]
    starts = {}
    for name, (cell, cctbx_symbol, symbol, atoms) in HEX.items():
        hexa = structure(cell, cctbx_symbol, atoms)
        starts[name + "_h"] = (hexa, symbol)
        rhomb = hexa.change_basis(sgtbx.change_of_basis_op(HEX_TO_RHOMB))
        starts[name + "_r"] = (rhomb, symbol + " :R")
    for name, (cell, cctbx_symbol, symbol, atoms) in OTHERS.items():
        starts[name] = (structure(cell, cctbx_symbol, atoms), symbol)
    for name, (xs, symbol) in starts.items():
        job = keywords(xs, symbol)
        for chain, first, second in CHAINS:
            t = xs.change_basis(sgtbx.change_of_basis_op(first)).change_basis(sgtbx.change_of_basis_op(second))
            emit(out, "%s_%s" % (name, chain), job, ["MATRIX " + rows(first), "MATRIX " + rows(second)], t)
        if name.endswith("_h"):
            t = xs.change_basis(sgtbx.change_of_basis_op(HEX_TO_RHOMB))
            emit(out, name + "_hex_rhomb", job, ["HEX_RHOMB"], t)
            emit(out, name + "_matrix_rhomb", job, ["MATRIX " + rows(HEX_TO_RHOMB)], t)
            # There and back: the hexagonal structure again.
            emit(out, name + "_hex_rhomb_hex", job, ["HEX_RHOMB", "RHOMB_HEX"],
                 t.change_basis(sgtbx.change_of_basis_op(RHOMB_TO_HEX)))
        if name.endswith("_r"):
            t = xs.change_basis(sgtbx.change_of_basis_op(RHOMB_TO_HEX))
            emit(out, name + "_rhomb_hex", job, ["RHOMB_HEX"], t)
            emit(out, name + "_matrix_hex", job, ["MATRIX " + rows(RHOMB_TO_HEX)], t)
    open("programs/tessor/tests/data/matrix_chain_oracle.txt", "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
