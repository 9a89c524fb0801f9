#!/usr/bin/python3
"""Prints what gemmi's read_small_structure takes from a CIF file: the cell,
the space-group symbol and the sites, one per line, for the calculator's CIF
round-trip test (test-only).

    gemmi_small_structure.py FILE
"""
import sys

import gemmi

st = gemmi.read_small_structure(sys.argv[1])
c = st.cell
print("cell %.4f %.4f %.4f %.3f %.3f %.3f" % (c.a, c.b, c.c, c.alpha, c.beta, c.gamma))
sg = st.find_spacegroup()
if sg is None:
    # An older symbol gemmi does not know: the group of the listed operators.
    block = gemmi.cif.read_file(sys.argv[1]).sole_block()
    for tag in ("_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"):
        ops = [gemmi.cif.as_string(v) for v in block.find_values(tag)]
        if ops:
            sg = gemmi.find_spacegroup_by_ops(gemmi.GroupOps([gemmi.Op(o) for o in ops]))
            break
print("group %s" % (sg.xhm() if sg else "?"))
for s in st.sites:
    print("site %s %s %.5f %.5f %.5f %.4f" % (s.label, s.type_symbol, s.fract.x, s.fract.y, s.fract.z, s.occ))
