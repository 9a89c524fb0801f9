#!/usr/bin/python3
"""Ewald energies per site of a few ionic cells from pymatgen's Ewald
summation (Debian python3-pymatgen), for the tests of the bond-valence
module's Ewald energy.  Run once with /usr/bin/python3; writes
library/bond_valence/tests/data/ewald_pymatgen.txt.  The build never runs it.

Line format: name|a b c alpha beta gamma|x y z q; x y z q; ...|E (eV/site)
"""
import os

from pymatgen.analysis.ewald import EwaldSummation
from pymatgen.core import Lattice, Structure

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "library",
                   "bond_valence", "tests", "data", "ewald_pymatgen.txt")


def cell(name, lat, species, coords, charges):
    s = Structure(lat, species, coords)
    s.add_oxidation_state_by_site(charges)
    e = EwaldSummation(s, acc_factor=16.0).total_energy / len(s)
    p = lat.parameters
    sites = "; ".join("%.6f %.6f %.6f %g" % (c[0], c[1], c[2], q)
                      for c, q in zip(coords, charges))
    return "%s|%s|%s|%.7f" % (name, " ".join("%.5f" % v for v in p), sites, e)


def main():
    lines = []
    fcc = [(0, 0, 0), (0.5, 0.5, 0), (0.5, 0, 0.5), (0, 0.5, 0.5)]
    na = fcc
    cl = [((x + 0.5) % 1, y, z) for x, y, z in fcc]
    lines.append(cell("NaCl", Lattice.cubic(5.64), ["Na"] * 4 + ["Cl"] * 4,
                      na + cl, [1] * 4 + [-1] * 4))
    lines.append(cell("CsCl", Lattice.cubic(4.11), ["Cs", "Cl"],
                      [(0, 0, 0), (0.5, 0.5, 0.5)], [1, -1]))
    # Rutile TiO2 (P4_2/mnm, a 4.5937, c 2.9587, x(O) 0.30478).
    x = 0.30478
    lines.append(cell("TiO2 rutile", Lattice.tetragonal(4.5937, 2.9587),
                      ["Ti", "Ti", "O", "O", "O", "O"],
                      [(0, 0, 0), (0.5, 0.5, 0.5), (x, x, 0), (1 - x, 1 - x, 0),
                       (0.5 + x, 0.5 - x, 0.5), (0.5 - x, 0.5 + x, 0.5)],
                      [4, 4, -2, -2, -2, -2]))
    # A monoclinic cell with unequal charges (not a real compound): tests
    # the general metric.
    lines.append(cell("monoclinic", Lattice.monoclinic(5.1, 6.3, 7.2, 101.5),
                      ["Mg", "Mg", "O", "O"],
                      [(0.1, 0.2, 0.3), (0.6, 0.7, 0.8), (0.35, 0.45, 0.05),
                       (0.85, 0.95, 0.55)], [2, 2, -2, -2]))
    with open(OUT, "w") as f:
        f.write("# Ewald energies per site (eV) from pymatgen EwaldSummation; "
                "tools/make_bvs_ewald_fixture.py\n")
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
