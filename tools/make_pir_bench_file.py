#!/usr/bin/python3
"""Writes a full-size synthetic PIR_data.txt for the reading benchmark:
10294 irreps whose matrices hold 9,000,000 values in all (about 31.6 MB),
each value one of the data base's 17 constants in a short decimal form.

    tools/make_pir_bench_file.py FOLDER      (writes FOLDER/PIR_data.txt)
"""
import os
import sys

import numpy as np

TOKENS = ["0", "1", "-1", "0.5", "-0.5", "0.25", "-0.25", "0.8660254", "-0.8660254",
          "0.7071068", "-0.7071068", "0.4330127", "-0.4330127", "0.6830127", "-0.6830127",
          "0.1830127", "-0.1830127"]
WEIGHTS = np.array([58, 12, 12, 3.5, 3.5, 1.2, 1.2, 1.8, 1.8, .6, .6, .25, .25, .25, .25, .25, .25])
TOTAL = 9_000_000
N_IRREPS = 10294


def main():
    folder = sys.argv[1]
    rng = np.random.default_rng(7)
    p = WEIGHTS / WEIGHTS.sum()
    # 12 operators per irrep (the operator table holds 125,000 operators),
    # matrices of 9 x 9 for the first 5361 irreps, 8 x 8 after them, and a
    # last irrep of 37 operators of 6 x 6: 9,000,000 values exactly.
    plan = [(9, 12)] * 5361 + [(8, 12)] * (N_IRREPS - 5362) + [(6, 37)]
    assert sum(nr * nr * nops for nr, nops in plan) == TOTAL
    codes = rng.choice(len(TOKENS), size=TOTAL, p=p)
    pos = 0
    with open(os.path.join(folder, "PIR_data.txt"), "w") as f:
        f.write("synthetic data base for the reading benchmark\nline 2\nline 3\n")
        for i, (nr, nops) in enumerate(plan, start=1):
            f.write('%5d %4d "P2_1/c" "GM%d" %3d %3d %3d %3d %3d\n' % (i, 1, i % 9, nr, 1, 1, 1, nops))
            f.write("0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n")
            for j in range(nops):
                f.write("-2 0 0 0 0 2 0 1 0 0 -2 1 0 0 0 2\n")
                n = nr * nr
                f.write(" ".join(TOKENS[c] for c in codes[pos:pos + n]) + "\n")
                pos += n
    print(os.path.getsize(os.path.join(folder, "PIR_data.txt")))


if __name__ == "__main__":
    main()
