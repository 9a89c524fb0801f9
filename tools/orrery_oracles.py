#!/usr/bin/python3
"""Reference numbers for the tests of the reciprocal-space visualiser.

Run once with Debian's python3-cctbx and python3-numpy:
    /usr/bin/python3 tools/orrery_oracles.py programs/orrery/tests/data
It writes
  nacl_points.txt     every h k l (000 excluded) with d >= 1.2 A of the NaCl
                      cell (P1 build_set, both Friedel mates), d in A;
  rutile_icalc.txt    |F|^2 of the reflections of rutile.hkl by direct
                      summation (X-rays of 1.54056 A, IT1992 form factors,
                      f' and f'' of the Sasaki table);
  nacl_fcalc.txt      |F| of low-order reflections of NaCl (the same
                      summation; B 0.5, Cu K-alpha 1);
  ub_<geometry>.ang   angle files made from a known UB matrix, and
  ub.d                the d-spacing of each of their lines (A).
"""
import math
import sys

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from cctbx.eltbx import sasaki

out = sys.argv[1] if len(sys.argv) > 1 else "."


def nacl_points():
    cs = crystal.symmetry(unit_cell=(5.6393, 5.6393, 5.6393, 90, 90, 90), space_group_symbol="P1")
    ms = miller.build_set(cs, anomalous_flag=True, d_min=1.2)
    d = ms.d_spacings().data()
    with open(f"{out}/nacl_points.txt", "w") as f:
        for h, dd in sorted(zip(ms.indices(), d)):
            f.write("%4d%4d%4d %10.5f\n" % (h[0], h[1], h[2], dd))


def fcalc(cs, atoms, indices, lam=1.54056):
    b_to_u = 1.0 / (8.0 * math.pi ** 2)
    sc = flex.xray_scatterer()
    for label, xyz, biso, kind in atoms:
        s = xray.scatterer(label, xyz, u=biso * b_to_u, scattering_type=kind)
        t = sasaki.table(kind).at_angstrom(lam)
        s.fp, s.fdp = t.fp(), t.fdp()
        sc.append(s)
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    xs.scattering_type_registry(table="it1992")
    ms = miller.set(cs, flex.miller_index(indices), anomalous_flag=False)
    return ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()


def nacl_fcalc():
    cs = crystal.symmetry(unit_cell=(5.6393, 5.6393, 5.6393, 90, 90, 90), space_group_symbol="F m -3 m")
    idx = [(1, 1, 1), (2, 0, 0), (2, 2, 0), (3, 1, 1), (2, 2, 2), (4, 0, 0), (4, 2, 0)]
    fc = fcalc(cs, (("Na1", (0, 0, 0), 0.5, "Na"), ("Cl1", (0.5, 0.5, 0.5), 0.5, "Cl")), idx)
    with open(f"{out}/nacl_fcalc.txt", "w") as f:
        for h, v in zip(fc.indices(), fc.data()):
            f.write("%4d%4d%4d %12.4f\n" % (h[0], h[1], h[2], abs(v)))


def rutile_icalc():
    cs = crystal.symmetry(unit_cell=(4.593, 4.593, 2.959, 90, 90, 90), space_group_symbol="P 42/m n m")
    idx = []
    with open(f"{out}/rutile.hkl") as f:
        for line in f:
            w = line.split()
            if len(w) >= 3:
                idx.append(tuple(int(x) for x in w[:3]))
    fc = fcalc(cs, (("Ti1", (0, 0, 0), 0.42002, "Ti"), ("O1", (0.3051, 0.3051, 0), 0.60007, "O")), idx)
    with open(f"{out}/rutile_icalc.txt", "w") as f:
        for h, v in zip(fc.indices(), fc.data()):
            f.write("%4d%4d%4d %14.4f\n" % (h[0], h[1], h[2], abs(v) ** 2))


def angle_files():
    """Setting angles of reflections of a known UB (orthorhombic cell
    5 x 6 x 7 A, turned), lambda 0.71073 A, sample-detector distance 100."""
    lam, dist = 0.71073, 100.0
    b = np.diag([1 / 5.0, 1 / 6.0, 1 / 7.0])
    a1, a2 = math.radians(20), math.radians(35)
    u = np.array([[math.cos(a1), -math.sin(a1), 0], [math.sin(a1), math.cos(a1), 0], [0, 0, 1]]) @ np.array(
        [[1, 0, 0], [0, math.cos(a2), -math.sin(a2)], [0, math.sin(a2), math.cos(a2)]])
    ub = u @ b
    hkls = [(1, 0, 0), (0, 1, 1), (1, 2, 0), (2, 1, 3), (-1, 3, 2), (3, -2, 1), (0, 0, 4), (2, 2, 2)]
    rows = {g: [] for g in ("bis", "4c0d", "4c2d", "nb0d", "nb2d")}
    ds = []
    for i, h in enumerate(hkls):
        z = ub @ np.array(h, float)
        q = np.linalg.norm(z)
        d = 1.0 / q
        ds.append(d)
        th = math.degrees(math.asin(q * lam / 2.0))
        chi = math.degrees(math.atan2(z[2], math.hypot(z[0], z[1])))
        phi = math.degrees(math.atan2(z[1], z[0]))
        inten = 10.0 * (i + 1)
        rows["bis"].append((th, chi, phi, inten))
        rows["4c0d"].append((2 * th, th, chi, phi, inten))
        # Two-dimensional detectors: the pixel (x, y) at distance D, its
        # direction turned about z by gamma, must make 2 theta with the beam.
        el = 0.3 * (2 * th)  # part of the scattering out of the plane
        y = dist * math.tan(math.radians(el))
        c = math.cos(math.radians(2 * th)) * math.hypot(dist, y) / dist
        gam = math.degrees(math.acos(max(-1.0, min(1.0, c))))
        rows["4c2d"].append((gam, 0.0, chi, phi, 0.0, y, inten))
        rows["nb0d"].append((2 * th, 0.0, 15.0 + i, inten))
        nu = 5.0
        rows["nb2d"].append((gam - nu, nu, 12.0 + i, 0.0, y, inten))
    for g, r in rows.items():
        with open(f"{out}/ub_{g}.ang", "w") as f:
            for line in r:
                f.write(" ".join("%10.5f" % v for v in line) + "\n")
    with open(f"{out}/ub.d", "w") as f:
        for d in ds:
            f.write("%12.7f\n" % d)


nacl_points()
nacl_fcalc()
rutile_icalc()
angle_files()
