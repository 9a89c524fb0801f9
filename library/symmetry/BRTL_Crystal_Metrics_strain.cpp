/*
 * Measures the deformation between two cells as a symmetric 3x3 tensor, in one of four definitions
 * that share the matrix D. A separate routine reorders and signs eigenvectors so that vector i
 * follows axis i.
 */
#include "BRTL_Crystal_Metrics_strain.h"

#include <cmath>

#include "BRTL_Math_General_lu.h"

namespace BRTL_Crystal_Metrics {

namespace {



Mat3f inverse(const Mat3f& a) {
  Mat3f b{};
  bool singular = false;
  BRTL_Math_General::invert_matrix_sp(a, b, singular);
  return b;
}

}  // namespace

Mat3f calc_cell_strain(int itype, const Mat3f& m1, const Mat3f& m2) {
  const Mat3f d = brtl::matmul(m2, inverse(m1));
  Mat3f e{};
  // A 1% stretch along one axis (D = 1.01 there) shows how the definitions differ: case 1 gives
  // 0.00985, case 2 0.00990, case 3 0.01005 and case 4 0.01.
  switch (itype) {
    case 1: {
      const Mat3f f = brtl::transpose(inverse(d));
      const Mat3f ff = brtl::matmul(f, brtl::transpose(f));
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i][j] = ((i == j ? 1.0f : 0.0f) - ff[i][j]) / 2.0f;
      break;
    }
    case 2: {
      const Mat3f f = brtl::transpose(inverse(d));
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i][j] = (i == j ? 1.0f : 0.0f) - (f[i][j] + f[j][i]) / 2.0f;
      break;
    }
    case 3: {
      const Mat3f dd = brtl::matmul(brtl::transpose(d), d);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i][j] = (dd[i][j] - (i == j ? 1.0f : 0.0f)) / 2.0f;
      break;
    }
    case 4:
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i][j] = (d[i][j] + d[j][i]) / 2.0f - (i == j ? 1.0f : 0.0f);
      break;
    default:
      for (int i = 0; i < 3; ++i) e[i][i] = 0.1f;
      break;
  }
  return e;
}

// Reads from copies because columns are overwritten while later ones are still being chosen. If
// row i of the input is (-0.9, 0.1, 0.4), column 0 is taken and negated.
void orient_eigenvectors(Vec3f& eval, Mat3f& evec) {
  const Vec3f v0 = eval;
  const Mat3f e0 = evec;
  for (int i = 0; i < 3; ++i) {
    int best = 0;
    for (int k = 1; k < 3; ++k)
      if (std::fabs(e0[i][k]) > std::fabs(e0[i][best])) best = k;
    const float s = e0[i][best] < 0.0f ? -1.0f : 1.0f;
    for (int r = 0; r < 3; ++r) evec[r][i] = s * e0[r][best];
    eval[i] = v0[best];
  }
}

}  // namespace BRTL_Crystal_Metrics
