#!/usr/bin/python3
"""Writes library/atoms/tests/data/chemical_oracles.txt: values of the
scattering tables from independent compilations, for the tests of the
built-in tables.  Made once with Debian's python3-gemmi and python3-cctbx:

    /usr/bin/python3 tools/make_chemical_fixtures.py

Lines:
  xray  <symbol> a1 a2 a3 a4 b1 b2 b3 b4 c    gemmi's it92 table, neutral atoms H-Cf
  bc    <symbol> <b_c in 1e-12 cm> <sigma_abs barn>   cctbx neutron_news_1992_table
  fp    <symbol> f'(Cr Fe Cu Mo Ag) f''(Cr Fe Cu Mo Ag)  cctbx Sasaki tables at K-alpha1
"""
import os

import gemmi
from cctbx.eltbx import neutron, sasaki

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "library", "atoms", "tests", "data", "chemical_oracles.txt")
KA1 = [2.28988, 1.93631, 1.54059, 0.70932, 0.55942]


def main():
    lines = ["# independent values for the tests of the chemical tables; see tools/make_chemical_fixtures.py"]
    for z in range(1, 99):
        el = gemmi.Element(z)
        c = el.it92.get_coefs()
        lines.append("xray %s %s" % (el.name, " ".join("%.7g" % v for v in c)))
    for z in range(1, 104):
        sym = gemmi.Element(z).name
        try:
            t = neutron.neutron_news_1992_table(sym, True)
        except Exception:
            continue
        b = t.bound_coh_scatt_length()
        lines.append("bc %s %.6g %.6g" % (sym, b.real / 10.0, t.abs_cross_sect()))
    for z in range(3, 98):
        sym = gemmi.Element(z).name
        try:
            t = sasaki.table(sym, True)
        except Exception:
            continue
        fp, fpp = [], []
        for lam in KA1:
            f = t.at_angstrom(lam)
            fp.append(f.fp())
            fpp.append(f.fdp())
        lines.append("fp %s %s %s" % (sym, " ".join("%.4f" % v for v in fp), " ".join("%.4f" % v for v in fpp)))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
