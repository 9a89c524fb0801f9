#!/usr/bin/python3
"""Oracles of the calculator's structure factors, reflection lists and
simulated powder patterns (programs/tessor/tests/test_sfcalc.cpp).

Writes programs/tessor/tests/data/sfcalc_oracles.txt with sections:

ND      NaCl (a 5.64, B 0), neutrons of 1.5 A, 2theta 10-150: pymatgen's
        NDCalculator peaks "2theta I/Imax" (its Lorentz factor differs from
        the calculator's by a constant, so only I/Imax is compared).
XRD     pymatgen's XRDCalculator (Cu K-alpha1) peak positions with the summed
        multiplicity of their families, "name 2theta mult", for NaCl and
        the P 21/c structure below, 2theta 5-60.
FX      |F|^2 of the P 21/c structure by cctbx direct summation, X-rays of
        1.54059 A with the library's own form factors, f' and f'' (read from
        the library tables as tools/make_structure_factor_fixtures.py does):
        "h k l |F|^2" for every index of each set of equivalents.
FS      Complex F without anomalous terms (the SF_HKL listing):
        "h k l A B".
NACLX   100 I(111) / I(200) of NaCl (B 0) with X-rays of 1.54059 A, from the
        direct-summation |F|^2 and the calculator's X-ray Lp.
PV, TCH The profile sum of the NaCl neutron pattern re-implemented with
        numpy from the reflection positions and intensities computed here
        (library scattering lengths, Lp = 1 / (2 sin^2 theta cos theta)):
        "2theta Ycalc" at every grid point; PV with size and strain
        broadening, TCH without.

Run: /usr/bin/python3 tools/make_tessor_sfcalc_fixtures.py
"""
import itertools
import math
import os
import sys

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.eltbx import xray_scattering
from cctbx.array_family import flex
from pymatgen.core import Lattice, Structure
from pymatgen.analysis.diffraction.neutron import NDCalculator
from pymatgen.analysis.diffraction.xrd import XRDCalculator

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_structure_factor_fixtures as lib  # noqa: E402  (the library's tables)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "programs/tessor/tests/data/sfcalc_oracles.txt")

# The P 21/c structure of the tests: label, element, x, y, z, B, occupancy.
P21C_CELL = (7.1, 9.3, 8.2, 90, 104.5, 90)
P21C_ATOMS = [("Fe1", "Fe", 0.0, 0.0, 0.0, 0.8, 1.0),
              ("O1", "O", 0.213, 0.117, 0.302, 1.1, 1.0),
              ("C1", "C", 0.381, 0.244, 0.155, 1.3, 1.0),
              ("N1", "N", 0.095, 0.412, 0.361, 1.6, 0.8)]
LAMBDA_CU = 1.54059
SF_LISTED = [(1, 0, 0), (-1, 1, 1), (1, -1, -1), (1, 1, -1), (-1, -1, 1), (2, 1, 3), (-2, 1, -3), (2, -1, 3)]


def nacl():
    return Structure.from_spacegroup("Fm-3m", Lattice.cubic(5.64), ["Na", "Cl"], [[0, 0, 0], [0.5, 0.5, 0.5]])


def p21c_pmg():
    a, b, c, al, be, ga = P21C_CELL
    return Structure.from_spacegroup("P2_1/c", Lattice.from_parameters(a, b, c, al, be, ga),
                                     [e for _, e, *_ in P21C_ATOMS], [p[2:5] for p in P21C_ATOMS])


def p21c_cctbx(anomalous):
    cs = crystal.symmetry(unit_cell=P21C_CELL, space_group_symbol="P 1 21/c 1")
    scs = flex.xray_scatterer()
    for lab, el, x, y, z, b, occ in P21C_ATOMS:
        sc = xray.scatterer(label=lab, site=(x, y, z), u=b / (8 * math.pi ** 2), occupancy=occ)
        sc.scattering_type = el
        if anomalous:
            sc.fp, sc.fdp = lib.ANOM.get(el.lower(), (0.0, 0.0))
        scs.append(sc)
    xs = xray.structure(crystal_symmetry=cs, scatterers=scs)
    custom = {}
    for el in set(a[1] for a in P21C_ATOMS):
        z, a, b, c = lib.XRAY[el.lower()]
        custom[el] = xray_scattering.gaussian(a, b, c)
    xs.scattering_type_registry(custom_dict=custom)
    return xs


