#!/usr/bin/python3
"""Reference numbers of Vireo's pattern calculations, made with numpy.

Writes programs/vireo/tests/data/calc_oracle.txt: blocks "name count"
followed by one value a line.  Run once with /usr/bin/python3; the tests read
the committed file.
"""
import os
import numpy as np

out = os.path.join(os.path.dirname(__file__), "..", "programs", "vireo", "tests", "data", "calc_oracle.txt")
blocks = []


def block(name, values):
    blocks.append((name, np.asarray(values, dtype=np.float64).ravel()))


# A peak on a slope with a fast ripple: 100 points from 10 degrees, step 0.05.
x = 10.0 + 0.05 * np.arange(100)
y = 200.0 + 3.0 * np.arange(100) + 900.0 * np.exp(-0.5 * ((x - 12.3) / 0.15) ** 2) + 40.0 * np.sin(2.9 * np.arange(100))
y = y.astype(np.float32).astype(np.float64)
block("x", x.astype(np.float32))
block("y", y)


def lowpass(values, pts, length):
    spec = np.fft.rfft(np.concatenate([values, np.zeros(length - len(values))]))
    k = np.arange(len(spec))
    w = np.maximum(0.0, 1.0 - (pts * k / (2.0 * length)) ** 2)
    w[0] = 1.0
    w[-1] = max(0.0, 1.0 - pts * pts / 4.0)
    return np.fft.irfft(spec * w, length)[: len(values)]


# Window 10: padded to 128 points, frequencies from 26 up removed.
block("fourier10", lowpass(y, 10.0, 128))
# Window 1: padded to 128 as well (2 * (100 + 1) asks for 256 reals).
block("fourier1", lowpass(y, 1.0, 128))

# Two patterns on one grid with sigmas, and a third shifted by 0.004.
y2 = (150.0 + 50.0 * np.cos(0.3 * np.arange(100))).astype(np.float32).astype(np.float64)
s1 = np.sqrt(np.abs(y)).astype(np.float32).astype(np.float64)
s2 = np.sqrt(np.abs(y2)).astype(np.float32).astype(np.float64)
block("y2", y2)
block("sum", y + y2)
block("sum_sigma", np.sqrt(s1 ** 2 + s2 ** 2))
block("average", (y + y2) / 2.0)
block("average_sigma", np.sqrt(s1 ** 2 + s2 ** 2) / 2.0)
block("difference", y - y2)
block("difference_sigma", np.sqrt(s1 ** 2 + s2 ** 2))
# B with three extra points in front: the partners of A are B's points 4.., on
# B's abscissae (same as A's here).
block("difference_extra", y - y2)

# New wavelength 1.5406 -> 0.7093 of 2theta 20..160 step 10.
tt = np.arange(20.0, 170.0, 10.0)
block("nwl_in", tt)
block("nwl_out", 2.0 * np.degrees(np.arcsin(np.sin(np.radians(tt / 2.0)) * 0.7093 / 1.5406)))
# Larger wavelength 1.5406 -> 2.5: the angles with sin(theta) * 2.5/1.5406 < 1 only.
s = np.sin(np.radians(tt / 2.0)) * np.float32(2.5) / np.float32(1.5406)
block("nwl_long", 2.0 * np.degrees(np.arcsin(s[s < 1.0])))

# Gaussian of sigma 0.2 at 30 on zero background, step 0.02 from 28 to 32.
gx = (28.0 + 0.02 * np.arange(201)).astype(np.float32).astype(np.float64)
gy = (1000.0 * np.exp(-0.5 * ((gx - 30.0) / 0.2) ** 2)).astype(np.float32).astype(np.float64)
bg = (gy[:3].sum() / 3.0 + gy[-3:].sum() / 3.0) / 2.0  # flat: both ends equal
d = gy - bg
c = (d * gx).sum() / d.sum()
m = ((gx - c) ** 2 * d).sum()
block("gauss_centroid", [c, 2.0 * np.sqrt(2.0 * np.log(2.0)) * np.sqrt(abs(m / d.sum())), gy[gy > bg].sum()])

with open(out, "w") as f:
    f.write("# numpy reference numbers of tools/make_vireo_calc_fixtures.py\n")
    for name, values in blocks:
        f.write(f"{name} {len(values)}\n")
        for v in values:
            f.write(f"{v:.10g}\n")
