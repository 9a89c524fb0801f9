"""The sweep's table: one entry per program.

exe       the program below the build folder
kind      "console", or "windowed" (started on the kit's offscreen platform
          with the queue file `queue` and its transcript)
ends      a refusal must end the run with a non-zero status (console
          programs, and windowed programs that end on a refused input)
notices   texts of lines of an unvaried run that hold a refusal word but
          are notices of the program (the entry's and the fixture's): no
          sign of a fixture that does not read (fixture-unread)
unread    a fixture whose unvaried run is not to read, and why
listings  patterns of the written files that are listings (reports for a
          reader); every other file a run writes is a data file and is
          judged (a fixture may give its own)
fixtures  each: id, files (name in the run folder -> path below the
          repository root, a folder, or "text:..." contents), vary (the
          files varied; "<stdin>" is the typed input), argv, stdin, env,
          queue, path (folders below the build folder put first on PATH:
          the programs this one starts), listings
named_only  the files of a fixture that its program is given by name and
          does not read in that run (a launcher keeps the name): their bytes
          are not judged (a NUL tail), what the name is (a FIFO, a folder) is
started   patterns of the files written by the programs a program starts
          and does not wait for: neither judged nor failed
outcomes  texts of lines by which the program tells a result of the data
          as it read them that leaves out the unvaried run's results (an
          indexing whose line errors are too large for any cell): such a
          line, new to the run, stands for the files it does not write or
          writes shorter after a variant that must read as the unvaried file
error_exports  patterns of the files a run that ends in error still writes
          where none is yet, from the part of the job it read: not cut
          short when shorter than the unvaried run's
asks      {pattern of an output's name: a text of the line of the varied
          input that asks for it} (a keyword, a job line, a setting, a typed
          answer): an input cut short that no longer holds that line whole
          does not ask for that output; an output no entry names (one the
          whole input, the command line, typed keywords or a menu choice ask
          for) is excused by no cut
declares  the varied files whose format declares how much they hold (a
          count, a grid, a range of points, an end line): a cut of one that
          reads with status 0 and no word naming the file must give the
          unvaried run's answer
again_saves  the queue of both runs of the run done twice (`!again`), where
          the user saves a file the run read (the job opened, saved over
          itself); the other variants keep `queue`
again_queue, again_stdin  the second run's queue or typed answers, where
          its questions differ (an overwrite question)
rewrites  patterns of inputs the run rewrites by design (judged by the
          keys they keep)
clock_lines  patterns of the program's own clock or date lines, whose dates
          and times the run done twice masks (filled from CLOCK_LINES)
output_as_input  runs of a fixture with an output named as one of its inputs:
          each {"input": the input named, "argv": the command line, or
          "stdin": the typed answers, that name it} (the input must stay as
          it was: a refusal or another name for the output)
Paths in argv, env and queue may use {run}, the run folder.
"""

import os

T = "programs/{}/tests/data/{}".format
SW = "tools/sweep/fixtures/{}".format
LIB = "library/{}/tests/data/{}".format

import tessor_diffractometer  # noqa: E402  (the calculator's diffractometer and import files)
import tessor_structure  # noqa: E402  (the calculator's structure and reflection files)

def D2(instrument, instrument_file, folder, last):
    """The queue of a visit of Vireo-2006's 2-D mode (see its fixtures)."""
    q = "command 40169\ndialog 165 set 1577=%s\n" % instrument
    if instrument_file:
        q += "dialog 165 set 1656=1\ndialog 165 press 1658\nanswer file {run}/%s\n" % instrument_file
    q += "dialog 165 press 1578\nanswer dir {run}/%s\n" % folder
    q += "dialog 165 set 1583=%d\ndialog 165 press 1584\n" % last
    q += ("dialog 165 press 2018\ndialog 165 press 2020\ndialog 165 press 2019\ndialog 165 press 2024\n"
          "command 40190 1\ncommand 40189 1\ncommand 40185 1\n"
          "dialog 165 set 1648=2\ndialog 165 set 1650=1 press 1652\ndialog 165 press 2018\n"
          "dialog 165 press 1653\ndialog 165 press 1653\ndialog 165 set 1651=1 press 1652\n"
          "dialog 165 set 1648=1\ncommand 40184 1\n")
    return q

# A structure file named on the calculator's command line is converted into
# the files its settings ask for: a CIF and a SHELX file after each.
AFTER_ARG = "text:[COMMAND LINE ARGUMENTS]\ncreate_CIF = 1\ncreate_INS = 1\n"
tessor_structure.AFTER_ARG = AFTER_ARG

