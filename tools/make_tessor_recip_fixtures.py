#!/usr/bin/python3
"""Reference numbers of the calculator's reciprocal-space and chemistry tests.

Writes programs/tessor/tests/data/recip_oracle.txt, one record a line:
  DHKL a b c alpha beta gamma wave h k l d stl q two_theta   (cctbx uctbx)
  CONV kind value wave stl d dstar q theta two_theta        (closed forms)
  CHEM name z volume weight density electrons               (cctbx tiny_pse)
two_theta is -1 when the reflection is out of reach of the wavelength.
Run with the system python (python3-cctbx):  /usr/bin/python3 tools/make_tessor_recip_fixtures.py
"""
import math
import os

from cctbx import uctbx
from cctbx.eltbx import tiny_pse

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "programs", "tessor", "tests", "data", "recip_oracle.txt")

CELLS = [
    # NaCl, a triclinic, a monoclinic and a hexagonal cell.
    ((5.64, 5.64, 5.64, 90, 90, 90), [(1, 1, 1), (2, 0, 0), (2, 2, 0), (3, 1, 1), (4, 4, 4)]),
    ((5.1, 6.3, 7.7, 81.2, 95.5, 104.3), [(1, 0, 0), (0, 1, 0), (1, -1, 2), (-2, 3, 1), (3, 3, -3)]),
    ((7.1, 9.3, 11.2, 90, 103.5, 90), [(1, 0, 0), (0, 0, 1), (1, 1, -1), (-2, 1, 3), (2, 0, 2)]),
    ((6.0, 6.0, 4.0, 90, 90, 120), [(1, 0, 0), (1, 1, 0), (1, 0, 1), (2, -1, 1), (3, 0, 2)]),
]
WAVE = 1.54059  # the copper K-alpha1 line: WAVE 1.5406 selects it


def dhkl_rows():
    for cell, hkls in CELLS:
        uc = uctbx.unit_cell(cell)
        for h in hkls:
            d = uc.d(h)
            stl = 1.0 / (2.0 * d)
            q = 4.0 * math.pi * stl
            tt = uc.two_theta(h, WAVE, deg=True) if WAVE / (2 * d) < 1 else -1.0
            yield "DHKL " + " ".join(f"{x:g}" for x in cell) + f" {WAVE} {h[0]} {h[1]} {h[2]} {d:.6f} {stl:.6f} {q:.6f} {tt:.5f}"


def conversions():
    cases = [("STL", 0.1), ("STL", 0.45), ("DHKL", 2.5), ("DHKL", 0.5), ("DSTAR", 0.8), ("QHKL", 3.0),
             ("THETA", 27.5), ("2THETA", 55.0), ("2THETA", 140.0)]
    for kind, v in cases:
        if kind == "STL":
            s = v
        elif kind == "DHKL":
            s = 1 / (2 * v)
        elif kind == "DSTAR":
            s = v / 2
        elif kind == "QHKL":
            s = v / (4 * math.pi)
        else:
            th = v if kind == "THETA" else v / 2
            s = math.sin(math.radians(th)) / WAVE
        d = 1 / (2 * s)
        t = WAVE / (2 * d)
        th = math.degrees(math.asin(t)) if t < 1 else 180.0
        yield f"CONV {kind} {v} {WAVE} {s:.6f} {d:.6f} {1 / d:.6f} {4 * math.pi * s:.6f} {th:.5f} {2 * th:.5f}"


def chemistry():
    def weight(formula):
        return sum(n * tiny_pse.table(sym).weight() for sym, n in formula)

    def electrons(formula):
        return sum(n * tiny_pse.table(sym).atomic_number() for sym, n in formula)

    nacl = [("Na", 1), ("Cl", 1)]
    v = 5.64 ** 3
    w = weight(nacl)
    yield f"CHEM NaCl 4 {v:.4f} {w:.4f} {4 * w / (0.6022 * v):.5f} {electrons(nacl)}"
    phenol = [("C", 6), ("H", 6), ("O", 1)]
    w = weight(phenol)
    yield f"CHEM C6H6O 4 1000 {w:.4f} {4 * w / (0.6022 * 1000):.5f} {electrons(phenol)}"


with open(OUT, "w") as f:
    f.write("# made by tools/make_tessor_recip_fixtures.py (cctbx uctbx, tiny_pse; closed forms)\n")
    for gen in (dhkl_rows, conversions, chemistry):
        for line in gen():
            f.write(line + "\n")
print(OUT)
