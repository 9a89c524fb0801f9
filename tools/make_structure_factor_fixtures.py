#!/usr/bin/python3
"""Golden structure factors by direct summation (cctbx), for the tests of
library/structure_factor_calc.

The form-factor coefficients, anomalous terms (Cu K-alpha1 column) and
neutron scattering lengths are read from the library's own tables
(library/atoms/BRTL_Scattering_Chemical_Tables_data.cpp), so that only the
summation is compared.  X-rays and neutrons: cctbx gets the coefficients as
custom Gaussians (neutrons: a constant).  Electrons: cctbx sums each species
with a unit scattering factor and the script multiplies by the species'
Mott-Bethe form factor 0.023934 (Z - f0(s)) / s^2.

Library conventions written into the fixture: occupancy of a fully occupied
site = multiplicity / general multiplicity; u_iso = B / 8 pi^2;
beta = 2 pi^2 U* in the order 11 22 33 12 13 23.

Run: /usr/bin/python3 tools/make_structure_factor_fixtures.py
writes library/structure_factor_calc/tests/data/sf_golden.txt
"""
import math
import os
import re

from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "library/atoms/BRTL_Scattering_Chemical_Tables_data.cpp")
OUT = os.path.join(ROOT, "library/structure_factor_calc/tests/data/sf_golden.txt")
LAMBDA = 1.5406

src = open(DATA).read()
num = r"(-?[0-9.eE+-]+)f?"
XRAY = {}
for m in re.finditer(r'\{"([a-z+\-0-9]+)", (\d+), \{([^}]*)\}, \{([^}]*)\}, ' + num + r'\}', src):
    a = [float(v.strip().rstrip("f")) for v in m.group(3).split(",")]
    b = [float(v.strip().rstrip("f")) for v in m.group(4).split(",")]
    XRAY.setdefault(m.group(1), (int(m.group(2)), a, b, float(m.group(5))))
ANOM = {}
for m in re.finditer(r'\{"([a-z]{1,2})", \{([^}]*)\}, \{([^}]*)\}\}', src):
    fp = [float(v.strip().rstrip("f")) for v in m.group(2).split(",")]
    fpp = [float(v.strip().rstrip("f")) for v in m.group(3).split(",")]
    ANOM.setdefault(m.group(1), (fp[2], fpp[2]))  # Cu K-alpha1 column
NEUT = {}
for m in re.finditer(r'\{"([A-Z ]{1,2})", "[^"]*", \d+, (.*)\},\s*//', src):
    fields = m.group(2).split(",")
    NEUT.setdefault(m.group(1).strip(), float(fields[-3].strip().rstrip("f")))

