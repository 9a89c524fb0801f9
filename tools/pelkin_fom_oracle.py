#!/usr/bin/python3
"""Independent check of Pelkin's figures of merit (run once; results committed).

Reads a Pelkin input file and the listing (.ind) of its run, takes the first
phase of every solution block (system, refined direct cell, zero shift and
the indices listed for each line) and recomputes with numpy, in double
precision:
  de Wolff   M(N) = Q_N / (2 <|dQ|> N_calc)
  Smith-Snyder F(N) = N / (<|d2theta|> N_poss)
where N_calc counts the reflections of the system's asymmetric index range
up to Q_N plus its tolerance.  Writes one line per solution: system word,
N, N_calc, M(N), F(N).

usage: pelkin_fom_oracle.py INPUT.dat LISTING.ind OUT.txt
"""
import math
import re
import sys

import numpy as np


def read_input(path):
    lines = open(path).read().splitlines()
    i = 0
    while lines[i].startswith("#"):
        i += 1
    i += 1  # data file line
    if lines[i].startswith("! INSTRM:"):
        i += 1
    if lines[i].startswith("! WAVE:"):
        i += 1
    i += 1  # title
    n = int(lines[i].split()[0])
    wave = float(lines[i + 2].split()[0])
    eps = float(lines[i + 3].split("!")[0].split()[0])
    tth = sorted(float(l.split()[0]) for l in lines[i + 4:] if l.strip())
    return n, wave, eps, np.array(tth)


def q_calc(system, cell, h, k, l):
    if system == "CUBIC":
        a = cell[0]
        return (h * h + k * k + l * l) / a ** 2
    if system == "TETRAGONAL":
        a, c = cell
        return (h * h + k * k) / a ** 2 + l * l / c ** 2
    if system == "HEXAGONAL":
        a, c = cell
        return 4.0 / 3.0 * (h * h + h * k + k * k) / a ** 2 + l * l / c ** 2
    if system == "ORTHORHOMBIC":
        a, b, c = cell
        return h * h / a ** 2 + k * k / b ** 2 + l * l / c ** 2
    a, b, c, beta = cell
    sb, cb = math.sin(math.radians(beta)), math.cos(math.radians(beta))
    return (h * h / a ** 2 + k * k * sb ** 2 / b ** 2 + l * l / c ** 2 - 2 * h * l * cb / (a * c)) / sb ** 2


def asym_range(system, hmax):
    r = range(0, hmax + 1)
    for h in r:
        for k in (range(0, h + 1) if system in ("CUBIC", "TETRAGONAL", "HEXAGONAL") else r):
            if system == "CUBIC":
                ls = range(0, k + 1)
            elif system == "MONOCLINIC":
                ls = range(-hmax if h > 0 else 0, hmax + 1)
            else:
                ls = r
            for l in ls:
                if h == k == l == 0:
                    continue
                yield h, k, l


def blocks(listing):
    text = open(listing).read()
    for m in re.finditer(r"\n +(C U B I C|T E T R A G O N A L|H E X A G O N A L|O R T H O R H O M B I C|"
                         r"M O N O C L I N I C) +S Y S T E M", text):
        system = m.group(1).replace(" ", "")
        rest = text[m.end():]
        end = rest.find("FIGURES OF MERIT")
        yield system, rest[:end]


def main():
    n, wave, eps, tth_sorted = read_input(sys.argv[1])
    hw = wave / 2
    out = []
    for system, block in blocks(sys.argv[2]):
        nums = lambda key: [float(x) for x in re.findall(r"(?<![A-Z])" + key + r"\s*([-0-9.]+)", block.split("\n")[1])]
        head = block.split("\n")[1]
        if system == "CUBIC":
            cell = nums("A=")
        elif system in ("TETRAGONAL", "HEXAGONAL"):
            cell = nums("A=") + nums("C=")
        elif system == "ORTHORHOMBIC":
            cell = nums("A=") + nums("B=") + nums("C=")
        else:
            cell = nums("A=") + nums("B=") + nums("C=") + nums("BETA=")
        zm = re.search(r"REFINED ZERO-POINT SHIFT :\s*([-0-9.]+)", block)
        z = float(zm.group(1)) if zm else 0.0
        rows = []
        cur = None
        table = block[block.find("DIF.2TH."):block.find("NUMBER OF LINES")].split("\n")[1:]
        for line in table:
            t = line.replace("*", " ").replace("(", " ").replace(")", " ").split()
            if len(t) == 9:
                cur = {"tth": float(t[6]), "hkl": [tuple(int(v) for v in t[:3])]}
                rows.append(cur)
            elif "****************" in line:  # an unindexed line
                cur = None
            elif len(t) == 7 and cur is not None:  # a further candidate of the line above
                cur["hkl"].append(tuple(int(v) for v in t[:3]))
        nind = len(rows)
        dqs, d2ts = [], []
        for r in rows:
            qo = (math.sin(math.radians(r["tth"] / 2)) / hw) ** 2
            best = None
            for h, k, l in r["hkl"]:
                qc = q_calc(system, cell, h, k, l)
                tc = 2 * math.degrees(math.asin(hw * math.sqrt(qc))) - z
                qcz = (math.sin(math.radians(tc / 2)) / hw) ** 2
                dq = abs(qo - qcz)
                if best is None or dq < best[0]:
                    best = (dq, r["tth"] - tc)
            dqs.append(best[0])
            d2ts.append(abs(best[1]))
        # Q of the last indexed line and its tolerance (common 2-theta error).
        tth_last = max(r["tth"] for r in rows)
        th = math.radians(tth_last / 2)
        d = hw / math.sin(th)
        qn = 1 / d ** 2
        err_d = d * (eps / 2 * math.pi / 180) / math.tan(th)
        qlim = qn + 2 * err_d / d ** 3
        hmax = int(max(cell[:3]) / d) + 2
        ncalc = sum(1 for hkl in asym_range(system, hmax) if q_calc(system, cell, *hkl) <= qlim)
        m = qn / (2 * np.mean(dqs) * ncalc)
        f = nind / (np.mean(d2ts) * ncalc)
        out.append("%-13s %3d %5d %10.2f %10.2f" % (system, nind, ncalc, m, f))
    open(sys.argv[3], "w").write("# system  N  N_calc  M(N)  F(N)   (numpy, from the listed cell and indices)\n" +
                                 "\n".join(out) + "\n")


if __name__ == "__main__":
    main()
