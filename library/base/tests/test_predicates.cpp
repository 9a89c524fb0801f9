/*
 * Checks tolerance tests, equality, limits, collinearity, searches and the Euclidean norm, with
 * stress on boundaries, empty input and NaN. The single and double precision tolerances are state
 * shared by the whole process, so the fixture sets them before each test and again after it. Some
 * predicates follow these tolerances and others keep fixed limits, and separate tests tell the two
 * apart. Positions returned by the searches count from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "BRTL_Math_General_predicates.h"

using namespace BRTL_Math_General;
using brtl::Mat3f;
using brtl::Mat3i;
using brtl::Matrix;

namespace {
// Ordered comparisons with NaN are false, so the result depends on how a routine words its test: a
// search for a violation passes NaN, a demand that a condition holds rejects it.
const float fnan = std::numeric_limits<float>::quiet_NaN();

// Restoring on the way out as well keeps a changed tolerance from reaching tests that do not use
// this fixture.
struct DefaultTolerances : ::testing::Test {
  void SetUp() override { set_epsg_sp(1.0E-5f); set_epsg_dp(1.0E-12); }
  void TearDown() override { set_epsg_sp(1.0E-5f); set_epsg_dp(1.0E-12); }
};
using Predicates = DefaultTolerances;
}  // namespace

TEST_F(Predicates, IntegerAndNegligibleTestsUseTheModuleTolerance) {
  EXPECT_TRUE(zbelongn(2.000005f));
  EXPECT_FALSE(zbelongn(2.00001f));  // single-precision difference 1.0014E-5
  EXPECT_FALSE(zbelongn(0.5f));
  EXPECT_TRUE(zbelongn(-3.0f));
  EXPECT_TRUE(negligibler(-1.0E-5f));  // equal to the tolerance passes
  EXPECT_FALSE(negligibler(1.1E-5f));
  EXPECT_TRUE(negligiblec({3.0E-6f, 4.0E-6f}));
  // The modulus is what counts: both parts are below 1.0E-5, but sqrt(36 + 81) = 10.8 makes it
  // 1.08E-5.
  EXPECT_FALSE(negligiblec({6.0E-6f, 9.0E-6f}));
  EXPECT_TRUE(zbelongn_dp(5.0 + 1.0E-13));
  EXPECT_FALSE(zbelongn_dp(5.0 + 1.0E-11));
  // A difference that is not a number never fails a tolerance test.
  EXPECT_TRUE(negligibler(fnan));

  // The same inputs now change sides: 5E-6 exceeds the narrower single tolerance, and 1E-11 fits
  // the wider double one.
  set_epsg_sp(1.0E-6f);
  EXPECT_FALSE(zbelongn(2.000005f));
  set_epsg_dp(1.0E-10);
  EXPECT_TRUE(zbelongn_dp(5.0 + 1.0E-11));
}

TEST_F(Predicates, IntegerTestsOverArrays) {
  const std::vector<float> ok{1.0f, -2.0f, 3.000001f}, bad{1.0f, 2.5f};
  EXPECT_TRUE(zbelongv(ok));
  EXPECT_FALSE(zbelongv(bad));
  // With no element to fail, an empty array passes.
  EXPECT_TRUE(zbelongv(std::vector<float>{}));
  EXPECT_TRUE(zbelong(std::vector<double>{4.0, -7.0}));
  Mat3f m{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  EXPECT_TRUE(zbelongm(m));
  m[2][1] = 0.25f;
  EXPECT_FALSE(zbelong(m));
  EXPECT_FALSE(zbelongm_dp(Matrix<double>{{1.0, 0.5}}));
}

TEST_F(Predicates, NullAndDiagonalTestsIgnoreTheModuleTolerance) {
  // The tolerance is widened to 1.0E-2, yet 2.0E-5 is still refused below: the null and diagonal
  // tests hold to limits of 1.0E-5 in single and 1.0E-8 in double precision, both inclusive.
  set_epsg_sp(1.0E-2f);
  EXPECT_TRUE(is_null_vector_r(std::vector<float>{1.0E-5f, 0.0f}));
  EXPECT_FALSE(is_null_vector_r(std::vector<float>{2.0E-5f, 0.0f}));
  EXPECT_TRUE(is_null_vector_dp(std::vector<double>{1.0E-8, -1.0E-9}));
  EXPECT_FALSE(is_null_vector_dp(std::vector<double>{2.0E-8}));
  EXPECT_TRUE(is_null_vector_i(brtl::Vec3i{0, 0, 0}));
  EXPECT_FALSE(is_null_vector(brtl::Vec3i{0, 1, 0}));

  // Rectangular matrices: only row = column is the diagonal.
  EXPECT_TRUE(is_diagonal_matrix_i(Matrix<int>{{5, 0, 0}, {0, 7, 0}}));
  EXPECT_FALSE(is_diagonal_matrix_i(Matrix<int>{{5, 0, 1}, {0, 7, 0}}));
  EXPECT_TRUE(is_diagonal_matrix_r(Matrix<float>{{2, 1.0E-5f}, {0, 3}, {-1.0E-5f, 0}}));
  EXPECT_FALSE(is_diagonal_matrix_r(Matrix<float>{{2, 2.0E-5f}, {0, 3}}));
  EXPECT_FALSE(is_diagonal_matrix_dp(Matrix<double>{{1, 0}, {2.0E-8, 1}}));
}

TEST_F(Predicates, Equality) {
  const std::vector<int> a3{1, 2, 3}, a4{1, 2, 3, 9};
  // Without a count, different lengths make the vectors unequal; with a count, only that many
  // leading elements are compared.
  EXPECT_FALSE(equal_vector_ind(a3, a4));
  EXPECT_TRUE(equal_vector_i(a3, a4, 3));
  // A count of zero compares nothing and is true whatever the contents or lengths.
  EXPECT_TRUE(equal_vector_i(a3, std::vector<int>{7}, 0));
  EXPECT_TRUE(equal_vector_ind(std::vector<int>{}, std::vector<int>{}));

  const std::vector<float> r1{1.0f, 2.0f}, r2{1.000005f, 2.0f}, r3{1.00002f, 2.0f};
  EXPECT_TRUE(equal_vector_rnd(r1, r2));
  EXPECT_FALSE(equal_vector_rnd(r1, r3));
  EXPECT_FALSE(equal_vector_rnd(r1, std::vector<float>{1.0f}));
  EXPECT_TRUE(equal_vector(r1, r3, 0));

  Mat3i m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, k = m;
  // The only difference sits in the last diagonal element, so a block of order 2 misses it and
  // order 3 finds it. An order of -1 compares nothing, like zero.
  k[2][2] = -1;
  EXPECT_TRUE(equal_matrix_i(m, k, 2));   // leading block only
  EXPECT_FALSE(equal_matrix_i(m, k, 3));
  EXPECT_TRUE(equal_matrix_i(m, k, -1));
  EXPECT_FALSE(equal_matrix_ind(m, k));
  EXPECT_TRUE(equal_matrix(m, m));

  // Whole form: b is read over the shape of a, may be larger, never smaller.
  const Matrix<float> a{{1, 2}, {3, 4}};
  const Matrix<float> big{{1, 2, 9}, {3, 4.000005f, 9}};
  const Matrix<float> small{{1, 2}};
  EXPECT_TRUE(equal_matrix_rnd(a, big));
  EXPECT_FALSE(equal_matrix_rnd(a, small));
  EXPECT_FALSE(equal_matrix_r(a, Matrix<float>{{1, 2}, {3, 4.1f}}, 2));
}

TEST_F(Predicates, Limits) {
  // Column i holds the lower and upper limit of v(i).
  const Matrix<float> lim{{0.0f, -1.0f}, {1.0f, 1.0f}};
  EXPECT_TRUE(in_limits_sp(2, lim, std::vector<float>{0.0f, 1.0f}));  // inclusive
  EXPECT_FALSE(in_limits_sp(2, lim, std::vector<float>{0.5f, 1.5f}));
  EXPECT_FALSE(in_limits_sp(2, lim, std::vector<float>{fnan, 0.0f}));
  // The 9.0 is out of range but lies beyond the count of 1, so it is not tested.
  EXPECT_TRUE(in_limits_sp(1, lim, std::vector<float>{0.5f, 9.0f}));
  EXPECT_TRUE(in_limits_sp(0, lim, std::vector<float>{}));
  // The middle column has equal limits, so 0 is the one value it admits.
  const Matrix<int> ilim{{-2, 0, 5}, {2, 0, 6}};
  EXPECT_TRUE(in_limits_int(3, ilim, brtl::Vec3i{-2, 0, 6}));
  EXPECT_FALSE(in_limits(3, ilim, brtl::Vec3i{-2, 1, 6}));
  EXPECT_TRUE(in_limits_dp(1, Matrix<double>{{1.0}, {2.0}}, std::vector<double>{2.0}));
}

TEST_F(Predicates, Collinearity) {
  struct Case { std::vector<int> a, b; bool expected; };
  // The ratio comes from the first non-zero pair and must hold for the rest. For {-3, 6, 9} and
  // {1, -2, -3} it is -3, giving 6 and 9; for {2, 4} and {1, 3} it is 2, but 2 * 3 is 6, not 4.
  // Two null vectors are collinear, a null and a non-null one are not.
  const Case cases[] = {
      {{0, 2, 4}, {0, 1, 2}, true},
      {{0, 2, 4}, {1, 1, 2}, false},  // different first non-zero positions
      {{2, 4}, {1, 3}, false},
      {{-3, 6, 9}, {1, -2, -3}, true},
      {{0, 0}, {0, 0}, true},
      {{0, 0}, {0, 1}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(co_linear_i(c.a, c.b, static_cast<int>(c.a.size())), c.expected)
        << c.a[0] << " " << c.a[1];
  EXPECT_TRUE(co_linear_i(std::vector<int>{1, 5}, std::vector<int>{1, 7}, 1));
  EXPECT_TRUE(co_linear_i(std::vector<int>{}, std::vector<int>{}, 0));

  EXPECT_TRUE(co_linear_r(std::vector<float>{0.5f, 1.0f, 1.5f}, std::vector<float>{1, 2, 3}, 3));
  EXPECT_FALSE(co_linear(std::vector<float>{0.5f, 1.0f, 1.6f}, std::vector<float>{1, 2, 3}, 3));
  // Elements below epss count as zero when the first position is sought.
  EXPECT_TRUE(co_linear_r(std::vector<float>{5.0E-6f, 1.0f}, std::vector<float>{0.0f, 3.0f}, 2));

  using C = std::complex<float>;
  const std::vector<C> b{C(1, 0), C(0, 1)};
  const std::vector<C> a{C(0, 2), C(-2, 0)};  // a = 2i b
  EXPECT_TRUE(co_linear_c(a, b, 2));
  // The moduli still agree, but the ratios are 2i and -2i, so the phase has to match too.
  EXPECT_FALSE(co_linear_c(std::vector<C>{C(0, 2), C(2, 0)}, b, 2));
}

TEST_F(Predicates, PositionsOfExtremes) {
  // Ties go to the first occurrence. An empty array also gives 1, so a caller must check the size
  // before using the position.
  EXPECT_EQ(imaxloc_i(std::vector<int>{3, 7, 7, 1}), 2);
  EXPECT_EQ(iminloc_i(std::vector<int>{3, 1, 7, 1}), 2);
  EXPECT_EQ(imaxloc_i(std::vector<int>{}), 1);
  EXPECT_EQ(iminloc_sp(std::vector<float>{}), 1);
  // NaN elements are passed over wherever they stand; if nothing else is there the answer is 1.
  EXPECT_EQ(imaxloc_sp(std::vector<float>{fnan, 2.0f, 5.0f, fnan}), 3);
  EXPECT_EQ(iminloc_sp(std::vector<float>{fnan, 2.0f, -5.0f, -5.0f}), 3);
  EXPECT_EQ(imaxloc_sp(std::vector<float>{fnan, fnan}), 1);
  EXPECT_EQ(imaxloc_dp(std::vector<double>{-1.0, -0.5, -2.0}), 2);
  EXPECT_EQ(iminloc(std::vector<double>{4.0, 3.0, 3.0}), 2);
}

TEST_F(Predicates, LocateInOrderedTable) {
  const std::vector<float> t{1, 2, 3, 4};
  struct Case { float x; int j; };
  // Inside the table, j satisfies t(j) < x <= t(j+1), so 2.0 gives 1 and 2.5 gives 2. The upper
  // end is an exception: 4.0 gives 4, not 3, so j + 1 may lie past the table.
  const Case cases[] = {{0.5f, 1}, {1.0f, 1}, {2.0f, 1}, {2.5f, 2}, {3.0f, 2},
                        {3.5f, 3}, {4.0f, 4}, {9.0f, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(locate_r(t, 4, c.x), c.j) << c.x;
    EXPECT_EQ(locate_rb(t, c.x), c.j) << c.x;
  }
  EXPECT_EQ(locate_r(t, 2, 3.0f), 2);  // only the first n elements count
  // Descending tables: 1 below the first element, n for anything larger.
  const std::vector<int> d{9, 7, 5, 3};
  EXPECT_EQ(locate_i(d, 4, 9), 1);
  // 6 is below the first element and above the last; the answer 1 shows that the first element
  // takes precedence.
  EXPECT_EQ(locate_i(d, 4, 6), 1);
  EXPECT_EQ(locate_ib(d, 10), 4);
  const std::vector<int> it{10, 20, 30, 40, 50, 60, 70};
  EXPECT_EQ(locate_ib(it, 35), 3);
  EXPECT_EQ(locate_ib(it, 61), 6);
  EXPECT_EQ(locate(std::vector<int>{5}, 99), 1);
}

TEST_F(Predicates, EuclideanNormWithoutOverflowOrUnderflow) {
  EXPECT_EQ(euclidean_norm(2, std::vector<float>{3.0f, 4.0f}), 5.0f);
  // Squaring 3.0E30 gives 9E60, beyond the float range, and squaring 3.0E-30 would underflow to
  // zero, so the terms have to be scaled before they are summed.
  EXPECT_FLOAT_EQ(euclidean_norm(2, std::vector<float>{3.0E30f, 4.0E30f}), 5.0E30f);
  EXPECT_FLOAT_EQ(euclidean_norm(2, std::vector<float>{3.0E-30f, -4.0E-30f}), 5.0E-30f);
  EXPECT_EQ(euclidean_norm(0, std::vector<float>{3.0f}), 0.0f);
  EXPECT_EQ(euclidean_norm(1, std::vector<float>{3.0f, 4.0f}), 3.0f);
  // Mixed magnitudes: the large terms dominate, the tiny ones vanish.
  EXPECT_FLOAT_EQ(euclidean_norm(3, std::vector<float>{1.0E-25f, 3.0E20f, 4.0E20f}), 5.0E20f);
  EXPECT_FLOAT_EQ(euclidean_norm(3, std::vector<float>{1.0E-25f, 3.0f, 4.0f}), 5.0f);
  EXPECT_TRUE(std::isnan(euclidean_norm(2, std::vector<float>{fnan, 1.0f})));
  // Double precision: the same scheme, no overflow or underflow of squares.
  EXPECT_EQ(euclidean_norm(2, std::vector<double>{3.0, 4.0}), 5.0);
  // 9E400 and 9E-400 are likewise outside the range of a double.
  EXPECT_DOUBLE_EQ(euclidean_norm(2, std::vector<double>{3.0E200, 4.0E200}), 5.0E200);
  EXPECT_DOUBLE_EQ(euclidean_norm(2, std::vector<double>{3.0E-200, -4.0E-200}), 5.0E-200);
  EXPECT_DOUBLE_EQ(euclidean_norm(3, std::vector<double>{1.0E-25, 3.0E20, 4.0E20}), 5.0E20);
  EXPECT_EQ(euclidean_norm(0, std::vector<double>{3.0}), 0.0);
}
