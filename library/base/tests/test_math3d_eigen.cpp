/*
 * Exercises the 3x3 symmetric eigenvalue solver and the inverse that reports a status, both of
 * which signal failure through the shared err_math3d flag and its message. Eigenvectors come back
 * as the columns of vec, paired by index with val and not sorted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_Math_3D_eigen.h"

using namespace BRTL_Math_3D;
using brtl::Mat3f;
using brtl::Vec3f;

namespace {
const Mat3f identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

TEST(Math3DEigen, DiagonalInputNeedsNoRotation) {
  Vec3f val;
  Mat3f vec;
  matrix_diageigen({{{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}}, val, vec);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(val, (Vec3f{3, 1, 2}));  // unsorted, in diagonal order
  EXPECT_EQ(vec, identity);
  // The lower triangle is never read.
  matrix_diageigen({{{3, 0, 0}, {7, 1, 0}, {8, 9, 2}}}, val, vec);
  EXPECT_EQ(val, (Vec3f{3, 1, 2}));
  EXPECT_EQ(vec, identity);
}

TEST(Math3DEigen, IdentityComesBackRotated) {
  Vec3f val;
  Mat3f vec;
  matrix_diageigen(identity, val, vec);
  EXPECT_FALSE(err_math3d);
  for (float x : val) EXPECT_FLOAT_EQ(x, 1.0f);
  // Equal diagonal elements are turned even though nothing needs removing, unlike the distinct
  // diagonal above. 0.5 is cos 45 degrees squared, and fabs leaves the sign of the column free.
  EXPECT_NE(vec, identity);
  EXPECT_NEAR(std::fabs(vec[0][0]), 0.5f, 1e-6f);  // three 45-degree turns
}

TEST(Math3DEigen, GeneralSymmetricMatrix) {
  const Mat3f a{{{4, 1, 0.5f}, {1, 3, -0.25f}, {0.5f, -0.25f, 2}}};
  Vec3f val;
  Mat3f vec;
  matrix_diageigen(a, val, vec);
  ASSERT_FALSE(err_math3d);
  // The eigenvalues must add up to the trace, 4 + 3 + 2.
  EXPECT_NEAR(val[0] + val[1] + val[2], 9.0f, 1e-5f);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {  // A v_k = lambda_k v_k, column k
      float av = 0;
      for (int j = 0; j < 3; ++j) av += a[i][j] * vec[j][k];
      EXPECT_NEAR(av, val[k] * vec[i][k], 1e-5f) << k << "," << i;
    }
}

TEST(Math3DEigen, ZeroMatrixNeverConverges) {
  // The nines show that a failed call still overwrites val.
  Vec3f val{9, 9, 9};
  Mat3f vec;
  matrix_diageigen(Mat3f{}, val, vec);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, " Convergence not reached in diagonalization ");
  EXPECT_EQ(err_math3d_mess.view().substr(0, 1), " ");
  EXPECT_EQ(val, (Vec3f{0, 0, 0}));
  // The next call clears the pair.
  matrix_diageigen(identity, val, vec);
  EXPECT_FALSE(err_math3d);
}

TEST(Math3DEigen, InverseWithStatus) {
  Mat3f b;
  // Starts at neither 0 nor 1, so the checks prove that the routine sets it.
  int ifail = 7;
  matrix_inverse(identity, b, ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(b, identity);
  // An asymmetric matrix tells the inverse from its transpose: element [2][0] is -1 * 0.5 = -0.5,
  // while [0][2] stays 0.
  matrix_inverse({{{2, 0, 0}, {0, 4, 0}, {1, 0, 1}}}, b, ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(b, (Mat3f{{{0.5f, 0, 0}, {0, 0.25f, 0}, {-0.5f, 0, 1}}}));
  // Determinant 1.0E-21: singular, adjugate left undivided.
  const Mat3f tiny{{{1.0E-7f, 0, 0}, {0, 1.0E-7f, 0}, {0, 0, 1.0E-7f}}};
  matrix_inverse(tiny, b, ifail);
  EXPECT_EQ(ifail, 1);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "Singular Matrix: inversion imposible");
  // The cofactor 1.0E-7 * 1.0E-7, still without the division by the determinant.
  EXPECT_FLOAT_EQ(b[0][0], 1.0E-14f);
  EXPECT_EQ(b[0][1], 0.0f);
  init_err_math3d();
}
