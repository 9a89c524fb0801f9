// A job named by a path whose folders hold points ("../job/x" from a folder
// below "my.data v2", "job.v2/x", "old.sat/x"): only a point of the file's own name
// starts its extension, so each program reads the job of that folder and
// writes its results under the job's code there, as it does for the job
// named in its own folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "across_run.h"
#include "brtl_text.h"

namespace {

using namespace across_test;

struct Program {
  const char* id;
  const char* exe;  // below the build folder
  bool windowed;
  // The job folder's files and the run folder's (the files a job names are
  // read from the folder the program runs in): name -> a file below the
  // source root, or "text:" and the contents.
  std::vector<std::pair<std::string, std::string>> job_files;
  std::vector<std::string> args;  // {job}: the path of the job folder, with its separator
  std::string typed;
  std::string queue;
  std::string made;  // a file of the result; {job}/ below the job folder, else in the run folder
  std::string said;  // a text of the screen, the transcript or the file made telling that the job was read
  std::vector<std::pair<std::string, std::string>> run_files = {};
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.id; }

// How the job folder is named: the run folder and the job folder below the
// test's own, and the argument's folder part that leads from one to the other.
struct Road {
  const char* id;
  const char* run;
  const char* job;
  const char* path;
};

const Road roads[] = {
    {"up_from_a_dotted_folder", "my.data v2/run", "my.data v2/job", "../job/"},
    {"through_a_dotted_folder", "my.data v2/run", "my.data v2/job", "../../my.data v2/job/"},
    {"through_a_dotted_folder_of_one_word", "a.b/run", "a.b/job", "../../a.b/job/"},
    {"down_into_a_dotted_folder", "run", "run/job.v2", "job.v2/"},
    {"down_into_a_folder_named_as_a_job_file", "run", "run/old.sat", "old.sat/"},
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.id; }

const std::string nacl_qbf =
    "text:TITL sodium chloride\nCELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\n"
    "ATOM Na1 Na 0 0 0\nATOM Cl1 Cl 0.5 0.5 0.5\n";

const Program programs[] = {
    {"ostrum", "programs/ostrum/ostrum", false, {{"rutile_half.sat", "programs/ostrum/tests/data/rutile_half.sat"}},
     {"{job}rutile_half"}, "\n", "", "{job}/rutile_half.kup", "A probable solution is the special kvector"},
    {"fennet", "programs/fennet/fennet", false, {{"nacl_fobs.inp", "programs/fennet/tests/data/nacl_fobs.inp"}},
     {"{job}nacl_fobs"}, "", "", "{job}/nacl_fobs.fout", "Fennet Program finished OK",
     {{"nacl.fou", "programs/fennet/tests/data/nacl.fou"}}},
    {"parvel", "programs/pdf/parvel", false, {{"nacl_neutron.qbf", "programs/pdf/tests/data/jobs/nacl_neutron.qbf"}},
     {"{job}nacl_neutron"}, "\n", "", "{job}/nacl_neutron_pdf.out", "The calculated formula is: Na4.000Cl4.000"},
    {"quenby", "programs/pdf/quenby", false, {{"ni_refine.qbf", "programs/pdf/tests/data/refine/ni_refine.qbf"}},
     {"{job}ni_refine"}, "\n", "", "{job}/ni_refine_new.qbf", "Quenby Finished!",
     {{"ni_obs.dat", "programs/pdf/tests/data/refine/ni_obs.dat"}}},
    {"tessor", "programs/tessor/tessor", false, {{"nacl.qbf", nacl_qbf}}, {"{job}nacl"}, "\n", "", "tessor.log",
     "> ATOM: NA1"},
    {"trimmel", "programs/trimmel/trimmel", false, {{"free.red", "programs/trimmel/tests/data/jobs/free.red"}},
     {"{job}free"}, "\n", "", "free.int", "Name of the input file: free.hkl",
     {{"free.hkl", "programs/trimmel/tests/data/jobs/free.hkl"}}},
    {"tilwen", "programs/tilwen/tilwen", true, {{"job.sat", "programs/tilwen/tests/data/rutile_2x2x1.sat"}},
     {"{job}job"}, "", "line \n", "{job}/job.sup", "Results stored in the"},
    {"pelkin", "programs/pelkin/pelkin06", false, {{"pbso4.dat", "programs/pelkin/tests/data/pbso4.dat"}},
     {"{job}pbso4.dat"}, "n\n", "", "{job}/pbso4.ind", ""},
    {"marlow", "programs/marlow/marlow90", false, {{"peaks.dat", "programs/marlow/tests/data/pbso4.dat"}},
     {"{job}peaks.dat"}, "n\n", "", "{job}/peaks.out", ""},
};

std::string with_job(std::string text, const std::string& job) {
  for (std::size_t at; (at = text.find("{job}")) != std::string::npos;) text.replace(at, 5, job);
  return text;
}

class JobInDottedFolder : public ::testing::TestWithParam<std::tuple<Program, Road>> {};

TEST_P(JobInDottedFolder, IsReadAndAnsweredUnderItsCode) {
  const auto& [p, road] = GetParam();
  const fs::path here = fs::current_path();
  std::error_code ec;
  for (const char* top : {"my.data v2", "a.b", "run"}) fs::remove_all(here / top, ec);
  const fs::path run = here / road.run, job = here / road.job;
  fs::create_directories(run / "home");
  fs::create_directories(job);
  fs::create_directories(here / "tmp");
  for (const auto& [name, from] : p.job_files) brtl_test::write_file((job / name).string(), source(from));
  for (const auto& [name, from] : p.run_files) brtl_test::write_file((run / name).string(), source(from));
  std::vector<std::string> args;
  for (const std::string& a : p.args) args.push_back(with_job(a, road.path));
  const Outcome o = run_in(run, {p.exe, args, p.typed, p.windowed, p.queue, {}},
                           [](const std::string&, const fs::path&) { return false; });
  const std::string shown = o.texts.at("<screen>") + (p.windowed ? o.texts.at("<transcript>") : std::string());
  EXPECT_EQ(o.status, 0) << shown;
  const std::string made = p.made.rfind("{job}/", 0) == 0 ? (job / p.made.substr(6)).string() : (run / p.made).string();
  EXPECT_TRUE(fs::is_regular_file(made)) << made << "\n" << shown;
  if (!p.said.empty()) {
    const std::string told = shown + brtl_test::read_file(made);
    EXPECT_NE(told.find(p.said), std::string::npos) << told;
  }
  // Nothing is named after a folder's point: no file of the run folder
  // starts with one.
  for (const auto& e : fs::directory_iterator(run, ec))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

INSTANTIATE_TEST_SUITE_P(Programs, JobInDottedFolder,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(roads)),
                         [](const ::testing::TestParamInfo<std::tuple<Program, Road>>& i) {
                           return std::string(std::get<0>(i.param).id) + "_" + std::get<1>(i.param).id;
                         });

// ---- Jobs named as users name them ------------------------------------
// Each program given its job under a name with two dots (NaCl_2.5GPa), in
// upper case as a job saved elsewhere is (RUN1.RED, named with its
// extension), with a blank, and at and past the program's bound of a name
// where it has one.  The job is found and run, a front end's by its partner
// (gtrimmel's by Trimmel, gcorvane's by corvane's recording stand-in,
// Plover's pattern by Vireo-2006; Quenby is handed the file and "calcp" as
// Vireo-2006's Run Parvel hands them over); a name past the bound is
// refused, and every file of the folder stays byte for byte.

// What a bound of a name counts: the code (the job file's name less its
// extension), the job file's name, or the argument given.
enum class Counts { code, file, argument };

struct Named {
  const char* id;
  const char* exe;  // below the build folder
  bool windowed;
  const char* ext;  // the job file's extension, in lower case
  std::string job;  // the job file's text: a file below the source root
  std::vector<std::pair<std::string, std::string>> beside;  // the job's other inputs
  bool with_extension;  // the job is named by its file's name (else by its code)
  std::vector<std::string> more_args;
  std::string typed;
  std::string queue;  // {file}: the job file's name; {run}: the run folder
  std::string made;   // a result, {code}: the job's code ("" where its name is another issue's)
  std::string said;   // a text of the screen or the transcript telling the job was run; {file}
  std::size_t bound = 0;  // 0: none
  Counts counts = Counts::code;
  std::string refused = "";  // the text telling a name past the bound
  bool at_bound_row = true;  // its outputs at the bound are named by the derived-names rule
};

void PrintTo(const Named& p, std::ostream* os) { *os << p.id; }

struct Naming {
  const char* id;
  bool upper = false;  // the extension in upper case and the job named with it
  int from_bound = 0;  // the code's length from the program's bound: 0 at it, 1 past it
  const char* code = "";
  bool missing = false;  // the job named is not there (another job is)
};

const Naming namings[] = {
    {"two_dots", false, -1, "NaCl_2.5GPa"},
    {"upper_case", true, -1, "RUN1"},
    {"a_blank", false, -1, "my job"},
    {"at_the_bound", false, 0},
    {"past_the_bound", false, 1},
    {"a_job_not_there", false, -1, "NaCl_2.8GPa", true},
};

void PrintTo(const Naming& n, std::ostream* os) { *os << n.id; }

const Named named[] = {
    {"trimmel", "programs/trimmel/trimmel", false, "red", "programs/trimmel/tests/data/jobs/free.red",
     {{"free.hkl", "programs/trimmel/tests/data/jobs/free.hkl"}}, false, {}, "\n", "", "free.int",
     "Name of the input file: free.hkl"},
    {"gtrimmel", "programs/gtrimmel/gtrimmel", true, "red", "programs/trimmel/tests/data/jobs/free.red",
     {{"free.hkl", "programs/trimmel/tests/data/jobs/free.hkl"}}, true, {}, "", "command 40008\n", "free.int",
     "open window=1 title=\"Trimmel Text Editor\"", 150, Counts::code, "a job code holds at most 150"},
    {"gcorvane", "programs/gcorvane/gcorvane", true, "smb", "programs/gcorvane/tests/data/fe.smb", {}, false, {}, "",
     "command 40002\n", "{code}.bsr", "open window=1 title=\"Corvane Text Editor\"", 150, Counts::code,
     "a code holds at most 150"},
    {"plover", "programs/plover/plover", true, "cif", "library/formats/tests/data/cod_NaCl.cif", {}, true, {}, "",
     "command 40002\nanswer file {run}/{file}\ncommand 40009\n", "{code}_plovet.dat", "", 150, Counts::file,
     "a job's name holds at most 150"},
    {"parvel", "programs/pdf/parvel", false, "qbf", "programs/pdf/tests/data/jobs/nacl_neutron.qbf", {}, false, {},
     "\n", "", "{code}_pdf.out", "The job file: {file}", 140, Counts::argument, "holds at most 140"},
    {"quenby", "programs/pdf/quenby", false, "qbf", "programs/pdf/tests/data/refine/ni_refine.qbf",
     {{"ni_obs.dat", "programs/pdf/tests/data/refine/ni_obs.dat"}}, true, {"calcp"}, "\n", "", "{code}_pdf.out",
     "The job file: {file}", 140, Counts::argument, "holds at most 140"},
    {"fennet", "programs/fennet/fennet", false, "inp", "programs/fennet/tests/data/nacl_fobs.inp",
     {{"nacl.fou", "programs/fennet/tests/data/nacl.fou"}}, false, {}, "", "", "{code}.fout",
     " Input Control File: {file}", 149, Counts::file, "a file name holds at most 150"},
    {"tilwen", "programs/tilwen/tilwen", true, "sat", "programs/tilwen/tests/data/rutile_2x2x1.sat", {}, false, {}, "",
     "line \n", "{code}.sup", "Results stored in the"},
};

std::string with_fields(std::string text, const std::map<std::string, std::string>& fields) {
  for (const auto& [key, value] : fields)
    for (std::size_t at = 0; (at = text.find(key, at)) != std::string::npos; at += value.size())
      text.replace(at, key.size(), value);
  return text;
}

// Every file below `folder` (but the program's HOME) and its bytes.
std::map<std::string, std::string> files_below(const fs::path& folder) {
  std::map<std::string, std::string> m;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = fs::relative(it->path(), folder, ec).string();
    if (name.rfind("home", 0) == 0 || !it->is_regular_file(ec)) continue;
    m[name] = brtl_test::read_file(it->path().string());
  }
  return m;
}