# ---- the profile of the calculator's pattern simulation, re-implemented ----
B_NA, B_CL = lib.NEUT["NA"], lib.NEUT["CL"]


def nacl_neutron_reflections(lam, ttmin, ttmax):
    smin = math.sin(math.radians(ttmin / 2)) / lam
    smax = math.sin(math.radians(ttmax / 2)) / lam
    pos, inten = [], []
    n = 12
    for h, k, l in itertools.product(range(n + 1), repeat=3):
        if not (h >= k >= l):
            continue
        par = {h % 2, k % 2, l % 2}
        if len(par) != 1 or (h, k, l) == (0, 0, 0):
            continue
        s = math.sqrt(h * h + k * k + l * l) / (2 * 5.64)
        if s < smin or s > smax:
            continue
        mult = len({q for p in set(itertools.permutations((h, k, l))) for q in itertools.product(*[(v, -v) for v in p])})
        f = 4 * (B_NA + B_CL) if h % 2 == 0 else 4 * (B_NA - B_CL)
        th = math.asin(lam * s)
        lp = 1 / (2 * math.sin(th) ** 2 * math.cos(th))
        pos.append(2 * math.degrees(th))
        inten.append(f * f * lp * mult)
    # The calculator holds the angles in single precision.
    return np.float32(pos).astype(np.float64), np.array(inten)


def h_eta(hg, hl):
    h = (hg ** 5 + 2.69269 * hg ** 4 * hl + 2.42843 * hg ** 3 * hl ** 2 + 4.47163 * hg ** 2 * hl ** 3
         + 0.07842 * hg * hl ** 4 + hl ** 5) ** 0.2
    q = hl / h
    return h, 1.36603 * q - 0.47719 * q ** 2 + 0.11116 * q ** 3


def broaden(tt, hg, hl, lam, size, strain):
    th = np.radians(tt / 2)
    if size:
        hl = hl + (2 * lam / (math.pi * size * np.cos(th))) * 180 / math.pi
    if strain:
        hs = 8 * strain * np.tan(th) * 0.46971864 * 180 / math.pi
        hg = np.sqrt(hg ** 2 + hs ** 2)
    return hg, hl


def profile(kind, lam, ttmin, ttmax, step, p, size=None, strain=None):
    pos, inten = nacl_neutron_reflections(lam, ttmin, ttmax)
    npts = int((ttmax - ttmin) / step)
    tt = ttmin + np.arange(npts) * float(np.float32(step))  # the step setting is single precision
    t = np.tan(np.radians(tt / 2))
    if kind == "PV":
        h = np.sqrt(p["U"] * t * t + p["V"] * t + p["W"])
        eta = p["eta0"] + p["eta1"] * tt
        hg = h * np.sqrt(np.maximum(1 - 0.74417 * eta - 0.24781 * eta ** 2 - 0.0081 * eta ** 3, 0))
        hl = h * (0.72928 * eta + 0.19289 * eta ** 2 + 0.07783 * eta ** 3)
    else:
        hg = np.sqrt(p["U"] * t * t + p["V"] * t + p["W"])
        hl = p["X"] * t + p["Y"] / np.cos(np.radians(tt / 2)) + p["Z"]
    hg, hl = broaden(tt, hg, hl, lam, size, strain)
    h, eta = h_eta(hg, hl)
    y = np.zeros(npts)
    for k in range(npts):
        d = pos - tt[k]
        m = np.abs(d) < 2 * h[k] * 20
        x2 = d[m] ** 2 / h[k] ** 2
        y[k] = np.sum(inten[m] * ((1 - eta[k]) * (2 / h[k]) * 0.46971864 * np.exp(-2.7725887 * x2)
                                  + eta[k] * (2 / (math.pi * h[k])) / (1 + 4 * x2)))
    return tt, 100.0 * y + 50.0  # neutron scale 100, background 50


