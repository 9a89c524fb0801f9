#!/usr/bin/python3
"""Writes a reflection CIF in the DDLm form as cctbx writes it
(iotbx.cif.miller_arrays_as_cif_block: "_refln.index_h",
"_refln.F_squared_meas", "_refln.F_squared_sigma", "_cell.length_a", the
symmetry items) with the wavelength a structure-factor archive adds
("_diffrn_radiation_wavelength.value"), its twin in the older underscore
names, and what cctbx holds of it: the cell, the wavelength and the
reflections one per line (h k l F2 sigma and the Bragg angle theta in
degrees at that wavelength, from cctbx's d spacing), for the calculator's reflection
CIF tests (test-only).  Exit status 2 when cctbx is not installed.

    make_ddlm_reflection_cif.py OUTPUT_FOLDER

writes OUTPUT_FOLDER/ddlm_refln.cif, underscore_refln.cif and
ddlm_refln_cctbx.txt.
"""
import math
import os
import sys

try:
    from cctbx import crystal, miller
    from cctbx.array_family import flex
    import iotbx.cif
except ImportError:
    sys.exit(2)

out = sys.argv[1]
wavelength = 0.71073
cs = crystal.symmetry(unit_cell=(7.1234, 8.2345, 9.3456, 90, 101.25, 90), space_group_symbol="P 1 21/c 1")
indices = [(1, 0, 0), (0, 1, 1), (1, 1, -1), (2, 0, -2), (0, 2, 1), (-3, 1, 2), (1, 4, -5), (3, 3, 3)]
f2 = [100.5, 2000.25, 50.0, 0.75, 12345.5, -1.5, 333.33, 7.0]
sig = [1.5, 20.0, 0.75, 0.5, 98.25, 1.0, 3.25, 2.0]
ms = miller.set(cs, flex.miller_index(indices), anomalous_flag=False)
ma = miller.array(ms, data=flex.double(f2), sigmas=flex.double(sig)).set_observation_type_xray_intensity()
block = iotbx.cif.miller_arrays_as_cif_block(ma, array_type="meas").cif_block
block["_diffrn_radiation_wavelength.value"] = "%.5f" % wavelength
model = iotbx.cif.model.cif()
model["refln"] = block
ddlm = str(model)


def underscore(line):
    """The line with its data name in the older form."""
    words = line.split()
    if not words or not words[0].startswith("_"):
        return line
    name = words[0]
    old = "_diffrn_radiation_wavelength" if name == "_diffrn_radiation_wavelength.value" else name.replace(".", "_")
    return line.replace(name, old, 1)


with open(os.path.join(out, "ddlm_refln.cif"), "w") as f:
    f.write(ddlm)
with open(os.path.join(out, "underscore_refln.cif"), "w") as f:
    f.write("\n".join(underscore(l) for l in ddlm.split("\n")))

# What cctbx reads back from the DDLm file.
read = iotbx.cif.reader(input_string=ddlm).build_miller_arrays()
arrays = list(read.values())[0]
obs = [a for a in arrays.values() if a.is_xray_intensity_array()][0]
with open(os.path.join(out, "ddlm_refln_cctbx.txt"), "w") as f:
    f.write("cell %.4f %.4f %.4f %.2f %.2f %.2f\n" % obs.unit_cell().parameters())
    f.write("wavelength %.5f\n" % float(iotbx.cif.reader(input_string=ddlm).model()["refln"]["_diffrn_radiation_wavelength.value"]))
    for hkl, i, s, d in zip(obs.indices(), obs.data(), obs.sigmas(), obs.d_spacings().data()):
        theta = math.degrees(math.asin(wavelength / (2.0 * d)))
        f.write("%d %d %d %.2f %.2f %.4f\n" % (hkl + (i, s, theta)))
