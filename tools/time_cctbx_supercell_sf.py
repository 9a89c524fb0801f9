#!/usr/bin/python3
"""Times python3-cctbx's direct summation of the neutron structure factors
of the SrTiO3 template's 4 x 4 x 4 supercell (320 atoms in P 1, every unique
reflection up to sin(theta)/lambda = sin(75 deg)/1.56), as
bench/bench_plover.cpp calculates them.  Prints the best of N runs:
  cctbx supercell structure factors: reflections=... best_s=...
"""
import math
import statistics
import sys
import time

from cctbx import crystal, miller, xray


def structure():
    cs = crystal.symmetry(unit_cell=(15.6, 15.6, 15.6, 90, 90, 90), space_group_symbol="P 1")
    base = [("Sr", (0.5, 0.5, 0.5), 0.44), ("Ti", (0, 0, 0), 0.34),
            ("O", (0.5, 0, 0), 0.53), ("O", (0, 0.5, 0), 0.53), ("O", (0, 0, 0.5), 0.53)]
    sc = xray.flex.xray_scatterer()
    for i in range(4):
        for j in range(4):
            for k in range(4):
                for el, (x, y, z), b in base:
                    sc.append(xray.scatterer(label=el, site=((i + x) / 4, (j + y) / 4, (k + z) / 4),
                                             u=b / (8 * math.pi ** 2), scattering_type=el))
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    xs.scattering_type_registry(table="neutron")
    return cs, xs


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    warm = len(sys.argv) > 2 and sys.argv[2] == "warm"
    cs, xs = structure()
    s_max = math.sin(math.radians(75.0)) / 1.56
    ms = miller.build_set(cs, anomalous_flag=False, d_min=1.0 / (2.0 * s_max))
    if warm:  # one calculation untimed, so that the repetitions are warm
        ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    times = []
    for _ in range(reps):
        t = time.perf_counter()
        ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
        times.append(time.perf_counter() - t)
    print(f"cctbx supercell structure factors: reflections={ms.size()} best_s={min(times):.4f} "
          f"median_s={statistics.median(times):.4f}")


if __name__ == "__main__":
    main()
