#!/usr/bin/python3
"""Independent values for the tests of the calculator's element tables.

Run from the project root with /usr/bin/python3; writes
programs/tessor/tests/data/elements/oracles.txt:
  mu   Z anode mu/rho      cctbx.eltbx.attenuation_coefficient at the K-alpha1
                           lines of the anode table, Z 1-92 (cctbx's rows for
                           Z 93 and 94 do not belong to those elements, and it
                           has none beyond 94)
  shannon ION CN SP CR IR  every row of pymatgen's Shannon radii (2022.11.7)
  lande3d ion g p_g p_S    3d ions from Hund's rules: g = 1 + (J(J+1) +
  lande4f ion L S J g p gJ S(S+1) - L(L+1)) / (2 J(J+1)), p = g sqrt(J(J+1))
  re   label i E b' b'' |b| python3-periodictable's ENERGY_DEPENDENT_TABLES
  f0   SYMBOL i s f0       it1992 form factor of cctbx at s = 0.02 (i - 1)
and checks the golden plot files of the tests with a numpy read of their
point rows (the result is the last block of the file).
"""
import math
import os

import numpy
import periodictable.nsf_tables as nsf_tables
from cctbx.eltbx import attenuation_coefficient, xray_scattering
import json

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "programs", "tessor", "tests", "data", "elements")
WAVES = (0.55942, 0.70932, 1.54059, 1.65805, 1.78919, 1.93631, 2.28988)
ANODES = ("Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr")


def hund(n, l):
    """(L, S, J) of the ground term of l^n."""
    m = list(range(l, -l - 1, -1))
    up = min(n, 2 * l + 1)
    down = n - up
    ml = sum(m[:up]) + sum(m[:down])
    S = (up - down) / 2
    L = abs(ml)
    J = abs(L - S) if n < 2 * l + 1 else L + S
    return L, S, J


def lande(L, S, J):
    if J == 0:
        return 0.0, 0.0
    g = 1 + (J * (J + 1) + S * (S + 1) - L * (L + 1)) / (2 * J * (J + 1))
    return g, g * math.sqrt(J * (J + 1))


def main():
    out = []
    for z in range(1, 93):
        t = attenuation_coefficient.table(z)
        for j, w in enumerate(WAVES):
            out.append("mu %d %s %.6g" % (z, ANODES[j], t.mu_rho_at_angstrom(w)))
    pm = json.load(open("/usr/lib/python3/dist-packages/pymatgen/core/periodic_table.json"))
    for el, e in pm.items():
        for ch, by_cn in (e.get("Shannon radii") or {}).items():
            c = int(ch)
            ion = el.upper() + ("+" if c > 0 else "-") + str(abs(c))
            for cn, by_spin in by_cn.items():
                for spin, r in by_spin.items():
                    sp = {"": "-", "High Spin": "HS", "Low Spin": "LS"}[spin]
                    code = cn.replace("PY", "py").replace("SQ", "sq")
                    out.append("shannon %s %s %s %g %g" % (ion, code, sp, r["crystal_radius"], r["ionic_radius"]))
    for ion, n in (("Ti3+", 1), ("V4+", 1), ("V3+", 2), ("Cr3+", 3), ("V2+", 3), ("Mn3+", 4), ("Cr2+", 4),
                   ("Fe3+", 5), ("Mn2+", 5), ("Fe2+", 6), ("Co2+", 7), ("Ni2+", 8), ("Cu2+", 9)):
        L, S, J = hund(n, 2)
        g, p = lande(L, S, J)
        out.append("lande3d %s %.6f %.6f %.6f" % (ion, g, p, 2 * math.sqrt(S * (S + 1))))
    for n, ion in enumerate(("Ce3+", "Pr3+", "Nd3+", "Pm3+", "Sm3+", "Eu3+", "Gd3+", "Tb3+", "Dy3+", "Ho3+", "Er3+",
                             "Tm3+", "Yb3+"), 1):
        L, S, J = hund(n, 3)
        g, p = lande(L, S, J)
        out.append("lande4f %s %g %g %g %.6f %.6f %.6f" % (ion, L, S, J, g, p, g * J))
    for (el, iso), rows in nsf_tables.ENERGY_DEPENDENT_TABLES.items():
        label = el + "_" + ("nat" if iso is None else str(iso))
        for i, r in enumerate(rows, 1):
            out.append("re %s %d %g %g %g %g" % (label, i, r[0], r[1], r[2], r[3]))
    fe = xray_scattering.it1992("Fe").fetch()
    for i in range(76):
        s = 0.02 * i
        out.append("f0 FE %d %.2f %.6f" % (i + 1, s, fe.at_stol(s)))

    # The golden plot files: their point rows read by numpy against the values above.
    checks = []
    golden = os.path.join(DATA, "FE_X_scat_fact_versus_stl.pgf")
    if os.path.exists(golden):
        a = numpy.loadtxt(golden, comments="#", usecols=(0, 1))
        ref = numpy.array([xray_scattering.it1992("Fe").fetch().at_stol(s) for s in a[:, 0]])
        checks.append("pgf FE_X_scat_fact_versus_stl.pgf rows %d max|f0-cctbx| %.5f" % (len(a), abs(a[:, 1] - ref).max()))
    golden = os.path.join(DATA, "neutrons_Sm_149_mod.pgf")
    if os.path.exists(golden):
        a = numpy.loadtxt(golden, comments="#", usecols=(0, 1))
        rows = numpy.array(nsf_tables.ENERGY_DEPENDENT_TABLES[("Sm", 149)])
        checks.append("pgf neutrons_Sm_149_mod.pgf rows %d max|E-table| %.6f max|b-0.1*|b|| %.6f" %
                      (len(a), abs(a[:, 0] - rows[:, 0]).max(), abs(a[:, 1] - 0.1 * rows[:, 3]).max()))
    golden = os.path.join(DATA, "neutrons_Dy_164.pgf")
    if os.path.exists(golden):
        a = numpy.loadtxt(golden, comments="#", usecols=(0, 1))
        rows = numpy.array(nsf_tables.ENERGY_DEPENDENT_TABLES[("Dy", 164)])
        ref = numpy.concatenate([0.1 * rows[:, 1], 0.1 * rows[:, 2], 0.1 * rows[:, 3]])
        checks.append("pgf neutrons_Dy_164.pgf rows %d max|b-table| %.6f" % (len(a), abs(a[:, 1] - ref).max()))
    out += checks
    with open(os.path.join(DATA, "oracles.txt"), "w") as f:
        f.write("# Made by tools/make_tessor_element_oracles.py (cctbx, pymatgen 2022.11.7, periodictable 1.6.0,\n"
                "# numpy); see the script for the meaning of each line.\n")
        f.write("\n".join(out) + "\n")
    print("\n".join(checks))


if __name__ == "__main__":
    main()
