#!/usr/bin/python3
"""Times gemmi's NeighborSearch on the structure of bench/bench_geometry.cpp:
2,000 random sites in a 30 A cube, P 1, all pairs within 3.5 A.

    /usr/bin/python3 tools/time_gemmi_neighbour_search.py

The sites come from the same splitmix64 sequence (seed 2024) as the
benchmark, so both programs search the same structure.
"""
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


if __name__ == "__main__":
    run()
