// SEARCH_TETRA driven as a user does: a ";" keyword list on a small
// pseudo-tetragonal reflection file the test writes, whose intensities have
// 4/m m m symmetry about one chosen axis.  The chosen setting, the file kept,
// the removed intermediate files and the state the job is left in are
// checked, and the refusals change nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tessor_test_util.h"

using tessor_test::read_file;
using tessor_test::run_keywords;
using tessor_test::run_tessor;
using tessor_test::write_file;
namespace fs = std::filesystem;

namespace {

struct TetraAxis : tessor_test::OwnFolder {
  TetraAxis() : OwnFolder("tetra_") {}
};

const std::string cell = "CELL 0.71073 10.0 10.05 10.1 90 90 90";

bool has_line(const std::string& log, const std::string& text) { return tessor_test::has_log_line(log, text); }

// An intensity with 4/m m m symmetry about the axis `u` (0, 1, 2 for a, b,
// c), with a small deterministic scatter so that no Rint is exactly 0; with
// u < 0 the intensity depends on h2 + k2 + l2 only.
double intensity(int h, int k, int l, int u) {
  int v[3] = {h * h, k * k, l * l};
  double base;
  if (u < 0) {
    base = 40 + 15.0 * (v[0] + v[1] + v[2]);
  } else {
    int p = v[(u + 1) % 3], q = v[(u + 2) % 3], s = v[u];
    base = 50 + 10.0 * (p + q) + 3.0 * p * q + 40.0 * s + 25.0 * s * s;
  }
  return base * (1.0 + 0.004 * (((h * 7 + k * 13 + l * 5) % 3 + 3) % 3 - 1));
}

std::string line(int h, int k, int l, double F, double s) {
  char b[64];
  std::snprintf(b, sizeof b, "%4d%4d%4d%8.2f%8.2f%4d\n", h, k, l, F, s, 1);
  return b;
}

// Every reflection with indices in -3..3 (000 left out).
void write_reflections(const std::string& name, int axis) {
  std::string text;
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -3; l <= 3; ++l)
        if (h || k || l) {
          double F = intensity(h, k, l, axis);
          text += line(h, k, l, F, 1.0 + 0.02 * F);
        }
  write_file(name, text);
}

}  // namespace

