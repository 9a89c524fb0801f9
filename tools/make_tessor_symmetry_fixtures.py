#!/usr/bin/python3
"""Independent figures for the calculator's cell and symmetry keywords,
written once into programs/tessor/tests/data/symmetry_oracle.txt.

Run with Debian's /usr/bin/python3 (python3-cctbx, python3-spglib):

    /usr/bin/python3 tools/make_tessor_symmetry_fixtures.py > programs/tessor/tests/data/symmetry_oracle.txt

Lines (blank-separated fields):
  group  n order centric(0/1) n_spglib_ops          every group 1..230 (cctbx; spglib's count of
                                                     operators in the standard setting as a check)
  cell   a b c al be ga  V a* b* c* al* be* ga*     uctbx unit_cell and its reciprocal
  niggli a b c al be ga  a' b' c' al' be' ga'       uctbx niggli_cell
  site   n x y z  mult n_adp                        site_symmetry multiplicity and the number of
                                                     independent ADP parameters (adp_constraints)
  kind   xyz  order det intrinsic(0/1)              rt_mx: rotation type, determinant and whether
                                                     the intrinsic (screw/glide) part is not zero
  star   n kx ky kz  arms                           number of distinct k.R modulo the reciprocal
                                                     lattice of the centred cell
"""
import sys
from fractions import Fraction

import spglib
from cctbx import adptbx, crystal, sgtbx, uctbx
from cctbx.array_family import flex  # noqa: F401

out = sys.stdout


def f(v):
    return "%.6f" % v


for n in range(1, 231):
    g = sgtbx.space_group_info(number=n).group()
    hall = sgtbx.space_group_info(number=n).type().hall_symbol()
    ds = spglib.get_symmetry_from_database(
        [i for i in range(1, 531) if spglib.get_spacegroup_type(i)["number"] == n][0])
    out.write("group %d %d %d %d\n" % (n, g.order_z(), 1 if g.is_centric() else 0, len(ds["rotations"])))

cells = [(5, 6, 7, 90, 90, 90), (5.4321, 5.4321, 5.4321, 90, 90, 90), (3.2, 3.2, 5.1, 90, 90, 120),
         (7.1, 9.3, 11.2, 90, 103.5, 90), (4.2, 5.3, 6.4, 71.3, 82.5, 99.1), (10, 10, 10, 60, 60, 60)]
for c in cells:
    uc = uctbx.unit_cell(c)
    r = uc.reciprocal_parameters()
    out.write("cell " + " ".join(f(v) for v in c) + " " + f(uc.volume()) + " " + " ".join(f(v) for v in r) + "\n")

for c in [(5, 6, 7, 90, 90, 90), (4.2, 5.3, 6.4, 71.3, 82.5, 99.1), (10, 10, 10, 60, 60, 60),
          (5, 5, 12, 90, 90, 120), (6, 5, 4, 90, 95, 90), (3, 4, 9, 90, 100, 90)]:
    nc = uctbx.unit_cell(c).niggli_cell().parameters()
    out.write("niggli " + " ".join(f(v) for v in c) + " " + " ".join(f(v) for v in nc) + "\n")

site_groups = [2, 4, 12, 14, 15, 19, 62, 63, 74, 88, 129, 139, 141, 148, 166, 167, 176, 191, 194, 216, 221, 225, 227, 229]
for n in site_groups:
    info = sgtbx.space_group_info(number=n)
    # A general-looking point of each Wyckoff position (x, y, z set to distinct values).
    table = info.wyckoff_table()
    sym = crystal.symmetry(unit_cell=info.any_compatible_unit_cell(volume=1000), space_group_info=info)
    for i in range(table.size()):
        pos = table.position(i)
        x = pos.special_op() * (0.1234, 0.2345, 0.3456)
        site = sym.special_position_settings(min_distance_sym_equiv=0.01).site_symmetry(x)
        nadp = site.adp_constraints().n_independent_params()
        out.write("site %d %s %s %s %d %d\n" % (n, f(x[0]), f(x[1]), f(x[2]), site.multiplicity(), nadp))

