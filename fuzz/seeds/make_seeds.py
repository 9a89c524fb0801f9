#!/usr/bin/env python3
"""Makes the seed sets of the fuzz targets from every fixture of the tests
(the files below */tests/data/) and of the hostile-input sweep
(tools/sweep/fixtures/ and the files its table gives as text): the lists
seeds/<target>.list (a first byte where the target reads one, then the path)
and, for targets whose inputs are pieces of files, the folders
seeds/<target>/ (operator rows, group symbols, the sweep's inline files).
Run again after fixtures are added; the output is the same on every run."""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "sweep"))
import programs  # noqa: E402

MAX = 65536  # the targets' -max_len


def fixtures():
    out = []
    for base, dirs, files in os.walk(ROOT):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        rel = os.path.relpath(base, ROOT)
        if "/tests/data" not in "/" + rel and not rel.startswith("tools/sweep/fixtures"):
            continue
        for fn in sorted(files):
            p = os.path.join(rel, fn)
            if os.path.getsize(os.path.join(ROOT, p)) <= 4 * MAX:
                out.append(p)
    return out


def ext(p):
    return os.path.splitext(p)[1].lower()


def write_list(target, rows, header):
    """The list of a target: the rows it held (those chosen by hand among
    them) and the rows found, each once."""
    name = os.path.join(HERE, target + ".list")
    kept = []
    if os.path.exists(name):
        with open(name) as f:
            kept = [ln.rstrip("\n") for ln in f if ln.strip() and not ln.startswith("#")]
    out = []
    for r in kept + rows:
        if r not in out and os.path.exists(os.path.join(ROOT, r.split()[-1])):
            out.append(r)
    with open(name, "w") as f:
        f.write(f"# {header}\n# made by make_seeds.py (rows added by hand are kept)\n")
        for r in out:
            f.write(r + "\n")


def write_folder(target, items, keep=()):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    for fn in os.listdir(folder):
        if fn.startswith("made-"):
            os.unlink(os.path.join(folder, fn))
    for i, data in enumerate(items):
        with open(os.path.join(folder, f"made-{i:03d}"), "wb") as f:
            f.write(data)


def read(p):
    with open(os.path.join(ROOT, p), "rb") as f:
        return f.read()


