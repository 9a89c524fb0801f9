#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_Math_3D_intsys.h"

using namespace BRTL_Math_3D;
using brtl::Mat3i;
using brtl::Vec3f;
using brtl::Vec3i;

namespace {

// Value of variable k for the parameter values p.
float value(const Vec3f& ts, const Vec3f& x1, const Vec3i& ix, int k, const Vec3f& p) {
  return ix[k] == 0 ? ts[k] : ts[k] + x1[k] * p[ix[k] - 1];
}

// Every choice of the parameters must satisfy W x = t.
template <std::size_t R>
void expect_solves(const std::array<Vec3i, R>& w, const std::array<float, R>& t, const Vec3f& ts,
                   const Vec3f& x1, const Vec3i& ix) {
  for (const Vec3f& p : {Vec3f{0, 0, 0}, Vec3f{0.5f, -1.25f, 2}, Vec3f{-3, 0.75f, 1}}) {
    Vec3f x;
    for (int k = 0; k < 3; ++k) x[k] = value(ts, x1, ix, k, p);
    for (std::size_t r = 0; r < R; ++r)
      EXPECT_NEAR(w[r][0] * x[0] + w[r][1] * x[1] + w[r][2] * x[2], t[r], 1e-5f)
          << "row " << r << " ix " << ix[0] << ix[1] << ix[2];
  }
}

struct Fresh : ::testing::Test {
  void SetUp() override { set_eps_default(); init_err_math3d(); }
};
using IntegerSystems = Fresh;

}  // namespace

TEST_F(IntegerSystems, OneByTwo) {
  Vec2f ts, x1;
  Vec2i ix;
  resolv_sist_1x2({2, 4}, 1.0f, ts, x1, ix);
  EXPECT_EQ(ix, (Vec2i{1, 1}));
  EXPECT_EQ(ts, (Vec2f{0, 0.25f}));
  EXPECT_EQ(x1, (Vec2f{1, -0.5f}));
  resolv_sist_1x2({0, 4}, 1.0f, ts, x1, ix);
  EXPECT_EQ(ix, (Vec2i{1, 0}));
  EXPECT_EQ(ts[1], 0.25f);
  resolv_sist_1x2({-2, 0}, 1.0f, ts, x1, ix);
  EXPECT_EQ(ix, (Vec2i{0, 2}));
  EXPECT_EQ(ts[0], -0.5f);

  resolv_sist_1x2({0, 0}, 5.0E-6f, ts, x1, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix, (Vec2i{1, 2}));
  resolv_sist_1x2({0, 0}, 1.0E-5f, ts, x1, ix);  // strict test: equal fails
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution (1x2)");
}

TEST_F(IntegerSystems, OneByThree) {
  Vec3f ts, x1;
  Vec3i ix;
  resolv_sist_1x3({1, 1, 1}, 0.0f, ts, x1, ix);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "Inconsistent case ax+by+cz=t (1x3)");
  EXPECT_EQ(ix, (Vec3i{0, 0, 0}));

  resolv_sist_1x3({0, 2, 0}, 1.0f, ts, x1, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix, (Vec3i{1, 0, 3}));
  EXPECT_EQ(ts[1], 0.5f);

  resolv_sist_1x3({1, 0, -1}, 0.5f, ts, x1, ix);  // y free, z from x
  EXPECT_EQ(ix, (Vec3i{1, 2, 1}));
  expect_solves<1>({Vec3i{1, 0, -1}}, {0.5f}, ts, x1, ix);

  resolv_sist_1x3({0, 0, 0}, 1.0E-5f, ts, x1, ix);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution (1 x 3)");
}

TEST_F(IntegerSystems, TwoByTwo) {
  Vec2f ts, x1;
  Vec2i ix;
  resolv_sist_2x2({{{2, 1}, {1, -1}}}, {3.0f, 0.0f}, ts, x1, ix);
  EXPECT_EQ(ix, (Vec2i{0, 0}));
  EXPECT_FLOAT_EQ(ts[0], 1.0f);
  EXPECT_FLOAT_EQ(ts[1], 1.0f);
  // Zero matrix: |t| equal to the tolerance is accepted here.
  resolv_sist_2x2({}, {1.0E-5f, 0.0f}, ts, x1, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix, (Vec2i{1, 2}));
  resolv_sist_2x2({}, {2.0E-5f, 0.0f}, ts, x1, ix);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution (2x2)");
  // Zero column: x fixed, y free.
  resolv_sist_2x2({{{2, 0}, {4, 0}}}, {1.0f, 2.0f}, ts, x1, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix, (Vec2i{0, 2}));
  EXPECT_EQ(ts[0], 0.5f);
  // Proportional rows: row 1 decides.
  resolv_sist_2x2({{{1, -1}, {-2, 2}}}, {0.5f, -1.0f}, ts, x1, ix);
  EXPECT_EQ(ix, (Vec2i{1, 1}));
  EXPECT_EQ(ts[1], -0.5f);
  EXPECT_EQ(x1[1], 1.0f);
}