class JobNamedAsUsersNameIt : public ::testing::TestWithParam<std::tuple<Named, Naming>> {};

TEST_P(JobNamedAsUsersNameIt, IsFoundAndRunOrRefusedAtItsBound) {
  const auto& [p, n] = GetParam();
  if (n.from_bound >= 0 && p.bound == 0) GTEST_SKIP() << p.id << " holds a name of any length";
  if (n.from_bound == 0 && !p.at_bound_row) GTEST_SKIP() << p.id << "'s outputs at the bound are its derived names'";
  const std::string ext = n.upper ? brtl::upper(p.ext) : std::string(p.ext);
  std::string code = n.code;
  if (n.from_bound >= 0) {
    std::size_t extra = 0;
    if (p.counts == Counts::file || (p.counts == Counts::argument && p.with_extension)) extra = ext.size() + 1;
    code = std::string(p.bound + static_cast<std::size_t>(n.from_bound) - extra, 'b');
  }
  const std::string file = code + "." + ext;
  const fs::path here = fs::current_path();
  const fs::path run = fresh_run_folder();
  // (a job not there: the one beside it differs after the name's last point)
  brtl_test::write_file((run / (n.missing ? "NaCl_2.5GPa." + ext : file)).string(), source(p.job));
  for (const auto& [name, from] : p.beside) brtl_test::write_file((run / name).string(), source(from));
  // The partners on PATH: Trimmel itself, corvane's and Vireo-2006's
  // recording stand-ins (which name their argument in a file of their own).
  const fs::path bin = here / "bin";
  std::error_code ec;
  fs::remove_all(bin, ec);
  fs::create_directories(bin);
  fs::create_symlink(fs::path(BRTL_BUILD_ROOT) / "programs/trimmel/trimmel", bin / "trimmel");
  for (const char* stand_in : {"corvane", "vireo-2006"}) {
    brtl_test::write_file((bin / stand_in).string(),
                          std::string("#!/bin/sh\nprintf '%s\\n' \"$@\" > '") + (bin / stand_in).string() +
                              ".args'\n" + (std::string(stand_in) == "corvane" ? "echo results > \"$1.bsr\"\n" : ""));
    fs::permissions(bin / stand_in, fs::perms::owner_all);
  }
  const std::map<std::string, std::string> fields{{"{file}", file}, {"{run}", run.string()}, {"{code}", code}};
  std::vector<std::string> args;
  if (std::string(p.exe).find("plover") == std::string::npos) args.push_back(p.with_extension || n.upper ? file : code);
  args.insert(args.end(), p.more_args.begin(), p.more_args.end());
  const auto before = files_below(run);
  const Outcome o = run_in(run,
                           {p.exe, args, p.typed, p.windowed, with_fields(p.queue, fields),
                            {"PATH=" + bin.string() + ":/usr/bin:/bin"}},
                           [](const std::string&, const fs::path&) { return false; });
  const std::string shown = o.texts.at("<screen>") + (p.windowed ? o.texts.at("<transcript>") : std::string());
  if (n.missing) {
    if (!p.windowed || std::string(p.id) == "gtrimmel" || std::string(p.id) == "tilwen") EXPECT_NE(o.status, 0) << shown;
    EXPECT_NE(shown.find("NaCl_2.8GPa"), std::string::npos) << "the name looked for is not told:\n" << shown;
    EXPECT_EQ(files_below(run), before) << shown;
    EXPECT_FALSE(fs::exists(bin / "corvane.args"));
    return;
  }
  if (n.from_bound > 0) {
    EXPECT_NE(shown.find(p.refused), std::string::npos) << shown;
    if (!p.windowed || std::string(p.id) == "gtrimmel") EXPECT_NE(o.status, 0) << shown;
    EXPECT_EQ(files_below(run), before) << shown;
    EXPECT_FALSE(fs::exists(bin / "corvane.args"));
    return;
  }
  EXPECT_EQ(o.status, 0) << shown;
  if (!p.made.empty()) EXPECT_TRUE(fs::is_regular_file(run / with_fields(p.made, fields))) << with_fields(p.made, fields) << "\n" << shown;
  if (!p.said.empty()) EXPECT_NE(shown.find(with_fields(p.said, fields)), std::string::npos) << shown;
  if (std::string(p.id) == "gcorvane") {
    // corvane was given the code whole, and its result is the one shown.
    EXPECT_EQ(brtl_test::read_file((bin / "corvane.args").string()), code + "\n");
  }
  if (std::string(p.id) == "plover") {
    // Vireo-2006 is started on the pattern written, named whole, and opens it.
    for (int i = 0; i < 1000 && !fs::exists(bin / "vireo-2006.args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string pattern = code + "_plovet.dat";
    EXPECT_EQ(brtl_test::read_file((bin / "vireo-2006.args").string()), pattern + "\n");
    const Outcome shown_by = run_in(run, {"programs/vireo2006/vireo-2006", {pattern}, "", true, "", {}},
                                    [](const std::string&, const fs::path&) { return false; });
    EXPECT_EQ(shown_by.texts.at("<transcript>").find("Unkown Data File format"), std::string::npos)
        << shown_by.texts.at("<transcript>");
    EXPECT_EQ(shown_by.status, 0) << shown_by.texts.at("<screen>");
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, JobNamedAsUsersNameIt,
                         ::testing::Combine(::testing::ValuesIn(named), ::testing::ValuesIn(namings)),
                         [](const ::testing::TestParamInfo<std::tuple<Named, Naming>>& i) {
                           return std::string(std::get<0>(i.param).id) + "_" + std::get<1>(i.param).id;
                         });

// The names as the user gives them, in one folder: an input named with two
// points in lower case, the same in upper case, and an output named with
// FILE=Mixed where the program takes it.  Every output is named from the
// input's whole stem (less the extension its last point starts), in the
// case typed.
struct GivenName {
  const char* id;
  const char* exe;
  std::vector<std::pair<std::string, std::string>> files;  // name -> a file below the source root
  std::vector<std::string> args;
  std::string typed;
  std::vector<std::string> made;  // every file the run writes
};

void PrintTo(const GivenName& g, std::ostream* os) { *os << g.id; }

const std::string rutile_cif = "programs/fennet/tests/data/TiO2_rutile.cif";
const std::string rutile_sat = "programs/ostrum/tests/data/rutile_half.sat";

const GivenName given_names[] = {
    {"tessor_lower", "programs/tessor/tessor", {{"a.b.cif", rutile_cif}}, {";READ_CIF a.b.cif;CREATE_CEL;CREATE_PCR;"},
     "", {"a.b_cif.CEL", "a.b_CIF.PCR", "tessor.log"}},
    {"tessor_upper", "programs/tessor/tessor", {{"A.B.CIF", rutile_cif}}, {";READ_CIF A.B.CIF;CREATE_CEL;CREATE_PCR;"},
     "", {"A.B_cif.CEL", "A.B_CIF.PCR", "tessor.log"}},
    {"tessor_file_mixed", "programs/tessor/tessor", {{"a.b.cif", rutile_cif}},
     {";READ_CIF a.b.cif;CREATE_CEL FILE=Mixed;CREATE_PCR FILE=Mixed;"}, "", {"Mixed.CEL", "Mixed.PCR", "tessor.log"}},
    {"ostrum_lower", "programs/ostrum/ostrum", {{"a.b.sat", rutile_sat}}, {"a.b.sat"}, "\n", {"a.b.kup"}},
    {"ostrum_upper", "programs/ostrum/ostrum", {{"A.B.SAT", rutile_sat}}, {"A.B.SAT"}, "\n", {"A.B.kup"}},
};

class NamesAsGiven : public ::testing::TestWithParam<GivenName> {};

TEST_P(NamesAsGiven, NameEveryOutputFromTheWholeStemInTheCaseTyped) {
  const GivenName& g = GetParam();
  const fs::path run = fresh_run_folder();
  for (const auto& [name, from] : g.files) brtl_test::write_file((run / name).string(), source(from));
  const Outcome o = run_in(run, {g.exe, g.args, g.typed}, [](const std::string&, const fs::path&) { return false; });
  EXPECT_EQ(o.status, 0) << o.texts.at("<screen>");
  std::set<std::string> made;
  for (const auto& e : fs::directory_iterator(run)) {
    const std::string n = e.path().filename().string();
    if (n != "home" && std::none_of(g.files.begin(), g.files.end(), [&](const auto& f) { return f.first == n; }))
      made.insert(n);
  }
  EXPECT_EQ(made, std::set<std::string>(g.made.begin(), g.made.end())) << o.texts.at("<screen>");
}

INSTANTIATE_TEST_SUITE_P(Programs, NamesAsGiven, ::testing::ValuesIn(given_names),
                         [](const ::testing::TestParamInfo<GivenName>& i) { return std::string(i.param.id); });

// A run given a wrong name (no file of it) after a run that worked, in one
// folder: it ends in error and leaves every file of the folder as it was,
// byte for byte, and makes none.
struct WrongName {
  const char* id;
  const char* exe;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> good, wrong;  // the arguments of the run that works, of the one that does not
  std::string typed;
  std::string listing{};  // the run's listing, replaced at each run's start (not a result)
};

void PrintTo(const WrongName& w, std::ostream* os) { *os << w.id; }

const WrongName wrong_names[] = {
    {"ostrum_no_such_file", "programs/ostrum/ostrum", {{"rutile_half.sat", rutile_sat}}, {"rutile_half"},
     {"rutile_half.txt"}, "\n"},
    {"ostrum_typo", "programs/ostrum/ostrum", {{"rutile_half.sat", rutile_sat}}, {"rutile_half"}, {"typo"}, "\n"},
    {"fennet_typo", "programs/fennet/fennet",
     {{"nacl_fobs.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     {"nacl_fobs"}, {"typo"}, ""},
    {"fennet_reflections_misnamed", "programs/fennet/fennet",
     {{"nacl_fobs.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     {"nacl_fobs"}, {"nacl_fobs"}, ""},
    // The calculator's list stops at a file named that is not there: no
    // writer after it writes from no structure over the earlier files.
    {"tessor_no_such_file", "programs/tessor/tessor", {{"a.b.cif", rutile_cif}},
     {";READ_CIF a.b.cif;CREATE_CIF;CREATE_INS;CREATE_CEL;CREATE_PCR;"},
     {";READ_CIF a.c.cif;CREATE_CIF;CREATE_INS;CREATE_CEL;CREATE_PCR;"}, "", "tessor.log"},
    {"tessor_no_such_ins", "programs/tessor/tessor", {{"a.b.cif", rutile_cif}},
     {";READ_CIF a.b.cif;CREATE_CIF;CREATE_QBF;CREATE_XYZ;"}, {";READ_INS A.C.INS;CREATE_CIF;CREATE_QBF;CREATE_XYZ;"}, "",
     "tessor.log"},
};

class WrongNameKeeps : public ::testing::TestWithParam<WrongName> {};

std::map<std::string, std::string> folder_files(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) out[e.path().filename().string()] = brtl_test::read_file(e.path().string());
  return out;
}

TEST_P(WrongNameKeeps, EveryEarlierFileByteForByte) {
  const WrongName& w = GetParam();
  const fs::path run = fresh_run_folder();
  for (const auto& [name, from] : w.files) brtl_test::write_file((run / name).string(), source(from));
  const Outcome good = run_in(run, {w.exe, w.good, w.typed}, [](const std::string&, const fs::path&) { return false; });
  ASSERT_EQ(good.status, 0) << good.texts.at("<screen>");
  // The job's control file edited to name a reflection file of no such name.
  if (std::string(w.id) == "fennet_reflections_misnamed") {
    std::string text = brtl_test::read_file((run / "nacl_fobs.inp").string());
    text.replace(text.find("file fou nacl.fou"), 17, "file fou nacl_typo.fou");
    brtl_test::write_file((run / "nacl_fobs.inp").string(), text);
  }
  auto before = folder_files(run);
  if (!w.listing.empty()) before.erase(w.listing);
  const Outcome wrong = run_in(run, {w.exe, w.wrong, w.typed}, [](const std::string&, const fs::path&) { return false; });
  EXPECT_EQ(wrong.status, 1) << wrong.texts.at("<screen>");
  auto after = folder_files(run);
  if (!w.listing.empty()) after.erase(w.listing);
  std::vector<std::string> names_before, names_after;
  for (const auto& [n, t] : before) names_before.push_back(n);
  for (const auto& [n, t] : after) names_after.push_back(n);
  EXPECT_EQ(names_after, names_before) << wrong.texts.at("<screen>");
  for (const auto& [n, t] : before)
    if (after.contains(n)) EXPECT_EQ(after.at(n), t) << n;
}

INSTANTIATE_TEST_SUITE_P(Programs, WrongNameKeeps, ::testing::ValuesIn(wrong_names),
                         [](const ::testing::TestParamInfo<WrongName>& i) { return std::string(i.param.id); });


// Two inputs whose names differ only after their first point, run one after
// the other in one folder: every output is named from the input's whole
// stem, so the second run's files take none of the first's places (they
// stay byte for byte) and each input has its own.
struct TwoInputs {
  const char* id;
  const char* exe;
  bool windowed;
  std::vector<std::pair<std::string, std::string>> files;  // the two inputs and what they need
  std::vector<std::string> first, second;  // the arguments, or for a windowed program none
  std::string typed;
  std::string first_queue, second_queue;  // {run}: the run folder
  std::vector<std::string> first_made, second_made;
  std::vector<std::string> env = {};  // beside the run's own (a front end's partner on PATH)
  std::string first_said = "", second_said = "";  // a text of a windowed run's transcript: it found the outputs
};

void PrintTo(const TwoInputs& t, std::ostream* os) { *os << t.id; }

const std::string marlow_job = "programs/marlow/tests/data/pbso4.dat";
const std::string pelkin_job = "programs/pelkin/tests/data/pbso4.dat";
const std::string fennet_job = "programs/fennet/tests/data/nacl_fobs.inp";

// The peak search (401, its thresholds as they are), Marlow's input (412)
// and Pelkin's (411), each with its defaults, not edited and not run.
const std::string vireo_indexing_queue =
    "answer OK\ncommand 401\nanswer dialog 29900 press 13\nanswer OK\n"
    "command 412\nanswer dialog 29900 press 22\nanswer OK\nanswer No\nanswer No\n"
    "command 411\nanswer dialog 29900 press 51\nanswer OK\nanswer No\nanswer No\n";

const TwoInputs two_inputs[] = {
    {"marlow", "programs/marlow/marlow90", false, {{"NaCl_2.5GPa.dat", marlow_job}, {"NaCl_2.8GPa.dat", marlow_job}},
     {"NaCl_2.5GPa.dat"}, {"NaCl_2.8GPa.dat"}, "n\n", "", "",
     {"NaCl_2.5GPa.out", "NaCl_2.5GPa.cnd", "NaCl_2.5GPa_marlow.cry", "NaCl_2.5GPa_marlow_cell.sum"},
     {"NaCl_2.8GPa.out", "NaCl_2.8GPa.cnd", "NaCl_2.8GPa_marlow.cry", "NaCl_2.8GPa_marlow_cell.sum"}},
    {"pelkin", "programs/pelkin/pelkin06", false, {{"s.100K.dat", pelkin_job}, {"s.150K.dat", pelkin_job}},
     {"s.100K.dat"}, {"s.150K.dat"}, "n\n", "", "",
     {"s.100K.ind", "s.100K.ord", "s.100K.ucp", "s.100K_1.cry", "s.100K_pelkin_cell.sum"},
     {"s.150K.ind", "s.150K.ord", "s.150K.ucp", "s.150K_1.cry", "s.150K_pelkin_cell.sum"}},
    {"tilwen_dialog", "programs/tilwen/tilwen", true,
     {{"s.100K.sat", "programs/tilwen/tests/data/rutile_2x2x1.sat"}, {"s.150K.sat", "programs/tilwen/tests/data/rutile_2x2x1.sat"}},
     {}, {}, "", "file {run}/s.100K.sat\nline \n", "file {run}/s.150K.sat\nline \n", {"s.100K.sup"}, {"s.150K.sup"}},
    {"fennet", "programs/fennet/fennet", false,
     {{"NaCl_2.5GPa.inp", fennet_job}, {"NaCl_2.8GPa.inp", fennet_job}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     {"NaCl_2.5GPa.inp"}, {"NaCl_2.8GPa.inp"}, "", "", "",
     {"NaCl_2.5GPa.fout", "NaCl_2.5GPa.bin", "NaCl_2.5GPa.pks", "NaCl_2.5GPa.vts", "NaCl_2.5GPa.pdb", "NaCl_2.5GPa.pgrid"},
     {"NaCl_2.8GPa.fout", "NaCl_2.8GPa.bin", "NaCl_2.8GPa.pks", "NaCl_2.8GPa.vts", "NaCl_2.8GPa.pdb", "NaCl_2.8GPa.pgrid"}},
    {"tessor", "programs/tessor/tessor", false, {{"s.100K.cif", rutile_cif}, {"s.150K.cif", rutile_cif}},
     {";READ_CIF s.100K.cif;CREATE_CEL;CREATE_INS;"}, {";READ_CIF s.150K.cif;CREATE_CEL;CREATE_INS;"}, "", "", "",
     {"s.100K_cif.CEL", "s.100K_CIF.INS"}, {"s.150K_cif.CEL", "s.150K_CIF.INS"}},
    // Gavotte runs fennet on each job and opens the map and listing by
    // fennet's names: the status bar names the job once its map is shown.
    {"gavotte", "programs/gavotte/gavotte", true,
     {{"NaCl_2.5GPa.inp", fennet_job}, {"NaCl_2.8GPa.inp", fennet_job}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     {"NaCl_2.5GPa.inp"}, {"NaCl_2.8GPa.inp"}, "", "answer OK\n", "answer OK\n",
     {"NaCl_2.5GPa.fout", "NaCl_2.5GPa.bin", "NaCl_2.5GPa.pks"}, {"NaCl_2.8GPa.fout", "NaCl_2.8GPa.bin", "NaCl_2.8GPa.pks"},
     {"PATH=" + std::string(BRTL_BUILD_ROOT) + "/bin:/usr/bin:/bin"}, "text=\"File: NaCl_2.5GPa.inp\"",
     "text=\"File: NaCl_2.8GPa.inp\""},
    // The older Vireo on each pattern: a peak search, then the inputs of
    // Marlow (412) and Pelkin (411), neither edited nor run: each named
    // from the pattern's whole stem, as the background of the search.
    {"vireo_indexing_inputs", "programs/vireo/vireo", true,
     {{"NaCl_2.5GPa.dat", "programs/vireo/tests/data/nacl01.dat"},
      {"NaCl_2.8GPa.dat", "programs/vireo/tests/data/nacl01.dat"}},
     {"NaCl_2.5GPa.dat"}, {"NaCl_2.8GPa.dat"}, "", vireo_indexing_queue, vireo_indexing_queue,
     {"NaCl_2.5GPa.inp", "NaCl_2.5GPa.pkn", "NaCl_2.5GPa_background.xy"},
     {"NaCl_2.8GPa.inp", "NaCl_2.8GPa.pkn", "NaCl_2.8GPa_background.xy"}, {},
     "text=\"NaCl_2.5GPa.inp file has been created\"", "text=\"NaCl_2.8GPa.pkn file has been created\""},
    // Plover's Template saved under each name, then Calculate: the powder
    // listing and the pattern its plotter opens are the job's whole stem's.
    {"plover_template", "programs/plover/plover", true, {}, {}, {}, "",
     "command 40014\nfile {run}/NaCl_2.5GPa.qbf\ncommand 40009\nanswer OK\nanswer OK\n",
     "command 40014\nfile {run}/NaCl_2.8GPa.qbf\ncommand 40009\nanswer OK\nanswer OK\n",
     {"NaCl_2.5GPa.qbf", "NaCl_2.5GPa.powder", "NaCl_2.5GPa_plovet.dat"},
     {"NaCl_2.8GPa.qbf", "NaCl_2.8GPa.powder", "NaCl_2.8GPa_plovet.dat"},
     {"PATH=" + std::string(BRTL_BUILD_ROOT) + "/bin:/usr/bin:/bin"}},
};

class TwoInputsInOneFolder : public ::testing::TestWithParam<TwoInputs> {};

TEST_P(TwoInputsInOneFolder, KeepEachOthersOutputs) {
  const TwoInputs& t = GetParam();
  const fs::path run = fresh_run_folder();
  for (const auto& [name, from] : t.files) brtl_test::write_file((run / name).string(), source(from));
  auto in_run = [&](std::string q) {
    for (std::size_t at; (at = q.find("{run}")) != std::string::npos;) q.replace(at, 5, run.string());
    return q;
  };
  const auto none = [](const std::string&, const fs::path&) { return false; };
  const Outcome one = run_in(run, {t.exe, t.first, t.typed, t.windowed, in_run(t.first_queue), t.env}, none);
  ASSERT_EQ(one.status, 0) << one.texts.at("<screen>");
  if (!t.first_said.empty())
    EXPECT_NE(one.texts.at("<transcript>").find(t.first_said), std::string::npos) << one.texts.at("<transcript>");
  std::map<std::string, std::string> first;
  for (const std::string& f : t.first_made) {
    ASSERT_TRUE(fs::is_regular_file(run / f)) << f << "\n" << one.texts.at("<screen>");
    first[f] = brtl_test::read_file((run / f).string());
  }
  const Outcome two = run_in(run, {t.exe, t.second, t.typed, t.windowed, in_run(t.second_queue), t.env}, none);
  ASSERT_EQ(two.status, 0) << two.texts.at("<screen>");
  if (!t.second_said.empty())
    EXPECT_NE(two.texts.at("<transcript>").find(t.second_said), std::string::npos) << two.texts.at("<transcript>");
  for (const std::string& f : t.second_made) EXPECT_TRUE(fs::is_regular_file(run / f)) << f;
  for (const auto& [f, text] : first) EXPECT_EQ(brtl_test::read_file((run / f).string()), text) << f;
}

INSTANTIATE_TEST_SUITE_P(Programs, TwoInputsInOneFolder, ::testing::ValuesIn(two_inputs),
                         [](const ::testing::TestParamInfo<TwoInputs>& i) { return std::string(i.param.id); });

}  // namespace
