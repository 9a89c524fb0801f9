/*
 * Converts displacement tensors between conventions by scaling each of the six terms on its own.
 * Going to or from beta needs the cell, because beta carries a product of two reciprocal lengths,
 * while B and U differ by a constant factor. Two more routines link tensors with a single
 * isotropic value, one expanding it into betas and the other averaging a U tensor.
 */
#include "BRTL_Crystal_Metrics_thermal.h"

#include "BRTL_Math_General_core.h"

namespace BRTL_Crystal_Metrics {

namespace {
// These are 8 pi^2 and 2 pi^2. Their ratio of 4 matches the 0.25 used for B, so going from B to
// beta directly or through U agrees within rounding.
constexpr float eight_pi2 = 78.95683f;
constexpr float two_pi2 = 19.739208f;

// Products a*_i a*_j of the off-diagonal components (12, 13, 23).
std::array<float, 3> recip_products(const CRYSTAL_CELL_TYPE& c) {
  return {c.RCell[0] * c.RCell[1], c.RCell[0] * c.RCell[2], c.RCell[1] * c.RCell[2]};
}
}  // namespace

Tensor6f convert_b_betas(const Tensor6f& b, const CRYSTAL_CELL_TYPE& cell) {
  const auto r = recip_products(cell);
  Tensor6f o{};
  for (int i = 0; i < 3; ++i) o[i] = 0.25f * b[i] * cell.GR[i][i];
  for (int i = 0; i < 3; ++i) o[3 + i] = 0.25f * b[3 + i] * r[i];
  return o;
}

Tensor6f convert_betas_b(const Tensor6f& beta, const CRYSTAL_CELL_TYPE& cell) {
  const auto r = recip_products(cell);
  Tensor6f o{};
  // Divides by squared reciprocal lengths, so the reciprocal cell must be filled in and nonzero.
  for (int i = 0; i < 3; ++i) o[i] = 4.0f * beta[i] / cell.GR[i][i];
  for (int i = 0; i < 3; ++i) o[3 + i] = 4.0f * beta[3 + i] / r[i];
  return o;
}

Tensor6f convert_u_betas(const Tensor6f& u, const CRYSTAL_CELL_TYPE& cell) {
  const auto r = recip_products(cell);
  Tensor6f o{};
  for (int i = 0; i < 3; ++i) o[i] = two_pi2 * u[i] * cell.GR[i][i];
  for (int i = 0; i < 3; ++i) o[3 + i] = two_pi2 * u[3 + i] * r[i];
  return o;
}

Tensor6f convert_betas_u(const Tensor6f& beta, const CRYSTAL_CELL_TYPE& cell) {
  const auto r = recip_products(cell);
  Tensor6f o{};
  for (int i = 0; i < 3; ++i) o[i] = beta[i] / (two_pi2 * cell.GR[i][i]);
  for (int i = 0; i < 3; ++i) o[3 + i] = beta[3 + i] / (two_pi2 * r[i]);
  return o;
}

Tensor6f convert_b_u(const Tensor6f& b) {
  Tensor6f o{};
  for (int i = 0; i < 6; ++i) o[i] = b[i] / eight_pi2;
  return o;
}

Tensor6f convert_u_b(const Tensor6f& u) {
  Tensor6f o{};
  for (int i = 0; i < 6; ++i) o[i] = eight_pi2 * u[i];
  return o;
}

Tensor6f get_betas_from_biso(float biso, const CRYSTAL_CELL_TYPE& cell) {
  const Mat3f& m = cell.Orth_Cr_cel;
  Mat3f p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 3; ++k) s += m[i][k] * m[j][k];
      p[i][j] = s;
    }
  const float f = biso / 4.0f;
  // The product is symmetric, so its upper triangle is enough. With 0.1 on the diagonal of
  // Orth_Cr_cel and biso = 2, term 11 is 0.5 * 0.01 = 0.005.
  return {f * p[0][0], f * p[1][1], f * p[2][2], f * p[0][1], f * p[0][2], f * p[1][2]};
}

float u_equiv(const CRYSTAL_CELL_TYPE& cell, const Tensor6f& u) {
  using BRTL_Math_General::cosd_sp;
  const float a = cell.Cell[0], b = cell.Cell[1], c = cell.Cell[2];
  const float as = cell.RCell[0], bs = cell.RCell[1], cs = cell.RCell[2];
  const float ca = cosd_sp(cell.Ang[0]), cb = cosd_sp(cell.Ang[1]), cg = cosd_sp(cell.Ang[2]);
  // Each cross term stands for two equal ones, hence the factor 2. With right angles and a * a* =
  // 1 the sum is u11 + u22 + u33, so (0.01, 0.02, 0.03) gives 0.02.
  const float s = (u[0] * a * as + 2.0f * u[3] * b * bs * cg + 2.0f * u[4] * c * cs * cb) * as * a +
                  (u[1] * b * bs + 2.0f * u[5] * c * cs * ca) * bs * b + u[2] * c * c * cs * cs;
  return 0.33333334f * s;
}

}  // namespace BRTL_Crystal_Metrics
