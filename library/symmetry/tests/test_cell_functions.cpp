/*
 * Checks the free cell functions against one another, against the record that make_cell fills and
 * against values worked out by hand. An oblique cell shows up exchanged indices and missed
 * cosines, while right-angled cells give answers that can be read off. Exact comparisons demand
 * the same floats on both sides; tolerances stand where rounding enters. The tests share nothing
 * but the two constants below, so their order does not matter.
 */
#include "cell_test_util.h"

using namespace cell_test;

namespace {
// The lengths all differ and no angle is 90, so every off-diagonal metric term is nonzero and a
// swapped axis changes the result.
const Vec3f tri_len{5.1f, 6.3f, 7.7f};
const Vec3f tri_ang{78, 95, 111};
}  // namespace

TEST(MetricFunctions, AgreeWithTheCellRecord) {
  const CRYSTAL_CELL_TYPE c = make_cell(tri_len, tri_ang);
  EXPECT_NEAR(volume_from_cell(tri_len, tri_ang), c.CellVol, 1e-4f);
  Vec3f ar, angr;
  float v = 0, vr = 0;
  recip(tri_len, tri_ang, ar, angr, v, vr);
  EXPECT_EQ(ar, c.RCell);
  EXPECT_EQ(angr, c.RAng);
  EXPECT_EQ(v, c.CellVol);
  EXPECT_EQ(vr, c.RCellVol);
  EXPECT_EQ(metrics(tri_len, tri_ang), c.GD);

  // p holds the three lengths first and then the three angles in degrees, hence the offset of 3 in
  // the second loop.
  std::array<float, 6> p;
  float vol = 0;
  cell_from_metrics(c.GD, p, &vol);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], tri_len[i], 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[3 + i], tri_ang[i], 1e-3f);
  EXPECT_NEAR(vol, c.CellVol, 1e-3f);

  // angles that make no cell: no absolute value under the root here
  EXPECT_TRUE(std::isnan(volume_from_cell({5, 6, 7}, {60, 60, 150})));
}

TEST(MetricFunctions, VolumeSigma) {
  float v = 0, s = 0;
  volume_sigma_from_cell({5, 6, 7}, {90, 90, 90}, {0, 0, 0}, {0, 0, 0}, v, s);
  EXPECT_NEAR(v, 210.0f, 1e-4f);
  EXPECT_EQ(s, 0.0f);
  // With right angles V = a b c, so a deviation in a alone gives 0.01 * 6 * 7 = 0.42.
  volume_sigma_from_cell({5, 6, 7}, {90, 90, 90}, {0.01f, 0, 0}, {0, 0, 0}, v, s);
  EXPECT_NEAR(s, 0.42f, 1e-5f);  // 0.01 b c
}

TEST(CartesianVectors, Codes) {
  const CRYSTAL_CELL_TYPE t = make_cell(tri_len, tri_ang);
  const Vec3f d = cart_vector("d", {1, 0, 0}, t);
  EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 5.1f, 1e-5f);
  // Trailing blanks do not spoil a code. The frame may turn the vector but not stretch it, so
  // (1,0,0) must be as long as a*.
  const Vec3f bl = cart_vector("BL  ", {1, 0, 0}, t);
  EXPECT_NEAR(std::sqrt(bl[0] * bl[0] + bl[1] * bl[1] + bl[2] * bl[2]), t.RCell[0], 1e-6f);
  // "r" and "bl" describe the same reciprocal vector in two frames: same length
  const Vec3f r = cart_vector("R", {1, 2, 3}, t), b = cart_vector("bl", {1, 2, 3}, t);
  EXPECT_NEAR(r[0] * r[0] + r[1] * r[1] + r[2] * r[2], b[0] * b[0] + b[1] * b[1] + b[2] * b[2], 1e-5f);

  const CRYSTAL_CELL_TYPE c = make_cell({10, 10, 10}, {90, 90, 90});
  expect_vec_near(cart_vector("r", {1, 0, 0}, c), {0.1f, 0, 0}, 1e-7f);
  expect_vec_near(cart_vector("bld", {1, 0, 0}, c), {10, 0, 0}, 1e-5f);
  expect_vec_near(cart_vector("BLD", {0, 1, 0}, c), {0, 10, 0}, 1e-5f);
  expect_vec_near(cart_vector("Bl", {1, 0, 0}, c), {0, 0, 0}, 0.0f);  // other case mixtures are not codes

  // A zero vector has no direction: the result must be zero, not the NaN of a division by its
  // length.
  EXPECT_EQ(cart_u_vector("d", {0, 0, 0}, c), (Vec3f{0, 0, 0}));
  expect_vec_near(cart_u_vector("d", {0, 3, 0}, c), {0, 1, 0}, 1e-7f);
}

TEST(Rotations, AboutAnAxis) {
  const Mat3f r = rot_matrix({0, 0, 1}, 90);
  const Vec3f x{1, 0, 0};
  Vec3f y{};
  // The matrix acts on column vectors. Taking x to +y fixes the sense of rotation; the transposed
  // matrix would give -y.
  for (int i = 0; i < 3; ++i) y[i] = r[i][0] * x[0] + r[i][1] * x[1] + r[i][2] * x[2];
  expect_vec_near(y, {0, 1, 0}, 1e-7f);
  expect_mat_near(rot_matrix({0, 0, 0}, 90), r, 0.0f);  // zero axis: about z
  // axis in crystal components: c of the "CA" frame lies along z
  const CRYSTAL_CELL_TYPE t = make_cell(tri_len, tri_ang);
  expect_mat_near(rot_matrix({0, 0, 2}, 37, &t), rot_matrix({0, 0, 1}, 37), 1e-6f);
  // a rotation is orthogonal with determinant 1
  const Mat3f q = rot_matrix({1, 2, 3}, 71, &t);
  expect_mat_near(mul(q, transpose(q)), identity, 1e-6f);
}

