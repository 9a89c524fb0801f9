#!/usr/bin/python3
"""Writes library/bond_valence/BRTL_BVS_Tables_data.cpp: the classic
bond-valence parameter table (246 cation keys x 14 anions), the anion list
and the reference list of the module BRTL_BVS_Tables.

Run once with /usr/bin/python3 from the top of the source tree:

    /usr/bin/python3 tools/make_bvs_tables.py [DATA_DIR]

DATA_DIR (default /work/shared/data/bond_valence) holds bvparm2020_params.tsv,
the rows of the _valence_param_ loop of the IUCr table bvparm2020.cif in file
order, and bvparm2020_refs.tsv, its references.  The build never runs this.

Rules of the fill, per cation key and anion (see BOND_VALENCE_TABLES.md):
 1. the rows given below (GIVEN) are taken verbatim and win;
 2. otherwise the first candidate of the IUCr file (the file lists the
    candidates of a pair in decreasing order of reliability) whose source is
    one of the entries 1 to 35 of the reference list and whose values lie in
    the table's ranges (B0 0.30 to 0.94 A, d0 0.569 to 3.18 A);
 3. a pair with no such candidate has no parameters: d0 0, B0 0.37, index 0.
The script checks the invariants of the table and stops when one fails.
"""
import math
import os
import sys

DATA = sys.argv[1] if len(sys.argv) > 1 else "/work/shared/data/bond_valence"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                   "library", "bond_valence", "BRTL_BVS_Tables_data.cpp")

ANIONS = ["O-2", "F-1", "CL-1", "BR-1", "I-1", "S-2", "SE-2", "TE-2",
          "N-3", "P-3", "AS-3", "H-1", "O-1", "SE-1"]

KEYS = """AC+3 AG+1 AG+2 AG+3 AG+9 AL+3 AM+3 AM+4 AM+5 AM+6 AS+2 AS+3 AS+5 AU+1
AU+3 AU+5 AU+9 B+3 BA+2 BE+2 BI+2 BI+3 BI+5 BI+9 BK+3 BK+4 BR+3 BR+5 BR+7 C+2
C+4 C+9 CA+2 CD+2 CE+3 CE+4 CE+9 CF+3 CF+4 CL+3 CL+5 CL+7 CM+3 CM+4 CO+1 CO+2
CO+3 CO+4 CO+9 CR+2 CR+3 CR+4 CR+5 CR+6 CR+9 CS+1 CU+1 CU+2 CU+3 DY+2 DY+3
DY+9 ER+2 ER+3 ER+9 ES+3 EU+2 EU+3 EU+9 FE+2 FE+3 FE+4 FE+6 FE+9 GA+1 GA+3
GA+9 GD+2 GD+3 GD+9 GE+4 GE+9 H+1 HF+3 HF+4 HF+9 HG+1 HG+2 HG+9 HO+3 HO+9 I+1
I+3 I+5 I+7 IN+1 IN+3 IN+9 IR+4 IR+5 IR+9 K+1 KR+2 LA+3 LI+1 LU+3 MG+2 MN+2
MN+3 MN+4 MN+6 MN+7 MN+9 MO+3 MO+4 MO+5 MO+6 MO+9 N+3 N+5 NA+1 NB+3 NB+4 NB+5
NB+9 ND+2 ND+3 NH+1 NI+2 NI+3 NI+4 NI+9 NP+3 NP+4 NP+5 NP+6 NP+7 O+2 OS+4
OS+5 OS+6 OS+8 P+3 P+4 P+5 P+9 PA+4 PA+5 PB+2 PB+4 PB+9 PD+2 PD+4 PD+9 PM+3
PO+4 PR+3 PT+2 PT+3 PT+4 PT+9 PU+3 PU+4 PU+5 PU+6 PU+7 RB+1 RE+1 RE+3 RE+4
RE+5 RE+6 RE+7 RE+9 RH+3 RH+4 RH+5 RH+9 RU+2 RU+3 RU+4 RU+5 RU+6 RU+7 RU+9
S+2 S+4 S+6 S+9 SB+3 SB+5 SB+9 SC+3 SE+2 SE+4 SE+6 SE+9 SI+4 SM+3 SN+2 SN+3
SN+4 SN+9 SR+2 TA+4 TA+5 TA+9 TB+3 TC+4 TC+7 TE+4 TE+6 TE+9 TH+4 TI+2 TI+3
TI+4 TI+9 TL+1 TL+3 TL+9 TM+3 U+2 U+3 U+4 U+5 U+6 U+9 V+1 V+2 V+3 V+4 V+5
V+9 W+5 W+6 W+9 XE+2 XE+4 XE+6 XE+8 Y+3 YB+3 ZN+2 ZR+2 ZR+4""".split()

