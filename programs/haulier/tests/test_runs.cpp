// Haulier run as a user runs it: arguments, instruction files, typed input,
// the committed and the written numors; screen, log and files compared with
// golden texts and with the values of tools/make_haulier_oracles.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "BRTL_Diffraction_Patterns_files.h"
#include "brtl_text.h"
#include "haulier_fixtures.h"
#include "haulier_test_util.h"

namespace {

using namespace haulier_test;
namespace fs = std::filesystem;

const std::string finish = "\n => Press <enter> to finish \n";

void copy_committed_osprey(const fs::path& dir, bool compressed) {
  fs::create_directories(dir);
  if (compressed) fs::copy_file(fs::path(NUMOR_DATA) / "osprey_000123.Z", dir / "000123.Z");
  else fs::copy_file(fs::path(NUMOR_DATA) / "osprey_000123.txt", dir / "000123");
}

// The oracle values: lines "name index value" of the committed file.
std::map<std::string, std::vector<double>> oracle() {
  std::map<std::string, std::vector<double>> m;
  std::stringstream s(golden("haulier_oracle.txt"));
  std::string name;
  int index = 0;
  double value = 0.0;
  std::string line;
  while (std::getline(s, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream l(line);
    l >> name >> index >> value;
    auto& v = m[name];
    if (static_cast<int>(v.size()) <= index) v.resize(static_cast<std::size_t>(index) + 1, 0.0);
    v[static_cast<std::size_t>(index)] = value;
  }
  return m;
}

// The numeric lines of a pattern file (three columns), after its header.
std::vector<std::array<double, 3>> xys_points(const std::string& text) {
  std::vector<std::array<double, 3>> v;
  for (const auto& l : lines_of(text)) {
    std::stringstream s(l);
    std::array<double, 3> p{};
    if (l.empty() || l[0] == '!' || !(s >> p[0] >> p[1] >> p[2])) continue;
    std::string rest;
    if (s >> rest) continue;
    v.push_back(p);
  }
  return v;
}

TEST(Fixtures, NumorsAsWritten) {
  // The folder of this test keeps the numors for the oracle script.
  write_merlin(".");
  write_osprey(".");
  write_lanner(".");
  EXPECT_TRUE(fs::exists("004001") && fs::exists("005001"));
}

TEST(Runs, WithoutArgumentsTheHelpText) {
  const RunOutput r = run_haulier({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen, golden("help_text.txt") + finish);
  EXPECT_EQ(lines_of(golden("help_text.txt")).size(), 71u);
  EXPECT_FALSE(fs::exists("haulier.log"));
}

TEST(Runs, RefusedOptionsShowTheHelpAndFail) {
  fs::create_directories("data");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"-ins", "osprey", "-dir", "data", "-num", "5", "-foo", "12"}, " => Message Error:  Command line: -foo 12\n"},
      {{"-ins", "osprey", "-dir", "data", "-num", "100", "110", "0"},
       " => Message Error: The step between numors cannot be zero!\n"},
      {{"-ins", "osprey", "-dir", "data", "-num", "1000000"},
       " => Message Error: Numors numbers above 999999 are not valid!\n"},
      // numors beyond 32 bits: refused, not wrapped to -num 1
      {{"-ins", "osprey", "-dir", "data", "-num", "1", "2147483648"}, " => Message Error: Numors numbers are not valid!\n"},
      {{"-ins", "osprey", "-dir", "data", "-num", "1", "4294967297"}, " => Message Error: Numors numbers are not valid!\n"},
      {{"-ins", "osprey", "-dir", "data", "-num", "5", "-dex", "0", "3"},
       " => Message Error: The detector numbers of -dex must lie from 1 to 128!\n"},
      {{"osprey"}, " => Message Error: Not valid arguments on the command line\n"},
  };
  for (const Case& c : cases) {
    const RunOutput r = run_haulier(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    std::string line;
    for (const auto& a : c.args) line += (line.empty() ? "" : " ") + a;
    const std::string head = "\n => PROGRAM  Haulier running ... \n\n";
    EXPECT_EQ(r.screen, head + c.message + golden("help_text.txt") + " => The input cmdline was: " + line + "\n" + finish)
        << c.message;
  }
}

TEST(Runs, InformationFromTheCompressedNumor) {
  copy_committed_osprey("data dir", true);
  archiver_folder();
  const auto before = files_below(".");
  const RunOutput r = run_haulier({"-ins", "osprey", "-dir", "data dir", "-num", "122", "124", "-inf", "-yc", "2014",
                                   "3"});
  EXPECT_EQ(r.status, 1);  // numors 122 and 124 were asked for and are missing
  EXPECT_EQ(r.screen, golden("info_osprey_screen.txt"));
  EXPECT_EQ(read_file("info_data_osprey.inf"), golden("info_data_osprey.inf"));
  EXPECT_EQ(masked(read_file("haulier.log")), golden("info_osprey_haulier.log"));
  // Nothing was expanded into the data folder or the current folder.
  auto after = files_below(".");
  std::vector<std::string> expected = before;
  expected.push_back("haulier.log");
  expected.push_back("info_data_osprey.inf");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
}

// The information file is a listing for the eye: a figure too wide for
// its column (a monitor past f12.1, a counting time past f8.2) is written
// whole after a blank, every figure that fits keeps its columns, and a
// correct run still ends with status 0.
TEST(Runs, InformationFileWritesAFigureTooWideForItsColumnWhole) {
  fs::create_directories("data");
  struct Case {
    float monitor;
    const char* monitor_text;  // as it stands after the time in the line
  };
  const Case cases[] = {
      {1000.0f, "      1000.0"},          // fits: f12.1 itself
      {9.99e9f, "9989999616.0"},          // fills the twelve columns (9.99e9 as a float)
      {1.0e10f, " 10000000000.0"},        // one column too many for f12.1
      {4.0e10f, " 40000000000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitor_text);
    nw::merlin(1001, 10, 1.594f, 10.0f, c.monitor, 0).save("data/001001");
    const RunOutput r = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "-inf"});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find("Error writing"), std::string::npos) << r.screen;
    const auto info = lines_of(read_file("info_data_merlin.inf"));
    ASSERT_EQ(info.size(), 5u);
    const std::string& line = info[4];
    EXPECT_EQ(line.find('*'), std::string::npos) << line;
    // numor (8), 2 blanks, title (32), 2 blanks, header (32), time (8): the
    // monitor starts in column 85.
    ASSERT_GE(line.size(), 84u + std::string(c.monitor_text).size());
    EXPECT_EQ(line.substr(84, std::string(c.monitor_text).size()), c.monitor_text) << line;
    EXPECT_NE(r.screen.find(line), std::string::npos) << r.screen;
  }
}

