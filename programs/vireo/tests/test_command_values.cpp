// Command files run as a user runs them where no display is (`vireo
// run.cmd` in the folder of the data): the values their keywords take, the
// fit of one peak and the files it writes, the data files read under their
// format codes; the status, what the run says and the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"
#include "vireo_command_run.h"

namespace {

using brtl_test::read_file;
using brtl_test::write_file;

using vireo_test::VireoRun;
using vireo_test::xy_points;

// `vireo run.cmd` on the command file `text`, in the current folder (the
// test's, or a RunFolder of a table's row) with the NaCl pattern beside it.
VireoRun run_vireo(const std::string& text) {
  write_file("nacl01.dat", read_file(std::string(BRTL_TEST_DATA) + "/nacl01.dat"));
  return vireo_test::run_command_file(text);
}

// The wavelength of the header and the first row's position and d of a
// fit's result file.
struct FitRow {
  std::string data_file;
  double wave = 0, pos = 0, d = 0;
};
FitRow fit_row(const std::string& rst) {
  FitRow r;
  std::istringstream in(read_file(rst));
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("!   data file: ", 0) == 0) r.data_file = l.substr(15);
    if (l.rfind("!    wave (A):", 0) == 0) std::istringstream(l.substr(14)) >> r.wave;
    double sig = 0;
    if (!l.empty() && l[0] != '!' && r.pos == 0) std::istringstream(l) >> r.pos >> sig >> r.d;
  }
  return r;
}