# name, group (library symbol, cctbx symbol), cell, d_min, atoms:
# (label, element, x, y, z, occupancy (cctbx), B, beta or None)
STRUCTS = [
    ("NaCl", "F m -3 m", "F m -3 m", (5.64, 5.64, 5.64, 90, 90, 90), 0.9,
     [("Na1", "Na", 0, 0, 0, 1.0, 1.2, None), ("Cl1", "Cl", 0.5, 0.5, 0.5, 1.0, 0.9, None)]),
    ("P212121", "P 21 21 21", "P 21 21 21", (7.1, 8.3, 9.2, 90, 90, 90), 1.1,
     [("Fe1", "Fe", 0.1234, 0.2345, 0.3456, 1.0, 0.6, None),
      ("Si1", "Si", 0.4321, 0.0567, 0.7891, 0.8, 0.9, None),
      ("O1", "O", 0.2222, 0.6789, 0.1111, 1.0, 1.4, None)]),
    ("P21c", "P 21/c", "P 1 21/c 1", (6.2, 7.4, 8.1, 90, 103.5, 90), 1.1,
     [("Fe1", "Fe", 0.0, 0.0, 0.0, 1.0, 0.0, (0.004, 0.003, 0.0025, 0.0004, 0.0006, -0.0003)),
      ("Si1", "Si", 0.3111, 0.1722, 0.4133, 1.0, 0.0, (0.006, 0.004, 0.003, -0.0005, 0.0007, 0.0002)),
      ("O1", "O", 0.1711, 0.3822, 0.2233, 1.0, 1.1, None)]),
    ("P1", "P 1", "P 1", (5.1, 6.3, 7.2, 82.0, 95.0, 101.0), 1.2,
     [("Fe1", "Fe", 0.11, 0.22, 0.33, 1.0, 0.0, (0.005, 0.004, 0.003, 0.0008, -0.0006, 0.0004)),
      ("Si1", "Si", 0.61, 0.52, 0.13, 0.7, 0.0, (0.007, 0.005, 0.004, -0.0007, 0.0003, 0.0005)),
      ("O1", "O", 0.37, 0.84, 0.71, 1.0, 0.8, None)]),
    # Centre of symmetry off the origin (origin choice 1): the library builds
    # these from their Hall symbols, cctbx from the Hermann-Mauguin symbols.
    ("Pnnn1", "P 2 2 -1n", "P n n n :1", (6.0, 7.0, 8.0, 90, 90, 90), 1.2,
     [("C1", "C", 0.1, 0.2, 0.3, 1.0, 0.7, None),
      ("Fe1", "Fe", 0.0, 0.0, 0.0, 1.0, 0.5, None),
      ("O1", "O", 0.31, 0.07, 0.62, 0.9, 0.0, (0.006, 0.005, 0.004, 0.0006, -0.0004, 0.0003))]),
    ("Fddd1", "F 2 2 -1d", "F d d d :1", (8.0, 9.0, 10.0, 90, 90, 90), 1.2,
     [("Si1", "Si", 0.0, 0.0, 0.0, 1.0, 0.6, None),
      ("O1", "O", 0.05, 0.11, 0.17, 1.0, 1.0, None)]),
    ("P4n1", "P 4ab -1ab", "P 4/n :1", (7.0, 7.0, 5.0, 90, 90, 90), 1.1,
     [("Fe1", "Fe", 0.0, 0.0, 0.0, 1.0, 0.4, None),
      ("O1", "O", 0.13, 0.31, 0.22, 1.0, 0.0, (0.005, 0.005, 0.008, 0.0007, 0.0005, -0.0004))]),
    ("I41amd1", "I 4bw 2bw -1bw", "I 41/a m d :1", (6.6, 6.6, 6.0, 90, 90, 90), 1.0,
     [("Zr1", "Zr", 0.0, 0.0, 0.0, 1.0, 0.3, None),
      ("Si1", "Si", 0.0, 0.0, 0.5, 1.0, 0.4, None),
      ("O1", "O", 0.0, 0.0661, 0.1953, 1.0, 0.6, None)]),
    ("Fd-3m1", "F 4d 2 3 -1d", "F d -3 m :1", (10.0, 10.0, 10.0, 90, 90, 90), 1.0,
     [("Si1", "Si", 0.0, 0.0, 0.0, 1.0, 0.5, None),
      ("O1", "O", 0.01, 0.09, 0.18, 0.05, 1.2, None)]),
]


