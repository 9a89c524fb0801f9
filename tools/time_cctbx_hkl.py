#!/usr/bin/python3
"""Times cctbx reading a SHELX HKLF 4 file into Miller arrays:
any_reflection_file("FILE=hklf4").as_miller_arrays(), one untimed read
first (warm, as the benchmark it is set against), then N timed reads.

    tools/time_cctbx_hkl.py FILE [N]

Prints "cctbx_hklf4_load_s=<best seconds> median_s=<median seconds>
reflections=<count>".
"""
import statistics
import sys
import time

from iotbx.reflection_file_reader import any_reflection_file


def main():
    name = sys.argv[1]
    reps = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    any_reflection_file(name + "=hklf4").as_miller_arrays()
    times = []
    count = 0
    for _ in range(reps):
        t0 = time.perf_counter()
        arrays = any_reflection_file(name + "=hklf4").as_miller_arrays()
        times.append(time.perf_counter() - t0)
        count = arrays[0].size()
    print("cctbx_hklf4_load_s=%.4f median_s=%.4f reflections=%d" % (min(times), statistics.median(times), count))


if __name__ == "__main__":
    main()