# The rows of the table that are given as they stand: key -> anion ->
# (d0 text, B0 text, reference index).
GIVEN = {
    "AC+3": {"O-2": ("2.24", "0.37", 2), "F-1": ("2.13", "0.37", 2),
             "CL-1": ("2.63", "0.37", 2), "BR-1": ("2.75", "0.40", 16)},
    "AL+3": {"O-2": ("1.62", "0.37", 5), "F-1": ("1.545", "0.37", 1),
             "CL-1": ("2.032", "0.37", 1), "BR-1": ("2.20", "0.37", 2),
             "I-1": ("2.41", "0.37", 2), "S-2": ("2.21", "0.37", 5),
             "SE-2": ("2.27", "0.37", 2), "TE-2": ("2.48", "0.37", 2),
             "N-3": ("1.79", "0.37", 2), "P-3": ("2.24", "0.37", 2),
             "AS-3": ("2.30", "0.37", 2), "H-1": ("1.45", "0.37", 2)},
    "FE+3": {"O-2": ("1.759", "0.37", 1), "F-1": ("1.679", "0.37", 1),
             "CL-1": ("2.09", "0.37", 2), "S-2": ("2.149", "0.37", 1),
             "N-3": ("1.815", "0.37", 10)},
    "FE+9": {"O-2": ("1.74", "0.38", 15), "BR-1": ("2.26", "0.37", 2),
             "I-1": ("2.47", "0.37", 2), "S-2": ("2.16", "0.37", 2),
             "SE-2": ("2.28", "0.37", 2), "TE-2": ("2.53", "0.37", 2),
             "N-3": ("1.86", "0.37", 2), "P-3": ("2.27", "0.37", 2),
             "AS-3": ("2.35", "0.37", 2), "H-1": ("1.53", "0.37", 2)},
    "H+1": {"O-2": ("0.569", "0.94", 5), "F-1": ("0.70779", "0.558", 34)},
    "NH+1": {"O-2": ("2.226", "0.37", 19), "F-1": ("2.129", "0.37", 19),
             "CL-1": ("2.619", "0.37", 19)},
    "O+2": {"O-2": ("1.50", "0.35", 5)},
    "ZR+4": {"O-2": ("1.928", "0.37", 1), "F-1": ("1.846", "0.37", 1),
             "CL-1": ("2.33", "0.37", 2), "BR-1": ("2.48", "0.37", 2),
             "I-1": ("2.69", "0.37", 2), "S-2": ("2.41", "0.37", 2),
             "SE-2": ("2.53", "0.37", 2), "TE-2": ("2.67", "0.37", 2),
             "N-3": ("2.11", "0.37", 2), "P-3": ("2.52", "0.37", 2),
             "AS-3": ("2.57", "0.37", 2), "H-1": ("1.79", "0.37", 2)},
}
# Anions of the given rows that hold no parameters.
GIVEN_ONLY = {"AC+3", "AL+3", "FE+3", "FE+9", "H+1", "NH+1", "O+2", "ZR+4"}

# Reference list, index 0 to 35: authors as the IUCr table gives them, year,
# journal, volume and pages as the table of sources binds them.
REFS = [
    "Unknown  (provided by the user)",
    "Brown and Altermatt (1985), Acta Cryst. B41, 244-247 (empirical)",
    "Brese and O'Keeffe (1991), Acta Cryst. B47, 192-197 (extrapolated)",
    "Adams (2001), Acta Cryst. B57, 278-287 (includes second neighbours)",
    "Hu et al. (1995), Inorg. Chim. Acta 232, 161-165",
    "Brown, private communication",
    "Brown et al. (1984), Inorg. Chem. 23, 4506-4508",
    "Palenik (1997), Inorg. Chem. 36, 4888-4890",
    "Kanowitz and Palenik (1998), Inorg. Chem. 37, 2086-2088",
    "Wood and Palenik (1998), Inorg. Chem. 37, 4149-4151",
    "Liu and Thorp (1993), Inorg. Chem. 32, 4102-4105",
    "Palenik (1997), Inorg. Chem. 36, 3394-3397",
    "Shields, Raithby, Allen and Motherwell (1999), Acta Cryst. B56, 455-465",
    "Chen, Zhou and Hu (2002), Chinese Sci. Bul. 47, 978-980",
    "Kihlborg (1963), Ark. Kemi 21, 471; Schroeder (1975), Acta Cryst. B31, 2294",
    "Allmann (1975), Monatshefte Chem. 106, 779",
    "Zachariasen (1978), J. Less Common Metals 62, 1",
    "Krivovichev and Brown (2001), Z. Krist. 216, 245",
    "Burns, Ewing and Hawthorne (1997), Can. Miner. 35, 1551-1570",
    "Garcia-Rodriguez et al. (2000), Acta Cryst. B56, 565-569",
    "Mahapatra et al. (1996), J. Amer. Chem. Soc. 118, 11555",
    "Wood and Palenik (1999), Inorg. Chem. 38, 1031-1034",
    "Wood and Palenik (1999), Inorg. Chem. 38, 3926-3930",
    "Wood, Abboud, Palenik and Palenik (2000), Inorg. Chem. 39, 2065-2068",
    "Tytko, Mehmke and Kurad (1999), Structure and Bonding 93, 1-66",
    "Gruendemann et al. (1999), J. Phys. Chem. A 103, 4752-4754",
    "Zocchi (2000), Solid State Sci. 2, 383-387",
    "Jensen, Palenik and Tiekink (2001), Polyhedron 20, 2137",
    "Roulhac and Palenik (2002), Inorg. Chem. 42, 118-121",
    "Holsa et al. (2002), J. Solid State Chem. 165, 48-55",
    "Trzesowska, Kruszynski and Bartczak (2004), Acta Cryst. B60, 174-178",
    "Locock and Burns (2004), Z. Krist. 219, 267-271",
    "Private communication",
    "Adams and Rao (2011), Phys. Status Solidi A 208, No. 8, 1746-1753",
    "Adams (2013), Structure and Bonding 158, 91-128",
    "Adams, Moretsky and Canadell (2004), Solid State Ionics 168, 281-290",
]


