#!/usr/bin/python3
"""Reference reflection lists for the plotting program's hkl list tests.

For each case: the unique reflections (Friedel's law applied) between two
2theta limits at a wavelength, as python3-cctbx's miller.build_set gives
them, with the multiplicity and d; each reflection is followed by every
index triple of its orbit (Friedel mates included) so that a test can map
its own representative to the reference one.

Run once: /usr/bin/python3 tools/vireo_hkl_oracle.py > programs/vireo/tests/data/hkl.oracle
"""
import math
from cctbx import crystal, miller

CASES = [
    ("Si", (5.4309, 5.4309, 5.4309, 90, 90, 90), "F d -3 m", 1.540598, 0.0, 120.0),
    ("P21c", (5.1, 7.3, 9.2, 90, 104.5, 90), "P 1 21/c 1", 1.540598, 10.0, 60.0),
]

print("# case a b c alpha beta gamma symbol lambda 2theta_min 2theta_max count")
print("# ref h k l multiplicity d ; then orbit lines: o h k l")
for name, cell, symbol, lam, tmin, tmax in CASES:
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    d_min = lam / (2.0 * math.sin(math.radians(tmax / 2.0)))
    ms = miller.build_set(crystal_symmetry=cs, anomalous_flag=False, d_min=d_min)
    d_max = lam / (2.0 * math.sin(math.radians(tmin / 2.0))) if tmin > 0 else None
    if d_max is not None:
        ms = ms.resolution_filter(d_max=d_max)
    mult = ms.multiplicities().data()
    ds = ms.d_spacings().data()
    rows = sorted(zip(ms.indices(), mult, ds), key=lambda r: -r[2])
    print("case %s %s %s %.6f %.4f %.4f %d" % (name, " ".join("%g" % v for v in cell), symbol.replace(" ", "_"),
                                              lam, tmin, tmax, len(rows)))
    sg = cs.space_group()
    for h, m, d in rows:
        print("ref %d %d %d %d %.6f" % (h[0], h[1], h[2], m, d))
        orbit = set()
        for op in sg.smx():
            r = op.r().as_double()
            e = tuple(int(round(sum(h[i] * r[3 * i + j] for i in range(3)))) for j in range(3))
            orbit.add(e)
            orbit.add(tuple(-v for v in e))
        for e in sorted(orbit):
            print("o %d %d %d" % e)
