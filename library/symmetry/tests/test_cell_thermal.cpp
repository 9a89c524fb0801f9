/*
 * Checks the conversions between the U, B and beta forms of a displacement tensor, by round trips
 * in a triclinic cell and against closed formulas. Conversions to or from betas need the cell,
 * those between U and B do not.
 */
#include "cell_test_util.h"

using namespace cell_test;

namespace {

// The 1e-6 added to the magnitude keeps the tolerance above zero where the expected component is
// zero.
void expect_t6_near(const Tensor6f& a, const Tensor6f& b, float rel) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], rel * (std::fabs(b[i]) + 1e-6f)) << "component " << i;
}

}  // namespace

TEST(Thermal, RoundTripsInTriclinicCell) {
  const CRYSTAL_CELL_TYPE c = make_cell({5.1f, 6.3f, 7.7f}, {78, 95, 111});
  const Tensor6f u{0.012f, 0.021f, 0.017f, 0.003f, -0.002f, 0.004f};
  expect_t6_near(convert_b_u(convert_u_b(u)), u, 1e-6f);
  expect_t6_near(convert_betas_u(convert_u_betas(u, c), c), u, 1e-6f);
  const Tensor6f b = convert_u_b(u);
  expect_t6_near(convert_betas_b(convert_b_betas(b, c), c), b, 1e-6f);
  // U -> betas equals U -> B -> betas.
  expect_t6_near(convert_b_betas(b, c), convert_u_betas(u, c), 1e-5f);
}

TEST(Thermal, CubicValues) {
  const CRYSTAL_CELL_TYPE c = make_cell({10, 10, 10}, {90, 90, 90});
  const Tensor6f u{0.01f, 0.01f, 0.01f, 0, 0, 0};
  const Tensor6f beta = convert_u_betas(u, c);
  // 2 pi^2 U / a^2 = 19.7392 * 0.01 / 100 = 0.00197392.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(beta[i], 0.0019739208f, 1e-9f);
  for (int i = 3; i < 6; ++i) EXPECT_EQ(beta[i], 0.0f);
  EXPECT_NEAR(u_equiv(c, u), 0.01f, 1e-8f);
  // For B = 1 each diagonal beta is B / (4 a^2) = 1 / 400 = 0.0025.
  const Tensor6f bb = get_betas_from_biso(1.0f, c);
  expect_t6_near(bb, {0.0025f, 0.0025f, 0.0025f, 0, 0, 0}, 1e-5f);
  EXPECT_NEAR(convert_u_b(u)[0], 0.7895683f, 1e-7f);
}

// An isotropic B spread over a triclinic cell: its betas are (B/4) GR and
// the equivalent isotropic U of the matching U tensor is B / (8 pi^2).
TEST(Thermal, IsotropicTensorInTriclinicCell) {
  const CRYSTAL_CELL_TYPE c = make_cell({5.1f, 6.3f, 7.7f}, {78, 95, 111});
  const float biso = 1.7f;
  const Tensor6f beta = get_betas_from_biso(biso, c);
  // Tensor components run 11, 22, 33, 12, 13, 23, so the elements of GR are picked in that order.
  const Tensor6f gr{c.GR[0][0], c.GR[1][1], c.GR[2][2], c.GR[0][1], c.GR[0][2], c.GR[1][2]};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(beta[i], biso / 4 * gr[i], 1e-5f * std::fabs(gr[i]) + 1e-9f);
  const Tensor6f u = convert_betas_u(beta, c);
  EXPECT_NEAR(u_equiv(c, u), biso / 78.95683f, 1e-6f);
}