def in_range(c):
    # The value ranges the table keeps (B0 0.30 to 0.94, d0 0.569 to 3.18).
    return 0.30 <= float(c[2]) <= 0.94 and 0.569 <= float(c[1]) <= 3.18


def cation_key(sym, val):
    return sym.upper() + "+" + val


ION_KEYS = """H+1 HX+1 D+1 LI+1 BE+2 B+3 C+4 C+2 N+5 N+3 N-3 O-2 OX-2 O+6 F-1 NA+1
MG+2 AL+3 SI+4 P+5 P+3 S-2 S+6 S+4 CL+7 CL+5 CL+3 CL-1 AR-0 K+1 CA+2 SC+3 TI+4
TI+3 TI+2 V+5 V+4 V+3 V+2 CR+6 CR+4 CR+3 CR+2 CR+5 MN+7 MN+6 MN+5 MN+4 MN+3
MN+2 FE+3 FE+2 FE+4 CO+3 CO+4 CO+2 CO+1 NI+2 NI+4 NI+3 CU+2 CU+3 CU+1 ZN+2
GA+3 GA+1 GE+4 GE+2 AS+5 AS+3 SE+6 SE+4 SE-2 BR+7 BR+5 BR-1 KR-0 RB+1 SR+2
Y+3 ZR+4 ZR+3 ZR+2 NB+5 NB+4 NB+3 NB+2 MO+6 MO+5 MO+4 MO+3 MO+2 TC+7 TC+4
RU+6 RU+5 RU+4 RU+3 RH+4 RH+3 PD+2 PD+4 AG+1 AG+3 AG+2 CD+2 IN+3 IN+1 SN+4
SN+2 SB+5 SB+3 TE+6 TE+4 TE+2 TE-2 I+7 I+5 I-1 XE+6 XE+4 XE+2 CS+1 BA+2 LA+3
CE+4 CE+3 PR+3 ND+3 SM+3 EU+3 EU+2 GD+3 TB+3 TB+4 DY+3 HO+3 ER+3 TM+3 YB+3
YB+2 LU+3 HF+4 TA+5 TA+4 TA+3 TA+2 W+6 W+5 W+4 W+3 W+2 RE+7 RE+6 RE+5 RE+4
RE+3 OS+8 OS+7 OS+6 OS+5 OS+4 IR+5 IR+4 IR+3 PT+2 PT+5 PT+4 PT+3 AU+3 AU+1
HG+2 HG+1 TL+3 TL+1 PB+4 PB+2 BI+5 BI+3 TH+4 U+6 NH+1 DU-1""".split()

