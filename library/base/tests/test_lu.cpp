#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "BRTL_Math_General_lu.h"

using namespace BRTL_Math_General;
using brtl::Mat3d;
using brtl::Mat3f;
using brtl::Matrix;

namespace {

template <class T>
void expect_identity_product(const Matrix<T>& a, const Matrix<T>& b, T tol) {
  const int n = a.rows;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      T s = 0;
      for (int k = 0; k < n; ++k) s += a(i, k) * b(k, j);
      EXPECT_NEAR(s, i == j ? T(1) : T(0), tol) << i << "," << j;
    }
}

}  // namespace

TEST(LuDecomposition, IdentityNeedsNoExchange) {
  Matrix<double> a{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const Matrix<double> id = a;
  double parity = 0;
  bool singular = true;
  std::vector<int> perm(3, 0);
  lu_decomp_dp(a, parity, singular, perm);
  EXPECT_FALSE(singular);
  EXPECT_EQ(parity, 1.0);
  EXPECT_EQ(perm, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a, id);
  double det = 0;
  determinant_dp(id, 3, det);
  EXPECT_EQ(det, 1.0);
  Matrix<double> inv(3, 3);
  invert_matrix_dp(id, inv, singular);
  EXPECT_FALSE(singular);
  EXPECT_EQ(inv, id);
}

TEST(LuDecomposition, PivotChoiceAndFactors) {
  // Scaled magnitudes of column 1 are equal (1/2 and 2/4): the upper row wins.
  Matrix<float> a{{1, 2}, {2, 4.5f}};
  float parity;
  bool singular;
  std::vector<int> perm(2);
  lu_decomp_sp(a, parity, singular, perm);
  EXPECT_EQ(perm, (std::vector<int>{1, 2}));
  EXPECT_EQ(parity, 1.0f);
  // Row 2 has the larger scaled magnitude: exchange, parity -1.
  Matrix<float> b{{1, 4}, {3, 1}};
  lu_decomp_sp(b, parity, singular, perm);
  EXPECT_FALSE(singular);
  EXPECT_EQ(perm, (std::vector<int>{2, 2}));
  EXPECT_EQ(parity, -1.0f);
  EXPECT_FLOAT_EQ(b(0, 0), 3.0f);
  EXPECT_FLOAT_EQ(b(1, 0), 1.0f / 3.0f);  // multiplier
  EXPECT_FLOAT_EQ(b(1, 1), 4.0f - 1.0f / 3.0f);
}

TEST(LuDecomposition, SingularCases) {
  // A row of zeros stops at once: matrix, parity and permutation untouched.
  Matrix<float> z{{1, 2, 3}, {0, 0, 0}, {4, 5, 7}};
  const Matrix<float> z0 = z;
  float parity = 5;
  bool singular = false;
  std::vector<int> perm{9, 9, 9};
  lu_decomp_sp(z, parity, singular, perm);
  EXPECT_TRUE(singular);
  EXPECT_EQ(z, z0);
  EXPECT_EQ(parity, 1.0f);
  EXPECT_EQ(perm, (std::vector<int>{1, 2, 3}));
  float det = 7;
  determinant_sp(z0, 3, det);
  EXPECT_EQ(det, 0.0f);
  Matrix<float> out(3, 3);
  invert_matrix_sp(z0, out, singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(out, z0);

  // (1,2),(2,4): the second pivot is 0 and is floored to 1.0e-7.
  Matrix<float> s{{1, 2}, {2, 4}};
  lu_decomp_sp(s, parity, singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(s(1, 1), 1.0e-7f);
  determinant_sp(Matrix<float>{{1, 2}, {2, 4}}, 2, det);
  EXPECT_EQ(det, 0.0f);

  // Passes the decomposition but the determinant is below 1.0e-36.
  Matrix<float> d(10, 10);
  for (int i = 0; i < 10; ++i) d(i, i) = 1.0e-4f;
  Matrix<float> w = d;
  lu_decomp_sp(w, parity, singular);
  EXPECT_FALSE(singular);
  Matrix<float> dinv(10, 10);
  std::vector<int> perm10(10, 0);
  invert_matrix_sp(d, dinv, singular, perm10);
  EXPECT_TRUE(singular);
  EXPECT_EQ(perm10, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(dinv, w);  // the work matrix, not an inverse
}

TEST(LuDecomposition, DeterminantsFromLogarithms) {
  float det;
  determinant_sp(Matrix<float>{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}, 3, det);
  EXPECT_NEAR(det, 18.0f, 1e-4f);
  determinant_sp(Matrix<float>{{0, 1}, {1, 0}}, 2, det);
  EXPECT_NEAR(det, -1.0f, 1e-6f);
  determinant_sp(Matrix<float>{{-2, 0}, {0, 3}}, 2, det);
  EXPECT_NEAR(det, -6.0f, 1e-5f);
  determinant_sp(Matrix<float>{{5}}, 0, det);
  EXPECT_EQ(det, 1.0f);
  // Only the leading block counts; the input is untouched.
  const Mat3f m{{{2, 0, 9}, {0, 3, 9}, {9, 9, 9}}};
  determinant(m, 2, det);
  EXPECT_NEAR(det, 6.0f, 1e-5f);
  EXPECT_EQ(m[2][2], 9.0f);
  double dd;
  determinant_dp(Mat3d{{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}}, 3, dd);
  EXPECT_NEAR(dd, 1.0, 1e-12);
}

TEST(LuDecomposition, ComplexDeterminantIsSquaredModulus) {
  using C = std::complex<float>;
  float det;
  determinant_c(Matrix<C>{{C(0, 1)}}, 1, det);
  EXPECT_NEAR(det, 1.0f, 1e-6f);
  // det = (1+i)(2) - (i)(1) = 2 + i: |det|^2 = 5.
  determinant_c(Matrix<C>{{C(1, 1), C(0, 1)}, {C(1, 0), C(2, 0)}}, 2, det);
  EXPECT_NEAR(det, 5.0f, 1e-5f);
  determinant_c(Matrix<C>{{C(1, 1), C(2, 2)}, {C(1, 0), C(2, 0)}}, 2, det);
  EXPECT_EQ(det, 0.0f);
}

TEST(LuDecomposition, InverseAndBackSubstitution) {
  const Matrix<float> a{{0, 2, 1}, {4, 1, -1}, {2, 5, 3}};
  Matrix<float> inv(3, 3);
  bool singular;
  std::vector<int> perm(3);
  invert_matrix_sp(a, inv, singular, perm);
  EXPECT_FALSE(singular);
  expect_identity_product(a, inv, 1e-5f);
  Matrix<float> f = a;
  float parity;
  std::vector<int> perm2(3);
  lu_decomp_sp(f, parity, singular, perm2);
  EXPECT_EQ(perm, perm2);
  // Solve a x = b for b = a (1, -2, 3).
  std::vector<float> b{0 * 1 + 2 * -2 + 1 * 3, 4 * 1 + 1 * -2 - 1 * 3, 2 * 1 + 5 * -2 + 3 * 3};
  lu_backsub_sp(f, perm2, b);
  EXPECT_NEAR(b[0], 1.0f, 1e-5f);
  EXPECT_NEAR(b[1], -2.0f, 1e-5f);
  EXPECT_NEAR(b[2], 3.0f, 1e-5f);

  // 3x3 arrays work as well (the cell code inverts metric tensors).
  const Mat3d g{{{25, 0, 3}, {0, 36, 0}, {3, 0, 49}}};
  Mat3d gi{};
  invert_matrix(g, gi, singular);
  EXPECT_FALSE(singular);
  expect_identity_product(Matrix<double>(g), Matrix<double>(gi), 1e-14);
}

TEST(LuDecomposition, ForwardPassSkipsLeadingZeros) {
  // Factors with not-a-number left of the diagonal in row 3: a unit
  // right-hand side e_3 must never read them.
  const float nan = std::nanf("");
  const Matrix<float> lu{{2, 1, 1}, {nan, 4, 1}, {nan, nan, 5}};
  std::vector<float> b{0, 0, 1};
  lu_backsub_sp(lu, std::vector<int>{1, 2, 3}, b);
  EXPECT_FLOAT_EQ(b[2], 0.2f);
  EXPECT_FLOAT_EQ(b[1], -0.05f);
  EXPECT_FLOAT_EQ(b[0], (0.0f - (0.05f * -1.0f + 0.2f)) / 2.0f);
}

TEST(GaussJordan, InvertsInPlace) {
  const Matrix<float> cases[] = {
      {{0, 2, 1}, {4, 1, -1}, {2, 5, 3}},                // needs row exchanges
      {{1, 9, 0, 2}, {3, 1, 7, 0}, {0, 4, 1, 8}, {6, 0, 2, 1}},  // rows and columns
      {{0, 0, 3}, {0, 2, 0}, {1, 0, 0}},
      {{1, 1}, {1, -1}},  // equal magnitudes
  };
  for (const auto& a : cases) {
    Matrix<float> w = a;
    matinv(w, a.rows);
    expect_identity_product(a, w, 2e-5f);
  }
  // Leading block only.
  Matrix<float> m{{2, 0, 7}, {0, 4, 7}, {7, 7, 7}};
  matinv(m, 2);
  EXPECT_FLOAT_EQ(m(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(m(1, 1), 0.25f);
  EXPECT_EQ(m(2, 2), 7.0f);
}
