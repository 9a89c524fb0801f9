// Marlow driven as a user drives it: input files with the plotting programs'
// header lines, control cards, console answers on standard input and
// settings files, with the written files checked against the known cells,
// golden texts and the library's PCR reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>

#include "BRTL_IO_Formats_lines.h"
#include "brtl_correct_run.h"
#include "brtl_read_only_folder.h"
#include "brtl_format.h"
#include "BRTL_IO_Formats_pcr.h"
#include "marlow_test_util.h"

namespace fs = std::filesystem;
using namespace marlow_test;

namespace {

using Marlow = marlow_test::WithoutSuiteFolder;

struct Job {
  const char* file;
  const char* system;                 // first word of the Crysfire file
  std::vector<double> lengths;        // known edges (any order) for the orthogonal systems
  std::vector<double> reduced;        // cctbx Niggli cell of the known cell for the oblique ones
};

TEST_F(Marlow, RealAndSyntheticPatternsIndexToTheirKnownCells) {
  const Job jobs[] = {
      {"pbso4.dat", "ORTH", {8.482, 6.959, 5.398}, {}},
      {"cimetidine.dat", "MONO", {}, {6.825, 10.394, 18.819, 90, 90, 106.437}},
      {"nacl.dat", "CUBI", {5.62, 5.62, 5.62}, {}},
      {"rutile.dat", "TETR", {4.5937, 4.5937, 2.9587}, {}},
      {"graphite.dat", "HEXA", {2.464, 2.464, 6.711}, {}},
      {"triclinic.dat", "TRIC", {}, {5.1, 6.3, 7.4, 82.0, 77.0, 68.0}},
  };
  for (const Job& j : jobs) {
    SCOPED_TRACE(j.file);
    fs::remove_all("job");
    fs::create_directory("job");
    fs::current_path("job");
    copy_data(j.file);
    auto r = run_marlow({j.file}, "y\n1\n");
    ASSERT_EQ(r.status, 0) << r.screen;
    std::string base = std::string(j.file).substr(0, std::string(j.file).find('.'));
    auto cry = lines_of(read_file(base + "_marlow.cry"));
    ASSERT_EQ(cry.size(), 4u) << r.screen;
    EXPECT_EQ(cry[0], "Marlow solution (Automatic generated CRY file)");
    EXPECT_EQ(cry[1], j.system);
    if (!j.lengths.empty()) {
      std::vector<double> c;
      std::istringstream s(cry[3]);
      for (int i = 0; i < 3; ++i) { double x; s >> x; c.push_back(x); }
      auto want = j.lengths;
      std::sort(c.begin(), c.end());
      std::sort(want.begin(), want.end());
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], want[i], 0.01);
    } else {
      std::string cnd = read_file(base + ".cnd");
      auto len = numbers_after(cnd, "*** REDUCED-CELL ***\n");
      auto abc = numbers_after(cnd.substr(cnd.find("*** REDUCED-CELL ***")), " A=");
      auto ang = numbers_after(cnd.substr(cnd.find("*** REDUCED-CELL ***")), " ALFA=");
      ASSERT_EQ(abc.size(), 3u);
      ASSERT_EQ(ang.size(), 3u);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(abc[i], j.reduced[i], 0.02);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(ang[i], j.reduced[i + 3], 0.1);
    }
    EXPECT_NE(r.screen.find(" => Normal end of MARLOW90"), std::string::npos);
    fs::current_path("..");
  }
}

// The PbSO4 job: listings, summary and every file for other programs against
// golden texts (times masked); the PCR file read back by the library.
TEST_F(Marlow, PbSO4FilesMatchGoldenTextsAndThePcrReadsBack) {
  copy_data("pbso4.dat");
  auto r = run_marlow({"pbso4.dat"}, "y\n1\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  for (const char* f : {"pbso4.cnd", "pbso4.out", "Marlow90_Summary.sum", "pbso4_marlow.pcr", "pbso4_marlow.cry",
                        "pbso4_marlow_cell.sum", "marlow90.ini"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(masked(read_file(f)), masked(read_file(data_file(std::string("golden/") + f))));
  }
  auto lines = lines_of(read_file("pbso4_marlow.pcr"));
  // The file names its phase " phase 1:" as its layout fixes; the library's
  // reader finds phases by the usual "Data for PHASE" comment, put in here.
  auto ph = std::find(lines.begin(), lines.end(), " phase 1:");
  ASSERT_NE(ph, lines.end());
  *ph = "!-------- Data for PHASE number:    1";
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  BRTL_IO_Formats::err_form = false;
  BRTL_IO_Formats::Read_PCR_Structure(lines, int(lines.size()), cell, spg, atoms);
  ASSERT_FALSE(BRTL_IO_Formats::err_form) << BRTL_IO_Formats::err_form_mess;
  EXPECT_NEAR(cell.Cell[0], 8.482, 0.002);
  EXPECT_NEAR(cell.Cell[1], 6.961, 0.002);
  EXPECT_NEAR(cell.Cell[2], 5.399, 0.002);
  EXPECT_EQ(std::string(spg.HM_Symbol.trimmed()), "P m m m");
  EXPECT_EQ(atoms.Atom_Count, 0);
}