// The fit of a command file names its data file in the result file's
// header, and takes the wavelength of the pattern it fits (WAVE), unless a
// resolution file gives the fit its own: it wrote an empty name and took
// 1.54056 whatever WAVE said (d 2.56551 for the README's example, where
// Bragg's law at 1.5406 gives 2.56558).
TEST(CommandFileFit, TheFitTakesThePatternsWavelengthAndNamesItsFile) {
  const struct {
    const char* name;
    std::string settings, resolution, wave_line;
    double wave;
  } cases[] = {
      {"readme", "", "", "WAVE 1.5406\n", 1.5406},
      {"molybdenum", "", "", "WAVE 0.7093\n", 0.7093},
      {"no_wave", "", "", "", 1.5406},  // the pattern's default wavelength
      {"resolution", "[MY IRF FILE]\n1 res.irf\n\n", "! resolution\nWAVE 1.2000\n0.01 0.01 0.01 0.0 0.0 0.0\n",
       "WAVE 1.5406\n", 1.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    if (!c.settings.empty()) write_file("vireo.set", c.settings);
    if (!c.resolution.empty()) write_file("res.irf", c.resolution);
    const VireoRun r = run_vireo("FILE nacl01.dat 1\n" + c.wave_line + "FIT_SINGLE_PEAK 34 36\n");
    EXPECT_EQ(r.status, 0) << r.said;
    const FitRow f = fit_row("nacl01_PF.RST");
    EXPECT_EQ(f.data_file, "nacl01.dat");
    EXPECT_NEAR(f.wave, c.wave, 5e-6);
    EXPECT_NEAR(f.pos, 34.9446, 1e-3);
    EXPECT_NEAR(f.d, c.wave / (2.0 * std::sin(f.pos * M_PI / 360.0)), 1e-5);
  }
  brtl_test::RunFolder folder("readme_d");
  ASSERT_EQ(run_vireo("FILE nacl01.dat 1\nWAVE 1.5406\nFIT_SINGLE_PEAK 34 36\n").status, 0);
  EXPECT_NEAR(fit_row("nacl01_PF.RST").d, 2.56558, 6e-6);
}

// A fit the model refuses (a resolution whose width has no root at the
// peak) writes no result; without its box the reason was only in the log,
// and the run ended with status 1 and not a word.  It is said with the
// line.
TEST(CommandFileFit, AFitTheModelRefusesSaysWhyWithItsLine) {
  write_file("vireo.set", "[MY IRF FILE]\n1 res.irf\n\n");
  write_file("res.irf", "! resolution\nWAVE 1.5406\n0.01 -0.01 0.005 0.0 0.0 0.0\n");
  const VireoRun r = run_vireo("FILE nacl01.dat 1\nFIT_SINGLE_PEAK 34 36\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.said.find("Negative U tan^2 + V tan + W at the peak"), std::string::npos) << r.said;
  EXPECT_NE(r.said.find("(line 2 of run.cmd)"), std::string::npos) << r.said;
  EXPECT_FALSE(std::filesystem::exists("nacl01_PF.RST"));
}

// OFFSET_X, MULTIPLY_X and SHIFT_X give abscissae that single precision
// holds: at most 2^22 times the pattern's smallest step (every X then
// within a quarter step of its value) and at most 1e7 (the readers' bound
// on positions).  OFFSET_X 1e7 was taken and made the 0.0387 steps of the
// NaCl pattern whole units (SAVE_AS_XY wrote runs of equal X with status
// 0), and the INSTRM=0 export failed after OFFSET_X 1e7, MULTIPLY_X 1e6
// ("Point 1 cannot be written") and MULTIPLY_Y 1e6 (a count past 99999999).
// A value at the bound is written and reads back through the readers of
// the two files; one step beyond is refused with its line.
TEST(CommandFileValues, XChangesStopWhereSinglePrecisionHoldsTheStep) {
  // The bound as the store holds the pattern: its smallest step in floats.
  std::vector<float> xs;
  {
    std::istringstream in(read_file(std::string(BRTL_TEST_DATA) + "/nacl01.dat"));
    for (float x, y; in >> x >> y;) xs.push_back(x);
  }
  ASSERT_EQ(xs.size(), 840u);
  double step = 1e9;
  for (std::size_t i = 1; i < xs.size(); ++i) step = std::min(step, double(xs[i]) - double(xs[i - 1]));
  const double bound = 4194304.0 * step, last = xs.back();
  auto number = [](double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", v);
    return std::string(b);
  };
  const struct {
    const char* name;
    std::string lines;
    bool taken;
    const char* told = nullptr;  // the X the refusal names, with its sign
  } cases[] = {
      {"offset_at", "OFFSET_X " + number(bound - last - 0.02) + "\n", true},
      // The X refused is that of the first point moved down, not its size.
      {"offset_down", "OFFSET_X -200000\n", false, "OFFSET_X: an X of -199980 is beyond -"},
      {"offset_beyond", "OFFSET_X " + number(bound - last + step) + "\n", false},
      {"offset_1e7", "OFFSET_X 1e7\n", false},
      {"multiply_at", "MULTIPLY_X 190930\n", true},  // 1e7 / 52.3751 is 190930.7
      {"multiply_beyond", "MULTIPLY_X 190931\n", false},
      {"multiply_1e6", "MULTIPLY_X 1e6\n", false},
      {"shift_second", "FILE nacl01.dat 1\nSHIFT_X 1e7\n", false},  // the second pattern moves
      {"multiply_y_at", "MULTIPLY_Y 1e6\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    const VireoRun r = run_vireo("FILE nacl01.dat 1\n" + c.lines + "SAVE_AS_XY\nSAVE_AS_INSTRM_0\n");
    if (!c.taken) {
      EXPECT_EQ(r.status, 1) << r.said;
      EXPECT_NE(r.said.find("_X: an X of "), std::string::npos) << r.said;
      if (c.told) {
        EXPECT_NE(r.said.find(c.told), std::string::npos) << r.said;
      }
      EXPECT_NE(r.said.find(" (line " + std::to_string(c.lines.find("FILE") == 0 ? 3 : 2) + " of run.cmd)"),
                std::string::npos)
          << r.said;
      EXPECT_FALSE(std::filesystem::exists("nacl01_dat.XY"));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.said;
    const auto written = xy_points("nacl01_dat.XY");
    ASSERT_EQ(written.size(), 840u);
    for (std::size_t i = 1; i < written.size(); ++i)
      ASSERT_GT(written[i].first - written[i - 1].first, 0.5 * (written[1].first - written[0].first)) << i;
    // Both files read back as the data they hold.
    const VireoRun back = run_vireo("FILE nacl01_dat.XY 1\nSAVE_AS_XY\nRESET\nFILE nacl01_INSTRM0.dat 2\nSAVE_AS_XY\n");
    ASSERT_EQ(back.status, 0) << back.said;
    const auto again = xy_points("nacl01_dat_XY.XY");
    ASSERT_EQ(again.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
      EXPECT_NEAR(again[i].first, written[i].first, 1e-4 * std::max(1.0, std::fabs(written[i].first))) << i;
      EXPECT_NEAR(again[i].second, written[i].second, 1e-6 * std::fabs(written[i].second)) << i;
    }
    std::istringstream i0(read_file("nacl01_INSTRM0.dat"));
    double start = 0, step0 = 0, end = 0;
    for (std::string l; std::getline(i0, l);)
      if (!l.empty() && l[0] != '!' && std::istringstream(l) >> start >> step0 >> end) break;
    std::vector<double> counts;
    for (double v; i0 >> v;) counts.push_back(v);
    ASSERT_EQ(counts.size(), 840u);
    const auto grid = xy_points("nacl01_INSTRM0_dat.XY");
    ASSERT_EQ(grid.size(), counts.size());
    EXPECT_NEAR(grid.front().first, written.front().first, std::fabs(step0));
    EXPECT_NEAR(end, start + 839 * step0, 1e-7 * std::fabs(end) + 1e-3);
    for (std::size_t k = 0; k < counts.size(); ++k) {
      const double x = start + static_cast<double>(k) * step0;
      EXPECT_NEAR(grid[k].first, x, 1e-7 * std::fabs(x) + 1e-4) << k;
      EXPECT_NEAR(grid[k].second, counts[k], 1e-6 * counts[k]) << k;
    }
  }
}

// The points of the NaCl pattern from x1 to x2.
std::vector<std::pair<double, double>> nacl_points(double x1, double x2) {
  std::vector<std::pair<double, double>> r;
  std::istringstream in(read_file(std::string(BRTL_TEST_DATA) + "/nacl01.dat"));
  for (double x, y; in >> x >> y;)
    if (x >= x1 && x <= x2) r.emplace_back(x, y);
  return r;
}

// The comma rule of the keyword readers: where a keyword takes one number
// a word of the decimal-comma shape ends the run at its line (MULTIPLY_Y
// 2,5 multiplied by 2, WAVE 1,5406 set 1, FILE's code 1,5 read as 1,
// without a word); where it takes
// several a comma separates them, and numbers past those taken are said
// while the line goes on with those taken (SAVE_AS_XY 30 40 50 wrote the
// whole pattern, FIT_SINGLE_PEAK 34 36 37 fitted the whole plot range).
TEST(CommandFileValues, CommasAndNumbersPastThoseAKeywordTakes) {
  const auto all = nacl_points(0, 180), from_30 = nacl_points(30, 40);
  const struct {
    const char* name;
    std::string line, said;
    int status;
    std::size_t points;  // of the XY file written (0: none)
    double first_y;
  } cases[] = {
      {"multiply_comma", "MULTIPLY_Y 2,5", "line 2: MULTIPLY_Y: 2,5 is not a number here: it has a decimal comma", 1, 0,
       0},
      {"wave_comma", "WAVE 1,5406", "line 2: WAVE: 1,5406 is not a number here", 1, 0, 0},
      {"offset_comma", "OFFSET_X -0,25", "line 2: OFFSET_X: -0,25 is not a number here", 1, 0, 0},
      {"factor_comma", "SUBSTRACT nacl01.dat nacl01.dat 1 2,5",
       "line 2: SUBSTRACT factor: 2,5 is not a number here", 1, 0, 0},
      {"limit_comma", "SAVE_AS_XY 30 40,5", "line 2: SAVE_AS_XY: 40,5 is not a number here", 1, 0, 0},
      // Of the decimal-comma shape on a line of more numbers than the two taken.
      {"limits_comma", "SAVE_AS_XY 30,40 50", "line 2: SAVE_AS_XY: 30,40 is not a number here", 1, 0, 0},
      {"file_comma", "FILE nacl01.dat 1,5", "line 2: FILE: 1,5 is not a number here", 1, 0, 0},
      {"multiply_extra", "MULTIPLY_Y 2 5", "line 2: MULTIPLY_Y takes 1 number; ignored: 5", 0, all.size(),
       2 * all.front().second},
      {"file_extra", "FILE nacl01.dat 1 5", "line 2: FILE takes 1 number; ignored: 5", 0, all.size(),
       all.front().second},
      {"limits_commas", "SAVE_AS_XY 30,40", "", 0, from_30.size(), from_30.front().second},
      {"limits_extra", "SAVE_AS_XY 30 40 50", "line 2: SAVE_AS_XY takes 2 numbers; ignored: 50", 0, from_30.size(),
       from_30.front().second},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    const VireoRun r = run_vireo("FILE nacl01.dat 1\n" + c.line + "\nSAVE_AS_XY\n");
    EXPECT_EQ(r.status, c.status) << r.said;
    if (c.said.empty())
      EXPECT_EQ(r.said.find("file run.cmd, line 2"), std::string::npos) << r.said;
    else
      EXPECT_NE(r.said.find("file run.cmd, " + c.said), std::string::npos) << r.said;
    const auto xy = xy_points("nacl01_dat.XY");
    ASSERT_EQ(xy.size(), c.points);
    if (c.points > 0) EXPECT_DOUBLE_EQ(xy.front().second, c.first_y);
  }
  // The fit takes its two limits and says the third.
  brtl_test::RunFolder folder("fit_extra");
  const VireoRun r = run_vireo("FILE nacl01.dat 1\nFIT_SINGLE_PEAK 34 36 37\n");
  EXPECT_EQ(r.status, 0) << r.said;
  EXPECT_NE(r.said.find("file run.cmd, line 2: FIT_SINGLE_PEAK takes 2 numbers; ignored: 37"), std::string::npos)
      << r.said;
  EXPECT_NEAR(fit_row("nacl01_PF.RST").pos, 34.9446, 1e-3);
}

// A keyword value that does not read keeps the keyword's default (SHIFT_X
// and OFFSET_X 0, MULTIPLY_Y nothing, WAVE 1.5406, a limit what it was);
// a word that is a number but for a character pasted from a document keeps
// it too, and says so with the line (it was kept without a word).  A word
// that is no number at all, or a number beyond single precision, keeps the
// default as before, without a word.
TEST(CommandFileValues, APastedCharacterInAValueKeepsTheDefaultAndIsSaid) {
  const struct {
    const char* name;
    std::string line, said;
  } cases[] = {
      {"minus", "OFFSET_X \u22120.5", "OFFSET_X: a pasted character U+2212 (minus sign) in the number '\u22120.5'; taken as 0"},
      {"en_dash", "OFFSET_X \u20131", "OFFSET_X: a pasted character U+2013 (en dash)"},
      {"soft_hyphen", "SHIFT_X \u00AD1", "SHIFT_X: a pasted character U+00AD (soft hyphen)"},
      {"letter_o", "OFFSET_X O.5", "OFFSET_X: a letter O for a zero in the number 'O.5'"},
      {"letter_l", "OFFSET_X 0.l5", "OFFSET_X: a letter l for a one in the number '0.l5'"},
      {"no_break", "MULTIPLY_Y 2\u00A05", "MULTIPLY_Y: a pasted character U+00A0 (no-break space)"},
      {"thin_space", "MULTIPLY_Y 2\u20095", "MULTIPLY_Y: a pasted character U+2009 (thin space)"},
      {"angstrom", "WAVE 0.7093\u00C5\nTRANSF_2THETA_D\nTRANSF_D_2THETA",
       "WAVE: a pasted character U+00C5 (letter A with ring) in the number '0.7093\u00C5'; the wavelength is 1.5406"},
      {"degree", "SAVE_AS_XY 30 40\u00B0", "SAVE_AS_XY: a pasted character U+00B0 (degree sign)"},
      {"no_number", "OFFSET_X ABC", ""},
      {"beyond_float", "OFFSET_X 1e39", ""},
      {"beyond_double", "MULTIPLY_Y 1e300", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    const VireoRun r = run_vireo("FILE nacl01.dat 1\n" + c.line + "\nSAVE_AS_XY\n");
    EXPECT_EQ(r.status, 0) << r.said;
    if (c.said.empty())
      EXPECT_EQ(r.said.find("file run.cmd, line 2"), std::string::npos) << r.said;
    else
      EXPECT_NE(r.said.find("file run.cmd, line 2: " + c.said), std::string::npos) << r.said;
    // The pattern as read (the second limit kept: the points from 30 on).
    const auto want = nacl_points(std::string(c.name) == "degree" ? 30 : 0, 180);
    const auto xy = xy_points("nacl01_dat.XY");
    ASSERT_EQ(xy.size(), want.size());
    EXPECT_NEAR(xy.front().first, want.front().first, 1e-4);
    EXPECT_DOUBLE_EQ(xy.front().second, want.front().second);
  }
}

// A no-break or thin space pasted for the blank before a number of a
// command line joins the number to the name before it: the line had an
// argument fewer ("SUBSTRACT" needs at least 3 arguments) or a file name
// that is not the file's, and the run failed without its line.  The run
// ends at the line with the character named.
TEST(CommandFileValues, APastedSpaceJoiningANumberToANameEndsTheRunAtItsLine) {
  const struct {
    const char* name;
    std::string line, said;
  } cases[] = {
      {"substract_no_break", "SUBSTRACT nacl01.dat nacl01.dat\u00A01",
       "SUBSTRACT: a pasted character U+00A0 (no-break space) in the numbers '<U+00A0>1'"},
      {"substract_thin", "SUBSTRACT nacl01.dat nacl01.dat\u20091", "SUBSTRACT: a pasted character U+2009 (thin space)"},
      {"file_no_break", "FILE nacl01.dat\u00A01", "FILE: a pasted character U+00A0 (no-break space)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    const VireoRun r = run_vireo(c.line + "\nSAVE_AS_XY\n");
    EXPECT_EQ(r.status, 1) << r.said;
    EXPECT_NE(r.said.find("file run.cmd, line 1: " + c.said), std::string::npos) << r.said;
    EXPECT_FALSE(std::filesystem::exists("nacl01_dat.XY"));
  }
}

// The first data line of an X,Y file (codes 1 and 16) gives the numbers of
// a point: a character pasted into its second number made the two-column
// NaCl file a list of 840 counts (X = 1 to 840, Y the 2theta column) with
// status 0.  The file is refused with its line.
TEST(CommandFileReads, APastedCharacterInTheFirstPointRefusesTheFile) {
  const std::string rest = [] {
    const std::string t = read_file(std::string(BRTL_TEST_DATA) + "/nacl01.dat");
    return t.substr(t.find('\n') + 1);
  }();
  const struct {
    const char* name;
    std::string first, said;
  } cases[] = {
      {"letter_o", "19.9143 O31", "line 1: a letter O for a zero in the number 'O31'"},
      {"minus", "19.9143 \u221231", "line 1: a pasted character U+2212 (minus sign) in the number '\u221231'"},
      {"no_break", "19.9143\u00A031", "line 1: a pasted character U+00A0 (no-break space) in the numbers"},
  };
  for (const auto& c : cases)
    for (int code : {1, 16}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(code));
      brtl_test::RunFolder folder(std::string(c.name) + std::to_string(code));
      write_file("p.dat", c.first + "\n" + rest);
      const VireoRun r = run_vireo("FILE p.dat " + std::to_string(code) + "\nSAVE_AS_XY\n");
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.said.find("ERROR in file p.dat\" text=\"" + c.said), std::string::npos) << r.said;
      EXPECT_FALSE(std::filesystem::exists("p_dat.XY"));
    }
}

// A Tawny multi-counter file (code 52): header lines, the counters'
// shifts on line 5, then per set its angle, one count per counter and a
// monitor.
std::string tawny_file(const std::string& bad_set) {
  std::ostringstream o;
  o << "Tawny run 1\nsample  lambda : 1.2251\nline 3\nefficiencies\n";
  for (int k = 1; k <= 20; ++k) o << 0.1 * k << ' ';
  o << "\nalpha\nmonitor\nomega\ntemperature\nowner\n-----\n2Theta_#1 ...\n";
  for (int s = 0; s < 3; ++s) {
    o << 30.0 + 0.1 * s;
    for (int k = 1; k <= 20; ++k) o << ((k % 8 == 0) ? "\n" : " ") << 1000 * s + k;
    o << " 50000\n";
  }
  return o.str() + bad_set;
}

// A count of a Tawny file that does not read ends the read with its line,
// as a Petrel file's does (the box said only "! Problem !").
TEST(CommandFileReads, ATawnyCountThatDoesNotReadIsToldWithItsLine) {
  write_file("run.tawny", tawny_file("30.3 1 2 3 4 5 6 7\n8 9 x 11 12\n"));
  const VireoRun r = run_vireo("FILE run.tawny 52\nSAVE_AS_XY\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.said.find("line 23: Error reading the counts of a set (a value that is no number)"), std::string::npos)
      << r.said;
}

}  // namespace

namespace {

// The first data line of an X,Y file that gives no point is refused with
// its line, its text and the word that does not read; the message named
// neither.
TEST(CommandFileReads, AFirstDataLineWithoutAPointIsToldWithItsLineAndWord) {
  const struct {
    const char* name;
    const char* text;
    const char* told;
  } cases[] = {
      // The box's text as the transcript shows it (its quotes escaped).
      {"semicolon", "; scan of NaCl\n; 2theta counts\n19.9143 31\n19.953 25\n",
       R"(Error reading X and Y data, line 1 (\"; scan of NaCl\"): the value \";\" is no number)"},
      {"quoted_csv", "\"2theta\",\"counts\"\n\"19.9143\",\"31\"\n",
       R"(Error reading X and Y data, line 1 (\"\"2theta\",\"counts\"\"): the value \"\"2theta\"\" is no number)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    write_file("p.dat", c.text);
    const VireoRun r = run_vireo("FILE p.dat 1\nSAVE_AS_XY\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.said.find(c.told), std::string::npos) << r.said;
    EXPECT_FALSE(std::filesystem::exists("p_dat.XY"));
  }
}

// Parvel's G(r) file (XYDATA, a title and five heading lines, of which
// the two legends come after the four lines the reader skips) is read
// whole; the legend "Legend_Y G(R)" was taken for the first point and the
// file refused.  A line that holds no number among the points still ends
// the read with its line.
TEST(CommandFileReads, ParvelsPairDistributionFileIsReadWhole) {
  write_file("rut.qbf", read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/pdf/tests/data/jobs/rutile_deltas_size.qbf"));
  ASSERT_EQ(brtl_test::run_with_input(PARVEL_EXE, {"rut"}).status, 0);
  const std::string xys = read_file("rut.xys");
  ASSERT_EQ(xys.rfind("XYDATA\n", 0), 0u) << xys.substr(0, 200);
  // The points of the file: its lines that begin with a number.
  std::vector<std::array<double, 2>> want;
  std::istringstream in(xys);
  for (std::string l; std::getline(in, l);) {
    std::istringstream w(l);
    double x = 0, y = 0;
    if (w >> x >> y) want.push_back({x, y});
  }
  ASSERT_EQ(want.size(), 1101u);
  const VireoRun r = run_vireo("FILE rut.xys 1\nSAVE_AS_XY\n");
  EXPECT_EQ(r.status, 0) << r.said;
  EXPECT_EQ(r.said.find("box "), std::string::npos) << r.said;
  const auto got = xy_points("rut_xys.XY");
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i][0], 5e-5) << i;
    EXPECT_NEAR(got[i].second, want[i][1], 6e-6 * std::max(1.0, std::fabs(want[i][1]))) << i;
  }

  // The legend moved among the points: refused there.
  const auto legend = xys.find("Legend_Y");
  std::string moved = xys;
  const std::string line = moved.substr(legend, moved.find('\n', legend) + 1 - legend);
  moved.erase(legend, line.size());
  const std::size_t tenth = moved.find("       1.050");
  ASSERT_NE(tenth, std::string::npos);
  moved.insert(tenth, line);
  write_file("moved.xys", moved);
  std::filesystem::remove("moved_xys.XY");
  const VireoRun m = run_vireo("FILE moved.xys 1\nSAVE_AS_XY\n");
  EXPECT_EQ(m.status, 1) << m.said;
  EXPECT_NE(m.said.find("line 13"), std::string::npos) << m.said;
  EXPECT_FALSE(std::filesystem::exists("moved_xys.XY"));
}

}  // namespace

namespace {

// An XRDML file cut short is refused with the line where it ends: one of
// several scans cut inside a later <scan> element was read as its first
// scans with status 0 and no word, one of one scan cut inside its counts
// got only "! Erroneous format !".
TEST(CommandFileReads, AnXrdmlFileCutShortIsRefusedWithWhereItEnds) {
  const std::string whole = read_file(std::string(BRTL_TEST_DATA) + "/pbso4.xrdml");
  const std::size_t second = whole.find("<scan appendNumber=\"1\"");
  ASSERT_NE(second, std::string::npos);
  // Up to the second scan's <dataPoints> line, with its line end.
  const std::size_t points = whole.find('\n', whole.find("<dataPoints>", second)) + 1;
  // The first scan alone, cut in the middle of its counts.
  const std::size_t counts = whole.find("<intensities unit=\"counts\">") + 60;
  const std::string one = whole.substr(0, second) + "  </xrdMeasurement>\n</xrdMeasurements>\n";
  const std::size_t one_counts = one.find("<intensities unit=\"counts\">") + 60;
  auto lines = [](const std::string& t) { return std::to_string(std::count(t.begin(), t.end(), '\n') + (t.back() == '\n' ? 0 : 1)); };
  const struct {
    const char* name;
    std::string text;
    int code;
    std::string told;
  } cases[] = {
      {"later_scan", whole.substr(0, points), 58,
       "the file ends at line " + lines(whole.substr(0, points)) +
           " before the <startPosition> of scan 2: it is cut short (no </xrdMeasurements>)"},
      {"counts_58", one.substr(0, one_counts), 58,
       "the file ends at line " + lines(one.substr(0, one_counts)) +
           " inside the counts of <intensities> of scan 1: it is cut short (no </xrdMeasurements>)"},
      {"counts_13", whole.substr(0, counts), 13,
       "the file ends at line " + lines(whole.substr(0, counts)) +
           " inside the counts of <intensities> of scan 1: it is cut short (no </xrdMeasurements>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    write_file("p.xrdml", c.text);
    const VireoRun r = run_vireo("FILE p.xrdml " + std::to_string(c.code) + "\nSAVE_AS_XY\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.said.find(c.told), std::string::npos) << r.said;
    EXPECT_NE(r.said.find("p.xrdml"), std::string::npos) << r.said;
    EXPECT_FALSE(std::filesystem::exists("p_xrdml.XY"));
  }
  // The whole file and the first scan closed read with status 0.
  for (const std::string* t : {&whole, &one}) {
    brtl_test::RunFolder folder(t == &whole ? "whole" : "one");
    write_file("p.xrdml", *t);
    EXPECT_EQ(run_vireo("FILE p.xrdml 58\nSAVE_AS_XY\n").status, 0);
  }
}

// A file of several scans cut between two of them (at any line end from a
// scan's </intensities> to the next <scan, or to </xrdMeasurements>) keeps
// the scans read, and says on the screen and in the log where the file
// ends and how many scans were read: it was read as a file of fewer scans
// without a word.
TEST(CommandFileReads, AnXrdmlFileCutBetweenScansKeepsThemAndSaysWhereItEnds) {
  const std::string whole = read_file(std::string(BRTL_TEST_DATA) + "/pbso4.xrdml");
  const std::size_t root = whole.find("</xrdMeasurements>");
  ASSERT_NE(root, std::string::npos);
  std::vector<std::size_t> cuts;  // after each line end between scans
  for (std::size_t at = whole.find("</intensities>"); at != std::string::npos && at < root;
       at = whole.find("</intensities>", at + 1)) {
    std::size_t next = std::min(whole.find("<scan", at), root);
    for (std::size_t e = whole.find('\n', at); e != std::string::npos && e < next; e = whole.find('\n', e + 1))
      cuts.push_back(e + 1);
  }
  ASSERT_GE(cuts.size(), 9u);
  const std::string whole_xy = [&] {
    brtl_test::RunFolder folder("between_whole");
    write_file("p.xrdml", whole);
    EXPECT_EQ(run_vireo("FILE p.xrdml 58\nSAVE_AS_XY\n").status, 0);
    return read_file("p_xrdml.XY");
  }();
  for (const std::size_t cut : cuts) {
    const std::string text = whole.substr(0, cut);
    const long scans = [&] {
      long n = 0;
      for (std::size_t at = text.find("</intensities>"); at != std::string::npos; at = text.find("</intensities>", at + 1)) ++n;
      return n;
    }();
    const std::string told = "p.xrdml ends at line " + std::to_string(std::count(text.begin(), text.end(), '\n')) +
                             " before </xrdMeasurements>: " + std::to_string(scans) + (scans == 1 ? " scan read" : " scans read");
    SCOPED_TRACE(told);
    brtl_test::RunFolder folder("between_" + std::to_string(cut));
    write_file("vireo.set", "[OPTIONS]\nwrite_log_file = Y\n\n");
    write_file("p.xrdml", text);
    const VireoRun r = run_vireo("FILE p.xrdml 58\nSAVE_AS_XY\n");
    EXPECT_EQ(r.status, 0) << r.said;
    EXPECT_NE(r.said.find(told), std::string::npos) << r.said;
    const std::string log = read_file("vireo_folder/vireo.log") + read_file("vireo.log");
    EXPECT_NE(log.find(told), std::string::npos) << log;
    // The scans read are kept: all three exported as the whole file's.
    if (scans == 3) EXPECT_EQ(read_file("p_xrdml.XY"), whole_xy);
    else EXPECT_TRUE(std::filesystem::exists("p_xrdml.XY"));
  }
}

}  // namespace

namespace {

// The settings a new vireo.set holds with a point limit of 10^7 (empty
// when its line is not found).
std::string ten_million_points_settings() {
  std::string set = read_file(std::string(BRTL_TEST_DATA) + "/default_vireo.set");
  const std::size_t at = set.find("Max_Points   =    15000");
  if (at == std::string::npos) return {};
  return set.replace(at, 23, "Max_Points   = 10000000");
}

// The README's settings with a point limit of 10^7 (what "Please increase
// MaxPoints in Vireo.set" invites) run where the address space is short:
// every array the limits size that cannot be made gives its box and status
// 1 (sigY and the work arrays were made unguarded: an uncaught
// std::bad_alloc aborted the program, status 134).  The limits step through
// the sizes where X and Y fit and a later array does not.
TEST(CommandFileMemory, AnArrayThatCannotBeMadeIsNamedWithStatusOne) {
  if (brtl_test::address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves its own address space: no limit can be set under it";
  const std::string set = ten_million_points_settings();
  ASSERT_FALSE(set.empty());
  std::vector<std::string> named;
  int ran = 0;
  for (rlim_t gb4 = 4; gb4 <= 14; ++gb4) {  // quarters of a gigabyte
    const rlim_t limit = gb4 << 28;
    SCOPED_TRACE("address space of " + std::to_string(limit >> 20) + " MB");
    brtl_test::RunFolder folder("limit_" + std::to_string(gb4));
    write_file("vireo.set", set);
    VireoRun r;
    if (!vireo_test::under_address_space_limit(limit, [&] { r = run_vireo("FILE nacl01.dat 1\nSAVE_AS_XY\n"); }))
      continue;
    ++ran;
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << "\n" << r.said;
    if (r.status == 0) {
      EXPECT_TRUE(std::filesystem::exists("nacl01_dat.XY")) << r.said;
      continue;
    }
    // The box's text as the transcript quotes it.
    const std::string head = "! Problem to allocate memory for \\\"";
    const std::size_t p = r.said.find(head);
    ASSERT_NE(p, std::string::npos) << r.said;
    named.push_back(r.said.substr(p + head.size(), r.said.find("\\\"", p + head.size()) - p - head.size()));
    EXPECT_FALSE(std::filesystem::exists("nacl01_dat.XY"));
  }
  if (ran == 0) GTEST_SKIP() << "the address space of this test could not be limited";
  // At some limit X and Y were made and an array after them was not.
  EXPECT_TRUE(std::any_of(named.begin(), named.end(), [](const std::string& n) { return n != "X" && n != "Y"; }))
      << ::testing::PrintToString(named);
}

// A Snowy file that a broken download cut (the sweep's Q scan of 5 points
// with monitor 1000, alone and followed by a second scan), cut after every
// byte and exported: cut inside its monitor the last point was read with a
// monitor of 1 and rescaled every point (75.025 for 100), the points before
// a cut were read as the scan, status 0, no word.  A cut first scan is
// refused with its line; a cut later scan is left out and the scans before
// it are kept, said on the screen; the file cut of its last line feed alone
// reads whole.
TEST(CommandFileReads, ASnowyScanTheFileEndCutsIsNotRead) {
  const std::string one = read_file(std::string(BRTL_SOURCE_ROOT) + "/tools/sweep/fixtures/vireo/code57.scan");
  ASSERT_EQ(one.size(), 245u);
  const std::string two = one +
                          "FILE q2\nskipped\n3\nskipped\nscan mode : 0\nskipped\nskipped\n0 0 0 0 1 0 2\n"
                          "  1.000 -0.020  2.000    50    500\n  1.000  0.000  2.000    60    500\n"
                          "  1.000  0.020  2.000    70    500\n";
  const std::vector<std::pair<double, double>> whole = {
      {-0.02, 100}, {-0.01, 110}, {0.0, 120}, {0.01, 130}, {0.02, 140}};
  for (const std::string* file : {&one, &two}) {
    for (std::size_t cut = 0; cut < file->size(); ++cut) {
      const bool last_feed = cut + 1 == file->size();
      if (file == &two && cut < one.size()) continue;  // (the cuts of the first scan: above)
      SCOPED_TRACE((file == &one ? "one scan, " : "two scans, ") + std::to_string(cut) + " bytes");
      brtl_test::RunFolder folder("cut");
      write_file("Q.SCN", file->substr(0, cut));
      const VireoRun r = vireo_test::run_command_file("FILE Q.SCN 57\nSAVE_AS_XY\n");
      if (file == &one && !last_feed) {
        EXPECT_EQ(r.status, 1) << r.said;
        EXPECT_FALSE(std::filesystem::exists("Q_SCN.XY"));
        if (cut >= 4) {  // (a file cut before its FILE word holds no scan)
          EXPECT_NE(r.said.find("Q.SCN"), std::string::npos) << r.said;
          EXPECT_NE(r.said.find("line "), std::string::npos) << r.said;
        }
        continue;
      }
      ASSERT_EQ(r.status, 0) << r.said;
      // (the last scan read is the one exported: the second of the whole
      // file of two)
      if (file == &two && last_feed) {
        EXPECT_EQ(xy_points("Q_SCN.XY"), (std::vector<std::pair<double, double>>{{-0.02, 50}, {0.0, 60}, {0.02, 70}}));
      } else {
        EXPECT_EQ(xy_points("Q_SCN.XY"), whole);
      }
      // The file cut inside the second scan's FILE word holds one scan.
      if (file == &two && !last_feed && cut >= one.size() + 4) {
        EXPECT_NE(r.said.find("inside scan 2, which is left out: 1 scan read"), std::string::npos) << r.said;
      } else {
        EXPECT_EQ(r.said.find("left out"), std::string::npos) << r.said;
      }
    }
  }
}

// The exports of a pattern of 10^7 points where the address space holds
// the pattern's store and not the text of its every line (2.2 GB for the XY
// file, 2.5 GB for the INSTRM_0 one: the limits a batch job of such
// patterns is given): SAVE_AS_XY built a vector of every line's text, and
// the run aborted on an uncaught std::bad_alloc (status 134); the lines
// are written as they are made.  Below those limits the run ends with the
// box of the array that could not be made and status 1, never an abort.
TEST(CommandFileMemory, ExportsOfTenMillionPointsUnderAMemoryLimit) {
  if (brtl_test::address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves its own address space: no limit can be set under it";
  const std::string set = ten_million_points_settings();
  ASSERT_FALSE(set.empty());
  const int n = 10000000;
  const std::string big = std::filesystem::absolute("big.dat").string();
  {
    std::FILE* f = std::fopen(big.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int k = 0; k < n; ++k) std::fprintf(f, "%.4f %d\n", 5.0 + 0.0001 * k, 200 + (k * 53) % 900);
    ASSERT_EQ(std::fclose(f), 0);
  }
  const struct {
    const char* command;
    rlim_t kb;  // as "ulimit -v" takes it
    const char* file;
    std::size_t lines;  // the file's lines after its "!" header
    bool may_fail;      // the box and status 1 may come instead
  } cases[] = {{"SAVE_AS_XY", 2200000, "big_dat.XY", static_cast<std::size_t>(n), false},
               {"SAVE_AS_INSTRM_0", 2500000, "big_INSTRM0.dat", static_cast<std::size_t>(n / 10 + 1), false},
               {"SAVE_AS_XY", 1200000, "big_dat.XY", static_cast<std::size_t>(n), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " under " + std::to_string(c.kb) + " kB");
    // (the exports are written beside the data file)
    const std::filesystem::path out = std::filesystem::path(big).parent_path() / c.file;
    std::filesystem::remove(out);
    brtl_test::RunFolder folder(std::string(c.command) + "_" + std::to_string(c.kb));
    write_file("vireo.set", set);
    const VireoRun r = vireo_test::run_command_file_within("FILE " + big + " 1\n" + c.command + "\n", c.kb << 10);
    if (c.may_fail && r.status == 1) {
      EXPECT_NE(r.said.find("! Problem to allocate memory for "), std::string::npos) << r.said;
      EXPECT_FALSE(std::filesystem::exists(out));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.said;
    // Every point's line after the header (INSTRM_0: the range line, then
    // ten counts a line).
    std::ifstream in(out);
    std::size_t rows = 0;
    for (std::string l; std::getline(in, l);) rows += !l.empty() && l[0] != '!';
    EXPECT_EQ(rows, c.lines);
    std::filesystem::remove(out);
  }
  std::filesystem::remove(big);
}

// Max_Points alone under [DIMENSIONS OF ARRAYS] is the section's first
// line, read as Max_Patterns by position: the start that fails on it says
// the section, the line and what it was taken as (it named only the array
// data_file_features).
TEST(CommandFileMemory, ALimitLineOutOfItsPlaceIsNamedWithWhatItWasTakenAs) {
  write_file("vireo.set", "[DIMENSIONS OF ARRAYS]\n Max_Points = 100000\n\n[OPTIONS]\nwrite_log_file = N\n\n");
  const VireoRun r = run_vireo("FILE nacl01.dat 1\nSAVE_AS_XY\n");
  EXPECT_EQ(r.status, 1);
  // The boxes' texts as the transcript quotes them.
  EXPECT_NE(r.said.find("Problem to allocate memory for \\\"data_file_features\\\" array"), std::string::npos) << r.said;
  EXPECT_NE(r.said.find("file vireo.set, line 2: [DIMENSIONS OF ARRAYS]: \\\"Max_Points = 100000\\\", line 1 of the "
                        "section, is taken as Max_Patterns (the section's lines are read in their order: "
                        "Max_Patterns, Max_Points, Max_Refl)"),
            std::string::npos)
      << r.said;
  // A limit that can be had: the run goes on, and the line is said on the
  // standard error.
  write_file("vireo.set", "[DIMENSIONS OF ARRAYS]\n Max_Points = 20\n\n[OPTIONS]\nwrite_log_file = N\n\n");
  const VireoRun small = run_vireo("FILE nacl01.dat 1\nSAVE_AS_XY\n");
  EXPECT_NE(small.said.find("\"Max_Points = 20\", line 1 of the section, is taken as Max_Patterns"), std::string::npos)
      << small.said;
}

}  // namespace
