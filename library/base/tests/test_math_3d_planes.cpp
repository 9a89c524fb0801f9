/*
 * Tests the plane through three points and the plane fitted to many points with standard
 * deviations. A plane is four numbers (a, b, c, d) with a*x + b*y + c*z + d = 0 and a unit normal,
 * so its overall sign is the one freedom left. The fit takes points as matrix columns and can also
 * return deviations and read fractional coordinates through a metric matrix.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_Math_3D_planes.h"

using namespace BRTL_Math_3D;
using brtl::Matrix;

namespace {

Matrix<float> pts(std::initializer_list<brtl::Vec3f> p) {
  Matrix<float> m(3, static_cast<int>(p.size()));
  int j = 0;
  for (const auto& v : p) {
    for (int k = 0; k < 3; ++k) m(k, j) = v[k];
    ++j;
  }
  return m;
}

// Gives the three coordinates of all n points the same standard deviation s.
Matrix<float> sig(int n, float s) { return Matrix<float>(3, n, s); }

// Compares signs too, so a caller whose fit may come out reversed has to orient it first.
void expect_plane(const std::array<float, 4>& got, const std::array<float, 4>& want, float tol) {
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], tol) << k;
}

}  // namespace

TEST(Planes, ThreePoints) {
  float a, b, c, d;
  get_plane_from_3points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, a, b, c, d);
  EXPECT_EQ((std::array<float, 4>{a, b, c, d}), (std::array<float, 4>{0, 0, 1, 0}));
  // These points satisfy x + y + z = 1; dividing by the normal's length sqrt(3) gives (r, r, r,
  // -r).
  get_plane_from_3points({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, a, b, c, d);
  const float r = 1.0f / std::sqrt(3.0f);
  expect_plane({a, b, c, d}, {r, r, r, -r}, 1e-6f);
}

TEST(Planes, FlatPointsGiveThePlaneAndSmallDeviations) {
  const Matrix<float> p = pts({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
  std::array<float, 4> plane, dev;
  get_plane_from_points(4, p, sig(4, 0.01f), plane, &dev);
  EXPECT_FALSE(err_math3d) << err_math3d_mess;
  expect_plane(plane, {0, 0, 1, -1}, 1e-6f);
  // The perturbed fits may come out with the opposite orientation; they
  // still describe the same plane and must not inflate the deviations.
  for (float x : dev) {
    EXPECT_GE(x, 0.0f);
    EXPECT_LT(x, 0.05f);
  }
}

TEST(Planes, TiltedPlaneFromManyPoints) {
  // Points on x + 2y + 2z = 3.
  Matrix<float> p(3, 6);
  const float xy[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 1}, {-1, 2}, {1.5f, -1}};
  for (int j = 0; j < 6; ++j) {
    p(0, j) = xy[j][0];
    p(1, j) = xy[j][1];
    // Solves the plane equation for z: the point (2, 1) gets (3 - 2 - 2) / 2 = -0.5, and 2 + 2 - 1
    // = 3.
    p(2, j) = (3.0f - xy[j][0] - 2.0f * xy[j][1]) / 2.0f;
  }
  std::array<float, 4> plane, dev;
  get_plane_from_points(6, p, sig(6, 0.005f), plane, &dev);
  EXPECT_FALSE(err_math3d) << err_math3d_mess;
  // Turns the normal so that a is positive. The length of (1, 2, 2) is 3, hence the thirds and d =
  // -3/3.
  const float s = plane[0] > 0 ? 1.0f : -1.0f;
  expect_plane({s * plane[0], s * plane[1], s * plane[2], s * plane[3]}, {1.0f / 3, 2.0f / 3, 2.0f / 3, -1.0f},
               1e-4f);
  for (float x : dev) EXPECT_LT(x, 0.05f);
}

TEST(Planes, FractionalInputWithMetric) {
  // Multiplying the fractional points by m gives the Cartesian ones: 0.5 * 2, 1/3 * 3 and 0.25 * 4
  // are all 1.
  const brtl::Mat3f m{brtl::Vec3f{2, 0, 0}, brtl::Vec3f{0, 3, 0}, brtl::Vec3f{0, 0, 4}};
  const Matrix<float> cart = pts({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  const Matrix<float> frac = pts({{0.5f, 0, 0}, {0, 1.0f / 3, 0}, {0, 0, 0.25f}});
  std::array<float, 4> pc, pf;
  get_plane_from_points(3, cart, sig(3, 0.01f), pc);
  get_plane_from_points(3, frac, sig(3, 0.01f), pf, nullptr, "f", &m);
  EXPECT_FALSE(err_math3d);
  expect_plane(pf, pc, 1e-6f);
  // Any other first letter reads the points as Cartesian.
  get_plane_from_points(3, cart, sig(3, 0.01f), pf, nullptr, "c");
  // Zero tolerance: the explicit mode must give the same numbers as no mode at all.
  expect_plane(pf, pc, 0.0f);
}

TEST(Planes, Failures) {
  struct Case { int n; Matrix<float> p; const char* mode; const char* mess; };
  const Matrix<float> cube =
      pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
  // Leading blanks in "  F" are skipped, so the points count as fractional and the absent metric
  // is the error. The cube corners spread equally in all directions, which leaves no preferred
  // normal to fit.
  const Case cases[] = {
      {2, pts({{0, 0, 0}, {1, 0, 0}}), nullptr, "The number of Points is less than 3!"},
      {3, pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), "  F",
       "You need pass the Metric array to convert Fractional to Orthogonal coordinates!"},
      {8, cube, nullptr, "Error in Get_Plane_From_Points Procedure!"},
  };
  for (const auto& c : cases) {
    std::array<float, 4> plane{9, 9, 9, 9}, dev{9, 9, 9, 9};
    get_plane_from_points(c.n, c.p, sig(c.p.cols, 0.01f), plane, &dev,
                          c.mode ? std::optional<std::string_view>(c.mode) : std::nullopt);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(err_math3d_mess, c.mess);
    EXPECT_EQ(plane, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(dev, (std::array<float, 4>{0, 0, 0, 0}));
  }
}
