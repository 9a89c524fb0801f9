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
            {"id": "nacl_cif_arg", "files": {"nacl.cif": LIB("formats", "cod_NaCl.cif")},
             "vary": ["nacl.cif"], "argv": ["nacl.cif"], "stdin": "",
             "data": ["*.cif", "*.ins", "*.pcr", "*.hkl", "*.cel", "*.CEL", "*.INS", "*.PCR"]},
            {"id": "ags4_res_arg", "files": {"ags4.res": T("tessor", "ags4.res")},
             "vary": ["ags4.res"], "argv": ["ags4.res"], "stdin": "",
             "data": ["*.cif", "*.ins", "*.pcr", "*.hkl", "*.cel", "*.CEL", "*.INS", "*.PCR"]},
            # At the prompt a refused file or keyword leaves the session
            # going: these two are judged by signals, reports and the files.
            {"id": "nacl_cif", "files": {"nacl.cif": LIB("formats", "cod_NaCl.cif")}, "ends": False,
             "vary": ["nacl.cif"], "argv": [],
             "stdin": "READ_CIF nacl.cif\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n",
             "data": ["*.cif", "*.ins", "*.pcr", "*.hkl"]},
            {"id": "ags4_res", "files": {"ags4.res": T("tessor", "ags4.res")}, "ends": False,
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
            {"id": "merlin", "files": {"data/001001": SW("haulier/001001"), "data/001002": SW("haulier/001002")},
             "vary": ["data/001001"],
             "argv": ["-ins", "Merlin", "-dir", "data", "-num", "1001", "1002", "-add", "-cod", "mrl"],
             "stdin": "\n\n\n", "data": ["*.dat", "*.xy", "*.inf", "*.bin", "*.xys"]},
        ],
    },
    "trimmel": {
        "exe": "programs/trimmel/trimmel", "kind": "console",
        "fixtures": [
            {"id": "free", "files": {"free.red": T("trimmel", "jobs/free.red"),
                                     "free.hkl": T("trimmel", "jobs/free.hkl")},
             "vary": ["free.red", "free.hkl"], "argv": ["free"], "stdin": "\n",
             "data": ["*.int"]},
            {"id": "thpp", "files": {"thpp.red": "text:thpp\nINPFILthpp.hkl\nOUTFILthpp\n"
                                                 "CELL 9.0 9.0 9.0 90 90 90\nWAVE 0.71073\nSPGR P 1\nHKL_T 2\n",
                                     "thpp.hkl": T("trimmel", "thpp.hkl")},
             "vary": ["thpp.hkl"], "argv": ["thpp"], "stdin": "\n",
             "data": ["*.int"]},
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
    "plover": {
        "exe": "programs/plover/plover", "kind": "windowed",
        "fixtures": [
            {"id": "nacl_cif", "files": {"nacl.cif": LIB("formats", "cod_NaCl.cif")}, "vary": ["nacl.cif"],
             "queue": "command 40002\nfile {run}/nacl.cif\ncommand 40009\nanswer OK\nanswer OK\n",
             "data": ["*.powder", "*.dat", "*.qbf"]},
            {"id": "rutile_qbf", "files": {"rutile.qbf": T("orrery", "rutile.qbf")}, "vary": ["rutile.qbf"],
             "queue": "command 40002\nfile {run}/rutile.qbf\ncommand 40009\nanswer OK\nanswer OK\n",
             "data": ["*.powder", "*.dat"]},
        ],
    },
    "ferrin": {
        "exe": "programs/ferrin/ferrin", "kind": "windowed",
        "fixtures": [
            {"id": "database", "files": {"suite/Databases/magnetic_data.txt": "data/magnetic_data.txt"},
             "vary": ["suite/Databases/magnetic_data.txt"], "env": {"ONDREL": "{run}/suite/"},
             "queue": "answer OK\n", "data": []},
        ],
    },
    "marram": {
        "exe": "programs/marram/marram", "kind": "windowed",
        "fixtures": [
            {"id": "job", "files": {"w/job.qbf": SW("marram/job.qbf")}, "vary": ["w/job.qbf"],
             "argv": ["w/job.qbf"], "queue": "", "data": []},
        ],
    },
    "vireo-2006": {
        "exe": "programs/vireo2006/vireo-2006", "kind": "windowed",
        "fixtures": [
            {"id": "sic_zn", "files": {"SiC_Zn.dat": T("vireo2006", "SiC_Zn.dat")}, "vary": ["SiC_Zn.dat"],
             "argv": ["SiC_Zn.dat"], "queue": "answer OK\n", "data": []},
            {"id": "cime", "files": {"cime.dat": T("vireo2006", "cime.dat")}, "vary": ["cime.dat"],
             "argv": ["cime.dat"], "queue": "answer OK\n", "data": []},
        ],
    },
    "gcorvane": {
        "exe": "programs/gcorvane/gcorvane", "kind": "windowed",
        "fixtures": [
            {"id": "fe_smb", "files": {"fe.smb": SW("gcorvane/fe.smb"),
                                       "suite/Databases/PIR_data.txt": T("gcorvane", "PIR_data.txt")},
             "vary": ["fe.smb", "suite/Databases/PIR_data.txt"], "argv": ["fe.smb"],
             "env": {"ONDREL": "{run}/suite/"}, "queue": "answer OK\n", "data": ["*.smb"]},
        ],
    },
    "gtrimmel": {
        "exe": "programs/gtrimmel/gtrimmel", "kind": "windowed",
        "fixtures": [
            {"id": "free", "files": {"free.red": SW("gtrimmel/free.red"), "free.hkl": SW("gtrimmel/free.hkl")},
             "vary": ["free.red"], "argv": ["free.red"], "queue": "answer OK\n", "data": ["*.red"]},
        ],
    },
    "orrery": {
        "exe": "programs/orrery/orrery", "kind": "windowed",
        "fixtures": [
            {"id": "nacl_qbf", "files": {"w/nacl.qbf": T("orrery", "nacl.qbf")}, "vary": ["w/nacl.qbf"],
             "argv": ["w/"], "queue": "command 40007\nfile {run}/w/nacl.qbf\nanswer OK\n", "data": []},
            {"id": "rutile_qbf", "files": {"w/rutile.qbf": T("orrery", "rutile.qbf"),
                                           "w/rutile.hkl": T("orrery", "rutile.hkl")},
             "vary": ["w/rutile.qbf"],
             "argv": ["w/"], "queue": "command 40007\nfile {run}/w/rutile.qbf\nanswer OK\n", "data": []},
        ],
    },
    "gavotte": {
        "exe": "programs/gavotte/gavotte", "kind": "windowed",
        "fixtures": [
            {"id": "nacl_map", "files": {"nacl.map": T("gavotte", "nacl.map")}, "vary": ["nacl.map"],
             "argv": ["nacl.map"], "queue": "answer OK\n", "data": ["*.bin"]},
            {"id": "nacl_inp", "files": {"job.inp": T("fennet", "nacl_fobs.inp"), "nacl.fou": T("fennet", "nacl.fou")},
             "vary": ["job.inp"], "argv": ["job.inp"], "queue": "answer OK\n",
             "path": ["programs/fennet"], "data": ["*.pks", "*.pgrid", "*.vts", "*.pdb"]},
        ],
    },
    "jqx_studio": {
        "exe": "programs/jqxstudio/jqx_studio", "kind": "windowed",
        "fixtures": [
            {"id": "nacl_qod", "files": {"nacl.qod": T("jqxstudio", "nacl.qod")}, "vary": ["nacl.qod"],
             "argv": ["nacl.qod"], "queue": "answer OK\ncommand 40007\n", "data": []},
            {"id": "rutile_qod", "files": {"rutile.qod": T("jqxstudio", "rutile.qod")}, "vary": ["rutile.qod"],
             "argv": ["rutile.qod"], "queue": "answer OK\ncommand 40007\n", "data": []},
        ],
    },
    "vireo": {
        "exe": "programs/vireo/vireo", "kind": "windowed",
        "fixtures": [
            {"id": "nacl01", "files": {"nacl01.dat": T("vireo", "nacl01.dat")}, "vary": ["nacl01.dat"],
             "argv": ["nacl01.dat"], "queue": "answer OK\n", "data": []},
            {"id": "xrdml", "files": {"pbso4.xrdml": T("vireo", "pbso4.xrdml")}, "vary": ["pbso4.xrdml"],
             "argv": ["pbso4.xrdml"], "queue": "answer OK\n", "data": []},
            {"id": "run_cmd", "files": {"run.cmd": SW("vireo_run.cmd"), "NACL01.DAT": T("vireo", "nacl01.dat")},
             "vary": ["run.cmd", "NACL01.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True,
             "data": ["*.dat", "*.DAT", "*.xy", "*.XY"]},
        ],
    },
    "tjqx": {
        "exe": "programs/tjqx/tjqx", "kind": "windowed",
        "fixtures": [
            {"id": "dim", "files": {"suite/ondrel.dim": SW("tjqx/ondrel.dim"),
                                    "w/job.pcr": T("pelkin", "pbso4_1.pcr.golden")},
             "vary": ["suite/ondrel.dim"], "argv": ["w/job.pcr"], "env": {"ONDREL": "{run}/suite"},
             "queue": "command 40071\nanswer dialog 101 press 1\n", "data": ["ondrel.dim"]},
        ],
    },
}