// A result file that cannot be written (the listings on a full disk, the
// cell file where a folder of its name stands) ends the run with its name
// and the system's reason, status 1, and without "No solution has been
// found !" or "Normal end of MARLOW90": both came after the cut listing
// was read back for a solution it no longer held.
TEST_F(Marlow, AResultFileThatCannotBeWrittenEndsTheRunWithItsNameAndReason) {
  struct Row {
    const char* what;
    bool full_disk;
    std::string said;
  };
  const Row rows[] = {
      {"the listings on a full disk", true, " => Error writing file disk/pbso4.out: No space left on device\n"},
      {"a folder where the cell file goes", false,
       " => Error opening file pbso4_marlow.cry for writing: Is a directory\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::optional<brtl_test::SmallFileSystem> disk;
    std::string input = "pbso4.dat";
    if (row.full_disk) {
      disk.emplace("disk", 64 * 1024);
      if (!disk->ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
      input = "disk/pbso4.dat";
      copy_data("pbso4.dat", input);
      disk->fill("filler");
    } else {
      copy_data("pbso4.dat");
      fs::create_directory("pbso4_marlow.cry");
    }
    const auto r = run_marlow({input}, "y\n1\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(row.said), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(" => MARLOW90 ended in error: its results are not all written\n"), std::string::npos)
        << r.screen;
    EXPECT_EQ(r.screen.find("No solution has been found"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Normal end of MARLOW90"), std::string::npos) << r.screen;
  }
}

// A suite installed read-only for a group (ONDREL naming it) and no
// marlow90.ini in the user's folder: the README's run writes every result
// as it does with a suite folder it can write, the summary of cells too
// (over an older one), says that the settings file cannot be written and
// why, and ends with status 0.  The summary's unit was still open when the
// settings file failed, and the run ended in error without it.
TEST_F(Marlow, AReadOnlySuiteFolderCostsTheSettingsFileOnly) {
  const auto files_of = [](const fs::path& folder) {
    std::map<std::string, std::string> f;
    for (const auto& e : fs::directory_iterator(folder))
      if (const std::string name = e.path().filename().string();
          e.is_regular_file() && name != "stdin.txt" && name != "stdout.txt")  // the screen, compared apart
        f[name] = masked(read_file(e.path().string()));
    return f;
  };
  // The same run with a suite folder it can write.
  fs::create_directories("writable/suite");
  fs::create_directories("writable/work");
  copy_data("pbso4.dat", "writable/work/peaks.dat");
  fs::current_path("writable/work");
  setenv("ONDREL", (fs::current_path().parent_path() / "suite").string().c_str(), 1);
  const auto want = run_marlow({"peaks.dat"}, "n\n");
  fs::current_path("../..");
  ASSERT_EQ(want.status, 0) << want.screen;
  ASSERT_TRUE(fs::exists("writable/suite/marlow90.ini"));

  brtl_test::ReadOnlyFolder suite("suite");
  if (!suite.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  fs::create_directory("work");
  copy_data("pbso4.dat", "work/peaks.dat");
  write_file("work/peaks_marlow_cell.sum", "an older summary\n");
  fs::current_path("work");
  const std::string folder = (fs::current_path().parent_path() / "suite").string();
  setenv("ONDREL", folder.c_str(), 1);
  const auto r = run_marlow({"peaks.dat"}, "n\n");
  fs::current_path("..");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(" => Warning: " + folder + "/marlow90.ini cannot be written ("), std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("ended in error"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(" => Normal end of MARLOW90"), std::string::npos) << r.screen;
  EXPECT_EQ(files_of("work"), files_of("writable/work"));
  EXPECT_TRUE(fs::is_empty("suite"));
}

// M20 and F20 of the refined PbSO4 cell recomputed with numpy from the
// indexed-line listing (tools/make_marlow_merit_check.py).
// The cell summary is a Crysfire summary file, read by that program: a
// data file whose numbers keep their columns when they fit and are written
// whole when not.  A cubic cell indexed on 97 and then on all 100 lines
// (the most a job takes) wrote "**" for the 100 in the two columns of N.
TEST_F(Marlow, CellSummaryWritesOneHundredLinesWhole) {
  std::string job =
      "! Data file: primitive cubic a = 10 A, calculated lines with errors\n! INSTRM: 0\n"
      "! WAVE: 1.54060 1.54060 0.5\nCubic P a = 10, 100 lines\n";
  int lines = 0;
  for (int n = 1; lines < 100; ++n) {
    int m = n;
    while (m % 4 == 0) m /= 4;
    if (m % 8 == 7) continue;  // no sum of three squares
    const double two_theta = 2 * std::asin(1.5406 * std::sqrt(n) / 20.0) * 180 / std::numbers::pi;
    job += brtl::fmt::format_line("(3x,f0.4)", {two_theta + (lines % 3 == 0 ? 0.004 : -0.003)}) + "\n";
    ++lines;
  }
  write_file("big.dat", job + "\nCHOICE=3,END*\n");
  const auto r = run_marlow({"big.dat"}, "y\n1\n");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("Error writing"), std::string::npos) << r.screen;
  const auto sum = lines_of(read_file("big_marlow_cell.sum"));
  ASSERT_EQ(sum.size(), 2u) << r.screen;
  struct Row {
    const char* n;  // the first columns of the line
    double a;
  };
  const Row rows[] = {{"97  353.00   1000.010  1.00 P LinMARLOW90 ", 10.0},
                      {" 100  454.00   1000.010  1.00 P LinMARLOW90 ", 10.0}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(sum[i]);
    EXPECT_EQ(sum[i].rfind(rows[i].n, 0), 0u);
    EXPECT_EQ(sum[i].find('*'), std::string::npos);
    // After the date and time (A9 each, the blank before the date above)
    // and seven blanks, the cell.
    EXPECT_EQ(sum[i].substr(std::string(rows[i].n).size() + 17),
              "         10.0000  10.0000  10.0000  90.000  90.000  90.000");
  }
}

// Lines calculated exactly give figures of merit past their columns in the
// listing (M(20) in four, F in five): they are written whole, and the cell
// summary, which reads F back from the listing, lists both solutions.
TEST_F(Marlow, ListingWritesFiguresOfMeritOfExactLinesWhole) {
  std::string job =
      "! Data file: primitive cubic a = 10 A, calculated lines\n! INSTRM: 0\n"
      "! WAVE: 1.54060 1.54060 0.5\nCubic P a = 10, 100 lines\n";
  int lines = 0;
  for (int n = 1; lines < 100; ++n) {
    int m = n;
    while (m % 4 == 0) m /= 4;
    if (m % 8 == 7) continue;
    job += brtl::fmt::format_line("(3x,f0.4)", {2 * std::asin(1.5406 * std::sqrt(n) / 20.0) * 180 / std::numbers::pi}) +
           "\n";
    ++lines;
  }
  write_file("exact.dat", job + "\nCHOICE=3,END*\n");
  const auto r = run_marlow({"exact.dat"}, "y\n1\n");
  EXPECT_EQ(r.status, 0) << r.screen;
  int figures = 0;
  for (const std::string& l : lines_of(read_file("exact.out"))) {
    if (l.rfind(" M(", 0) != 0 && l.rfind(" F 20 =", 0) != 0 && l.rfind(" M-TEST=", 0) != 0) continue;
    ++figures;
    EXPECT_EQ(l.find('*'), std::string::npos) << l;
  }
  EXPECT_GE(figures, 6);
  const auto sum = lines_of(read_file("exact_marlow_cell.sum"));
  ASSERT_EQ(sum.size(), 2u) << r.screen;
  // N, then F (past the five columns of F5.0 in the listing, within f8.2 here).
  const char* starts[] = {"97", " 100"};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(sum[i]);
    EXPECT_EQ(sum[i].find('*'), std::string::npos);
    ASSERT_EQ(sum[i].rfind(starts[i], 0), 0u);
    const double f = std::stod(sum[i].substr(std::string(starts[i]).size(), 8));
    EXPECT_GT(f, 9999.5);
  }
}

TEST_F(Marlow, FiguresOfMeritAgreeWithNumpyRecomputation) {
  copy_data("pbso4.dat");
  copy_data("cimetidine.dat");
  for (const char* base : {"pbso4", "cimetidine"}) {
    SCOPED_TRACE(base);
    auto r = run_marlow({std::string(base) + ".dat"}, "n\n");
    ASSERT_EQ(r.status, 0);
    std::string cnd = read_file(std::string(base) + ".cnd");
    auto want = numbers_after(read_file(data_file("merit_expected.txt")), std::string(base) + ":");
    ASSERT_EQ(want.size(), 5u);
    auto m20 = numbers_after(cnd, " M( 20)=");
    auto f20 = numbers_after(cnd, " F 20 =");
    ASSERT_GE(m20.size(), 2u);
    ASSERT_GE(f20.size(), 3u);
    // the listing carries sin2theta with 6 decimals: the recomputed means
    // agree within that rounding, the figures within a per cent or two
    EXPECT_NEAR(m20[0], want[0], 0.015 * want[0] + 1);
    EXPECT_NEAR(m20[1], want[1], 5e-7);
    EXPECT_NEAR(f20[0], want[2], 0.02 * want[2] + 1);
    EXPECT_NEAR(f20[1], want[3], 1e-4);
    EXPECT_EQ(f20[2], want[4]);  // distinct calculated lines up to the 20th line
  }
}

}  // namespace

// The calibrants run as a user runs them ("echo n | marlow90 LaB6_m.dat"):
// status 0, no refusal on the screen or in any file written, and the cell.
// (LaB6 ended with status 1: an M-test of 101907 filled the five columns
// of "... MERIT ABOVE" with asterisks in the condensed listing, which was
// judged as a data file.)
TEST(CorrectRuns, MarlowCalibrants) {
  unsetenv("ONDREL");
  const struct {
    const char* file;
    double a;
  } calibrants[] = {// each line's edge, lambda sqrt(h2 + k2 + l2) / (2 sin theta), by hand:
                    // LaB6 4.15683 (the calibrant's 4.156826 rounded in the data
                    // folder's README to 4.1569), NaCl 5.62000, Si 5.43070
                    {"LaB6_m.dat", 4.15683},
                    {"nacl.dat", 5.6200},
                    {"si_m.dat", 5.4307}};
  for (const auto& c : calibrants) {
    SCOPED_TRACE(c.file);
    fs::remove_all("job");
    fs::create_directory("job");
    fs::current_path("job");
    copy_data(c.file);
    const auto r = run_marlow({c.file}, "n\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(" => Normal end of MARLOW90"), std::string::npos);
    brtl_test::expect_clean_run(r, {c.file});
    const std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
    const auto cry = lines_of(read_file(base + "_marlow.cry"));
    ASSERT_EQ(cry.size(), 4u) << r.screen;
    EXPECT_EQ(cry[1], "CUBI");
    // The lines are those of the cell (to their four decimals of 2theta):
    // the cubic edge comes back to the digits the card writes.
    std::istringstream s(cry[3]);
    std::string cell[6];
    for (std::string& w : cell) s >> w;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(brtl_test::written_as(cell[i], c.a)) << cry[3];
    for (int i = 3; i < 6; ++i) EXPECT_EQ(cell[i], "90.0000") << cry[3];
    fs::current_path("..");
  }
}

// A job whose header names its own wavelength, given again on its WAVE card
// (the cimetidine lines of a 1.52904 A pattern), as a user runs it: status
// 0, no refusal on the screen or in any file written, no word about the
// header's wavelength, and the known cell (the cctbx Niggli cell of the
// published one, V 1280.3 A^3 where the default wavelength gives 1309.5).
TEST(CorrectRuns, MarlowWithTheHeaderWavelengthOnItsCard) {
  unsetenv("ONDREL");
  copy_data("cimetidine.dat");
  const auto r = run_marlow({"cimetidine.dat"}, "n\n");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(" => Normal end of MARLOW90"), std::string::npos);
  brtl_test::expect_clean_run(r, {"cimetidine.dat"});
  EXPECT_EQ(r.screen.find(" ! THE HEADER OF"), std::string::npos) << r.screen;
  const std::string cnd = read_file("cimetidine.cnd");
  const std::size_t reduced = cnd.find("*** REDUCED-CELL ***");
  ASSERT_NE(reduced, std::string::npos) << cnd;
  const auto abc = numbers_after(cnd.substr(reduced), " A=");
  const auto ang = numbers_after(cnd.substr(reduced), " ALFA=");
  const auto volume = numbers_after(cnd.substr(reduced), "VOLUME OF THE CONVENTIONAL CELL=");
  const double want[6] = {6.825, 10.394, 18.819, 90, 90, 106.437};
  ASSERT_EQ(abc.size(), 3u);
  ASSERT_EQ(ang.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(abc[i], want[i], 0.02);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(ang[i], want[i + 3], 0.1);
  ASSERT_FALSE(volume.empty()) << cnd;
  EXPECT_NEAR(volume[0], 1280.3, 1.0);
}

