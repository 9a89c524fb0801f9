// Pelkin run as a user runs it: line files taken from real powder patterns
// and from COD cells, the known cells among the solutions, the figures of
// merit against an independent numpy check, the listings against golden
// files (times masked), typed input, file names and the faults of bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "brtl_correct_run.h"
#include "brtl_format.h"
#include "brtl_read_only_folder.h"
#include "brtl_test_signal.h"
#include "pelkin_test_util.h"

using namespace pelkin_test;
namespace fs = std::filesystem;

namespace {

// Runs never reach a suite folder of the machine unless a test names one.
const bool ondrel_cleared = [] { return unsetenv("ONDREL") == 0; }();

// Known cells and their Niggli-reduced forms (cctbx), by fixture name.
std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> known_cells() {
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> out;
  std::istringstream in(read_file(data_file("known_cells.txt")));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    std::string name, bar;
    std::vector<double> k(6), n(6);
    w >> name;
    for (double& v : k) w >> v;
    w >> bar;
    for (double& v : n) w >> v;
    out[name] = {k, n};
  }
  return out;
}

// Edges sorted, and the angle furthest from 90 degrees folded to >= 90.
std::vector<double> shape(const std::vector<double>& p) {
  std::vector<double> e{p[0], p[1], p[2]};
  std::sort(e.begin(), e.end());
  double odd = 90;
  for (int k = 3; k < 6; ++k)
    if (std::fabs(p[k] - 90) > std::fabs(odd - 90)) odd = p[k];
  if (odd < 90) odd = 180 - odd;
  e.push_back(odd);
  return e;
}

bool same_lattice(const std::vector<double>& a, const std::vector<double>& b, double len_tol, double ang_tol) {
  const auto x = shape(a), y = shape(b);
  for (int k = 0; k < 3; ++k)
    if (std::fabs(x[k] - y[k]) > len_tol) return false;
  return std::fabs(x[3] - y[3]) <= ang_tol;
}

struct Oracle {
  std::string system;
  int n = 0, ncalc = 0;
  double m = 0, f = 0;
};

std::vector<Oracle> oracle(const std::string& name) {
  std::vector<Oracle> out;
  std::istringstream in(read_file(data_file(name + ".fom_oracle.txt")));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    Oracle o;
    w >> o.system >> o.n >> o.ncalc >> o.m >> o.f;
    out.push_back(o);
  }
  return out;
}

// The figures of merit of the first-phase blocks of a listing: N, Ncalc, M(N), F(N).
std::vector<Oracle> listed_figures(const std::string& ind) {
  std::vector<Oracle> out;
  const std::string text = read_file(ind);
  const std::regex calc("LINES INDEXED    = *([0-9]+)\\n.*LINES CALCULATED = *([0-9]+)");
  const std::regex fom("1\\.- M\\( *[0-9]+\\) = *([0-9.]+)\\n *2\\.- F\\( *[0-9]+\\) = *([0-9.]+)");
  auto ci = std::sregex_iterator(text.begin(), text.end(), calc);
  auto fi = std::sregex_iterator(text.begin(), text.end(), fom);
  for (; ci != std::sregex_iterator() && fi != std::sregex_iterator(); ++ci, ++fi) {
    Oracle o;
    o.n = std::stoi((*ci)[1]);
    o.ncalc = std::stoi((*ci)[2]);
    o.m = std::stod((*fi)[1]);
    o.f = std::stod((*fi)[2]);
    out.push_back(o);
  }
  return out;
}

}  // namespace

// Each pattern indexes to its known cell, and the figures of merit of that
// solution agree with the numpy recomputation from the listed cell and
// indices.  The agreement is limited by the printed cell (5 or 4 decimals):
// close for real lines, loose for the near-perfect synthetic ones, whose
// discrepancies lie at the rounding of the printed cell.
TEST(PelkinProgram, PatternsIndexToTheirKnownCellsWithCheckedFiguresOfMerit) {
  struct Case {
    const char* name;
    const char* system;
    double rel_tol;  // of M(N) and F(N) against the numpy values
  };
  const Case cases[] = {{"pbso4", "Orthorh.", 0.03},
                        {"cime", "Monocl. ", 0.2},
                        {"si", "Cubic   ", 1.0},
                        {"rutile", "Tetrag. ", 4.0},
                        {"wurtzite", "Hexag.  ", 4.0}};
  const auto known = known_cells();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dat = std::string(c.name) + ".dat";
    copy_data(dat);
    const RunOutput run = run_pelkin({dat});
    ASSERT_EQ(run.status, 0) << run.screen;
    const auto sols = solutions(std::string(c.name) + ".ucp");
    ASSERT_FALSE(sols.empty()) << run.screen;
    const auto& kn = known.at(c.name);
    int found = -1;
    for (std::size_t i = 0; i < sols.size(); ++i)
      if (same_lattice(sols[i].p, kn.first, 0.02, 0.1) || same_lattice(sols[i].p, kn.second, 0.02, 0.1)) {
        found = static_cast<int>(i);
        break;
      }
    ASSERT_GE(found, 0) << run.screen;
    EXPECT_EQ(sols[found].system, c.system);
    EXPECT_GT(sols[found].m, 10.0);
    const auto listed = listed_figures(std::string(c.name) + ".ind");
    const auto numpy = oracle(c.name);
    ASSERT_GT(listed.size(), static_cast<std::size_t>(found));
    ASSERT_GT(numpy.size(), static_cast<std::size_t>(found));
    const Oracle& l = listed[found];
    const Oracle& o = numpy[found];
    EXPECT_EQ(l.n, o.n);
    EXPECT_EQ(l.ncalc, o.ncalc);
    EXPECT_NEAR(l.m, o.m, c.rel_tol * o.m);
    EXPECT_NEAR(l.f, o.f, c.rel_tol * o.f);
    EXPECT_NE(run.screen.find("=====>  CELL VOLUME ="), std::string::npos);
  }
}

