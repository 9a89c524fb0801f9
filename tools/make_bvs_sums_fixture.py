#!/usr/bin/python3
"""Bond-valence sums of a few oxides and of rock salt from pymatgen
(Debian python3-pymatgen): the structures are built by pymatgen from their
space groups and published cells, pymatgen finds the cation-anion bonds
(within 3.0 A) and their lengths, and the sums add exp((R0 - d)/0.37) with
the R0 of the module's classic table.  (pymatgen's own calculate_bv_sum
derives R0 from its element parameters, so it is not used.)  Run once with
/usr/bin/python3; writes library/bond_valence/tests/data/bvs_pymatgen.txt.
The build never runs it.

Line format:
  name|Hall symbol|a b c alpha beta gamma|label el q mult x y z; ...|BVS; ...
"""
import math
import os

from pymatgen.core import Lattice, Structure

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "library",
                   "bond_valence", "tests", "data", "bvs_pymatgen.txt")

# R0 (b = 0.37) of the module's classic table for the pairs used here.
R0 = {("Na", "Cl"): 2.15, ("Ti", "O"): 1.815, ("Sr", "O"): 2.118,
      ("Mg", "O"): 1.693, ("Al", "O"): 1.62}

# name, space group (Hermann-Mauguin for pymatgen, Hall for the test), cell,
# atoms: label, element, charge, site multiplicity, x, y, z
CASES = [
    ("NaCl rock salt", "Fm-3m", "-F 4 2 3", (5.64, 5.64, 5.64, 90, 90, 90),
     [("Na1", "Na", 1, 4, 0, 0, 0), ("Cl1", "Cl", -1, 4, 0.5, 0.5, 0.5)]),
    ("TiO2 rutile", "P4_2/mnm", "-P 4n 2n", (4.5937, 4.5937, 2.9587, 90, 90, 90),
     [("Ti1", "Ti", 4, 2, 0, 0, 0), ("O1", "O", -2, 4, 0.30478, 0.30478, 0)]),
    ("SrTiO3 perovskite", "Pm-3m", "-P 4 2 3", (3.905, 3.905, 3.905, 90, 90, 90),
     [("Sr1", "Sr", 2, 1, 0.5, 0.5, 0.5), ("Ti1", "Ti", 4, 1, 0, 0, 0),
      ("O1", "O", -2, 3, 0.5, 0, 0)]),
    # Spinel MgAl2O4, origin choice 2, u(O) = 0.2624.
    ("MgAl2O4 spinel", "Fd-3m:2", "-F 4vw 2vw 3", (8.0832, 8.0832, 8.0832, 90, 90, 90),
     [("Mg1", "Mg", 2, 8, 0.125, 0.125, 0.125), ("Al1", "Al", 3, 16, 0.5, 0.5, 0.5),
      ("O1", "O", -2, 32, 0.2624, 0.2624, 0.2624)]),
]


def main():
    lines = []
    for name, hm, hall, p, atoms in CASES:
        lat = Lattice.from_parameters(*p)
        s = Structure.from_spacegroup(hm, lat, [a[1] for a in atoms],
                                      [a[4:7] for a in atoms])
        s.add_oxidation_state_by_element({a[1]: a[2] for a in atoms})
        sums = []
        for a in atoms:
            # The first site of the structure at the atom's position.
            idx = min(range(len(s)), key=lambda i: s[i].distance_from_point(
                lat.get_cartesian_coords(a[4:7])))
            site = s[idx]
            nn = [n for n in s.get_neighbors(site, 3.0)
                  if (n.specie.oxi_state > 0) != (a[2] > 0)]
            total = 0.0
            for n in nn:
                el = n.specie.symbol
                key = (a[1], el) if a[2] > 0 else (el, a[1])
                total += math.exp((R0[key] - n.nn_distance) / 0.37)
            sums.append(total)
        at = "; ".join("%s %s %d %d %.5f %.5f %.5f" % a for a in atoms)
        lines.append("%s|%s|%s|%s|%s" % (name, hall, " ".join(str(v) for v in p),
                                         at, "; ".join("%.5f" % v for v in sums)))
    with open(OUT, "w") as f:
        f.write("# Bond-valence sums from pymatgen with the module's R0, b 0.37; "
                "tools/make_bvs_sums_fixture.py\n")
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
