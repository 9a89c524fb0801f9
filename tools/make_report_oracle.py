#!/usr/bin/python3
"""Writes, with gemmi's CIF reader, the values the structural report copies
from an archive's loops, one line per row: the table, then the items in the
order the report prints them ("?" for an item the loop lacks).  The report
test compares the words of each table row of the text report with them.

Usage: make_report_oracle.py archive.cif out.txt"""
import sys
import gemmi

TABLES = [
    ("atom", ["_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
              "_atom_site_occupancy", "_atom_site_U_iso_or_equiv", "_atom_site_adp_type"]),
    ("aniso", ["_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
               "_atom_site_aniso_U_33", "_atom_site_aniso_U_23", "_atom_site_aniso_U_13",
               "_atom_site_aniso_U_12"]),
    ("bond", ["_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_distance",
              "_geom_bond_site_symmetry_2"]),
    ("angle", ["_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2",
               "_geom_angle_atom_site_label_3", "_geom_angle", "_geom_angle_site_symmetry_1",
               "_geom_angle_site_symmetry_3"]),
    ("torsion", ["_geom_torsion_atom_site_label_1", "_geom_torsion_atom_site_label_2",
                 "_geom_torsion_atom_site_label_3", "_geom_torsion_atom_site_label_4", "_geom_torsion",
                 "_geom_torsion_site_symmetry_1", "_geom_torsion_site_symmetry_2",
                 "_geom_torsion_site_symmetry_3", "_geom_torsion_site_symmetry_4"]),
    ("hbond", ["_geom_hbond_atom_site_label_D", "_geom_hbond_atom_site_label_H",
               "_geom_hbond_atom_site_label_A", "_geom_hbond_distance_DH", "_geom_hbond_distance_HA",
               "_geom_hbond_distance_DA", "_geom_hbond_angle_DHA", "_geom_hbond_site_symmetry_A"]),
]


def text(v):
    """A CIF value as the report prints it: quotes removed, "." and "?" kept."""
    return v if v in (".", "?") else gemmi.cif.as_string(v)


def main():
    doc = gemmi.cif.read_file(sys.argv[1])
    out = []
    block = doc[0]
    out.append("block " + block.name)
    for name in ["_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha", "_cell_angle_beta",
                 "_cell_angle_gamma", "_cell_volume", "_chemical_formula_sum", "_refine_ls_R_factor_gt"]:
        v = block.find_value(name)
        out.append("item %s %s" % (name, text(v) if v is not None else "?"))
    for table, names in TABLES:
        cols = [block.find_values(n) for n in names]
        length = max(len(c) for c in cols)
        for i in range(length):
            out.append(table + " " + " ".join(text(c[i]) if len(c) > i else "?" for c in cols))
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