// Listing, sorted listing and condensed results of two runs against golden files.
TEST(PelkinProgram, ListingSortedListingAndResultsMatchTheGoldenFiles) {
  for (const char* name : {"rutile", "pbso4"}) {
    SCOPED_TRACE(name);
    const std::string n = name;
    fs::remove("pelkin04.ini");  // each run asks the PCR question
    copy_data(n + ".dat");
    const RunOutput run = run_pelkin({n + ".dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(masked(read_file(n + ".ind")), read_file(data_file(n + ".ind.golden")));
    EXPECT_EQ(masked(read_file(n + ".ord")), read_file(data_file(n + ".ord.golden")));
    EXPECT_EQ(read_file(n + ".ucp"), read_file(data_file(n + ".ucp.golden")));
    EXPECT_EQ(masked(run.screen), read_file(data_file(n + ".screen.golden")));
  }
  // The PCR file of the PbSO4 solution (empty answers: yes, option 1).
  EXPECT_EQ(read_file("pbso4_1.pcr"), read_file(data_file("pbso4_1.pcr.golden")));
}

// The name typed at the prompt, quotes around an argument, and names whose
// folders hold dots: the base name is cut in the file part only.
TEST(PelkinProgram, InputNamesGiveTheirOutputNames) {
  fs::create_directories("my.data");
  fs::create_directories("sub dir");
  copy_data("si.dat");
  fs::copy_file("si.dat", "my.data/lines");
  fs::copy_file("si.dat", "sub dir/run.1.dic");
  fs::copy_file("si.dat", "data.dic06");
  fs::copy_file("si.dat", "rutile.pelkin");
  struct Case {
    std::vector<std::string> args;
    std::string typed;
    std::string ind, ord, ucp;
  };
  const Case cases[] = {
      {{}, "si.dat\n", "si.ind", "si.ord", "si.ucp"},
      {{"my.data/lines"}, "", "my.data/lines.ind", "my.data/lines.ord", "my.data/lines.ucp"},
      {{"\"sub dir/run.1.dic\""}, "", "sub dir/run.1.ind", "sub dir/run.1.ord", "sub dir/run.1.ucp"},
      {{"data.dic06"}, "", "data.ind", "data.ord06", "data.ucp"},
      {{"rutile.pelkin"}, "", "rutile.ind", "rutile.ordkin", "rutile.ucp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ind);
    const RunOutput run = run_pelkin(c.args, c.typed);
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(fs::exists(c.ind));
    EXPECT_TRUE(fs::exists(c.ord));
    EXPECT_TRUE(fs::exists(c.ucp));
    const std::string file = fs::path(c.ind).filename().string();
    EXPECT_NE(run.screen.find(" >>>>> PLEASE READ THE PELKIN OUTPUT FILE: " + file + " <<<<<"), std::string::npos)
        << run.screen;
    if (c.args.empty()) EXPECT_NE(run.screen.find(" => Please enter the name of the input file: "), std::string::npos);
  }
  // Export files beside the input file, also in a folder whose name holds a dot.
  EXPECT_TRUE(fs::exists("my.data/lines_1.pcr"));
  EXPECT_TRUE(fs::exists("my.data/lines_1.cry"));
  // The stem ends at the last full stop of the name.
  EXPECT_TRUE(fs::exists("sub dir/run.1_1.pcr"));
  EXPECT_TRUE(fs::exists("sub dir/run.1_1.cry"));
}

namespace {

// The Si job with its parameter lines and observed lines replaced.
std::string si_job(const std::string& line1, const std::string& line4, const std::string& lines) {
  return "# test job\n! DATA FILE: x\n! INSTRM:  0\n! WAVE: 1.540598 1.540598 0.5\nSi test\n" + line1 +
         "\n25 25 25 0 500 90 125\n1.540598 0 0 0\n" + line4 + "\n" + lines;
}

const char* si_lines = "28.444\n47.305\n56.125\n69.134\n76.380\n88.035\n94.958\n106.716\n";

}  // namespace

// Bad input ends the run with the message naming the file and the line,
// with a failure status, and keeps what was written before.
TEST(PelkinProgram, BadInputStopsWithTheFileAndLine) {
  std::string many;
  for (int i = 0; i < 151; ++i) many += std::to_string(10.0 + 0.5 * i) + "\n";
  std::string late_bad;
  for (int i = 0; i < 110; ++i) late_bad += std::to_string(10.0 + 0.5 * i) + "\n";
  late_bad += "oops\n";
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"missing file", "", {" ! ERROR OPENING THE job.dat FILE !"}},
      {"bad parameter line 1", si_job("8 2 1 x 0 0 0 0", "0.02 10", si_lines),
       {" ! ERROR READING THE job.dat FILE AT LINE  6!"}},
      {"four items on line 4", si_job("8 2 1 0 0 0 0 0", "0.02 10 0 0", si_lines),
       {" ! ERROR READING THE job.dat FILE AT LINE  9!", " => Line content: 0.02 10 0 0"}},
      {"comma joins two items", si_job("8 2 1 0 0 0 0 0", "0.02,10 ! comment", si_lines),
       {" ERROR IN READING !"}},
      {"zero too big", si_job("8 2 1 0 0 0 0 0", "0.02 10 0 0.7 0", si_lines),
       {"  Error in reading : too big value for zero !\n"}},
      {"zero far too big", si_job("8 2 1 0 0 0 0 0", "0.02 10 0 1.2 0", si_lines),
       {"  Error in reading : too big value for zero !\n"}},
      {"fewer than five lines", si_job("8 2 1 0 0 0 0 0", "0.02 10", "28.444\n47.305\n56.125\n56.125\n"),
       {"AT LEAST FIVE DISTINCT OBSERVED LINES", " ! ERROR READING THE job.dat FILE AT LINE 13!"}},
      {"more than 150 lines", si_job("8 2 1 0 0 0 0 0", "0.02 10", many),
       {"MORE THAN 150 OBSERVED LINES", " ! ERROR READING THE job.dat FILE AT LINE 160!"}},
      {"bad observed line past line 99", si_job("8 2 1 0 0 0 0 0", "0.02 10", late_bad),
       {" ! ERROR READING THE job.dat FILE AT LINE 120!", " => Line content: oops"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("job.dat");
    fs::remove("job.ucp");
    if (!c.text.empty()) write_file("job.dat", c.text);
    const RunOutput run = run_pelkin({"job.dat"});
    EXPECT_NE(run.status, 0) << run.screen;
    for (const auto& e : c.expected) EXPECT_NE(run.screen.find(e), std::string::npos) << e << "\n" << run.screen;
    // A refused run leaves no condensed results of its own...
    EXPECT_FALSE(fs::exists("job.ucp"));
    // ... and those of an earlier run whole.
    write_file("job.ucp", " earlier results\n");
    EXPECT_NE(run_pelkin({"job.dat"}).status, 0);
    EXPECT_EQ(read_file("job.ucp"), " earlier results\n");
  }
}

// A run without a solution, and a job whose tolerated lines leave nothing to test.
TEST(PelkinProgram, NoSolutionAndTooManyToleratedLines) {
  copy_data("pbso4.dat");
  // The PbSO4 lines searched as cubic only.
  std::string job = read_file("pbso4.dat");
  job.replace(job.find("20 2 1 1 1 1 0 0"), 16, "20 2 1 0 0 0 0 0");
  write_file("cubic.dat", job);
  RunOutput run = run_pelkin({"cubic.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(run.screen.find("                ! N O   S O L U T I O N !\n"), std::string::npos);
  EXPECT_NE(read_file("cubic.ind").find("NO SOLUTION"), std::string::npos);
  const std::string ord = read_file("cubic.ord");
  EXPECT_EQ(ord.find("SOLUTION NUMBER"), std::string::npos);
  EXPECT_NE(ord.find("PELKIN04 : USEFUL REFERENCES"), std::string::npos);
  EXPECT_NE(ord.find("INPUT DATA"), std::string::npos);

  write_file("tolerated.dat", si_job("5 2 1 0 0 0 0 0", "0.02 10 4 0 0", si_lines));
  run = run_pelkin({"tolerated.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string ind = read_file("tolerated.ind");
  EXPECT_NE(ind.find(" The number of tolerated lines is equal or greater than\n the number of input lines !!\n"),
            std::string::npos);
  EXPECT_EQ(ind.find("SEARCH OF CUBIC"), std::string::npos);
  EXPECT_TRUE(fs::exists("tolerated.ord"));
}

// Unsorted lines with a duplicate, a known zero shift and the progressive
// tolerance of unindexed lines: the Si cell is still found.
TEST(PelkinProgram, UnsortedLinesKnownZeroAndProgressiveTolerance) {
  const std::string lines = "47.325\n28.464\n56.145\n47.325\n69.154\n76.400\n88.055\n94.978\n106.736\n";
  write_file("si_shift.dat", si_job("8 2 1 0 0 0 0 0", "0.02 10 -1 -0.02 0", lines));
  const RunOutput run = run_pelkin({"si_shift.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  const auto sols = solutions("si_shift.ucp");
  ASSERT_FALSE(sols.empty());
  EXPECT_NEAR(sols[0].p[0], 5.4307, 0.002);
  const std::string ind = read_file("si_shift.ind");
  EXPECT_NE(ind.find("SEARCH OF SOLUTIONS WITH A ZERO ERROR ON INPUT DATA =-0.020 Deg. 2Theta"), std::string::npos);
  EXPECT_NE(ind.find("INPUT LINES: (-) 1"), std::string::npos);
  EXPECT_NE(ind.find(" NUMBER OF UNINDEXED LINES =  0"), std::string::npos);
  EXPECT_NE(ind.find(" NUMBER OF UNINDEXED LINES =  1"), std::string::npos);
  // The duplicate 47.325 is gone: eight lines listed.
  EXPECT_NE(ind.find("LINES INPUT      =    8"), std::string::npos);
}

// The settings file: found here or in the ONDREL folder, its keys read
// with case ignored and its values as written, and written back at the end
// of the run; it decides the CELREF
// and Crysfire files.
TEST(PelkinProgram, SettingsFileDecidesTheCellFilesAndIsWrittenBack) {
  const std::string defaults_tail =
      " \n[CRYSFIRE]\ncreate_CRY_input_file=y\n\n[EXPO]\ncreate_expo_input_file=n\n!space_group=P 21 21 21\n"
      "!structure=struct\n!cell_content=C4 H9 O6 N1\n";
  const std::string head = "! Setting file for PELKIN04 (Linux/Windows console)\n \n[ONDREL]\n";
  struct Case {
    const char* what;
    const char* ini;  // nullptr: no settings file
    bool in_suite_folder;
    bool cry_written;
    std::string written;
  };
  const Case cases[] = {
      {"no file", nullptr, false, true, head + "create_PCR_input_file=y\n" + defaults_tail},
      {"no file here, the suite's folder", nullptr, true, true, head + "create_PCR_input_file=y\n" + defaults_tail},
      {"empty value and capitals", "  CREATE_PCR_INPUT_FILE=\nCreate_CRY_Input_File = N\n", false, false,
       head + "create_PCR_input_file=n\n \n[CRYSFIRE]\ncreate_CRY_input_file=n\n\n[EXPO]\ncreate_expo_input_file=n\n"
              "!space_group=P 21 21 21\n!structure=struct\n!cell_content=C4 H9 O6 N1\n"},
      {"missing irf file and expo defaults",
       "create_PCR_input_file=y\nirf_file=nothere.irf\ncreate_CRY_input_file=y\ncreate_expo_input_file=Y\n"
       "!structure=mine\n",
       false, true,
       head + "create_PCR_input_file=y\n \n[CRYSFIRE]\ncreate_CRY_input_file=y\n\n[EXPO]\ncreate_expo_input_file=y\n"
              "space_group=P 4/m m m\nstructure=expo structure\ncell_content=C4 O6 H9 N1\n"},
      {"expo texts keep their case",
       "create_PCR_input_file=n\ncreate_expo_input_file=y\nstructure=Quartz\ncell_content= Si 3 O 6\n", false,
       false,
       head + "create_PCR_input_file=n\n \n[CRYSFIRE]\ncreate_CRY_input_file=n\n\n[EXPO]\ncreate_expo_input_file=y\n"
              "space_group=\nstructure=Quartz\ncell_content= Si 3 O 6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path here = fs::current_path();
    const fs::path dir = here / (std::string("case_") + std::to_string(&c - cases));
    fs::create_directories(dir / "suite");
    fs::current_path(dir);
    copy_data("rutile.dat");
    if (c.ini != nullptr) write_file("pelkin04.ini", c.ini);
    if (c.in_suite_folder) setenv("ONDREL", (dir / "suite").string().c_str(), 1);
    else unsetenv("ONDREL");
    const RunOutput run = run_pelkin({"rutile.dat"});
    unsetenv("ONDREL");
    EXPECT_EQ(run.status, 0) << run.screen;
    const std::string ini = c.in_suite_folder ? "suite/pelkin04.ini" : "pelkin04.ini";
    EXPECT_EQ(read_file(ini), c.written);
    if (c.in_suite_folder) EXPECT_FALSE(fs::exists("pelkin04.ini"));
    EXPECT_EQ(fs::exists("rutile_1.cry"), c.cry_written);
    EXPECT_EQ(fs::exists("rutile_pelkin_cell.sum"), c.cry_written);
    if (c.cry_written) {
      EXPECT_EQ(read_file("rutile_1.cry"),
                "Pelkin04 solution: 1 (Automatic generated CRY file)\nTETR\nP4/mmm\n    4.5930    4.5930    2.9590   "
                "90.0000   90.0000   90.0000\n");
      EXPECT_NE(run.screen.find(" ==> rutile_1.cry file has been created (CELREF format)"), std::string::npos);
      const std::string sum = std::regex_replace(read_file("rutile_pelkin_cell.sum"),
                                                 std::regex("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d"),
                                                 "dd/mm/yy hh:mm:ss");
      EXPECT_EQ(sum, "1520047.60     62.420  1.00 P    PELKIN4C dd/mm/yy hh:mm:ss          4.5930   4.5930   2.9590  "
                     "90.000  90.000  90.000\n");
    }
    fs::current_path(here);
  }
}

// A settings file in the layout the program writes comes back byte for
// byte from a run that does not change it: values in capitals stay so (a
// second copy of the program rewriting the first one's file gave "f d -3
// m"), and an IRF file named in mixed case is found (its lower-cased name
// is no file here, so the menu was shown instead).
// A suite installed read-only for a group (ONDREL naming it) and no
// pelkin04.ini in the user's folder: the README's run writes every result
// as with a suite folder it can write, then ends with its error report on
// the settings file and status 1 (the README asks for a copy of the
// settings in the working folder).
TEST(PelkinProgram, AReadOnlySuiteFolderEndsTheRunOnTheSettingsFileAfterEveryResult) {
  const auto files_of = [](const fs::path& folder) {
    std::map<std::string, std::string> f;
    for (const auto& e : fs::directory_iterator(folder))
      if (const std::string name = e.path().filename().string();
          e.is_regular_file() && name != "stdin.txt" && name != "stdout.txt")
        // (and the date and time of the cell summary's line: the two runs
        // may fall in two seconds)
        f[name] = std::regex_replace(masked(read_file(e.path().string())),
                                     std::regex("[0-9]{2}/[0-9]{2}/[0-9]{2} +[0-9]{2}:[0-9]{2}:[0-9]{2}"),
                                     "dd/mm/yy hh:mm:ss");
    return f;
  };
  const fs::path top = fs::current_path();
  // The README's run in `work` with `suite` as the suite folder.
  const auto run_in = [&](const fs::path& work, const fs::path& suite) {
    fs::create_directories(work);
    write_file((work / "pbso4.dat").string(), read_file(data_file("pbso4.dat")));
    fs::current_path(work);
    setenv("ONDREL", (top / suite).c_str(), 1);
    const auto r = run_pelkin({"pbso4.dat"}, "n\n");
    fs::current_path(top);
    unsetenv("ONDREL");
    return r;
  };
  fs::create_directories("writable/suite");
  const auto want = run_in("writable/work", "writable/suite");
  ASSERT_EQ(want.status, 0) << want.screen;
  brtl_test::ReadOnlyFolder suite("suite");
  if (!suite.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  const auto r = run_in("work", "suite");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find((top / "suite/pelkin04.ini").string()), std::string::npos) << r.screen;
  EXPECT_EQ(files_of("work"), files_of("writable/work"));
}

TEST(PelkinProgram, SettingsFileValuesKeepTheirCase) {
  write_file("Si.irf", "title line\nJOBTxrays\n  WAVE 1.540598 1.540598 0.0\n 0.01 -0.02 0.03 0.0 0.0 0.0\n");
  const std::string ini =
      "! Setting file for PELKIN04 (Linux/Windows console)\n \n[ONDREL]\ncreate_PCR_input_file=n\n"
      "irf_file=Si.irf\n \n[CRYSFIRE]\ncreate_CRY_input_file=n\n\n[EXPO]\ncreate_expo_input_file=y\n"
      "space_group=F d -3 m\nstructure=Silicon\ncell_content=Si 8\n";
  copy_data("si.dat");
  write_file("pelkin04.ini", ini);
  RunOutput run = run_pelkin({"si.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(read_file("pelkin04.ini"), ini);
  // The IRF file is the one named: no menu, and its resolution in the PCR file.
  std::string with_pcr = ini;
  with_pcr.replace(with_pcr.find("create_PCR_input_file=n"), 23, "create_PCR_input_file=y");
  with_pcr.replace(with_pcr.find("create_expo_input_file=y"), std::string::npos,
                   "create_expo_input_file=n\n!space_group=P 21 21 21\n!structure=struct\n!cell_content=C4 H9 O6 N1\n");
  write_file("pelkin04.ini", with_pcr);
  run = run_pelkin({"si.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(run.screen.find("Select the option"), std::string::npos) << run.screen;
  ASSERT_TRUE(fs::exists("si_1.pcr")) << run.screen;
  EXPECT_NE(read_file("si_1.pcr").find("  0.0100 -0.0200  0.0300"), std::string::npos) << read_file("si_1.pcr");
  EXPECT_EQ(read_file("pelkin04.ini"), with_pcr);
}

// A run that makes no EXPO file (its line says no, or is missing) writes
// back the space group, structure and cell content the settings gave: they
// were replaced by the commented examples, and the user's values were lost.
TEST(PelkinProgram, SettingsOfTheExpoFileAreKeptWhenNoneIsMade) {
  const std::string values = "space_group=F d -3 m\nstructure=Silicon\ncell_content=Si 8\n";
  for (const auto& [name, expo_line] : {std::pair<std::string, std::string>{"no", "create_expo_input_file=n\n"},
                                        {"missing", ""}}) {
    SCOPED_TRACE(name);
    const fs::path here = fs::current_path();
    fs::create_directories(here / name);
    fs::current_path(here / name);
    copy_data("si.dat");
    write_file("pelkin04.ini", "create_PCR_input_file=n\ncreate_CRY_input_file=n\n" + expo_line + values);
    const RunOutput run = run_pelkin({"si.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_FALSE(fs::exists("si_1_expo.in"));
    const std::string ini = read_file("pelkin04.ini");
    EXPECT_NE(ini.find("[EXPO]\ncreate_expo_input_file=n\n" + values), std::string::npos) << ini;
    fs::current_path(here);
  }
}

// The IRF file's name and the structure's name are text: names that hold
// words read like numbers that are not finite go into the EXPO file and the
// settings file as they were typed, the PCR file is made and the run ends
// with status 0 (it ended with status 1, the old settings kept).
TEST(PelkinProgram, NamesOfNonFiniteWordsAreWrittenAsText) {
  const std::string irf = "Fe at inf K NaN.irf";
  write_file(irf, "title line\nJOBTxrays\n  WAVE 1.540598 1.540598 0.0\n 0.01 -0.02 0.03 0.0 0.0 0.0\n");
  copy_data("rutile.dat");
  write_file("pelkin04.ini", "create_PCR_input_file=y\ncreate_CRY_input_file=n\ncreate_expo_input_file=y\n");
  // the instrument menu's IRF option and its file, then the EXPO questions
  const RunOutput run = run_pelkin({"rutile.dat"}, "9\n" + irf + "\nFe at inf K NaN\n\nTi 2 O 4\n");
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(run.screen.find("not finite"), std::string::npos) << run.screen;
  ASSERT_TRUE(fs::exists("rutile_1.pcr")) << run.screen;
  EXPECT_NE(read_file("rutile_1.pcr").find("  0.0100 -0.0200  0.0300"), std::string::npos);
  struct Want {
    const char* file;
    const char* line;
  };
  for (const Want& w : {Want{"rutile_1_expo.in", "%struct  Fe at inf K NaN"}, Want{"rutile_1_expo.in", "%job     Fe at inf K NaN"},
                        Want{"rutile_1_expo.in", "   cont  Ti 2 O 4"}, Want{"pelkin04.ini", "irf_file=Fe at inf K NaN.irf"},
                        Want{"pelkin04.ini", "structure=Fe at inf K NaN"}, Want{"pelkin04.ini", "cell_content=Ti 2 O 4"}}) {
    SCOPED_TRACE(std::string(w.file) + ": " + w.line);
    ASSERT_TRUE(fs::exists(w.file)) << run.screen;
    const std::string text = "\n" + read_file(w.file);
    EXPECT_NE(text.find("\n" + std::string(w.line) + "\n"), std::string::npos) << text;
  }
}

// A settings line whose key holds bytes that are no ASCII text (a Latin-1
// byte, a control byte) names no setting: it was read as a missing key, a
// "yes" became "no" and the rewritten file lost the line.  Such a line is
// refused with its file and line, before anything is written, the old
// file whole.  A yes/no value that is neither yes nor no is told with its
// file and line and read as no; bytes of another code page in a text value
// are the user's text and are kept.
TEST(PelkinProgram, SettingsLinesThatNameNoSettingAreTold) {
  struct Case {
    const char* what;
    std::string ini;
    int status;
    std::string said;  // on the screen
    bool cry_written;
  };
  const std::string ending = "create_PCR_input_file=n\n";
  const Case cases[] = {
      {"a Latin-1 byte in a key", "create_CRY_\xE9input_file=y\n" + ending, 1,
       " ! ERROR READING THE pelkin04.ini FILE AT LINE  1!\n => Line content: create_CRY_\xE9input_file=y\n", false},
      {"a control byte in a key, after a section line", "[CRYSFIRE]\n" + ending + "create_\x01CRY_input_file=y\n", 1,
       " ! ERROR READING THE pelkin04.ini FILE AT LINE  3!\n", false},
      {"a yes/no value that is neither", "create_CRY_input_file=1\n" + ending, 0,
       " => WARNING: pelkin04.ini, line 1: \"1\" is neither yes nor no: no is used\n", false},
      {"oui, in capitals, after a comment", "! mine\nCREATE_CRY_INPUT_FILE = OUI\n" + ending, 0,
       " => WARNING: pelkin04.ini, line 2: \"OUI\" is neither yes nor no: no is used\n", false},
      {"yes and no are no fault", "create_CRY_input_file=Yes\nCREATE_PCR_INPUT_FILE=No\n", 0, "", true},
      {"a Latin-1 byte in a comment and in a text value",
       "! r\xE9glages\ncreate_CRY_input_file=y\ncreate_expo_input_file=n\nstructure=ferrit\xE9\n" + ending, 0, "", true},
      // a file the program wrote, cut in a line or before a section: its
      // output was switched off without a word
      {"a line cut short", "! Setting file for PELKIN04 (Linux/Windows console)\ncreate_CRY_i\n" + ending +
       "create_expo_input_file=n\n", 0,
       " => WARNING: pelkin04.ini, line 2: \"create_CRY_i\" is no setting: it is passed over\n", false},
      {"cut before its sections", "! Setting file for PELKIN04 (Linux/Windows console)\n \n[ONDREL]\n" + ending, 0,
       " => WARNING: pelkin04.ini has no line create_CRY_input_file: no CRY file is created\n", false},
      {"a mistyped key", "create_CRY_input_file=y\ncreate_PRC_input_file=n\n", 0,
       " => WARNING: pelkin04.ini, line 2: \"create_PRC_input_file=n\" is no setting: it is passed over\n", true},
      // a line that is no text, before the keys or after them: the run went
      // on with the keys read before it and rewrote the file without the rest
      {"a NUL byte in a line before the keys", "create_CRY_input_file=y\n" + std::string("x\0y\n", 4) + ending, 1,
       "pelkin04.ini, line 2: a NUL byte", false},
      {"a NUL byte in the last line", ending + "create_CRY_input_file=y\nstructure=mine\n" + std::string("!\0\n", 3), 1,
       "pelkin04.ini, line 4: a NUL byte", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path here = fs::current_path();
    const fs::path dir = here / (std::string("settings_") + std::to_string(&c - cases));
    fs::create_directories(dir);
    fs::current_path(dir);
    copy_data("rutile.dat");
    write_file("pelkin04.ini", c.ini);
    const RunOutput run = run_pelkin({"rutile.dat"});
    EXPECT_EQ(run.status, c.status) << run.screen;
    if (!c.said.empty()) EXPECT_NE(run.screen.find(c.said), std::string::npos) << run.screen;
    else EXPECT_EQ(run.screen.find("WARNING"), std::string::npos) << run.screen;
    EXPECT_EQ(fs::exists("rutile_1.cry"), c.cry_written) << run.screen;
    if (c.status != 0) {
      EXPECT_EQ(read_file("pelkin04.ini"), c.ini);
      EXPECT_FALSE(fs::exists("rutile.ind"));
    }
    fs::current_path(here);
  }
}

namespace {

// The lines of a text file.
std::vector<std::string> lines_of(const std::string& name) {
  std::vector<std::string> out;
  std::istringstream in(read_file(name));
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

}  // namespace

// The console answers of the export: the PCR question, the instrument menu
// and its resolution sources, and what they put into the PCR file.
TEST(PelkinProgram, ExportAnswersDecideThePcrFiles) {
  write_file("my.irf", "title line\nJOBTneutrons\n  WAVE 1.594 1.594 0.0\nTHRG 5.0 0.05 160.0\nGEOM psd 0.5\n"
                       "PROF 7 0.1 0.2 0.3\nASYM 0.01 0.02 30.0\n0.15 -0.3 0.25 0.0 0.01 0.0\n");
  fs::create_directories("vireo");
  write_file("vireo/vireo.set", "! plotting settings\nMy resolution parameters (U,V,W)\n! comment\n 0.05 -0.04 0.03\n");
  struct Case {
    const char* what;
    std::string typed;
    const char* vireo;  // VIREO folder or nullptr
    bool written;
    int line;  // a line of the PCR file (0-based) and its text
    std::string text;
    int line2;
    std::string text2;
  };
  const Case cases[] = {
      {"no PCR files", "n\n", nullptr, false, 0, "", 0, ""},
      {"option 0", "y\n0\n", nullptr, false, 0, "", 0, ""},
      {"option 10", "\n10\n", nullptr, false, 0, "", 0, ""},
      {"option x", "\nx\n", nullptr, false, 0, "", 0, ""},
      {"Petrel", "\n4\n", nullptr, true, 2, "   1   0   1  10   2   0   1   1   0   0   1   0   0   0   0   0   0   0   1",
       8, " 1.540598 1.540598  0.0000 40.0000  3.0000  0.0000  0.0000 30.0000  0.0000"},
      {"synchrotron", "\n2\n", nullptr, true, 8, " 1.540598 1.540598  0.0000 40.0000  7.0000  0.0000  0.0000 30.0000  0.0000",
       -8, "  0.0000  0.0000  0.0020  0.0000  0.0000   0.00000   0.00000   0"},
      {"own X-ray, typed", "\n3\n0.01,-0.02,0.03\n", nullptr, true, -8,
       "  0.0100 -0.0200  0.0300  0.0000  0.0000   0.00000   0.00000   0", 0,
       "COMM WPELKIN04 solution (Automatic generated PCR file)"},
      {"own X-ray, two values", "\n3\n0.01 -0.02\n", nullptr, false, 0, "", 0, ""},
      // (values too wide for f8.4 are written whole, not as asterisks)
      {"own X-ray, typed wide", "\n3\n99999,-0.02,1e30\n", nullptr, true, -8,
       " 99999.0000 -0.0200 1000000015047466219876688855040.0000  0.0000  0.0000   0.00000   0.00000   0", 0,
       "COMM WPELKIN04 solution (Automatic generated PCR file)"},
      // (an answer past the 16 characters read is no answer: its W was cut to 0)
      {"own X-ray, past 16 characters", "\n3\n0.0100,-0.0200,0.0300\n", nullptr, false, 0, "", 0, ""},
      {"own neutron, from the plotting settings", "\n8\n", "vireo", true, -8,
       "  0.0500 -0.0400  0.0300  0.0000  0.0000   0.00000   0.00000   0", 2,
       "   1   0   1  10   2   0   1   1   0   0   1   0   0   0   0   0   0   0   1"},
      {"IRF file", "\n9\nmy.irf\n", nullptr, true, 8, " 1.594000 1.594000  0.0000 40.0000 10.0000  0.0000  0.0000 30.0000  0.0000",
       11, "  10 0.30 1.00 1.00 1.00 1.00    5.0000    0.0500  160.0000      0.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path here = fs::current_path();
    const fs::path dir = here / (std::string("export_") + std::to_string(&c - cases));
    fs::create_directories(dir);
    fs::current_path(dir);
    copy_data("si.dat");
    if (c.vireo != nullptr) setenv("VIREO", (here / c.vireo).string().c_str(), 1);
    fs::copy_file(here / "my.irf", "my.irf");
    const RunOutput run = run_pelkin({"si.dat"}, c.typed);
    unsetenv("VIREO");
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(fs::exists("si_1.pcr"), c.written) << run.screen;
    if (c.written) {
      const auto L = lines_of("si_1.pcr");
      ASSERT_EQ(L.size(), 57u);
      auto at = [&](int k) { return L[k < 0 ? L.size() + k : k]; };
      EXPECT_EQ(at(c.line), c.text);
      EXPECT_EQ(at(c.line2), c.text2);
      EXPECT_NE(run.screen.find(" ==> si_1.pcr file has been created (Ondrel input file)"), std::string::npos);
    }
    // The answer to the PCR question is kept for the next runs.
    EXPECT_NE(read_file("pelkin04.ini").find(std::string("create_PCR_input_file=") + (c.typed[0] == 'n' ? "n" : "y")),
              std::string::npos);
    fs::current_path(here);
  }
}

// A negative instrument code in the header (the older Vireo writes -99 for
// a pattern of no known format) exports no solution, as the code of no
// format: the run said nothing of the PCR files it did not make.
TEST(PelkinProgram, ANegativeInstrumentCodeSaysThatNoPcrFileIsMade) {
  for (const char* code : {"-1", "-99"}) {
    SCOPED_TRACE(code);
    fs::remove("si_1.pcr");
    std::string text = read_file(data_file("si.dat"));
    const std::size_t at = text.find("! INSTRM:");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, std::string("! INSTRM: ") + code);
    write_file("si.dat", text);
    const RunOutput run = run_pelkin({"si.dat"}, "y\n3\n0.01,-0.02,0.03\n");
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find(std::string(" ! file si.dat, line 3: INSTRM ") + code +
                              " names no data format (a code of 0 or more): no PCR file is made for the solutions !"),
              std::string::npos)
        << run.screen;
    EXPECT_FALSE(fs::exists("si_1.pcr"));
  }
}

// Answers typed from a file saved as UTF-16 are refused as any text file
// of that kind is: the run says so and ends with status 1, rather than
// taking them for answers that choose nothing and ending as if it had.
TEST(PelkinProgram, AnswersInUtf16AreRefused) {
  copy_data("si.dat");
  std::string typed;
  for (const char c : std::string("y\n3\n0.01,-0.02,0.03\n")) typed += std::string{c, '\0'};
  const RunOutput run = run_pelkin({"si.dat"}, "\xFF\xFE" + typed);
  EXPECT_EQ(run.status, 1) << run.screen;
  EXPECT_NE(run.screen.find("UTF-16"), std::string::npos) << run.screen;
  EXPECT_FALSE(fs::exists("si_1.pcr"));
}

// Resolution values, background points and typed U, V, W that are not
// finite go into no PCR file: a file's line is named and the run ends with
// status 1; a typed answer is not taken (no PCR file, as for an unreadable
// one).
TEST(PelkinProgram, ExportValuesThatAreNotFiniteAreRefused) {
  const std::string no_instrument = " => WARNING: no instrument was chosen: no PCR file is created\n";
  const std::string irf = "title line\nJOBTxrays\n  WAVE 1.5406 1.5444 0.5\nPROF 7 0.1 0.2 0.3\n0.01 -0.01 0.01 0 0 0\n";
  struct Case {
    const char* what;
    std::string file, text;  // a file written beside the job
    std::string typed;
    int status;
    std::string message;  // on the screen
  };
  const Case cases[] = {
      {"inf in the IRF's WAVE line", "my.irf", irf.substr(0, irf.find("0.5")) + "inf\n" + irf.substr(irf.find("PROF")),
       "\n9\nmy.irf\n", 1, " ! ERROR READING THE my.irf FILE AT LINE  3!\n => Line content: WAVE 1.5406 1.5444 inf"},
      {"nan in the IRF's resolution line", "my.irf", irf.substr(0, irf.rfind("0.01 -0.01")) + "0.01 nan 0.01 0 0 0\n",
       "\n9\nmy.irf\n", 1, " ! ERROR READING THE my.irf FILE AT LINE  5!"},
      {"a word glued to the IRF's wavelength", "my.irf", brtl_test::with_line(irf, 3, "WAVE 1.5406abc 1.5444 0.5"),
       "\n9\nmy.irf\n", 1, " ! ERROR READING THE my.irf FILE AT LINE  3!\n => Line content: WAVE 1.5406abc"},
      {"a word glued to the IRF's detector value", "my.irf", brtl_test::with_line(irf, 2, "GEOM psd 0.5abc"),
       "\n9\nmy.irf\n", 1, " ! ERROR READING THE my.irf FILE AT LINE  2!"},
      {"a wavelength of 1e30 in the IRF", "my.irf", brtl_test::with_line(irf, 3, "WAVE 1e30 1.5444 0.5"),
       "\n9\nmy.irf\n", 1, " ! ERROR READING THE my.irf FILE AT LINE  3!\n => Line content: WAVE 1e30"},
      {"a profile function 99999 in the IRF", "my.irf", brtl_test::with_line(irf, 4, "PROF 99999 0.1 0.2 0.3"),
       "\n9\nmy.irf\n", 1, " ! ERROR READING THE my.irf FILE AT LINE  4!"},
      {"-inf in the background points", "si_background.xy", "10.0 120.5\n50.0 -inf\n", "\n1\n", 1,
       " ! ERROR READING THE si_background.xy FILE AT LINE  2!"},
      // Answers that choose no instrument end the export, and say so.
      {"typed U, V, W", "", "", "\n3\n0.01,inf,0.03\n", 0, no_instrument},
      {"typed U, V, W with a word glued", "", "", "\n3\n0.01abc,-0.02,0.03\n", 0, no_instrument},
      {"an option with a word glued", "", "", "\n3abc\n", 0, no_instrument},
      {"an option beyond the menu", "", "", "\n12\n", 0, no_instrument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path here = fs::current_path();
    const fs::path dir = here / (std::string("finite_") + std::to_string(&c - cases));
    fs::create_directories(dir);
    fs::current_path(dir);
    copy_data("si.dat");
    if (!c.file.empty()) write_file(c.file, c.text);
    const RunOutput run = run_pelkin({"si.dat"}, c.typed);
    EXPECT_EQ(run.status, c.status) << run.screen;
    EXPECT_FALSE(fs::exists("si_1.pcr")) << run.screen;
    if (!c.message.empty()) EXPECT_NE(run.screen.find(c.message), std::string::npos) << run.screen;
    fs::current_path(here);
  }
}

// Asymmetry, range and shape values of an IRF file that do not fit the
// PCR file's fields are written whole (the refinement reads them in free
// format); the fields keep their widths for every value that fits.
TEST(PelkinProgram, WideIrfValuesAreWrittenWholeInThePcrFile) {
  copy_data("si.dat");
  write_file("my.irf", "title line\nJOBTxrays\n  WAVE 1.5406 1.5444 0.5\nTHRG 5.0 0.05 123456.0\n"
                       "PROF 5 123.5 0.2 0.3\nASYM 1000 -2000 30\n0.01 -0.01 0.01 0 0 0\n");
  const RunOutput run = run_pelkin({"si.dat"}, "\n9\nmy.irf\n");
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string pcr = read_file("si_1.pcr");
  EXPECT_EQ(pcr.find('*'), std::string::npos) << pcr;
  EXPECT_NE(pcr.find(" 1.00000 0.00000 0.00000 0.00000 1000.00000 -2000.00000\n"), std::string::npos) << pcr;
  EXPECT_NE(pcr.find("    5.0000    0.0500 123456.0000"), std::string::npos) << pcr;
  EXPECT_NE(pcr.find(" 123.50   0.0000"), std::string::npos) << pcr;
}

// EXPO files when the settings ask for them, with the answers of the dialogue.
TEST(PelkinProgram, ExpoFileFromTheDialogue) {
  copy_data("si.dat");
  write_file("si_background.xy", "! background\n10.0 120.5\n#\n50.0, 80.25\n");
  write_file("pelkin04.ini", "create_PCR_input_file=y\ncreate_expo_input_file=y\n");
  const RunOutput run = run_pelkin({"si.dat"}, "\n  Silicon\n  N\n\nSi 8\n");
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(read_file("si_1_expo.in"),
            "%struct    Silicon\n%job       Silicon\n%init\n%data\n   cont  Si 8\n   wave   1.540598\n"
            "   cell     5.430700   5.430700   5.430700  90.000000  90.000000  90.000000\n   space P 21 21 21\n"
            "   ref2  expo.hkl\n%continue\n");
  EXPECT_NE(run.screen.find(" => The current Space group is: P m 3 m  accept it? (y/n): "), std::string::npos);
  const auto L = lines_of("si_1.pcr");
  EXPECT_EQ(L[2], "   0   5   1   2   2   0   1   1   0   0   1   0   0   0   0   0   0   0   1");
  EXPECT_EQ(L[15], "       10.000      120.500");
  EXPECT_EQ(L[16], "       50.000       80.250");
  const std::string ini = read_file("pelkin04.ini");
  EXPECT_NE(ini.find("create_expo_input_file=y\nspace_group=P 21 21 21\nstructure=  Silicon\ncell_content=Si 8\n"),
            std::string::npos)
      << ini;
}

// A typed space group that is no symbol of the tables, or a cell content
// whose count of atoms is no number above 0, was kept as typed ("F d nan m",
// "Si nan") in the EXPO file and the settings file.  It is told, that
// solution gets no EXPO file, and the settings keep what they held; the
// answers that can be taken are.
TEST(PelkinProgram, ExpoAnswersThatCannotGoIntoTheFileAreTold) {
  struct Case {
    const char* what;
    const char* typed;  // after the structure name
    std::string said;
    const char* space_group;  // in the EXPO file; nullptr: no file
    const char* cell_content;
  };
  const Case cases[] = {
      {"nan in the symbol", "n\nF d nan m\nSi 8\n", "\"F d nan m\" is no space group symbol", nullptr, nullptr},
      {"inf in the symbol", "n\nF d -inf m\nSi 8\n", "\"F d -inf m\" is no space group symbol", nullptr, nullptr},
      {"a word that is no symbol", "n\nSilicon\nSi 8\n", "\"Silicon\" is no space group symbol", nullptr, nullptr},
      {"nan as a count", "y\nSi nan\n", "\"nan\" of the cell content is no count of atoms", nullptr, nullptr},
      {"inf as a count", "y\nSi -inf\n", "\"-inf\" of the cell content is no count of atoms", nullptr, nullptr},
      {"a count of 0", "y\nSi 0\n", "\"0\" of the cell content is no count of atoms", nullptr, nullptr},
      {"a count beyond any cell", "y\nSi 1e39\n", "\"1e39\" of the cell content is no count of atoms", nullptr,
       nullptr},
      {"a count glued to its element", "y\nSi8 C1e39\n", "\"1e39\" of the cell content is no count", nullptr, nullptr},
      // a count with a character pasted into it (an element "l" of 6 atoms)
      {"a letter l for a one", "y\nSi 8 O l6\n",
       "\"l6\" of the cell content is no count of atoms: a letter l for a one in the number 'l6'", nullptr, nullptr},
      {"a symbol with its blanks and counts", "n\n  F d -3 m\nSi 8, O 16\n", "", "  F d -3 m", "Si 8, O 16"},
      {"counts glued and fractional", "y\nC4 O6.5 H9 N1\n", "", "P m 3 m", "C4 O6.5 H9 N1"},
      {"empty answers", "n\n\n\n", "", "P 21 21 21", "C4 O6 H9 N1"},
      // a tab typed between words stands for a blank (it refused the
      // symbol, and was kept in the cell content of the files)
      {"tabs in the symbol", "n\nF\td -3\tm\nSi 8\n", "", "F d -3 m", "Si 8"},
      {"tabs in the cell content", "y\nSi\t8\tO 16\n", "", "P m 3 m", "Si 8 O 16"},
  };
  const std::string before = "create_PCR_input_file=y\ncreate_expo_input_file=y\nspace_group=P 1\ncell_content=C 1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path here = fs::current_path();
    const fs::path dir = here / (std::string("expo_") + std::to_string(&c - cases));
    fs::create_directories(dir);
    fs::current_path(dir);
    copy_data("si.dat");
    write_file("pelkin04.ini", before);
    const RunOutput run = run_pelkin({"si.dat"}, std::string("\nSilicon\n") + c.typed);
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(fs::exists("si_1.pcr"));
    const std::string ini = read_file("pelkin04.ini");
    if (c.space_group == nullptr) {
      EXPECT_NE(run.screen.find(" => WARNING: " + c.said), std::string::npos) << run.screen;
      EXPECT_NE(run.screen.find(": no EXPO file is created\n"), std::string::npos) << run.screen;
      EXPECT_FALSE(fs::exists("si_1_expo.in"));
      EXPECT_EQ(run.screen.find("si_1_expo.in file has been created"), std::string::npos) << run.screen;
      EXPECT_NE(ini.find("space_group=P 1\nstructure=Silicon\ncell_content=C 1\n"), std::string::npos) << ini;
    } else {
      EXPECT_EQ(run.screen.find("WARNING"), std::string::npos) << run.screen;
      const std::string expo = read_file("si_1_expo.in");
      EXPECT_NE(expo.find(std::string("   cont  ") + c.cell_content + "\n"), std::string::npos) << expo;
      EXPECT_NE(expo.find(std::string("   space ") + c.space_group + "\n"), std::string::npos) << expo;
      EXPECT_NE(ini.find(std::string("space_group=") + c.space_group + "\nstructure=Silicon\ncell_content=" +
                         c.cell_content + "\n"),
                std::string::npos)
          << ini;
    }
    fs::current_path(here);
  }
}

// A zero-point shift found from lines that are orders of one another, and
// the review of a solution with all input lines when the searches used fewer.
TEST(PelkinProgram, ZeroPointSearchAndReviewWithAllLines) {
  std::string shifted;
  for (double t : {28.444, 47.305, 56.125, 69.134, 76.380, 88.035, 94.958, 106.716, 114.099, 127.555})
    shifted += std::to_string(t + 0.06) + "\n";
  write_file("siz.dat", si_job("10 2 1 0 0 0 0 0", "0.02 10 0 1 0", shifted));
  RunOutput run = run_pelkin({"siz.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(read_file("siz.ind").find("SEARCH OF SOLUTIONS WITH A ZERO ERROR ON INPUT DATA =-0.060 Deg. 2Theta\n\n"
                                      ">>>>                            Search No. 1 (1/1)"),
            std::string::npos);
  auto sols = solutions("siz.ucp");
  ASSERT_EQ(sols.size(), 1u);
  EXPECT_NEAR(sols[0].p[0], 5.4307, 0.0005);

  copy_data("pbso4.dat");
  std::string job = read_file("pbso4.dat");
  job.replace(job.find("20 2 1 1 1 1 0 0"), 16, "15 2 0 0 0 1 0 0");
  write_file("review.dat", job);
  run = run_pelkin({"review.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  sols = solutions("review.ucp");
  ASSERT_EQ(sols.size(), 1u);  // one line per solution, reviewed or not
  const std::string ind = read_file("review.ind");
  const std::size_t review = ind.find("THE SOLUTION IS NOW USED TO TRY TO INDEX ALL INPUT  22 LINES :");
  ASSERT_NE(review, std::string::npos);
  EXPECT_NE(ind.find(".- LINES INPUT      =   22", review), std::string::npos);
  EXPECT_NE(ind.find("* AVERAGE 2-Theta DIFFERENCE FOR INDEXED LINES =", review), std::string::npos);
  EXPECT_NE(ind.find("1.- M( 20) =", review), std::string::npos);
  EXPECT_NE(ind.find("3.- F( 21) =", review), std::string::npos);
  // The sorted listing copies the solution's block with its review.
  EXPECT_NE(read_file("review.ord").find("THE SOLUTION IS NOW USED TO TRY TO INDEX ALL INPUT  22 LINES :"),
            std::string::npos);
}

// With the molecular weight and the density the volume domains follow the
// number of formula units: rutile (TiO2, 79.87 g/mol, 4.25 g/cm3) is found
// in the domain of Z = 2.
TEST(PelkinProgram, DensityDomainsByFormulaUnits) {
  copy_data("rutile.dat");
  std::string job = read_file("rutile.dat");
  job.replace(job.find("1.540598 0.0 0.0 0.0 "), 21, "1.540598 79.87 4.25 0.1 ");
  write_file("dens.dat", job);
  const RunOutput run = run_pelkin({"dens.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string ind = read_file("dens.ind");
  EXPECT_NE(ind.find("  MOLECULAR WEIGHT =  79.8700  MEASURED DENSITY =  4.2500 +-  0.1000 G CM(-3)"), std::string::npos);
  // V1 = 79.87 / 0.602253 / 4.35 and V2 = 79.87 / 0.602253 / 4.15, times Z.
  EXPECT_NE(ind.find("LOWER BOUND =      30.49 A**3     HIGHER BOUND =      31.96 A**3"), std::string::npos);
  EXPECT_NE(ind.find("LOWER BOUND =      60.97 A**3     HIGHER BOUND =      63.91 A**3"), std::string::npos);
  EXPECT_NE(ind.find("NUMBER OF MOLECULES IN THE UNIT CELL :         Z=  2"), std::string::npos);
  const auto sols = solutions("dens.ucp");
  ASSERT_EQ(sols.size(), 1u);
  EXPECT_NEAR(sols[0].p[0], 4.593, 0.001);
}

// The triclinic search finds the lattice of a P 1 cell; the reduced cell of
// the listing is its Niggli cell (cctbx). With fewer than eight lines the
// search is passed over with a line in the listing, the run goes on.
TEST(PelkinProgram, TriclinicCellAndItsReducedForm) {
  copy_data("triclinic.dat");
  RunOutput run = run_pelkin({"triclinic.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  const auto sols = solutions("triclinic.ucp");
  ASSERT_FALSE(sols.empty()) << run.screen;
  EXPECT_EQ(sols[0].system, "Tricl.  ");
  const std::string ind = read_file("triclinic.ind");
  std::smatch m;
  const std::regex red("REDUCED CELL :\\n A= *([0-9.]+) B= *([0-9.]+) C= *([0-9.]+)  ALP= *([0-9.]+) BET= *([0-9.]+) "
                       "GAM= *([0-9.]+)");
  ASSERT_TRUE(std::regex_search(ind, m, red)) << ind;
  std::vector<double> got;
  for (int k = 1; k <= 6; ++k) got.push_back(std::stod(m[k]));
  const auto niggli = known_cells().at("triclinic").second;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], niggli[k], 0.01) << k;
  for (int k = 3; k < 6; ++k) EXPECT_NEAR(got[k], niggli[k], 0.05) << k;
  EXPECT_NE(ind.find("SEARCH OF TRICLINIC SOLUTION(S)"), std::string::npos);

  // With a density the triclinic domains follow the formula units: Z = 1 of
  // 100 g/mol at 0.7517 +- 0.03 g/cm3 holds the cell of 220.9 A^3.
  std::string job = read_file("triclinic.dat");
  job.replace(job.find("1.540598 0.0 0.0 0.0 "), 21, "1.540598 100.0 0.7517 0.03 ");
  write_file("tric_dens.dat", job);
  run = run_pelkin({"tric_dens.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string dind = read_file("tric_dens.ind");
  EXPECT_NE(dind.find("        TRICLINIC SYSTEM\n        ----------------\n\n  VOLUME DOMAIN BEING SCANNED :\n  "
                      "===========================\n             LOWER BOUND =     212.41 A**3     HIGHER BOUND =     "
                      "230.07 A**3"),
            std::string::npos)
      << dind;
  EXPECT_NE(dind.find("NUMBER OF MOLECULES IN THE UNIT CELL :         Z=  1"), std::string::npos);
  EXPECT_EQ(solutions("tric_dens.ucp").size(), 1u);

  write_file("short.dat", si_job("7 2 0 0 0 0 0 1", "0.02 10", "28.444\n47.305\n56.125\n69.134\n76.380\n88.035\n94.958\n"));
  run = run_pelkin({"short.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(read_file("short.ind").find("FEWER THAN 8 INPUT LINES: THE TRICLINIC SEARCH IS NOT CARRIED OUT"),
            std::string::npos);
  EXPECT_NE(run.screen.find("! N O   S O L U T I O N !"), std::string::npos);
}

// One line of the cimetidine job changed as a mistyped or damaged file has
// it: the run stops at once with the line, a non-zero status and no
// solution written.
TEST(PelkinProgram, ValuesOutOfBoundsStopWithTheFileAndLine) {
  struct Case {
    int line;
    std::string text;
  };
  const Case cases[] = {
      {7, "25.0 25.0 25.0 0.0 2000.0 inf 125.0"},      // BEMIN never ends the search
      {7, "25.0 25.0 25.0 0.0 2000.0 90.0 nan"},
      {7, "25.0 25.0 25.0 0.0 2000.0 180.0 125.0"},    // BEMIN of 180 degrees
      {7, "25.0 25.0 25.0 0.0 2000.0 90.0 200.0"},
      {7, "25.0 25.0 1e30 0.0 2000.0 90.0 125.0"},
      {7, "25.0 25.0 25.0 -1e30 2000.0 90.0 125.0"},   // a count of volume shells
      {7, "25.0 25.0 25.0 0.0 2e9 90.0 125.0"},
      {8, "4294967296 0.0 0.0 0.0"},                   // a wavelength converted to an integer
      {8, "inf 0.0 0.0 0.0"},
      {8, "1.529040 nan 0.0 0.0"},
      {4, "! WAVE:  1.529040  -2147483648  0.000"},
      {4, "! WAVE:  inf  1.529040  0.000"},
      {9, "nan 10.0 0 0 0 0 0"},
      {9, "0.030 10.0 0 nan 0 0 0"},
      {12, "inf"},
      // 2theta positions no diffraction line has
      {14, "200"},
      {14, "180.5"},
      {14, "1e30"},
      {14, "2147483648"},
      {14, "-5"},
  };
  copy_data("cime.dat");
  const std::string base = read_file("cime.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("cime.dat", brtl_test::with_line(base, c.line, c.text));
    const RunOutput run = run_pelkin({"cime.dat"});
    EXPECT_NE(run.status, 0);
    const std::string at = " ! ERROR READING THE cime.dat FILE AT LINE " + (c.line < 10 ? " " : std::string()) +
                           std::to_string(c.line) + "!\n => Line content: ";
    EXPECT_NE(run.screen.find(at), std::string::npos) << run.screen;
    // The listing holds no search (a listing the run left empty is removed).
    if (fs::exists("cime.ind")) {
      EXPECT_EQ(read_file("cime.ind").find("SEARCH OF"), std::string::npos);
      EXPECT_LT(fs::file_size("cime.ind"), 2000u);
    }
  }
  // Zero and negative angle limits take their defaults of 90 and 125 degrees.
  write_file("cime.dat", brtl_test::with_line(base, 7, "25.0 25.0 25.0 0.0 2000.0 0.0 -5.0"));
  const RunOutput run = run_pelkin({"cime.dat"});
  EXPECT_EQ(run.status, 0) << run.screen;
}

// Every bound at its edge, as the README gives it, is taken: status 0 and
// every file written (a "! WAVE:" line of 100 100 1000 filled the f8.5
// fields of the .ucp header with asterisks, and the run ended with status 1).
TEST(PelkinProgram, ValuesAtTheirBoundsAreTaken) {
  const struct {
    int line;
    const char* text;
    const char* ucp;  // a line the condensed results hold, or ""
  } cases[] = {
      {4, "! WAVE:  100 100 1000", "   . WAVE:   100.00000 100.00000 1000.00000"},
      {4, "! WAVE:  0 0 0", "   . WAVE:    0.00000  0.00000  0.00000"},
      {7, "1000.0 1000.0 1000.0 0.0 500.0 90.0 125.0", ""},
      {7, "25.0 25.0 25.0 -1000000 1000000 90.0 125.0", ""},
      {7, "25.0 25.0 25.0 0.0 500.0 90.0 179.99", ""},
      {8, "100.0 0.0 0.0 0.0", ""},
  };
  copy_data("si.dat");
  const std::string base = read_file("si.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("si.dat", brtl_test::with_line(base, c.line, c.text));
    const RunOutput run = run_pelkin({"si.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.screen.find("ERROR"), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("Error"), std::string::npos) << run.screen;
    const std::string ucp = read_file("si.ucp");
    EXPECT_EQ(ucp.find('*'), std::string::npos) << ucp;
    if (*c.ucp) {
      EXPECT_NE(ucp.find(std::string(c.ucp) + "\n"), std::string::npos) << ucp;
    }
  }
}

// A parameter line holding more numbers than it takes is said with its
// file and line, its first numbers taken; a comment after the values, with
// numbers of its own, is no extra number.
TEST(PelkinProgram, ParameterLinesWithMoreNumbersAreTold) {
  const struct {
    int line;
    const char* text;
    const char* said;  // "": no warning
  } cases[] = {
      {4, "! WAVE:  1.540598  1.540598  0.000 0.5",
       " => Warning! file si.dat, line 4: ! WAVE: takes 3 numbers; ignored: 0.5\n"},
      {6, "10 2 1 0 0 0 0 0 1    ! N,ITYPE,JC,JT,JH,JO,JM,JTR",
       " => Warning! file si.dat, line 6: N,ITYPE,JC,JT,JH,JO,JM,JTR takes 8 numbers; ignored: 1\n"},
      {7, "25.0 25.0 25.0 0.0 500.0 90.0 125.0 130.0",
       " => Warning! file si.dat, line 7: AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX takes 7 numbers; ignored: 130.0\n"},
      {8, "1.540598 0.0 0.0 0.0 1.5444 ! WAVE,POIMOL,DENS,DELDEN",
       " => Warning! file si.dat, line 8: WAVE,POIMOL,DENS,DELDEN takes 4 numbers; ignored: 1.5444\n"},
      {6, "10 2 1 0 0 0 0 0    ! 8 numbers: N,ITYPE,JC,JT,JH,JO,JM,JTR", ""},
      {8, "1.540598 0.0 0.0 0.0", ""},
  };
  copy_data("si.dat");
  const std::string base = read_file("si.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_file("si.dat", brtl_test::with_line(base, c.line, c.text));
    const RunOutput run = run_pelkin({"si.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    if (*c.said) EXPECT_NE(run.screen.find(c.said), std::string::npos) << run.screen;
    else EXPECT_EQ(run.screen.find("Warning!"), std::string::npos) << run.screen;
    EXPECT_NE(read_file("si.ucp").find(" 5.43"), std::string::npos);
  }
}

// A file that holds fewer observed lines than its N asks the search to take
// (cut short after its head, as a broken download leaves it) was indexed
// from the lines there were without a word.  It is said with the file and
// the line of N; the search takes the lines there are.  As many lines as N,
// or more, say nothing.
TEST(PelkinProgram, FewerObservedLinesThanNAreSaid) {
  copy_data("pbso4.dat");
  const std::string whole = read_file("pbso4.dat");
  auto head = [&](int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = whole.find('\n', at) + 1;
    return whole.substr(0, at);
  };
  const struct {
    int lines;  // kept of the file: its head of 9 lines and the observed lines
    const char* said;  // nullptr: no warning
  } cases[] = {
      {20, " => Warning! file pbso4.dat, line 6: N asks for 20 observed lines and the file holds 11: it may be cut short\n"},
      {29, nullptr},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    write_file("pbso4.dat", c.lines ? head(c.lines) : whole);
    const RunOutput run = run_pelkin({"pbso4.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    if (c.said) EXPECT_NE(run.screen.find(c.said), std::string::npos) << run.screen;
    else EXPECT_EQ(run.screen.find("it may be cut short"), std::string::npos) << run.screen;
  }
}

// A typed answer holding more numbers than its question takes is said, its
// first numbers taken ("2 3" chose option 2 without a word); what follows
// the 16 characters of the U, V, W answer is said too, since it may cut a
// value.
// An answer with more numbers than its question takes, or a U, V, W
// answer running past its 16 characters, is no answer: no instrument is
// chosen and no PCR file made (the first numbers were taken, and the W of
// "0.0100,-0.0200,0.0300" cut to 0).
TEST(PelkinProgram, TypedAnswersWithMoreNumbersAreNoAnswer) {
  const struct {
    const char* typed;
    const char* said;  // "": the PCR file is written with `uvw`
    const char* uvw;   // the resolution line of the PCR file
  } cases[] = {
      {"\n3 1\n0.01 -0.02 0.03\n", " => The answer takes 1 number: it is no answer with 1 after them\n", nullptr},
      {"\n3\n0.1 -0.2 0.3 4\n", " => The answer takes 3 numbers: it is no answer with 4 after them\n", nullptr},
      {"\n3\n0.0100,-0.0200,0.0300\n",
       " => The answer is read in 16 characters: it is no answer with .0300 past them\n", nullptr},
      {"\n3\n0.01 -0.02 0.03      \n", "", "  0.0100 -0.0200  0.0300  0.0000  0.0000   0.00000   0.00000   0"},
      {"\n3 diffractometer\n0.01 -0.02 0.03\n", "",
       "  0.0100 -0.0200  0.0300  0.0000  0.0000   0.00000   0.00000   0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path here = fs::current_path();
    const fs::path dir = here / (std::string("told_") + std::to_string(&c - cases));
    fs::create_directories(dir);
    fs::current_path(dir);
    copy_data("si.dat");
    const RunOutput run = run_pelkin({"si.dat"}, c.typed);
    EXPECT_EQ(run.status, 0) << run.screen;
    if (*c.said) {
      EXPECT_NE(run.screen.find(std::string(c.said) + " => WARNING: no instrument was chosen: no PCR file is created"),
                std::string::npos)
          << run.screen;
      EXPECT_FALSE(fs::exists("si_1.pcr"));
    } else {
      EXPECT_EQ(run.screen.find("no answer"), std::string::npos) << run.screen;
      const auto L = lines_of("si_1.pcr");
      ASSERT_EQ(L.size(), 57u);
      EXPECT_EQ(L[L.size() - 8], c.uvw);
    }
    fs::current_path(here);
  }
}

// A line refused after the lines are sorted is named by its own line of the
// file, not by the last line read.
TEST(PelkinProgram, ALineBeyondTheWavelengthIsNamedByItsLine) {
  // d values, the third (file line 12) below lambda/2.
  write_file("job.dat", si_job("8 3 1 0 0 0 0 0", "0.02 10", "3.1\n1.9\n0.5\n1.6\n1.3\n1.1\n1.0\n0.9\n"));
  const RunOutput run = run_pelkin({"job.dat"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.screen.find(" ! AN OBSERVED LINE LIES BEYOND THE REACH OF THE WAVELENGTH !\n"
                            " ! ERROR READING THE job.dat FILE AT LINE 12!"),
            std::string::npos)
      << run.screen;
}

// Too few lines leave the triclinic terms loose and the boxes to test grow
// without end: the search stops at its bound, says so and the run ends.
TEST(PelkinProgram, TriclinicSearchOfFewLinesStopsAtItsBound) {
  const std::string full = read_file(data_file("triclinic.dat"));
  std::string cut;
  std::istringstream in(full);
  std::string line;
  for (int n = 0; n < 17 && std::getline(in, line); ++n) cut += line + "\n";
  write_file("cut.dat", cut);
  // The bound is a count of boxes: the message shows that it was reached
  // (a run without it goes on for minutes, past the test's time-out).
  const RunOutput run = run_pelkin({"cut.dat"});
  EXPECT_EQ(run.status, 0) << run.screen;
  const std::string told = "! THE TRICLINIC SEARCH STOPPED AFTER 5000000 BOXES: IT IS NOT COMPLETE !";
  EXPECT_NE(run.screen.find(" " + told + "\n"), std::string::npos) << run.screen;
  EXPECT_NE(read_file("cut.ind").find(told), std::string::npos);
}

// Lines that every cell indexes by chance let every box pass and every cell
// be refined: a volume range far above the PbSO4 cell (18 s before) and
// 2theta positions read as theta (minutes before).  The searches stop at the
// bound on their index tests, say so on the console and in the listing, and
// the run ends as after a search with its files written.
TEST(PelkinProgram, SearchesOfLinesThatFitAnyCellStopAtTheirBound) {
  const std::string job = read_file(data_file("pbso4.dat"));
  const struct {
    const char* what;
    const char* from;
    const char* to;
  } cases[] = {
      {"VOLMAX 1e5", "25.0 25.0 25.0 0.0 1500.0 ", "25.0 25.0 25.0 0.0 1e5 "},
      {"theta read for 2theta", "\n20 2 1 1 1 1 0 0 ", "\n20 1 1 1 1 1 0 0 "},
  };
  const std::string told = "! THE SEARCH STOPPED AFTER 200000000 INDEX TESTS: IT IS NOT COMPLETE !";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto at = job.find(c.from);
    ASSERT_NE(at, std::string::npos);
    std::string text = job;
    text.replace(at, std::string(c.from).size(), c.to);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    write_file("job.dat", text);
    const RunOutput run = run_pelkin({"job.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find(" " + told + "\n"), std::string::npos) << run.screen;
    const std::string listing = read_file("job.ind");
    EXPECT_NE(listing.find(told), std::string::npos);
    EXPECT_EQ(listing.find(told), listing.rfind(told)) << "told once";
    EXPECT_TRUE(fs::exists("job.ucp"));
  }
}

// An output that cannot be opened (a folder of its name) is named; one that
// takes no byte (a device, as a full disk) makes the status 1, also the
// .ucp that the run reads back (it read the device's zeros without end).
TEST(PelkinProgram, OutputsThatCannotBeOpenedOrWritten) {
  // (the sorted listing .ord that could not be created ended with status 0)
  for (const std::string out : {"si.ind", "si.ucp", "si.ord"}) {
    SCOPED_TRACE(out);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_data("si.dat");
    fs::create_directory(out);
    RunOutput run = run_pelkin({"si.dat"});
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find(out == "si.ord" ? std::string(" Error in writing at end of task !")
                                              : " ! ERROR OPENING THE " + out + " FILE: Is a directory !"),
              std::string::npos)
        << run.screen;
    fs::remove(out);
    if (!brtl_test::make_full_device(out)) GTEST_SKIP() << "mknod is not permitted here";
    run = run_pelkin({"si.dat"});
    EXPECT_EQ(run.status, 1) << run.screen;
    // (the run's last line with the reason)
    EXPECT_NE(run.screen.find(" => Error writing file " + out + ": No space left on device\n"), std::string::npos)
        << run.screen;
    EXPECT_TRUE(fs::is_character_file(out));
  }
}

// The exports of a solution (PCR, EXPO and CRY files) and the cell summary
// on a full disk: the run's error at its end, and never "file has been
// created" before it (each was announced after a close that failed, the
// summary before its close); the other files are written and announced.
TEST(PelkinProgram, AFileThatCouldNotBeWrittenIsNotAnnouncedAsCreated) {
  const std::string ini =
      "[ONDREL]\ncreate_PCR_input_file=y\nirf_file=Si.irf\n[CRYSFIRE]\ncreate_CRY_input_file=y\n[EXPO]\n"
      "create_expo_input_file=y\nspace_group=F d -3 m\nstructure=Silicon\ncell_content=Si 8\n";
  const std::string irf = "title line\nJOBTxrays\n  WAVE 1.540598 1.540598 0.0\n 0.01 -0.02 0.03 0.0 0.0 0.0\n";
  const std::vector<std::string> outs{"si_1.pcr", "si_1_expo.in", "si_1.cry", "si_pelkin_cell.sum"};
  const auto fresh = [&] {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_data("si.dat");
    write_file("Si.irf", irf);
    write_file("pelkin04.ini", ini);
  };
  fresh();
  const RunOutput plain = run_pelkin({"si.dat"});
  ASSERT_EQ(plain.status, 0) << plain.screen;
  for (const std::string& out : outs)
    ASSERT_NE(plain.screen.find(" ==> " + out + " file has been created"), std::string::npos) << out << plain.screen;
  for (const std::string& out : outs) {
    SCOPED_TRACE(out);
    fresh();
    if (!brtl_test::make_full_device(out)) GTEST_SKIP() << "mknod is not permitted here";
    const RunOutput run = run_pelkin({"si.dat"});
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find(" => Error writing file " + out), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find(" ==> " + out + " file has been created"), std::string::npos) << run.screen;
    for (const std::string& other : outs)
      if (other != out)
        EXPECT_NE(run.screen.find(" ==> " + other + " file has been created"), std::string::npos) << other;
    EXPECT_TRUE(fs::is_character_file(out));
  }
}

// A device in the place of the settings file is neither read (zeros without
// end) nor passed over in silence: said, status 1, the device kept.
TEST(PelkinProgram, ASettingsFileThatIsADeviceIsTold) {
  copy_data("si.dat");
  if (!brtl_test::make_full_device("pelkin04.ini")) GTEST_SKIP() << "mknod is not permitted here";
  const RunOutput run = run_pelkin({"si.dat"});
  EXPECT_EQ(run.status, 1) << run.screen;
  EXPECT_NE(run.screen.find(" ! The file pelkin04.ini is a device, not a file: it is not read !"),
            std::string::npos)
      << run.screen;
  EXPECT_TRUE(fs::is_character_file("pelkin04.ini"));
}

// The screen sent into a file on a full disk (a private device that takes
// no byte) ends the run with status 1; it ended with 0.
TEST(PelkinProgram, AScreenThatCannotBeWrittenEndsWithAnErrorStatus) {
  copy_data("si.dat");
  if (!brtl_test::make_full_device("screen")) GTEST_SKIP() << "mknod is not permitted here";
  brtl_test::write_file("stdin.txt", "");
  EXPECT_EQ(brtl_test::spawn_and_wait({PELKIN_EXE, "si.dat"}, "stdin.txt", "screen"), 1);
  fs::remove("screen");
  EXPECT_EQ(brtl_test::spawn_and_wait({PELKIN_EXE, "si.dat"}, "stdin.txt", "screen"), 0);
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
TEST(PelkinProgram, AListingThatCannotBeWrittenEndsWithAnErrorStatus) {
  copy_data("si.dat");
  EXPECT_EQ(run_pelkin({"si.dat"}).status, 0);
  EXPECT_EQ(brtl_test::status_under_file_size_limit({PELKIN_EXE, "si.dat"}, "", 2048), 1);
}

// The calibrants run as a user runs them (no answer typed): status 0, no
// refusal on the screen or in any file written, and the cubic cell first.
// The Crysfire summary is a data file: a calibrant whose lines are given to
// 0.000001 degree has an M(N) past the eight columns of f8.2; it is written
// whole (the run ended with status 1 on "********"), the figures that fit
// keep their columns.
TEST(PelkinProgram, CrysfireSummaryWritesACalibrantsFigureOfMeritWhole) {
  const std::string job = read_file(data_file("LaB6_p.dat"));
  std::string head;
  std::istringstream in(job);
  for (std::string line; head.size() < 1000 && std::getline(in, line) && line.rfind("     ", 0) != 0;)
    head += line + "\n";
  struct Case {
    const char* decimals;
    bool wide;  // M(N) of 100000 or more
  };
  for (const Case c : {Case{"(5x,f0.4)", false}, Case{"(5x,f0.6)", true}}) {
    SCOPED_TRACE(c.decimals);
    std::string dat = head;
    int lines = 0;
    for (int n = 1; lines < 24; ++n) {
      int m = n;
      while (m % 4 == 0) m /= 4;
      if (m % 8 == 7) continue;
      dat += brtl::fmt::format_line(c.decimals, {2 * std::asin(1.540598 * std::sqrt(n) / (2 * 4.15692)) * 180 / M_PI}) +
             "\n";
      ++lines;
    }
    write_file("lab6.dat", dat);
    write_file("pelkin04.ini", "create_PCR_input_file=n\ncreate_CRY_input_file=y\n");
    const RunOutput run = run_pelkin({"lab6.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.screen.find("Error writing"), std::string::npos) << run.screen;
    const std::string sum = read_file("lab6_pelkin_cell.sum");
    EXPECT_EQ(sum.find('*'), std::string::npos) << sum;
    std::istringstream first(sum.substr(0, sum.find('\n')));
    int n = 0;
    double merit = 0;
    ASSERT_TRUE(static_cast<bool>(first >> n >> merit)) << sum;
    EXPECT_EQ(merit >= 1.0e5, c.wide) << sum;
    // N in two columns; M(N) in the eight after it, or one blank and more.
    EXPECT_EQ(sum.substr(0, 2), "24");
    EXPECT_EQ(sum[2] == ' ', c.wide) << sum;
    const std::string tail = "   4.1569   4.1569   4.1569  90.000  90.000  90.000";
    EXPECT_EQ(sum.substr(sum.find('\n') - tail.size(), tail.size()), tail) << sum;
  }
}

TEST(CorrectRuns, PelkinCalibrants) {
  const struct {
    const char* file;
    double a;
  } calibrants[] = {// each line's edge, lambda sqrt(h2 + k2 + l2) / (2 sin theta), by hand:
                    // LaB6 4.15683, NaCl 5.62000, Si 5.43070
                    {"LaB6_p.dat", 4.15683},
                    {"nacl_p.dat", 5.6200},
                    {"si.dat", 5.4307}};
  for (const auto& c : calibrants) {
    SCOPED_TRACE(c.file);
    fs::remove_all("job");
    fs::create_directory("job");
    fs::current_path("job");
    copy_data(c.file);
    const RunOutput run = run_pelkin({c.file});
    EXPECT_EQ(run.status, 0) << run.screen;
    brtl_test::expect_clean_run(run, {c.file});
    const std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
    const auto sols = solutions(base + ".ucp");
    ASSERT_FALSE(sols.empty()) << run.screen;
    EXPECT_EQ(sols[0].system, "Cubic   ");
    // The first solution's line as written: the edge, the right angles, the
    // volume and no zero shift, each to its last digit.  The volume is that
    // of the edge the dichotomy ends on, which the listing gives with five
    // decimals (Si: 5.43071, its cube 160.1658, where the lines' 5.43070
    // would give 160.1649).
    const std::string ucp = read_file(base + ".ucp");
    const std::size_t rule = ucp.find("-----\n");
    ASSERT_NE(rule, std::string::npos) << ucp;
    std::istringstream first(ucp.substr(ucp.find('\n', rule) + 1));
    std::string w[9];
    for (std::string& x : w) first >> x;
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(brtl_test::written_as(w[k], c.a)) << ucp;
    for (int k = 3; k < 6; ++k) EXPECT_EQ(w[k], "90.000") << ucp;
    EXPECT_EQ(w[6], "Cubic") << ucp;
    const std::string edge = brtl_test::word_after(read_file(base + ".ind"), "DIRECT PARAMETERS :    A=");
    EXPECT_NEAR(std::stod(edge), c.a, 1.5e-5) << edge;  // the dichotomy's last interval
    EXPECT_TRUE(brtl_test::written_as(w[7], std::pow(std::stod(edge), 3))) << ucp;
    EXPECT_EQ(w[8], "0.0000") << ucp;
    fs::current_path("..");
  }
}

// The data file and the settings file (read, then written back) each given
// as a folder, a FIFO no one writes into, or a file with a NUL byte: the
// run is refused with the file's name and status 1, and a FIFO is never
// waited for.
// A resolution file's lines are keywords, words and numbers: a tab reads
// as the blank it stands for ("GEOM<TAB>psd" lost the geometry and its
// value), and the PCR file is the one of the file with blanks.
TEST(PelkinProgram, TabsInTheResolutionFileReadAsBlanks) {
  const std::string irf = "title\nJOBT neutrons\nWAVE 1.594 1.594 0.0\nGEOM psd 0.5\nPROF 7 0.1 0.2 0.3\n"
                          " 0.1 -0.2 0.3 0.0 0.0 0.0\n";
  const auto pcr_of = [&](const std::string& text, const std::string& folder) {
    const fs::path here = fs::current_path();
    fs::create_directories(here / folder);
    fs::current_path(here / folder);
    copy_data("si.dat");
    write_file("pelkin04.ini", "create_PCR_input_file=y\nirf_file=my.irf\ncreate_CRY_input_file=n\n");
    write_file("my.irf", text);
    const RunOutput run = run_pelkin({"si.dat"}, "");
    EXPECT_EQ(run.status, 0) << run.screen;
    const std::string pcr = read_file("si_1.pcr");
    fs::current_path(here);
    return pcr;
  };
  const std::string plain = pcr_of(irf, "irf_plain");
  ASSERT_FALSE(plain.empty());
  ASSERT_NE(plain, pcr_of(brtl_test::with_line(irf, 4, "! no geometry"), "irf_no_geom"));
  const std::pair<int, const char*> cases[] = {
      {4, "GEOM\tpsd 0.5"}, {4, "GEOM psd\t0.5"}, {4, "\tGEOM\tpsd\t0.5\t"}, {3, "WAVE\t1.594\t1.594\t0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    EXPECT_EQ(pcr_of(brtl_test::with_line(irf, c.first, c.second), "irf_" + std::to_string(&c - cases)), plain);
  }
}

// A resolution file named in the settings that stands there but cannot be
// read (a link that leads nowhere or loops, a FIFO, a folder) is told as what
// it is, gives no PCR file and status 1; the settings keep naming it (the
// user may mend the link).
TEST(PelkinProgram, AResolutionFileThatCannotBeReadIsToldAndStaysInTheSettings) {
  const brtl_test::RunTimeLimit limit;
  const std::pair<const char*, const char*> kinds[] = {{"dangling", " is a link to a file that does not exist"},
                                                       {"loop", " is a link that loops"},
                                                       {"fifo", " is a FIFO, not a file"},
                                                       {"folder", " is a folder, not a file"}};
  const fs::path here = fs::current_path();
  for (const auto& [kind, what] : kinds) {
    SCOPED_TRACE(kind);
    fs::create_directories(here / kind);
    fs::current_path(here / kind);
    copy_data("si.dat");
    write_file("pelkin04.ini", "create_PCR_input_file=y\nirf_file=my.irf\ncreate_CRY_input_file=n\n");
    const std::string k = kind;
    if (k == "dangling") fs::create_symlink("gone/my.irf", "my.irf");
    else if (k == "loop") fs::create_symlink("my.irf", "my.irf");
    else if (k == "fifo") EXPECT_EQ(::mkfifo("my.irf", 0600), 0);
    else fs::create_directory("my.irf");
    const RunOutput run = run_pelkin({"si.dat"}, "1\n");
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find(std::string(" ! The file my.irf") + what + ": it is not read, no PCR file is created !"),
              std::string::npos)
        << run.screen;
    EXPECT_FALSE(fs::exists("si_1.pcr"));
    EXPECT_NE(read_file("pelkin04.ini").find("irf_file=my.irf\n"), std::string::npos) << read_file("pelkin04.ini");
    fs::current_path(here);
  }
}

TEST(PelkinProgram, InputsThatAreNoTextFilesAreRefusedWithTheirName) {
  const brtl_test::RunTimeLimit limit;
  copy_data("si.dat");
  const std::string si = read_file("si.dat");
  for (const bool settings : {false, true})
    for (const brtl_test::NotAFile k : brtl_test::not_a_file_kinds) {
      const std::string name = settings ? "pelkin04.ini" : "x.dat";
      SCOPED_TRACE(name + " " + brtl_test::kind_name(k));
      std::error_code ec;
      fs::remove_all("pelkin04.ini", ec);
      fs::remove_all("x.dat", ec);
      ASSERT_TRUE(brtl_test::place_input(k, name, settings ? "[Pelkin]\n" : si));
      const RunOutput run = run_pelkin({settings ? "si.dat" : "x.dat"});
      EXPECT_EQ(run.status, 1) << run.screen;
      EXPECT_NE(run.screen.find(name), std::string::npos) << run.screen;
      if (k == brtl_test::NotAFile::nul)
        EXPECT_NE(run.screen.find("Error reading file " + name + ", line "), std::string::npos) << run.screen;
      else if (settings)
        EXPECT_NE(run.screen.find("The file " + name + brtl_test::refusal_words(k)), std::string::npos) << run.screen;
    }
}

// A run stopped by a signal at any point (SIGINT, SIGTERM, SIGHUP sent from
// its start to its question about the PCR files, which waits for an answer
// that does not come) leaves the solutions file whole: the previous one or
// the new one whole, never a cut one, and nothing it was writing beside it.
TEST(PelkinProgram, ASignalLeavesThePreviousSolutionsWhole) {
  copy_data("rutile.dat");
  ASSERT_EQ(run_pelkin({"rutile.dat"}, "n\n").status, 0);
  const std::string whole = read_file("rutile.ucp");
  ASSERT_FALSE(whole.empty());
  int stopped = 0;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int delay_us = 0; delay_us <= 30000; delay_us += 1000) {
      SCOPED_TRACE(std::to_string(sig) + " after " + std::to_string(delay_us) + " us");
      const std::string old = "the solutions of the previous run\n";
      write_file("rutile.ucp", old);
      fs::remove("pelkin04.ini");  // each run asks the PCR question
      const int end = brtl_test::signal_when({PELKIN_EXE, "rutile.dat"}, "", sig, [delay_us] {
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
        return true;
      });
      EXPECT_EQ(end, sig);
      stopped += end == sig;
      const std::string now = read_file("rutile.ucp");
      EXPECT_TRUE(now == old || now == whole) << now.size() << " bytes";
      EXPECT_FALSE(brtl_test::file_beginning_with("rutile_ucp-"));
    }
  }
  EXPECT_GT(stopped, 0);
}

namespace {

// A cell with an edge of 100 A or more (within AMAX ... CMAX of 1000 A) ran
// into the edge before it in the condensed results ("5.0000100.0000"): the
// run's own reader of that file then passed the solution over, and no CELREF
// file or summary line was made for it.  The edge is written whole after a
// blank, and the files made from the record hold the cell.
TEST(PelkinProgram, ACellEdgeOfAHundredAngstromKeepsItsSolution) {
  const double a = 5.0, c = 100.0, wave = 1.5406;
  const int hkl[][3] = {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2},
                        {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 0, 1}, {2, 1, 0}, {2, 1, 1}, {0, 0, 5},
                        {1, 0, 3}, {1, 1, 2}, {2, 0, 2}, {2, 2, 0}, {3, 0, 0}, {3, 1, 0}};
  std::vector<double> q;
  for (const auto& m : hkl) q.push_back((m[0] * m[0] + m[1] * m[1]) / (a * a) + m[2] * m[2] / (c * c));
  std::sort(q.begin(), q.end());
  std::string dat =
      "! DATA FILE: tet\n! INSTRM:  0\n! WAVE:  1.54060  1.54060  0.500\nTetragonal cell of a long axis\n"
      "20 2 0 1 0 0 0 0    ! N,ITYPE,JC,JT,JH,JO,JM,JTR\n"
      "10.0 10.0 150.0 0.0 5000.0 90.0 125.0    ! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX\n"
      "1.54060 0.0 0.0 0.0    ! WAVE,POIMOL,DENS,DELDEN\n0.002 5.0 0 0 0 0 0    ! EPS,FOM\n";
  for (double v : q) dat += brtl::fmt::format_line("(2x,f10.5)", {2 * std::asin(wave * std::sqrt(v) / 2) * 180 / M_PI}) + "\n";
  write_file("tet.dat", dat);
  write_file("pelkin04.ini", "create_PCR_input_file=n\ncreate_CRY_input_file=y\n");
  const RunOutput run = run_pelkin({"tet.dat"});
  ASSERT_EQ(run.status, 0) << run.screen;
  const auto L = lines_of("tet.ucp");
  ASSERT_GE(L.size(), 8u) << read_file("tet.ucp");
  std::istringstream rec(L[7]);
  std::vector<double> cell(6);
  for (double& v : cell) rec >> v;
  ASSERT_TRUE(static_cast<bool>(rec)) << L[7];
  EXPECT_EQ(cell, (std::vector<double>{5, 5, 100, 90, 90, 90})) << L[7];
  EXPECT_EQ(L[7].substr(0, 16), "  5.0000  5.0000") << L[7];  // the fields that fit keep their layout
  ASSERT_TRUE(fs::exists("tet_1.cry")) << run.screen;
  EXPECT_NE(read_file("tet_1.cry").find("    5.0000    5.0000  100.0000   90.0000   90.0000   90.0000\n"),
            std::string::npos)
      << read_file("tet_1.cry");
  EXPECT_NE(read_file("tet_pelkin_cell.sum").find("   5.0000   5.0000 100.0000  90.000  90.000  90.000"),
            std::string::npos)
      << read_file("tet_pelkin_cell.sum");
}

}  // namespace
