#!/usr/bin/python3
"""Writes programs/tessor/tests/data/matrix_adp_oracle.txt: the atoms of
three sample structures in the cell of a new basis, computed with cctbx
(test fixture only).

Each line: case | label | x y z | U11 U22 U33 U12 U13 U23 | beta11 beta22
beta33 beta12 beta13 beta23, the U as a CIF gives them (over the new cell),
the betas of exp(-(beta11 h^2 + ... + 2 beta12 h k + ...)).  An isotropic
atom has no U and beta fields.  A matrix of determinant 1/2 (no lattice
of the old group) goes the Cartesian way instead: each tensor made
Cartesian over the old axes and fractional again over the new axes, built
in the same Cartesian frame as the rows of the matrix times the old axes.
Run once with /usr/bin/python3 from the source root.
"""
import math

import numpy as np
from cctbx import adptbx, sgtbx, uctbx, xray
import iotbx.cif

DATA = "library/formats/tests/data/"
# case name, file, axes of the new cell in the old one (the rows of MATRIX)
CASES = [
    ("batio3_bca", "cod_BaTiO3.cif", "b,c,a"),
    ("thpp_apc", "thpp.cif", "a+c,b,c"),
    ("thpp_ins_bca", "thpp.ins", "b,c,a"),
]


def structure(name):
    if name.endswith(".ins"):
        return xray.structure.from_shelx(filename=DATA + name, strictly_shelxl=False)
    return list(iotbx.cif.reader(file_path=DATA + name).build_crystal_structures().values())[0]


# case name, file, the rows of MATRIX
CARTESIAN_CASES = [
    ("thpp_half", "thpp.cif", [[0.5, 0, 0.5], [0, 1, 0], [-0.5, 0, 0.5]]),
]


def cartesian_case(case, name, rows, out):
    xs = structure(name)
    old = xs.unit_cell()
    a_old = np.array(old.orthogonalization_matrix()).reshape(3, 3)  # columns: old axes
    m = np.array(rows, dtype=float)
    a_new = a_old @ m.T  # columns: new axes in the same frame
    f_new = np.linalg.inv(a_new)
    g = a_new.T @ a_new
    uc = uctbx.unit_cell(metrical_matrix=(g[0, 0], g[1, 1], g[2, 2], g[0, 1], g[0, 2], g[1, 2]))
    out.append("cell | %s | %s" % (case, " ".join("%.5f" % v for v in uc.parameters())))
    for s in xs.scatterers():
        x_new = f_new @ (a_old @ np.array(s.site))
        row = "atom | %s | %s | %s" % (case, s.label, " ".join("%.6f" % v for v in x_new))
        if s.flags.use_u_aniso():
            uc_ = np.array(adptbx.u_star_as_u_cart(old, s.u_star)).tolist()
            u_cart = np.array([[uc_[0], uc_[3], uc_[4]], [uc_[3], uc_[1], uc_[5]], [uc_[4], uc_[5], uc_[2]]])
            t = f_new @ u_cart @ f_new.T
            u_star = (t[0, 0], t[1, 1], t[2, 2], t[0, 1], t[0, 2], t[1, 2])
            u = adptbx.u_star_as_u_cif(uc, u_star)
            beta = [2 * math.pi ** 2 * v for v in u_star]
            row += " | %s | %s" % (" ".join("%.6f" % v for v in u), " ".join("%.7f" % v for v in beta))
        out.append(row)


def main():
    out = ["# cctbx: atoms in the cell of a new basis (tools/make_tessor_matrix_adp_fixture.py)"]
    for case, name, rows in CARTESIAN_CASES:
        cartesian_case(case, name, rows, out)
    for case, name, axes in CASES:
        xs = structure(name).change_basis(sgtbx.change_of_basis_op(axes))
        uc = xs.unit_cell()
        out.append("cell | %s | %s" % (case, " ".join("%.5f" % v for v in uc.parameters())))
        for s in xs.scatterers():
            row = "atom | %s | %s | %s" % (case, s.label, " ".join("%.6f" % v for v in s.site))
            if s.flags.use_u_aniso():
                u = adptbx.u_star_as_u_cif(uc, s.u_star)
                beta = [2 * math.pi ** 2 * v for v in s.u_star]
                row += " | %s | %s" % (" ".join("%.6f" % v for v in u), " ".join("%.7f" % v for v in beta))
            out.append(row)
    open("programs/tessor/tests/data/matrix_adp_oracle.txt", "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
