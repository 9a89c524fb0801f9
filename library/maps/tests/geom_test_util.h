// Test helpers of the single-crystal geometry: cells, rotations, captured
// listings.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Geometry_SXTAL.h"
#include "brtl_units.h"

namespace geom_test {

using namespace BRTL_Geometry_SXTAL;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;

inline CRYSTAL_CELL_TYPE make_cell(float a, float b, float c, float al = 90, float be = 90, float ga = 90) {
  CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({a, b, c}, {al, be, ga}, cell);
  EXPECT_FALSE(BRTL_Crystal_Metrics::err_crys);
  return cell;
}

inline float len(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
inline float dist(const Vec3f& a, const Vec3f& b) { return len({a[0] - b[0], a[1] - b[1], a[2] - b[2]}); }

// A random rotation matrix (from a random unit quaternion).
inline Mat3f random_rotation(std::mt19937& g) {
  std::normal_distribution<double> n(0, 1);
  double q[4];
  double s = 0;
  for (double& x : q) {
    x = n(g);
    s += x * x;
  }
  s = std::sqrt(s);
  for (double& x : q) x /= s;
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  return {{{float(1 - 2 * (y * y + z * z)), float(2 * (x * y - z * w)), float(2 * (x * z + y * w))},
           {float(2 * (x * y + z * w)), float(1 - 2 * (x * x + z * z)), float(2 * (y * z - x * w))},
           {float(2 * (x * z - y * w)), float(2 * (y * z + x * w)), float(1 - 2 * (x * x + y * y))}}};
}

template <class Fn>
std::vector<std::string> capture(Fn fn) {
  const std::string file = std::string("geom_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  EXPECT_EQ(brtl::units::open(41, file, spec), 0);
  fn(41);
  brtl::units::close(41);
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace geom_test
