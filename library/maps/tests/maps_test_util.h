// Test helpers of the maps area: maps from functions, fixture lines.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Maps_Calculations.h"

namespace maps_test {

using namespace BRTL_Maps_Calculations;

// The name is relative to BRTL_TEST_DATA. A file that cannot be opened fails the test without
// stopping it and gives an empty list.
inline std::vector<std::string> fixture_lines(const std::string& name) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The function receives grid indices counted from 1, not fractional coordinates, and is called
// with i running fastest.
template <class Fn>
Map_Array<float> make_map(int na, int nb, int nc, Fn fn) {
  Map_Array<float> m(na, nb, nc);
  for (int k = 1; k <= nc; ++k)
    for (int j = 1; j <= nb; ++j)
      for (int i = 1; i <= na; ++i) m(i, j, k) = fn(i, j, k);
  return m;
}

}  // namespace maps_test
