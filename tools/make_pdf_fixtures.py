#!/usr/bin/python3
"""Reference G(r) of small crystals for the tests of the PDF module.

Structures are expanded to the full unit cell by gemmi (python3-gemmi), from
the COD CIF files of library/formats/tests/data (as shipped by Debian's
python3-pyobjcryst) or from cells typed here.  The pair sum is done with numpy
in double precision over every atom of the cell and every neighbour within
the translation range, with these rules:

  sigma^2 = (B_i + B_j) / (8 pi^2); w = 1 + r^2 Qbroad^2 - delta1/r - delta2/r^2
  FWHM H = 2.35482 sqrt(sigma^2 w), times Sratio below Rcut (Rcut = rmax of
  the job when Qbroad, delta1 or delta2 are set)
  window lo..hi = nint((r - rmin -/+ 2.15 H)/dr + 1), clamped to the grid
  profile (0.93943727/H) exp(-2.7725887 (r_k - r)^2 / H^2)
  pairs with max(rmin - J, 0.1) <= r <= rmax + J (J the longest body diagonal
  of the cell the job uses, the super-cell when it names one)
  G = [sum_ij b_i b_j / bmean^2 profile / (N r) - 4 pi rho0 r] damp env
  damp = exp(-(Qdamp r)^2/2); env: the sphere envelope of order n, D
  Q-max termination: the G(r) padded to 2n-1 points, numpy FFT, frequencies
  |m| >= kcut - 1 removed (kcut = nint(Qmax dr (2n-1) / 2 pi)), inverse FFT.

Amplitudes: the atomic number for X-rays, gemmi's coherent neutron scattering
lengths (Sears 1992) for neutrons.

It writes, in programs/pdf/tests/data: the job files jobs/<case>.qbf, the
reference curves gr_<case>.txt (r and G, one point a line) and, for the job
that the program tests run, the golden result files of the program built from
these numbers with the program's layouts (golden/).

Run once: /usr/bin/python3 tools/make_pdf_fixtures.py
"""
import math
import os

import gemmi
import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CIFS = os.path.join(ROOT, "library", "formats", "tests", "data")
OUT = os.path.join(ROOT, "programs", "pdf", "tests", "data")


def nint(x):
    return int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1)


def structure_from_cif(name, hm=None):
    st = gemmi.read_small_structure(os.path.join(CIFS, name))
    if hm:
        st.spacegroup_hm = hm
    st.setup_cell_images()
    return st


def structure_by_hand(cell, hm, sites):
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(*cell)
    st.spacegroup_hm = hm
    for label, el, xyz in sites:
        s = gemmi.SmallStructure.Site()
        s.label = label
        s.type_symbol = el
        s.element = gemmi.Element(el)
        s.fract = gemmi.Fractional(*xyz)
        s.occ = 1.0
        st.add_site(s)
    st.setup_cell_images()
    return st


CASES = [
    # fcc nickel, X-rays: the peaks and the baseline of the plainest case.
    dict(name="ni_xray", title="fcc nickel", structure=lambda: structure_by_hand(
        (3.52, 3.52, 3.52, 90, 90, 90), "F m -3 m", [("Ni", "Ni", (0, 0, 0))]),
        biso={"Ni": 0.5}, radiation="X", rng=(0.5, 0.01, 10.0)),
    # NaCl from its COD file, neutrons, with Q damping and broadening.
    dict(name="nacl_neutron", title="rock salt", structure=lambda: structure_from_cif("cod_NaCl.cif", "F m -3 m"),
         biso={"Na": 1.0, "Cl": 0.8}, radiation="N", rng=(1.0, 0.02, 15.0), damp=0.03, broad=0.02),
    # Rutile from its COD file, X-rays, with the 1/r and 1/r^2 sharpening of
    # near peaks and a sphere envelope.
    dict(name="rutile_deltas_size", title="rutile", structure=lambda: structure_from_cif("cod_TiO2_rutile.cif"),
         biso="cif", radiation="X", rng=(1.0, 0.01, 12.0), deltas=(1.2, 0.3), sphsize=(5, 25.0)),
    # CsCl typed here, X-rays, with the Q-max termination.
    dict(name="cscl_qmax", title="caesium chloride", structure=lambda: structure_by_hand(
        (4.123, 4.123, 4.123, 90, 90, 90), "P m -3 m", [("Cs", "Cs", (0, 0, 0)), ("Cl", "Cl", (0.5, 0.5, 0.5))]),
        biso={"Cs": 1.2, "Cl": 1.0}, radiation="X", rng=(0.5, 0.01, 12.0), qmax=18.0),
    # The same crystal described by a 2x2x2 super-cell: the same G(r).
    dict(name="cscl_supcel", title="caesium chloride 2x2x2", structure=lambda: structure_by_hand(
        (4.123, 4.123, 4.123, 90, 90, 90), "P m -3 m", [("Cs", "Cs", (0, 0, 0)), ("Cl", "Cl", (0.5, 0.5, 0.5))]),
        biso={"Cs": 1.2, "Cl": 1.0}, radiation="X", rng=(0.5, 0.01, 12.0), qmax=18.0, supcel=(2, 2, 2)),
]


