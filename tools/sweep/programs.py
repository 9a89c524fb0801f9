"""The sweep's table: one entry per program.

exe       the program below the build folder
kind      "console", or "windowed" (started on the kit's offscreen platform
          with the queue file `queue` and its transcript)
ends      a refusal must end the run with a non-zero status (console
          programs, and windowed programs that end on a refused input)
fixtures  each: id, files (name in the run folder -> path below the
          repository root, a folder, or "text:..." contents), vary (the
          files varied; "<stdin>" is the typed input), argv, stdin, env,
          queue, data (patterns of the written files that are data files:
          files read back by this or another program; listings are not
          checked for asterisks)
Paths in argv, env and queue may use {run}, the run folder.
"""

T = "programs/{}/tests/data/{}".format
SW = "tools/sweep/fixtures/{}".format
LIB = "library/{}/tests/data/{}".format

PROGRAMS = {
    "tessor": {
        "exe": "programs/tessor/tessor", "kind": "console",
        "fixtures": [
            {"id": "nacl_cif", "files": {"nacl.cif": LIB("formats", "cod_NaCl.cif")},
             "vary": ["nacl.cif"], "argv": [],
             "stdin": "READ_CIF nacl.cif\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n",
             "data": ["*.cif", "*.ins", "*.pcr", "*.hkl"]},
            {"id": "ags4_res", "files": {"ags4.res": T("tessor", "ags4.res")},
             "vary": ["ags4.res"], "argv": [],
             "stdin": "READ_INS ags4.res\nCONN\nCREATE_CIF out\nQUIT\n",
             "data": ["*.cif", "*.ins", "*.pcr"]},
            {"id": "job_qbf", "files": {"job.qbf": T("tessor", "writers_job.QBF")},
             "vary": ["job.qbf"], "argv": ["job.qbf"], "stdin": "",
             "data": ["*.cif", "*.ins", "*.pcr", "*.hkl"]},
        ],
    },
    "fennet": {
        "exe": "programs/fennet/fennet", "kind": "console",
        "fixtures": [
            {"id": "nacl_fobs", "files": {"job.inp": T("fennet", "nacl_fobs.inp"),
                                          "nacl.fou": T("fennet", "nacl.fou")},
             "vary": ["job.inp", "nacl.fou"], "argv": ["job"],
             "data": ["*.pks", "*.pgrid", "*.vts", "*.pdb"]},
        ],
    },
    "haulier": {
        "exe": "programs/haulier/haulier", "kind": "console",
        "fixtures": [
            {"id": "osprey", "files": {"data/000123": LIB("instruments", "osprey_000123.txt")},
             "vary": ["data/000123"], "argv": ["-ins", "osprey", "-dir", "data", "-num", "123", "-add"],
             "stdin": "\n\n\n", "data": ["*.dat", "*.xy", "*.inf", "*.bin"]},
        ],
    },
    "trimmel": {
        "exe": "programs/trimmel/trimmel", "kind": "console",
        "fixtures": [
            {"id": "free", "files": {"free.red": T("trimmel", "jobs/free.red"),
                                     "free.hkl": T("trimmel", "jobs/free.hkl")},
             "vary": ["free.red", "free.hkl"], "argv": ["free"], "stdin": "\n",
             "data": ["*.int", "*.rej"]},
            {"id": "thpp", "files": {"thpp.red": "text:thpp\nINPFILthpp.hkl\nOUTFILthpp\n"
                                                 "CELL 9.0 9.0 9.0 90 90 90\nWAVE 0.71073\nSPGR P 1\nHKL_T 2\n",
                                     "thpp.hkl": T("trimmel", "thpp.hkl")},
             "vary": ["thpp.hkl"], "argv": ["thpp"], "stdin": "\n",
             "data": ["*.int", "*.rej"]},
        ],
    },
    "pelkin06": {
        "exe": "programs/pelkin/pelkin06", "kind": "console",
        "fixtures": [
            {"id": "pbso4", "files": {"pbso4.dat": T("pelkin", "pbso4.dat")},
             "vary": ["pbso4.dat"], "argv": ["pbso4.dat"], "stdin": "",
             "data": ["*.ucp", "*.pcr", "*.cry", "*.in", "*.sum", "pelkin04.ini"]},
        ],
    },
    "marlow90": {
        "exe": "programs/marlow/marlow90", "kind": "console",
        "fixtures": [
            {"id": "pbso4", "files": {"pbso4.dat": T("marlow", "pbso4.dat")},
             "vary": ["pbso4.dat"], "argv": ["pbso4.dat"], "stdin": "n\n",
             "data": ["*.pcr", "*.in", "marlow90.ini"]},
        ],
    },
    "parvel": {
        "exe": "programs/pdf/parvel", "kind": "console",
        "fixtures": [
            {"id": "nacl_neutron", "files": {"job.qbf": T("pdf", "jobs/nacl_neutron.qbf")},
             "vary": ["job.qbf"], "argv": ["job"],
             "data": ["*.pgr", "*.dat", "*.prf", "*.cif", "*.gr", "*.sq", "*.fq"]},
        ],
    },
    "quenby": {
        "exe": "programs/pdf/quenby", "kind": "console",
        "fixtures": [
            {"id": "ni_refine", "files": {"job.qbf": T("pdf", "refine/ni_refine.qbf"),
                                          "ni_obs.dat": T("pdf", "refine/ni_obs.dat")},
             "vary": ["job.qbf", "ni_obs.dat"], "argv": ["job"],
             "data": ["*.prf", "*.cif", "*.vesta", "*_new.qbf", "*.pgr", "*.gr"]},
        ],
    },
    "pellow": {
        "exe": "programs/pellow/pellow", "kind": "console", "ends": False,
        "fixtures": [
            {"id": "lookup", "files": {"suite/Databases/magnetic_data.txt": "data/magnetic_data.txt",
                                       "<stdin>": SW("pellow_answers.txt")},
             "vary": ["<stdin>"], "argv": [], "env": {"ONDREL": "{run}/suite/"},
             "data": []},
        ],
    },
    "ostrum": {
        "exe": "programs/ostrum/ostrum", "kind": "console",
        "fixtures": [
            {"id": "rutile_half", "files": {"job.sat": T("ostrum", "rutile_half.sat")},
             "vary": ["job.sat"], "argv": ["job"], "stdin": "\n", "data": []},
            {"id": "si_tof", "files": {"job.sat": T("ostrum", "si_tof.sat")},
             "vary": ["job.sat"], "argv": ["job"], "stdin": "\n", "data": []},
        ],
    },
    "tilwen": {
        "exe": "programs/tilwen/tilwen", "kind": "windowed", "ends": True,
        "fixtures": [
            {"id": "rutile_2x2x1", "files": {"job.sat": T("tilwen", "rutile_2x2x1.sat")},
             "vary": ["job.sat"], "argv": ["job"], "queue": "line \n", "stdin": "", "data": []},
            {"id": "bto_k013", "files": {"job.sat": T("tilwen", "bto_k013.sat")},
             "vary": ["job.sat"], "argv": ["job"], "queue": "line \n", "stdin": "", "data": []},
        ],
    },
}
