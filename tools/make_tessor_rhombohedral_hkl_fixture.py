#!/usr/bin/python3
"""Writes programs/tessor/tests/data/rhombohedral_hkl_oracle.txt: the
reflections of crystals of the six rhombohedral groups between two 2theta
limits, on hexagonal axes and on rhombohedral axes (the same crystal turned
by cctbx's change_basis), as cctbx's unique set gives them (test fixture
only).

Lines: "job | case | keywords" (the crystal as calculator keywords),
"refl | case | d multiplicity" for each reflection of the unique set
without its systematic absences (Friedel mates one reflection), in
decreasing d.  The case is the group's name and "hex" or "rho".
Run once with /usr/bin/python3 from the source root.
"""
import math

from cctbx import crystal, miller, sgtbx, xray
from cctbx.array_family import flex

WAVE = 1.2
TWO_THETA = (10.0, 80.0)
# The hexagonal cells of common phases of each group.
GROUPS = [
    ("r3", "R 3", (6.0, 6.0, 9.0, 90, 90, 120)),
    ("rm3", "R -3", (5.0884, 5.0884, 14.0885, 90, 90, 120)),
    ("r3m", "R 3 m", (4.4, 4.4, 20.5, 90, 90, 120)),
    ("r3c", "R 3 c", (5.1483, 5.1483, 13.8631, 90, 90, 120)),
    ("rm3m", "R -3 m", (4.386, 4.386, 30.497, 90, 90, 120)),
    ("rm3c", "R -3 c", (4.7589, 4.7589, 12.991, 90, 90, 120)),
]
SITE = (0.11, 0.23, 0.37)
# Obverse hexagonal axes to rhombohedral axes.
TO_RHOMBOHEDRAL = "2/3*a+1/3*b+1/3*c,-1/3*a+1/3*b+1/3*c,-1/3*a-2/3*b+1/3*c"


def d_limits():
    return tuple(WAVE / (2 * math.sin(math.radians(t / 2))) for t in reversed(TWO_THETA))


def keywords(xs, symbol):
    c = xs.unit_cell().parameters()
    s = xs.scatterers()[0].site
    return "CELL %.5f %.5f %.5f %.4f %.4f %.4f;SPGR %s;WAVE %.4f;ATOM C1 C %.6f %.6f %.6f" % (
        c + (symbol, WAVE) + tuple(s))


def main():
    out = ["# cctbx: reflections of the rhombohedral groups on both axes (tools/make_tessor_rhombohedral_hkl_fixture.py)"]
    d_min, d_max = d_limits()
    for name, symbol, cell in GROUPS:
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        xs = xray.structure(crystal_symmetry=cs,
                            scatterers=flex.xray_scatterer([xray.scatterer("C1", SITE, u=0.01, scattering_type="C")]))
        rho = xs.change_basis(sgtbx.change_of_basis_op(TO_RHOMBOHEDRAL))
        assert str(rho.space_group_info()) == symbol + " :R", rho.space_group_info()
        for axes, s, text in (("hex", xs, symbol), ("rho", rho, symbol + " :R")):
            case = "%s_%s" % (name, axes)
            out.append("job | %s | %s" % (case, keywords(s, text)))
            ms = miller.build_set(s.crystal_symmetry(), anomalous_flag=False, d_min=d_min, d_max=d_max)
            ms = ms.remove_systematic_absences()
            rows = sorted(zip(ms.d_spacings().data(), ms.multiplicities().data()), key=lambda r: -r[0])
            for d, m in rows:
                out.append("refl | %s | %.5f %d" % (case, d, m))
    open("programs/tessor/tests/data/rhombohedral_hkl_oracle.txt", "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