def site_biso(case, site):
    if case["biso"] == "cif":
        return 8 * math.pi ** 2 * site.u_iso
    return case["biso"][site.element.name]


def amplitude(case, el):
    e = gemmi.Element(el)
    return float(e.atomic_number) if case["radiation"] == "X" else e.neutron92.get_coefs()[0]


def frac_to_cart(cell):
    return np.array(cell.orthogonalization_matrix.tolist())


def translations(M, sc, rlow, rext):
    """Lattice vectors (in cells of the crystal) of the (super-)cell whose
    length lies in [rlow, rext], the origin included."""
    nt = [int(math.ceil(rext / np.linalg.norm(M[:, a] * sc[a]))) + 2 for a in range(3)]
    t = np.array(np.meshgrid(*[np.arange(-k, k + 1) for k in nt], indexing="ij")).reshape(3, -1).T * sc
    ln = np.sqrt(((t @ M.T) ** 2).sum(axis=1))
    keep = ((ln >= rlow) & (ln <= rext)) | (ln == 0)
    return t[keep]


def calc(case):
    st = case["structure"]()
    cell = st.cell
    sites = st.get_all_unit_cell_sites()
    x = np.array([[s.fract.x, s.fract.y, s.fract.z] for s in sites]) % 1.0
    el = [s.element.name for s in sites]
    b = np.array([amplitude(case, e) for e in el])
    B = np.array([site_biso(case, s) for s in sites])
    N = len(sites)
    bmean = b.mean()
    rho0 = N / cell.volume
    rmin, dr, rmax = case["rng"]
    n = int(nint((rmax - rmin) / dr)) + 1
    r = rmin + dr * np.arange(n)
    M = frac_to_cart(cell)
    sc = np.array(case.get("supcel", (1, 1, 1)), dtype=float)
    Msc = M * sc[np.newaxis, :]
    J = max(np.linalg.norm(Msc @ np.array(v, float)) for v in ((1, 1, 1), (-1, 1, 1), (1, -1, 1), (1, 1, -1)))
    rext, rlow = rmax + J, max(rmin - J, 0.1)
    d1, d2 = case.get("deltas", (0.0, 0.0))
    qb = case.get("broad", 0.0)
    rcut = rmax if (qb > 0 or d1 > 0 or d2 > 0) else 0.0
    grid = translations(M, sc, rlow, rext)
    # The partner atoms: every atom of every cell of the (super-)cell.
    cells = np.array(np.meshgrid(*[np.arange(int(k)) for k in sc], indexing="ij")).reshape(3, -1).T
    partners = [(j, c) for c in cells for j in range(N)]
    C = np.zeros(n)
    for i in range(N):
        rij, wij, Hs = [], [], []
        for j, cj in partners:
            d = grid + (x[j] + cj - x[i])
            v = d @ M.T
            rr = np.sqrt((v * v).sum(axis=1))
            keep = (rr >= rlow) & (rr <= rext)
            rr = rr[keep]
            s2 = (B[i] + B[j]) / (8 * math.pi ** 2)
            w = 1 + rr * rr * qb * qb - d1 / rr - d2 / (rr * rr)
            ok = w >= 0
            rr, w = rr[ok], w[ok]
            H = 2.35482 * np.sqrt(s2 * w)
            H = np.where(rr < rcut, H * case.get("sratio", 1.0), H)
            rij.append(rr)
            Hs.append(H)
            wij.append(np.full(rr.shape, b[i] * b[j] / bmean ** 2))
        rr, H, W = np.concatenate(rij), np.concatenate(Hs), np.concatenate(wij)
        x0 = rr - rmin
        lo = np.clip(np.floor(np.abs((x0 - 2.15 * H) / dr + 1) + 0.5) * np.sign((x0 - 2.15 * H) / dr + 1), 1, n)
        hi = np.clip(np.floor(np.abs((x0 + 2.15 * H) / dr + 1) + 0.5) * np.sign((x0 + 2.15 * H) / dr + 1), 1, n)
        lo, hi = lo.astype(int), hi.astype(int)
        width = int((hi - lo).max()) + 1
        for off in range(width):
            k = lo + off
            m = k <= hi
            kk = k[m] - 1
            g = (0.93943727 / H[m]) * np.exp(-2.7725887 * (r[kk] - rr[m]) ** 2 / H[m] ** 2)
            np.add.at(C, kk, W[m] * g)
    G = C / (N * r) - 4 * math.pi * rho0 * r
    qd = case.get("damp", 0.0)
    if qd > 0:
        G *= np.exp(-(qd * r) ** 2 / 2)
    if "sphsize" in case:
        nn, D = case["sphsize"]
        h = r / D
        c = [1 - (k / nn) * ((k - 1) * (k - 2) / (2 * (nn - 1) * (nn - 2)) + 1.5) for k in range(nn - 1)]
        G *= np.exp(-h) * sum(c[k] * h ** k / math.factorial(k) for k in range(nn - 1))
    if case.get("qmax", 0.0) > 3.0:
        Mz = 2 * n - 1
        z = np.zeros(Mz, complex)
        z[:n] = G
        prod = np.float32(np.float32(case["qmax"]) * np.float32(dr)) * np.float32(Mz)
        kcut = nint(float(prod) / (2 * math.pi))
        Z = np.fft.fft(z)
        if 2 * n - 2 * kcut + 2 > 0:
            lo, hi = max(kcut, 1), min(Mz + 2 - kcut, Mz)
            Z[lo - 1:hi] = 0
        G = np.fft.ifft(Z).real[:n]
    return r, G, rho0, N