def main():
    files = fixtures()
    texts = {p: read(p).decode("latin-1") for p in files}
    by = lambda *exts: [p for p in files if ext(p) in exts]  # noqa: E731
    write_list("fuzz_cif", [p for p in by(".cif") if "_magn" not in texts[p]], "CIF files of the tests and the sweep")
    write_list("fuzz_mcif", by(".mcif") + [p for p in by(".cif") if "_magn" in texts[p] or "_space_group_symop" in texts[p]],
               "magnetic CIF files, and CIF files with operator loops")
    write_list("fuzz_shelx", by(".ins", ".res"), "SHELX files")
    write_list("fuzz_pcr", by(".pcr") + [p for p in files if p.endswith((".pcr.golden", ".PCR.golden"))],
               "PCR files")
    write_list("fuzz_qbf", by(".qbf"), "QBF files")
    write_list("fuzz_tessor_keywords", by(".qbf") + ["tools/sweep/fixtures/pellow_answers.txt"],
               "keyword files of the calculator and others")
    write_list("fuzz_instrument", by(".geo", ".geom"), "instrument files")
    # Operator rows and group symbols, taken from every CIF, SHELX and QBF fixture.
    ops, groups = [], []
    op_re = re.compile(r"^\s*(?:\d+\s+)?'?([-+xyz0-9/., ]*[xyz][-+xyz0-9/., ]*,[-+xyz0-9/., ]*,[-+xyz0-9/., ]*)'?\s*$", re.I)
    for p in by(".cif", ".mcif", ".ins", ".res", ".qbf"):
        rows = []
        for ln in texts[p].splitlines():
            m = op_re.match(ln)
            if m:
                rows.append(m.group(1).strip())
            m = re.match(r"\s*SYMM\s+(.*)", ln, re.I)
            if m:
                rows.append(m.group(1).strip())
            m = re.match(r"\s*(?:_symmetry_space_group_name_H-M|_space_group_name_H-M_alt|_space_group_name_Hall|"
                         r"_symmetry_space_group_name_Hall|SPGR|SPACE_GROUP|_symmetry_Int_Tables_number|"
                         r"_space_group_IT_number)\s+(.+)", ln, re.I)
            if m:
                groups.append(m.group(1).strip().strip("'\""))
        if rows:
            ops.append(("\n".join(rows) + "\n").encode("latin-1"))
    ops = sorted(set(ops))
    write_folder("fuzz_symop", ops)
    groups = sorted(set(groups))
    write_folder("fuzz_spacegroup", [bytes([i % 4]) + g.encode("latin-1") + b"\nx,y,z\n" for i, g in enumerate(groups)])
    # The older plotting program's readers: a file of each kind by its code
    # (the index in fuzz_vireo_readers.cpp's table), the sweep's inline files among them.
    codes = [(-2, ".xyy"), (-1, ".pgf"), (1, ".xy"), (2, ".dat"), (3, ".dat"), (4, ".dat"), (5, ".dat"),
             (6, ".dat"), (7, ".dat"), (8, ".dat"), (9, ".uxd"), (9, ".dql"), (10, ".dat"), (11, ".gsa"),
             (12, ".cpi"), (13, ".udf"), (13, ".csv"), (13, ".jcp"), (13, ".xrdml"), (14, ".dat"), (15, ".asc"),
             (15, ".txt"), (16, ".spc"), (51, ".dat"), (52, ".dat"), (53, ".dat"), (54, ".dat"), (55, ".dat"),
             (56, ".uxd"), (57, ".dat"), (58, ".xrdml"), (100, ".qfw"), (101, ".prf"), (102, ".prf"),
             (103, ".prf"), (104, ".prf"), (105, ".prf"), (106, ".prf"), (201, ".mic"), (202, ".whp"),
             (203, ".ass"), (204, ".ipc")]
    index = {}
    for i, (c, e) in enumerate(codes):
        index.setdefault(c, i)
        index.setdefault((c, e), i)
    made = []
    for fx in programs.PROGRAMS["vireo"]["fixtures"]:
        cmd = fx["files"].get("run.cmd", "")
        m = re.match(r"text:FILE (\S+) (-?\d+)", cmd) if isinstance(cmd, str) else None
        if m and m.group(1) in fx["files"] and fx["files"][m.group(1)].startswith("text:"):
            code = int(m.group(2))
            i = index.get((code, ext(m.group(1))), index.get(code))
            if i is not None:
                made.append(bytes([i]) + fx["files"][m.group(1)][5:].encode("latin-1"))
    rows = []
    for p in files:
        if not p.startswith(("programs/vireo/", "programs/vireo2006/", "library/patterns/", "tools/sweep/fixtures/")):
            continue
        e = ext(p)
        if e in (".xy", ".xye", ".xys"):
            rows.append(f"{index[1]} {p}")
        elif e == ".dat" and "pattern" not in p:
            rows.append(f"{index[2]} {p}")
        elif e in (".gsa", ".gss"):
            rows.append(f"{index[11]} {p}")
        elif e in (".uxd",):
            rows.append(f"{index[(9, '.uxd')]} {p}")
            rows.append(f"{index[56]} {p}")
        elif e in (".udf", ".csv", ".jcp"):
            rows.append(f"{index[(13, e)]} {p}")
        elif e == ".xrdml":
            rows.append(f"{index[(13, '.xrdml')]} {p}")
            rows.append(f"{index[58]} {p}")
        elif e == ".qfw":
            rows.append(f"{index[100]} {p}")
        elif e == ".prf":
            for c in (101, 102, 103):
                rows.append(f"{index[c]} {p}")
        elif e == ".pgf":
            rows.append(f"{index[-1]} {p}")
        elif e in (".mic", ".whp", ".ass", ".ipc"):
            rows.append(f"{index[(201 + ['.mic', '.whp', '.ass', '.ipc'].index(e))]} {p}")
    write_list("fuzz_vireo_readers", rows, "code index (fuzz_vireo_readers.cpp), file")
    write_folder("fuzz_vireo_readers", made)
    print(f"cif {len(by('.cif'))}, operator sets {len(ops)}, symbols {len(groups)}, "
          f"vireo files {len(rows)} + {len(made)} inline")


if __name__ == "__main__":
    main()
