#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_utilities.h"
#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;

namespace {

DIFFRACTION_PATTERN_TYPE make(float x0, float step, const std::vector<float>& y) {
  DIFFRACTION_PATTERN_TYPE p;
  Allocate_Diffraction_Pattern(p, static_cast<std::int32_t>(y.size()));
  for (std::size_t i = 0; i < y.size(); ++i) {
    p.X[i] = x0 + step * i;
    p.Y[i] = y[i];
    p.Sigma[i] = y[i];
  }
  p.X_Min = p.X.front();
  p.X_Max = p.X.back();
  p.Step = step;
  set_y_limits(p);
  return p;
}

}  // namespace

TEST(PeakWidth, TriangleAndReach) {
  // Apex 100 at x = 1.00, sides falling 10 per point of 0.01.
  std::vector<float> y(41, 0.0f);
  for (int i = 0; i < 41; ++i) y[i] = std::max(0.0f, 100.0f - 10.0f * std::abs(i - 20));
  auto p = make(0.8f, 0.01f, y);
  EXPECT_NEAR(Measure_Peak_FWHM(p, 1.0f, 100.0f, 0.0f), 0.1f, 1e-5);
  EXPECT_FALSE(err_diffpatt);
  // Reach too short to find the half level (0.02 = 2 points): the crossing is
  // taken next to the peak, the result is finite.
  const float w = Measure_Peak_FWHM(p, 1.0f, 100.0f, 0.0f, 0.02f);
  EXPECT_TRUE(std::isfinite(w));
  EXPECT_LT(w, 0.1f);
}

TEST(PeakWidth, PeakAtPatternEndsIsRefused) {
  // Falling from the first point: no point below half height on the left.
  auto p = make(0.0f, 0.01f, {100, 90, 70, 40, 10, 0});
  EXPECT_EQ(Measure_Peak_FWHM(p, -1.0f, 100.0f, 0.0f), -1.0f);
  EXPECT_TRUE(err_diffpatt);
  // Peak position before the first point that is already below half height:
  // the right crossing would need the point before the first.
  auto q = make(0.0f, 0.01f, {10, 40, 100, 40, 10});
  EXPECT_EQ(Measure_Peak_FWHM(q, -1.0f, 100.0f, 0.0f), -1.0f);
  EXPECT_TRUE(err_diffpatt);
  DIFFRACTION_PATTERN_TYPE one = make(0.0f, 0.01f, {5});
  EXPECT_EQ(Measure_Peak_FWHM(one, 0.0f, 5.0f, 0.0f), -1.0f);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), "The index for X(i1) <= x < X(i1+1) was zero!");
}

TEST(Averaging, IdenticalPatternsAndSteps) {
  std::vector<float> y;
  for (int i = 0; i < 21; ++i) y.push_back(50.0f + 40.0f * std::sin(0.3f * i));
  const std::vector<DIFFRACTION_PATTERN_TYPE> ps = {make(10.0f, 0.05f, y), make(10.0f, 0.05f, y)};
  const bool sel[] = {true, true};
  DIFFRACTION_PATTERN_TYPE out;
  Average_Patterns_On_Grid(ps, 2, sel, out);
  ASSERT_FALSE(err_diffpatt);
  ASSERT_EQ(out.Npts, 21);
  for (int i = 0; i < 21; ++i) {
    EXPECT_NEAR(out.X[i], ps[0].X[i], 1e-5);
    EXPECT_NEAR(out.Y[i], y[i], 1e-3);
    EXPECT_EQ(out.Contributions[i], 2);
    // Variances halved; each taken at the point that locate_r gives for x,
    // which for an x on an inner point is the point before.
    const float s_here = y[i] / 2.0f, s_before = y[std::max(0, i - 1)] / 2.0f;
    EXPECT_TRUE(std::fabs(out.Sigma[i] - s_before) < 1e-3f || std::fabs(out.Sigma[i] - s_here) < 1e-3f) << i;
  }
  EXPECT_EQ(out.Monitor, ps[0].Y_Max);
  EXPECT_FALSE(out.Constant_Step);
  // Steps 0.05 and 0.02: the new step is 0.02.
  std::vector<float> y2(51, 10.0f);
  const std::vector<DIFFRACTION_PATTERN_TYPE> qs = {make(10.0f, 0.05f, y), make(10.0f, 0.02f, y2)};
  Average_Patterns_On_Grid(qs, 2, sel, out, 100.0f);
  EXPECT_FLOAT_EQ(out.Step, 0.02f);
  EXPECT_EQ(out.Npts, 51);
  EXPECT_EQ(out.Monitor, 100.0f);
  EXPECT_NEAR(out.Y[50], 0.5f * (100.0f / ps[0].Y_Max * y[20] + 100.0f), 1e-2);
}

