/*
 * Checks cubic splines, their derivatives, linear interpolation and smoothing on tables whose
 * answers are known. A spline is used in two steps: spline or second_derivative fills the table of
 * second derivatives, which splint and first_derivative then read along with the same points.
 * Outputs often start with a marker value, which shows whether a call wrote them. Refused calls
 * report through the shared error flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "BRTL_Math_General_spline.h"

using namespace BRTL_Math_General;
using V = std::vector<float>;

TEST(Spline, StraightLineIsReproduced) {
  const V x{0, 1, 2, 3, 4}, y{1, 3, 5, 7, 9};
  V y2(5, 99.0f);
  second_derivative(x, y, 5, y2);
  EXPECT_EQ(y2, V(5, 0.0f));
  // The points -1 and 5.5 lie outside the table, where the end pieces are continued: 2 * 5.5 + 1 =
  // 12.
  for (float t : {-1.0f, 0.0f, 0.5f, 2.25f, 4.0f, 5.5f}) {
    float v;
    splint(x, y, y2, 5, t, v);
    EXPECT_FLOAT_EQ(v, 2 * t + 1) << t;
  }
  V d(5);
  first_derivative(x, y, 5, y2, d);
  for (float s : d) EXPECT_FLOAT_EQ(s, 2.0f);
}

TEST(Spline, EndConditions) {
  const V x{0, 1, 2.5f, 3, 4.5f}, y{0, 1, -1, 2, 0};
  V nat(5);
  // End slopes this large ask for a natural end, where the second derivative is zero.
  spline(x, y, 5, 9.9E32f, 9.9E32f, nat);
  EXPECT_EQ(nat[0], 0.0f);
  EXPECT_NEAR(nat[4], 0.0f, 1e-6f);

  // second_derivative equals spline with the end-chord slopes.
  V chord(5), slopes(5);
  second_derivative(x, y, 5, chord);
  spline(x, y, 5, (y[1] - y[0]) / (x[1] - x[0]), (y[4] - y[3]) / (x[4] - x[3]), slopes);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(chord[k], slopes[k], 1e-5f) << k;
  // When the end slope equals the slope of the end chord, the spline's end equation reduces to 2 *
  // y2[0] + y2[1] = 0, and likewise at the other end.
  EXPECT_NEAR(2 * chord[0] + chord[1], 0.0f, 1e-5f);
  EXPECT_NEAR(chord[3] + 2 * chord[4], 0.0f, 1e-5f);

  // A slope of exactly 1.0E30 is a slope, not a natural end.
  V big(5);
  spline(x, y, 5, 1.0E30f, 0.0f, big);
  EXPECT_EQ(big[0] != 0.0f, true);

  // Two points: linear between them.
  const V x2{1, 3}, yv{2, 6};
  V y22(2, 5.0f);
  second_derivative(x2, yv, 2, y22);
  EXPECT_EQ(y22, (V{0, 0}));
  float v;
  splint(x2, yv, y22, 2, 2.5f, v);
  EXPECT_FLOAT_EQ(v, 5.0f);
}

TEST(Spline, InterpolatesASmoothFunction) {
  V x, y;
  for (int k = 0; k <= 20; ++k) {
    x.push_back(0.1f * k);
    y.push_back(std::sin(0.1f * k));
  }
  V y2(x.size());
  // The end slopes are the true derivatives of the sine, cos(0) = 1 and cos(2). With a step of 0.1
  // the spline's own error is then at most about 1.3e-6, so the 1e-5 allowed below leaves room for
  // float rounding.
  spline(x, y, 21, 1.0f, std::cos(2.0f), y2);
  for (int k = 0; k <= 20; ++k) {  // table points come back
    float v;
    splint(x, y, y2, 21, x[k], v);
    EXPECT_NEAR(v, y[k], 1e-6f);
  }
  float v;
  splint(x, y, y2, 21, 1.234f, v);
  EXPECT_NEAR(v, std::sin(1.234f), 1e-5f);
  V d(x.size());
  first_derivative(x, y, 21, y2, d);
  for (int k = 0; k <= 20; ++k) EXPECT_NEAR(d[k], std::cos(x[k]), 2e-3f) << k;
}

TEST(Spline, LinearInterpolation) {
  const V x{0, 1, 2}, y{0, 10, 40};
  // Outside the table the nearest segment is extended: at 3 the last one, of slope 30, gives 40 +
  // 30 = 70.
  struct Case { float xi, yi; };
  for (const Case& c : {Case{1.5f, 25}, Case{1, 10}, Case{-1, -10}, Case{0, 0}, Case{0.5f, 5},
                        Case{2, 40}, Case{3, 70}}) {
    float yi = -999;
    linear_interpolation(x, y, c.xi, yi);
    EXPECT_FLOAT_EQ(yi, c.yi) << c.xi;
  }
}

TEST(Spline, Smoothing) {
  V flat(9, 3.5f);
  smoothingvec(flat, 9, 4);
  for (float v : flat) EXPECT_FLOAT_EQ(v, 3.5f);

  V spike{0, 0, 0, 1, 0, 0, 0};
  smoothingvec(spike, 7, 1);
  // A point's own value has no weight, hence the 0 in the middle. Neighbours at distance 1, 2 and
  // 3 weigh 10, 5 and 1, divided by the weights that fall inside the array: for the second entry
  // 10 + 16 = 26, with the spike at distance 2, so 5/26.
  const V want{1 / 16.f, 5 / 26.f, 10 / 31.f, 0, 10 / 31.f, 5 / 26.f, 1 / 16.f};
  for (int k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(spike[k], want[k]) << k;

  V orig{1, 4, 2, 8, 5, 7, 3, 9, 0, 6};
  V inplace = orig, out(10, -1.0f);
  smoothingvec(inplace, 10, 3);
  V y = orig;
  // Given a separate output, the call leaves y as it was and must produce exactly the in-place
  // result.
  smoothingvec(y, 10, 3, std::span<float>(out));
  EXPECT_EQ(y, orig);
  EXPECT_EQ(out, inplace);

  V untouched(10, -1.0f);
  // With 0 here nothing is written, not even a copy of y.
  smoothingvec(y, 10, 0, std::span<float>(untouched));
  EXPECT_EQ(untouched, V(10, -1.0f));
}

TEST(Spline, TooFewPointsAreReportedNotRead) {
  struct Call { const char* what; void (*run)(); };
  const Call calls[] = {
      {"spline n=1", [] { V x{1}, y{1}, y2{7}; spline(x, y, 1, 0, 0, y2); EXPECT_EQ(y2[0], 7.0f); }},
      {"spline n>size", [] { V x{1, 2}, y{1, 2}, y2(3, 7.0f); spline(x, y, 3, 0, 0, y2); EXPECT_EQ(y2[0], 7.0f); }},
      {"second_derivative", [] { V x{1}, y{1}, y2{7}; second_derivative(x, y, 1, y2); EXPECT_EQ(y2[0], 7.0f); }},
      {"splint", [] { V x{1}, y{1}, y2{0}; float v = 7; splint(x, y, y2, 1, 0.5f, v); EXPECT_EQ(v, 7.0f); }},
      {"first_derivative", [] { V x{1, 2}, y{1, 2}, y2{0, 0}, d(1, 7.0f); first_derivative(x, y, 2, y2, d); EXPECT_EQ(d[0], 7.0f); }},
      {"linear_interpolation", [] { V x{1}, y{1}; float v = 7; linear_interpolation(x, y, 2, v); EXPECT_EQ(v, 7.0f); }},
      {"smoothingvec n=5", [] { V y(5, 1.0f); y[2] = 9; smoothingvec(y, 5, 1); EXPECT_EQ(y[2], 9.0f); }},
      {"smoothingvec ys short", [] { V y(8, 1.0f), s(3, 7.0f); smoothingvec(y, 8, 1, std::span<float>(s)); EXPECT_EQ(s[0], 7.0f); }},
  };
  for (const auto& c : calls) {
    // Reset before each call, so that an error left by one cannot pass for the next one's.
    init_err_mathgen();
    c.run();
    EXPECT_TRUE(err_mathgen) << c.what;
  }
  init_err_mathgen();
}