TEST(Runs, PlainAndCompressedNumorsReadAlike) {
  copy_committed_osprey("plain", false);
  copy_committed_osprey("packed", true);
  run_haulier({"-ins", "osprey", "-dir", "plain", "-num", "123", "-inf"});
  const std::string plain = read_file("info_data_osprey.inf");
  run_haulier({"-ins", "osprey", "-dir", "packed", "-num", "123", "-inf"});
  EXPECT_EQ(read_file("info_data_osprey.inf"), plain);
  EXPECT_NE(plain.find("     123  Osprey title"), std::string::npos);
}

// The information file lists the numors' texts as their headers hold
// them: a title or user that reads like a number that is not finite is a
// word of the listing, not a fault of a data file.
TEST(Runs, InformationListsTheTitlesAsTheyStand) {
  copy_committed_osprey("plain", false);
  std::string numor = read_file("plain/000123");
  const std::size_t at = numor.find("Osprey title");
  ASSERT_NE(at, std::string::npos);
  numor.replace(at, 12, "Infinity NaN");
  write_file("plain/000123", numor);
  const RunOutput r = run_haulier({"-ins", "osprey", "-dir", "plain", "-num", "123", "-inf"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(read_file("info_data_osprey.inf").find("     123  Infinity NaN"), std::string::npos)
      << read_file("info_data_osprey.inf");
}

// A cell that counted -1 (a cell the instrument marks) has the deviation
// of one count, as in an added pattern: no NaN in the pattern written.
TEST(Runs, ANegativeCountHasAFiniteDeviation) {
  fs::create_directories("data");
  write_merlin("data");
  std::string numor = read_file("data/001002");
  const std::size_t counts = numor.find('\n', numor.find('\n', numor.rfind("IIIIIIIIII")) + 1) + 1;
  ASSERT_LT(counts, numor.size());
  numor.replace(counts, 8, "      -1");
  write_file("data/001002", numor);
  const RunOutput r = run_haulier({"-ins", "Merlin", "-dir", "data", "-num", "1002", "-cod", "neg"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string pattern = read_file("neg_001002.xys");
  EXPECT_EQ(pattern.find("NaN"), std::string::npos) << pattern;
  EXPECT_NE(pattern.find("      -1.00000       1.00000"), std::string::npos) << pattern;
}

// A numor cut inside its last block of counts (a broken download) is
// refused with the values read and declared, and no pattern file is
// written: its missing counts were written as zeros with status 0.
TEST(Runs, ANumorCutInsideItsLastBlockIsRefused) {
  fs::create_directories("data");
  write_merlin("data");
  const std::string numor = read_file("data/001002");
  const std::size_t counts = numor.find('\n', numor.find('\n', numor.rfind("IIIIIIIIII")) + 1) + 1;
  ASSERT_LT(counts + 20, numor.size());
  write_file("data/001002", numor.substr(0, counts + 20));
  const RunOutput r = run_haulier({"-ins", "Merlin", "-dir", "data", "-num", "1002", "-cod", "cut"});
  EXPECT_NE(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(": the numor ends inside a block: 2 of its "), std::string::npos) << r.screen;
  EXPECT_FALSE(fs::exists("cut_001002.xys"));
}

// Counts of 10^7 and more (a numor's i8 counts hold them, as does a sum of
// numors or a normalisation) filled the f14.5 column of the pattern file and
// ran into the two-theta before them: the plotting programs' reader refused
// the file.  Both XY formats read back with every point.
TEST(Runs, CountsOfTenMillionReadBack) {
  fs::create_directories("data");
  nw::merlin(1001, 10, 1.594f, 10.0f, 1000.0f, 20000000).save("data/001001");
  for (const char* format : {"0", "1"}) {
    const RunOutput r = run_haulier({"-ins", "Merlin", "-dir", "data", "-num", "1001", "-fmt", format, "-cod", "big"});
    EXPECT_EQ(r.status, 0) << r.screen;
    const std::string name = std::string(format) == "0" ? "big_001001.dat" : "big_001001.xys";
    BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE p;
    BRTL_Diffraction_Patterns::Read_Pattern_File(name, p, "XYSIGMA");
    ASSERT_FALSE(BRTL_Diffraction_Patterns::err_diffpatt)
        << name << ": " << BRTL_Diffraction_Patterns::err_diffpatt_mess.trimmed() << "\n" << read_file(name);
    ASSERT_EQ(p.Npts, 10) << read_file(name);
    for (int c = 1; c <= 10; ++c) {
      EXPECT_NEAR(p.X[c - 1], 10.0f + 0.2f * static_cast<float>(c - 1), 1e-4f) << name << " " << c;
      EXPECT_FLOAT_EQ(p.Y[c - 1], 20000000.0f + 10.0f * static_cast<float>(c)) << name << " " << c;
    }
  }
}

TEST(Runs, AddedMerlinPatternMatchesTheOracle) {
  fs::create_directories("data");
  write_merlin("data");
  const RunOutput r =
      run_haulier({"-ins", "Merlin", "-dir", "data", "-num", "1001", "1003", "-add", "-nor", "1000", "-cod", "mrl"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string text = read_file("mrl_0001.xys");
  const auto lines = lines_of(text);
  ASSERT_GE(lines.size(), 12u) << r.screen;
  EXPECT_EQ(lines[0], "XYDATA");
  EXPECT_EQ(lines[1].rfind("TITLE Merlin title", 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 36), "Numors added from    1001 to    1003");
  EXPECT_EQ(lines[2], "COND: neutrons_cw-2theta-Merlin");
  const auto o = oracle();
  const auto& y = o.at("merlin_y");
  const auto& s = o.at("merlin_sigma");
  const auto pts = xys_points(text);
  ASSERT_EQ(pts.size(), y.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i][0], 10.0 + 0.2 * static_cast<double>(i), 1e-4) << i;
    EXPECT_NEAR(pts[i][1], y[i], 1e-4 * y[i]) << i;
    EXPECT_NEAR(pts[i][2], s[i], 1e-4 * s[i]) << i;
  }
  EXPECT_EQ(masked(read_file("haulier.log")), golden("merlin_haulier.log"));
}

TEST(Runs, GroupsNamesFormatsAndTheBufferFile) {
  fs::create_directories("data");
  for (int k = 0; k < 7; ++k) {
    nw::Writer w = nw::merlin(1001 + k, 10, 1.594f, 10.0f, 1000.0f, k);
    w.save("data/" + std::string("00100") + std::to_string(1 + k));
  }
  // Seven numors, one file each: the buffer file lists them.
  RunOutput r = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1007", "-cod", "m", "-fmt", "2"});
  EXPECT_EQ(r.status, 0) << r.screen;
  std::string listed;
  for (int k = 1; k <= 7; ++k) listed += "m_00100" + std::to_string(k) + ".dat\n";
  EXPECT_EQ(read_file("m.buf"), listed);
  EXPECT_NE(read_file("m_001001.dat").find("! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor"),
            std::string::npos);
  // Blocks of three: two files, the seventh numor is read but not written;
  // five files or fewer make no buffer file.
  fs::remove("m.buf");
  r = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1007", "-add", "N", "3", "-cod", "b", "-fmt",
                   "0", "-det", "4"});
  EXPECT_TRUE(fs::exists("b_0001_Det_004.dat"));
  EXPECT_TRUE(fs::exists("b_0002_Det_004.dat"));
  EXPECT_FALSE(fs::exists("b_0003_Det_004.dat"));
  EXPECT_FALSE(fs::exists("b.buf"));
  EXPECT_EQ(read_file("b_0001_Det_004.dat").substr(0, 2), "! ");
  EXPECT_NE(read_file("haulier.log").find(" => Number of files to be created by adding:      3 numors at a time:     2\n"),
            std::string::npos);
  // The temperature label: equal names get a "p".
  r = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1002", "-lab", "T", "-cod", "t", "-zer", "0.05"});
  EXPECT_TRUE(fs::exists("t_001001_5p5K.xys")) << r.screen;
  EXPECT_TRUE(fs::exists("t_001002_5p5K.xys"));
  const auto pts = xys_points(read_file("t_001001_5p5K.xys"));
  ASSERT_FALSE(pts.empty());
  EXPECT_NEAR(pts[0][0], 10.05, 1e-5);
}

TEST(Runs, TemperatureWindows) {
  fs::create_directories("data");
  const float temps[] = {10.0f, 10.5f, 14.0f};
  for (int k = 0; k < 3; ++k) {
    nw::Writer w = nw::merlin(1001 + k, 10, 1.594f, 10.0f, 1000.0f, k);
    const std::string from = "  5.50000000E+00";  // the sample temperature of the writer
    char b[32];
    std::snprintf(b, sizeof b, "%16.8E", static_cast<double>(temps[k]));
    const std::size_t p = w.out.find(from, w.out.find(from) + 1);  // after the regulation temperature
    ASSERT_NE(p, std::string::npos);
    w.out.replace(p, from.size(), b);
    w.save("data/00100" + std::to_string(1 + k));
  }
  RunOutput r = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1003", "-add", "T", "1", "-cod", "w"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(fs::exists("w_0001.xys"));
  EXPECT_TRUE(fs::exists("w_0002.xys"));
  EXPECT_FALSE(fs::exists("w_0003.xys"));
  const std::string log = read_file("haulier.log");
  EXPECT_NE(log.find("      Numor: 001002  Interval:     1 Temperature(K):   10.500"), std::string::npos) << log;
  EXPECT_NE(log.find("      Numor: 001003  Interval:     2 Temperature(K):   14.000"), std::string::npos);
  // A window of 0.5 K leaves 10.5 K exactly on an edge: no file, a warning, failure.
  fs::remove("w_0001.xys");
  r = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1003", "-add", "T", "0.5", "-cod", "w"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists("w_0001.xys"));
  EXPECT_NE(r.screen.find(" => Message Error: Some Numors weren't selected to be added in a particular range\n"
                          "    Numor: 001001  Interval:     1\n    Numor: 001002  Interval:     0\n"),
            std::string::npos)
      << r.screen;
}

// Windows of a dT far narrower than the range of the temperatures, or at
// temperatures where a float no longer moves by 2 dT, are found from the
// temperatures themselves: the run ends at once with the same windows.
TEST(Runs, TemperatureWindowsOfAWideRangeEndAtOnce) {
  struct Case {
    std::vector<float> temps;
    const char* dt;
    std::vector<int> intervals;
  };
  const std::vector<Case> cases = {
      {{600000.0f, 600001.0f, 600000.0f}, "0.01", {1, 2, 1}},
      {{2.0f, 1500.0f, 2.004f}, "0.01", {1, 2, 1}},
      {{1.0f, 1.4f, 3.0f}, "0.5", {1, 1, 2}},
  };
  for (const Case& c : cases) {
    fs::remove_all("data");
    fs::create_directories("data");
    for (std::size_t k = 0; k < c.temps.size(); ++k) {
      nw::Writer w = nw::merlin(1001 + static_cast<int>(k), 10, 1.594f, 10.0f, 1000.0f, static_cast<int>(k));
      const std::string from = "  5.50000000E+00";  // the sample temperature of the writer
      char b[32];
      std::snprintf(b, sizeof b, "%16.8E", static_cast<double>(c.temps[k]));
      const std::size_t p = w.out.find(from, w.out.find(from) + 1);
      ASSERT_NE(p, std::string::npos);
      w.out.replace(p, from.size(), b);
      w.save("data/00100" + std::to_string(1 + k));
    }
    brtl_test::RunTimeLimit limit(20);
    const RunOutput r =
        run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1003", "-add", "T", c.dt, "-cod", "wide"});
    ASSERT_EQ(r.status, 0) << c.dt << "\n" << r.screen;
    const std::string log = read_file("haulier.log");
    for (std::size_t k = 0; k < c.intervals.size(); ++k) {
      char want[64];
      std::snprintf(want, sizeof want, "      Numor: 00100%d  Interval: %5d", static_cast<int>(k + 1), c.intervals[k]);
      EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
    }
    const int files = *std::max_element(c.intervals.begin(), c.intervals.end());
    for (int f = 1; f <= files + 1; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "wide_%04d.xys", f);
      EXPECT_EQ(fs::exists(name), f <= files) << name;
      fs::remove(name);
    }
  }
}

TEST(Runs, SkipModeLeavesOutTheMultiples) {
  fs::create_directories("data");
  for (int m = 1001; m <= 1007; ++m) nw::merlin(m, 10, 1.594f, 10.0f, 1000.0f).save("data/00" + std::to_string(m));
  // 1001..1007 without the multiples of 3 (1002 and 1005).
  const RunOutput r = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1007", "-3", "-cod", "s"});
  EXPECT_EQ(r.status, 0) << r.screen;
  for (int m : {1001, 1003, 1004, 1006, 1007}) EXPECT_TRUE(fs::exists("s_00" + std::to_string(m) + ".xys")) << m;
  for (int m : {1002, 1005}) EXPECT_FALSE(fs::exists("s_00" + std::to_string(m) + ".xys")) << m;
  // A positive step: every third numor from the first.
  run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1007", "3", "-cod", "e"});
  for (int m = 1001; m <= 1007; ++m)
    EXPECT_EQ(fs::exists("e_00" + std::to_string(m) + ".xys"), (m - 1001) % 3 == 0) << m;
}

TEST(Runs, MissingAndUnreadableNumorsAreSkipped) {
  fs::create_directories("data");
  nw::merlin(1001, 10, 1.594f, 10.0f, 1000.0f).save("data/001001");
  write_file("data/001003", "not a numor\n");
  nw::merlin(1004, 10, 1.594f, 10.0f, 1000.0f).save("data/001004");
  const RunOutput r = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1004", "-cod", "x"});
  // The readable numors are written; the closing lines count the errors
  // and name the first, and the status is 1.
  EXPECT_EQ(r.status, 1);
  const std::string sep(1, fs::path::preferred_separator);
  EXPECT_NE(r.screen.find("\n => Program Haulier ended with 2 errors, the first: The Numor data" + sep +
                          "001002 doesn't exist\n => Look at the file: haulier.log for details\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("finished normally"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(" => Message Error: The Numor data" + sep + "001002 doesn't exist\n"), std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("(numor data" + sep + "001003)"), std::string::npos) << r.screen;
  EXPECT_TRUE(fs::exists("x_001001.xys"));
  EXPECT_TRUE(fs::exists("x_001004.xys"));
  EXPECT_NE(read_file("haulier.log").find(" => Allocated arrays for:      2 numors"), std::string::npos);
  // Listed: the unreadable numor gets its short line, the missing one none.
  run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "1004", "-inf"});
  const auto info = lines_of(read_file("info_data_merlin.inf"));
  ASSERT_EQ(info.size(), 7u);
  EXPECT_EQ(info[4].substr(0, 22), "    1001  Merlin title");
  EXPECT_EQ(info[5].substr(0, 10), "    1003  ");
  EXPECT_LE(info[5].size(), 76u);
  EXPECT_EQ(info[6].substr(0, 10), "    1004  ");
  // A numor whose R block gives a number outside the six digits of the
  // files' names (-1) is told and skipped; it wrote "x_******.xys".
  nw::merlin(-1, 10, 1.594f, 10.0f, 1000.0f).save("data/001002");
  const RunOutput n = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1002", "-cod", "y"});
  EXPECT_EQ(n.status, 1);
  EXPECT_NE(n.screen.find("its numor -1 is not a number of 0 to 999999"), std::string::npos) << n.screen;
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find('*'), std::string::npos) << e.path();
}