# Given ion records: Z, oxidation state, element oxidation state, mass,
# principal quantum number, group, block, radius, softness (as texts).
ION_GIVEN = {
    "H+1": (1, 1, 1, "1.0079", 1, 1, 0, "0.37", "0"),
    "HX+1": (1, 1, 1, "1.008", 1, 1, 0, "0.37", "0"),
    "D+1": (1, 1, 1, "2.0141", 1, 1, 0, "0.37", "0"),
    "LI+1": (3, 1, 1, "6.941", 1, 1, 1, "1.31", "0.02847"),
    "B+3": (5, 3, 3, "10.811", 1, 3, 1, "0.71", "0.00903"),
    "C+4": (6, 4, 4, "12.0107", 2, 4, 1, "0.77", "0.00611"),
    "O-2": (8, -2, -2, "15.9994", 2, 6, 1, "1.33", "0.14752"),
    "OX-2": (8, -2, -2, "15.9994", 2, 6, 1, "1.33", "0.14752"),
    "O+6": (8, 6, -2, "15.9994", 2, 6, 1, "0.74", "0.00333"),
    "AR-0": (18, 0, 0, "39.948", 3, 8, 1, "0", "0.99999"),
    "FE+3": (26, 3, 3, "55.845", 4, 8, 2, "1.26", "0.08271"),
    "FE+2": (26, 2, 3, "55.845", 4, 8, 2, "1.26", "0.13832"),
    "CU+1": (29, 1, 2, "63.546", 4, 1, 2, "1.21", "0.15914"),
    "LA+3": (57, 3, 3, "138.906", 6, 0, 3, "1.81", "0.065"),
    "TB+4": (65, 4, 3, "158.9254", 6, 0, 3, "1.61", "0.99999"),
    "LU+3": (71, 3, 3, "174.967", 6, 3, 2, "1.61", "0.0822"),
    "U+6": (92, 6, 6, "238.03", 7, 0, 3, "1.61", "0.03"),
    "NH+1": (-1, 1, 1, "18.04", 4, 1, 0, "2.1", "0.06993"),
    "DU-1": (-1, -1, -1, "1.0079", 1, 1, 0, "0", "0"),
}
# Species whose missing softness is 0 rather than 0.99999.
ION_SOFTNESS_ZERO = {"H+1", "HX+1", "D+1", "DU-1"}


def ion_table_text():
    """Ion_Data_Table rows from softbv/ChemicalData2016.txt (a leading '#'
    marks a record its file keeps inactive; the record is taken all the
    same); given records win; UNDEF radius 0, UNDEF softness 0.99999 (0 for
    the hydrogen species and DU-1)."""
    recs = {}
    with open(os.path.join(DATA, "softbv", "ChemicalData2016.txt")) as f:
        next(f)
        for line in f:
            p = line.strip().lstrip("#").split("\t")
            if len(p) < 10:
                continue
            z, sym, os_, od, mass, n, g, b, rc, sf = p[:10]
            sign = "-" if int(os_) <= 0 else "+"
            key = sym.upper() + sign + str(abs(int(os_)))
            if rc == "UNDEF":
                rc = "0"
            if sf == "UNDEF":
                sf = "0" if key in ION_SOFTNESS_ZERO else "0.99999"
            assert key not in recs, key
            recs[key] = (int(z), int(os_), int(od), mass, int(n), int(g),
                         int(b), rc, sf)
    assert len(ION_KEYS) == 183 and set(ION_KEYS) == set(recs), \
        set(ION_KEYS) ^ set(recs)
    differ = []
    out = ["const Ion_Row ion_rows[183] = {\n"]
    for key in ION_KEYS:
        r = recs[key]
        if key in ION_GIVEN:
            g = ION_GIVEN[key]
            if tuple(map(str, g)) != tuple(map(str, r)):
                differ.append(key)
            r = g
        assert 1 <= r[4] <= 7 and 0 <= r[6] <= 3 and -3 <= r[1] <= 8, key
        z, o, od, mass, n, g, b, rc, sf = r
        fl = lambda t: t + ("f" if "." in t else ".0f")
        out.append('    {%d, "%s", %d, %d, %s, %d, %d, %d, %s, %s},\n' % (
            z, key.ljust(4), o, od, fl(mass), n, g, b, fl(rc), fl(sf)))
    out.append("};\n\n")
    print("ion records: 183; given records that differ from the file:",
          " ".join(differ) or "none")
    return "".join(out)


SOFT_KEYS = """AG+1 AG+2 AG+3 AL+3 AS+3 AS+5 AU+1 AU+3 B+3 BA+2 BE+2 BI+3 BI+5 BR+7
C+2 C+4 CA+2 CD+2 CE+3 CE+4 CL+3 CL+5 CL+7 CO+1 CO+2 CO+3 CO+4 CR+2 CR+3 CR+4
CR+5 CR+6 CS+1 CU+1 CU+2 CU+3 D+1 DY+3 ER+3 EU+2 EU+3 FE+2 FE+3 FE+4 GA+1 GA+3
GD+3 GE+2 GE+4 H+1 HF+4 HG+1 HG+2 HO+3 HX+1 I+5 I+7 IN+1 IN+3 IR+3 IR+4 IR+5
K+1 LA+3 LI+1 LU+3 MG+2 MN+2 MN+3 MN+4 MN+5 MN+6 MN+7 MO+2 MO+3 MO+4 MO+5 MO+6
N+3 N+5 NA+1 NB+2 NB+3 NB+4 NB+5 ND+3 NH+1 NI+2 NI+3 NI+4 OS+4 OS+5 OS+6 OS+7
OS+8 P+3 P+5 PB+2 PB+4 PD+2 PD+4 PR+3 PT+2 PT+3 PT+4 PT+5 RB+1 RE+3 RE+4 RE+5
RE+6 RE+7 RH+3 RH+4 RU+3 RU+4 RU+5 RU+6 S+4 S+6 SB+3 SB+5 SC+3 SE+4 SE+6 SI+4
SM+3 SN+2 SN+4 SR+2 TA+2 TA+3 TA+4 TA+5 TB+3 TB+4 TC+4 TC+7 TE+2 TE+4 TE+6
TH+4 TI+2 TI+3 TI+4 TL+1 TL+3 TM+3 U+6 V+2 V+3 V+4 V+5 W+2 W+3 W+4 W+5 W+6
XE+2 XE+4 XE+6 Y+3 YB+2 YB+3 ZN+2 ZR+2 ZR+3 ZR+4""".split()
SOFT_ANIONS = {"O": 0, "F": 1, "Cl": 2, "Br": 3, "I": 4, "S": 5, "Se": 6,
               "Te": 7, "N": 8}
