#!/usr/bin/python3
"""Writes programs/tessor/tests/data/matrix_group_oracle.txt: structures of
several space groups in the cell of a new basis of determinant 1, computed
with cctbx's change_basis (test fixture only).

Lines: "matrix | case | nine numbers" (the rows of MATRIX), "file | case |
name" or "job | case | keywords" (the structure as calculator keywords, for a
case without a file), "cell | case | a b c alpha beta gamma",
"ops | case | op; op; ..." (every operator of the turned group, lattice
translations included) and "atom | case | label | x y z".  The file cases
read library/formats/tests/data; the matrix is given as cctbx's axes of the
new cell in the old one (the rows of MATRIX).
Run once with /usr/bin/python3 from the source root.
"""
from cctbx import crystal, sgtbx, xray
from cctbx.array_family import flex
import iotbx.cif

DATA = "library/formats/tests/data/"

# Structures typed as keywords: cell, group, atoms (label, type, x, y, z).
JOBS = {
    "corundum": ("4.7589 4.7589 12.991 90 90 120", "R -3 c",
                 [("Al1", "Al", 0, 0, 0.35216), ("O1", "O", 0.30624, 0, 0.25)]),
    "ilmenite": ("5.0884 5.0884 14.0885 90 90 120", "R -3",
                 [("Fe1", "Fe", 0, 0, 0.35537), ("Ti1", "Ti", 0, 0, 0.14640), ("O1", "O", 0.3174, 0.0234, 0.24455)]),
    "bi2te3": ("4.386 4.386 30.497 90 90 120", "R -3 m",
               [("Bi1", "Bi", 0, 0, 0.40013), ("Te1", "Te", 0, 0, 0), ("Te2", "Te", 0, 0, 0.2095)]),
    "linbo3": ("5.1483 5.1483 13.8631 90 90 120", "R 3 c",
               [("Nb1", "Nb", 0, 0, 0), ("Li1", "Li", 0, 0, 0.2829), ("O1", "O", 0.0492, 0.3446, 0.0647)]),
    "p212121": ("5.1 6.2 7.3 90 90 90", "P 21 21 21", [("C1", "C", 0.11, 0.23, 0.37)]),
    "p63m": ("6.0 6.0 4.0 90 90 120", "P 63/m", [("Ca1", "Ca", 1.0 / 3, 2.0 / 3, 0.01), ("O1", "O", 0.21, 0.35, 0.25)]),
}

FILES = {"caffeine": "cod_caffeine.cif", "batio3": "cod_BaTiO3.cif"}

# case: structure, axes of the new cell
CASES = [
    ("caffeine_bca", "caffeine", "b,c,a"),
    ("caffeine_cmba", "caffeine", "c,-b,a"),
    ("caffeine_apc_b_ma", "caffeine", "a+c,b,-a"),
    ("caffeine_a_b_apc", "caffeine", "a,b,a+c"),
    ("caffeine_rev", "caffeine", "-a,-b,c"),
    ("corundum_bca", "corundum", "b,c,a"),
    ("corundum_cmba", "corundum", "c,-b,a"),
    ("corundum_apc_b_ma", "corundum", "a+c,b,-a"),
    ("corundum_a_b_apc", "corundum", "a,b,a+c"),
    ("ilmenite_bca", "ilmenite", "b,c,a"),
    ("ilmenite_a_b_apc", "ilmenite", "a,b,a+c"),
    ("bi2te3_apc_b_ma", "bi2te3", "a+c,b,-a"),
    ("linbo3_cmba", "linbo3", "c,-b,a"),
    ("p212121_cmba", "p212121", "c,-b,a"),
    ("p63m_a_b_apc", "p63m", "a,b,a+c"),
    ("batio3_bca", "batio3", "b,c,a"),
]


def job_structure(name):
    cell, group, atoms = JOBS[name]
    cs = crystal.symmetry(unit_cell=[float(v) for v in cell.split()], space_group_symbol=group)
    scatterers = [xray.scatterer(label=l, site=(x, y, z), u=0.01, scattering_type=t) for l, t, x, y, z in atoms]
    return xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(scatterers))


def job_keywords(name):
    cell, group, atoms = JOBS[name]
    k = ["CELL " + cell, "SPGR " + group]
    k += ["ATOM %s %s %.6f %.6f %.6f" % (l, t, x, y, z) for l, t, x, y, z in atoms]
    return ";".join(k)


def rows(axes):
    """The rows of MATRIX of axes such as "a+c,b,-a": each new axis in the old ones."""
    out = []
    for term in axes.split(","):
        row = [0, 0, 0]
        sign = 1
        for ch in term:
            if ch in "+-":
                sign = -1 if ch == "-" else 1
            else:
                row["abc".index(ch)] += sign
                sign = 1
        out += row
    return " ".join(str(v) for v in out)


def main():
    out = ["# cctbx: structures in the cell of a new basis (tools/make_tessor_matrix_group_fixture.py)"]
    for case, name, axes in CASES:
        out.append("matrix | %s | %s" % (case, rows(axes)))
        if name in FILES:
            out.append("file | %s | %s" % (case, FILES[name]))
            xs = list(iotbx.cif.reader(file_path=DATA + FILES[name]).build_crystal_structures().values())[0]
        else:
            xs = job_structure(name)
            out.append("job | %s | %s" % (case, job_keywords(name)))
        t = xs.change_basis(sgtbx.change_of_basis_op(axes))
        out.append("cell | %s | %s" % (case, " ".join("%.5f" % v for v in t.unit_cell().parameters())))
        ops = [op.as_xyz() for op in t.space_group().all_ops()]
        out.append("ops | %s | %s" % (case, "; ".join(ops)))
        for s in t.scatterers():
            out.append("atom | %s | %s | %s" % (case, s.label, " ".join("%.6f" % v for v in s.site)))
    open("programs/tessor/tests/data/matrix_group_oracle.txt", "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
