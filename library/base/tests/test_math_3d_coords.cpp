/*
 * Tests conversions between Cartesian, spherical and cylindrical coordinates, then the barycentre,
 * the centre of the sphere through a set of points, and the volume of a polyhedron. Point sets are
 * 3 x N matrices with one point per column, and the separate count argument says how many leading
 * columns take part. Failures are read from err_math3d and its message, and the numeric results
 * are then expected to be zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_Math_3D_coords.h"

using namespace BRTL_Math_3D;
using brtl::Matrix;

namespace {

// 3 x N matrix from a list of points.
Matrix<float> pts(std::initializer_list<brtl::Vec3f> p) {
  Matrix<float> m(3, static_cast<int>(p.size()));
  int j = 0;
  for (const auto& v : p) {
    for (int k = 0; k < 3; ++k) m(k, j) = v[k];
    ++j;
  }
  return m;
}

// Unit cube shared by the sphere and volume tests; its centre is (0.5, 0.5, 0.5).
const Matrix<float> cube = pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});

}  // namespace

TEST(Coordinates, SphericalAxisAndOrigin) {
  struct Case { brtl::Vec3d x; double r, theta, phi; };
  // Fields are x, r, theta, phi. On the z axis phi has no meaning and is expected as 0, and at the
  // origin both angles are 0. Phi is signed, so (0, -3, 0) gives -90 and not 270.
  const Case cases[] = {
      {{0, 0, 2}, 2, 0, 0}, {{0, 0, -2}, 2, 180, 0}, {{0, 0, 0}, 0, 0, 0},
      {{1, 1, 0}, std::sqrt(2.0), 90, 45}, {{0, -3, 0}, 3, 90, -90},
  };
  for (const auto& c : cases) {
    double r, t, p;
    get_spheric_coord_dp(c.x, r, t, p, "D");
    EXPECT_DOUBLE_EQ(r, c.r);
    EXPECT_NEAR(t, c.theta, 1e-12);
    EXPECT_NEAR(p, c.phi, 1e-12);
    float rf, tf, pf;
    get_spheric_coord(brtl::Vec3f{float(c.x[0]), float(c.x[1]), float(c.x[2])}, rf, tf, pf, "d");
    EXPECT_NEAR(tf, c.theta, 1e-4);
    EXPECT_NEAR(pf, c.phi, 1e-4);
  }
  double r, t, p;
  get_spheric_coord({1, 1, 0}, r, t, p);  // radians without a mode
  EXPECT_NEAR(p, 0.7853981633974483, 1e-15);
  // The leading blank is that first character, so the angle stays in radians: pi/4, not 45.
  get_spheric_coord({1, 1, 0}, r, t, p, " D");  // only the first character counts
  EXPECT_NEAR(p, 0.7853981633974483, 1e-15);
}

TEST(Coordinates, RoundTrips) {
  const brtl::Vec3d x{1.5, -2.0, 0.75};
  double r, t, p;
  get_spheric_coord(x, r, t, p, "D");
  const brtl::Vec3d back = get_cart_from_spher(r, t, p, "D");
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], x[k], 1e-14);
  double rho, phi, z;
  get_cylindr_coord(x, rho, phi, z);
  const brtl::Vec3d back2 = get_cart_from_cylin(rho, phi, z);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back2[k], x[k], 1e-14);
  // rho = 2 at 90 degrees lies on the y axis, and z passes through unchanged.
  const brtl::Vec3d c = get_cart_from_cylin_dp(2.0, 90.0, 3.0, "d");
  EXPECT_NEAR(c[0], 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(c[1], 2.0);
  EXPECT_EQ(c[2], 3.0);
  const brtl::Vec3f cf = get_cart_from_spher_sp(2.0f, 90.0f, 180.0f, "D");
  EXPECT_NEAR(cf[0], -2.0f, 1e-6);
}

TEST(Coordinates, CylindricalPhiBelowTolerance) {
  float rho, phi, z;
  // x and y are equal, which would mean 45 degrees, but both are so small that phi is set to 0.
  // rho is still computed, as sqrt(2) * 1.0E-6.
  get_cylindr_coord_sp({1.0E-6f, 1.0E-6f, 5.0f}, rho, phi, z, "D");
  EXPECT_EQ(phi, 0.0f);
  EXPECT_NEAR(rho, 1.414E-6f, 1e-9);
  EXPECT_EQ(z, 5.0f);
  // A zero x alone does not trigger that rule.
  get_cylindr_coord_sp({0.0f, 2.0f, 0.0f}, rho, phi, z, "D");
  EXPECT_FLOAT_EQ(phi, 90.0f);
}

TEST(Centres, Baricentre) {
  // With a count of 2 the last three columns must be ignored; they would shift the mean visibly if
  // they were read.
  const Matrix<float> p = pts({{0, 0, 0}, {2, 4, 6}, {100, 100, 100}, {9, 9, 9}, {9, 9, 9}});
  // The sigmas are averaged by absolute value: (0.1 + 0.3) / 2 = 0.2 for x, where a signed mean
  // would give 0.1, and for y it would give 0.
  const Matrix<float> s = pts({{-0.1f, 0.2f, 0.3f}, {0.3f, -0.2f, 0.1f}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
  brtl::Vec3f c, sc{9, 9, 9};
  get_baricentre(2, p, c, brtl::MatrixView<const float>(s), &sc);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(c, (brtl::Vec3f{1, 2, 3}));
  EXPECT_FLOAT_EQ(sc[0], 0.2f);
  EXPECT_FLOAT_EQ(sc[1], 0.2f);
  EXPECT_FLOAT_EQ(sc[2], 0.2f);
  // sc is cleared even though no sigmas are passed in.
  get_baricentre(0, p, c, std::nullopt, &sc);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "Number of Points for Baricenter calculations was zero or negative!");
  EXPECT_EQ(c, (brtl::Vec3f{0, 0, 0}));
  EXPECT_EQ(sc, (brtl::Vec3f{0, 0, 0}));
}

TEST(Centres, SphereCentre) {
  brtl::Vec3f c, b;
  const float h = std::sqrt(3.0f) / 2.0f;
  // In an equilateral triangle the circumcentre and the barycentre coincide, at a third of the
  // height h, so c and b can be compared directly.
  get_centroid_coord(3, pts({{0, 0, 1}, {1, 0, 1}, {0.5f, h, 1}}), c, b);
  EXPECT_FALSE(err_math3d) << err_math3d_mess;
  EXPECT_NEAR(c[0], 0.5f, 1e-6);
  EXPECT_NEAR(c[1], h / 3.0f, 1e-6);
  EXPECT_NEAR(c[2], 1.0f, 1e-6);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(b[k], c[k], 1e-6);
  // Right triangle: the circumcentre is the middle of the hypotenuse.
  get_centroid_coord(3, pts({{0, 0, 0}, {4, 0, 0}, {0, 2, 0}}), c, b);
  // The barycentre of this triangle is (4/3, 2/3), so the two outputs differ here and b is not
  // compared with c.
  EXPECT_NEAR(c[0], 2.0f, 1e-6);
  EXPECT_NEAR(c[1], 1.0f, 1e-6);
  get_centroid_coord(8, cube, c, b);
  EXPECT_FALSE(err_math3d);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(c[k], 0.5f, 1e-6);
    EXPECT_NEAR(b[k], 0.5f, 1e-6);
  }
}

TEST(Centres, SphereCentreFailures) {
  struct Case { Matrix<float> p; int n; const char* mess; };
  // Each row reaches a different check or enters one by another way: too few points, collinear
  // points, a repeated point, two points that nearly coincide while a plane still exists, and four
  // coplanar points, which fix no single sphere.
  const Case cases[] = {
      {pts({{0, 0, 0}, {1, 1, 1}}), 2, "Centroid calculation needs 3 vertives as minimum"},
      {pts({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), 3, "Imposible to define a Plane with the three given points "},
      {pts({{1, 2, 3}, {1, 2, 3}, {2, 0, 0}}), 3, "Imposible to define a Plane with the three given points "},
      {pts({{0, 0, 0}, {0.00005f, 0, 0}, {0, 10, 0}}), 3, "Check your points! Seems that two of them are equal"},
      {pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}), 4, "Determinant is singular to calculate Centroid point"},
  };
  for (const auto& c : cases) {
    // Nines make sure the zeros come from the failing call.
    brtl::Vec3f ce{9, 9, 9}, b{9, 9, 9};
    get_centroid_coord(c.n, c.p, ce, b);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, c.mess);
    EXPECT_EQ(ce, (brtl::Vec3f{0, 0, 0}));
    EXPECT_EQ(b, (brtl::Vec3f{0, 0, 0}));
  }
}

TEST(Polyhedra, Volume) {
  EXPECT_NEAR(polyhedron_volume(8, cube, {0.5f, 0.5f, 0.5f}), 1.0f, 1e-5);
  EXPECT_FALSE(err_math3d);
  // Regular tetrahedron on alternate cube corners: volume 1/3.
  const Matrix<float> tet = pts({{0, 0, 0}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}});
  // The cube loses four corner pyramids of volume 1/6: 1 - 4/6 = 1/3.
  EXPECT_NEAR(polyhedron_volume(4, tet, {0.5f, 0.5f, 0.5f}), 1.0f / 3.0f, 1e-5);
  // Octahedron: square faces absent, every face a triangle.
  const Matrix<float> oct = pts({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}});
  // Two pyramids on a square of area 2, each of height 1: 2 * (2 * 1 / 3) = 4/3.
  EXPECT_NEAR(polyhedron_volume(6, oct, {0, 0, 0}), 4.0f / 3.0f, 1e-5);
  // A vertex on the middle of an edge makes a collinear triple (zero
  // normal), which must be passed over, not poison the sum.
  const Matrix<float> pyr = pts({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 2}});
  // The extra vertex (1, 0, 0) adds no volume: the solid stays a corner pyramid of 2*2*2/6 = 4/3.
  EXPECT_NEAR(polyhedron_volume(5, pyr, {0.3f, 0.3f, 0.3f}), 4.0f / 3.0f, 1e-5);
  // tet holds four points, but the count of 3 decides.
  EXPECT_EQ(polyhedron_volume(3, tet, {0, 0, 0}), 0.0f);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "The number of vertices for polyhedron volume is less than 4");
}