# Given soft records: anion -> (d0, B0, Nc, Cutoff, Ref_Index); the record
# is given whole (other anions empty).
SOFT_GIVEN = {
    "AL+3": {"O-2": ("1.59901", "0.424", "5.327", "5", 33),
             "F-1": ("1.4197", "0.519", "0", "5.5", 34),
             "CL-1": ("1.89795", "0.646", "0", "6.5", 34),
             "BR-1": ("2.04045", "0.687", "0", "7", 34),
             "I-1": ("2.24648", "0.747", "0", "7", 34),
             "S-2": ("2.05965", "0.55", "4.077", "6", 34),
             "SE-2": ("2.17392", "0.582", "0", "6.5", 34),
             "TE-2": ("2.38658", "0.632", "0", "7", 34),
             "N-3": ("1.69564", "0.502", "0", "6", 34)},
    "LI+1": {"O-2": ("1.17096", "0.516", "5.021", "5.5", 33),
             "F-1": ("1.08674", "0.508", "5.538", "5.5", 34),
             "CL-1": ("1.39892", "0.634", "5.867", "6.5", 34),
             "BR-1": ("1.51288", "0.675", "5.846", "7", 34),
             "I-1": ("1.64829", "0.735", "5.818", "7", 34),
             "S-2": ("1.46652", "0.653", "4.385", "6", 34),
             "SE-2": ("1.62021", "0.684", "4.4", "7", 34),
             "TE-2": ("1.71028", "0.729", "4.67", "7", 34),
             "N-3": ("1.1543", "0.637", "0", "6", 34)},
    "NA+1": {"O-2": ("1.56225", "0.482", "6.52", "6", 33),
             "F-1": ("1.42885", "0.474", "0", "5.5", 34),
             "CL-1": ("1.69489", "0.601", "0", "6.5", 34),
             "BR-1": ("1.78228", "0.641", "0", "7", 34),
             "I-1": ("1.94353", "0.701", "0", "7", 34),
             "S-2": ("1.83088", "0.619", "5.772", "6.5", 34),
             "SE-2": ("1.8988", "0.65", "5.21", "7", 34),
             "TE-2": ("2.03011", "0.695", "5.52", "7", 34),
             "N-3": ("1.60725", "0.571", "0", "6", 34)},
    "H+1": {"O-2": ("0.87045", "0.457", "1.923", "4", 33),
            "F-1": ("0.70779", "0.558", "2", "4.5", 35),
            "CL-1": ("1.0104", "0.685", "6.333", "5.5", 34),
            "BR-1": ("1.2", "0.725", "0", "6", 34),
            "I-1": ("1.29", "0.786", "0", "6.5", 34),
            "S-2": ("1.19164", "0.591", "1", "5.5", 35),
            "SE-2": ("1.2975", "0.625", "0", "6", 34),
            "TE-2": ("1.4039", "0.678", "0", "6.5", 34),
            "N-3": ("0.91281", "0.54", "0", "5", 34)},
    "HX+1": {"O-2": ("0.7815", "0.457", "1.923", "4", 34),
             "F-1": ("0.66653", "0.558", "0", "4.5", 34),
             "CL-1": ("0.96", "0.685", "0", "5.5", 34),
             "BR-1": ("1.15", "0.725", "0", "6", 34),
             "I-1": ("1.24", "0.786", "0", "6.5", 34),
             "S-2": ("1.09778", "0.591", "0", "5.5", 34),
             "SE-2": ("1.2128", "0.625", "0", "6", 34),
             "TE-2": ("1.3171", "0.678", "0", "6.5", 34)},
    "MO+3": {"O-2": ("1.78933", "0.418", "5.7", "5.5", 33),
             "F-1": ("1.73819", "0.427", "6", "5.5", 35),
             "CL-1": ("2.08941", "0.501", "6.286", "6", 35),
             "BR-1": ("2.19147", "0.541", "6", "6", 35),
             "S-2": ("2.06172", "0.519", "6", "6", 35)},
    "CE+3": {"O-2": ("2.03118", "0.449", "9.147", "5.5", 33),
             "F-1": ("1.92656", "0.458", "12.75", "5.5", 34),
             "S-2": ("2.50404", "0.489", "0", "6", 34),
             "SE-2": ("2.52663", "0.52", "0", "7", 34)},
    "RE+3": {"CL-1": ("2.15781", "0.42", "9", "5.5", 34),
             "BR-1": ("2.30419", "0.422", "4.75", "5.5", 34),
             "S-2": ("2.2071", "0.401", "5", "6", 34)},
    "I+5": {"O-2": ("1.97775", "0.424", "3.1", "6", 33)},
    "XE+2": {"F-1": ("1.77407", "0.569", "2", "6.5", 34)},
    "ZR+3": {"I-1": ("2.56625", "0.472", "6", "6", 34)},
}

