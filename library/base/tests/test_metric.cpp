/*
 * Checks lattice reduction, metric products, traces, triangles, angles and medians against results
 * worked out by hand. Each test builds its own small inputs, and most comparisons are exact
 * because the chosen numbers allow it. The angle and median routines return their result through
 * an argument, so one variable serves several calls. The median is also compared with a full sort
 * of seeded random data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "BRTL_Math_General_metric.h"

using namespace BRTL_Math_General;
using brtl::Matrix;

TEST(Metric, ModuloLatticeReduction) {
  // The wanted values are those of adding 10 in single precision and keeping the remainder by 1.
  // Near 10 a float has steps of 2^-20, which alters the digits of 0.123456789 and turns 0.9999999
  // into 0. The remainder keeps its sign, so -10.5 becomes -0.5 and not 0.5.
  const std::vector<float> u{0.123456789f, -0.25f, 1.0f, 2.75f, -3.25f, 1.0E-7f, -1.0E-7f, 0.9999999f, -10.5f};
  const std::vector<float> want{0.1234569549560546875f,  // prints as 0.12345695
                                0.75f, 0.0f, 0.75f, 0.75f, 0.0f, 0.0f, 0.0f, -0.5f};
  const std::vector<float> got = modulo_lat(u);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << u[k];
  const brtl::Vec3f v = modulo_lat(brtl::Vec3f{-0.25f, 3.5f, -12.25f});
  EXPECT_EQ(v, (brtl::Vec3f{0.75f, 0.5f, -0.25f}));
}

TEST(Metric, NormsAndScalarProducts) {
  const Matrix<float> g{{4, 0, 0}, {0, 9, 0}, {0, 0, 16}};
  EXPECT_EQ(norm_r(std::vector<float>{1, 0, 0}, g), 2.0f);
  EXPECT_EQ(norm_i(brtl::Vec3i{0, 1, 1}, g), 5.0f);
  // A metric that is not 3 x 3 gives FLT_MIN, a tiny positive number, so a caller testing for zero
  // or a negative value would miss the mismatch.
  const Matrix<float> g2{{1, 0}, {0, 1}};
  EXPECT_EQ(norm_r(std::vector<float>{1, 0, 0}, g2), FLT_MIN);
  const Matrix<float> flat(1, 9, 1.0f);  // nine elements, not 3 x 3
  EXPECT_EQ(norm_r(std::vector<float>{1, 0, 0}, flat), FLT_MIN);

  const Matrix<float> h{{1, 0.5f, 0}, {0.5f, 1, 0}, {0, 0, 1}};
  EXPECT_EQ(scalar_i(brtl::Vec3i{1, 0, 0}, brtl::Vec3i{0, 1, 0}, h), 0.5f);
  EXPECT_EQ(scalar_i(brtl::Vec3i{1, 0, 0}, std::vector<int>{0, 1}, h), FLT_MIN);
  // Not symmetric: x . (G y) uses G(j, i) y(i).
  const brtl::Mat3f a{{{1, 2, 0}, {0, 1, 0}, {0, 0, 1}}};
  // The product picks G(0, 1) = 2; with the vectors swapped it picks G(1, 0) = 0.
  EXPECT_EQ(scalar_r(std::vector<float>{1, 0, 0}, std::vector<float>{0, 1, 0}, a), 2.0f);
  EXPECT_EQ(scalar(std::vector<float>{0, 1, 0}, std::vector<float>{1, 0, 0}, a), 0.0f);
}

TEST(Metric, TracesAndTriangles) {
  // A rectangular matrix is summed over its shorter side: 1 + 2 = 3.
  EXPECT_EQ(trace_r(Matrix<float>{{1, 9, 9}, {9, 2, 9}}), 3.0f);
  EXPECT_EQ(trace_r(Matrix<float>(0, 3)), 0.0f);
  EXPECT_EQ(trace_i(brtl::Mat3i{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}), -1);
  using C = std::complex<float>;
  EXPECT_EQ(trace_c(Matrix<C>{{C(1, 1), C(5)}, {C(5), C(0, 2)}}), C(1, 3));

  const Matrix<float> a{{1, 2}, {3, 4}};
  EXPECT_EQ(upper_triangular_r(a, 3), (Matrix<float>{{1, 2, 0}, {0, 4, 0}, {0, 0, 0}}));
  EXPECT_EQ(lower_triangular_r(a, 3), (Matrix<float>{{1, 0, 0}, {3, 4, 0}, {0, 0, 0}}));
  const brtl::Mat3i b{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  EXPECT_EQ(lower_triangular_i(b, 2), (Matrix<int>{{1, 0}, {4, 5}}));
  EXPECT_EQ(upper_triangular_i(b, 3), (Matrix<int>{{1, 2, 3}, {0, 5, 6}, {0, 0, 9}}));
  // Only the leading square block is copied, here of side min(1, 3, 2) = 1, so the 2 in the first
  // row is lost.
  EXPECT_EQ(upper_triangular(Matrix<int>{{1, 2, 3}}, 2), (Matrix<int>{{1, 0}, {0, 0}}));
}

TEST(Metric, QuadrantAngle) {
  const double pi = 3.141592653589793;
  struct Case { double y, x, want; };
  // Arguments go y first, then x. Two tiny components give 0, not the pi / 4 of their ratio.
  const Case cases[] = {{0, -1, pi}, {-1, 0, -pi / 2}, {1.0E-6, 1.0E-6, 0}, {1, 1, pi / 4},
                        {-1, -1, -3 * pi / 4}, {1, 2, std::atan(0.5)}, {2, 1, pi / 2 - std::atan(0.5)}};
  for (const auto& c : cases) {
    double a;
    rtan_dp(c.y, c.x, a);
    EXPECT_NEAR(a, c.want, 1e-15) << c.y << "," << c.x;
    float s;
    rtan_sp(static_cast<float>(c.y), static_cast<float>(c.x), s);
    EXPECT_NEAR(s, c.want, 1e-6) << c.y << "," << c.x;
  }
  double d;
  rtan_dp(1, -1, d, "deg");
  EXPECT_NEAR(d, 135.0, 1e-12);
  rtan_dp(1, -1, d, "");  // presence alone asks for degrees
  EXPECT_NEAR(d, 135.0, 1e-12);
  float f;
  rtan_sp(0.0f, -1.0f, f, "x");
  EXPECT_EQ(f, 180.0f);
  rtan_sp(1.0E-6f, 1.0E-6f, f, "deg");
  EXPECT_EQ(f, 0.0f);
}

TEST(Metric, Median) {
  float m;
  std::vector<float> odd{5, 1, 4, 2, 3};
  am_median(odd, 5, m);
  EXPECT_EQ(m, 3.0f);
  std::vector<float> even{4, 1, 3, 2};
  am_median(even, 4, m);
  EXPECT_EQ(m, 2.5f);
  std::vector<float> none{7};
  am_median(none, 0, m);
  EXPECT_EQ(m, 0.0f);
  am_median(none, 1, m);
  EXPECT_EQ(m, 7.0f);
  // Only the first two elements count: (1 + 4) / 2 = 2.5.
  std::vector<float> two{1, 4, 100};
  am_median(two, 2, m);
  EXPECT_EQ(m, 2.5f);

  // Against a full sort, with and without repeated values.
  std::mt19937 gen(99);
  for (int n = 3; n <= 60; ++n)
    for (int rep = 0; rep < 20; ++rep) {
      // Odd repetitions draw from six values only, which forces ties from n = 7 on.
      std::uniform_int_distribution<int> d(0, rep % 2 ? 5 : 1000);
      std::vector<float> x(static_cast<std::size_t>(n));
      for (auto& v : x) v = static_cast<float>(d(gen));
      // The copy is taken first because am_median may reorder x.
      std::vector<float> s = x;
      std::sort(s.begin(), s.end());
      const float want = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) * 0.5f;
      am_median(x, n, m);
      ASSERT_EQ(m, want) << "n=" << n << " rep=" << rep;
      std::sort(x.begin(), x.end());
      ASSERT_EQ(x, s);  // only reordered
    }
}