// The winner's reflections that cannot be kept (the name taken by a folder)
// are told and end the run with status 1; it ended with 0.
TEST_F(TetraAxis, AWinnersFileThatCannotBeWrittenIsTheRunsFault) {
  write_reflections("t.hkl", 2);
  fs::create_directories("t_abc.hkl/kept");
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const auto r = tessor_test::run_tessor({";" + cell + ";SPGR P 1;FILE t.hkl;SEARCH_TETRA;"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("  !! t_abc.hkl cannot be written: "), std::string::npos) << r.screen;
  EXPECT_TRUE(fs::is_directory("t_abc.hkl/kept"));
}

// The winner's reflections kept on a full device: told with the reason,
// which the run's last line gives too (it named the file alone).
TEST_F(TetraAxis, AWinnersFileOnAFullDeviceEndsTheRunWithTheReason) {
  if (!brtl_test::make_full_device("t_abc.hkl")) GTEST_SKIP() << "no device node can be made here";
  write_reflections("t.hkl", 2);
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const auto r = tessor_test::run_tessor({";" + cell + ";SPGR P 1;FILE t.hkl;SEARCH_TETRA;"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("  !! t_abc.hkl cannot be written: No space left on device !!"), std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find(" => Error writing file t_abc.hkl: No space left on device\n"), std::string::npos) << r.screen;
  EXPECT_TRUE(fs::is_character_file("t_abc.hkl"));
}

// The winner's reflections kept over an earlier copy on a full disk (a link
// to it there): the earlier copy stays whole and the run says why with
// status 1 (it was cut in the middle of a line).
TEST_F(TetraAxis, AWinnersFileOnAFullDiskKeepsTheEarlierCopy) {
  brtl_test::SmallFileSystem disk("disk", 64 * 1024);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  write_reflections("t.hkl", 2);
  std::string earlier;
  for (int i = 0; i < 200; ++i) earlier += line(1, 2, i % 7, 100.0 + i, 2.0);
  write_file("disk/t_abc.hkl", earlier);
  disk.fill("filler");
  fs::create_symlink("disk/t_abc.hkl", "t_abc.hkl");
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const auto r = tessor_test::run_tessor({";" + cell + ";SPGR P 1;FILE t.hkl;SEARCH_TETRA;"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("  !! t_abc.hkl cannot be written: No space left on device !!"), std::string::npos)
      << r.screen;
  EXPECT_EQ(read_file("disk/t_abc.hkl"), earlier);
  EXPECT_TRUE(fs::is_symlink("t_abc.hkl"));
}

// The four-fold axis along c, b or a gives the settings abc, cab and bca:
// the winner's reflections are kept under a name that tells the setting,
// the two transformed files are gone, the file read is still there, and the
// job holds the winner's reflections: FIND_HKL finds the reflection 1 2 3
// of the file under its indices in the winning setting.  An upper-case
// extension gives the same names built from the file's own stem.
TEST_F(TetraAxis, FourFoldAxisChoosesTheSettingAndKeepsItsFile) {
  struct Case {
    int axis;
    const char* file;
    const char* setting;
    const char* letter;
    const char* moved;  // 1 2 3 in the winning setting
    const char* c_length;  // the new c
  };
  const Case cases[] = {
      {2, "t.hkl", "abc", "c", "1 2 3", "10.10000"},
      {1, "t.hkl", "cab", "b", "3 1 2", "10.05000"},
      {0, "t.hkl", "bca", "a", "2 3 1", "10.00000"},
      {0, "T.HKL", "bca", "a", "2 3 1", "10.00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " axis " + c.letter);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    write_reflections(c.file, c.axis);
    const std::string stem = std::string(c.file).substr(0, 1);
    std::string log = run_keywords(cell + ";SPGR P 1;FILE " + c.file + ";SEARCH_TETRA;FIND_HKL " + c.moved +
                                   ";CELL_PARAMETERS");
    EXPECT_TRUE(has_line(log, std::string("     >> Probable tetragonal axis : ") + c.letter + " (setting = " + c.setting +
                                  ")"))
        << log;
    const std::string kept = stem + "_" + c.setting + ".hkl";
    EXPECT_TRUE(has_line(log, "     >> HKL file : " + kept));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(c.file));
    EXPECT_FALSE(fs::exists(stem + "_trans.HKL"));
    EXPECT_FALSE(fs::exists(stem + "_trans_trans.HKL"));
    // The kept file holds the whole list (7^3 - 1 reflections): the file
    // read for abc, a turned file, which ends with its end line, otherwise.
    auto kept_lines = tessor_test::lines_of(read_file(kept));
    const bool turned = std::string(c.setting) != "abc";
    ASSERT_FALSE(kept_lines.empty());
    if (turned) {
      EXPECT_EQ(kept_lines.back(), "   0   0   0    0.00    0.00   0");
      kept_lines.pop_back();
    }
    EXPECT_EQ(kept_lines.size(), 342u);
    // The job holds the winner's list: the moved indices carry the
    // intensity of 1 2 3 of the file read.
    char F[16];
    std::snprintf(F, sizeof F, "%8.2f", intensity(1, 2, 3, c.axis));
    std::size_t p = log.find("... Search for reflections: ");
    ASSERT_NE(p, std::string::npos);
    EXPECT_NE(log.find(F, p), std::string::npos) << log.substr(p, 400);
    // The job's cell is the winner's.
    std::size_t q = log.find("instruction: CELL_PARAMETERS");
    ASSERT_NE(q, std::string::npos);
    EXPECT_NE(log.find(std::string(".     c =     ") + c.c_length + " A", q), std::string::npos) << log.substr(q);
    // The summary has one line per setting.
    for (const char* n : {"abc", "cab", "bca"})
      EXPECT_NE(log.find(std::string("        ") + n + " setting : Rint = "), std::string::npos);
  }
}

// Intensities that depend on h2 + k2 + l2 alone give three equal Rint: no verdict,
// nothing copied, the intermediate files left, and the job back in the
// cell and file it came with (RINT after the search is setting 1's).
TEST_F(TetraAxis, NoVerdictLeavesTheJobAsItCame) {
  write_reflections("t.hkl", -1);
  std::string log = run_keywords(cell + ";SPGR P 1;FILE t.hkl;SEARCH_TETRA 0.5 2.5 20;FIND_HKL 1 2 3;CELL_PARAMETERS");
  EXPECT_TRUE(has_line(log, "   >> No obvious preferential tetragonal axis !! [criteria :  0.20]")) << log;
  EXPECT_TRUE(has_line(log, "     . ratio_Rint            =  20.00 %"));
  for (const char* n : {"_abc.hkl", "_cab.hkl", "_bca.hkl"}) EXPECT_FALSE(fs::exists(std::string("t") + n));
  EXPECT_TRUE(fs::exists("t_trans.HKL"));
  EXPECT_TRUE(fs::exists("t_trans_trans.HKL"));
  EXPECT_TRUE(fs::exists("t.hkl"));
  char F[16];
  std::snprintf(F, sizeof F, "%8.2f", intensity(1, 2, 3, -1));
  std::size_t p = log.find("... Search for reflections: ");
  ASSERT_NE(p, std::string::npos);
  EXPECT_NE(log.find(F, p), std::string::npos);
  // The job's own group is back: 1 2 3 is not forbidden in P 1.
  EXPECT_EQ(log.find("(forbidden reflection)", p), std::string::npos);
  std::size_t q = log.find("instruction: CELL_PARAMETERS");
  ASSERT_NE(q, std::string::npos);
  EXPECT_NE(log.find(".     a =     10.00000 A", q), std::string::npos);
  EXPECT_NE(log.find(".     c =     10.10000 A", q), std::string::npos);
  // A free-layout file is read again in its own layout.
  std::string text;
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -3; l <= 3; ++l)
        if (h || k || l) {
          double F2 = intensity(h, k, l, -1);
          text += std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) + " " + std::to_string(F2) +
                  " " + std::to_string(1.0 + 0.02 * F2) + "\n";
        }
  write_file("f.hkl", text);
  log = run_keywords(cell + ";SPGR P 1;FILE f.hkl FREE;SEARCH_TETRA;FIND_HKL 1 2 3");
  EXPECT_TRUE(has_line(log, "   >> No obvious preferential tetragonal axis !! [criteria :  0.20]"));
  p = log.find("... Search for reflections: ");
  ASSERT_NE(p, std::string::npos);
  EXPECT_NE(log.find(F, p), std::string::npos) << log.substr(p, 400);
}

// A length or an angle out of its tolerance stops the search after its
// lines; 92.0 deg passes the default 2.5 and then needs the file; nothing is
// written in any refused case.
TEST_F(TetraAxis, RefusalsStopBeforeAnyFile) {
  struct Case {
    const char* cell;
    bool file;
    const char* line;
  };
  const Case cases[] = {
      {"CELL 0.71073 10.0 10.1 10.9 90 90 90", true,
       "    => Cell parameter c (  10.90000) too far from the others !! [delta_max =  0.50 A]"},
      {"CELL 0.71073 10 10 10 90 92.6 90", true,
       "    => Angle beta  (  92.60000) too far from 90.0 deg. !! [delta_max =  2.50]"},
      {"CELL 0.71073 10 10 10 90 92.0 90", false, "  !! FILE keyword mandatory for the Rint calculation procedure !!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    write_reflections("t.hkl", 2);
    std::string log = run_keywords(std::string(c.cell) + (c.file ? ";FILE t.hkl" : "") + ";SEARCH_TETRA");
    EXPECT_TRUE(has_line(log, c.line)) << log;
    EXPECT_EQ(log.find("too far", log.find(c.line) + std::string(c.line).size()), std::string::npos);
    EXPECT_EQ(log.find("setting : Rint"), std::string::npos);
    EXPECT_FALSE(fs::exists("t_trans.HKL"));
  }
}