OXIDE_KEYS = """H+1 LI+1 BE+2 B+3 C+4 C+2 N+5 N+3 NH4+1 NA+1 MG+2 AL+3 SI+4 P+5 P+3
S+6 S+4 CL+7 CL+5 CL+3 K+1 CA+2 SC+3 TI+4 TI+3 V+5 V+4 V+3 CR+6 CR+5 CR+4 CR+3
MN+7 MN+6 MN+5 MN+4 MN+3 MN+2 FE+4 FE+3 FE+2 NI+3 NI+2 CO+3 CO+2 CU+3 CU+2 CU+1
ZN+2 GA+3 GE+4 AS+5 AS+3 SE+6 SE+4 BR+7 RB+1 SR+2 Y+3 ZR+4 NB+5 NB+4 NB+3 MO+6
W+5 W+4 RE+7 RE+6 RE+5 RE+3 OS+8 OS+7 OS+6 OS+4 IR+5 IR+4 PT+4 PT+2 AU+3 AU+1
HG+2 HG+1 TL+3 TL+1 PB+4 PB+2 BI+5 BI+3 MO+5 MO+4 MO+3 RU+6 RU+5 RU+4 RH+4 RH+3
PD+4 PD+2 AG+1 CD+2 TA+4 IN+3 SN+4 SN+2 SB+5 SB+3 I+7 I+5 TE+6 TE+4 CS+1 BA+2
LA+3 CE+4 CE+3 PR+3 ND+3 SM+3 EU+3 EU+2 GD+3 TB+4 TB+3 DY+3 HO+3 ER+3 TM+3 YB+3
LU+3 HF+4 TA+5 W+6""".split()
# Given oxide records: Nc, R0, Cutoff, D0, Rmin, alpha.
OXIDE_GIVEN = {
    "H+1": ("1.923", "0.87045", "4", "1.8858", "1.12768", "2.188184"),
    "LI+1": ("5.021", "1.17096", "5.5", "0.98816", "1.94001", "1.937984"),
    "B+3": ("3.417", "1.35761", "4.5", "2.38924", "1.34003", "2.597403"),
    "NH4+1": ("3.467", "2.0338", "6", "0.40537", "2.45364", "2.262443"),
    "AL+3": ("5.327", "1.59901", "5", "1.80346", "1.75806", "2.358491"),
    "FE+3": ("5.733", "1.7084", "5", "1.66681", "1.86647", "2.380952"),
    "CU+1": ("2.56", "1.5873", "5", "0.66417", "1.78269", "2.932551"),
    "RE+3": ("6", "2.2071", "6", "0.81067", "2.33218", "2.493766"),
    "CS+1": ("11.79", "2.25899", "6.5", "0.23307", "3.13121", "2.386635"),
    "LA+3": ("9.83", "2.06392", "5.5", "1.18587", "2.46989", "2.217295"),
    "W+6": ("5.688", "1.90641", "5", "1.84267", "1.77713", "2.493766"),
}


def fl(t):
    t = str(t)
    return t + ("f" if ("." in t or "e" in t) else ".0f")


def soft_ref(key, col):
    if col == 0:
        return 33
    if key == "H+1" and col in (1, 5):
        return 35
    if key in ("MO+2", "MO+3", "MO+4"):
        return 35
    if (key, col) in (("B+3", 3), ("SB+5", 5)):
        return 33
    return 34


def ion_records():
    recs = {}
    with open(os.path.join(DATA, "softbv", "ChemicalData2016.txt")) as f:
        next(f)
        for line in f:
            p = line.strip().lstrip("#").split("\t")
            if len(p) < 10:
                continue
            o = int(p[2])
            key = p[1].upper() + ("-" if o <= 0 else "+") + str(abs(o))
            recs[key] = p
    return recs