NEUTRON_PV = {"U": 0.0146, "V": -0.0375, "W": 0.0475, "eta0": 0.01, "eta1": 0.0}
NEUTRON_TCH = {"U": 0.0097, "V": -0.0356, "W": 0.0493, "X": 0.0, "Y": 0.0089, "Z": 0.0}


def main():
    out = ["# made by tools/make_tessor_sfcalc_fixtures.py (pymatgen, cctbx direct summation, numpy)"]
    nd = NDCalculator(wavelength=1.5).get_pattern(nacl(), scaled=True, two_theta_range=(10, 150))
    out.append("ND %d" % len(nd.x))
    out += ["%.5f %.5f" % (x, y) for x, y in zip(nd.x, nd.y)]

    for name, st in (("NaCl", nacl()), ("P21c", p21c_pmg())):
        xrd = XRDCalculator(wavelength="CuKa1").get_pattern(st, scaled=True, two_theta_range=(5, 60))
        out.append("XRD %s %d" % (name, len(xrd.x)))
        for x, fams in zip(xrd.x, xrd.hkls):
            out.append("%.5f %d" % (x, sum(f["multiplicity"] for f in fams)))

    xs = p21c_cctbx(True)
    ms = miller.build_set(crystal_symmetry=xs, anomalous_flag=True, d_min=LAMBDA_CU / (2 * math.sin(math.radians(20))))
    fp1 = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().expand_to_p1()
    out.append("FX %d" % fp1.size())
    out += ["%d %d %d %.4f" % (h + (abs(complex(f)) ** 2,)) for h, f in zip(fp1.indices(), fp1.data())]

    # NaCl, B 0, X-rays: 100 I(111) / I(200) with I = |F|^2 Lp m and the
    # X-ray Lp of the calculator (polarisation 0.79).
    cs = crystal.symmetry(unit_cell=(5.64, 5.64, 5.64, 90, 90, 90), space_group_symbol="F m -3 m")
    scs = flex.xray_scatterer()
    for lab, el, x in (("Na1", "Na", 0.0), ("Cl1", "Cl", 0.5)):
        sc = xray.scatterer(label=lab, site=(x, x, x), u=0.0)
        sc.scattering_type = el
        sc.fp, sc.fdp = lib.ANOM[el.lower()]
        scs.append(sc)
    xn = xray.structure(crystal_symmetry=cs, scatterers=scs)
    xn.scattering_type_registry(custom_dict={el: xray_scattering.gaussian(*lib.XRAY[el.lower()][1:]) for el in ("Na", "Cl")})
    msn = miller.set(cs, flex.miller_index([(1, 1, 1), (2, 0, 0)]), anomalous_flag=True)
    fn = msn.structure_factors_from_scatterers(xn, algorithm="direct").f_calc().data()
    inten = []
    for (h, k, l), f, m in zip(msn.indices(), fn, (8, 6)):
        th = math.asin(LAMBDA_CU * math.sqrt(h * h + k * k + l * l) / (2 * 5.64))
        lp = (1 + 0.79 * math.cos(2 * th) ** 2) / (2 * math.sin(th) ** 2 * math.cos(th))
        inten.append(abs(complex(f)) ** 2 * lp * m)
    out.append("NACLX 1")
    out.append("%.4f" % (100 * inten[0] / inten[1]))

    xs0 = p21c_cctbx(False)
    ms0 = miller.set(xs0, flex.miller_index(SF_LISTED), anomalous_flag=True)
    f0 = ms0.structure_factors_from_scatterers(xs0, algorithm="direct").f_calc().data()
    out.append("FS %d" % len(f0))
    out += ["%d %d %d %.5f %.5f" % (h + (complex(f).real, complex(f).imag)) for h, f in zip(SF_LISTED, f0)]

    for kind, params, size, strain in (("PV", NEUTRON_PV, 800.0, 0.001), ("TCH", NEUTRON_TCH, None, None)):
        tt, y = profile(kind, 1.5, 20.0, 100.0, 0.025, params, size, strain)
        out.append("%s %d" % (kind, len(tt)))
        out += ["%.5f %.5f" % (a, b) for a, b in zip(tt, y)]

    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