TEST_F(IntegerSystems, TwoByThree) {
  Vec3f ts, x1;
  Vec3i ix;
  struct Case { Mat23i w; Vec2f t; };
  const Case solvable[] = {
      {{{{-1, 0, 1}, {1, -1, 0}}}, {0, 0}},        // rows lacking different variables, s = x
      {{{{1, 1, 0}, {0, 1, -1}}}, {0.5f, 0.25f}},  // s = y
      {{{{2, 0, 1}, {0, 1, 1}}}, {1, 0}},          // s = z
      {{{{0, 1, 0}, {1, 1, 2}}}, {0.5f, 1}},       // one variable in a row
      {{{{0, 1, -1}, {1, 1, 1}}}, {0, 0.5f}},      // row 1 lacks x
      {{{{1, 0, 1}, {2, 1, 1}}}, {0.25f, 0}},      // row 1 lacks y
      {{{{1, -1, 0}, {1, 2, 3}}}, {0, 1}},         // row 1 lacks z
      {{{{0, 1, 1}, {0, 1, -1}}}, {1, 0}},         // zero column
      {{{{0, 0, 2}, {0, 0, 4}}}, {1, 2}},          // two zero columns
      {{{{0, 1, -1}, {2, 2, -2}}}, {0, 1}},        // reduced y coefficient zero
  };
  for (const auto& c : solvable) {
    resolv_sist_2x3(c.w, c.t, ts, x1, ix);
    EXPECT_FALSE(err_math3d) << c.w[0][0] << c.w[0][1] << c.w[0][2];
    expect_solves<2>(c.w, c.t, ts, x1, ix);
  }
  // The rotation-axis case: x free, y = z = x.
  resolv_sist_2x3({{{-1, 0, 1}, {1, -1, 0}}}, {0, 0}, ts, x1, ix);
  EXPECT_EQ(ix, (Vec3i{1, 1, 1}));
  EXPECT_EQ(ts, (Vec3f{0, 0, 0}));
  EXPECT_EQ(x1, (Vec3f{1, 1, 1}));
  // Row 1 lacks x and the reduced coefficient of y is zero: x is fixed, y
  // stays a free parameter and z depends on it.
  resolv_sist_2x3({{{0, 1, -1}, {2, 2, -2}}}, {0, 1}, ts, x1, ix);
  EXPECT_EQ(ix, (Vec3i{0, 2, 2}));
  EXPECT_FLOAT_EQ(ts[0], 0.5f);

  resolv_sist_2x3({{{1, 1, 1}, {1, 2, 3}}}, {0, 0}, ts, x1, ix);
  EXPECT_EQ(err_math3d_mess, "Inconsistent case ax+by+cz=t (1x3)");
  resolv_sist_2x3({}, {0, 0.5f}, ts, x1, ix);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution in (2x3)");
}

TEST_F(IntegerSystems, ThreeByThree) {
  Vec3f ts, x1;
  Vec3i ix;
  const Mat3i id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  resolv_sist_3x3(id, {0.25f, 0.5f, 0}, ts, x1, ix);
  EXPECT_EQ(ts, (Vec3f{0.25f, 0.5f, 0}));
  EXPECT_EQ(ix, (Vec3i{0, 0, 0}));

  // Threefold rotation minus identity: the axis x = y = z.
  const Mat3i r3{{{-1, 0, 1}, {1, -1, 0}, {0, 1, -1}}};
  resolv_sist_3x3(r3, {0, 0, 0}, ts, x1, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix, (Vec3i{1, 1, 1}));
  EXPECT_EQ(x1, (Vec3f{1, 1, 1}));

  // Twofold along z minus identity: x, y fixed, z free.
  const Mat3i r2{{{-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}};
  resolv_sist_3x3(r2, {0.5f, 0, 0}, ts, x1, ix);
  EXPECT_EQ(ix, (Vec3i{0, 0, 3}));
  EXPECT_EQ(ts[0], -0.25f);

  // Proportional rows merge: a mirror-like plane x - y = 1/2 written twice.
  const Mat3i pr{{{1, -1, 0}, {-2, 2, 0}, {0, 0, 2}}};
  resolv_sist_3x3(pr, {0.5f, -1.0f, 1.0f}, ts, x1, ix);
  EXPECT_FALSE(err_math3d);
  expect_solves<3>(pr, {0.5f, -1.0f, 1.0f}, ts, x1, ix);
  const Mat3i same{{{1, 1, 1}, {2, 2, 2}, {-1, -1, -1}}};
  resolv_sist_3x3(same, {0, 0, 0}, ts, x1, ix);
  EXPECT_EQ(err_math3d_mess, "Inconsistent case ax+by+cz=t (1x3)");

  resolv_sist_3x3({}, {0, 0, 0.5f}, ts, x1, ix);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "Inconsistent system (3 x 3)");
  resolv_sist_3x3({}, {0, 0, 0}, ts, x1, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix, (Vec3i{1, 2, 3}));
}
