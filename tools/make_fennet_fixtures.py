"""Makes the oracle fixtures of the Fourier-map program's tests with cctbx.

For rutile and NaCl (COD CIFs shipped by python3-pyobjcryst, copied into
programs/fennet/tests/data) it computes the structure factors to d_min 0.5 A
in the asymmetric unit and writes them as reflection files (h k l Fobs Fcal
phase, Fobs = Fcal = |F|).  From the numbers as written it then computes, on
the power-of-two gridding the program chooses, cctbx's fft_map with volume
scaling (no F000) of the observed map and of the Patterson map (|F|^2, the
coefficients expanded to P1 first so that no phase shift of the screw and
glide operators enters), and writes them as little-endian float32 arrays with
the first index running fastest.  The atom sites of the asymmetric unit go to
<name>_sites.txt.

Run once (test-only dependency): /usr/bin/python3 tools/make_fennet_fixtures.py
"""
import os
import struct
import sys

from cctbx import crystal, maptbx, miller  # noqa: F401
from cctbx.array_family import flex
import iotbx.cif

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "programs", "fennet", "tests", "data")

JOBS = [
    # name, cif, gridding the program derives (see the grid rule), d_min
    ("rutile", "TiO2_rutile.cif", (32, 32, 16), 0.5),
    ("nacl", "NaCl.cif", (32, 32, 32), 0.5),
]


def write_map(path, m, n):
    # m is a cctbx real map indexed (i, j, k) with k fastest; the file runs i fastest.
    with open(path, "wb") as f:
        for k in range(n[2]):
            for j in range(n[1]):
                f.write(struct.pack("<%df" % n[0], *[m[(i, j, k)] for i in range(n[0])]))


def read_reflections(path, symm):
    idx = flex.miller_index()
    data = flex.complex_double()
    import math
    for line in open(path):
        w = line.split()
        h = (int(w[0]), int(w[1]), int(w[2]))
        amp = float(w[3])
        ph = float(w[5])
        idx.append(h)
        data.append(complex(amp * math.cos(math.radians(ph)), amp * math.sin(math.radians(ph))))
    ms = miller.set(symm, idx, anomalous_flag=False)
    return miller.array(ms, data=data)


def main():
    for name, cif, n, dmin in JOBS:
        xs = iotbx.cif.reader(file_path=os.path.join(DATA, cif)).build_crystal_structures()
        xs = list(xs.values())[0]
        fc = xs.structure_factors(d_min=dmin, algorithm="direct").f_calc()
        fc = fc.sort(by_value="packed_indices")
        fou = os.path.join(DATA, name + ".fou")
        with open(fou, "w") as f:
            for h, a, p in zip(fc.indices(), flex.abs(fc.data()), fc.phases(deg=True).data()):
                if abs(p) < 0.0005:
                    p = 0.0
                f.write("%4d%4d%4d%12.4f%12.4f%10.3f\n" % (h[0], h[1], h[2], a, a, p))
        symm = xs.crystal_symmetry()
        f_read = read_reflections(fou, symm)
        gridding = maptbx.crystal_gridding(unit_cell=symm.unit_cell(), space_group_info=symm.space_group_info(),
                                           pre_determined_n_real=n)
        fmap = f_read.fft_map(crystal_gridding=gridding)
        fmap.apply_volume_scaling()
        write_map(os.path.join(DATA, name + "_fobs.f32"), fmap.real_map_unpadded(), n)
        # Patterson: |F|^2 with phase 0 over the whole P1 set.
        p1 = f_read.expand_to_p1()
        i_p1 = p1.customized_copy(data=flex.complex_double(flex.norm(p1.data()), flex.double(p1.size(), 0)))
        g1 = maptbx.crystal_gridding(unit_cell=symm.unit_cell(), space_group_info=i_p1.space_group_info(),
                                     pre_determined_n_real=n)
        pmap = i_p1.fft_map(crystal_gridding=g1)
        pmap.apply_volume_scaling()
        write_map(os.path.join(DATA, name + "_patt.f32"), pmap.real_map_unpadded(), n)
        with open(os.path.join(DATA, name + "_sites.txt"), "w") as f:
            for sc in xs.scatterers():
                f.write("%-4s %9.5f %9.5f %9.5f\n" % ((sc.label,) + tuple(sc.site)))
        rm = fmap.real_map_unpadded()
        print("%s: %d reflections, grid %s, fobs max %.4f min %.4f, patt max %.4f" %
              (name, fc.size(), n, flex.max(rm), flex.min(rm), flex.max(pmap.real_map_unpadded())))


if __name__ == "__main__":
    sys.exit(main())
