#!/usr/bin/python3
"""Times pymatgen's XRDCalculator.get_pattern (Cu K-alpha1, 2theta 2-60) on
the structure of bench/bench_tessor_pattern.cpp: 100 atoms (Fe, Si, O, C in
turn) in P 21/c, cell 20 x 25 x 30 A, beta 100, with the benchmark's
coordinates and B values.  Prints the best of the repetitions and the
number of peaks.

Run: /usr/bin/python3 tools/time_pymatgen_pattern.py [repetitions]
"""
import os
import sys
import time

from pymatgen.analysis.diffraction.xrd import XRDCalculator
from pymatgen.core import Lattice, Structure

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The generator of the benchmarks' random structures, started at its seed.
from time_cctbx_structure_factors import next_uniform  # noqa: E402


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    els = ["Fe", "Si", "O", "C"]
    species, coords, bs = [], [], {}
    for k in range(100):
        x = [next_uniform() for _ in range(3)]
        b = 0.5 + next_uniform()
        species.append(els[k % 4])
        coords.append(x)
        bs[els[k % 4]] = b  # pymatgen takes one B per element
    st = Structure.from_spacegroup("P2_1/c", Lattice.from_parameters(20, 25, 30, 90, 100, 90), species, coords)
    calc = XRDCalculator(wavelength="CuKa1", debye_waller_factors=bs)
    best, n = None, 0
    for _ in range(reps):
        t0 = time.perf_counter()
        p = calc.get_pattern(st, scaled=True, two_theta_range=(2, 60))
        dt = time.perf_counter() - t0
        best = dt if best is None else min(best, dt)
        n = len(p.x)
    print("pymatgen get_pattern: sites=%d peaks=%d best_s=%.4f" % (len(st), n, best))


if __name__ == "__main__":
    main()
