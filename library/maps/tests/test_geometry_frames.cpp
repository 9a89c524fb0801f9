// Frames, rotations, the B matrix, the UB builders and the cell of a UB
// matrix (against gemmi cells and d-spacings).
#include <sstream>

#include "brtl_format.h"

#include "geom_test_util.h"

using namespace geom_test;

TEST(GeometryFrames, AnglesRotationsAndFrameChanges) {
  // Both ends of the range stay as they are: 180 does not become -180, nor the reverse. Beyond
  // them whole turns are added or taken off: 540 - 360 = 180, -190 + 360 = 170, 725 - 720 = 5.
  EXPECT_EQ(Normalize_Angle_180(180.0f), 180.0f);
  EXPECT_EQ(Normalize_Angle_180(-180.0f), -180.0f);
  EXPECT_EQ(Normalize_Angle_180(540.0f), 180.0f);
  EXPECT_EQ(Normalize_Angle_180(-190.0f), 170.0f);
  EXPECT_EQ(Normalize_Angle_180(725.0f), 5.0f);
  Vec3f v{3, 0, 4};
  // ierr starts at 5 so that the check for 0 proves it was written. The length of (3, 0, 4) is 5,
  // hence 4 / 5 = 0.8.
  int ierr = 5;
  Normalize_Vector(v, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(v[2], 0.8f);
  Vec3f z{0, 0, 0};
  Normalize_Vector(z, ierr);
  EXPECT_EQ(ierr, -1);
  // frame round trips and the explicit product
  std::mt19937 g(5);
  std::uniform_real_distribution<float> a(-180, 180);
  for (int t = 0; t < 50; ++t) {
    const Vec3f z1{a(g) / 100, a(g) / 100, a(g) / 100};
    const float om = a(g), ch = a(g), ph = a(g);
    Vec3f z4, back, z3, z3b;
    Z4_From_Z1(z1, om, ch, ph, z4);
    Z1_From_Z4(z4, om, ch, ph, back);
    EXPECT_LT(dist(back, z1), 1e-5f);
    Z3_From_Z1(z1, ch, ph, z3);
    Z1_From_Z3(z3, ch, ph, back);
    EXPECT_LT(dist(back, z1), 1e-5f);
    // z4 differs from z3 by the omega turn alone, so undoing omega on z4 must meet the vector
    // reached from z1 through chi and phi.
    Z3_From_Z4(z4, om, z3b);
    EXPECT_LT(dist(z3, z3b), 1e-5f);
    // gamma = 2 theta: the two scattering-vector formulas agree
    const float wave = 1.2f, tth = std::fabs(a(g)) * 0.9f;
    Vec3f w1, w2;
    Z1_From_Gamma_Omega_Chi_Phi(wave, tth, om, ch, ph, w1);
    Z1_From_TwoTheta_Omega_Chi_Phi(wave, tth, om, ch, ph, w2);
    EXPECT_LT(dist(w1, w2), 1e-5f);
    // |z| = 2 sin(theta) / lambda
    EXPECT_NEAR(len(w1), 2 * std::sin(tth / 2 * M_PI / 180) / wave, 1e-5);
  }
  Mat3f m;
  // The signs at 90 degrees fix the sense of each turn, which the round trips above cannot do.
  // Acting on a column vector, phi takes y to +x and x to -y, chi takes z to +x, and psi takes z
  // to -y.
  Phi_Matrix(90.0f, m);
  EXPECT_NEAR(m[0][1], 1.0f, 1e-7f);
  EXPECT_NEAR(m[1][0], -1.0f, 1e-7f);
  Chi_Matrix(90.0f, m);
  EXPECT_NEAR(m[0][2], 1.0f, 1e-7f);
  Psi_Matrix(90.0f, m);
  EXPECT_NEAR(m[1][2], -1.0f, 1e-7f);
  Vec3f w;
  // With gamma 0, nu 90 and wavelength 2, y is (cos 0 cos 90 - 1) / 2 = -0.5 and z is sin 90 / 2 =
  // 0.5. Swapping the two angles would leave z at 0.
  Z4_From_Gamma_Nu(2.0f, 0.0f, 90.0f, w);
  EXPECT_NEAR(w[1], -0.5f, 1e-7f);
  EXPECT_NEAR(w[2], 0.5f, 1e-7f);
}

TEST(GeometryFrames, OrthonormalTriad) {
  // The first axis follows a and the third follows a x b = (0, 0, 6). The second completes the
  // triad along y, so the part of b along a drops out and the identity is expected.
  Vec3f a{2, 0, 0}, b{1, 3, 0};
  Mat3f m{};
  int ierr = 5;
  Orthonormal_Frame_From_Two_Vectors(a, b, m, ierr);
  EXPECT_EQ(ierr, 0);
  const Mat3f want{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], want[i][j], 1e-6f);
  Vec3f p{1, 1, 1}, q{2, 2, 2};
  // The sevens show that a refused pair leaves the matrix as it was. Parallel vectors span no
  // plane, so no third axis exists.
  Mat3f keep{{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
  Orthonormal_Frame_From_Two_Vectors(p, q, keep, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(keep[0][0], 7.0f);
  Vec3f o{0, 0, 0}, r{1, 0, 0};
  Orthonormal_Frame_From_Two_Vectors(o, r, keep, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST(GeometryFrames, UBFromTwoReflections) {
  const CRYSTAL_CELL_TYPE cell = make_cell(5, 5, 5);
  Mat3f bm;
  B_Matrix_From_Cell(cell, bm);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(bm[i][j], cell.BL_M[i][j], 1e-6f);
  Mat3f ub{};
  bool ok = false;
  // The message starts full of x so that success has to blank it while keeping its length of 120.
  std::string mess(120, 'x');
  UB_From_Two_Reflections(1.0f, cell, {1, 0, 0}, {0, 1, 0}, 30.0f, ub, ok, mess);
  ASSERT_TRUE(ok) << mess;
  EXPECT_EQ(mess, std::string(120, ' '));
  // The columns of UB are the images of (1,0,0) and (0,1,0), so each has the length 1 / 5 = 0.2 of
  // the cubic cell.
  const Vec3f c1{ub[0][0], ub[1][0], ub[2][0]}, c2{ub[0][1], ub[1][1], ub[2][1]};
  EXPECT_NEAR(len(c1), 0.2f, 1e-6f);
  EXPECT_NEAR(len(c2), 0.2f, 1e-6f);
  EXPECT_NEAR(c1[2], 0.0f, 1e-6f);
  EXPECT_NEAR(c2[2], 0.0f, 1e-6f);
  // the first column lies 90 degrees beyond the second along omega
  EXPECT_NEAR(std::atan2(c1[1], c1[0]) - std::atan2(c2[1], c2[0]), M_PI / 2, 1e-5);
  // the second reflection diffracts at omega: z1 of h2 at chi = phi = 0
  // lies at omega - theta from x
  const float th2 = std::asin(1.0f * 0.2f / 2) * 180 / M_PI;
  // sin(theta) = 0.1 gives theta = 5.74 degrees, so the second column lies at 30 - 5.74 = 24.26
  // degrees and the first at 114.26. Neither angle crosses 180, so the plain difference above
  // needs no wrapping.
  EXPECT_NEAR(std::atan2(c2[1], c2[0]) * 180 / M_PI, 30.0f - th2, 1e-3);
  // co-linear pairs keep UB
  const Mat3f before = ub;
  UB_From_Two_Reflections(1.0f, cell, {1, 1, 0}, {2, 2, 0}, 30.0f, ub, ok, mess);
  EXPECT_FALSE(ok);
  EXPECT_EQ(std::string(brtl::trim_right(mess)), "The two provided reflections are co-linear, no UB-matrix can be calculated");
  EXPECT_EQ(ub, before);
  UB_From_Two_Reflections(1.0f, cell, {0, 0, 0}, {2, 2, 0}, 30.0f, ub, ok, mess);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ub, before);
  // zone axis
  BRTL_Crystal_Metrics::ZONE_BASIS_TYPE zone;
  // A reflection belongs to a zone when hu + kv + lw is 0, as for (1,1,0) and [0,0,1]. The sign of
  // c* along z is left open here, hence the absolute value below.
  zone.Zone_Axis = {0, 0, 1};
  UB_From_Reflection_And_Zone(1.0f, cell, zone, {1, 1, 0}, 20.0f, ub, ok, mess);
  ASSERT_TRUE(ok) << mess;
  for (int j = 0; j < 2; ++j) EXPECT_NEAR(ub[2][j], 0.0f, 1e-6f);  // a*, b* in the equatorial plane
  EXPECT_NEAR(std::fabs(ub[2][2]), 0.2f, 1e-6f);
  zone.Zone_Axis = {1, 0, 0};
  UB_From_Reflection_And_Zone(1.0f, cell, zone, {1, 1, 0}, 20.0f, ub, ok, mess);
  EXPECT_FALSE(ok);
  EXPECT_EQ(std::string(brtl::trim_right(mess)), "The given reflection:    1.000   1.000   0.000 is not perpendicular to:    1.000   0.000   0.000");
  // The product is -1 here, so the perpendicularity test has to look at its size and not just for
  // a positive value.
  zone.Zone_Axis = {-1, 0, 0};
  UB_From_Reflection_And_Zone(1.0f, cell, zone, {1, 0, 0}, 20.0f, ub, ok, mess);
  EXPECT_FALSE(ok);
}

TEST(GeometryFrames, CellFromUBAgainstGemmi) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/ub_cases.txt");
  ASSERT_TRUE(in.good());
  int ncase = 0;
  in >> ncase;
  // A failed read leaves the count at 0, and the loop below would then pass without checking
  // anything.
  ASSERT_GT(ncase, 10);
  for (int c = 0; c < ncase; ++c) {
    std::array<double, 6> dc, rc;
    for (double& v : dc) in >> v;
    for (double& v : rc) in >> v;
    Mat3f ub;
    for (auto& r : ub)
      for (float& v : r) in >> v;
    std::array<float, 6> d{}, r{};
    Write_UB_Cell_Info(ub, std::nullopt, &d, &r);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(d[i], dc[i], 2e-4 * dc[i]) << c;
      EXPECT_NEAR(d[i + 3], dc[i + 3], 5e-3) << c;
      EXPECT_NEAR(r[i], rc[i], 2e-4 * rc[i]) << c;
      EXPECT_NEAR(r[i + 3], rc[i + 3], 5e-3) << c;
    }
    int nh = 0;
    in >> nh;
    for (int k = 0; k < nh; ++k) {
      Vec3f h;
      double dref;
      in >> h[0] >> h[1] >> h[2] >> dref;
      // A rotation keeps lengths, so d = 1 / |UB h| must equal the spacing found from the cell
      // alone.
      const Vec3f z1 = brtl::matmul(ub, h);
      float dd = 0, th = 0;
      int ierr = 9;
      D_Theta_From_Z1(1.5f, z1, dd, th, ierr);
      EXPECT_NEAR(dd, dref, 1e-4 * dref) << c;
      ierr = 0;
      float d2 = 0;
      D_Theta_From_Cell(1.5f, h, {float(dc[0]), float(dc[1]), float(dc[2]), float(dc[3]), float(dc[4]), float(dc[5])},
                        d2, th, ierr);
      EXPECT_NEAR(d2, dref, 1e-4 * dref) << c;
      // At wavelength 1.5 a spacing below 0.75 has no Bragg angle, as the sine would exceed 1.
      // Theta is therefore compared only where ierr reports success.
      if (ierr == 0) {
        EXPECT_NEAR(th, std::asin(1.5 / (2 * dref)) * 180 / M_PI, 1e-2);
      }
    }
  }
}

TEST(GeometryFrames, UBReportAndRoundTripOfTheCell) {
  const CRYSTAL_CELL_TYPE cell = make_cell(6.1f, 7.3f, 8.2f, 85, 97, 101);
  std::mt19937 g(9);
  // A rotation in front of B leaves the metric unchanged, so the cell must come back whatever the
  // orientation.
  const Mat3f ub = brtl::matmul(random_rotation(g), cell.BL_M);
  std::array<float, 6> d{}, r{};
  const auto lines = capture([&](int u) { Write_UB_Cell_Info(ub, u, &d, &r); });
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(d[i], cell.Cell[i], 1e-4f);
    EXPECT_NEAR(d[i + 3], cell.Ang[i], 2e-3f);
    EXPECT_NEAR(r[i], cell.RCell[i], 1e-6f);
    EXPECT_NEAR(r[i + 3], cell.RAng[i], 2e-3f);
  }
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " => Parameters deduced from the UB matrix ");
  EXPECT_EQ(lines[2].substr(0, 32), " => Direct     cell dimensions: ");
  // The fixed width is part of the layout: a label of 32, three lengths of 12 characters each,
  // then 4 and 27 more, 99 in all. Direct lengths carry five decimals and reciprocal ones eight.
  EXPECT_EQ(lines[2].size(), 32u + 36 + 4 + 27);
  EXPECT_EQ(lines[2].substr(32, 12), brtl::fmt::edit_f(d[0], 12, 5));
  EXPECT_EQ(lines[3].substr(32, 12), brtl::fmt::edit_f(r[0], 12, 8));
  EXPECT_EQ(lines[6], "           A*            B*            C*                 X(PH=0,CH=0)  Y(PH=90,CH=0)    Z(CHI=90)");
  EXPECT_EQ(lines[7].substr(0, 3), "  X");
  EXPECT_EQ(lines[7].substr(45, 11), "          H");
  EXPECT_EQ(lines[7].size(), 3u + 42 + 11 + 42);
  EXPECT_EQ(lines[11], "    With all diffractometer angles set to 0, the angles between the ");
  EXPECT_EQ(lines[13].substr(0, 25), "    (A*-X  B*-X  C*-X)  (");
  EXPECT_EQ(lines[15].substr(0, 25), "    (A*-Z  B*-Z  C*-Z)  (");
  EXPECT_EQ(lines[15].back(), ')');
  // a singular UB: zero matrices, no crash
  std::array<float, 6> d0{};
  Write_UB_Cell_Info(Mat3f{}, std::nullopt, &d0, nullptr);
}
