#!/usr/bin/python3
"""Times cctbx flagging the systematic absences of a SHELX HKLF 4 file in
every monoclinic setting of its symbol table (numbers 3 to 15), the reading
not timed, best of N runs.

    tools/time_cctbx_absences.py FILE "a b c alpha beta gamma" [N]

Prints "cctbx_mono_absences_s=<seconds> settings=<count>".
"""
import sys
import time

from cctbx import crystal, sgtbx
from iotbx.reflection_file_reader import any_reflection_file


def main():
    name, cell = sys.argv[1], tuple(float(x) for x in sys.argv[2].split())
    reps = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    arr = any_reflection_file(name + "=hklf4").as_miller_arrays(
        crystal_symmetry=crystal.symmetry(unit_cell=cell, space_group_symbol="P 1"))[0]
    settings = [s for s in sgtbx.space_group_symbol_iterator() if 3 <= s.number() <= 15]
    best = None
    for _ in range(reps):
        t0 = time.perf_counter()
        for s in settings:
            sg = sgtbx.space_group(s.hall())
            sg.is_sys_absent(arr.indices()).count(True)
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    print("cctbx_mono_absences_s=%.4f settings=%d" % (best, len(settings)))


if __name__ == "__main__":
    main()
