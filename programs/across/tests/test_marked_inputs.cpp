// Files saved by editors that write a UTF-8 byte-order mark before the
// first line (and by those that end each line in CR LF as well): each
// program reads a marked copy of its real input as the unmarked one, with
// the same status, the same screen and the same files written, value for
// value.  Each row runs the program three times in the same run folder:
// twice on the file as it is (what differs between those two, a date or a
// time, is not compared) and once on the marked copy; the second test of a
// row marks the copy and ends its lines in CR LF.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "across_run.h"

namespace {

using namespace across_test;

const std::string mark = "\xEF\xBB\xBF";

struct Row {
  const char* id;
  const char* exe;  // below the build folder
  bool windowed;
  // The files of the run folder: name -> a file below the source root, or
  // "text:" and the contents.
  std::vector<std::pair<std::string, std::string>> files;
  std::string marked;  // the file given the mark; "<stdin>": the typed input
  std::vector<std::string> argv;
  std::string typed;  // the standard input ("file:" and a file below the source root)
  std::string queue;  // the kit's queued answers ({run}: the run folder)
  std::vector<std::string> env;
};

std::string with_run(std::string s, const std::string& run) {
  for (std::size_t p; (p = s.find("{run}")) != std::string::npos;) s.replace(p, 5, run);
  return s;
}

// A file as the system knows it: a file replaced by another (written beside
// it and renamed over it) is another file, a file written in place another
// modification time.
ino_t file_id(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_ino ^ static_cast<ino_t>(st.st_mtim.tv_nsec) ^ static_cast<ino_t>(st.st_mtim.tv_sec << 30);
}

// The text a user's editor saves: the mark before it and, with `crlf`,
// every line ended in CR LF.
std::string as_saved(const std::string& text, bool crlf) {
  std::string out = mark;
  for (const char c : text) {
    if (crlf && c == '\n') out += '\r';
    out += c;
  }
  return out;
}

Outcome run(const Row& r, bool marked, bool crlf = false) {
  const fs::path folder = across_test::fresh_run_folder();
  std::map<std::string, ino_t> given;  // each input's file as made
  for (const auto& [name, from] : r.files) {
    fs::create_directories((folder / name).parent_path());
    const std::string text = source(from);
    brtl_test::write_file((folder / name).string(), marked && name == r.marked ? as_saved(text, crlf) : text);
    given[name] = file_id(folder / name);
  }
  const std::string typed = r.typed.rfind("file:", 0) == 0 ? source(r.typed.substr(5)) : r.typed;
  across_test::Start start{r.exe, {}, marked && r.marked == "<stdin>" ? as_saved(typed, crlf) : typed, r.windowed,
                           with_run(r.queue, folder.string()), {}};
  for (const std::string& a : r.argv) start.args.push_back(with_run(a, folder.string()));
  for (const std::string& e : r.env) start.env.push_back(with_run(e, folder.string()));
  // An input the run rewrote (tjqx's array limits) is compared as an
  // output.
  return across_test::run_in(folder, start, [&](const std::string& name, const fs::path& path) {
    return !given.contains(name) || given[name] != file_id(path);
  });
}

class MarkedInputs : public ::testing::TestWithParam<Row> {};

void PrintTo(const Row& r, std::ostream* os) { *os << r.id; }

void expect_read_as_the_unmarked_file(const Row& r, bool crlf) {
  const Outcome plain = run(r, false);
  const Outcome again = run(r, false);
  const Outcome marked = run(r, true, crlf);
  across_test::expect_same_status_and_files(plain, marked, r.windowed);
  // A date and a time differ from run to run; a file of more lines that
  // differ is made anew each run (a pattern simulated with noise).
  across_test::expect_same_stable_lines(plain, again, marked, 2,
                                        [](const std::string& text) { EXPECT_EQ(text.find(mark), std::string::npos); });
}

TEST_P(MarkedInputs, ReadAsTheUnmarkedFile) { expect_read_as_the_unmarked_file(GetParam(), false); }

TEST_P(MarkedInputs, AlsoWithCrLfLines) { expect_read_as_the_unmarked_file(GetParam(), true); }

std::string vireo_cmd(const std::string& file, int code) {
  return "text:FILE " + file + " " + std::to_string(code) + "\nSAVE_AS_XY\nSAVE_AS_INSTRM_0\n";
}

// A run of the older Vireo's command file on a file of the code.
Row vireo_code(const char* id, const std::string& file, int code, const std::string& from) {
  return {id, "programs/vireo/vireo", true, {{"run.cmd", vireo_cmd(file, code)}, {file, from}}, file, {"run.cmd"},
          "", "answer OK\n", {}};
}

const std::string kestrel = "text:10 0.1 11.1\n 2   100 4   400 1     0 0   900 2   200 2   200 2   200 2   200 2   200 2   200\n"
                            " 2   800 2   200\n";

const Row rows[] = {
    // The calculator: a keyword file whose first keyword is CELL, its
    // keywords typed, the TITL of a job (the INS and CIF block written
    // from it), the authors of a global CIF, a CIF whose first line is its
    // first block cut into its blocks, a PowderCELL file and a SHELX
    // reflection file.
    {"tessor_keyword_file", "programs/tessor/tessor", false,
     {{"job.qbf", "text:CELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nATOM Na Na 0 0 0\nATOM Cl Cl 0.5 0.5 0.5\n"
                  "CREATE_CIF out\nCREATE_INS out\n"}},
     "job.qbf", {"job.qbf"}, "", "", {}},
    {"tessor_typed_keywords", "programs/tessor/tessor", false, {}, "<stdin>", {},
     "text:CELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nATOM Na Na 0 0 0\nATOM Cl Cl 0.5 0.5 0.5\nCREATE_CIF out\n"
     "CREATE_INS out\nQUIT\n0\n", "", {}},
    {"tessor_job_title", "programs/tessor/tessor", false,
     {{"job.qbf", "programs/tessor/tests/data/writers_job.QBF+text:CREATE_CIF out\nCREATE_INS out\n"}}, "job.qbf",
     {"job.qbf"}, "", "", {}},
    {"tessor_keywords_title", "programs/tessor/tessor", false, {{"keywords.qbf", "tools/sweep/fixtures/tessor/keywords.qbf"}},
     "keywords.qbf", {"keywords.qbf"}, "", "", {}},
    {"tessor_global_cif_authors", "programs/tessor/tessor", false,
     {{"CIF_files.buf", "text:nacl.cif\nsi.cif\n"},
      {"nacl.cif", "library/formats/tests/data/cod_NaCl.cif"},
      {"si.cif", "library/formats/tests/data/cod_Si.cif"},
      {"authors_list.txt", "text:[AUTHOR]\nDupont, Jean\nInstitut X\\\\Rennes\n\n[AUTHOR]\nMuller, Eva\nUni Y\n"}},
     "authors_list.txt", {"CGC"}, "", "", {}},
    {"tessor_extract_cif", "programs/tessor/tessor", false, {{"h.cif", "after:22:programs/tessor/tests/data/cif/hashizume.cif"}},
     "h.cif", {"EXTRACT_CIF", "h.cif"}, "", "", {}},
    {"tessor_cel", "programs/tessor/tessor", false,
     {{"bi.cel", "text:CELL     4.5000    4.5000   11.0000   90.0000   90.0000  120.0000\nnatom    2\n"
                 "Bi   83   0.10000   0.25000   0.50000   1.00000\nO    8   0.20000   0.25000   0.50000   0.50000\n"
                 "rgnr 166\n"},
      {"tessor.ini", "text:[COMMAND LINE ARGUMENTS]\ncreate_CIF = 1\ncreate_INS = 1\n"}},
     "bi.cel", {"bi.cel"}, "", "", {}},
    {"tessor_shelx_hkl", "programs/tessor/tessor", false,
     {{"twelve.hkl", "programs/tessor/tests/data/reflections/twelve.hkl"}}, "twelve.hkl", {},
     "text:CELL 5 6 7 90 90 90\nWAVE 0.71073\nSPGR P m m m\nFILE twelve.hkl\nRINT\nMERGE\nCREATE_CIF out\nQUIT\n0\n", "",
     {}},
    // Fennet's job and atom file.
    {"fennet_job", "programs/fennet/fennet", false,
     {{"job.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     "job.inp", {"job"}, "", "", {}},
    {"fennet_atoms", "programs/fennet/fennet", false,
     {{"job.inp", "tools/sweep/fixtures/fennet/ab.inp"}, {"nacl_ab.fou", "tools/sweep/fixtures/fennet/nacl_ab.fou"},
      {"atoms.xyz", "tools/sweep/fixtures/fennet/atoms.xyz"}},
     "atoms.xyz", {"job"}, "", "", {}},
    // Quenby's restraints and job, Parvel's job.
    {"quenby_restraints", "programs/pdf/quenby", false,
     {{"job.qbf", "tools/sweep/fixtures/quenby/restraints.qbf"}, {"rutile.rest", "tools/sweep/fixtures/quenby/rutile.rest"},
      {"rutile_obs.txt", "tools/sweep/fixtures/quenby/rutile_obs.txt"}},
     "rutile.rest", {"job"}, "", "", {}},
    {"quenby_job", "programs/pdf/quenby", false,
     {{"job.qbf", "programs/pdf/tests/data/refine/ni_refine.qbf"},
      {"ni_obs.dat", "programs/pdf/tests/data/refine/ni_obs.dat"}},
     "job.qbf", {"job"}, "", "", {}},
    {"parvel_job", "programs/pdf/parvel", false, {{"job.qbf", "programs/pdf/tests/data/jobs/nacl_neutron.qbf"}},
     "job.qbf", {"job"}, "", "", {}},
    // Pelkin's peak file.
    {"pelkin_dat", "programs/pelkin/pelkin06", false, {{"pbso4.dat", "programs/pelkin/tests/data/pbso4.dat"}},
     "pbso4.dat", {"pbso4.dat"}, "", "", {}},
    // Trimmel's job (its title goes into the .int file), free reflections
    // and a column file.
    {"trimmel_job", "programs/trimmel/trimmel", false,
     {{"free.red", "programs/trimmel/tests/data/jobs/free.red"}, {"free.hkl", "programs/trimmel/tests/data/jobs/free.hkl"}},
     "free.red", {"free"}, "\n", "", {}},
    {"trimmel_free_hkl", "programs/trimmel/trimmel", false,
     {{"free.red", "programs/trimmel/tests/data/jobs/free.red"}, {"free.hkl", "programs/trimmel/tests/data/jobs/free.hkl"}},
     "free.hkl", {"free"}, "\n", "", {}},
    {"trimmel_col", "programs/trimmel/trimmel", false,
     {{"colint.red", "programs/trimmel/tests/data/jobs/colint.red"},
      {"colint.col", "programs/trimmel/tests/data/jobs/colint.col"}},
     "colint.col", {"colint"}, "\n", "", {}},
    // The windowed programs: Gtrimmel's job saved again, Tilwen's lines,
    // the array limits tjqx rewrites, gcorvane's job (and one whose first
    // keyword is SPGR) saved again, Plover's job whose first keywords are
    // the wavelength and the radiation, and one whose title is saved again.
    {"gtrimmel_red", "programs/gtrimmel/gtrimmel", true,
     {{"free.red", "tools/sweep/fixtures/gtrimmel/free.red"}, {"free.hkl", "tools/sweep/fixtures/gtrimmel/free.hkl"}},
     "free.red", {"free.red"}, "", "answer OK\ncommand 40005\nfile {run}/out.red\n", {}},
    {"tilwen_sat", "programs/tilwen/tilwen", true, {{"job.sat", "programs/tilwen/tests/data/rutile_2x2x1.sat"}},
     "job.sat", {"job"}, "", "line \n", {}},
    {"tjqx_dim", "programs/tjqx/tjqx", true,
     {{"suite/ondrel.dim", "tools/sweep/fixtures/tjqx/ondrel.dim"}, {"w/job.pcr", "programs/pelkin/tests/data/pbso4_1.pcr.golden"}},
     "suite/ondrel.dim", {"w/job.pcr"}, "", "command 40071\nanswer dialog 101 press 1\n", {"ONDREL={run}/suite"}},
    {"gcorvane_smb", "programs/gcorvane/gcorvane", true,
     {{"fe.smb", "tools/sweep/fixtures/gcorvane/fe.smb"}, {"suite/Databases/PIR_data.txt", "programs/gcorvane/tests/data/PIR_data.txt"}},
     "fe.smb", {"fe.smb"}, "", "answer OK\ncommand 40009\nfile {run}/out.smb\n", {"ONDREL={run}/suite/"}},
    {"gcorvane_spgr_first", "programs/gcorvane/gcorvane", true,
     {{"fe.smb", "after:2:tools/sweep/fixtures/gcorvane/fe.smb"},
      {"suite/Databases/PIR_data.txt", "programs/gcorvane/tests/data/PIR_data.txt"}},
     "fe.smb", {"fe.smb"}, "", "answer OK\ncommand 40009\nfile {run}/out.smb\n", {"ONDREL={run}/suite/"}},
    {"plover_lambda_first", "programs/plover/plover", true,
     {{"job.qbf", "text:Lambda      1.20000\nJobtype   X-rays\nTitle  SrTiO3\nCell     3.900   3.900  3.900   90.0  90.0  90.0\n"
                  "Spgr  P m -3 m\nPattern         5.00        0.05      120.00\nPOWfile job_plovet.dat\n"
                  "Atom   Sr   Sr   0.5000  0.5000  0.5000  0.4400   1.000\n"
                  "Atom   Ti   Ti   0.0000  0.0000  0.0000  0.3400   1.000\n"
                  "Atom   O    O    0.5000  0.0000  0.0000  0.5300   3.000\n"}},
     "job.qbf", {}, "", "command 40002\nfile {run}/job.qbf\ncommand 40009\nanswer OK\nanswer OK\n", {}},
    {"plover_title_saved", "programs/plover/plover", true, {{"job.qbf", "tools/sweep/fixtures/plover/job.qbf"}}, "job.qbf",
     {}, "", "command 40002\nfile {run}/job.qbf\ncommand 40006\nfile {run}/out.qbf\n", {}},
    // Vireo-2006's free format and old Kestrel layout.
    {"vireo2006_free_format", "programs/vireo2006/vireo-2006", true, {{"cime.dat", "programs/vireo2006/tests/data/cime.dat"}},
     "cime.dat", {"cime.dat"}, "", "answer OK\nanswer dialog 104 set 1002=1 press 1\n", {}},
    {"vireo2006_old_kestrel", "programs/vireo2006/vireo-2006", true, {{"k.dat", kestrel}}, "k.dat", {"k.dat"}, "",
     "answer OK\nanswer dialog 104 set 1007=1 press 1\n", {}},
    // The older Vireo's codes.
    vireo_code("vireo_uxd_start_first", "U.UXD", 9,
               "text:_START = 10\n_STEPSIZE = 0.1\n_STEPTIME = 1\n_STEPCOUNT = 3\n_WL1 = 1.5406\n_COUNTS\n1 2 3\n"),
    vireo_code("vireo_code1", "N.DAT", 1, "programs/vireo/tests/data/nacl01.dat"),
    vireo_code("vireo_code16", "X.SPC", 16, "text:10.0 100\n10.5 400\n11.0 900\n"),
    vireo_code("vireo_code2", "F.DAT", 2, "text:10 0.5 12\n5 6 7 8 9\n"),
    vireo_code("vireo_code3", "K.DAT", 3, kestrel),
    vireo_code("vireo_code5", "B.DAT", 5, "text:10 0.5 11\n     100     400     900\n      10      20      30\n"),
    vireo_code("vireo_code51", "E.DAT", 51, "tools/sweep/fixtures/vireo/code51.dat"),
    vireo_code("vireo_code57", "Q.SCN", 57, "tools/sweep/fixtures/vireo/code57.scan"),
    vireo_code("vireo_code102", "J.PRF", 102,
               "text:   2   0   0   2   3   4\n   1   0   2   0    1   1   25.1234    0.0000\n"
               "   1   1   1   1    1   2   26.5000    0.0000\n 999\n20.000 101 100 3.50 20.000 1\n"
               "20.050 102 101 3.50 20.050 1\n20.100 103 102 3.50 20.100 1\n20.150 104 103 3.50 20.150 1\n"
               "20.200 105 104 3.50 20.200 1\n20.250 106 105 3.50 20.250 1\n999.\n"),
    vireo_code("vireo_code104", "D.GRA", 104, "tools/sweep/fixtures/vireo/code104.gra"),
    {"vireo_code106", "programs/vireo/vireo", true,
     {{"run.cmd", vireo_cmd("X.PLG", 106)}, {"X.PLG", "tools/sweep/fixtures/vireo/code106.plg"},
      {"X.hkl", "tools/sweep/fixtures/vireo/code106.hkl"}},
     "X.PLG", {"run.cmd"}, "", "answer OK\n", {}},
    vireo_code("vireo_code201", "S.MIC", 201, "tools/sweep/fixtures/vireo/code201.mic"),
    vireo_code("vireo_code202", "W.WHP", 202, "tools/sweep/fixtures/vireo/code202.whp"),
    vireo_code("vireo_code203", "A.ASS", 203, "tools/sweep/fixtures/vireo/code203.ass"),
    vireo_code("vireo_code204", "F.IPC", 204, "tools/sweep/fixtures/vireo/code204.ipc"),
};

INSTANTIATE_TEST_SUITE_P(Programs, MarkedInputs, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.id); });

}  // namespace
