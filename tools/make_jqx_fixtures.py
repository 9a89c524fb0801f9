#!/usr/bin/python3
"""Scene files and bonded-pair references for the structure viewer's tests.

Reads COD CIFs shipped with Debian's python3-pyobjcryst (testdata folder,
COD entries are public domain / CC0), writes one scene file per structure
and, with python3-gemmi's NeighborSearch, the bonded pairs whose two ends lie
inside the default drawing box (-0.15 .. 1.15 on each axis) with a distance
inside the bond window.  Run once:

  tools/make_jqx_fixtures.py <testdata folder> programs/jqxstudio/tests/data
"""
import math
import sys

import gemmi

BOX = (-0.15, 1.15)
CASES = [
    # cif, scene name, dmin, dmax of the bond from the first site to the second
    ("NaCl.cif", "nacl", 2.5, 3.0),
    ("TiO2_rutile.cif", "rutile", 1.8, 2.1),
    ("CaF2_fluorite.cif", "caf2", 2.2, 2.5),
]


def inside(f):
    return all(BOX[0] <= x <= BOX[1] for x in f)


def box_images(st, site):
    """Every symmetry image of a site, translated into the box (fractional)."""
    cell = st.cell
    seen = []
    for op in st.find_spacegroup().operations():
        f = op.apply_to_xyz([site.fract.x, site.fract.y, site.fract.z])
        f = [x - math.floor(x) for x in f]
        if any(sum(abs(a - b) for a, b in zip(f, g)) < 1e-4 for g in seen):
            continue
        seen.append(f)
    out = []
    for f in seen:
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                for k in (-1, 0, 1):
                    g = [f[0] + i, f[1] + j, f[2] + k]
                    if inside(g):
                        out.append(g)
    return out


def main(testdata, outdir):
    for cif, name, dmin, dmax in CASES:
        doc = gemmi.cif.read(f"{testdata}/{cif}")
        small = gemmi.make_small_structure_from_block(doc.sole_block())
        if small.find_spacegroup() is None:
            # the old full symbol of the NaCl entry
            small.spacegroup_hm = {"F m 3 m": "F m -3 m"}[small.spacegroup_hm]
        # The group from its symbol alone: the operator list of an entry is
        # not always read whole.
        whole = gemmi.SmallStructure()
        whole.cell = small.cell
        whole.spacegroup_hm = small.spacegroup_hm
        for site in small.sites:
            whole.add_site(site)
        whole.setup_cell_images()
        small = whole
        c = small.cell
        l1, l2 = small.sites[0].label, small.sites[1].label
        hm = small.find_spacegroup().hm
        with open(f"{outdir}/{name}.qod", "w") as f:
            f.write(f"! {cif} of the COD, through gemmi {gemmi.__version__}\n")
            f.write(f"CELL {c.a:.4f} {c.b:.4f} {c.c:.4f} {c.alpha:.3f} {c.beta:.3f} {c.gamma:.3f}\n")
            f.write(f"SPACEG {hm}\n")
            for s in small.sites:
                f.write(f"ATOM {s.label} {s.element.name} "
                        f"{s.fract.x:.5f} {s.fract.y:.5f} {s.fract.z:.5f}\n")
            f.write(f"BOND {l1} {l2} {dmin} {dmax}\n")
        # Neighbour search over the symmetry-expanded structure: for every
        # image of the first site inside the box, the images of the second
        # site near it.
        ns = gemmi.NeighborSearch(small, dmax + 0.5).populate()
        site1 = next(s for s in small.sites if s.label == l1)
        pairs = set()
        for f1 in box_images(small, site1):
            p = c.orthogonalize(gemmi.Fractional(*f1))
            for m in ns.find_atoms(p, '\0', radius=dmax + 0.01):
                site = small.sites[m.atom_idx]
                if site.label != l2:
                    continue
                q0 = c.fractionalize(m.pos())
                # the search gives one mark per site image of the cell: every
                # lattice translate of it near the point is a neighbour
                base = [round(a - b) + b for a, b in zip(f1, [q0.x, q0.y, q0.z])]
                for i in (-1, 0, 1):
                    for j in (-1, 0, 1):
                        for k in (-1, 0, 1):
                            q = [base[0] + i, base[1] + j, base[2] + k]
                            d = c.orthogonalize(gemmi.Fractional(*q)).dist(p)
                            if dmin <= d <= dmax and inside(q):
                                pairs.add(tuple(round(x, 4) for x in f1 + q))
        with open(f"{outdir}/{name}_pairs.txt", "w") as f:
            f.write(f"# {name}: {l1}-{l2} pairs {dmin}..{dmax} A inside the box, fractional ends\n")
            for pr in sorted(pairs):
                f.write(" ".join(f"{x:.4f}" for x in pr) + "\n")
        print(name, hm, len(pairs))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