def soft_tables_text():
    """Soft_Bond_Valence_Table from softbv/database_binary.txt and the
    BVEL_Oxide_Table derived from it and the ion data."""
    filled = {}
    dropped = []
    with open(os.path.join(DATA, "softbv", "database_binary.txt")) as f:
        next(f)
        for line in f:
            line = line.split("!")[0].split()
            if len(line) < 8:
                continue
            cat, vc, an, va, r0, b, cn, cut = line[:8]
            key = cat.upper() + "+" + vc
            if key not in SOFT_KEYS or an not in SOFT_ANIONS:
                continue
            col = SOFT_ANIONS[an]
            if not (0.315 <= float(b) <= 0.786 and 0.66653 <= float(r0) <= 2.82304
                    and 4.0 <= float(cut) <= 8.0):
                dropped.append("%s/%s" % (key, an))
                continue
            cnv = float(cn)
            if cnv < 1.0:
                cn = "0"
            filled[(key, col)] = (r0, b, cn, "%g" % float(cut), soft_ref(key, col))
    # Given records win whole; the oxide column of a given oxide record too.
    for key, rec in SOFT_GIVEN.items():
        for col in range(14):
            filled.pop((key, col), None)
        for an, v in rec.items():
            filled[(key, ANIONS.index(an))] = v
    for okey, g in OXIDE_GIVEN.items():
        key = "NH+1" if okey == "NH4+1" else okey
        if okey == "RE+3" or key in SOFT_GIVEN:
            continue
        filled[(key, 0)] = (g[1], "%.6g" % (1.0 / float(g[5])), g[0], g[2], 33)
    out = ["const Soft_Row soft_rows[168] = {\n"]
    counts = [0] * 14
    for key in SOFT_KEYS:
        vals = [filled.get((key, c), ("0", "0", "0", "0", 0)) for c in range(14)]
        n = sum(1 for v in vals if float(v[0]) > 0)
        assert 1 <= n <= 9, (key, n)
        for c, v in enumerate(vals):
            if float(v[0]) > 0:
                counts[c] += 1
        out.append('    {"%s", {%s},\n     {%s},\n     {%s},\n     {%s},\n     {%s}},\n' % (
            key.ljust(4), ", ".join(fl(v[0]) for v in vals),
            ", ".join(fl(v[1]) for v in vals), ", ".join(fl(v[2]) for v in vals),
            ", ".join(fl(v[3]) for v in vals), ", ".join(str(v[4]) for v in vals)))
    out.append("};\n\n")
    print("soft table: filled pairs per column", counts[:9],
          "; pairs outside the ranges left out:", len(dropped), " ".join(dropped))
    # Oxide energy-landscape table by the derivation rules.
    ions = ion_records()
    period = {"LI+1": 2, "B+3": 2, "NH+1": 4}
    out.append("const Oxide_Row oxide_rows[132] = {\n")
    worst = 0.0
    for okey in OXIDE_KEYS:
        key = "NH+1" if okey == "NH4+1" else okey
        if okey == "RE+3":
            nc, r0, cut, d0s, rmins, alphas = OXIDE_GIVEN[okey]
            d0v, rmin, alpha = float(d0s), float(rmins), float(alphas)
            texts = (nc, r0, cut)
            nc, r0, cut = float(nc), float(r0), float(cut)
        else:
            v = filled.get((key, 0))
            assert v is not None, "no oxide pair for " + okey
            texts = (v[2], v[0], v[3])
            r0, b, nc, cut = float(v[0]), float(v[1]), float(v[2]), float(v[3])
            alpha = round(1.0 / b, 6)
            b = 1.0 / alpha
            ion = ions[key]
            sigma = float(ion[9]) if ion[9] != "UNDEF" else (
                0.0 if key in ION_SOFTNESS_ZERO else 0.99999)
            block = int(ion[7])
            n = period.get(key, int(ion[5]))
            V = int(key.split("+")[1])
            rmin = r0 * (0.9185 + 0.2285 * abs(sigma - 0.14752)) - b * math.log(V / nc)
            if block <= 1:
                d0v = 14.4 * b * b * V / (rmin * math.sqrt(2 * n))
            else:
                d0v = 14.4 * b * b * math.sqrt(2.0 * V / n) / rmin
            if okey in OXIDE_GIVEN:
                g = OXIDE_GIVEN[okey]
                for got, want in ((d0v, g[3]), (rmin, g[4])):
                    rel = abs(got - float(want)) / float(want)
                    worst = max(worst, rel)
                    assert rel < 2e-5, (okey, got, want)
                texts = (g[0], g[1], g[2])
                d0v, rmin, alpha = float(g[3]), float(g[4]), float(g[5])
        out.append('    {"%s", %s, %s, %s, %s, %s, %s, 33},\n' % (
            okey.ljust(5), fl(texts[0]), fl(texts[1]), fl(texts[2]),
            fl("%.5f" % d0v if okey not in OXIDE_GIVEN else "%g" % d0v),
            fl("%.5f" % rmin if okey not in OXIDE_GIVEN else "%g" % rmin),
            fl("%.6f" % alpha)))
    out.append("};\n\n")
    print("oxide table: 132 records; derived D0 and Rmin of the 10 given "
          "derivable records agree to a relative %.2g" % worst)
    return "".join(out)