kinds = ["x,y,z", "-x,-y,-z", "x+1/2,y+1/2,z", "-x,-y,z+1/2", "x+1/2,-y,z", "z-1/2,x,y", "x,y,z-1/2",
         "x-1/2,-y,z", "y+1/2,x,-z", "-x+1/2,-y,-z", "-y,x,z+1/4", "-y,x-y,z+1/3", "y,x,-z+1/2", "-x,y+1/2,-z+1/2",
         "x+1/4,y+1/4,-z", "-y+1/2,-x+1/2,z", "x+1/2,y,-z+1/2", "y,z,x"]
for k in kinds:
    op = sgtbx.rt_mx(k)
    info = op.r().info()
    tp = op.t_intrinsic_part() if hasattr(op, "t_intrinsic_part") else None
    wi = sgtbx.translation_part_info(op).intrinsic_part()
    intr = 0 if all(Fraction(v).limit_denominator(24) == 0 for v in wi.as_double()) else 1
    out.write("kind %s %d %d %d\n" % (k, abs(info.type()), op.r().determinant(), intr))


def star_arms(n, k):
    g = sgtbx.space_group_info(number=n).group()
    cents = [t.as_double() for t in g.ltr()] if hasattr(g, "ltr") else [(0, 0, 0)]
    images = []
    for s in g:
        r = s.r().as_double()
        kr = tuple(sum(k[i] * r[3 * i + j] for i in range(3)) for j in range(3))
        images.append(kr)

    def same(a, b):
        d = [a[i] - b[i] for i in range(3)]
        if any(abs(v - round(v)) > 1e-4 for v in d):
            return False
        return all(abs(sum(d[i] * t[i] for i in range(3)) - round(sum(d[i] * t[i] for i in range(3)))) < 1e-4
                   for t in cents)

    arms = []
    for v in images:
        if not any(same(v, a) for a in arms):
            arms.append(v)
    return len(arms)


for n, k in [(168, (0.25, 0, 0)), (47, (0.5, 0, 0)), (123, (0.5, 0, 0)), (221, (0.5, 0, 0)), (14, (0.3, 0.1, 0.2)),
             (12, (0, 1, 0)), (12, (0.5, 0.5, 0)), (139, (1, 0, 0)), (166, (0, 0, 1.5)), (225, (1, 0, 0)),
             (2, (0.5, 0.5, 0.5)), (191, (1.0 / 3, 1.0 / 3, 0)), (63, (0.3, 0, 0)), (1, (0.25, 0.5, 0.1))]:
    out.write("star %d %s %s %s %d\n" % (n, f(k[0]), f(k[1]), f(k[2]), star_arms(n, k)))

# adp  a b c al be ga  U11 U22 U33 U12 U13 U23  msd1 msd2 msd3 ueq
#   principal mean-square displacements (largest first) and Ueq of U_ij (adptbx)
for c, u in [((10, 10, 10, 90, 90, 90), (0.02, 0.02, 0.02, 0, 0, 0)),
             ((10, 10, 10, 90, 90, 90), (0.03, 0.02, 0.01, 0.003, 0.002, 0.001)),
             ((7.1, 9.3, 11.2, 90, 103.5, 90), (0.031, 0.022, 0.018, 0.0, 0.004, 0.0)),
             ((4.2, 5.3, 6.4, 71.3, 82.5, 99.1), (0.05, 0.01, 0.02, 0.002, -0.003, 0.004)),
             ((6, 6, 4, 90, 90, 120), (0.02, 0.02, 0.04, 0.01, 0, 0))]:
    uc = uctbx.unit_cell(c)
    # cctbx orders U_star as (11, 22, 33, 12, 13, 23) like the calculator.
    ucart = adptbx.u_cif_as_u_cart(uc, u)
    ev = sorted(adptbx.eigenvalues(ucart), reverse=True)
    ueq = adptbx.u_cart_as_u_iso(ucart)
    out.write("adp " + " ".join(f(v) for v in c) + " " + " ".join(f(v) for v in u) + " " +
              " ".join(f(v) for v in ev) + " " + f(ueq) + "\n")
