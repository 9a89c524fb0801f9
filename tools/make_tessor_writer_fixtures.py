#!/usr/bin/python3
"""Reads the calculator's golden SHELX files with cctbx and writes
programs/tessor/tests/data/writers_cctbx.txt:

  group <file> <number> <order> same|differs  for each group_*.ins file, the
                                              group read against the setting
  thpp same|differs <what>                    thpp_written.ins against thpp.ins
  superflip <file> same|differs               the group rebuilt from the
                                              symmetry and centers blocks
  pcr_beta <label> <six betas>                the betas of the anisotropic atoms
                                              of thpp.ins
  transf <file> same|differs <what>           a transformed SHELX file against
                                              cctbx's change of basis of its input
  solve job.ins same|differs <what>           the first SHELXL input of a solution:
                                              the cell of struct.cif, the group and
                                              the atoms of import.res (those with
                                              0.00002 <= Uiso <= 0.1)

Run from the top of the source tree with the system python3 (python3-cctbx)."""
import os
from cctbx import sgtbx, xray

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
data = os.path.join(root, "programs", "tessor", "tests", "data")
# Each file with the group, in cctbx's notation, of the setting the calculator
# built for the symbol typed (origin choice 2 where the library takes it).
groups = [("group_p21c.ins", "P 1 21/c 1"), ("group_c2c.ins", "C 1 2/c 1"), ("group_r-3.ins", "R -3 :H"),
          ("group_r-3r.ins", "R -3 :R"), ("group_pnnn1.ins", "P n n n :1"), ("group_p212121.ins", "P 21 21 21"),
          ("group_cc.ins", "C 1 c 1"), ("group_i41a.ins", "I 41/a :2"), ("group_fd-3m.ins", "F d -3 m :2")]


superflip = [("spf_p21c.in", "P 1 21/c 1"), ("spf_c2c.in", "C 1 2/c 1"), ("spf_r-3.in", "R -3 :H")]


def superflip_group(path):
    """The group of the operator and centring lines; None when the lines
    list an operator twice or miss one of the group they generate."""
    ops, centres, block = [], [], None
    for line in open(path):
        w = line.split()
        if w and w[0] in ("symmetry", "centers"):
            block = w[0]
        elif w and w[0] in ("endsymmetry", "endcenters"):
            block = None
        elif block == "symmetry":
            ops.append(",".join(w))
        elif block == "centers":
            centres.append(w)
    g = sgtbx.space_group()
    for c in centres:
        g.expand_ltr(sgtbx.rt_mx("x+%s,y+%s,z+%s" % tuple(c)).t())
    for o in ops:
        g.expand_smx(sgtbx.rt_mx(o))
    if g.order_z() != len(ops) * len(centres):
        return None
    return g


def read(path):
    return xray.structure.from_shelx(filename=path, strictly_shelxl=False)


def compare(a, b):
    if a.space_group().type().hall_symbol() != b.space_group().type().hall_symbol():
        return "group"
    if any(abs(x - y) > 1e-4 for x, y in zip(a.unit_cell().parameters(), b.unit_cell().parameters())):
        return "cell"
    sa, sb = a.scatterers(), b.scatterers()
    if len(sa) != len(sb):
        return "count"
    for p, q in zip(sa, sb):
        if p.label != q.label or p.scattering_type != q.scattering_type:
            return "label " + p.label
        if any(abs(x - y) > 1e-5 for x, y in zip(p.site, q.site)):
            return "site " + p.label
        if abs(p.occupancy - q.occupancy) > 1e-5:
            return "occupancy " + p.label
        if p.flags.use_u_aniso() != q.flags.use_u_aniso():
            return "adp kind " + p.label
        if p.flags.use_u_aniso():
            if any(abs(x - y) > 1e-5 for x, y in zip(p.u_star, q.u_star)):
                return "u " + p.label
        elif abs(p.u_iso - q.u_iso) > 1e-5:
            return "u " + p.label
    return None


