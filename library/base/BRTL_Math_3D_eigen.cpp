/*
 * Diagonalises a symmetric 3x3 matrix by zeroing one off-diagonal element at a time, and inverts a
 * 3x3 matrix with a failure flag. Both reset the shared error pair first, so read it before the
 * next call.
 */
#include "BRTL_Math_3D_eigen.h"

#include <cmath>

namespace BRTL_Math_3D {

namespace {

float diag_squares(const brtl::Mat3f& w) {
  return w[0][0] * w[0][0] + w[1][1] * w[1][1] + w[2][2] * w[2][2];
}

}  // namespace

void matrix_diageigen(const brtl::Mat3f& a, brtl::Vec3f& values, brtl::Mat3f& vectors) {
  init_err_math3d();
  constexpr float small = 1.0E-7f;
  constexpr int max_sweeps = 50;
  brtl::Mat3f w{};  // upper triangle of a
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) w[i][j] = a[i][j];
  brtl::Mat3f v{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  float prev = diag_squares(w);
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

  for (int sweep = 1; sweep <= max_sweeps; ++sweep) {
    for (const auto& pq : pairs) {
      const int p = pq[0], q = pq[1];
      const float d = w[p][p] - w[q][q];
      const float g = w[p][q];
      float c, s;
      bool rotate = true;
      if (std::fabs(d) <= small) {
        c = s = 0.70710677f;
      } else if (std::fabs(g) <= small) {
        rotate = false;
        c = s = 0.0f;
      } else {
        // Half-angle formulas for the step that zeroes g: diagonal 4 and 1 with g = 2 give d = 3,
        // t = 4, r = 5, c = 0.894, s = 0.447 and a new diagonal of 5 and 0.
        const float t = 2.0f * g * std::fabs(d) / d;
        const float r = std::sqrt(d * d + t * t);
        c = std::sqrt((std::fabs(d) / r + 1.0f) * 0.5f);
        s = t / (2.0f * r * c);
      }
      if (rotate) {
        brtl::Mat3f rm{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        rm[p][p] = c;
        rm[p][q] = s;
        rm[q][p] = s;
        rm[q][q] = -c;
        brtl::Mat3f full = w;  // symmetric from the upper triangle
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < i; ++j) full[i][j] = w[j][i];
        const brtl::Mat3f rt{{{rm[0][0], rm[1][0], rm[2][0]},
                              {rm[0][1], rm[1][1], rm[2][1]},
                              {rm[0][2], rm[1][2], rm[2][2]}}};
        const brtl::Mat3f rot = brtl::matmul(rt, brtl::matmul(full, rm));
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) w[i][j] = j >= i ? rot[i][j] : 0.0f;
        // Multiplying on the right keeps column k of v paired with diagonal element k of w.
        v = brtl::matmul(v, rm);
      }
      w[p][q] = 0.0f;
    }
    const float cur = diag_squares(w);
    // Orthogonal steps preserve the sum of squares of all elements, so the diagonal's share grows
    // as the rest vanishes; stop once a sweep's relative gain is negligible.
    if (1.0f - prev / cur <= small) {
      values = {w[0][0], w[1][1], w[2][2]};
      vectors = v;
      return;
    }
    prev = cur;
  }
  values = {w[0][0], w[1][1], w[2][2]};
  vectors = v;
  brtl::set_error(err_math3d, err_math3d_mess, " Convergence not reached in diagonalization ");
}

void matrix_inverse(const brtl::Mat3f& a, brtl::Mat3f& b, int& ifail) {
  ifail = 0;
  init_err_math3d();
  // The determinant below reads a again, so b must not be the same object as a.
  b = brtl::adjugate(a);
  const float det = a[0][0] * b[0][0] + a[0][1] * b[1][0] + a[0][2] * b[2][0];
  // The limit is absolute: 1.0E-7 times the identity has determinant 1.0E-21 and fails here,
  // although invert_sp accepts it.
  if (std::fabs(det) < 1.0E-20f) {
    ifail = 1;
    brtl::set_error(err_math3d, err_math3d_mess, "Singular Matrix: inversion imposible");
    return;
  }
  for (auto& row : b)
    for (auto& e : row) e = e / det;
}

}  // namespace BRTL_Math_3D
