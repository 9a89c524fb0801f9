"""Times cctbx's fft_map on the synthesis that bench/bench_fennet.cpp measures.

The unique reflections of a P 21/c cell (20 x 25 x 30 A, beta 100) to d_min
0.7 A (45,109 of them, absences excluded) with amplitudes and phases from a
fixed generator, on a 128 x 128 x 128 grid; fft_map expands the coefficients
with the space-group symmetry and transforms them.  Best of five runs.

Run: /usr/bin/python3 tools/time_cctbx_fft_map.py   (or with OMP_NUM_THREADS=1)
"""
import math
import time

from cctbx import crystal, maptbx, miller
from cctbx.array_family import flex


def main():
    cs = crystal.symmetry(unit_cell=(20, 25, 30, 90, 100, 90), space_group_symbol="P 1 21/c 1")
    ms = miller.build_set(cs, anomalous_flag=False, d_min=0.7)
    n = ms.size()
    amp = flex.double([10.0 + (37 * i % 101) for i in range(n)])
    ph = flex.double([(53.0 * i) % 360.0 for i in range(n)])
    data = flex.complex_double([complex(a * math.cos(math.radians(p)), a * math.sin(math.radians(p)))
                                for a, p in zip(amp, ph)])
    f = miller.array(ms, data=data)
    gridding = maptbx.crystal_gridding(unit_cell=cs.unit_cell(), space_group_info=cs.space_group_info(),
                                       pre_determined_n_real=(128, 128, 128))
    best = 1e9
    for _ in range(5):
        t0 = time.perf_counter()
        m = f.fft_map(crystal_gridding=gridding)
        m.apply_volume_scaling()
        r = m.real_map_unpadded()
        best = min(best, time.perf_counter() - t0)
    print("reflections %d grid 128^3: cctbx fft_map %.3f s (best of 5), map max %.3f" % (n, best, flex.max(r)))


if __name__ == "__main__":
    main()
