#!/usr/bin/python3
"""Times cctbx's internal agreement of a SHELX HKLF 4 file in a space group:
merge_equivalents(use_internal_variance=False).r_int() on the Miller array
already read (the reading is not timed), best of N runs.

    tools/time_cctbx_rint.py FILE "a b c alpha beta gamma" SYMBOL [N]

Prints "cctbx_rint_s=<seconds> rint=<per cent>".
"""
import sys
import time

from cctbx import crystal
from iotbx.reflection_file_reader import any_reflection_file


def main():
    name, cell, symbol = sys.argv[1], tuple(float(x) for x in sys.argv[2].split()), sys.argv[3]
    reps = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    sym = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    arr = any_reflection_file(name + "=hklf4").as_miller_arrays(crystal_symmetry=sym)[0]
    best, r = None, 0.0
    for _ in range(reps):
        t0 = time.perf_counter()
        r = arr.merge_equivalents(use_internal_variance=False).r_int()
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    print("cctbx_rint_s=%.4f rint=%.4f" % (best, 100 * r))


if __name__ == "__main__":
    main()