// Only the marked patterns are averaged (a partial selection is honoured).
TEST(Averaging, PartialSelectionAndErrors) {
  const std::vector<DIFFRACTION_PATTERN_TYPE> ps = {make(0.0f, 0.1f, {10, 20, 30, 20, 10}),
                                                    make(0.0f, 0.1f, {1000, 1000, 1000, 1000, 1000})};
  const bool first[] = {true, false};
  DIFFRACTION_PATTERN_TYPE out;
  Average_Patterns_On_Grid(ps, 2, first, out);
  ASSERT_FALSE(err_diffpatt);
  ASSERT_EQ(out.Npts, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(out.Y[i], ps[0].Y[i], 1e-3);
    EXPECT_EQ(out.Contributions[i], 1);
  }
  const bool none[] = {false, false};
  Average_Patterns_On_Grid(ps, 2, none, out);
  EXPECT_TRUE(err_diffpatt);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), "Number of Points in the new Pattern was zero!");
  EXPECT_EQ(out.Npts, 0);
  auto flat = make(0.0f, 0.0f, {1, 2, 3});
  const std::vector<DIFFRACTION_PATTERN_TYPE> zs = {flat};
  const bool one[] = {true};
  Average_Patterns_On_Grid(zs, 1, one, out);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), "Step size in the new Pattern was close to zero!");
  EXPECT_TRUE(out.X.empty());
}

TEST(BackgroundEstimate, FlatWithPeakAndErrors) {
  std::vector<float> y(60, 100.0f);
  for (int i = 25; i <= 35; ++i) y[i] = 100.0f + 500.0f * std::exp(-0.1f * (i - 30) * (i - 30));
  auto p = make(0.0f, 0.1f, y);
  Estimate_Background(p, 50, 5);
  ASSERT_FALSE(err_diffpatt);
  for (int i = 0; i < 60; ++i) EXPECT_NEAR(p.Background[i], 100.0f, 1.0f) << i;
  // n_iter 0: the clipped data.
  auto q = make(0.0f, 0.1f, y);
  Estimate_Background(q, 0, 3);
  double m = 0;
  for (float v : y) m += v;
  m /= 60;
  const float level = static_cast<float>(m + 2.0 * (m - 100.0));
  EXPECT_FLOAT_EQ(q.Background[30], std::min(y[30], level));
  EXPECT_FLOAT_EQ(q.Background[0], 100.0f);
  // Sub-range on points; outside it the background is 0.
  auto r = make(0.0f, 0.1f, y);
  Estimate_Background(r, 5, 2, 1.0f, 5.0f);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.tstr();
  EXPECT_EQ(r.Background[5], 0.0f);
  EXPECT_GT(r.Background[20], 0.0f);

  const std::vector<float> saved = r.Background;
  struct Bad {
    int n, hw;
    float lo, hi;
    const char* mess;
  } bad[] = {{5, 2, 10.0f, 11.0f, "No background points was determined into the range"},
             {5, 2, 1.05f, 5.9f, "Error in total numbers of points into the defined range"},
             {5, 0, 1.0f, 5.0f, " The half-width of the averaging window must be at least one point"}};
  for (const Bad& b : bad) {
    Estimate_Background(r, b.n, b.hw, b.lo, b.hi);
    EXPECT_TRUE(err_diffpatt);
    EXPECT_EQ(err_diffpatt_mess.tstr(), b.mess);
    EXPECT_EQ(r.Background, saved);
  }
  DIFFRACTION_PATTERN_TYPE empty;
  Estimate_Background(empty, 1, 1);
  EXPECT_EQ(err_diffpatt_mess.tstr(), "No Pattern points are defined");
}

