#!/usr/bin/python3
"""Writes library/formats/tests/data/cif_structures_gemmi.txt: what an
independent CIF reader (gemmi's small-structure reader, Debian's
python3-gemmi 0.5.7) finds in the CIF fixtures of that folder, for the tests
of the CIF structure reader.  Made once with

    PYTHONPATH=<python3-gemmi unpacked>/usr/lib/python3/dist-packages \
        python3 tools/make_format_structure_fixtures.py

Per data block (every block that holds atom sites):
  block <file> <phase number> <block name>
  cell a b c alpha beta gamma
  group <IT number> <number of operators of the general position>
  site <label> <type symbol or -> x y z occupancy Uiso <0|1> U11 U22 U33 U12 U13 U23
A site whose U_iso_or_equiv is not given ("." or "?") and whose
anisotropic row is, has as Uiso the equivalent of its U_ij (a third of the
trace of U in Cartesian axes, gemmi's UnitCell.orth).
"""
import os

import gemmi

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "library", "formats", "tests", "data")
FILES = ["cod_Si.cif", "cod_Si_setting2.cif", "cod_NaCl.cif", "cod_CaF2_fluorite.cif", "cod_TiO2_rutile.cif",
         "cod_caffeine.cif", "cod_BaTiO3.cif", "cod_paracetamol.cif", "cod_ZnS_wurtzite.cif", "thpp.cif",
         "cu3182sup1.cif", "syntax_blocks.cif"]


def u_equivalent(cell, a):
    """Ueq of U_ij given on the reciprocal-length-scaled CIF axes:
    trace(O N U N O^T) / 3, N = diag(a*, b*, c*)."""
    o = cell.orth.mat.tolist()
    rec = cell.reciprocal()
    n = [rec.a, rec.b, rec.c]
    u = [[a.u11, a.u12, a.u13], [a.u12, a.u22, a.u23], [a.u13, a.u23, a.u33]]
    m = [[o[i][j] * n[j] for j in range(3)] for i in range(3)]
    t = 0.0
    for i in range(3):
        for j in range(3):
            for k in range(3):
                t += m[i][j] * u[j][k] * m[i][k]
    return t / 3.0


def main():
    out = ["# gemmi %s on the CIF fixtures; see tools/make_format_structure_fixtures.py" % gemmi.__version__]
    for f in FILES:
        doc = gemmi.cif.read(os.path.join(DATA, f))
        phase = 0
        for block in doc:
            if block.name.lower() == "global" and block.find_value("_atom_site_fract_x") is None \
                    and not block.find_loop("_atom_site_fract_x"):
                continue
            phase += 1
            ss = gemmi.make_small_structure_from_block(block)
            if not ss.sites:
                continue
            sg = ss.find_spacegroup()
            if sg is None:
                ops = [gemmi.Op(gemmi.cif.as_string(o)) for o in block.find_loop("_space_group_symop_operation_xyz") or
                       block.find_loop("_symmetry_equiv_pos_as_xyz")]
                sg = gemmi.find_spacegroup_by_ops(gemmi.GroupOps(ops)) if ops else None
            if sg is None and block.find_value("_space_group_name_Hall"):
                sg = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(gemmi.cif.as_string(
                    block.find_value("_space_group_name_Hall"))))
            c = ss.cell
            out.append("block %s %d %s" % (f, phase, block.name))
            out.append("cell %.6g %.6g %.6g %.6g %.6g %.6g" % (c.a, c.b, c.c, c.alpha, c.beta, c.gamma))
            out.append("group %d %d" % (sg.number, len(sg.operations())))
            for s in ss.sites:
                a = s.aniso
                has = 1 if a.nonzero() else 0
                u_iso = s.u_iso
                if has and u_iso == 0:
                    u_iso = u_equivalent(c, a)
                out.append("site %s %s %.6g %.6g %.6g %.6g %.6g %d %.6g %.6g %.6g %.6g %.6g %.6g" % (
                    s.label, s.type_symbol or "-", s.fract.x, s.fract.y, s.fract.z, s.occ, u_iso, has,
                    a.u11, a.u22, a.u33, a.u12, a.u13, a.u23))
    with open(os.path.join(DATA, "cif_structures_gemmi.txt"), "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
