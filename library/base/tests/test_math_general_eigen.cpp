/*
 * Tests the eigenvalue drivers for real symmetric and complex Hermitian matrices, and the steps
 * beneath the symmetric one: tred2 reduces the matrix to tridiagonal form, tqli1 or tqli2 iterates
 * on it, and eigsrt orders the pairs. Values come back in d, largest first unless keep-order is
 * requested, with eigenvectors in the matching columns of v. Since an eigenvector's sign or phase
 * is arbitrary, most checks use residuals and norms. Errors are reported through err_mathgen and
 * its message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "BRTL_Math_General_eigen.h"

using namespace BRTL_Math_General;
using brtl::Matrix;
using cf = std::complex<float>;

namespace {

// |A v_k - d_k v_k| over the leading n x n block, and orthonormal columns.
void expect_eigenpairs(const Matrix<float>& a, const std::vector<float>& d, const Matrix<float>& v, int n,
                       double tol) {
  // Sums run in double so that the residual measures the error of the single-precision results and
  // not that of the check itself.
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < n; ++i) {
      double s = 0;
      for (int j = 0; j < n; ++j) s += double(a(i, j)) * v(j, k);
      EXPECT_NEAR(s, double(d[k]) * v(i, k), tol) << "pair " << k;
    }
    for (int l = 0; l < n; ++l) {
      double s = 0;
      for (int i = 0; i < n; ++i) s += double(v(i, k)) * v(i, l);
      // Columns must have unit length and be mutually orthogonal, also where eigenvalues repeat.
      EXPECT_NEAR(s, k == l ? 1.0 : 0.0, tol);
    }
  }
}

Matrix<float> test_matrix(int n) {
  Matrix<float> a(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) a(i, j) = a(j, i) = float((i * 7 + j * 3) % 11) - 5.0f + (i == j ? 2.0f * i : 0.0f);
  return a;
}

}  // namespace

TEST(SymmetricEigen, TwoByTwoAndOrdering) {
  const Matrix<float> a{{2, 1}, {1, 2}};
  std::vector<float> d(2);
  Matrix<float> v(2, 2);
  Diagonalize_SYMM(a, 2, d, v);
  EXPECT_FALSE(err_mathgen);
  EXPECT_NEAR(d[0], 3.0f, 1e-6);
  EXPECT_NEAR(d[1], 1.0f, 1e-6);
  // The vectors are (1, 1) and (1, -1) over sqrt(2), with free sign. Hence fabs here, and below
  // only the relation between the two components.
  EXPECT_NEAR(std::fabs(v(0, 0)), std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(v(0, 0), v(1, 0), 1e-6);
  EXPECT_NEAR(v(0, 1), -v(1, 1), 1e-6);
  expect_eigenpairs(a, d, v, 2, 1e-6);
}

TEST(SymmetricEigen, IdentityGivesRotatedUnitColumns) {
  const Matrix<float> a{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::vector<float> d(3);
  Matrix<float> v(3, 3);
  Diagonalize_SYMM(a, 3, d, v);
  EXPECT_EQ(d, (std::vector<float>{1, 1, 1}));
  // The ordering step takes the last of equal values: e3 is exchanged with e1 first, then e1 with
  // e2. The columns are therefore permuted although the values are already in order.
  EXPECT_EQ(v, (Matrix<float>{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}));  // columns e3, e1, e2
}

TEST(SymmetricEigen, DiagonalWithAndWithoutKeepOrder) {
  const Matrix<float> a{{1, 0, 0}, {0, 5, 0}, {0, 0, 3}};
  std::vector<float> d(5, 9.0f);  // longer than n: the tail is zeroed
  Diagonalize_SYMM(a, 3, d);
  EXPECT_EQ(d, (std::vector<float>{5, 3, 1, 0, 0}));
  Diagonalize_SYMM(a, 3, d, true);
  EXPECT_EQ(d, (std::vector<float>{1, 5, 3, 0, 0}));
  Matrix<float> v(3, 3);
  Diagonalize_SYMM(a, 3, d, v, true);
  EXPECT_EQ(d, (std::vector<float>{1, 5, 3, 0, 0}));
  EXPECT_EQ(v, (Matrix<float>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TEST(SymmetricEigen, OnlyLowerTriangleAndLeadingBlockAreRead) {
  const int n = 6;
  const Matrix<float> a = test_matrix(n);
  // Larger than n both ways, with false values above the diagonal and one below the leading block.
  // Reading any of them would change the result.
  Matrix<float> big(n + 2, n + 1, 0.0f);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) big(i, j) = j > i ? 100.0f + float(i) : a(i, j);
  big(n, 0) = 42.0f;
  std::vector<float> d1(n), d2(n);
  Matrix<float> v1(n, n), v2(n, n);
  Diagonalize_SYMM(a, n, d1, v1);
  Diagonalize_SYMM(big, n, d2, v2);
  // Exact equality is meant: the same numbers must go through the same operations.
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(v1, v2);
  expect_eigenpairs(a, d1, v1, n, 2e-5);
  for (int k = 1; k < n; ++k) EXPECT_GE(d1[k - 1], d1[k]);
  std::vector<float> d3(n);
  Diagonalize_SYMM(a, n, d3);  // the value-only road gives the same values
  // Here a tolerance is needed, because the value-only call rounds differently from the one that
  // also builds vectors.
  for (int k = 0; k < n; ++k) EXPECT_NEAR(d3[k], d1[k], 2e-5);
}

TEST(SymmetricEigen, OneByOneAndDimensionErrors) {
  std::vector<float> d(1);
  Matrix<float> v(1, 1);
  Diagonalize_SYMM(Matrix<float>{{-4.5f}}, 1, d, v);
  EXPECT_EQ(d[0], -4.5f);
  EXPECT_EQ(v(0, 0), 1.0f);

  std::vector<float> d3(3, 7.0f);
  Matrix<float> v3(3, 3, 7.0f);
  // A 2 x 2 matrix cannot supply n = 3. The values are zeroed, but v keeps its sevens, so callers
  // must look at the flag before using v.
  Diagonalize_SYMM(Matrix<float>{{1, 2}, {2, 1}}, 3, d3, v3);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n ");
  EXPECT_EQ(d3, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(v3, Matrix<float>(3, 3, 7.0f));

  // Outputs too small for n are refused instead of written past.
  Matrix<float> vsmall(2, 2);
  Diagonalize_SYMM(test_matrix(3), 3, d3, vsmall);
  EXPECT_TRUE(err_mathgen);
  std::vector<float> dsmall(2);
  Diagonalize_SYMM(test_matrix(3), 3, dsmall);
  EXPECT_TRUE(err_mathgen);
  // The flag is still set from the refused calls, so this also shows that a successful call clears
  // it.
  Diagonalize_SYMM(test_matrix(3), 3, d3);
  EXPECT_FALSE(err_mathgen);
}

TEST(SymmetricEigen, QlIterationCapIsReported) {
  // Not-a-number never passes the negligibility test.
  std::vector<float> d{1.0f, std::nanf(""), 2.0f}, e{0.0f, 1.0f, 1.0f};
  // Comparisons with NaN are false, so the loop can end only at its iteration cap. Without the cap
  // it would run forever.
  tqli1(d, e, 3);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " Too many iterations in TQLI1");
  std::vector<float> d2{1.0f, std::nanf("")}, e2{0.0f, 1.0f};
  Matrix<float> z{{1, 0}, {0, 1}};
  tqli2(d2, e2, 2, z);
  EXPECT_EQ(err_mathgen_mess, " Too many iterations in TQLI2");
  std::vector<float> d0{5.0f}, e0{0.0f};
  // A 1 x 1 problem has no off-diagonal element, so d is returned as it came.
  tqli1(d0, e0, 1);
  EXPECT_FALSE(err_mathgen);  // cleared on entry
  EXPECT_EQ(d0[0], 5.0f);
}

TEST(SymmetricEigen, EigsrtMovesTheLastOfEqualValues) {
  std::vector<float> d{1, 3, 3, 2};
  Matrix<float> v{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  // Position 0 is exchanged with the second 3, at index 2, giving (3, 3, 1, 2), and then 1 and 2
  // change places. Column 0 of v is therefore the old column 2, while column 1 stays.
  eigsrt(d, v, 4, 1);
  EXPECT_EQ(d, (std::vector<float>{3, 3, 2, 1}));
  EXPECT_EQ(v(0, 0), 3.0f);
  EXPECT_EQ(v(0, 1), 2.0f);
  std::vector<float> d2{1, 2};
  Matrix<float> v2{{1, 2}, {3, 4}};
  // With 0 as the last argument the values are ordered but v is left alone, which suits callers
  // without eigenvectors.
  eigsrt(d2, v2, 2, 0);
  EXPECT_EQ(d2, (std::vector<float>{2, 1}));
  EXPECT_EQ(v2, (Matrix<float>{{1, 2}, {3, 4}}));
}

TEST(HermitianEigen, TwoByTwo) {
  // Trace 2 and determinant 1 - i*(-i) = 0 give the eigenvalues 2 and 0.
  const Matrix<cf> a{{cf(1, 0), cf(0, 1)}, {cf(0, -1), cf(1, 0)}};
  std::vector<float> d(2);
  Matrix<cf> v(2, 2);
  Diagonalize_HERM(a, 2, d, v);
  EXPECT_FALSE(err_mathgen);
  EXPECT_NEAR(d[0], 2.0f, 1e-6);
  EXPECT_NEAR(d[1], 0.0f, 1e-6);
  for (int k = 0; k < 2; ++k) {
    double nrm = 0;
    for (int i = 0; i < 2; ++i) {
      cf s = 0;
      for (int j = 0; j < 2; ++j) s += a(i, j) * v(j, k);
      // The phase of a complex eigenvector is free, so the residual and the norm are tested rather
      // than the components.
      EXPECT_NEAR(std::abs(s - d[k] * v(i, k)), 0.0, 1e-6);
      nrm += std::norm(v(i, k));
    }
    EXPECT_NEAR(nrm, 1.0, 1e-6);
  }
  std::vector<float> dv(2);
  Diagonalize_HERM(a, 2, dv);
  EXPECT_NEAR(dv[0], 2.0f, 1e-6);
  EXPECT_NEAR(dv[1], 0.0f, 1e-6);
}

TEST(HermitianEigen, LargerMatrixKeepOrderAndErrors) {
  const int n = 4;
  Matrix<cf> a(n, n);
  for (int i = 0; i < n; ++i) {
    // A Hermitian matrix needs a real diagonal and conjugate pairs across it.
    a(i, i) = cf(float(i) * 1.5f - 1.0f, 0.0f);
    for (int j = 0; j < i; ++j) {
      a(i, j) = cf(0.3f * float(i - j), 0.2f * float(i + j) - 0.5f);
      a(j, i) = std::conj(a(i, j));
    }
  }
  std::vector<float> d(n), dk(n);
  Matrix<cf> v(n, n), vk(n, n);
  Diagonalize_HERM(a, n, d, v);
  // Demands a gap above 1e-3 between neighbouring values, so that the 1e-4 match below can pick
  // out one partner at most.
  for (int k = 1; k < n; ++k) EXPECT_GT(d[k - 1], d[k] + 1e-3f);
  Diagonalize_HERM(a, n, dk, vk, true);
  // Keep-order gives the same n eigenpairs, in some order.
  for (int k = 0; k < n; ++k) {
    int found = 0;
    for (int l = 0; l < n; ++l) found += std::fabs(dk[k] - d[l]) < 1e-4f;
    EXPECT_EQ(found, 1) << dk[k];
    for (int i = 0; i < n; ++i) {
      cf s = 0;
      for (int j = 0; j < n; ++j) s += a(i, j) * vk(j, k);
      EXPECT_NEAR(std::abs(s - dk[k] * vk(i, k)), 0.0, 1e-4);
    }
  }
  std::vector<float> d3(3, 1.0f);
  Diagonalize_HERM(Matrix<cf>(2, 2), 3, d3);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n ");
  EXPECT_EQ(d3, (std::vector<float>{0, 0, 0}));
}

TEST(SymmetricEigen, ConvergedValuesAreNotReportedAsFailures) {
  // Eigenvalues near zero beside values of order 1: the residual
  // off-diagonal element is lost in the rounding of its neighbours' sum.
  const Matrix<float> small{{1, 0, 0, -1}, {0, 1, 1, 0}, {0, 1, 1, 0}, {-1, 0, 0, 1}};
  std::vector<float> d(4);
  Diagonalize_SYMM(small, 4, d);
  EXPECT_FALSE(err_mathgen) << err_mathgen_mess;
  // The matrix splits into two independent 2 x 2 blocks, each with the eigenvalues 2 and 0, so
  // both values occur twice.
  EXPECT_NEAR(d[0], 2.0f, 1e-6);
  EXPECT_NEAR(d[3], 0.0f, 1e-6);

  // A rank-deficient 100 x 100 matrix B B^T.
  const int n = 100, k = 50;
  Matrix<float> b(n, k), a(n, n);
  unsigned s = 12345u;
  for (float& x : b.elems) {
    // A fixed seed and wrapping unsigned arithmetic give the same matrix on each run. Sixteen bits
    // of s are mapped to [-1, 1).
    s = s * 1103515245u + 12345u;
    x = float((s >> 8) & 0xffff) / 32768.0f - 1.0f;
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      float t = 0;
      for (int l = 0; l < k; ++l) t += b(i, l) * b(j, l);
      a(i, j) = t;
    }
  std::vector<float> dv(n);
  Matrix<float> v(n, n);
  Diagonalize_SYMM(a, n, dv, v);
  EXPECT_FALSE(err_mathgen) << err_mathgen_mess;
  // Looser than before because the entries are larger: a diagonal element is a sum of 50 squares.
  expect_eigenpairs(a, dv, v, n, 2e-3);
  // B has 50 columns, so B B^T has rank 50 at most. Its other eigenvalues are zero, and since none
  // can be negative they sort to the end.
  for (int i = k; i < n; ++i) EXPECT_NEAR(dv[i], 0.0f, 1e-3);
}

TEST(SymmetricEigen, TinyAndHugeMatricesAreScaled) {
  // Entries near 1e-20 met the absolute zero tolerance everywhere and came
  // back as the diagonal (63 % wrong, flag clear); entries near 1e25
  // overflowed in the squares of the iteration.
  const Matrix<float> two{{2e-20f, 1e-20f}, {1e-20f, 2e-20f}};
  std::vector<float> d(2);
  Diagonalize_SYMM(two, 2, d);
  EXPECT_FALSE(err_mathgen);
  // Dividing first makes the test relative; an absolute tolerance of 1e-6 would accept any result
  // of this size.
  EXPECT_NEAR(d[0] / 3e-20f, 1.0f, 1e-6f);
  EXPECT_NEAR(d[1] / 1e-20f, 1.0f, 1e-6f);

  // Scaled by a power of two, the result is the ordinary one scaled, bit for bit.
  const int n = 6;
  const Matrix<float> a = test_matrix(n);
  std::vector<float> d0(n);
  Matrix<float> v0(n, n);
  Diagonalize_SYMM(a, n, d0, v0);
  // ldexp changes only the exponent, so s is an exact multiple of a. At k = 84 the largest entry,
  // 11, becomes about 2e26, whose square exceeds the single-precision range.
  for (int k : {-66, -40, 40, 84}) {
    Matrix<float> s = a;
    for (float& x : s.elems) x = std::ldexp(x, k);
    std::vector<float> ds(n), dn(n);
    Matrix<float> vs(n, n);
    Diagonalize_SYMM(s, n, ds, vs);
    EXPECT_FALSE(err_mathgen) << k;
    Diagonalize_SYMM(s, n, dn);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(ds[i], std::ldexp(d0[i], k)) << k << " " << i;
      EXPECT_TRUE(std::isfinite(dn[i])) << k;
    }
    // Scaling a matrix scales its eigenvalues but leaves its eigenvectors as they are.
    EXPECT_EQ(vs.elems, v0.elems) << k;
  }

  // Hermitian: (1, i; -i, 1) times 1e-20 has the eigenvalues 2e-20 and 0.
  const Matrix<cf> h{{cf(1e-20f, 0), cf(0, 1e-20f)}, {cf(0, -1e-20f), cf(1e-20f, 0)}};
  std::vector<float> dh(2);
  Diagonalize_HERM(h, 2, dh);
  EXPECT_FALSE(err_mathgen);
  EXPECT_NEAR(dh[0] / 2e-20f, 1.0f, 1e-6f);
  // The zero eigenvalue allows no relative test, so the bound is a millionth of the entries.
  EXPECT_NEAR(dh[1], 0.0f, 1e-26f);
}

TEST(SymmetricEigen, OrdinaryMatricesAreSolvedAsTheyStand) {
  // Largest entries from 2**-16 to 2**32: the driver gives exactly what the
  // reduction, the iteration and the ordering give on the matrix itself.
  const int n = 7;
  for (float f : {1.6e-5f, 1e-3f, 1.0f, 37.5f, 4e9f}) {
    Matrix<float> a = test_matrix(n);
    for (float& x : a.elems) x *= f;
    std::vector<float> d(n), dr(n), e(n);
    // tred2 and tqli2 work in place and turn z from the matrix into its eigenvectors, so they
    // start from a copy.
    Matrix<float> v(n, n), z = a;
    Diagonalize_SYMM(a, n, d, v);
    tred2(z, n, dr, e);
    tqli2(dr, e, n, z);
    eigsrt(dr, z, n, 1);
    // Exact equality would fail if the driver rescaled by a factor that changes the rounding, or
    // ran the steps differently.
    EXPECT_EQ(d, dr) << f;
    EXPECT_EQ(v.elems, z.elems) << f;
  }
}