def main():
    assert len(KEYS) == 246 and KEYS == sorted(k.ljust(4) for k in KEYS) or \
        [k.ljust(4) for k in KEYS] == sorted(k.ljust(4) for k in KEYS)
    assert len(REFS) == 36 and all(len(r) <= 80 for r in REFS)
    refmap = {}
    with open(os.path.join(DATA, "bvparm2020_refs.tsv")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            p = line.rstrip("\n").split("\t")
            if p[1].strip():
                refmap[p[0]] = int(p[1])
    cand = {}
    with open(os.path.join(DATA, "bvparm2020_params.tsv")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            p = line.rstrip("\n").split("\t")
            row, a1, v1, a2, v2, ro, b, ref = p[:8]
            if v1.startswith("-") or not v2.startswith("-"):
                continue
            an = a2.upper() + v2
            if an not in ANIONS:
                continue
            cand.setdefault((cation_key(a1, v1), an), []).append(
                (int(row), ro, b, ref))
    stats = {"given": 0, "first": 0, "later": 0, "unlisted": 0, "absent": 0}
    later, unlisted = [], []
    rows = []
    for key in KEYS:
        rec = []
        for an in ANIONS:
            if key in GIVEN_ONLY:
                g = GIVEN[key].get(an)
                if g:
                    stats["given"] += 1
                    rec.append(g)
                else:
                    rec.append(("0.0", "0.37", 0))
                continue
            cs = cand.get((key, an), [])
            listed = [c for c in cs if c[3] in refmap and in_range(c)]
            if listed:
                c = listed[0]
                if c is cs[0]:
                    stats["first"] += 1
                else:
                    stats["later"] += 1
                    later.append("%s/%s" % (key, an))
                rec.append((c[1], c[2], refmap[c[3]]))
            else:
                if cs:
                    stats["unlisted"] += 1
                    unlisted.append("%s/%s" % (key, an))
                else:
                    stats["absent"] += 1
                rec.append(("0.0", "0.37", 0))
        rows.append((key, rec))
    # Invariants.
    empty = []
    for key, rec in rows:
        n = 0
        for d0, b0, ref in rec:
            d, b = float(d0), float(b0)
            if d == 0.0:
                assert b == 0.37 and ref == 0, key
            else:
                n += 1
                assert 0.30 <= b <= 0.94, (key, b0)
                assert 1 <= ref <= 35, (key, ref)
                assert 0.569 <= d <= 3.18, (key, d0)
        assert n <= 12, key
        if n == 0:
            empty.append(key)
    with open(OUT, "w") as f:
        w = f.write
        w("// Generated by tools/make_bvs_tables.py; do not edit.\n")
        w("// Classic bond-valence parameters, anion and reference lists;\n")
        w("// sources and rules of the fill in BOND_VALENCE_TABLES.md.\n")
        w('#include "BRTL_BVS_Tables_data.h"\n\n')
        w("namespace BRTL_BVS_Tables::table_data {\n\n")
        w("const BV_Row bv_rows[%d] = {\n" % len(rows))
        for key, rec in rows:
            d = ", ".join(r[0] + "f" if "." in r[0] else r[0] + ".0f" for r in rec)
            b = ", ".join(r[1] + "f" for r in rec)
            i = ", ".join(str(r[2]) for r in rec)
            w('    {"%s", {%s},\n     {%s},\n     {%s}},\n' % (key.ljust(4), d, b, i))
        w("};\n\n")
        w("const char* const bv_anions[14] = {\n")
        w("".join('    "%s",\n' % a.ljust(4) for a in ANIONS))
        w("};\n\n")
        w("const char* const bv_references[36] = {\n")
        for r in REFS:
            w('    "%s",\n' % r.replace('"', '\\"'))
        w("};\n\n")
        w(ion_table_text())
        w(soft_tables_text())
        w("}  // namespace BRTL_BVS_Tables::table_data\n")
    print("pairs:", stats)
    print("records without any parameters:", " ".join(empty))
    print("taken from a later candidate (first one's source not listed):",
          len(later))
    print("pairs with candidates only from unlisted sources (no parameters):",
          len(unlisted), " ".join(unlisted))


if __name__ == "__main__":
    main()