def read_text(path):
    """A fixture file below the repository root, as text (to add lines to it)."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(root, path), encoding="latin-1") as f:
        text = f.read()
    return text if text.endswith("\n") else text + "\n"


def trimmel_jobs():
    """A fixture for each job of Trimmel's tests (every reflection layout,
    the .int file read back): the job and its reflection file, both varied."""
    import os
    import re
    folder = "programs/trimmel/tests/data/jobs"
    here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = []
    for fn in sorted(os.listdir(os.path.join(here, folder))):
        if not fn.endswith(".red") or fn == "free.red":
            continue
        with open(os.path.join(here, folder, fn), encoding="latin-1") as f:
            text = f.read()
        m = re.search(r"^INPFIL(\S+)", text, re.M)
        if not m or not os.path.exists(os.path.join(here, folder, m.group(1))):
            continue
        job = fn[:-4]
        # (the layouts that mark their end declare it: the SHELX layouts,
        # plain and twinned, end at a line of h = k = l = 0, the .col layouts
        # at numor 0, and a last record cut inside its fields, or short of
        # the columns of the records before it, is refused with its line;
        # the free list, the .fsq, .int, SXD and flipping-ratio layouts have
        # no end mark, and a file of theirs that ends at a line end after a
        # whole record holds as many as it shows)
        t = re.search(r"^HKL_T\s+(\d+)", text, re.M)
        marked = t is not None and int(t.group(1)) in (0, 4, 5, 6, 9, 10)
        out.append({"id": f"job_{job}", "files": {fn: f"{folder}/{fn}", m.group(1): f"{folder}/{m.group(1)}"},
                    "vary": [fn, m.group(1)], "argv": [job], "stdin": "\n", "asks": trimmel_asks(text),
                    "declares": [m.group(1)] if marked else []})
    return out


def trimmel_asks(job):
    """The line of a Trimmel job that asks for its three files: OUTFIL, which
    gives their code."""
    import re
    m = re.search(r"^OUTFIL.*$", job, re.M)
    return {pat: m.group(0) for pat in ("*.int", "*.rej", "*.out")} if m else {}


TRIMMEL_JOBS = trimmel_jobs()

# The readers of the suite by which the data files of an unvaried run are
# read back (a pattern of the file's name: the program, the files put beside
# it, "{file}" its name, and how it is started): the older Vireo's command
# file for the profiles it reads (PRF, X Y columns), the calculator for
# structures named on its command line (CIF, SHELX, PCR, and the QBF jobs it
# writes itself; "group", the command line of a job that lists the group
# the file holds), Quenby for the
# refined job it writes (job_new.qbf: "inputs", the run's inputs beside it,
# the data files the job names; "{stem}", the job's name without its
# extension, as Quenby is started), Trimmel for its merged file of plain
# reflections (.int, "head": a title and the format line of that layout; the
# calculator's .int, the modulated, powder-like and SXD ones are other
# layouts) as the suite's own layout, HKL_T 3, in P 1 (a merged file of a
# small job holds fewer reflections than Trimmel merges: "outcomes").  The
# PDF programs' .xys is the
# XYDATA layout of seven heading lines that Quenby's free format reads; the
# older Vireo's code 1 reads the plotting programs' XYDATA files (a title and
# four lines), so it is not asked to read theirs.
VIREO_READS = "FILE {file} %d\nSAVE_AS_XY\n"
READERS = [(pat, {"program": "vireo", "files": {"run.cmd": VIREO_READS % code}, "argv": ["run.cmd"],
                  "queue": "answer OK\n", **({"not_from": ["parvel", "quenby"]} if pat == "*.xys" else {})})
           for pat, code in (("*.prf", 101), ("*.PRF", 101), ("*.xy", 1), ("*.XY", 1), ("*.xys", 1),
                             # (the older Vireo's SAVE_AS_INSTRM_0: its free format of start, step and end)
                             ("*_INSTRM0.dat", 2))] + \
          [(pat, {"program": "tessor", "argv": ["{file}"], "group": ["{job}"],
                  # a CIF of a calculation's results (the calculator's
                  # tessor.cif: geometry, no structure) holds no cell, and is
                  # no structure file to read back
                  **({"holds": r"^\s*_cell[._]length_a\b"} if pat in ("*.cif", "*.CIF") else {})})
           for pat in ("*.cif", "*.CIF", "*.ins", "*.INS", "*.res", "*.pcr", "*.PCR")] + \
          [("*_new.qbf", {"program": "quenby", "argv": ["{stem}"], "inputs": True})] + \
          [(pat, {"program": "tessor", "argv": ["{file}"], "group": ["{job}"], "inputs": True, "only_from": ["tessor"]})
           # (the calculator's own QBF, a job it runs given on its command
           # line; Plover's and gtrimmel's jobs of that name are other layouts)
           for pat in ("*.qbf", "*.QBF")] + \
          [
           ("*.int", {"program": "trimmel", "argv": ["readback"], "stdin": "\n",
                      "head": r"\A[^\n]*\n\(3i4,2F14\.4,i5,4f8\.2\)\s*$",
                      "outcomes": ["The number of reflections is TOO LOW"],
                      "files": {"readback.red": " The merged file read back\nINPFIL{file}\nOUTFILreadback\n"
                                                "SPGR P 1\nHKL_T 3\n"}})]

# The values a written file carries over from the run's input, by the
# written format, as its reader shows them read: "structure", the cell and
# each atom's coordinates, occupancy and U (the calculator's CELL line and
# ATOM LIST after it reads a CIF, SHELX or PCR file, the "> CELL
# PARAMETERS:" and "> ATOM:" lines of a QBF job), compared with the
# calculator's reading of the structure file the run read.  The other
# formats of READERS are read back for a refusal only; the suite has no
# reader for the ACE, CEL, HKL and listing files the programs write,
# which are left out of both.
VALUES = [(pat, "structure") for pat in ("*.cif", "*.CIF", "*.ins", "*.INS", "*.res", "*.pcr", "*.PCR",
                                         "*.qbf", "*.QBF")] + \
    [(pat, "pattern") for pat in ("*.xy", "*.XY")]
# the structure files that the calculator reads on its command line, as a
# run's input
STRUCTURE_INPUTS = ("*.cif", "*.CIF", "*.ins", "*.INS", "*.res", "*.RES", "*.pcr", "*.PCR")

# The line of a PDF job that asks for its refinement's files (a job without
# one is calculated only): the refined job, the CIF and the viewer's file.
QUENBY_ASKS = {"job_new.qbf": "GVARY", "job.cif": "GVARY", "job.vesta": "GVARY"}

# The lines of a Fourier job that ask for its files: the binary map and the
# peaks (the listing and the exports are written for every job).
FENNET_ASKS = {"job.bin": "file bin", "job.pks": "scan"}

# The keyword lines of the calculator's keyword fixture that ask for its
# files (a cut before one of them does not ask for its file).
KEYWORDS_ASK = {"tessor.ins": "CREATE_INS", "tessor_.cif": "CREATE_CIF", "tessor_pat_x.*": "GEN_HKL"}

# Vireo-2006's XYS export of the pattern shown (40209, its limits and
# baseline dialog 183 confirmed as it comes), whose points the sweep judges
# against the pattern the run read.
XYS_EXPORT = "command 40209\nanswer dialog 183 press 1\nanswer file {run}/out.xys\n"

PROGRAMS = {
    "tessor": {
        "exe": "programs/tessor/tessor", "kind": "console",
        # tessor.qbf and tessor.ool: the records of the keywords as typed,
        # written as they run (kept whole up to a stop, as a listing is)
        "listings": ["*.log", "tessor.qbf", "tessor.ool"],
        # a CIF or SHELX file written without atoms, their species, the
        # group or the cell (a CIF without its cell is refused when read
        # back, never taken as one of 1 A), and a CIF read without one (the
        # files a run writes, read back)
        "notices": ["Unknown atomic coordinates", "Unknown cell parameters", "atoms have been skipped (too large Uiso)",
                    "the species of the atoms are unknown", "Unknown space group",
                    "No symmetry operator: Space group can not be deduced",
                    # operators that form a group no table names: the
                    # structure is read with them (". SPACE GROUP: the N
                    # operators of the file")
                    "Space group can not be deduced from symmetry operators list",
                    # a thin cell whose equivalent U the written U_ij do
                    # not give back (an axis of 4000 A at a tenth of a
                    # degree to another): the file keeps each U_ij to its
                    # digits, and the run says what it cannot keep
                    "give an equivalent U of"],
        # a twin file that ends without its end line: its statistics are
        # those of the lines read, and a component cut off gets no file;
        # a SHELX end line holding an intensity or a sigma, taken as the end
        "outcomes": ["the file ends without its end line (h = k = l = 0): it may be cut short",
                     "; the reflections end at it"],
        "fixtures": [
            {"id": "nacl_cif_arg", "files": {"nacl.cif": LIB("formats", "cod_NaCl.cif"), "tessor.ini": AFTER_ARG},
             "vary": ["nacl.cif"], "argv": ["nacl.cif"], "stdin": ""},
            # (a SHELX file ends at its END line: a cut before it is to be told)
            {"id": "ags4_res_arg", "files": {"ags4.res": T("tessor", "ags4.res"), "tessor.ini": AFTER_ARG},
             "vary": ["ags4.res"], "argv": ["ags4.res"], "stdin": "", "declares": ["ags4.res"]},
            # At the prompt a refused file or keyword leaves the session
            # going: these two are judged by signals, reports and the files.
            {"id": "nacl_cif", "files": {"nacl.cif": LIB("formats", "cod_NaCl.cif")}, "ends": False,
             "vary": ["nacl.cif"], "argv": [],
             "stdin": "READ_CIF nacl.cif\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n0\n",
             # the CIF written over the one read
             "output_as_input": [{"input": "nacl.cif",
                                  "stdin": "READ_CIF nacl.cif\nCONN\nCREATE_CIF nacl\nQUIT\n0\n"}]},
            # An input named with two full stops and in mixed case: its
            # outputs are named from its whole stem, a FILE= name as typed.
            {"id": "dotted_mixed_name", "files": {"NaCl_2.5GPa.cif": LIB("formats", "cod_NaCl.cif")}, "ends": False,
             "vary": ["NaCl_2.5GPa.cif"], "argv": [],
             "stdin": "READ_CIF NaCl_2.5GPa.cif\nCREATE_CEL\nCREATE_INS FILE=Mixed\nCREATE_QBF\nQUIT\n0\n"},
            {"id": "ags4_res", "files": {"ags4.res": T("tessor", "ags4.res")}, "ends": False,
             "vary": ["ags4.res"], "argv": [], "declares": ["ags4.res"],
             "stdin": "READ_INS ags4.res\nCONN\nCREATE_CIF out\nQUIT\n0\n"},
            # A keyword file named on the command line: a refused line is
            # told and the run goes on to end normally (status 0, as the
            # README says), so this one too is judged by signals, reports
            # and the files.
            {"id": "job_qbf", "files": {"job.qbf": "text:" + read_text(T("tessor", "writers_job.QBF")) +
                                                  "CREATE_CIF out\nCREATE_INS out\n"}, "ends": False,
             "vary": ["job.qbf"], "argv": ["job.qbf"], "stdin": "",
             "asks": {"out.cif": "CREATE_CIF out", "tessor.ins": "CREATE_INS out"}},
            # Every keyword that takes numbers, in a job file run line by
            # line, parsed whole for a batch run, and typed: a refused line
            # lets the job go on (status 0), so these are judged by signals,
            # reports and the written files.
            # Changes of setting in a keyword job whose CIF and PCR are read
            # back, the PCR compared with the CIF (the job's structure is no
            # longer its input's): the supercell of the atoms as read (made
            # from their orbits, in P 1) and a cell of a third of the volume
            # (corundum on its rhombohedral axes).
            {"id": "supercell_qbf", "files": {"nacl.cif": LIB("formats", "cod_NaCl.cif"),
                                              "supercell.qbf": "text:READ_CIF nacl.cif\nSUPERCELL 2 1 1\n"
                                                               "CREATE_CIF out\nCREATE_PCR out\nCREATE_QBF out\n"},
             "ends": False, "vary": ["supercell.qbf", "nacl.cif"], "argv": ["supercell.qbf"], "stdin": "",
             "structure_written": "out.cif",
             "asks": {"out.cif": "CREATE_CIF out", "out_CIF.PCR": "CREATE_PCR out", "out_CIF.QBF": "CREATE_QBF out"}},
            {"id": "submatrix_qbf", "files": {"corundum.cif": T("tessor", "setting_changes/corundum.cif"),
                                              "submatrix.qbf": "text:READ_CIF corundum.cif\n"
                                                               "MATRIX 2/3 1/3 1/3 -1/3 1/3 1/3 -1/3 -2/3 1/3\n"
                                                               "CREATE_CIF out\nCREATE_PCR out\nCREATE_QBF out\n"},
             "ends": False, "vary": ["submatrix.qbf", "corundum.cif"], "argv": ["submatrix.qbf"], "stdin": "",
             "structure_written": "out.cif",
             "asks": {"out.cif": "CREATE_CIF out", "out_CIF.PCR": "CREATE_PCR out", "out_CIF.QBF": "CREATE_QBF out"}},
            # Diamond silicon on the axes of its primitive cell (a cubic
            # group no Hall symbol names there), the keywords that list or use
            # the group after it, Z and the density, then the writers.
            {"id": "primitive_listings_qbf", "files": {"si.cif": LIB("formats", "cod_Si.cif"),
                                                       "primitive.qbf": "text:READ_CIF si.cif\nZUNIT 8\nMATRIX F P\n"
                                                                        "CHEM Si\nWRITE_Z\nWRITE_SG\nSG_INFO\n"
                                                                        "SITE_INFO ALL\nCONN\nWRITE_SYM_OP\n"
                                                                        "APPLY_OP\nCREATE_CIF out\nCREATE_INS out\n"},
             "ends": False, "vary": ["primitive.qbf", "si.cif"], "argv": ["primitive.qbf"], "stdin": "",
             "structure_written": "out.cif",
             "asks": {"out.cif": "CREATE_CIF out", "out_CIF.INS": "CREATE_INS out"}},
            # A larger cell given as a matrix, which the group of BaTiO3
            # cannot follow (its fourfold axis on a doubled a): the cell
            # filled in P 1 with the atoms' images, then the listing
            # keywords and the writers.
            {"id": "larger_matrix_qbf", "files": {"b.cif": LIB("formats", "cod_BaTiO3.cif"),
                                                  "larger.qbf": "text:READ_CIF b.cif\nMATRIX 2 0 0 0 1 0 0 0 1\n"
                                                                "SG_INFO\nSITE_INFO ALL\nCONN\nWAVE 1.5406\n"
                                                                "SF_HKL 1 0 0\nCREATE_CIF out\nCREATE_INS out\n"},
             "ends": False, "vary": ["larger.qbf", "b.cif"], "argv": ["larger.qbf"], "stdin": "",
             "structure_written": "out.cif",
             "asks": {"out.cif": "CREATE_CIF out", "out_CIF.INS": "CREATE_INS out"}},
            # A job named beside another in another case of its name (the
            # calculator's CREATE_QBF writes Job.QBF, Plover's Save Job.qbf):
            # the one named is read.
            {"id": "job_case_pair", "files": {"Job.qbf": SW("tessor/Job.qbf"), "Job.QBF": SW("tessor/Job.QBF")},
             "ends": False, "vary": ["Job.qbf"], "argv": ["Job.qbf"], "stdin": "",
             "asks": {"tessor.ins": "CREATE_INS"}},
            {"id": "keywords_qbf", "files": {"keywords.qbf": SW("tessor/keywords.qbf")}, "ends": False,
             "vary": ["keywords.qbf"], "argv": ["keywords.qbf"], "stdin": "", "asks": KEYWORDS_ASK},
            {"id": "keywords_batch", "files": {"keywords.qbf": SW("tessor/keywords.qbf")}, "ends": False,
             "vary": ["keywords.qbf"], "argv": [], "stdin": "x\n2\nkeywords.qbf\n\n0\n0\n", "asks": KEYWORDS_ASK},
            {"id": "keywords_typed", "files": {"<stdin>": SW("tessor/keywords.qbf")}, "ends": False,
             "vary": ["<stdin>"], "argv": [], "asks": KEYWORDS_ASK},
                    # A CIF of 21 blocks (the first data_global) read by READ_CIF, with
            # Z and the formula sum, then written back.
            {"id": "hashizume_read_cif", "files": {"h.cif": T("tessor", "cif/hashizume.cif")}, "ends": False,
             "vary": ["h.cif"], "argv": [], "stdin": "READ_CIF h.cif\nCONN\nCREATE_CIF out\nCREATE_INS out\nQUIT\n0\n"},
            # The reflection layouts FILE reads besides SHELX ones, a layout
            # given by FMT=, and a twin file of READ_HKLF5.
            # (the .m95 file ends with a record without its second line,
            # which is left out and said)
        ] + [{"id": f"refl_file_{e}", "files": {f"data.{e}": T("tessor", f"reflections/data.{e}")}, "ends": False,
              "vary": [f"data.{e}"], "argv": [f";CELL 5 6 7 90 90 90;WAVE 0.71073;SPGR P m m m;FILE data.{e};"
                                              "RINT;MERGE;SORT d;CREATE_CIF out;"], "stdin": "",
              **({"notices": ["the record has no second line (the file ends)"]} if e == "m95" else {}),
              # (the m91 reflections end at their line of h = 999)
              **({"declares": [f"data.{e}"]} if e == "m91" else {})}
             for e in ("m91", "m95", "int", "col", "raw")] + [
            # (a SHELX reflection file ends at its line of h = k = l = 0)
            {"id": "refl_fmt", "files": {"six.hkl": T("tessor", "reflections/six.hkl")}, "ends": False,
             "vary": ["six.hkl"], "argv": [";CELL 5 6 7 90 90 90;WAVE 0.71073;FILE six.hkl FMT=(3I4,2F8.2);SORT d;"],
             "stdin": "", "declares": ["six.hkl"]},
            {"id": "refl_hklf5", "files": {"twin.hkl": T("tessor", "reflections/twin.hkl")}, "ends": False,
             "vary": ["twin.hkl"], "argv": [";CELL 5 6 7 90 90 90;WAVE 0.71073;SPGR P m m m;READ_HKLF5 twin.hkl OUT NOR;"],
             "stdin": "", "declares": ["twin.hkl"]},
            # The report of the data collection, listed as text.
            {"id": "nreport", "files": {"nreport.html": "text:<HTML>\n<H2>Crystal data</H2>\n\n"
                                                        "<TD>Temperature<TD ALIGN=RIGHT>293&deg;\n"
                                                        "<TD>Crystal size<TD ALIGN=RIGHT>0.10 x 0.20 x 0.30 mm\n"
                                                        "<TD>Reflections<TD ALIGN=RIGHT>1234\n</HTML>\n"},
             "ends": False, "vary": ["nreport.html"], "argv": [";READ_NREPORT;END;"], "stdin": ""},
            # One CIF of several structures from the buffer file's list and the
            # authors' file (a listed file that is missing is told and passed
            # over: the run goes on).
            {"id": "global_cif", "files": {"CIF_files.buf": "text:nacl.cif\nsi.cif\n",
                                           "nacl.cif": LIB("formats", "cod_NaCl.cif"),
                                           "si.cif": LIB("formats", "cod_Si.cif"),
                                           "authors_list.txt": "text:[AUTHOR]\nDupont, Jean\nInstitut X\\\\Rennes\n\n"
                                                               "[AUTHOR]\nMuller, Eva\nUni Y\n"},
             "ends": False, "vary": ["CIF_files.buf", "authors_list.txt"], "argv": ["CGC"], "stdin": ""},
        ] + tessor_diffractometer.FIXTURES,
    },
    "fennet": {
        "exe": "programs/fennet/fennet", "kind": "console",
        "listings": ["*.fout", "*.lst"],
        "error_exports": ["*.vts", "*.pdb", "*.pgrid"],
        # reflections that end at their end line (h = k = l = 0) before
        # other lines, and limits of sin(theta)/lambda that no reflection
        # reaches: the map of the reflections read, said
        "outcomes": ["The end line (h = k = l = 0) of the file", "No reflection lies within"],
        "fixtures": [
            # (the reflection file's lines are whole records of the job's
            # columns, with no count or end line: a last line cut inside
            # its last field is refused or said)
            {"id": "nacl_fobs", "files": {"job.inp": T("fennet", "nacl_fobs.inp"),
                                          "nacl.fou": T("fennet", "nacl.fou")},
             "vary": ["job.inp", "nacl.fou"], "argv": ["job"], "asks": FENNET_ASKS, "records": ["nacl.fou"],
             # the listing named as the reflection file
             "output_as_input": [{"input": "nacl.fou", "argv": ["job", "nacl.fou"]}]},
            # The map read from a maximum-entropy density of a quarter of
            # the cell, completed by the group's symmetry.
            # (the density file's grid declares how many values it holds)
            {"id": "mem_map", "files": {"job.inp": SW("fennet/mem.inp"), "quarter.den": SW("fennet/quarter.den")},
             "vary": ["quarter.den", "job.inp"], "argv": ["job"], "declares": ["quarter.den"],
             "asks": FENNET_ASKS},
            # The atoms of an atom file, reflections in the columns of a
            # "form" line (A and B), a resolution limit and the listings.
            {"id": "atoms_ab", "files": {"job.inp": SW("fennet/ab.inp"), "nacl_ab.fou": SW("fennet/nacl_ab.fou"),
                                         "atoms.xyz": SW("fennet/atoms.xyz")},
             "vary": ["atoms.xyz", "nacl_ab.fou", "job.inp"], "argv": ["job"], "asks": FENNET_ASKS},
        ],
    },
    "haulier": {
        "exe": "programs/haulier/haulier", "kind": "console",
        # the information file lists the numors' headers as they stand
        "listings": ["*.log", "info_data_*.inf"],
        # a number varied into "-inf" is the option that asks for the
        # numors' information only: the run writes that and no pattern
        "outcomes": ["The information about read Numors are in file"],
        "fixtures": [
            # (a numor's blocks declare how many values they hold)
            {"id": "merlin", "files": {"data/001001": SW("haulier/001001"), "data/001002": SW("haulier/001002")},
             "vary": ["data/001001"], "declares": ["data/001001"],
             "argv": ["-ins", "Merlin", "-dir", "data", "-num", "1001", "1002", "-add", "-cod", "mrl"],
             "stdin": "\n\n\n"},
            # An instruction file: lines joined by "&", a comment, two commands.
            {"id": "fil", "files": {"data/001001": SW("haulier/001001"), "data/001002": SW("haulier/001002"),
                                    "job.txt": "text:-ins merlin -dir data &\n   -num 1001 1002 &\n-add -cod j\n"
                                               "! a note\n-ins merlin -dir data -num 1002 -cod b\n"},
             "vary": ["job.txt", "data/001002"], "declares": ["data/001002"], "argv": ["-fil", "job.txt"],
             "asks": {"b_*": "-cod b", "j_*": "-add -cod j"},
             "stdin": "\n\n\n"},
            # A single-crystal numor mapped to the reciprocal-space grid
            # through the orientation matrix and wavelength of a -mat file
            # (the typed limits: the box of the frames, 4 divisions an axis).
            # A matrix file that cannot be read, or whose values are refused,
            # is told and the numor's matrix is used: the run goes on.
            {"id": "lanner_mat", "files": {"data/005001": SW("haulier/005001"), "ub.raf": SW("haulier/ub.raf")},
             "ends": False,
             "vary": ["ub.raf"], "argv": ["-ins", "lanner", "-dir", "data", "-num", "5001", "-mat", "ub.raf"],
             "stdin": "\n\n4 4 4\n"},
            # The headers of other instruments' numors listed.
            {"id": "osprey_inf", "files": {"data/000123": LIB("instruments", "osprey_000123.txt")},
             "vary": ["data/000123"], "argv": ["-ins", "osprey", "-dir", "data", "-num", "123", "-inf"],
             "stdin": "\n\n\n"},
        ] + [{"id": f"{ins}_inf", "files": {f"data/{num:06d}": SW(f"{src}/{num:06d}")}, "vary": [f"data/{num:06d}"],
              "argv": ["-ins", ins, "-dir", "data", "-num", str(num), "-inf"], "stdin": "\n\n\n"}
             for ins, src, num in (("lanner", "haulier", 5001), ("saker", "vireo2006/saker", 201),
                                   ("buzzard", "vireo2006/buzzard", 401))],
    },
    "trimmel": {
        "exe": "programs/trimmel/trimmel", "kind": "console",
        "listings": ["*.out"],
        "fixtures": [
            {"id": "free", "files": {"free.red": T("trimmel", "jobs/free.red"),
                                     "free.hkl": T("trimmel", "jobs/free.hkl")},
             "vary": ["free.red", "free.hkl"], "argv": ["free"], "stdin": "\n",
             "asks": trimmel_asks(read_text(T("trimmel", "jobs/free.red")))},
            # the real data set with the job of its tests (SHELX's layout, type 0)
            {"id": "thpp", "files": {"thpp.red": "text: thpp\nINPFILthpp.hkl\nOUTFILthpp\n"
                                                 "CELL 6.9196 14.5749 9.7248 90 90.637 90\nWAVE 0.71073\n"
                                                 "SPGR P 1 21/n 1\nHKL_T 0\n",
                                     "thpp.hkl": T("trimmel", "thpp.hkl")},
             "vary": ["thpp.hkl"], "argv": ["thpp"], "stdin": "\n", "declares": ["thpp.hkl"]},
        ] + TRIMMEL_JOBS,
    },
    "pelkin06": {
        "exe": "programs/pelkin/pelkin06", "kind": "console",
        "listings": ["*.ind", "*.ord", "*.ordkin"],
        # every line taken as a higher order of the first (a doubled
        # parameter line read as a line at 0.05 degrees with an error of
        # 0.05): the pass is abandoned and the run ends with no solution
        # and a header's negative instrument code (the older Vireo's -99
        # for a pattern of no known format): the solutions are not exported
        "outcomes": [" EXPERIMENTAL ERROR TOO LARGE !", "N O   S O L U T I O N",
                     "names no data format (a code of 0 or more): no PCR file is made for the solutions"],
        "fixtures": [
            # (its "! INSTRM:" line asks for the exports; the N of its first
            # line of numbers is how many of the observed lines the search
            # takes, not how many the file holds: it declares no size)
            {"id": "pbso4", "files": {"pbso4.dat": T("pelkin", "pbso4.dat")},
             "vary": ["pbso4.dat"], "argv": ["pbso4.dat"], "stdin": "",
             "asks": {pat: "! INSTRM:" for pat in ("pbso4_1.pcr", "pbso4_1.cry", "pbso4_pelkin_cell.sum")}},
            # The settings file naming an IRF file, that file and the
            # background points, with the answers of the EXPO questions.
            {"id": "si_settings", "files": {"si.dat": T("pelkin", "si.dat"), "pelkin04.ini": SW("pelkin/pelkin04.ini"),
                                            "si.irf": SW("pelkin/si.irf"),
                                            "si_background.xy": SW("pelkin/si_background.xy"),
                                            "<stdin>": SW("pelkin/expo_answers.txt")},
             "vary": ["pelkin04.ini", "si.irf", "si_background.xy"], "argv": ["si.dat"],
             "asks": {"si_1.pcr": "create_PCR_input_file", "si_1.cry": "create_CRY_input_file",
                      "si_pelkin_cell.sum": "create_CRY_input_file", "si_1_expo.in": "create_expo_input_file"}},
            # The typed answers of the export: the PCR question, the menu
            # with U, V, W typed, and the EXPO questions; the menu's IRF file.
            {"id": "si_answers", "files": {"si.dat": T("pelkin", "si.dat"),
                                           "pelkin04.ini": "text:create_expo_input_file=y\n",
                                           "<stdin>": SW("pelkin/answers.txt")},
             "vary": ["<stdin>"], "argv": ["si.dat"], "asks": {"si_1.pcr": "0.01,-0.02,0.03", "si_1_expo.in": "Si 8"}},
            {"id": "si_irf_answers", "files": {"si.dat": T("pelkin", "si.dat"), "si.irf": SW("pelkin/si.irf"),
                                               "<stdin>": SW("pelkin/irf_answers.txt")},
             "vary": ["<stdin>"], "argv": ["si.dat"], "asks": {"si_1.pcr": "si.irf"}},
        ],
    },
    "marlow90": {
        "exe": "programs/marlow/marlow90", "kind": "console",
        "listings": ["*.out", "*.cnd", "*.sum"],
        "fixtures": [
            # (a job ends at its control card END*)
            {"id": "pbso4", "files": {"pbso4.dat": T("marlow", "pbso4.dat")},
             "vary": ["pbso4.dat"], "argv": ["pbso4.dat"], "stdin": "n\n", "declares": ["pbso4.dat"]},
            # The settings file naming an IRF file, that file and the
            # background points, with the answers of the EXPO questions.
            {"id": "pbso4_settings", "files": {"pbso4.dat": T("marlow", "pbso4.dat"),
                                               "marlow90.ini": SW("marlow/marlow90.ini"),
                                               "pbso4.irf": SW("marlow/pbso4.irf"),
                                               "pbso4_background.xy": SW("marlow/pbso4_background.xy"),
                                               "<stdin>": SW("marlow/expo_answers.txt")},
             "vary": ["marlow90.ini", "pbso4.irf", "pbso4_background.xy"], "argv": ["pbso4.dat"],
             "asks": {"pbso4_marlow.pcr": "create_PCR_input_file", "pbso4_marlow.cry": "create_CRY_input_file",
                      "pbso4_marlow_cell.sum": "create_CRY_input_file", "pbso4_expo.in": "create_expo_input_file"}},
            # The typed answers of the export: the PCR question, the menu
            # with U, V, W typed, and the EXPO questions; the menu's IRF file
            # (one that cannot be opened gives no PCR file, and the run goes
            # on to end normally).
            {"id": "pbso4_answers", "files": {"pbso4.dat": T("marlow", "pbso4.dat"),
                                              "marlow90.ini": "text:create_EXPO_input_file=y\n",
                                              "<stdin>": SW("marlow/answers.txt")},
             "vary": ["<stdin>"], "argv": ["pbso4.dat"],
             "asks": {"pbso4_marlow.pcr": "0.01,-0.02,0.03", "pbso4_expo.in": "Pb 4 S 4 O 16"}},
            {"id": "pbso4_irf_answers", "files": {"pbso4.dat": T("marlow", "pbso4.dat"),
                                                  "pbso4.irf": SW("marlow/pbso4.irf"),
                                                  "<stdin>": SW("marlow/irf_answers.txt")}, "ends": False,
             "vary": ["<stdin>"], "argv": ["pbso4.dat"], "asks": {"pbso4_marlow.pcr": "pbso4.irf"}},
        ],
    },
    "parvel": {
        "exe": "programs/pdf/parvel", "kind": "console",
        "listings": ["*.lst", "*_pdf.out"],
        "fixtures": [
            {"id": "nacl_neutron", "files": {"job.qbf": T("pdf", "jobs/nacl_neutron.qbf")},
             "vary": ["job.qbf"], "argv": ["job"]},
        ],
    },
    "quenby": {
        "exe": "programs/pdf/quenby", "kind": "console",
        "listings": ["*_pdf.out"],
        # a job left with nothing to refine is calculated only: no refined
        # job, CIF or structure file
        "outcomes": ["NO parameter to refine"],
        "fixtures": [
            {"id": "ni_refine", "files": {"job.qbf": T("pdf", "refine/ni_refine.qbf"),
                                          "ni_obs.dat": T("pdf", "refine/ni_obs.dat")},
             "vary": ["job.qbf", "ni_obs.dat"], "argv": ["job"], "asks": QUENBY_ASKS},
            # The observed G(r) in the other two layouts: a PDF program's file
            # (its header to "start data", four columns) and XYSIGMA.
            {"id": "ni_formats", "files": {"job.qbf": SW("quenby/formats.qbf"), "ni.gr": SW("quenby/ni.gr"),
                                           "ni.xys": SW("quenby/ni.xys")},
             "vary": ["ni.gr", "ni.xys", "job.qbf"], "argv": ["job"], "records": ["ni.gr", "ni.xys"],
             # (the files of each pattern are named by its number where there are two)
             "asks": dict(QUENBY_ASKS, **{"job_NP0[12].prf": "PATTERN_2"})},
            # Distance and angle restraints of a RESTR_FILE (and a torsion
            # line, read and not used) in a rutile refinement.
            {"id": "rutile_restraints", "files": {"job.qbf": SW("quenby/restraints.qbf"),
                                                  "rutile.rest": SW("quenby/rutile.rest"),
                                                  "rutile_obs.txt": SW("quenby/rutile_obs.txt")},
             "vary": ["rutile.rest", "job.qbf"], "argv": ["job"],
             "asks": {pat: "VARY xyz O" for pat in QUENBY_ASKS}},
        ],
    },
    "pellow": {
        "exe": "programs/pellow/pellow", "kind": "console", "ends": False,
        "listings": ["pellow_results.txt"],
        "fixtures": [
            {"id": "lookup", "files": {"suite/Databases/magnetic_data.txt": "data/magnetic_data.txt",
                                       "<stdin>": SW("pellow_answers.txt")},
             "vary": ["<stdin>"], "argv": [], "env": {"ONDREL": "{run}/suite/"}},
        ],
    },
    "ostrum": {
        "exe": "programs/ostrum/ostrum", "kind": "console",
        "listings": ["*.kup"],
        "fixtures": [
            {"id": "rutile_half", "files": {"job.sat": T("ostrum", "rutile_half.sat")},
             "vary": ["job.sat"], "argv": ["job"], "stdin": "\n"},
            {"id": "si_tof", "files": {"job.sat": T("ostrum", "si_tof.sat")},
             "vary": ["job.sat"], "argv": ["job"], "stdin": "\n"},
            # The rutile satellites as d spacings, Q and d*.
        ] + [{"id": f"rutile_{form}", "files": {"job.sat": SW(f"ostrum/rutile_{form}.sat")},
              "vary": ["job.sat"], "argv": ["job"], "stdin": "\n"} for form in ("d", "q", "dstar")],
    },
    "tilwen": {
        "exe": "programs/tilwen/tilwen", "kind": "windowed", "ends": True,
        "listings": ["*.sup"],
        "fixtures": [
            {"id": "rutile_2x2x1", "files": {"job.sat": T("tilwen", "rutile_2x2x1.sat")},
             "vary": ["job.sat"], "argv": ["job"], "queue": "line \n", "stdin": ""},
            {"id": "bto_k013", "files": {"job.sat": T("tilwen", "bto_k013.sat")},
             "vary": ["job.sat"], "argv": ["job"], "queue": "line \n", "stdin": ""},
            # A .pic file chosen in the open dialog (no argument): positions
            # as d*, random basic cells around the parent.
            {"id": "dstar_pic", "files": {"job.pic": SW("tilwen/rutile_dstar.pic")},
             "vary": ["job.pic"], "argv": [], "queue": "file {run}/job.pic\nline \n", "stdin": ""},
            # The launcher's settings of the program folder, whose LastDirectory
            # line is the open dialog's folder.
            {"id": "launcher_settings", "files": {"suite/tjqx.set": SW("tjqx/tjqx.set"),
                                                  "w/job.pic": SW("tilwen/rutile_dstar.pic")},
             "vary": ["suite/tjqx.set"], "argv": [], "env": {"ONDREL": "{run}/suite"},
             "queue": "file {run}/w/job.pic\nline \n", "stdin": ""},
        ],
    },
    "plover": {
        "exe": "programs/plover/plover", "kind": "windowed",
        "listings": ["*.powder"],
        # Vireo-2006, started on the calculated pattern, tells that no
        # background points are chosen for its export
        "notices": ["No background points has been selected"],
        # Vireo-2006, started on the pattern without waiting, writes these.
        "started": ["vireo.mlf", "home/.qxz/vireo.dir"],
        "fixtures": [
            {"id": "nacl_cif", "files": {"nacl.cif": LIB("formats", "cod_NaCl.cif")}, "vary": ["nacl.cif"],
             "path": ["programs/vireo2006"], "queue": "command 40002\nfile {run}/nacl.cif\ncommand 40009\nanswer OK\nanswer OK\n"},
            {"id": "rutile_qbf", "files": {"rutile.qbf": T("orrery", "rutile.qbf")}, "vary": ["rutile.qbf"],
             "path": ["programs/vireo2006"], "queue": "command 40002\nfile {run}/rutile.qbf\ncommand 40009\nanswer OK\nanswer OK\n",
             # (run twice: Orrery's job is left as it is and the job saved
             # where the user chooses)
             "again_saves": "command 40002\nfile {run}/rutile.qbf\ncommand 40003\nfile {run}/rutile_plover.qbf\n"
                            "command 40009\nanswer OK\nanswer OK\n"},
            # The calculator's job named beside another in another case.
            {"id": "job_case_pair", "files": {"Job.qbf": SW("tessor/Job.qbf"), "Job.QBF": SW("tessor/Job.QBF")},
             "vary": ["Job.qbf"], "path": ["programs/vireo2006"],
             "queue": "command 40002\nfile {run}/Job.qbf\ncommand 40009\nanswer OK\nanswer OK\n",
             "again_saves": "command 40002\nfile {run}/Job.qbf\ncommand 40003\nfile {run}/Job_plover.qbf\n"
                            "command 40009\nanswer OK\nanswer OK\n"},
            # The program's own job file: its keywords before the atoms.
            {"id": "job_qbf", "files": {"job.qbf": SW("plover/job.qbf")}, "vary": ["job.qbf"],
             "path": ["programs/vireo2006"], "queue": "command 40002\nfile {run}/job.qbf\ncommand 40009\nanswer OK\nanswer OK\n",
             # (run twice: the job saved over the file opened before the
             # calculation)
             "again_saves": "command 40002\nfile {run}/job.qbf\ncommand 40003\ncommand 40009\nanswer OK\nanswer OK\n"},
        ],
    },
    "ferrin": {
        "exe": "programs/ferrin/ferrin", "kind": "windowed",
        "fixtures": [
            {"id": "database", "files": {"suite/Databases/magnetic_data.txt": "data/magnetic_data.txt"},
             "vary": ["suite/Databases/magnetic_data.txt"], "env": {"ONDREL": "{run}/suite/"},
             "queue": "answer OK\n"},
        ],
    },
    "marram": {
        "exe": "programs/marram/marram", "kind": "windowed",
        "fixtures": [
            # Marram reads no file: the name makes w/ the programs' folder.
            {"id": "job", "files": {"w/job.qbf": SW("marram/job.qbf")}, "vary": ["w/job.qbf"],
             "argv": ["w/job.qbf"], "queue": "", "named_only": ["w/job.qbf"]},
        ],
    },
    "vireo-2006": {
        "exe": "programs/vireo2006/vireo-2006", "kind": "windowed",
        "listings": ["vireo.mlf", "*_pf.out"],
        # the 2-D mode tells that the suite's folder of instrument files is
        # absent when an instrument is chosen; the fixtures give the
        # instrument or its file and the numors are read
        "notices": ["The INSTRM directory:"],
        "fixtures": [
            # A .dat file asks its format (dialog 104: radio 1002 free
            # format, 1010 x y sigma, 1011 GSAS).
            {"id": "sic_zn", "files": {"SiC_Zn.dat": T("vireo2006", "SiC_Zn.dat")}, "vary": ["SiC_Zn.dat"],
             "argv": ["SiC_Zn.dat"], "queue": "answer OK\nanswer dialog 104 set 1010=1 press 1\n" + XYS_EXPORT},
            {"id": "cime", "files": {"cime.dat": T("vireo2006", "cime.dat")}, "vary": ["cime.dat"],
             "argv": ["cime.dat"], "queue": "answer OK\nanswer dialog 104 set 1002=1 press 1\n"},
            # A free-format file whose range line's last angle is off the
            # grid of its points, saved as Free Format (40208).
            {"id": "free_off_grid", "files": {"off.dat": SW("vireo2006/free_off_grid.dat")}, "vary": ["off.dat"],
             "argv": ["off.dat"], "declares": ["off.dat"],
             "queue": "answer OK\nanswer dialog 104 set 1002=1 press 1\ncommand 40208\nanswer file {run}/out.dat\n"},
            # A free-format file whose range line's typed end lies before
            # its last point (21 counts from 3 by 0.1 to 5.0, typed 4.950),
            # through the XYS export at the limits it proposes.
            {"id": "free_typed_end_xys", "files": {"end.dat": SW("vireo2006/free_typed_end.dat")}, "vary": ["end.dat"],
             "argv": ["end.dat"],
             "queue": "answer OK\nanswer dialog 104 set 1002=1 press 1\ncommand 40209\nanswer dialog 183 press 1\nanswer file {run}/out.xys\n"},
            # A G(r) of Parvel's (r, G and its sigma, both below the four
            # decimals of the field in places) through the XYS export (40209,
            # dialog 183), which keeps them to six significant digits.
            {"id": "xys_gr_export", "files": {"g.xys": "text:XYDATA\nTITLE: g\n! G(r) of Parvel\n! File name: g.xys\n! Scattering variable: Distance\n! r     G(r)\n  1.0000    -0.000859   0.000043\n  1.0100     0.012345   0.000050\n  1.0200    -1.193383   0.000004\n  1.0300    10.115005   0.028813\n  1.0400     0.000000   0.001000\n  1.0500     3.141593   0.000999\n"},
             "vary": ["g.xys"], "argv": ["g.xys"],
             "queue": "answer OK\ncommand 40209\nanswer dialog 183 press 1\nanswer file {run}/out.xys\n"},
            {"id": "xrdml", "files": {"pbso4.xrdml": T("vireo", "pbso4.xrdml")}, "vary": ["pbso4.xrdml"],
             "argv": ["pbso4.xrdml"], "queue": "answer OK\n"},
            {"id": "gsas", "files": {"s.dat": "text:t\nBANK 1 3 1 CONST 1000.0 5.0 0 0 STD\n 1   400 1   900 1    16\n"},
             "vary": ["s.dat"], "argv": ["s.dat"], "queue": "answer OK\nanswer dialog 104 set 1011=1 press 1\n"},
            # (an ESD bank, five value and sigma pairs a line, and a DMC file
            # of 20 points, ten counts of 8 columns a line)
            {"id": "gsas_esd", "files": {"s.dat": "text:t\nBANK 1 7 2 CONST 1000.0 5.0 0 0 ESD\n"
                                                  "     400      20     900      30      16       4     100      10     225      15\n"
                                                  "     400      20    1703      33\n"},
             "vary": ["s.dat"], "argv": ["s.dat"], "queue": "answer OK\nanswer dialog 104 set 1011=1 press 1\n"},
            {"id": "dmc", "files": {"d.dat": "text:DMC title\nsecond line\n10.0 0.5 19.5\n"
                                             "   500.0   501.0   502.0   503.0   504.0   505.0   506.0   507.0   508.0   509.0\n"
                                             "   510.0   511.0   512.0   513.0   514.0   515.0   516.0   517.0   518.0  1703.0\n"},
             "vary": ["d.dat"], "argv": ["d.dat"], "queue": "answer OK\nanswer dialog 104 set 1008=1 press 1\n"},
            # (the global preferences saved: a second run reads them at its
            # start and saves them over the file it read)
            {"id": "nacl_xy", "files": {"nacl.xy": T("vireo2006", "nacl01.dat")}, "vary": ["nacl.xy"],
             "argv": ["nacl.xy"], "queue": "answer OK\n" + XYS_EXPORT,
             # (in the run done twice alone: a varied run that saves fails
             # rightly where the settings folder is read-only)
             "again_saves": "answer OK\ncommand 40033\nanswer dialog 115 press 1076\n",
             # (the second run shows no first-start box)
             "again_queue": "command 40033\nanswer dialog 115 press 1076\n"},
            # The peak-fitting job file loaded on a pattern (40224), its
            # dialog 170 confirmed and the fit run.
            {"id": "pik_fit", "files": {"nacl.xy": T("vireo2006", "nacl01.dat"),
                                        "ni.pik": T("vireo2006", "peakfit/ni-100-800.pik")},
             "vary": ["ni.pik"], "argv": ["nacl.xy"],
             "queue": "answer OK\ncommand 40224\nanswer file {run}/ni.pik\nanswer dialog 170 press 1\n"
                      "answer OK\nanswer OK\nanswer OK\n" + XYS_EXPORT},
            {"id": "prf_a", "files": {"pbso4_a.prf": T("vireo2006", "pbso4_a.prf")}, "vary": ["pbso4_a.prf"],
             "argv": ["pbso4_a.prf"], "queue": "answer OK\n"},
            {"id": "prf_sc", "files": {"pbso4_sc.prf": T("vireo2006", "pbso4_sc.prf")}, "vary": ["pbso4_sc.prf"],
             "argv": ["pbso4_sc.prf"], "queue": "answer OK\n"},
            # the pair-distribution kind with one of its two distance files
            {"id": "prf_pdf", "files": {"pbso4_pdf.prf": T("vireo2006", "pbso4_pdf.prf"),
                                        "pbso4_1.dis": T("vireo2006", "pbso4_1.dis")},
             "vary": ["pbso4_pdf.prf"], "argv": ["pbso4_pdf.prf"], "queue": "answer OK\n"},
            {"id": "qfw", "files": {"pbso4.qfw": T("vireo2006", "pbso4.qfw")}, "vary": ["pbso4.qfw"],
             "argv": ["pbso4.qfw"], "queue": "answer OK\n"},
            {"id": "prf_b", "files": {"pbso4_b.prf": T("vireo2006", "pbso4_b.prf")}, "vary": ["pbso4_b.prf"],
             "argv": ["pbso4_b.prf"], "queue": "answer OK\n"},
            {"id": "prf_c", "files": {"pbso4_c.prf": T("vireo2006", "pbso4_c.prf")}, "vary": ["pbso4_c.prf"],
             "argv": ["pbso4_c.prf"], "queue": "answer OK\n"},
            # The generic graphs window (40155) on a generic-graph file and on a
            # file of sequential refinement results (its plots dialog 175
            # confirmed as it comes).
            {"id": "gdf", "files": {"two.gdf": SW("vireo2006/two.gdf")}, "vary": ["two.gdf"], "argv": [],
             "queue": "command 40155\nanswer file {run}/two.gdf\n"},
            {"id": "seq", "files": {"ni.seq": SW("vireo2006/ni.seq")}, "vary": ["ni.seq"], "argv": [],
             "queue": "command 40155\nanswer file {run}/ni.seq\nanswer dialog 175 press 1\n"},
            # Files known by their extension.
        ] + [{"id": "ext_" + name.replace(".", "_"), "files": {name: src}, "vary": [name], "argv": [name],
              "queue": "answer OK\nanswer OK\n" + (XYS_EXPORT if name in ("ni.xys", "ni.xye") else "")}
             for name, src in (("scan.uxd", LIB("patterns", "exports/scan_counts.uxd")),
                               ("tabs.uxd", LIB("patterns", "exports/scan_2theta_tabs.uxd")),
                               ("quartz.udf", LIB("patterns", "exports/quartz.udf")),
                               ("sample.csv", LIB("patterns", "exports/sample_a.csv")),
                               ("ni.xys", T("pdf", "golden/ni_xray.xys")),
                               ("ni.xye", T("pdf", "golden/ni_xray.xys")))] + [
            # Extensions that the command line does not open (a start file of
            # another extension is left alone) come through the pattern
            # opener's file dialog; a peak file is read by the peak fitting
            # (pik_fit).
            {"id": "ext_" + name.replace(".", "_"), "files": {name: src}, "vary": [name], "argv": [],
             "queue": "command 40014\nanswer file {run}/" + name + "\nanswer OK\nanswer OK\n"}
            for name, src in (("sample.jcp", SW("vireo2006/sample.jcp")),
                              ("profile.cif", LIB("formats", "cif_profile_2theta.cif")))] + [
            # The 2-D mode (command 40169; its window is child 1, its panel
            # dialog 165): an instrument chosen (1577: 3 Lanner, 4 Lannernew,
            # 5 Saker, 6 Buzzard) or read from an instrument file (1656, 1658),
            # the data folder (1578), the numors read (1583, 1584), the frame and
            # numor buttons, the omega scan and the contour (toolbar 40190,
            # 40189), the reciprocal space (1648), a view and the projection.
            {"id": "d2_lanner", "files": {"lanner/000101": SW("vireo2006/lanner/000101"),
                                          "lanner/000102": SW("vireo2006/lanner/000102")},
             "vary": ["lanner/000101"], "argv": [], "queue": D2("3", "", "lanner", 102)},
            {"id": "d2_saker", "files": {"saker/000201": SW("vireo2006/saker/000201")},
             "vary": ["saker/000201"], "argv": [], "queue": D2("5", "", "saker", 201)},
            {"id": "d2_lannernew", "files": {"lannernew/000301": SW("vireo2006/lannernew/000301")},
             "vary": ["lannernew/000301"], "argv": [], "queue": D2("4", "", "lannernew", 301)},
            {"id": "d2_instrument", "files": {"lanner.geo": SW("vireo2006/lanner.geo"),
                                              "lanner/000101": SW("vireo2006/lanner/000101"),
                                              "lanner/000102": SW("vireo2006/lanner/000102")},
             "vary": ["lanner.geo"], "argv": [], "queue": D2("3", "lanner.geo", "lanner", 102)},
            # A detector of 2 x 2 pixels from an instrument file: every line
            # of the numor and of the instrument file is varied.
            {"id": "d2_small", "files": {"small.geo": SW("vireo2006/small.geo"),
                                         "small/000501": SW("vireo2006/small/000501")},
             "vary": ["small/000501", "small.geo"], "argv": [], "queue": D2("3", "small.geo", "small", 501)},
            {"id": "d2_buzzard", "files": {"buzzard.geo": SW("vireo2006/buzzard.geo"),
                                           "buzzard/000401": SW("vireo2006/buzzard/000401")},
             "vary": ["buzzard/000401", "buzzard.geo"], "argv": [], "queue": D2("6", "buzzard.geo", "buzzard", 401)},
        ],
    },
    "gcorvane": {
        "exe": "programs/gcorvane/gcorvane", "kind": "windowed",
        "fixtures": [
            {"id": "fe_smb", "files": {"fe.smb": SW("gcorvane/fe.smb"),
                                       "suite/Databases/PIR_data.txt": T("gcorvane", "PIR_data.txt")},
             "vary": ["fe.smb", "suite/Databases/PIR_data.txt"], "argv": ["fe.smb"],
             "env": {"ONDREL": "{run}/suite/"}, "queue": "answer OK\ncommand 40009\nfile {run}/out.smb\n"},
        ],
    },
    "gtrimmel": {
        "exe": "programs/gtrimmel/gtrimmel", "kind": "windowed",
        "fixtures": [
            # (a job named with two dots, as NaCl_2.5GPa.red: its code is
            # the name less the extension at the last point)
            {"id": "free", "files": {"free_2.5K.red": SW("gtrimmel/free.red"), "free.hkl": SW("gtrimmel/free.hkl")},
             "vary": ["free_2.5K.red"], "argv": ["free_2.5K.red"],
             "queue": "answer OK\ncommand 40005\nfile {run}/out.red\n",
             # (run twice: the job saved over itself too, in the program's
             # layout, which the second run opens)
             "again_saves": "answer OK\ncommand 40005\nfile {run}/out.red\ncommand 40005\nfile {run}/free_2.5K.red\n"},
            # The program's own layout with every key of the form, the twin
            # block among them, opened by the Open command and saved; named
            # in upper case, as a job saved elsewhere is.
            {"id": "keywords", "files": {"w/FE.RED": SW("gtrimmel/keywords.red"), "w/fe.hkl": SW("gtrimmel/free.hkl")},
             "vary": ["w/FE.RED"], "argv": [],
             "queue": "answer OK\ncommand 40003\nfile {run}/w/FE.RED\ncommand 40005\nfile {run}/out.red\n",
             # (run twice: the job also saved over the file it opened)
             "again_saves": "answer OK\ncommand 40003\nfile {run}/w/FE.RED\ncommand 40005\nfile {run}/out.red\n"
                            "command 40005\nfile {run}/w/FE.RED\n"},
        ],
    },
    "orrery": {
        "exe": "programs/orrery/orrery", "kind": "windowed",
        "fixtures": [
            {"id": "nacl_qbf", "files": {"w/nacl.qbf": T("orrery", "nacl.qbf")}, "vary": ["w/nacl.qbf"],
             "argv": ["w/"], "queue": "command 40007\nfile {run}/w/nacl.qbf\nanswer OK\n"},
            {"id": "rutile_qbf", "files": {"w/rutile.qbf": T("orrery", "rutile.qbf"),
                                           "w/rutile.hkl": T("orrery", "rutile.hkl")},
             "vary": ["w/rutile.qbf"],
             "argv": ["w/"], "queue": "command 40007\nfile {run}/w/rutile.qbf\nanswer OK\n"},
            {"id": "rutile_hkl", "files": {"w/rutile.qbf": T("orrery", "rutile.qbf"),
                                           "w/rutile.hkl": T("orrery", "rutile.hkl")},
             "vary": ["w/rutile.hkl"],
             "argv": ["w/"], "queue": "command 40007\nfile {run}/w/rutile.qbf\nanswer OK\n"},
            {"id": "rutile_ed", "files": {"w/rutile_ed.qbf": T("orrery", "rutile_ed.qbf"),
                                          "w/rutile.ed": T("orrery", "rutile.ed")},
             "vary": ["w/rutile_ed.qbf", "w/rutile.ed"],
             # (the bases of the planes end at end_reciprocal_bases)
             "declares": ["w/rutile.ed"],
             "argv": ["w/"], "queue": "command 40007\nfile {run}/w/rutile_ed.qbf\nanswer OK\n"},
            {"id": "ub_angles", "files": {"w/ub.qbf": T("orrery", "ub_4c0d.qbf"),
                                          "w/ub_4c0d.ang": T("orrery", "ub_4c0d.ang")},
             "vary": ["w/ub.qbf", "w/ub_4c0d.ang"],
             "argv": ["w/"], "queue": "command 40007\nfile {run}/w/ub.qbf\nanswer OK\n"},
            {"id": "profile", "files": {"w/profile.qbf": SW("orrery/profile.qbf"), "w/peak.psd": SW("orrery/peak.psd")},
             "vary": ["w/peak.psd"],
             "argv": ["w/"], "queue": "command 40007\nfile {run}/w/profile.qbf\nanswer OK\n"},
            {"id": "settings", "files": {"home/.qxz/orreq.set": SW("orrery/orreq.set"), "w/nacl.qbf": T("orrery", "nacl.qbf")},
             "vary": ["home/.qxz/orreq.set"],
             "argv": [], "queue": "command 40007\nfile {run}/w/nacl.qbf\nanswer OK\n"},
        ],
    },
    "gavotte": {
        "exe": "programs/gavotte/gavotte", "kind": "windowed",
        "listings": ["*.fout", "*.lst"],
        "fixtures": [
            {"id": "nacl_map", "files": {"nacl.map": T("gavotte", "nacl.map")}, "vary": ["nacl.map"],
             "argv": ["nacl.map"], "queue": "answer OK\n"},
            {"id": "nacl_inp", "files": {"job.inp": T("fennet", "nacl_fobs.inp"), "nacl.fou": T("fennet", "nacl.fou")},
             "vary": ["job.inp"], "argv": ["job.inp"], "queue": "answer OK\n", "asks": FENNET_ASKS,
             # (its run done twice saves nothing: the control file saved
             # after its map takes the map's peaks as its atoms, and the
             # reader keeps labels and title in lower case, so that the next
             # run's job is another one)
             "path": ["programs/fennet"]},
            {"id": "nacl_bin", "files": {"nacl.bin": SW("gavotte/nacl.bin")}, "vary": ["nacl.bin"],
             "argv": ["nacl.bin"], "queue": "answer OK\n"},
            # An ASCII map: the file is only opened, the binary map of its
            # name is read and shown; the section is exported as an ASCII map.
            {"id": "nacl_asc", "files": {"nacl.asc": "text:an ASCII map\n", "nacl.bin": SW("gavotte/nacl.bin")},
             "vary": ["nacl.bin"], "argv": ["nacl.asc"],
             "queue": "answer OK\ncommand 40043\nfile {run}/layer.asc\ncommand 40033\ncommand 40024\n"},
            {"id": "bonds", "files": {"nacl.map": T("gavotte", "nacl.map"), "nacl.enl": SW("gavotte/nacl.enl")},
             "vary": ["nacl.enl"], "argv": ["nacl.map"], "queue": "command 40076\nanswer OK\n"},
            {"id": "settings", "files": {"home/.qxz/gavotte.set": SW("gavotte/gavotte.set"), "nacl.map": T("gavotte", "nacl.map")},
             "vary": ["home/.qxz/gavotte.set"], "argv": ["nacl.map"], "queue": "answer OK\n"},
        ],
    },
    "jqx_studio": {
        "exe": "programs/jqxstudio/jqx_studio", "kind": "windowed",
        "fixtures": [
            {"id": "nacl_qod", "files": {"nacl.qod": T("jqxstudio", "nacl.qod")}, "vary": ["nacl.qod"],
             "argv": ["nacl.qod"], "queue": "answer OK\ncommand 40007\n",
             # (run twice: the scene shown in the editor and saved over the
             # file it was read from, which the second run opens)
             "again_saves": "answer OK\ncommand 40121\ncommand 40004\ncommand 40007\n"},
            # (each scene so saved when run twice)
            {"id": "rutile_qod", "files": {"rutile.qod": T("jqxstudio", "rutile.qod")}, "vary": ["rutile.qod"],
             "argv": ["rutile.qod"], "queue": "answer OK\ncommand 40007\n",
             "again_saves": "answer OK\ncommand 40121\ncommand 40004\ncommand 40007\n"},
            {"id": "keywords_qod", "files": {"rutile.qod": SW("jqx_studio/keywords.qod")}, "vary": ["rutile.qod"],
             "argv": ["rutile.qod"], "queue": "answer OK\ncommand 40007\n",
             "again_saves": "answer OK\ncommand 40121\ncommand 40004\ncommand 40007\n"},
            {"id": "afm_qod", "files": {"afm.qod": T("jqxstudio", "afm_k_half.qod")}, "vary": ["afm.qod"],
             "argv": ["afm.qod"], "queue": "answer OK\ncommand 40007\n",
             "again_saves": "answer OK\ncommand 40121\ncommand 40004\ncommand 40007\n"},
            {"id": "nacl_qbf", "files": {"nacl.qbf": T("orrery", "nacl.qbf")}, "vary": ["nacl.qbf"],
             "argv": ["nacl.qbf"], "queue": "answer OK\ncommand 40007\n"},
            {"id": "job_case_pair", "files": {"Job.qbf": SW("tessor/Job.qbf"), "Job.QBF": SW("tessor/Job.QBF")},
             "vary": ["Job.qbf"], "argv": ["Job.qbf"], "queue": "answer OK\ncommand 40007\n"},
        ],
    },
    "vireo": {
        "exe": "programs/vireo/vireo", "kind": "windowed",
        "fixtures": [
            {"id": "nacl01", "files": {"nacl01.dat": T("vireo", "nacl01.dat")}, "vary": ["nacl01.dat"],
             "argv": ["nacl01.dat"], "queue": "answer OK\n"},
            {"id": "xrdml", "files": {"pbso4.xrdml": T("vireo", "pbso4.xrdml")}, "vary": ["pbso4.xrdml"],
             "argv": ["pbso4.xrdml"], "queue": "answer OK\n"},
            # The settings file of the program folder, read at start-up.
            {"id": "settings", "files": {"suite/vireo.set": T("vireo", "default_vireo.set"),
                                         "nacl01.dat": T("vireo", "nacl01.dat")},
             "vary": ["suite/vireo.set"], "env": {"VIREO": "{run}/suite"}, "argv": ["nacl01.dat"],
             "queue": "answer OK\n",
             # (run twice: Quit writes the last plot and the working folder
             # in the program folder, which the second start reads)
             "again_saves": "answer OK\ncommand 16385\nanswer Yes\n"},
            {"id": "run_cmd", "files": {"run.cmd": SW("vireo_run.cmd"), "NACL01.DAT": T("vireo", "nacl01.dat")},
             "vary": ["run.cmd", "NACL01.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True,
             "asks": {"NACL01-NACL01.xy": "SUBSTRACT"}},
            # A PGF plot file (format -1), as the calculator writes them.
            {"id": "cmd_pgf", "files": {"run.cmd": "text:FILE F.PGF -1\nSAVE_AS_XY\n",
                                        "F.PGF": T("tessor", "elements/neutrons_Dy_164.pgf")},
             "vary": ["F.PGF"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_free", "files": {"run.cmd": "text:FILE F.DAT 2\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "F.DAT": "text:10 0.5 12\n5 6 7 8 9\n"},
             "vary": ["F.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_kestrel", "files": {"run.cmd": "text:FILE K.DAT 3\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "K.DAT": "text:10 0.1 11.1\n 2   100 4   400 1     0 0   900 2   200 2   200 2   200 2   200 2   200 2   200\n 2   800 2   200\n"},
             "vary": ["K.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_merlin", "files": {"run.cmd": "text:FILE M.DAT 4\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "M.DAT": "text:ignored\n                                Merlin title\nignored\n0 0 10.0 0 0 0 0 0 0.1\n   3\n 4     100 4     400 4     900\n"},
             "vary": ["M.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_brookhaven", "files": {"run.cmd": "text:FILE B.DAT 5\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "B.DAT": "text:10 0.5 11\n     100     400     900\n      10      20      30\n"},
             "vary": ["B.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_gannet", "files": {"run.cmd": "text:FILE G.DAT 6\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "G.DAT": "text:t\na\nb\n     0       0.0       0.0    1       1.0       1.0\n10 0.5 11\n100 400 900\n      10      20      30\n"},
             "vary": ["G.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_osprey", "files": {"run.cmd": "text:FILE O.DAT 7\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "O.DAT": "text:Osprey title\n                   0.050\n  10.000\n2000.0001000.000\n 4   400 4   400 4   400 4   400 4   400 4   400 4   400 4   400 4   400 4   400\n 0 -1000\n"},
             "vary": ["O.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_psi", "files": {"run.cmd": "text:FILE P.DAT 8\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "P.DAT": "text:t\nline2\n5.0 0.5 6.0\n10 20 30\n1 2 3\n"},
             "vary": ["P.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_uxd", "files": {"run.cmd": "text:FILE U.UXD 9\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "U.UXD": "text:_START = 10\n_STEPSIZE = 0.1\n_STEPTIME = 1\n_STEPCOUNT = 3\n_WL1 = 1.5406\n_COUNTS\n1 2 3\n"},
             "vary": ["U.UXD"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_asc", "files": {"run.cmd": "text:FILE R.ASC 15\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "R.ASC": "text:*SAMPLE\t= s\n*START\t= 5.0\n*STEP\t= 0.1\n*WAVE_LENGTH1\t= 1.5406\n*COUNT\t= 10\n1, 2, 3, 4, 5, 6, 7, 8\n9, 16\n*END\n"},
             "vary": ["R.ASC"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_timed", "files": {"run.cmd": "text:FILE V.DAT 10\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "V.DAT": "text:1\n2\n3\n4\n10.0 0.1 10.2\n     2       100     2       100     4       100\n"},
             "vary": ["V.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_gsas", "files": {"run.cmd": "text:FILE S.GSA 11\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "S.GSA": "text:t\nBANK 1 3 1 CONST 1000.0 5.0 0 0 FXY\n1000.0 400 1005.0 900\n1010.0 16\n"},
             "vary": ["S.GSA"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_cpi", "files": {"run.cmd": "text:FILE C.CPI 12\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "C.CPI": "text:CPI comment\n10.0\n10.2\n0.05\nCu\n1.5406\nsome line\nSCANDATA\n100\n0\n400\n9\n16\n"},
             "vary": ["C.CPI"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_banks", "files": {"run.cmd": "text:FILE I.DAT 14\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "I.DAT": "text:h\nBANK 1\n1000 0.5 0.01\n1010 0.6 0.02\n1030 0.7 0.03\nBANK 2\n2000 1.0 0.1\n2010 2.0 0.2\n"},
             "vary": ["I.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_spc", "files": {"run.cmd": "text:FILE X.SPC 16\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "X.SPC": "text:10.0 100\n10.5 400\n11.0 900\n"},
             "vary": ["X.SPC"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_qfw", "files": {"run.cmd": "text:FILE R.QFW 100\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "R.QFW": "text:Fit of a test pattern\nfile: test.dat\nformat: 1\nwavelength: 1.5406\nNumber of points: 3\nNumber of peaks: 2\n   2theta   Yobs   Ycalc   Diff   Back   Pos  Int  Shape\n   10.0000    101.00     96.00      5.00     50.00   13.0000   1000.00       0.50  0.1000  0.0100\n   10.0200    102.00     97.00      5.00     50.00   14.0000   2000.00       1.00  0.2000  0.0200\n   10.0400    103.00     98.00      5.00     50.00\n"},
             "vary": ["R.QFW"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_prf", "files": {"run.cmd": "text:FILE R.PRF 101\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "R.PRF": "text:PbSO4 test CELL: 8.48 5.39 6.96 90 90 90 SPGR: P n m a\n  2      6     1.90900     1.90900     0.00000     0.00000     0.00000\n 2 1 0 0 1\n      20.10000      20.20000\n 2Theta Yobs Ycal Yobs-Ycal Backg Posr       h\n     20.0000      101       91       10       80\n     20.0500      102       92       10       80\n     20.1000      103       93       10       80\n     20.1500      104       94       10       80\n     20.2000      105       95       10       80\n     20.2500      106       96       10       80\n     20.0500                                          -50 (  1  1  1)   0  1\n     20.1500                                          -50 (  2  0  0)   0  1\n     20.1000                                         -100 (  0  1  1)   0  1\n"},
             "vary": ["R.PRF"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            # A G(r) profile of the PDF refinement (code 101, line 2 "# R"):
            # r, G observed, its sigma and G calculated, no pairs file.
            {"id": "cmd_prf_gr", "files": {"run.cmd": "text:FILE G.PRF 101\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                       "G.PRF": "text:Title: Observed-Calculated PDF(r) for g.dat\n# R           Gobs(R)       Sigma(Gobs)    Gcalc(R)\nPairs file for phase 'fcc nickel' : \nNPOINTS:     12\nLegend_X    Distance(Angstroms)\nLegend_Y      G(R)\n     1.0000   -1.011490    0.050000   -1.037653\n     1.0100   -1.034328    0.000043   -1.048025\n     1.0200   -1.086521    0.050000   -1.058397\n     1.0300   -1.122113    0.050000   -1.068768\n     1.0400   -1.061420    0.050000   -1.079140\n     1.0500   -1.121926    0.050000   -1.089511\n     1.0600   -1.061586    0.050000   -1.099880\n     1.0700   -1.132000    0.050000   -1.110250\n     1.0800   -1.142000    0.050000   -1.120620\n     1.0900   -1.152000    0.050000   -1.130990\n     1.1000   -1.162000    0.050000   -1.141360\n     1.1100   -1.172000    0.050000   -1.151730\n"},
             "vary": ["G.PRF"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            # The PANalytical and Philips layouts of code 13, the DQL form of
            # code 9 and the multi-scan UXD of code 56.
            {"id": "cmd_udf", "files": {"run.cmd": "text:FILE Q.UDF 13\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "Q.UDF": "text:SampleIdent,s,/\nLabdaAlpha1,1.5406,/\nDataAngleRange,10.0,10.2,/\nScanStepSize,0.1,/\nRawScan\n       1,       2,       3\n"},
             "vary": ["Q.UDF"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_csv", "files": {"run.cmd": "text:FILE C.CSV 13\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "C.CSV": "text:K-Alpha1 wavelength,1.5406\nNo. of points,3\n[Scan points]\nAngle,Intensity\n10.0,4\n10.1,5\n10.2,6\n"},
             "vary": ["C.CSV"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_jcp", "files": {"run.cmd": "text:FILE J.JCP 13\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "J.JCP": "text:## TITLE= t\n##$WAVELENGTH ALPHA1= 1.5406\n## FIRSTX= 10.0\n## LASTX=  10.9\n## DELTAX= 0.1\n## NPOINTS= 10\n## XYDATA= X++<Y..Y>\n   10.000         4.0         5.0         6.0         7.0         8.0\n   10.500         9.0        10.0        11.0        12.0        13.0\n## END=\n"},
             "vary": ["J.JCP"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_dql", "files": {"run.cmd": "text:FILE D.DQL 9\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "D.DQL": "text:[Header]\nAlpha1= 1.78897\n[Data]\nAngle,Count,\n10.0,4,\n10.1,5,\n10.2,9,\n"},
             "vary": ["D.DQL"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_uxd_multi", "files": {"run.cmd": "text:FILE M.UXD 56\nSAVE_AS_XY\n",
                                    "M.UXD": "text:_START = 10\n_STEPSIZE = 0.1\n_STEPTIME = 1\n_STEPCOUNT = 3\n_WL1 = 1.5406\n_COUNTS\n1 2 3\n; second scan\n_START = 20\n_STEPSIZE = 0.1\n_STEPCOUNT = 2\n_COUNTS\n4 5\n"},
             "vary": ["M.UXD"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_jana", "files": {"run.cmd": "text:FILE J.PRF 102\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n",
                                    "J.PRF": "text:   2   0   0   2   3   4\n   1   0   2   0    1   1   25.1234    0.0000\n   1   1   1   1    1   2   26.5000    0.0000\n 999\n20.000 101 100 3.50 20.000 1\n20.050 102 101 3.50 20.050 1\n20.100 103 102 3.50 20.100 1\n20.150 104 103 3.50 20.150 1\n20.200 105 104 3.50 20.200 1\n20.250 106 105 3.50 20.250 1\n999.\n"},
             "vary": ["J.PRF"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            # The raw and multi-scan codes (51-55, 57, 58), the profiles of other
            # programs (103-106), the microstructure files (201-204) and the XYY
            # columns (-2): small files of tools/sweep/fixtures/vireo.
            {"id": "cmd_analysers", "files": {"run.cmd": "text:FILE E.DAT 51\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "E.DAT": SW("vireo/code51.dat")},
             "vary": ["E.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_counters", "files": {"run.cmd": "text:FILE T.DAT 52\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "T.DAT": SW("vireo/code52.dat")},
             "vary": ["T.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_detectors", "files": {"run.cmd": "text:FILE P.MPD 53\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "P.MPD": SW("vireo/code53.mpd")},
             "vary": ["P.MPD"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_banks_of_eight", "files": {"run.cmd": "text:FILE G.00 54\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "G.00": SW("vireo/code54.00")},
             "vary": ["G.00"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_angle_lines", "files": {"run.cmd": "text:FILE S.DAT 55\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "S.DAT": SW("vireo/code55.dat")},
             "vary": ["S.DAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_sc_scan", "files": {"run.cmd": "text:FILE Q.SCN 57\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "Q.SCN": SW("vireo/code57.scan")},
             "vary": ["Q.SCN"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True, "declares": ["Q.SCN"]},
            {"id": "cmd_xrdml_multi", "files": {"run.cmd": "text:FILE M.XRDML 58\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "M.XRDML": SW("vireo/code58.xrdml")},
             "vary": ["M.XRDML"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_igor_pat", "files": {"run.cmd": "text:FILE R.PAT 103\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "R.PAT": SW("vireo/code103.pat")},
             "vary": ["R.PAT"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_gra", "files": {"run.cmd": "text:FILE D.GRA 104\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "D.GRA": SW("vireo/code104.gra")},
             "vary": ["D.GRA"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_cif_profile", "files": {"run.cmd": "text:FILE C.CIF 105\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "C.CIF": SW("vireo/code105.cif")},
             "vary": ["C.CIF"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            # (the observed intensity's and the angle's su columns)
            {"id": "cmd_cif_su", "files": {"run.cmd": "text:FILE C.CIF 105\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "C.CIF": SW("vireo/code105_su.cif")},
             "vary": ["C.CIF"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_plg", "files": {"run.cmd": "text:FILE X.PLG 106\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "X.PLG": SW("vireo/code106.plg"), "X.hkl": SW("vireo/code106.hkl")},
             "vary": ["X.PLG", "X.hkl"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_mic", "files": {"run.cmd": "text:FILE S.MIC 201\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "S.MIC": SW("vireo/code201.mic")},
             "vary": ["S.MIC"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_whp", "files": {"run.cmd": "text:FILE W.WHP 202\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "W.WHP": SW("vireo/code202.whp")},
             "vary": ["W.WHP"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_ass", "files": {"run.cmd": "text:FILE A.ASS 203\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "A.ASS": SW("vireo/code203.ass")},
             "vary": ["A.ASS"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_ipc", "files": {"run.cmd": "text:FILE F.IPC 204\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "F.IPC": SW("vireo/code204.ipc")},
             "vary": ["F.IPC"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
            {"id": "cmd_xyy", "files": {"run.cmd": "text:FILE T.XYY -2\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n", "T.XYY": SW("vireo/code-2.xyy")},
             "vary": ["T.XYY"], "argv": ["run.cmd"], "queue": "answer OK\n", "ends": True},
        ],
    },
    "tjqx": {
        "exe": "programs/tjqx/tjqx", "kind": "windowed",
        "fixtures": [
            {"id": "dim", "files": {"suite/ondrel.dim": SW("tjqx/ondrel.dim"),
                                    "w/job.pcr": T("pelkin", "pbso4_1.pcr.golden")},
             "vary": ["suite/ondrel.dim"], "argv": ["w/job.pcr"], "env": {"ONDREL": "{run}/suite"},
             "queue": "command 40071\nanswer dialog 101 press 1\n"},
            # the settings of the user's folder (HOME is home/ of the run folder)
            {"id": "settings", "files": {"home/.qxz/tjqx.set": SW("tjqx/tjqx.set"),
                                         "w/job.pcr": T("pelkin", "pbso4_1.pcr.golden")},
             "vary": ["home/.qxz/tjqx.set"], "argv": ["w/job.pcr"], "env": {"ONDREL": "{run}/suite"},
             "queue": "answer OK\n"},
            # the job file named on the command line
            # The toolbar keeps the job's folder and name; it reads no job file.
            {"id": "job", "files": {"w/job.pcr": T("pelkin", "pbso4_1.pcr.golden")},
             "vary": ["w/job.pcr"], "argv": ["w/job.pcr"], "env": {"ONDREL": "{run}/suite"},
             "queue": "answer OK\n", "named_only": ["w/job.pcr"]},
        ],
    },
}

# The calculator's structure and reflection files on each of their roads.
PROGRAMS["tessor"]["fixtures"] += tessor_structure.fixtures()

# The varied files whose format declares how much it holds (a cut of one is
# to be refused or told): the older Vireo's profiles whose header counts
# their points (GSAS's BANK line, UXD's _STEPCOUNT, the CSV's "No. of
# points", JCAMP's NPOINTS, the fit's and the pair distribution's "Number of
# points", the ASC's *COUNT, the Merlin count line, the PRF's npts, Jana's
# 999 end lines), Vireo-2006's likewise and its numors (their blocks count
# their values), Haulier's numors of the listed headers, Gavotte's maps
# (the grid's dimensions, in the text map's header and the binary map's),
# and the satellite and superstructure jobs' lists of observed lines.
DECLARED = {
    "vireo": ["cmd_gsas", "cmd_uxd", "cmd_uxd_multi", "cmd_csv", "cmd_jcp", "cmd_qfw", "cmd_asc", "cmd_merlin",
              "cmd_prf", "cmd_jana",
              # (a range of start, step and end, whose points the lines after it hold)
              "cmd_free", "cmd_kestrel", "cmd_brookhaven", "cmd_gannet", "cmd_osprey", "cmd_psi", "cmd_timed",
              "cmd_cpi",
              # (the raw scan's range, the G(r) profile's NPOINTS; the .MIC
              # rows and the raw Gannet lines of fixed columns)
              "cmd_udf", "cmd_prf_gr", "cmd_mic", "cmd_banks_of_eight"],
    "vireo-2006": ["gsas", "qfw", "prf_a", "prf_b", "prf_c", "prf_pdf", "ext_scan_uxd", "ext_tabs_uxd",
                   "ext_sample_csv", "ext_sample_jcp", "ext_profile_cif", "d2_lanner", "d2_saker", "d2_lannernew",
                   "d2_small", "d2_buzzard",
                   # (the free format's range of start, step and end; the peak
                   # job's counts of background points and peaks, the graphs'
                   # N_PLOTS, the sequential results' counts)
                   "cime", "pik_fit", "gdf", "seq", "gsas_esd", "dmc"],
    "haulier": ["osprey_inf", "lanner_inf", "saker_inf", "buzzard_inf"],
    "gavotte": ["nacl_map", "nacl_bin", "nacl_asc"],
    # (the count of a list of positions, "2THETA_LIST 12", and Tilwen's NOBS)
    "ostrum": ["rutile_half", "si_tof", "rutile_d", "rutile_q", "rutile_dstar"],
    "tilwen": ["rutile_2x2x1", "bto_k013", "dstar_pic"],
}
for _prog, _ids in DECLARED.items():
    for _fx in PROGRAMS[_prog]["fixtures"]:
        if _fx["id"] in _ids:
            # the first varied file is the pattern, numor or map
            _fx["declares"] = _fx["vary"][:1]
    assert set(_ids) <= {fx["id"] for fx in PROGRAMS[_prog]["fixtures"]}, _prog

# The points of the older Vireo's input patterns whose layout says them
# plainly (a range or X Y rows, and the counts in order): the XY a run writes
# from one is read back by the command file and its points compared with
# these, their count, first and last abscissa and each ordinate.  The
# counts of the timed layout are scaled to the mean counting time (2, 2 and 4
# s: 100 counts are 133.33 and 66.67); JCAMP's fixed columns (a value of 11
# characters after an x of 9 and a blank) take the first number of each
# field of the fixture's wider columns.  A file that lists reflections,
# peaks or several scans exports the last slot of its family that holds
# points: the reflections' ticks of a PRF or Jana file (at the heights the
# program places them), the peaks of a QFW file, the difference curve of a
# G(r) fit that names no pairs file, the last scan of a UXD file; the
# command file's MULTIPLY and OFFSET act on that slot as SAVE_AS_XY does.
POINTS = {
    "cmd_free": ("F.DAT", "10", "12", "5 6 7 8 9"),
    "cmd_brookhaven": ("B.DAT", "10", "11", "100 400 900"),
    "cmd_gannet": ("G.DAT", "10", "11", "100 400 900"),
    "cmd_psi": ("P.DAT", "5.0", "6.0", "10 20 30"),
    "cmd_merlin": ("M.DAT", "10.0", "10.2", "100 400 900"),
    "cmd_uxd": ("U.UXD", "10", "10.2", "1 2 3"),
    "cmd_asc": ("R.ASC", "5.0", "5.9", "1 2 3 4 5 6 7 8 9 16"),
    "cmd_spc": ("X.SPC", "10.0", "11.0", "100 400 900"),
    "cmd_csv": ("C.CSV", "10.0", "10.2", "4 5 6"),
    "cmd_dql": ("D.DQL", "10.0", "10.2", "4 5 9"),
    "cmd_udf": ("Q.UDF", "10.0", "10.2", "1 2 3"),
    "cmd_cpi": ("C.CPI", "10.0", "10.2", "100 0 400 9 16"),
    # (GSAS gives constant-wavelength abscissas in centidegrees)
    "cmd_gsas": ("S.GSA", "10.00", "10.10", "400 900 16"),
    # (the pairs of a cell count and an intensity, I2 and F6, ten a line)
    "cmd_kestrel": ("K.DAT", "10.0", "11.1", "100 400 0 900 200 200 200 200 200 200 800 200"),
    # (the data line before the end line's -1000 kept)
    "cmd_osprey": ("O.DAT", "10.000", "10.450", "400 400 400 400 400 400 400 400 400 400"),
    "cmd_timed": ("V.DAT", "10.0", "10.2", "133.333333 133.333333 66.666667"),
    "cmd_jcp": ("J.JCP", "10.000", "10.900", "4 5 0 0 7 9 10 0 0 2"),
    "cmd_qfw": ("R.QFW", "13.0000", "14.0000", "1000.00 2000.00"),
    "cmd_prf": ("R.PRF", "20.0500", "20.1000", "90.90000 90.90000 90.30000"),
    "cmd_jana": ("J.PRF", "25.1234", "26.5000", "100.56001 100.32000"),
    "cmd_uxd_multi": ("M.UXD", "20", "20.1", "4 5"),
}
for _fx in PROGRAMS["vireo"]["fixtures"]:
    if _fx["id"] in POINTS:
        _file, _first, _last, _ys = POINTS[_fx["id"]]
        assert _file in _fx["files"], _fx["id"]
        _fx["points"] = {_file: {"x": [_first, _last], "y": _ys.split()}}
assert set(POINTS) <= {fx["id"] for fx in PROGRAMS["vireo"]["fixtures"]}

# The lines by which a program tells its own clock or date, whose dates and
# times a run done twice masks (on any other line a time, a date or a
# number with a unit of time is a value, compared): those the library and
# the kit write for every program (the stamp "Date: 04/01/2027  Time:
# 07:50:00.123", a "Date:" line, a PostScript file's creation date, the
# stamp "04-01-2027 at 07:50:00", the eigenvalue listing's "January 4, 2027
# 7:50:00 AM", the status bar's date and time), and each program's own.
SHARED_CLOCK_LINES = [
    r"\bDate:\s*\S+\s+Time:", r"^\s*[!#=>\]-]*\s*Date:", r"%%CreationDate:",
    r"\b\d{2}-\d{2}-\d{4}\s+at\s+\d{2}:\d{2}",
    r"^\s*(?:January|February|March|April|May|June|July|August|September|October|November|December)"
    r" \d{1,2}, \d{4}\s+\d{1,2}:\d{2}",
    r'^\s*status\b.*\btext="(?:\d{2}/\d{2}/\d{4}|\d{2}:\d{2})"',
]
CLOCK_LINES = {
    # (a search's CPU time, the total of a keyword job, the clock of a
    # pattern's start)
    "tessor": [r"\(CPU time = ", r"CPU calculation time:", r"^\s*time_0:"],
    "tilwen": [r"CPU-(?:seconds|minutes|hours)\s*:"],
    "ostrum": [r"CPU-(?:seconds|minutes|hours)\s*:"],
    "haulier": [r"=> (?:Total )?CPU-time\b"],
    "fennet": [r"\bCpu Time:"],
    "pelkin06": [r"CALCULATION TIME :", r"\b\d{2}/\d{2}/\d{2} +\d{2}:\d{2}:\d{2}\b"],
    # (the summary line of a cell found: "P LinMARLOW90 04/01/27 07:49:51")
    "marlow90": [r"MARLOW90 +\d{2}/\d{2}/\d{2} +\d{2}:\d{2}:\d{2}\b"],
    "quenby": [r"=> CPU-time used\b"],
    "parvel": [r"=> CPU-time used\b"],
}
for _prog, _lines in CLOCK_LINES.items():
    PROGRAMS[_prog]["clock_lines"] = _lines