def build(cell, sg, atoms, bscale, rad, only=None):
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=sg)
    scs = flex.xray_scatterer()
    for lab, el, x, y, z, occ, b, beta in atoms:
        if only is not None and el != only:
            continue
        if beta is None:
            sc = xray.scatterer(label=lab, site=(x, y, z), u=bscale * b / (8 * math.pi ** 2), occupancy=occ)
        else:
            ustar = tuple(bscale * v / (2 * math.pi ** 2) for v in beta)
            sc = xray.scatterer(label=lab, site=(x, y, z), u=ustar, occupancy=occ)
            sc.scattering_type = el
        sc.scattering_type = el
        if rad == "XRA":
            sc.fp, sc.fdp = ANOM.get(el.lower(), (0.0, 0.0))
        scs.append(sc)
    xs = xray.structure(crystal_symmetry=cs, scatterers=scs)
    for sc, given in zip(xs.scatterers(), [a for a in atoms if only is None or a[1] == only]):
        # a site closer than 0.5 A to an image is moved onto the special
        # position; the fixture writes the given coordinates, so none may move
        if max(abs(u - v) for u, v in zip(sc.site, given[2:5])) > 1e-9:
            raise SystemExit("site %s moved to %s: choose one clear of special positions" % (given[0], sc.site))
    custom = {}
    for el in set(a[1] for a in atoms):
        if rad == "XRA":
            z, a, b, c = XRAY[el.lower()]
            custom[el] = xray_scattering.gaussian(a, b, c)
        elif rad == "NUC":
            custom[el] = xray_scattering.gaussian(NEUT[el.upper()])
        else:
            custom[el] = xray_scattering.gaussian(1.0)
    xs.scattering_type_registry(custom_dict=custom)
    return xs


def lib_occ(xs):
    order = xs.space_group().order_z()
    return [sc.occupancy * sc.multiplicity() / order for sc in xs.scatterers()]


def mott_bethe(el, s):
    z, a, b, c = XRAY[el.lower()]
    s2 = s * s
    if s2 == 0:
        return 0.023934 * sum(ai * bi for ai, bi in zip(a, b))
    f0 = sum(ai * math.exp(-bi * s2) for ai, bi in zip(a, b)) + c
    return 0.023934 * (z - f0) / s2


def main():
    out = []
    for name, libsg, sg, cell, dmin, atoms in STRUCTS:
        for rad in ("XRA", "NUC", "ELE"):
            for bscale in (0.0, 1.0):
                xs = build(cell, sg, atoms, bscale, rad)
                ms = miller.build_set(crystal_symmetry=xs, anomalous_flag=True, d_min=dmin)
                if name == "P212121":  # screw absences, which must vanish
                    extra = flex.miller_index([(1, 0, 0), (0, 3, 0), (0, 0, 5), (-3, 0, 0)])
                    ms = miller.set(xs, ms.indices().concatenate(extra), anomalous_flag=True)
                idx = ms.indices()
                if rad == "ELE":
                    fsum = [0j] * len(idx)
                    for el in sorted(set(a[1] for a in atoms)):
                        xe = build(cell, sg, atoms, bscale, rad, only=el)
                        f = ms.structure_factors_from_scatterers(xe, algorithm="direct").f_calc().data()
                        stol = ms.sin_theta_over_lambda_sq().data()
                        for i in range(len(idx)):
                            fsum[i] += mott_bethe(el, math.sqrt(stol[i])) * complex(f[i])
                    fc = fsum
                else:
                    fc = [complex(v) for v in ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()]
                stol = ms.sin_theta_over_lambda_sq().data()
                out.append("STRUCT %s %s B%d" % (name, rad, int(bscale)))
                out.append("GROUP %s" % libsg)
                out.append("CELL %s" % " ".join("%.6f" % v for v in cell))
                out.append("LAMBDA %.4f" % LAMBDA)
                occs = lib_occ(xs)
                for (lab, el, x, y, z, occ, b, beta), o in zip(atoms, occs):
                    bb = beta if beta is not None else (0,) * 6
                    out.append("ATOM %s %s %.6f %.6f %.6f %.8f %.6f %s %s" % (
                        lab, el, x, y, z, o, bscale * b, "aniso" if beta is not None else "isotr",
                        " ".join("%.8f" % (bscale * v) for v in bb)))
                for i, h in enumerate(idx):
                    out.append("REFL %d %d %d %.8f %.8e %.8e" % (h[0], h[1], h[2], math.sqrt(stol[i]),
                                                              fc[i].real, fc[i].imag))
                out.append("END")
    with open(OUT, "w") as f:
        f.write("# made by tools/make_structure_factor_fixtures.py (cctbx direct summation)\n")
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