TEST(NoisyPoints, SpikeMonotonicZeroAndShort) {
  auto p = make(0.0f, 0.1f, {1, 1, 1, 100, 1, 1, 1});
  int n = -1;
  Correct_Noisy_Points(p, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(p.Y[3], 1.0f);
  EXPECT_FALSE(std::filesystem::exists("NoisyPoints.inf"));  // nothing written unasked
  auto mono = make(0.0f, 0.1f, {10, 20, 40, 80, 160, 320, 640});
  Correct_Noisy_Points(mono, n);
  EXPECT_EQ(n, 0);
  auto zero = make(0.0f, 0.1f, {1, 0, 1, 100, 1, 1, 1});
  Correct_Noisy_Points(zero, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(zero.Y[3], 100.0f);
  auto four = make(0.0f, 0.1f, {1, 100, 1, 1});
  Correct_Noisy_Points(four, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(four.Y[1], 100.0f);
}

TEST(NoisyPoints, ReportWhereAsked) {
  std::filesystem::create_directory("out");
  auto p = make(0.0f, 0.1f, {5, 5, 5, 300, 5, 5, 5, 5, 400, 5, 5});
  p.Title = "Test pattern";
  const std::string path = std::string("out/") + noisy_points_report_name;
  int n = 0;
  Correct_Noisy_Points(p, n, &path);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.tstr();
  EXPECT_EQ(n, 2);
  const auto lines = pattern_test::read_lines(path);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], " => Analysis of Noisy points of Pattern Test pattern" + std::string(168, ' '));
  EXPECT_EQ(lines[3], " => A Noisy point means the following:");
  EXPECT_EQ(lines[5], "        NoMono .and. Iosci = .true. ");
  EXPECT_EQ(lines[20], "");
  EXPECT_EQ(lines[21], "   Counts-left:      5     5 Counts:    300 (     5) Counts-right:      5     5");
  EXPECT_EQ(lines.back(), " => A   2 noisy points were found for this Pattern!");
  EXPECT_FALSE(std::filesystem::exists("NoisyPoints.inf"));
  // One point and none.
  auto q = make(0.0f, 0.1f, {5, 5, 5, 300, 5, 5, 5});
  Correct_Noisy_Points(q, n, &path);
  EXPECT_EQ(pattern_test::read_lines(path).back(), " => Only one noisy point was found for this Pattern!");
  Correct_Noisy_Points(q, n, &path);
  EXPECT_EQ(pattern_test::read_lines(path).back(), " => No noisy points were found for this Pattern!");
  // A report that cannot be opened: error, data untouched.
  auto r = make(0.0f, 0.1f, {5, 5, 5, 300, 5, 5, 5});
  const std::string bad = "no_such_folder/NoisyPoints.inf";
  Correct_Noisy_Points(r, n, &bad);
  EXPECT_TRUE(err_diffpatt);
  EXPECT_EQ(r.Y[3], 300.0f);
  EXPECT_EQ(n, 0);
}

TEST(BackgroundPoints, LinearAndPolynomial) {
  // Points below the first background position take its intensity, with a
  // constant step or not, and whether x(1) falls on a point or between.
  for (bool constant : {false, true}) {
    for (float x1 : {10.0f, 10.3f}) {
      auto p = make(5.0f, 1.0f, std::vector<float>(21, 0.0f));  // 5 ... 25
      p.Constant_Step = constant;
      const std::vector<float> b = {100, 200}, x = {x1, 20};
      Set_Background_Linear(p, b, x, 2);
      ASSERT_FALSE(err_diffpatt);
      EXPECT_NEAR(p.Background[10], 100.0f + 100.0f * (15.0f - x1) / (20.0f - x1), 1e-3);  // x = 15
      for (int i = 0; i <= 5; ++i) EXPECT_FLOAT_EQ(p.Background[i], 100.0f) << constant << " " << x1 << " " << i;
      EXPECT_FLOAT_EQ(p.Background[18], 200.0f);  // beyond the last point: flat to X_Max
      EXPECT_EQ(b.size(), 2u);                    // caller's arrays not extended
    }
  }
  // Positions closer than 1E-4: flat segment at the first intensity.
  auto q = make(5.0f, 1.0f, std::vector<float>(21, 0.0f));
  q.X[0] = 10.0f;
  q.X_Min = 10.0f;
  const std::vector<float> b2 = {100, 300, 300}, x2 = {10.0f, 10.00005f, 30.0f};
  Set_Background_Linear(q, b2, x2, 3);
  EXPECT_FLOAT_EQ(q.Background[0], 100.0f);
  // Too few values for the stated count.
  Set_Background_Linear(q, b2, x2, 4);
  EXPECT_TRUE(err_diffpatt);

  auto r = make(10.0f, 5.0f, {0, 0, 0});  // 10, 15, 20
  const std::vector<float> c = {1, 2};
  SET_BACKGROUND_POLY(r, 10.0f, c, 2);
  ASSERT_EQ(r.Background.size(), 3u);
  EXPECT_FLOAT_EQ(r.Background[0], 1.0f);
  EXPECT_FLOAT_EQ(r.Background[2], 3.0f);
  SET_BACKGROUND_POLY(r, 10.0f, c, 0);
  EXPECT_EQ(r.Background, std::vector<float>(3, 0.0f));
  SET_BACKGROUND_POLY(r, 0.0f, c, 2);
  EXPECT_TRUE(err_diffpatt);
}
