#!/usr/bin/python3
"""Reduced cells and lattice symmetry of monoclinic and triclinic cells, from
cctbx, for the tests of the indexing program's cell reduction.

Each output line: the input cell (6 numbers), the Niggli cell of cctbx (6),
and the Bravais symbol of the lattice symmetry cctbx finds (max. delta 0.1 deg,
near the 0.05 A2 metric tolerance of the indexing program).
Usage: make_marlow_reduction_cases.py OUT_FILE
"""
import sys

from cctbx import crystal, sgtbx, uctbx
import cctbx.sgtbx.lattice_symmetry
import cctbx.sgtbx.bravais_types

CELLS = [
    # primitive monoclinic, b unique, beta well away from 90
    (10.394, 18.819, 6.825, 90, 106.437, 90),
    (10.6996, 18.8032, 6.8300, 90, 111.2979, 90),
    (5.2, 7.9, 9.3, 90, 98.5, 90),
    # a monoclinic cell that is orthorhombic C (a = c, beta not 90)
    (6.0, 8.0, 6.0, 90, 110.0, 90),
    # monoclinic C hidden in a primitive cell
    (5.0, 5.0, 7.0, 90, 90, 75.0),
    # triclinic, general (type I and type II)
    (5.1, 6.3, 7.4, 82.0, 77.0, 68.0),
    (5.1, 6.3, 7.4, 98.0, 103.0, 112.0),
    (7.0, 8.0, 9.5, 100.0, 95.0, 92.0),
    # a triclinic cell that needs reduction (long third axis)
    (5.1, 6.3, 16.0, 60.0, 75.0, 80.0),
    # on the boundary |E| = A/2 with F = 0: monoclinic C
    (5.0, 6.0, 14.0, 95.0, 100.28836, 90.0),
    # boundary cases of the type II conditions: |D| = B/2, |E| = A/2, |F| = A/2
    (5.0, 6.0, 7.0, 115.3769, 95.0, 92.0),
    (5.0, 6.0, 7.0, 95.0, 110.9248, 92.0),
    (5.0, 6.0, 7.0, 95.0, 93.0, 114.6243),
    # rhombohedral and body-centred lattices in primitive triclinic cells
    (5.0, 5.0, 5.0, 80.0, 80.0, 80.0),
    (5.0, 5.0, 5.0, 109.4712, 109.4712, 109.4712),
]


def main():
    with open(sys.argv[1], "w") as f:
        f.write("# a b c alpha beta gamma | Niggli cell (cctbx) | lattice symmetry (cctbx)\n")
        for c in CELLS:
            uc = uctbx.unit_cell(c)
            n = uc.niggli_cell().parameters()
            cs = crystal.symmetry(unit_cell=uc, space_group_symbol="P1")
            cb = cs.change_of_basis_op_to_niggli_cell()
            ncs = cs.change_basis(cb)
            g = cctbx.sgtbx.lattice_symmetry.group(ncs.unit_cell(), max_delta=0.1)
            num = sgtbx.space_group_info(group=g).type().number()
            sym = str(cctbx.sgtbx.bravais_types.bravais_lattice(number=num))
            f.write(" ".join("%.4f" % x for x in c) + " | " + " ".join("%.5f" % x for x in n) + " | " + sym + "\n")


if __name__ == "__main__":
    main()