// Numors that are missing, garbage or cut short: each is told and skipped;
// a run that retrieved nothing says so; the closing lines stay, the status
// is 1 and no pattern is written.
TEST(Runs, RunsWithUnreadableNumorsEndWithStatusOne) {
  fs::create_directories("data");
  nw::merlin(1001, 10, 1.594f, 10.0f, 1000.0f).save("data/001001");
  const std::string good = read_file("data/001001");
  write_file("data/001002", "garbage\n1 2 3\n");
  write_file("data/001003", good.substr(0, good.size() / 2));  // cut short
  const std::string sep(1, fs::path::preferred_separator);
  struct Case {
    std::vector<std::string> numors;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"2001", "2003"}, " => Message Error: The Numor data" + sep + "002003 doesn't exist\n"},
      {{"1002"}, "(numor data" + sep + "001002)"},
      {{"1003"}, "(numor data" + sep + "001003)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numors[0]);
    std::vector<std::string> args{"-ins", "merlin", "-dir", "data", "-num"};
    args.insert(args.end(), c.numors.begin(), c.numors.end());
    args.insert(args.end(), {"-cod", "n"});
    const RunOutput r = run_haulier(args);
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(" => Message Error: No numor could be read: nothing was retrieved\n"), std::string::npos)
        << r.screen;
    EXPECT_NE(r.screen.find(" => Program Haulier ended with "), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("finished normally"), std::string::npos) << r.screen;
    EXPECT_EQ(read_file("haulier.log").find("finished normally"), std::string::npos);
    for (const auto& f : files_below(".")) EXPECT_EQ(f.rfind("n_", 0), std::string::npos) << f;
  }
}

