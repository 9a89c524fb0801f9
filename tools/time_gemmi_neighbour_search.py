#!/usr/bin/python3
"""Times gemmi's NeighborSearch on the structure of bench/bench_geometry.cpp:
2,000 random sites in a 30 A cube, P 1, all pairs within 3.5 A.

    /usr/bin/python3 tools/time_gemmi_neighbour_search.py [build/bench/bench_bench_geometry]

With the path of the benchmark program, both are measured in one run,
alternately, and the ratio is printed.

The sites come from the same splitmix64 sequence (seed 2024) as the
benchmark, so both programs search the same structure.
"""
import json
import subprocess
import sys
import time

import gemmi

MASK = (1 << 64) - 1


def splitmix64(state):
    state = (state + 0x9E3779B97F4A7C15) & MASK
    z = state
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return state, z ^ (z >> 31)


def sites(n=2000, seed=2024):
    s = seed
    out = []
    for _ in range(n):
        xyz = []
        for _ in range(3):
            s, z = splitmix64(s)
            xyz.append((z >> 11) * (1.0 / (1 << 53)))
        out.append(xyz)
    return out


def run():
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(30, 30, 30, 90, 90, 90)
    st.spacegroup_hm = "P 1"
    for i, (x, y, z) in enumerate(sites()):
        site = gemmi.SmallStructure.Site()
        site.label = "C%d" % (i + 1)
        site.type_symbol = "C"
        site.element = gemmi.Element("C")
        site.fract = gemmi.Fractional(x, y, z)
        site.occ = 1.0
        st.add_site(site)
    st.setup_cell_images()
    best = None
    for _ in range(5):
        t0 = time.perf_counter()
        ns = gemmi.NeighborSearch(st, 3.5).populate()
        pairs = 0
        for site in st.sites:
            pairs += len(ns.find_site_neighbors(site, min_dist=0.001, max_dist=3.5))
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    print("gemmi NeighborSearch: %d neighbours (ordered pairs), best of 5: %.1f ms" % (pairs, best * 1000))
    return best * 1000


def ours(bench):
    out = subprocess.run([bench, "--benchmark_filter=BM_Calc_Dist_Angle_2000$", "--benchmark_repetitions=5",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    times = [b["real_time"] for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    print("Calc_Dist_Angle: best of 5: %.1f ms" % min(times))
    return min(times)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        g, o = [], []
        for _ in range(3):
            g.append(run())
            o.append(ours(sys.argv[1]))
        print("best gemmi %.1f ms, best ours %.1f ms: ours is %.2f times as fast" % (min(g), min(o), min(g) / min(o)))
    else:
        run()
