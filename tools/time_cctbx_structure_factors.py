#!/usr/bin/python3
"""Times a direct-summation structure-factor calculation (cctbx, one thread)
on the problem of bench/bench_structure_factors.cpp: 100 atoms (Fe, Si, O, C
in turn, anisotropic displacements) in P 21/c, cell 20 x 25 x 30 A, beta 100,
the first 100,000 reflections of the unique set of 2/m to d_min 0.52 A in the
order h, k, l; X-rays with the Cu K-alpha anomalous terms.

Run: OMP_NUM_THREADS=1 /usr/bin/python3 tools/time_cctbx_structure_factors.py [repetitions [warm]]
(default 2: the best is printed; with a count, also the median as
cctbx_sf_s=..., which the bench_sf_*.sh scripts read).  With `warm` one
calculation is made untimed first, so that the repetitions are the warm case
(tools/bench_sf_vs_cctbx.sh); without it the first repetition is the first
calculation of the process (tools/bench_sf_cold.sh takes 1).
"""
import math
import os
import statistics
import sys
import time

os.environ.setdefault("OMP_NUM_THREADS", "1")
from cctbx import crystal, miller, xray  # noqa: E402
from cctbx.array_family import flex  # noqa: E402

state = 12345


def next_uniform():
    global state
    state = (state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
    return (state >> 11) / 9007199254740992.0


def main():
    cs = crystal.symmetry(unit_cell=(20, 25, 30, 90, 100, 90), space_group_symbol="P 1 21/c 1")
    els = ["Fe", "Si", "O", "C"]
    scs = flex.xray_scatterer()
    for k in range(100):
        x = [next_uniform() for _ in range(3)]
        f = 0.5 + next_uniform()
        beta = (0.0010 * f, 0.0007 * f, 0.0005 * f, 0.0001 * f, 0.0002 * f, -0.00005 * f)
        sc = xray.scatterer(label="%s%d" % (els[k % 4], k), site=tuple(x), u=tuple(b / (2 * math.pi ** 2) for b in beta))
        sc.scattering_type = els[k % 4]
        scs.append(sc)
    xs = xray.structure(crystal_symmetry=cs, scatterers=scs)
    xs.scattering_type_registry(table="it1992")
    xs.set_inelastic_form_factors(photon=1.5406, table="sasaki")
    uc = cs.unit_cell()
    smax = 0.5 / 0.52
    idx = flex.miller_index()
    n = 0
    for h in range(0, 41):
        for k in range(0, 51):
            for l in range(-60, 61):
                if n >= 100000 or (h == 0 and l < 0) or (h == 0 and k == 0 and l == 0):
                    continue
                if math.sqrt(uc.d_star_sq((h, k, l))) * 0.5 > smax:
                    continue
                idx.append((h, k, l))
                n += 1
    ms = miller.set(cs, idx, anomalous_flag=True)
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 2
    if len(sys.argv) > 2 and sys.argv[2] == "warm":
        ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    times = []
    for _ in range(max(reps, 1)):
        t0 = time.perf_counter()
        ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
        times.append(time.perf_counter() - t0)
    print("reflections %d atoms %d: cctbx direct summation %.3f s (best of %d)" % (len(idx), len(scs), min(times), len(times)))
    print("cctbx_sf_s=%.6f (median of %d)" % (statistics.median(times), len(times)))


if __name__ == "__main__":
    main()
