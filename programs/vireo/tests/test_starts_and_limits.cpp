// Command files run as a user runs them (`vireo run.cmd` where no display
// is): where a UXD scan starts, what an XYY table past its own store keeps
// and says, the note of an export that leaves points out, and an XRDML file
// that ends inside its header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"
#include "vireo_command_run.h"

namespace {

using brtl_test::read_file;
using brtl_test::write_file;
using vireo_test::run_command_file;
using vireo_test::VireoRun;
using vireo_test::xy_points;

// A UXD scan whose start is given as _2THETA (no _START line) starts there:
// it was read from 0, 10 degrees off, with status 0.  A _START line, before
// or after a _2THETA line, gives the start.
TEST(CommandFileScans, AUxdScanStartsAtItsTwoThetaWhereNoStartIsGiven) {
  const struct {
    const char* name;
    const char* header;
    double start;
  } cases[] = {
      {"two_theta", "_2THETA=10.0000\n", 10.0},
      {"two_theta_blanks", "_2THETA = 12.5\n", 12.5},
      {"start_after", "_2THETA=10.0000\n_START=20.0000\n", 20.0},
      {"start_before", "_START=20.0000\n_2THETA=10.0000\n", 20.0},
      {"offset_keyword", "_2THETAOFFSET=3\n_START=20.0000\n", 20.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    write_file("s.uxd", std::string("_DRIVE='COUPLED'\n") + c.header +
                            "_STEPSIZE=0.02\n_STEPTIME=1\n_STEPCOUNT=5\n_COUNTS\n100 200 300 400 500\n");
    const VireoRun r = run_command_file("FILE s.uxd 9\nSAVE_AS_XY\n");
    ASSERT_EQ(r.status, 0) << r.said;
    const auto p = xy_points("s_uxd.XY");
    ASSERT_EQ(p.size(), 5u) << r.said;
    for (std::size_t i = 0; i < p.size(); ++i) {
      EXPECT_NEAR(p[i].first, c.start + 0.02 * static_cast<double>(i), 1e-4) << i;
      EXPECT_NEAR(p[i].second, 100.0 * static_cast<double>(i + 1), 1e-3) << i;
    }
  }
}

// An XYY table as the program writes it (one abscissa column, one column a
// pattern, each pattern's lines filling its own column), its first pattern
// of 4,001 points: the table's store holds 1000 points a pattern, and the
// box says so, with how many of how many points are kept and that the
// later patterns are not read (it asked to raise MaxPoints in Vireo.set,
// which does not hold this store).
TEST(CommandFileScans, AnXyyTablePastItsStoreSaysWhatItKeeps) {
  auto table = [](int first_points, bool second) {
    std::string t = "! XYY file created by Vireo\n!    2 Theta (deg.)\t              A" +
                    std::string(second ? "\t              B" : "") + "\n";
    char line[96];
    const std::string blank = "\t" + std::string(15, ' ');
    for (int i = 0; i < first_points; ++i) {
      std::snprintf(line, sizeof line, "%15.5f\t%15.5f", 10.0 + 0.01 * i, 100.0 + i);
      t += line + (second ? blank : "") + "\n";
    }
    if (second)
      for (int i = 0; i < 3; ++i) {
        std::snprintf(line, sizeof line, "%15.5f%s\t%15.5f\n", 10.0 + 0.01 * i, blank.c_str(), 7.0 + i);
        t += line;
      }
    return t;
  };
  const struct {
    const char* name;
    std::string text;
    std::string told;
  } cases[] = {
      {"two_patterns", table(4001, true),
       "line 1003: the XYY table's limit of 1000 points a pattern is reached: 1000 of the 4001 points of pattern 1 are "
       "kept, the later patterns of the table are not read !"},
      {"one_pattern", table(1001, false),
       "line 1003: the XYY table's limit of 1000 points a pattern is reached: 1000 of the 1001 points of pattern 1 are "
       "kept !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    write_file("T.XYY", c.text);
    const VireoRun r = run_command_file("FILE T.XYY -2\nSAVE_AS_XY\n");
    EXPECT_NE(r.said.find(c.told), std::string::npos) << r.said;
    EXPECT_NE(r.said.find("T.XYY"), std::string::npos) << r.said;
    EXPECT_EQ(r.said.find("MaxPoints"), std::string::npos) << r.said;
    ASSERT_EQ(r.status, 0) << r.said;
    const auto p = xy_points("T_XYY.XY");
    ASSERT_EQ(p.size(), 1000u);
    EXPECT_NEAR(p.back().first, 10.0 + 0.01 * 999, 1e-4);
    EXPECT_NEAR(p.back().second, 1099.0, 1e-3);
  }
}

// SAVE_AS_XY without limits after one with limits writes the range kept
// from that line, and says how many points it wrote: the note was given
// only to a line with two limits.
TEST(CommandFileScans, AnExportOfAnEarlierRangeSaysHowManyPointsItWrote) {
  brtl_test::RunFolder folder("earlier_range");
  write_file("nacl01.dat", read_file(std::string(BRTL_TEST_DATA) + "/nacl01.dat"));
  const VireoRun r = run_command_file("FILE nacl01.dat 1\nSAVE_AS_XY 30 40\nSAVE_AS_XY\n");
  ASSERT_EQ(r.status, 0) << r.said;
  const auto p = xy_points("nacl01_dat.XY");
  ASSERT_FALSE(p.empty());
  EXPECT_GE(p.front().first, 30.0);
  EXPECT_LE(p.back().first, 40.0);
  const std::string n = std::to_string(p.size());
  for (const char* line : {"2", "3"}) {
    const std::string note =
        " ! SAVE_AS_XY: " + n + " of 840 points written (from 30 to 40) (line " + line + " of run.cmd) !";
    EXPECT_NE(r.said.find(note), std::string::npos) << note << "\n" << r.said;
  }
}

// An XRDML file that ends inside its header (before its first <scan>
// element) is refused with the line where it ends: it was refused with
// '"<startPosition>" string has not been found' and no line.
TEST(CommandFileScans, AnXrdmlFileCutInItsHeaderSaysWhereItEnds) {
  const std::string whole = read_file(std::string(BRTL_TEST_DATA) + "/pbso4.xrdml");
  const std::size_t scan = whole.find("<scan ");
  ASSERT_NE(scan, std::string::npos);
  // Every line end before the first <scan element.
  std::vector<std::size_t> cuts;
  for (std::size_t e = whole.find('\n'); e != std::string::npos && e < scan; e = whole.find('\n', e + 1))
    cuts.push_back(e + 1);
  ASSERT_GE(cuts.size(), 10u);
  for (const std::size_t cut : {cuts[1], cuts[cuts.size() / 2], cuts.back()}) {
    const std::string text = whole.substr(0, cut);
    const std::string lines = std::to_string(std::count(text.begin(), text.end(), '\n'));
    for (const char* code : {"13", "58"}) {
      SCOPED_TRACE(lines + " lines, code " + code);
      brtl_test::RunFolder folder(std::string("cut_") + lines + "_" + code);
      write_file("p.xrdml", text);
      const VireoRun r = run_command_file(std::string("FILE p.xrdml ") + code + "\nSAVE_AS_XY\n");
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.said.find("the file ends at line " + lines +
                            " before its first <scan> element: it is cut short (no </xrdMeasurements>)"),
                std::string::npos)
          << r.said;
      EXPECT_NE(r.said.find("p.xrdml"), std::string::npos) << r.said;
      EXPECT_FALSE(std::filesystem::exists("p_xrdml.XY"));
    }
  }
  // A whole file without a scan keeps its own words.
  brtl_test::RunFolder folder("no_scan");
  write_file("p.xrdml", whole.substr(0, scan) + "</xrdMeasurement>\n</xrdMeasurements>\n");
  const VireoRun r = run_command_file("FILE p.xrdml 13\nSAVE_AS_XY\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.said.find("<startPosition>\\\" string has not been found"), std::string::npos) << r.said;
}

}  // namespace
