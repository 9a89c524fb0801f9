/*
 * Checks the 3-D vector and matrix helpers against small cases that can be worked out by hand:
 * products, determinants, inverses, rotations and vector length in a non-unit basis. Integer
 * results are compared exactly, rounded floating results within a few units or a small tolerance.
 * The last test changes namespace-wide state, the tolerance and the error pair, and puts both back
 * to their defaults.
 */
#include <gtest/gtest.h>

#include <complex>

#include "BRTL_Math_3D_core.h"

using namespace BRTL_Math_3D;
using namespace brtl;

TEST(Math3DCore, CrossProductsAndCrossMatrix) {
  EXPECT_EQ(cross_product_in({1, 0, 0}, {0, 1, 0}), (Vec3i{0, 0, 1}));
  EXPECT_EQ(cross_product(Vec3i{2, 3, 4}, Vec3i{5, 6, 7}), (Vec3i{-3, 6, -3}));
  EXPECT_EQ(cross_product_sp({0, 1, 0}, {1, 0, 0}), (Vec3f{0, 0, -1}));
  // M x = x cross v for arbitrary x.
  const Vec3d v{0.3, -1.7, 2.9};
  const Mat3d m = mat_cross_dp(v);
  for (const Vec3d& x : {Vec3d{1, 0, 0}, Vec3d{0.5, 2.25, -4.0}, Vec3d{-3, 7, 11}}) {
    const Vec3d c = cross_product_dp(x, v);
    for (int i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2], c[i]);
  }
  // Row 0 is (0, v2, -v1), so v = (1, 2, 3) gives 3*x1 - 2*x2, the first component of x cross v.
  // Swapping the operands would flip every sign in the matrix.
  EXPECT_EQ(mat_cross_in({1, 2, 3}), (Mat3i{{{0, 3, -2}, {-3, 0, 1}, {2, -1, 0}}}));
  // Complex members: plain products, no conjugation.
  using Z = std::complex<double>;
  // i times i is -1; with one factor conjugated the result would be +1.
  const Vec3z zc = cross_product_cmpl_dp({Z(0, 1), 0, 0}, {0, Z(0, 1), 0});
  EXPECT_EQ(zc[2], Z(-1, 0));
  const Mat3c mc = mat_cross_cmpl_sp({std::complex<float>(1, 2), 0, 0});
  EXPECT_EQ(mc[2][1], std::complex<float>(-1, -2));
}

TEST(Math3DCore, TensorProductDoesNotConjugate) {
  using Z = std::complex<double>;
  const Vec3z u{Z(0, 1), 0, 0};
  EXPECT_EQ(tensor_product_cmpl_dp(u, u)[0][0], Z(-1, 0));
  const Mat3i t = tensor_product_in({1, 2, 3}, {4, 5, 6});
  // Element [i][j] is u[i]*v[j], so this is 2*6 and the next one 3*4. A transposed result would
  // hold 2*4 = 8 at [0][1] instead of 1*5.
  EXPECT_EQ(t[1][2], 12);
  EXPECT_EQ(t[2][0], 12);
  EXPECT_EQ(t[0][1], 5);
}

TEST(Math3DCore, Determinants) {
  const Mat3i id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(determ_a_i(id), 1);
  EXPECT_EQ(determ_a_i({{{1, 2, 3}, {4, 5, 6}, {1, 2, 3}}}), 0);
  const Vec3i a{2, -1, 0}, b{1, 3, 2}, c{0, 1, 4};
  const Mat3i rows{{a, b, c}};
  const Mat3i cols{{{a[0], b[0], c[0]}, {a[1], b[1], c[1]}, {a[2], b[2], c[2]}}};
  EXPECT_EQ(determ_v_i(a, b, c), determ_a_i(rows));
  EXPECT_EQ(determ_v_i(a, b, c), determ_a_i(cols));
  // Expanded along a: 2*(3*4 - 2*1) + 1*(1*4 - 2*0) = 20 + 4.
  EXPECT_EQ(determ_v_i(a, b, c), 24);
  EXPECT_FLOAT_EQ(determ_a_r({{{0, 1, 0}, {1, 0, 0}, {0, 0, 2.5f}}}), -2.5f);
  EXPECT_FLOAT_EQ(determ_v_r({1, 0, 0}, {0, 2, 0}, {0, 0, 3}), 6.0f);
}

TEST(Math3DCore, InverseAndSingularLimit) {
  const Mat3f id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(invert_sp(id), id);
  const Mat3d a{{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}};
  const Mat3d ai = invert_dp(a);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += a[i][k] * ai[k][j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-14);
    }
  // Determinant 1.0E-39 is below the smallest normal single: zero matrix.
  const Mat3f tiny{{{1.0E-13f, 0, 0}, {0, 1.0E-13f, 0}, {0, 0, 1.0E-13f}}};
  EXPECT_EQ(invert_sp(tiny), Mat3f{});
  // The same matrix is far from the double limit.
  const Mat3d tinyd{{{1.0E-13, 0, 0}, {0, 1.0E-13, 0}, {0, 0, 1.0E-13}}};
  EXPECT_DOUBLE_EQ(invert(tinyd)[1][1], 1.0E13);
}

TEST(Math3DCore, Rotations) {
  const Vec3f r = rotate_oz({1, 0, 0}, 90.0f);
  EXPECT_NEAR(r[0], 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(r[1], 1.0f);
  EXPECT_EQ(r[2], 0.0f);
  const Vec3f p{0.3f, -2.0f, 5.0f};
  for (float ang : {17.0f, -133.0f, 90.0f}) EXPECT_EQ(rotate_ox(p, ang)[0], p[0]);
  const Vec3f y = rotate_ox({0, 1, 0}, 90.0f);  // y turns into z
  EXPECT_FLOAT_EQ(y[2], 1.0f);
  const Vec3f z = rotate_oy({0, 0, 1}, 90.0f);  // z turns into x
  EXPECT_FLOAT_EQ(z[0], 1.0f);
  EXPECT_NEAR(z[2], 0.0f, 1e-7f);
}

TEST(Math3DCore, VectorLengthAndModuleState) {
  const Mat3f g{{{2, 0, 0}, {0, 3, 0}, {0, 0, 1}}};
  // g multiplies the vector before the norm is taken: (1.5, 0, 0) becomes (3, 0, 0). Used as a
  // metric tensor, g would give sqrt(4.5) here.
  EXPECT_FLOAT_EQ(veclength(g, {1.5f, 0, 0}), 3.0f);
  EXPECT_FLOAT_EQ(veclength(g, {1, 1, 0}), std::sqrt(13.0f));
  set_eps(0.001f);
  EXPECT_EQ(eps_math3d, 0.001f);
  set_eps_default();
  EXPECT_EQ(eps_math3d, 1.0E-5f);
  err_math3d = true;
  err_math3d_mess = "x";
  init_err_math3d();
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(err_math3d_mess.len_trim(), 0);
}
