// Test helpers of the bond_valence area: groups from Hall symbols, cells,
// fixture lines split at '|', and whole files read back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"

namespace bv_test {

using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

// A failed expectation does not stop the test, so the group is returned even when the symbol was
// refused.
inline SPACE_GROUP_TYPE hall_group(const std::string& hall) {
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(hall, g, std::nullopt, std::nullopt, "HAL");
  EXPECT_FALSE(BRTL_Crystallographic_Symmetry::err_symm) << hall << BRTL_Crystallographic_Symmetry::err_symm_mess.tstr();
  return g;
}

inline CRYSTAL_CELL_TYPE make_cell(float a, float b, float c, float al = 90, float be = 90, float ga = 90) {
  CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({a, b, c}, {al, be, ga}, cell);
  return cell;
}

// Lines of a fixture of tests/data without the comment lines.
inline std::vector<std::string> fixture_lines(const std::string& name) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') out.push_back(l);
  return out;
}

// Empty fields between separators are kept but a trailing one is dropped: "a||b" gives three
// fields, "a|" one, and an empty line none. Callers check the count.
inline std::vector<std::string> split(const std::string& l, char sep = '|') {
  std::vector<std::string> f;
  std::stringstream ss(l);
  for (std::string t; std::getline(ss, t, sep);) f.push_back(t);
  return f;
}

// Reading stops at the first word that is not a T: "1 2 x 3" gives 1 and 2, so the size tells
// whether all was read.
template <typename T>
std::vector<T> numbers(const std::string& s) {
  std::istringstream in(s);
  std::vector<T> v;
  for (T x; in >> x;) v.push_back(x);
  return v;
}

// Binary mode keeps line ends as they are stored; a file that cannot be opened gives an empty
// string.
inline std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Unlike fixture_lines this keeps blank lines and lines starting with '#', and reports no missing
// file.
inline std::vector<std::string> text_lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace bv_test