// A Harrier numor has 9 detectors: -det beyond them writes nothing.
TEST(Runs, HarrierDetectorBeyondTheNumorsIsRefused) {
  fs::create_directories("data");
  nw::harrier(3001, 10.0f, 1.0e5f).save("data/003001");
  for (const char* det : {"10", "99", "1000"}) {
    SCOPED_TRACE(det);
    const RunOutput r = run_haulier({"-ins", "harrier", "-dir", "data", "-num", "3001", "-cod", "h", "-det", det});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" => Message Error: The detector " + std::string(det) +
                            " is beyond the 9 detectors of the numors 003001\n"),
              std::string::npos)
        << r.screen;
    for (const auto& f : files_below(".")) EXPECT_EQ(f.rfind("h_", 0), std::string::npos) << f;
  }
  const RunOutput r = run_haulier({"-ins", "harrier", "-dir", "data", "-num", "3001", "-cod", "h", "-det", "9"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(fs::exists("h_003001_Det_009.xys"));
}

TEST(Runs, InstructionFiles) {
  fs::create_directories("data");
  write_merlin("data");
  struct Case {
    std::string text;
    int status;
    std::string screen_part;
    std::vector<std::string> files;
  };
  const std::vector<Case> cases = {
      // three lines joined by "&": one command, one processed line
      {"-ins merlin -dir data &\n   -num 1001 1003 &  dropped\n-add -cod j\n", 0,
       " => Number of processed lines:  1\n => No more lines in job.txt to process\n", {"j_0001.xys"}},
      // two commands, a comment line passed over
      {"-ins merlin -dir data -num 1001 -cod a\n! a note\n-ins merlin -dir data -num 1002 -cod b\n", 0,
       " => Number of processed lines:  2\n", {"a_001001.xys", "b_001002.xys"}},
      // the information command ends the run
      {"-ins merlin -dir data -num 1001 -inf\n-ins merlin -dir data -num 1002 -cod c\n", 0,
       " => The information about read Numors are in file: info_data_merlin.inf\n", {"info_data_merlin.inf"}},
      {"", 1, " => Message Error:  Problems reading the instructions to run the program!\n", {}},
      // blank lines hold no command: neither counted nor ending the file,
      // at its end, in its middle, of blanks and tabs, with CR LF line ends
      {"-ins merlin -dir data -num 1001 -cod a\n-ins merlin -dir data -num 1002 -cod b\n\n", 0,
       " => Number of processed lines:  2\n => No more lines in job.txt to process\n", {"a_001001.xys", "b_001002.xys"}},
      {"-ins merlin -dir data -num 1001 -cod a\r\n \t \r\n\r\n-ins merlin -dir data -num 1002 -cod b\r\n\r\n", 0,
       " => Number of processed lines:  2\n => No more lines in job.txt to process\n", {"a_001001.xys", "b_001002.xys"}},
      {"-ins merlin -dir data &\n\n   -num 1001 1003 -add -cod k\n  \n", 0,
       " => Number of processed lines:  1\n => No more lines in job.txt to process\n", {"k_0001.xys"}},
      {"\n \t\n\r\n", 1, " => Message Error:  Problems reading the instructions to run the program!\n", {}},
  };
  for (const Case& c : cases) {
    for (const auto& f : files_below("."))
      if (f.rfind("data", 0) != 0) fs::remove(f);
    write_file("job.txt", c.text);
    const RunOutput r = run_haulier({"-fil", "job.txt"});
    EXPECT_EQ(r.status, c.status) << c.text << r.screen;
    EXPECT_NE(r.screen.find(c.screen_part), std::string::npos) << c.text << r.screen;
    for (const auto& f : c.files) EXPECT_TRUE(fs::exists(f)) << c.text << f;
  }
  EXPECT_FALSE(fs::exists("c_001002.xys"));
  // The file itself: missing name, missing file.
  RunOutput r = run_haulier({"-fil"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find(" Need the name of the file for Instructions!!"), std::string::npos);
  r = run_haulier({"-fil", "none.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find(" File with instructions to run the program not found!"), std::string::npos);
  // A folder whose name holds "-fil" is a folder, not an instruction file.
  fs::create_directories("my-files");
  nw::merlin(1001, 10, 1.594f, 10.0f, 1000.0f).save("my-files/001001");
  r = run_haulier({"-ins", "merlin", "-dir", "my-files", "-num", "1001", "-cod", "f", "-nor", "1e-5"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(fs::exists("f_001001.xys"));
  EXPECT_NE(read_file("haulier.log").find("-dir \"my-files\" -num 1001 -cod f -nor 1e-5"), std::string::npos);
  // A redirection sign ends the options.
  r = run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "-cod", "r", ">", "-foo"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(fs::exists("r_001001.xys"));
}

TEST(Runs, WaitEndsAtTheEndOfInput) {
  // Finish_Program reads one line: with typed input it takes the line, at
  // the end of input it ends as well (the runs above have empty input).
  const RunOutput r = run_haulier({}, "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.substr(r.screen.size() - finish.size()), finish);
}

// The little-endian int32 values of a file.
std::vector<std::int32_t> int32s(const std::string& bytes) {
  std::vector<std::int32_t> v(bytes.size() / 4);
  for (std::size_t k = 0; k < v.size(); ++k) {
    std::uint32_t u = 0;
    for (int b = 3; b >= 0; --b) u = (u << 8) | static_cast<unsigned char>(bytes[4 * k + static_cast<std::size_t>(b)]);
    v[k] = static_cast<std::int32_t>(u);
  }
  return v;
}

TEST(Runs, OspreyImageAndIntegrationMatchTheOracle) {
  fs::create_directories("data");
  write_osprey("data");
  const RunOutput r = run_haulier({"-ins", "osprey", "-dir", "data", "-num", "4001", "4002", "-add", "-cod", "osp"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(" => Vertical Integration between cells:    1 128\n"), std::string::npos) << r.screen;
  const auto o = oracle();
  const int N = static_cast<int>(o.at("osprey_channels")[0]);
  const auto img = int32s(read_file("osprey.bin"));
  ASSERT_EQ(img.size(), 2u + 128u * static_cast<std::size_t>(N));
  EXPECT_EQ(img[0], 128);
  EXPECT_EQ(img[1], N);
  double sum = 0.0;
  for (std::size_t k = 2; k < img.size(); ++k) sum += img[k];
  const double want_sum = o.at("osprey_image_sum")[0];
  EXPECT_NEAR(sum, want_sum, 1e-5 * want_sum);
  const auto& sample = o.at("osprey_image_sample");
  for (std::size_t k = 0; k < sample.size(); ++k) EXPECT_NEAR(img[2 + 37 * k], sample[k], 1.0) << k;
  // The pattern: N - 1 points from 0.05 degrees.
  const auto pts = xys_points(read_file("osp_0001.xys"));
  const auto& y = o.at("osprey_y");
  const auto& s = o.at("osprey_sigma");
  ASSERT_FALSE(pts.empty());
  ASSERT_LE(pts.size(), y.size());
  EXPECT_NEAR(pts[0][0], 0.05, 1e-6);
  // A point beside a cell whose angle lies on a rounding edge may gain or
  // lose that cell with the precision of the arithmetic: its value is not
  // compared, the others must agree.
  const auto& edge = o.at("osprey_edge");
  std::size_t compared = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i][0], 0.05 + static_cast<double>(i) * o.at("osprey_step")[0], 1e-4) << i;
    if (edge[i] != 0.0) continue;
    ++compared;
    EXPECT_NEAR(pts[i][1], y[i], 1e-4 * std::max(1.0, y[i])) << i;
    EXPECT_NEAR(pts[i][2], s[i], 1e-4 * std::max(1.0, s[i])) << i;
  }
  EXPECT_GT(compared, pts.size() * 9 / 10);
}

TEST(Runs, OspreyRefusals) {
  fs::create_directories("data");
  nw::osprey_detector(4003, {40.0f, 40.4f}, {5000.0f, 0.0f}, osprey_count).save("data/004003");
  nw::osprey_detector(4004, {40.0f, 41.0f, 42.0f}, {5000.0f, 5000.0f, 5000.0f}, osprey_count).save("data/004004");
  struct Case {
    std::string numor, message;
  };
  for (const Case& c : {Case{"4003", " => Message Error:  The monitor of point 2 of the numor 004003 is zero or negative!"},
                        Case{"4004", " => Message Error:  The number of frames and step for each frame are "
                                     "incompatible with this routine! (numors 004004)"}}) {
    const RunOutput r = run_haulier({"-ins", "osprey", "-dir", "data", "-num", c.numor, "-cod", "z", "-per", "31.25"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_FALSE(fs::exists("osprey.bin"));
    EXPECT_FALSE(fs::exists("z_00" + c.numor + ".xys"));
  }
  // The central cells of -per.
  write_osprey("data");
  const RunOutput r = run_haulier({"-ins", "osprey", "-dir", "data", "-num", "4001", "-cod", "z", "-per", "31.25"});
  EXPECT_NE(r.screen.find(" => Vertical Integration between cells:   45  84\n"), std::string::npos) << r.screen;
}

TEST(Runs, KestrelAndHarrierPatterns) {
  fs::create_directories("data");
  for (int m = 2001; m <= 2003; ++m) nw::kestrel(m, 4).save("data/00" + std::to_string(m));
  nw::harrier(3001, 10.0f, 1.0e5f).save("data/003001");
  nw::harrier(3002, 10.0f, 2.0e5f, 2.0f).save("data/003002");
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::string cond;
  };
  const std::vector<Case> cases = {
      {{"-ins", "Kestrel", "-dir", "data", "-num", "2001", "2003", "-add", "-cod", "k"}, "k_0001.xys",
       "COND: neutrons_cw-2theta-"},
      {{"-ins", "harrier", "-dir", "data", "-num", "3001", "3002", "-add", "-nor", "1e5", "-cod", "h", "-det", "3"},
       "h_0001_Det_003.xys", "COND: neutrons_cw-2theta-"},
      {{"-ins", "harrier", "-dir", "data", "-num", "3001", "3002", "-add", "-cod", "x", "-xmin", "20", "-xmax",
        "30"},
       "x_0001.xys", "COND: neutrons_cw-2theta-"},
  };
  for (const Case& c : cases) {
    const RunOutput r = run_haulier(c.args);
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(" => Writing file: " + c.file + "\n"), std::string::npos) << r.screen;
    const std::string text = read_file(c.file);
    const auto lines = lines_of(text);
    ASSERT_GT(lines.size(), 10u) << c.file;
    EXPECT_EQ(lines[0], "XYDATA");
    EXPECT_EQ(lines[2].rfind(c.cond, 0), 0u) << lines[2];
    const auto pts = xys_points(text);
    ASSERT_FALSE(pts.empty()) << c.file;
    for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_GT(pts[i][0], pts[i - 1][0]) << c.file;
  }
  // The limits of -xmin and -xmax.
  const auto pts = xys_points(read_file("x_0001.xys"));
  ASSERT_FALSE(pts.empty());
  EXPECT_GE(pts.front()[0], 20.0);
  EXPECT_LE(pts.back()[0], 30.0);
  // Harrier added with -nor: both numors scaled to the monitor 1e5, the
  // second one counting twice as much in twice the time: each point is the
  // mean of the two scaled counts, (c + 100 b) on the points of one cell.
  // Variances: (c + 300) from the first, 2 (c + 300) / 4 from the second, the mean's
  // variance a quarter of their sum.
  const auto h = xys_points(read_file("h_0001_Det_003.xys"));
  int seen = 0;
  for (const auto& p : h) {
    const double c = (p[0] - 40.0) / 0.125 + 1.0;
    if (c > 0.5 && c < 64.5) {
      ++seen;
      EXPECT_NEAR(p[1], std::round(c) + 300.0, 1e-3) << p[0];
      EXPECT_NEAR(p[2], std::sqrt(0.375 * (std::round(c) + 300.0)), 1e-3) << p[0];
    } else {
      EXPECT_EQ(p[1], 0.0) << p[0];
    }
  }
  EXPECT_EQ(seen, 64);
}

}  // namespace

// A pattern file that cannot be opened (a folder of that name) or written
// (a device that takes no byte, as a full disk): the screen and the log
// name the file, the closing lines do not say "finished normally", the
// status is 1.  Without the fault the same run closes as always.
TEST(Runs, APatternFileThatCannotBeOpenedOrWrittenIsTold) {
  fs::create_directories("data");
  write_merlin("data");
  const std::vector<std::string> args = {"-ins", "Merlin", "-dir", "data", "-num", "1001", "1002", "-add", "-cod", "mrl"};
  fs::create_directory("mrl_0001.xys");
  RunOutput r = run_haulier(args);
  EXPECT_EQ(r.status, 1) << r.screen;
  const std::string opening = "Error opening the file: mrl_0001.xys for writing!";
  EXPECT_NE(r.screen.find(" => Message Error:  " + opening + "\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("\n => Program Haulier ended with 1 error, the first: " + opening + "\n"), std::string::npos)
      << r.screen;
  std::string log = read_file("haulier.log");
  EXPECT_NE(log.find(" => Error: " + opening + "\n => The file mrl_0001.xys was not written\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("finished normally"), std::string::npos) << log;
  fs::remove("mrl_0001.xys");

  if (!brtl_test::make_full_device("mrl_0001.xys")) GTEST_SKIP() << "mknod is not permitted here";
  r = run_haulier(args);
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => Program Haulier ended with 1 error, the first: Error writing file mrl_0001.xys: "
                          "No space left on device\n"),
            std::string::npos)
      << r.screen;
  log = read_file("haulier.log");
  EXPECT_EQ(log.find("finished normally"), std::string::npos) << log;
  EXPECT_TRUE(fs::is_character_file("mrl_0001.xys"));
  fs::remove("mrl_0001.xys");

  r = run_haulier(args);
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("\n => Program Haulier finished normally, look at the file: haulier.log for details\n"),
            std::string::npos);
  EXPECT_NE(read_file("haulier.log").find("\n => Program Haulier finished normally\n"), std::string::npos);
}

// The Osprey numor 123 of the instrument library is cut short: adding it
// is refused, and neither the screen nor the log says the run went well.
TEST(Runs, TheRefusedOspreyNumorEndsTheRunOnAnError) {
  copy_committed_osprey("data", false);
  const RunOutput r = run_haulier({"-ins", "osprey", "-dir", "data", "-num", "123", "-add"});
  EXPECT_EQ(r.status, 1) << r.screen;
  const std::string why = "The numor 000123 does not hold 16384 counts and the angles of each point! (numors 000123)";
  EXPECT_NE(r.screen.find(" => Program Haulier ended with 1 error, the first: " + why + "\n"), std::string::npos)
      << r.screen;
  const std::string log = read_file("haulier.log");
  EXPECT_NE(log.find(" => Error: " + why + "\n => The file osprey_0001.xys was not written\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("finished normally"), std::string::npos) << log;
}

// A header date whose numbers are not digits (nan, inf, 1e39 in place of
// the day or the minutes) is refused with the numor: it went into the
// title of the pattern file as "Header:user nan-Dec-26".
TEST(Runs, ANumorHeaderDateThatIsNotADateIsRefused) {
  fs::create_directories("data");
  write_merlin("data");
  const std::string good = read_file("data/001001");
  for (const std::string& date : {std::string("nan-Dec-26 06:40:00"), std::string("19-Dec-26 06:inf:00")}) {
    SCOPED_TRACE(date);
    std::string bad = good;
    const std::size_t at = bad.find("19-Dec-26 06:40:00");
    ASSERT_NE(at, std::string::npos);
    bad.replace(at, 18, date);
    write_file("data/001001", bad);
    const RunOutput r = run_haulier({"-ins", "Merlin", "-dir", "data", "-num", "1001", "1002", "-add", "-cod", "mrl"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find("' of the header of the numor 001001 are not a date"), std::string::npos) << r.screen;
    if (fs::exists("mrl_0001.xys")) EXPECT_EQ(read_file("mrl_0001.xys").find(date), std::string::npos);
    fs::remove("mrl_0001.xys");
  }
}

// A detector number of four digits is written whole in the file name.
TEST(Runs, DetectorNumbersInFileNames) {
  fs::create_directories("data");
  write_merlin("data");
  for (const auto& [det, name] : {std::pair<std::string, std::string>{"7", "h_0001_Det_007.xys"},
                                  {"1000", "h_0001_Det_1000.xys"}}) {
    const RunOutput r =
        run_haulier({"-ins", "Merlin", "-dir", "data", "-num", "1001", "1002", "-add", "-cod", "h", "-det", det});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_TRUE(fs::exists(name)) << det;
  }
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
TEST(Runs, APatternFileThatCannotBeWrittenEndsWithAnErrorStatus) {
  fs::create_directories("data");
  write_merlin("data");
  const std::vector<std::string> args = {"-ins", "Merlin", "-dir", "data", "-num", "1001", "1003", "-add", "-cod", "mrl"};
  ASSERT_EQ(run_haulier(args).status, 0);
  std::vector<std::string> argv{HAULIER_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  EXPECT_EQ(brtl_test::status_under_file_size_limit(argv, "\n", 512), 1);  // the pattern holds 935 bytes
}

namespace {

// The README's examples, run command by command as a user types them at the
// top of the repository (a folder of the test's that holds a `data/` as the
// repository does): each makes a folder of its own first and writes nothing
// at the top.  (The first example made `data/` at the top, which fails
// there, and its files landed in the repository's tree.)
TEST(Runs, TheReadmeExamplesRunInAFolderOfTheirOwn) {
  const fs::path root = fs::weakly_canonical(fs::path(NUMOR_DATA) / ".." / ".." / ".." / "..");
  const auto readme = lines_of(read_file(root / "programs" / "haulier" / "README.md"));
  ASSERT_FALSE(readme.empty());
  const fs::path top = fs::absolute("top");
  fs::create_directories(top / "data");
  fs::path cwd = top;
  bool started = false;
  int folders = 0, runs = 0;
  for (const std::string& line : readme) {
    if (line.rfind("| option", 0) == 0) break;  // the examples come before the option table
    if (line.rfind("    ", 0) != 0) continue;
    std::string text = line.substr(4);
    if (text.rfind("mkdir", 0) == 0) started = true;
    if (!started) continue;  // the synopsis lines
    std::vector<std::string> commands;
    for (std::size_t at = 0;;) {
      const std::size_t amp = text.find("&&", at);
      commands.push_back(std::string(brtl::trim(text.substr(at, amp == std::string::npos ? amp : amp - at))));
      if (amp == std::string::npos) break;
      at = amp + 2;
    }
    for (const std::string& command : commands) {
      SCOPED_TRACE(command);
      std::vector<std::string> w;
      std::istringstream in(command);
      for (std::string x; in >> x;) w.push_back(x);
      ASSERT_FALSE(w.empty());
      // A file named from the top of the repository is the repository's.
      auto source = [&](const std::string& name) {
        const fs::path p = fs::weakly_canonical(cwd / name);
        const fs::path rel = fs::relative(p, top);
        return rel.empty() || rel.native().rfind("..", 0) == 0 ? p : root / rel;
      };
      if (w[0] == "mkdir") {
        ASSERT_EQ(w.size(), 2u);
        ASSERT_FALSE(fs::exists(cwd / w[1])) << "mkdir fails: " << (cwd / w[1]);
        fs::create_directory(cwd / w[1]);
        ++folders;
      } else if (w[0] == "cd") {
        cwd /= w[1];
        ASSERT_TRUE(fs::is_directory(cwd));
      } else if (w[0] == "cp") {
        ASSERT_GE(w.size(), 3u);
        fs::path dest = cwd / w.back();
        for (std::size_t k = 1; k + 1 < w.size(); ++k) {
          const fs::path from = source(w[k]);
          ASSERT_TRUE(fs::exists(from)) << from;
          fs::copy_file(from, fs::is_directory(dest) ? dest / from.filename() : dest);
        }
      } else {
        ASSERT_EQ(w[0], "haulier");
        const fs::path here = fs::current_path();
        fs::current_path(cwd);
        const RunOutput r = run_haulier(std::vector<std::string>(w.begin() + 1, w.end()));
        fs::current_path(here);
        ++runs;
        EXPECT_EQ(r.status, 0) << r.screen;
        if (command.find(" -add") != std::string::npos) {
          EXPECT_NE(r.screen.find(" => Program Haulier finished normally"), std::string::npos) << r.screen;
        }
      }
    }
  }
  EXPECT_EQ(folders, 3);  // its own, data/ and merlin/ in it
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(fs::exists(cwd / "info_data_osprey.inf"));
  EXPECT_TRUE(fs::exists(cwd / "mrl_0001.xys"));
  // Nothing at the top but the folder of the examples.
  std::vector<std::string> at_top;
  for (const auto& e : fs::directory_iterator(top)) at_top.push_back(e.path().filename().string());
  std::sort(at_top.begin(), at_top.end());
  EXPECT_EQ(at_top, (std::vector<std::string>{"data", cwd.lexically_relative(top).string()}))
      << testing::PrintToString(at_top);
  EXPECT_TRUE(fs::is_empty(top / "data"));
  // Each row of the option table is two cells, nothing after them (a
  // sentence inside the -cod row broke the table).
  for (const std::string& line : readme)
    if (line.rfind("| `-", 0) == 0) {
      EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 3) << line;
      EXPECT_EQ(line.back(), '|') << line;
    }
}

}  // namespace

namespace {

// The instruction file and a numor each given as a folder, a FIFO no one
// writes into, or a file with a NUL byte: the run is refused with the
// file's name, told as what it is, with status 1, and a FIFO is never
// waited for.
TEST(Runs, InputsThatAreNoTextFilesAreRefusedWithTheirName) {
  const brtl_test::RunTimeLimit limit;
  fs::create_directories("data");
  nw::merlin(1001, 10, 1.594f, 10.0f, 1000.0f).save("data/001002");
  const std::string numor = read_file("data/001002");
  const std::string sep(1, fs::path::preferred_separator);
  for (const bool job : {true, false})
    for (const brtl_test::NotAFile k : brtl_test::not_a_file_kinds) {
      const std::string name = job ? "job.txt" : "data" + sep + "001001";
      SCOPED_TRACE(name + " " + brtl_test::kind_name(k));
      std::error_code ec;
      fs::remove_all("job.txt", ec);
      fs::remove_all("data/001001", ec);
      ASSERT_TRUE(brtl_test::place_input(k, name, job ? "-ins merlin -dir data -num 1002 -cod a\n" : numor));
      const RunOutput r = job ? run_haulier({"-fil", "job.txt"})
                              : run_haulier({"-ins", "merlin", "-dir", "data", "-num", "1001", "-cod", "n"});
      EXPECT_EQ(r.status, 1) << r.screen;
      const bool named = r.screen.find(name) != std::string::npos;
      const bool told = r.screen.find(brtl_test::refusal_words(k)) != std::string::npos;
      EXPECT_TRUE(named) << r.screen;
      EXPECT_TRUE(told) << r.screen;
    }
}

}  // namespace
