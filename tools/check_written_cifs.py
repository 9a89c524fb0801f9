#!/usr/bin/python3
"""Checks CIF files with two independent readers: the gemmi command's
"validate" (Debian gemmi; found on PATH or through the GEMMI variable) and
iotbx.cif.reader(strict=True) of python3-cctbx.  Without the gemmi command
the python3-gemmi module reads the file and checks for duplicate tags and
tags without values instead.

    check_written_cifs.py FILE...            check the files
    check_written_cifs.py --run TESSOR DIR NACL [TEST...]
                                             first let the calculator write its
                                             CIFs in DIR (a scratch folder) and
                                             run each test program TEST there
                                             (in a fresh folder of its own), then
                                             check every *.cif they wrote

Exit status 0 when every file passes both readers, 1 otherwise.  Test-only:
the calculator never needs either reader.
"""
import glob
import os
import shutil
import subprocess
import sys


def gemmi_check(path):
    exe = os.environ.get("GEMMI") or shutil.which("gemmi")
    if exe:
        r = subprocess.run([exe, "validate", path], capture_output=True, text=True)
        return r.returncode == 0 and not r.stdout.strip() and not r.stderr.strip(), (r.stdout + r.stderr).strip()
    import gemmi.cif as cif
    try:
        doc = cif.read_file(path)
        doc.check_for_duplicates()
        doc.check_for_missing_values()
    except Exception as e:  # gemmi raises RuntimeError or ValueError
        return False, str(e)
    return True, ""


def iotbx_check(path):
    import iotbx.cif
    try:
        model = iotbx.cif.reader(file_path=path, strict=True).model()
    except Exception as e:  # CifParserError and friends
        return False, str(e)
    return len(model.keys()) > 0, "" if len(model.keys()) > 0 else "no data block"


# Keyword lists that make the calculator write each kind of CIF file.
SCENARIOS = [
    ";ACTA;CELL 10.1234 11.2 12.3 90 101.5 90;CELL_ESD 0.0005 0.0012 0.002 0 0.02 0;SPGR P 21/c;WAVE 0.71073;"
    "ATOM C10A1 C 0.1 0.2 0.3 1.0;ATOM C10A C 0.2 0.3 0.4 1.0;CELL 10.1234 11.2 12.3 90 101.5 90;",
    ";CELL 5 5 5 90 90 90;CREATE_CIF blank;",
    ";READ_CIF nacl.cif;CREATE_CIF nacl_out;",
    ";READ_CIF nacl.cif PYMOL;",
    ";CELL 5.6 5.6 5.6 90 90 90;SPGR F m -3 m;CHEM Na Cl;ZUNIT 4;SOLVE SIR;",
    ";ACTA;CELL 5.6 5.6 5.6 90 90 90;WAVE 0.71073;FILE x.hkl FREE;",
]
# A small free-format intensity file for the reflection groups (one intensity too
# large for the CIF loop's columns).
HKL = "1 1 1 1234.56 12.34\n2 0 0 9876543.2 123.45\n2 2 0 -1.50 0.80\n"


def run(tessor, folder, nacl):
    os.makedirs(folder, exist_ok=True)
    shutil.copy(nacl, os.path.join(folder, "nacl.cif"))
    for i, s in enumerate(SCENARIOS):
        sub = os.path.join(folder, "run%d" % i)
        os.makedirs(sub, exist_ok=True)
        shutil.copy(nacl, os.path.join(sub, "nacl.cif"))
        with open(os.path.join(sub, "x.hkl"), "w") as out:
            out.write(HKL)
        subprocess.run([tessor, s], cwd=sub, stdin=subprocess.DEVNULL, capture_output=True)
    files = sorted(f for f in glob.glob(os.path.join(folder, "run*", "*")) if f.lower().endswith(".cif")
                   and not f.endswith("nacl.cif"))
    return files


def main():
    args = sys.argv[1:]
    if len(args) >= 3 and args[0] == "--run":
        files = run(os.path.abspath(args[1]), args[2], args[3] if len(args) > 3 else "nacl.cif")
        if not files:
            print("no CIF file written")
            return 1
        for i, test in enumerate(args[4:]):
            # The CIFs a writing test program writes, in a folder of their own
            # made afresh here (so that no other run writes there meanwhile and
            # nothing of an earlier run is read); their input copies apart.
            more = os.path.join(args[2], "tests%d" % i)
            shutil.rmtree(more, ignore_errors=True)
            os.makedirs(more)
            r = subprocess.run([os.path.abspath(test)], cwd=more, stdin=subprocess.DEVNULL, capture_output=True)
            if r.returncode != 0:
                print("%s failed (status %d)" % (test, r.returncode))
                return 1
            for root, _, names in os.walk(more):
                # only files: a test may leave a device node under a CIF's name
                files += sorted(os.path.join(root, n) for n in names
                                if n.lower().endswith(".cif") and n != "nacl.cif"
                                and os.path.isfile(os.path.join(root, n)))
    else:
        files = args
    bad = 0
    for f in files:
        ok1, m1 = gemmi_check(f)
        ok2, m2 = iotbx_check(f)
        print("%s gemmi:%s iotbx:%s %s %s" % (f, "ok" if ok1 else "FAIL", "ok" if ok2 else "FAIL", m1, m2))
        bad += (not ok1) + (not ok2)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
