#!/usr/bin/python3
"""Oxidation states of a few binary and ternary compounds from pymatgen
(Debian python3-pymatgen), for the formal-charge test: the structure is
built by pymatgen from its space group and published cell, its composition's
most probable charge-balanced guess (Composition.oxi_state_guesses, which
averages a mixed valence over the sites of an element) gives the charge of
each element.  Run once with /usr/bin/python3; writes
library/bond_valence/tests/data/charges_pymatgen.txt.  The build never runs it.

Line format:
  name|Hall symbol|a b c alpha beta gamma|label el mult x y z; ...|charge; ...
"""
import os

from pymatgen.core import Lattice, Structure

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "library",
                   "bond_valence", "tests", "data", "charges_pymatgen.txt")

# name, space group (Hermann-Mauguin for pymatgen, Hall for the test), cell,
# atoms: label, element, site multiplicity, x, y, z
CASES = [
    ("NaCl rock salt", "Fm-3m", "-F 4 2 3", (5.64, 5.64, 5.64, 90, 90, 90),
     [("Na1", "Na", 4, 0, 0, 0), ("Cl1", "Cl", 4, 0.5, 0.5, 0.5)]),
    # Magnetite, origin choice 2, u(O) = 0.2549.
    ("Fe3O4 magnetite", "Fd-3m:2", "-F 4vw 2vw 3", (8.396, 8.396, 8.396, 90, 90, 90),
     [("Fe1", "Fe", 8, 0.125, 0.125, 0.125), ("Fe2", "Fe", 16, 0.5, 0.5, 0.5),
      ("O1", "O", 32, 0.2549, 0.2549, 0.2549)]),
    ("SrTiO3 perovskite", "Pm-3m", "-P 4 2 3", (3.905, 3.905, 3.905, 90, 90, 90),
     [("Sr1", "Sr", 1, 0, 0, 0), ("Ti1", "Ti", 1, 0.5, 0.5, 0.5), ("O1", "O", 3, 0.5, 0.5, 0)]),
    ("MgAl2O4 spinel", "Fd-3m:2", "-F 4vw 2vw 3", (8.0832, 8.0832, 8.0832, 90, 90, 90),
     [("Mg1", "Mg", 8, 0.125, 0.125, 0.125), ("Al1", "Al", 16, 0.5, 0.5, 0.5),
      ("O1", "O", 32, 0.2624, 0.2624, 0.2624)]),
    # Ilmenite, hexagonal axes.
    ("FeTiO3 ilmenite", "R-3", "-R 3", (5.088, 5.088, 14.09, 90, 90, 120),
     [("Fe1", "Fe", 6, 0, 0, 0.3554), ("Ti1", "Ti", 6, 0, 0, 0.1464),
      ("O1", "O", 18, 0.317, 0.020, 0.245)]),
    # Lithium cobalt oxide, hexagonal axes, z(O) = 0.2396.
    ("LiCoO2", "R-3m", "-R 3 2\"", (2.8156, 2.8156, 14.0542, 90, 90, 120),
     [("Li1", "Li", 3, 0, 0, 0.5), ("Co1", "Co", 3, 0, 0, 0), ("O1", "O", 6, 0, 0, 0.2396)]),
]


def main():
    out = ["# Oxidation states from pymatgen's Composition.oxi_state_guesses",
           "# (most probable guess) of the structures below; written by",
           "# tools/make_bvs_charges_fixture.py."]
    for name, hm, hall, cell, atoms in CASES:
        lat = Lattice.from_parameters(*cell)
        s = Structure.from_spacegroup(hm, lat, [a[1] for a in atoms], [a[3:] for a in atoms])
        # The multiplicities given must be those of the expanded structure.
        counts = {}
        for site in s:
            counts[site.specie.symbol] = counts.get(site.specie.symbol, 0) + 1
        for el in counts:
            assert counts[el] == sum(a[2] for a in atoms if a[1] == el), (name, el)
        guess = s.composition.oxi_state_guesses(max_sites=-1)[0]
        cells = " ".join("%g" % v for v in cell)
        at = "; ".join("%s %s %d %g %g %g" % a for a in atoms)
        q = "; ".join("%.6f" % guess[a[1]] for a in atoms)
        out.append("|".join((name, hall, cells, at, q)))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
