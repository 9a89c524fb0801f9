#!/usr/bin/python3
"""Writes library/formats/tests/data/cif_dialects_cctbx.txt: the structure
of each CIF fixture of a dialect that other programs write (the DDLm names
of CIF2 writers, B_ij with B(iso) "." of inorganic databases, beta_ij of
older files, labels without type symbols of mineral databases), for the
tests of the CIF structure readers.

The items are read by gemmi's CIF parser (Debian's python3-gemmi), looked
up in either form of their names; the displacements are turned into U by
cctbx's adptbx (Debian's python3-cctbx): U = B / 8 pi^2, U from beta over
the reciprocal lengths, Ueq as the third of the trace of U in Cartesian
axes; the element of a label from its leading letters that cctbx's table
of elements knows.  Run with /usr/bin/python3 tools/make_cif_dialect_fixtures.py.

Lines, as in cif_structures_gemmi.txt:
  block <file> <phase number> <block name>
  cell a b c alpha beta gamma
  group <IT number> <number of operators of the general position>
  site <label> <type symbol or element> x y z occupancy Ueq <0|1> U11 U22 U33 U12 U13 U23
"""
import os
import re

import gemmi
from cctbx import adptbx, sgtbx, uctbx
from cctbx.eltbx import tiny_pse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "library", "formats", "tests", "data")
FILES = ["dialect_ddlm.cif", "dialect_bij.cif", "dialect_beta.cif", "dialect_labels.cif"]
IJ = ["11", "22", "33", "12", "13", "23"]


def number(text):
    """The value of a CIF number without its deviation; None for ? and ."""
    if text in ("?", "."):
        return None
    return float(re.sub(r"\(\d+\)$", "", text))


def value(block, name):
    """An item under its older name or its DDLm one (the first dot after
    the category for the underscore)."""
    for n in names(name):
        v = block.find_value(n)
        if v is not None:
            return v
    return None


def names(name):
    out = [name]
    parts = name[1:].split("_")
    for k in range(1, len(parts)):
        out.append("_" + "_".join(parts[:k]) + "." + "_".join(parts[k:]))
    return out


def column(block, prefix, tags):
    """The loop holding prefix + tags[0] in either form: {tag: values}, None
    for a column the loop does not have ("?" before an optional tag)."""
    for dotted in (False, True):
        p = prefix[:-1] + "." if dotted else prefix
        t = block.find(p, tags)
        if t:
            return {tag.lstrip("?"): [t[r][i] if t.has_column(i) else None for r in range(len(t))]
                    for i, tag in enumerate(tags)}
    return None


def element(label):
    letters = re.match(r"[A-Za-z]*", label).group(0)[:2]
    for k in (2, 1):
        s = letters[:k].capitalize()
        if len(s) == k:
            try:
                if tiny_pse.table(s).symbol() == s:  # (the table reads "Ow" as O)
                    return s
            except RuntimeError:
                pass
    return None


def main():
    out = ["# gemmi %s and cctbx on the CIF dialect fixtures; see tools/make_cif_dialect_fixtures.py"
           % gemmi.__version__]
    for f in FILES:
        doc = gemmi.cif.read(os.path.join(DATA, f))
        block = doc[0]
        cell = [number(value(block, "_cell_" + n)) for n in
                ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma")]
        uc = uctbx.unit_cell(cell)
        hm = value(block, "_space_group_name_H-M_alt") or value(block, "_symmetry_space_group_name_H-M")
        sg = sgtbx.space_group_info(gemmi.cif.as_string(hm))
        out.append("block %s 1 %s" % (f, block.name))
        out.append("cell %.6g %.6g %.6g %.6g %.6g %.6g" % tuple(cell))
        out.append("group %d %d" % (sg.type().number(), sg.group().order_z()))
        sites = column(block, "_atom_site_", ["label", "?type_symbol", "fract_x", "fract_y", "fract_z", "?occupancy",
                                              "?U_iso_or_equiv", "?B_iso_or_equiv"])
        aniso = {}
        for kind in ("U", "B", "beta"):
            rows = column(block, "_atom_site_aniso_", ["label"] + ["%s_%s" % (kind, ij) for ij in IJ])
            if not rows:
                continue
            for r, lab in enumerate(rows["label"]):
                t = [number(rows["%s_%s" % (kind, ij)][r]) for ij in IJ]
                if kind == "B":
                    u = [adptbx.b_as_u(x) for x in t]
                elif kind == "beta":
                    # cctbx's order is 11 22 33 12 13 23 too.
                    u = list(adptbx.beta_as_u_cif(uc, tuple(t)))
                else:
                    u = t
                aniso[lab] = u
            break
        for r, lab in enumerate(sites["label"]):
            typ = sites["type_symbol"][r]
            typ = gemmi.cif.as_string(typ) if typ not in (None, "?", ".") else element(lab)
            x = [number(sites[c][r]) for c in ("fract_x", "fract_y", "fract_z")]
            occ = sites["occupancy"][r]
            occ = number(occ) if occ is not None and number(occ) is not None else 1.0
            u_iso = sites["U_iso_or_equiv"][r]
            b_iso = sites["B_iso_or_equiv"][r]
            u = aniso.get(lab)
            if u_iso is not None and number(u_iso) is not None:
                ueq = number(u_iso)
            elif b_iso is not None and number(b_iso) is not None:
                ueq = adptbx.b_as_u(number(b_iso))
            else:
                ueq = adptbx.u_cart_as_u_iso(adptbx.u_cif_as_u_cart(uc, tuple(u)))
            out.append("site %s %s %.6g %.6g %.6g %.6g %.6g %d %.6g %.6g %.6g %.6g %.6g %.6g" % (
                (lab, typ) + tuple(x) + (occ, ueq, 1 if u else 0) + tuple(u or [0] * 6)))
    with open(os.path.join(DATA, "cif_dialects_cctbx.txt"), "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
