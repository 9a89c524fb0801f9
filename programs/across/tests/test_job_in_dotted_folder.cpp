// A job named by a path whose folders hold points ("../job/x" from a folder
// below "my.data v2", "job.v2/x", "old.sat/x"): only a point of the file's own name
// starts its extension, so each program reads the job of that folder and
// writes its results under the job's code there, as it does for the job
// named in its own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "across_run.h"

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
  bool blank_ends_name = false;  // the argument is read up to its first blank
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
     {"{job}nacl_fobs"}, "", "", "{job}/nacl_fobs.fout", "Fennet Program finished OK", false,
     {{"nacl.fou", "programs/fennet/tests/data/nacl.fou"}}},
    {"parvel", "programs/pdf/parvel", false, {{"nacl_neutron.qbf", "programs/pdf/tests/data/jobs/nacl_neutron.qbf"}},
     {"{job}nacl_neutron"}, "\n", "", "{job}/nacl_neutron_pdf.out", "The calculated formula is: Na4.000Cl4.000"},
    {"quenby", "programs/pdf/quenby", false, {{"ni_refine.qbf", "programs/pdf/tests/data/refine/ni_refine.qbf"}},
     {"{job}ni_refine"}, "\n", "", "{job}/ni_refine_new.qbf", "Quenby Finished!", false,
     {{"ni_obs.dat", "programs/pdf/tests/data/refine/ni_obs.dat"}}},
    {"tessor", "programs/tessor/tessor", false, {{"nacl.qbf", nacl_qbf}}, {"{job}nacl"}, "\n", "", "tessor.log",
     "> ATOM: NA1"},
    {"trimmel", "programs/trimmel/trimmel", false, {{"free.red", "programs/trimmel/tests/data/jobs/free.red"}},
     {"{job}free"}, "\n", "", "free.int", "Name of the input file: free.hkl", true,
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
  if (p.blank_ends_name && std::string(road.path).find(' ') != std::string::npos)
    GTEST_SKIP() << p.id << " reads its argument up to the first blank";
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

}  // namespace
