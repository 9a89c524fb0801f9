#!/usr/bin/python3
"""Writes a SHELX HKLF 4 reflection file of N reflections (default 200000)
for the reflection-file benchmark of the calculator: indices walked over a
box, intensities and sigmas from a fixed pseudo-random sequence, the end
line 0 0 0 at the end.  The cell to read it with is printed on stdout.

    tools/make_hkl_bench_file.py OUT.hkl [N]
"""
import sys

CELL = (10.123, 12.456, 15.789, 90.0, 101.5, 90.0)
WAVE = 0.71073


def main():
    out = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    seed = 12345
    lines = []
    count = 0
    h = -30
    while count < n:
        for k in range(-30, 31):
            for l in range(-30, 31):
                if count >= n:
                    break
                if h == 0 and k == 0 and l == 0:
                    continue
                seed = (1103515245 * seed + 12345) % 2147483648
                f2 = (seed % 9999999) / 100.0 % 30000.0
                sig = 0.5 + (seed % 1000) / 100.0
                lines.append("%4d%4d%4d%8.2f%8.2f" % (h, k, l, f2, sig))
                count += 1
        h += 1
    lines.append("%4d%4d%4d%8.2f%8.2f" % (0, 0, 0, 0.0, 0.0))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(" ".join(str(x) for x in CELL), WAVE)


if __name__ == "__main__":
    main()