with open(os.path.join(data, "writers_cctbx.txt"), "w") as out:
    out.write("# cctbx (xray.structure.from_shelx) reading of the golden SHELX files\n")
    for g, symbol in groups:
        s = read(os.path.join(data, "writers", g))
        sg = s.space_group()
        want = sgtbx.space_group_info(symbol).group()
        same = "same" if sg == want else "differs"
        out.write("group %s %d %d %s\n" % (g, sg.type().number(), sg.order_z(), same))
    a = read(os.path.join(root, "library", "formats", "tests", "data", "thpp.ins"))
    b = read(os.path.join(data, "writers", "thpp_written.ins"))
    d = compare(a, b)
    out.write("thpp same\n" if d is None else "thpp differs %s\n" % d)
    for f, symbol in superflip:
        g = superflip_group(os.path.join(data, "writers", f))
        want = sgtbx.space_group_info(symbol).group()
        out.write("superflip %s %s\n" % (f, "same" if g is not None and g == want else "differs"))
    # The betas (2 pi^2 a*_i a*_j U_ij) of the anisotropic atoms of thpp.ins,
    # which the PCR writer converts from the U values it read.
    from cctbx import adptbx
    for sc in a.scatterers():
        if sc.flags.use_u_aniso():
            beta = adptbx.u_star_as_beta(sc.u_star)
            out.write("pcr_beta %s %s\n" % (sc.label, " ".join("%.6f" % v for v in beta)))

# The transformed SHELX files against cctbx's change of basis of their input
# files (the writers give every atom its Ueq).
def compare_transformed(want, got):
    if want.space_group() != got.space_group():
        return "group"
    if any(abs(x - y) > 2e-3 for x, y in zip(want.unit_cell().parameters(), got.unit_cell().parameters())):
        return "cell"
    sa, sb = want.scatterers(), got.scatterers()
    if len(sa) != len(sb):
        return "count"
    for p, q in zip(sa, sb):
        if p.label[:4].upper() != q.label.upper():
            return "label " + p.label
        if any(abs(x - y) > 2e-5 for x, y in zip(p.site, q.site)):
            return "site " + p.label
        if abs(p.occupancy - q.occupancy) > 1e-5:
            return "occupancy " + p.label
        if abs(p.u_iso_or_equiv(want.unit_cell()) - q.u_iso) > 2e-5:
            return "u " + p.label
    return None


transformed = [("TESSOR_transf_thpp.ins", os.path.join(root, "library", "formats", "tests", "data", "thpp.ins"),
                "a,b,a+c"),
               ("MARRAM_new_c2c.ins", os.path.join(data, "writers", "group_c2c.ins"), "-a-c,b,c")]
with open(os.path.join(data, "writers_cctbx.txt"), "a") as out:
    for f, source, abc in transformed:
        want = read(source).change_basis(sgtbx.change_of_basis_op(abc))
        d = compare_transformed(want, read(os.path.join(data, "writers", f)))
        out.write("transf %s same\n" % f if d is None else "transf %s differs %s\n" % (f, d))


# The first SHELXL input of a solution: cell of struct.cif (the CIF's own
# values), group and kept atoms of the solution file.
def compare_solution(job, res, cif_cell):
    if job.space_group() != res.space_group():
        return "group"
    if any(abs(x - y) > 1e-4 for x, y in zip(job.unit_cell().parameters(), cif_cell)):
        return "cell"
    kept = [sc for sc in res.scatterers() if 0.00002 <= sc.u_iso <= 0.1]
    got = job.scatterers()
    if len(kept) != len(got):
        return "count"
    for p, q in zip(kept, got):
        if p.label != q.label or p.scattering_type != q.scattering_type:
            return "label " + p.label
        if any(abs(x - y) > 1e-5 for x, y in zip(p.site, q.site)):
            return "site " + p.label
        if abs(p.occupancy - q.occupancy) > 1e-5 or abs(p.u_iso - q.u_iso) > 1e-5:
            return "occupancy or u " + p.label
    return None


import iotbx.cif
solve = os.path.join(data, "writers", "solve")
block = list(iotbx.cif.reader(file_path=os.path.join(root, "library", "formats", "tests", "data",
                                                     "cu3182sup1.cif")).model().values())[0]
cif_cell = [float(block["_cell_" + k].split("(")[0]) for k in
            ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma")]
with open(os.path.join(data, "writers_cctbx.txt"), "a") as out:
    d = compare_solution(read(os.path.join(solve, "job.ins")), read(os.path.join(solve, "import.res")), cif_cell)
    out.write("solve job.ins same\n" if d is None else "solve job.ins differs %s\n" % d)
