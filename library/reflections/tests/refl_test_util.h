// Test helpers of the reflections area: groups from Hall symbols, cells,
// captured listings and the readers of the reference fixtures.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Reflections_Utilities.h"
#include "BRTL_Symmetry_Tables.h"
#include "brtl_units.h"

namespace refl_test {

using namespace BRTL_Reflections_Utilities;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

inline SPACE_GROUP_TYPE hall_group(const std::string& hall) {
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(hall, g, std::nullopt, std::nullopt, "HAL");
  EXPECT_FALSE(BRTL_Crystallographic_Symmetry::err_symm)
      << hall << BRTL_Crystallographic_Symmetry::err_symm_mess.tstr();
  return g;
}

inline SPACE_GROUP_TYPE symbol_group(const std::string& s) {
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(s, g);
  EXPECT_FALSE(BRTL_Crystallographic_Symmetry::err_symm) << s << BRTL_Crystallographic_Symmetry::err_symm_mess.tstr();
  return g;
}

inline CRYSTAL_CELL_TYPE make_cell(float a, float b, float c, float al = 90, float be = 90, float ga = 90) {
  CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({a, b, c}, {al, be, ga}, cell);
  EXPECT_FALSE(BRTL_Crystal_Metrics::err_crys);
  return cell;
}

// Lines that fn writes to a unit.
template <class Fn>
std::vector<std::string> capture(Fn fn) {
  const std::string file =
      std::string("refl_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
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

// The lines of a fixture without its comment lines.
inline std::vector<std::string> fixture_lines(const std::string& name) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') out.push_back(l);
  return out;
}

// Hall symbols of the 612 settings rows, in row order.
inline std::vector<std::string> table_halls() {
  BRTL_Symmetry_Tables::set_spgr_info();
  std::vector<std::string> h;
  for (const auto& e : BRTL_Symmetry_Tables::Spgr_Info) h.push_back(e.Symbol_Hall.tstr());
  return h;
}

// Sampled sweeps under the sanitizers: every stride-th case only.
inline int sweep_stride() {
#if defined(__SANITIZE_ADDRESS__)
  return 7;
#else
  return 1;
#endif
}

}  // namespace refl_test
