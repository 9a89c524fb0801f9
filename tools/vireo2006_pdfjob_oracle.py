#!/usr/bin/python3
"""Cell, space group and atoms of the CIF fixtures of vireo2006's QBF job
tests, as gemmi reads them; writes programs/vireo2006/tests/data/pdfjob.oracle.

One block per file: "file NAME", "cell a b c alpha beta gamma",
"group HM" (gemmi's Hermann-Mauguin symbol), "number N" (space-group
number), then "atom LABEL ELEMENT x y z occ" per site."""
import os
import gemmi

here = os.path.join(os.path.dirname(__file__), "..", "programs", "vireo2006", "tests", "data")
out = []
for name in ["Si.cif", "NaCl.cif", "TiO2_rutile.cif"]:
    block = gemmi.cif.read(os.path.join(here, name)).sole_block()
    st = gemmi.make_small_structure_from_block(block)
    c = st.cell
    # The files give old symbols ("F d 3 m"): the group is found from their
    # symmetry operators.
    ops = [gemmi.Op(gemmi.cif.as_string(t)) for t in block.find_loop("_symmetry_equiv_pos_as_xyz")]
    sg = gemmi.find_spacegroup_by_ops(gemmi.GroupOps(ops))
    out.append("file " + name)
    out.append("cell %.5f %.5f %.5f %.4f %.4f %.4f" % (c.a, c.b, c.c, c.alpha, c.beta, c.gamma))
    out.append("group " + sg.hm + " " + sg.ext)
    out.append("number %d" % sg.number)
    for s in st.sites:
        out.append("atom %s %s %.5f %.5f %.5f %.5f" % (s.label, s.element.name, s.fract.x, s.fract.y, s.fract.z, s.occ))
with open(os.path.join(here, "pdfjob.oracle"), "w") as f:
    f.write("\n".join(out) + "\n")