TEST(BasisProducts, TransformedMetricsAndDeformation) {
  const CRYSTAL_CELL_TYPE c = make_cell(tri_len, tri_ang);
  const Mat3f rows{{{1, 1, 0}, {0, 1, 0}, {1, 0, 1}}};  // new vectors as rows
  CRYSTAL_CELL_TYPE n;
  change_setting_cell(c, rows, n);
  // change_setting_cell takes the new vectors a+b, b, a+c as rows, transformed_metrics takes them
  // as columns, hence the transpose.
  expect_mat_near(transformed_metrics(transpose(rows), c.Cr_Orth_cel), n.GD, 2e-4f);

  // The second row is twice the first, so there is no inverse to build the deformation from, and
  // identity is the agreed answer.
  const Mat3f singular{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}};
  EXPECT_EQ(deform_matrix(singular, c.Cr_Orth_cel), identity);
  const Mat3f d = deform_matrix(c.Cr_Orth_cel, n.Cr_Orth_cel);
  expect_mat_near(mul(d, c.Cr_Orth_cel), n.Cr_Orth_cel, 1e-4f);
}

TEST(CellStrain, Definitions) {
  const CRYSTAL_CELL_TYPE ref = make_cell({10, 10, 10}, {90, 90, 90});
  const CRYSTAL_CELL_TYPE fin = make_cell({10.1f, 10, 10}, {90, 90, 90});
  const Mat3f zero{};
  for (int s = 1; s <= 4; ++s) expect_mat_near(calc_cell_strain(s, ref.Cr_Orth_cel, ref.Cr_Orth_cel), zero, 1e-6f);
  Mat3f e4 = calc_cell_strain(4, ref.Cr_Orth_cel, fin.Cr_Orth_cel);
  expect_mat_near(e4, {{{0.01f, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 1e-6f);
  Mat3f e3 = calc_cell_strain(3, ref.Cr_Orth_cel, fin.Cr_Orth_cel);
  // Selector 3 is quadratic in the stretch: (1.01^2 - 1) / 2 = 0.01005, against the linear 0.01 of
  // selector 4.
  EXPECT_NEAR(e3[0][0], 0.01005f, 1e-6f);
  // final-frame definitions: first order 0.01, finite (1 - 1/1.01^2)/2
  EXPECT_NEAR(calc_cell_strain(2, ref.Cr_Orth_cel, fin.Cr_Orth_cel)[0][0], 1 - 1 / 1.01f, 1e-6f);
  EXPECT_NEAR(calc_cell_strain(1, ref.Cr_Orth_cel, fin.Cr_Orth_cel)[0][0], (1 - 1 / (1.01f * 1.01f)) / 2, 1e-6f);
  // A selector outside 1 to 4 yields 0.1 on the diagonal, whatever the two cells are.
  expect_mat_near(calc_cell_strain(0, ref.Cr_Orth_cel, fin.Cr_Orth_cel),
                  {{{0.1f, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}}, 0.0f);

  // a small general deformation: selectors 1 and 2 agree to first order and
  // every strain is symmetric
  const CRYSTAL_CELL_TYPE t1 = make_cell(tri_len, tri_ang);
  // Lengths change by 0.1% and angles by at most 0.05 degrees, so second-order terms are near 1e-6
  // and fit the 2e-5 allowed below.
  const CRYSTAL_CELL_TYPE t2 = make_cell({5.1051f, 6.2937f, 7.7077f}, {78.05f, 94.97f, 111.04f});
  const Mat3f s1 = calc_cell_strain(1, t1.Cr_Orth_cel, t2.Cr_Orth_cel);
  const Mat3f s2 = calc_cell_strain(2, t1.Cr_Orth_cel, t2.Cr_Orth_cel);
  expect_mat_near(s1, s2, 2e-5f);
  for (int s = 1; s <= 4; ++s) {
    const Mat3f e = calc_cell_strain(s, t1.Cr_Orth_cel, t2.Cr_Orth_cel);
    expect_mat_near(e, transpose(e), 1e-7f);
  }
}

TEST(Eigenvectors, CanonicalOrientation) {
  Vec3f val{3, 2, 1};
  // Each column moves to the position of its largest component and is turned to make that
  // component positive. Its eigenvalue moves along: 3 belongs to (0,0,1) and ends up last.
  Mat3f vec{{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}};  // columns (0,0,1), (0,-1,0), (1,0,0)
  orient_eigenvectors(val, vec);
  EXPECT_EQ(vec, identity);
  EXPECT_EQ(val, (Vec3f{1, 2, 3}));

  // ties go to the lower index
  Vec3f v2{5, 6, 7};
  const float h = std::sqrt(0.5f);
  // The first column could go to position 0 or 1; it takes 0 and keeps its eigenvalue 5.
  Mat3f m2{{{h, -h, 0}, {h, h, 0}, {0, 0, 1}}};  // columns (h,h,0), (-h,h,0), (0,0,1)
  orient_eigenvectors(v2, m2);
  EXPECT_EQ(v2[0], 5.0f);
  EXPECT_EQ(m2[0][0], h);
  EXPECT_EQ(m2[1][0], h);
}
