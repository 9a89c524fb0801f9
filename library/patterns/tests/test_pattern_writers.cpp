/*
 * Checks the pattern writers both by the exact text of their files and by reading those files back
 * with Read_Pattern_File. A test builds its record with sample, changes the fields it is about,
 * writes, and compares lines or the record read back. Outcomes come through the shared
 * err_diffpatt and err_diffpatt_mess, so they are looked at before a later call can replace them.
 * Files go to the working directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;
using pattern_test::read_lines;

namespace {

// Builds an evenly spaced ramp, Y[i] = 100.25 + 10 i, so 25 points from 10.0 at step 0.5 end at X
// 22.0 and Y 340.25. The quarter makes rounding to whole counts visible. Sigma holds variances,
// here equal to Y. Replacing Y afterwards leaves Y_Max as it was until set_y_limits runs again.
DIFFRACTION_PATTERN_TYPE sample(int n, float x0 = 10.0f, float step = 0.5f) {
  DIFFRACTION_PATTERN_TYPE p;
  Allocate_Diffraction_Pattern(p, n);
  for (int i = 0; i < n; ++i) {
    p.X[i] = x0 + step * i;
    p.Y[i] = 100.0f + 10.0f * i + 0.25f;
    p.Sigma[i] = p.Y[i];
  }
  p.X_Min = x0;
  p.X_Max = x0 + step * (n - 1);
  p.Step = step;
  p.Constant_Step = true;
  p.Title = "written pattern";
  p.Radiation_Kind = "xrays_cw";
  p.Scattering_Variable = "2theta";
  p.Instrument = " 10  - XYSIGMA";
  p.Wavelengths = {1.54056f, 1.54439f, 0.5f, 0.0f, 0.0f};
  p.T_Sample = 295;
  p.T_Setting = 300;
  p.Monitor = 1000;
  set_y_limits(p);
  return p;
}

}  // namespace

TEST(Writers, FreeFormatLayoutRangeAndRoundTrip) {
  DIFFRACTION_PATTERN_TYPE p = sample(25);
  // 2.6 must come out as 3, which tells rounding from truncation; it is the fourth value of eight
  // characters, so it starts at column 24.
  p.Y[3] = 2.6f;
  Write_Pattern_Free_Format("a.dat", p);
  ASSERT_FALSE(err_diffpatt);
  auto l = read_lines("a.dat");
  // One range line, then 25 counts at ten a line: 10, 10 and 5, the last line being 5 * 8 = 40
  // characters long.
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "      10.000000       0.500000      22.000000  written pattern");
  EXPECT_EQ(l[3].size(), 40u);
  EXPECT_EQ(l[1].substr(24, 8), "       3");
  DIFFRACTION_PATTERN_TYPE back;
  Read_Pattern_File("a.dat", back);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(back.Npts, 25);
  EXPECT_EQ(back.Y[24], std::round(p.Y[24]));
  EXPECT_EQ(back.Title.trimmed(), "  written pattern");  // the text after the range keeps its blanks
  DIFFRACTION_PATTERN_TYPE big = sample(100);
  // Points 10 to 29 are 20 counts on two lines, and the range line must give 15.0 and 24.5 instead
  // of the full 10.0 to 59.5.
  Write_Pattern_Free_Format("b.dat", big, std::nullopt, big.X[10], big.X[29]);
  l = read_lines("b.dat");
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].substr(0, 15), "      15.000000");
  EXPECT_EQ(l[0].substr(30, 15), "      24.500000");
}

// The range line takes the decimals its step needs: cut to six (0.003342
// for 0.0033423) the file read back with its points moved along the scan
// or with another count.  A step below what single precision holds at the
// pattern's angles is refused with that cause, and the earlier file of the
// name stays as it was.
TEST(Writers, FreeFormatPointsReadBackOnTheirGrid) {
  // Long scans let a small step error add up: 0.0033423 cut to 0.003342 is off by 3E-7, which over
  // 4999 steps is 0.0015, nearly half a step and well over the tenth allowed below.
  const struct {
    const char* name;
    float x0, step;
    int n;
  } cases[] = {{"s1.dat", 10.0f, 0.0033423f, 5000}, {"s2.dat", 5.0f, 0.0083556f, 12000},
               {"s3.dat", 1000.0f, 0.00123457f, 4000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DIFFRACTION_PATTERN_TYPE p = sample(c.n, c.x0, c.step);
    Write_Pattern_Free_Format(c.name, p);
    ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
    DIFFRACTION_PATTERN_TYPE back;
    Read_Pattern_File(c.name, back);
    ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
    // A wrong count is recorded and the case left, since the loop below indexes back.X up to c.n;
    // the other cases still run.
    if (back.Npts != c.n) {
      ADD_FAILURE() << back.Npts << " points read back of " << c.n;
      continue;
    }
    int moved = 0;
    for (int i = 0; i < c.n; ++i) moved += std::fabs(back.X[i] - p.X[i]) > 0.1f * c.step;
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(back.Y[c.n - 1], std::round(p.Y[c.n - 1]));
  }
  std::ofstream("fine.dat") << "earlier\n";
  // Near 150 neighbouring floats lie 2^-16, about 1.5E-5, apart, so points 1E-5 apart cannot all
  // be distinct.
  Write_Pattern_Free_Format("fine.dat", sample(2000, 150.0f, 1.0e-5f));
  EXPECT_TRUE(err_diffpatt);
  EXPECT_NE(err_diffpatt_mess.trimmed().find("fine.dat cannot be written in free format: the step 1e-05 is below what "
                                             "single precision holds"),
            std::string::npos)
      << err_diffpatt_mess.trimmed();
  EXPECT_EQ(read_lines("fine.dat"), std::vector<std::string>{"earlier"});
}

TEST(Writers, ExcludedPointsAndTheCallersRecord) {
  DIFFRACTION_PATTERN_TYPE p = sample(20);
  p.Y[4] = 100;
  p.Y[5] = 999;
  p.Y[6] = 200;
  std::vector<char> flags(20, 0);
  flags[5] = 1;
  bool ex[20] = {};
  ex[5] = true;
  const DIFFRACTION_PATTERN_TYPE before = p;
  Write_Pattern_Free_Format("a.dat", p, std::span<const bool>(ex, 20));
  EXPECT_EQ(p.Y, before.Y);  // the caller's intensities stay
  DIFFRACTION_PATTERN_TYPE back;
  Read_Pattern_File("a.dat", back);
  EXPECT_EQ(back.Y[5], 150.0f);
  Write_Pattern_Instrument("b.ins", p, std::span<const bool>(ex, 20), std::nullopt, std::nullopt, true);
  EXPECT_EQ(p.Y, before.Y);
  auto l = read_lines("b.ins");
  ASSERT_GE(l.size(), 8u);
  EXPECT_EQ(l[0], "written pattern");
  EXPECT_EQ(l[1], "xrays_cw 2theta, Wavelength (angstroms):    1.54056");
  EXPECT_EQ(l[2], "! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor");
  EXPECT_EQ(l[3], "    20    295.000   300.000    1               0.0            1000.0");
  EXPECT_EQ(l[4], "    10.00000     0.50000    19.50000");
  EXPECT_EQ(l[4 + 1].substr(5 * 14, 14), "        150.00");
  EXPECT_EQ(l[8].substr(0, 14), "         10.01");  // sqrt(100.25)
  Write_Pattern_XYData("c.xy", p, std::span<const bool>(ex, 20));
  l = read_lines("c.xy");
  EXPECT_EQ(l[0], "XYDATA");
  EXPECT_EQ(l[3], "FILE: c.xy   Wavelengths:   1.54056  1.54439  0.50000");
  EXPECT_EQ(l[5], "INTER   1.0000  1.0000  2 0.50000 <- internal multipliers for X, Y-Sigma, Interpol, StepIn");
  EXPECT_EQ(l[6], "! MONITOR & N POINTS      1000.00      19");
  // Excluded points are listed counting from 1, so index 5 appears as 6.
  EXPECT_EQ(l[8], "! Excluded points (absent in the file):     6");
  DIFFRACTION_PATTERN_TYPE xy;
  Read_Pattern_File("c.xy", xy, "XYSIGMA");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(xy.Npts, 19);
  // Point 5 is left out of this format, not interpolated, so the old Y[6] = 200 moves down to
  // index 5 and 19 points remain.
  EXPECT_FLOAT_EQ(xy.Y[5], 200.0f);
  EXPECT_NEAR(xy.Sigma[0], p.Sigma[0], 1e-2);
  EXPECT_FLOAT_EQ(xy.T_Sample, 295.0f);
  EXPECT_EQ(xy.Title.trimmed(), "written pattern");
}

TEST(Writers, TimeOfFlightHighCountsAndOpenFailure) {
  DIFFRACTION_PATTERN_TYPE p = sample(12, 1000.0f, 10.0f);
  p.Scattering_Variable = "TOF";
  Write_Pattern_XYData("t.xy", p);
  auto l = read_lines("t.xy");
  EXPECT_EQ(l[3], "FILE: t.xy   TOF Dtt1, Dtt2:   1.54056  1.54439");
  p.Y_Max = 2.0e9f;
  Write_Pattern_Instrument("h.ins", p);
  EXPECT_TRUE(err_diffpatt);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Too high counts ... format error in the file: h.ins at writing!");
  l = read_lines("h.ins");
  EXPECT_EQ(l[3].substr(0, 61), "!  Warning! Maximum number of counts above the allowed format");
  Write_Pattern_XYData("nodir/x.xy", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error opening the file: nodir/x.xy for writing!");
}

TEST(Writers, XYSigmaColumnsRangeAndRoundTrip) {
  DIFFRACTION_PATTERN_TYPE p = sample(20);
  bool ex[20] = {};
  ex[5] = true;
  // Unlike XYDATA, this format keeps an excluded point: 10.5 to 14.0 covers indices 1 to 8, point
  // 5 still has its line, and 8 points are read back.
  Write_Pattern_XYSigma("s.xys", p, std::span<const bool>(ex, 20), 10.5f, 14.0f);
  ASSERT_FALSE(err_diffpatt);
  auto l = read_lines("s.xys");
  ASSERT_EQ(l.size(), 9u);  // the title, then 10.5 to 14.0 in steps of 0.5
  EXPECT_EQ(l[0], "! written pattern");
  char want[64];
  // The third column is the square root of Sigma, because the record holds variances and the file
  // standard deviations: point 1 gives 110.25 and 10.5.
  std::snprintf(want, sizeof want, "%14.5f%14.5f%14.5f", 10.5, static_cast<double>(p.Y[1]),
                std::sqrt(static_cast<double>(p.Sigma[1])));
  EXPECT_EQ(l[1], want);
  // the excluded point is the mean of its neighbours
  std::snprintf(want, sizeof want, "%14.5f%14.5f", 12.5, 0.5 * static_cast<double>(p.Y[4] + p.Y[6]));
  EXPECT_EQ(l[5].substr(0, 28), want);
  DIFFRACTION_PATTERN_TYPE back;
  Read_Pattern_File("s.xys", back, "XYSIGMA");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(back.Npts, 8);
  EXPECT_FLOAT_EQ(back.X[0], 10.5f);
  Write_Pattern_XYSigma("nodir/s.xys", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error opening the file: nodir/s.xys for writing!");
}

// Counts of 10^7 and more filled the f14.5 columns of the XY files and ran
// into the abscissa before them ("10.0000020000010.00000"), and 10^8 gave
// asterisks; in the free format they filled i8 and joined the count before
// them: the readers took other points or none.  A time-of-flight step of 10
// or more filled the f8.5 of the INTER line and joined the interpolation
// code before it ("  210.00000"), and a Dtt1 of 1000 or more gave asterisks.
// Such values are written whole after a blank and read back; smaller ones
// keep their columns (the tests above).
TEST(Writers, ValuesThatFillTheirColumnsReadBack) {
  enum Kind { XYSigma, XYData, Free };
  struct Case {
    const char* name;
    Kind kind;
    bool tof;
    float y0, step, dtt1;
  };
  for (const Case& c : {Case{"c7.xys", XYSigma, false, 2.0e7f, 0.5f, 0.0f},
                        Case{"c8.xys", XYSigma, false, 2.5e8f, 0.5f, 0.0f},
                        Case{"d7.xy", XYData, false, 2.0e7f, 0.5f, 0.0f},
                        Case{"d8.xy", XYData, false, 2.5e8f, 0.5f, 0.0f},
                        Case{"s.xy", XYData, true, 100.0f, 10.0f, 1.5f},
                        Case{"t.xy", XYData, true, 100.0f, 10.0f, 5000.0f},
                        Case{"f7.dat", Free, false, 2.0e7f, 0.5f, 0.0f}}) {
    DIFFRACTION_PATTERN_TYPE p = sample(12, c.tof ? 1000.0f : 10.0f, c.step);
    // Steps of 64 stay exact in single precision: near 2.5E8 floats are 16 apart, so the twelve
    // values are distinct and a lost digit shows in the comparison.
    for (int i = 0; i < 12; ++i) p.Y[i] = p.Sigma[i] = c.y0 + 64.0f * static_cast<float>(i);
    if (c.tof) {
      p.Scattering_Variable = "TOF";
      p.Wavelengths[0] = c.dtt1;
    }
    // sample took the limits from the old intensities; without this call Y_Max would still be
    // 210.25.
    set_y_limits(p);
    if (c.kind == XYData) Write_Pattern_XYData(c.name, p);
    else if (c.kind == XYSigma) Write_Pattern_XYSigma(c.name, p);
    else Write_Pattern_Free_Format(c.name, p);
    EXPECT_FALSE(err_diffpatt) << c.name << ": " << err_diffpatt_mess.trimmed();
    DIFFRACTION_PATTERN_TYPE back;
    if (c.kind == Free) Read_Pattern_File(c.name, back);
    else Read_Pattern_File(c.name, back, "XYSIGMA");
    if (err_diffpatt || back.Npts != 12) {
      ADD_FAILURE() << c.name << ": " << err_diffpatt_mess.trimmed() << ", " << back.Npts << " points";
      continue;
    }
    for (int i = 0; i < 12; ++i) {
      EXPECT_FLOAT_EQ(back.X[i], p.X[i]) << c.name << " " << i;
      EXPECT_FLOAT_EQ(back.Y[i], p.Y[i]) << c.name << " " << i;
      // Free format carries counts only. The XY files carry standard deviations, so the roots are
      // compared, with a relative tolerance of 1E-4 for the digits written.
      if (c.kind != Free)
        EXPECT_NEAR(std::sqrt(back.Sigma[i]), std::sqrt(p.Sigma[i]), 1e-4f * std::sqrt(p.Sigma[i])) << c.name << " " << i;
    }
    if (c.tof) EXPECT_FLOAT_EQ(back.Step, c.step) << c.name;
  }
}
