#!/usr/bin/python3
"""numpy's side of the PIR reading benchmark: takes the matrix lines of the
synthetic data base, parses them with np.fromstring and matches every value
to the 17 constants; prints the times in seconds.

    tools/bench_pir_numpy.py FOLDER      (reads FOLDER/PIR_data.txt)
"""
import os
import sys
import time

import numpy as np

S2, S3 = np.sqrt(2.0), np.sqrt(3.0)
CONSTANTS = np.array([0, 1, -1, .5, -.5, .25, -.25, S3 / 2, -S3 / 2, S2 / 2, -S2 / 2, S3 / 4, -S3 / 4,
                      (1 + S3) / 4, -(1 + S3) / 4, (S3 - 1) / 4, -(S3 - 1) / 4], dtype=np.float32).astype(float)


def main():
    name = os.path.join(sys.argv[1], "PIR_data.txt")
    t0 = time.perf_counter()
    lines = open(name).read().split("\n")
    # The layout of the synthetic file: header, k line, then per operator
    # one operator line and one matrix line.
    parts, i = [], 3
    while i < len(lines) and lines[i].strip():
        nops = int(lines[i].split()[-1])
        parts.extend(lines[i + 3:i + 2 + 2 * nops + 1:2])
        i += 2 + 2 * nops
    text = " ".join(parts)
    t1 = time.perf_counter()
    x = np.fromstring(text, sep=" ")
    t2 = time.perf_counter()
    codes = np.empty(x.size, dtype=np.uint8)
    for s in range(0, x.size, 1_000_000):
        d = np.abs(x[s:s + 1_000_000, None] - CONSTANTS[None, :]) < 1e-4
        codes[s:s + 1_000_000] = np.argmax(d, axis=1) + 1
    t3 = time.perf_counter()
    print("numpy: %d values; split %.3f s, fromstring parse %.3f s, code matching %.3f s, total %.3f s"
          % (x.size, t1 - t0, t2 - t1, t3 - t2, t3 - t0))


if __name__ == "__main__":
    main()
