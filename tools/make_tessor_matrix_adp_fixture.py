#!/usr/bin/python3
"""Writes programs/tessor/tests/data/matrix_adp_oracle.txt: the atoms of
three sample structures in the cell of a new basis, computed with cctbx
(test fixture only).

Each line: case | label | x y z | U11 U22 U33 U12 U13 U23 | beta11 beta22
beta33 beta12 beta13 beta23, the U as a CIF gives them (over the new cell),
the betas of exp(-(beta11 h^2 + ... + 2 beta12 h k + ...)).  An isotropic
atom has no U and beta fields.  (A matrix whose axes are no lattice vectors
of the old group, such as thpp's a/2 + c/2, b, -a/2 + c/2, gives another
crystal: the calculator refuses its structure files, and it has no case
here.)
Run once with /usr/bin/python3 from the source root.
"""
import math

from cctbx import adptbx, sgtbx, xray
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


def main():
    out = ["# cctbx: atoms in the cell of a new basis (tools/make_tessor_matrix_adp_fixture.py)"]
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
