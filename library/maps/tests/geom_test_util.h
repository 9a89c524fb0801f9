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
#include "BRTL_QNL_Instrm_Data.h"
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
  spec.listing = true;  // the routines' listings, which keep their asterisks
  EXPECT_EQ(brtl::units::open(41, file, spec), 0);
  fn(41);
  brtl::units::close(41);
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Reads a small instrument description: Eulerian cradle of geometry code 2,
// a flat detector (detector type 3 given by "ipsd") of 300 x 200 pixels at
// 488 mm with gaps 2.0 and 1.5 and offsets (1, -2, 0.5), 2theta within
// [-5, 130], chi up to 200, wavelength 1.25 and UB = diag(0.1, 0.1, 0.1).
inline void read_test_instrument() {
  {
    std::ofstream f("instrument.geom");
    f << "NAME  D99\n"
         "GEOM  2 Eulerian_4C\n"
         "DIST_DET 488.0\n"
         "DIM_XZ 600.0 400.0 300 200\n"
         "GAPS_DET 2.0 1.5\n"
         "DET_TYPE Flat ipsd 3\n"
         "DET_OFF 1.0 -2.0 0.5\n"
         "WAVE 1.25\n"
         "UBMAT\n 0.1 0 0\n 0 0.1 0\n 0 0 0.1\n"
         "NUM_ANG 4\n"
         "ANG_LIMITS\n"
         " 2Theta  -5 130 0 1\n"
         " Omega  -180 180 0 1\n"
         " Chi  -100 200 0 1\n"
         " Phi  -360 360 0 1\n";
  }
  BRTL_QNL_Instrm_Data::Init_Err_Instrm_Data();
  BRTL_QNL_Instrm_Data::Read_Current_Instrm("instrument.geom");
  ASSERT_FALSE(BRTL_QNL_Instrm_Data::err_instrm) << BRTL_QNL_Instrm_Data::err_instrm_mess.tstr();
  ASSERT_TRUE(BRTL_QNL_Instrm_Data::Current_Orient.Orient_Set);
}

// Keeps the current instrument and orientation of the instrument module and
// puts them back at the end of a test.
struct KeepCurrentInstrument {
  BRTL_QNL_Instrm_Data::DIFFRACTOMETER_TYPE instrm = BRTL_QNL_Instrm_Data::Current_Instrm;
  BRTL_QNL_Instrm_Data::SXTAL_ORIENT_TYPE orient = BRTL_QNL_Instrm_Data::Current_Orient;
  bool set = BRTL_QNL_Instrm_Data::Current_Instrm_Set;
  ~KeepCurrentInstrument() {
    BRTL_QNL_Instrm_Data::Current_Instrm = instrm;
    BRTL_QNL_Instrm_Data::Current_Orient = orient;
    BRTL_QNL_Instrm_Data::Current_Instrm_Set = set;
  }
};

}  // namespace geom_test