def job_text(case):
    st = case["structure"]()
    rmin, dr, rmax = case["rng"]
    L = ["PATTERN_1 1.0", "TITLE " + case["title"], "RADIATION " + ("X-rays" if case["radiation"] == "X" else "Neutrons"),
         "PDF_RANGE %g %g %g" % (rmin, dr, rmax)]
    if "damp" in case:
        L.append("DAMP %g" % case["damp"])
    if "broad" in case:
        L.append("BROAD %g" % case["broad"])
    if "qmax" in case:
        L.append("QMAX %g" % case["qmax"])
    L += ["PHASE_1 1.0", "TITLE " + case["title"]]
    if "supcel" in case:
        L.append("SUPCEL %d %d %d N" % case["supcel"])
    if "deltas" in case:
        L.append("DELTAS %g %g" % case["deltas"])
    if "sphsize" in case:
        L.append("SPHSIZE %d %g" % case["sphsize"])
    c = st.cell
    # Occupancies as the job files give them: site multiplicity over the
    # number of general positions.
    images = st.get_all_unit_cell_sites()
    nops = len(gemmi.find_spacegroup_by_name(st.spacegroup_hm).operations())
    L.append("cell %.4f %.4f %.4f %.3f %.3f %.3f" % (c.a, c.b, c.c, c.alpha, c.beta, c.gamma))
    L.append("spgr " + st.spacegroup_hm)
    for s in st.sites:
        mult = sum(1 for t in images if t.label == s.label)
        L.append("atom %s %s %.5f %.5f %.5f %.4f %.6f" % (s.label, s.element.name, s.fract.x, s.fract.y, s.fract.z,
                                                         site_biso(case, s), mult / nops))
    return "\n".join(L) + "\n"


def golden_ni(r, G):
    """The result files of the program for jobs/ni_xray.qbf, from these numbers."""
    os.makedirs(os.path.join(OUT, "golden"), exist_ok=True)
    sig = 0.05 * np.abs(G)
    n = len(r)
    xys = ["XYDATA", "TITLE Calculated PDF(r) for ''", "Scattering variable: Distance", "# R           Gcalc(R)",
           "NPOINTS: %6d" % n, "Legend_X    Distance", "Legend_Y      G(R)"]
    for k in range(n):
        line = "  %12.5f" % r[k]
        xys.append(line[:12] + "%13.6f%13.6f" % (G[k], sig[k]))
    prf = ["Title: Observed-Calculated PDF(r) for ni_xray", "# R           Gobs(R)       Sigma(Gobs)    Gcalc(R)",
           "Pairs file for phase 'fcc nickel' : ni_xray_pairs.lst", "NPOINTS: %6d" % n,
           "Legend_X    Distance(Angstroms)", "Legend_Y      G(R)"]
    for k in range(n):
        line = "  %10.5f" % r[k]
        prf.append(line[:11] + "%12.6f%12.6f%12.6f" % (G[k], sig[k], G[k]))
    # Pair list: the one asymmetric-unit atom (multiplicity 4) against every
    # atom of the cell, distances rounded to 0.0001 A and merged within half
    # a grid step of the first distance of each group.
    st = structure_by_hand((3.52, 3.52, 3.52, 90, 90, 90), "F m -3 m", [("Ni", "Ni", (0, 0, 0))])
    sites = st.get_all_unit_cell_sites()
    M = frac_to_cart(st.cell)
    J = math.sqrt(3) * 3.52
    rext, rlow = 10.0 + J, 0.1
    grid = translations(M, np.ones(3), rlow, rext)
    rr = []
    for s in sites:
        v = (grid + np.array([s.fract.x, s.fract.y, s.fract.z])) @ M.T
        d = np.sqrt((v * v).sum(axis=1))
        rr.append(d[(d >= rlow) & (d <= rext)])
    ir = np.sort(np.floor(np.concatenate(rr) * 10000 + 0.5).astype(int))
    tol = nint(5000 * 0.01)
    groups = []
    p = 0
    while p < len(ir):
        q = p + 1
        while q < len(ir) and abs(ir[p] - ir[q]) < tol:
            q += 1
        groups.append((ir[p] / 10000.0, 4 * (q - p)))
        p = q
    H = 2.35482 * math.sqrt(2 * 0.5 * 0.012665148)
    pl = ["# List of generated pairs for given compound of formula: Ni4.000",
          "# Number of different kind of pairs:     1", "# Number of distances for each kind: ",
          "%8d      Ni-Ni" % len(groups), "# Label      bi          bj           amp",
          "  Ni-Ni   " + "%12.6f%12.6f %12.6f" % (28.0, 28.0, 1.0), "#   Num   Rij         fwhm        mult"]
    for g, (d, m) in enumerate(groups):
        pl.append("%6d%12.6f%12.6f %5d" % (g + 1, d, H, m))
    for name, lines in (("ni_xray.xys", xys), ("ni_xray.prf", prf), ("ni_xray_pairs.lst", pl)):
        with open(os.path.join(OUT, "golden", name), "w") as f:
            f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(os.path.join(OUT, "jobs"), exist_ok=True)
    for case in CASES:
        with open(os.path.join(OUT, "jobs", case["name"] + ".qbf"), "w") as f:
            f.write(job_text(case))
        r, G, rho0, N = calc(case)
        with open(os.path.join(OUT, "gr_" + case["name"] + ".txt"), "w") as f:
            f.write("# %s: reference G(r) by tools/make_pdf_fixtures.py (numpy, double precision)\n" % case["name"])
            f.write("# atoms per cell %d, rho0 %.8f, baseline slope %.6f\n" % (N, rho0, -4 * math.pi * rho0))
            for k in range(len(r)):
                f.write("%.4f %.8e\n" % (r[k], G[k]))
        if case["name"] == "ni_xray":
            golden_ni(r, G)
        print(case["name"], len(r), "points, max |G| %.4f" % np.abs(G).max())


if __name__ == "__main__":
    main()
