// Test helpers of the geometry module: atom lists, groups, captured files.
#pragma once

#include "BRTL_Geometry_Calc.h"
#include "refl_test_util.h"

namespace geom_test {

using namespace BRTL_Geometry_Calc;
using refl_test::capture;
using refl_test::make_cell;
using refl_test::symbol_group;

// sig may be shorter than at, or empty; atoms beyond its end keep the Coords_Std that the
// allocation gave them.
inline ATOM_LIST_TYPE atom_list(const std::vector<std::pair<std::string, Vec3f>>& at,
                                const std::vector<Vec3f>& sig = {}) {
  ATOM_LIST_TYPE l;
  BRTL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(at.size()), l);
  for (std::size_t i = 0; i < at.size(); ++i) {
    l.Atoms[i].Label = at[i].first;
    l.Atoms[i].Coords = at[i].second;
    if (i < sig.size()) l.Atoms[i].Coords_Std = sig[i];
  }
  return l;
}

// A file that cannot be opened gives an empty vector, so it shows up only in the caller's checks
// on the lines.
inline std::vector<std::string> read_lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> v;
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Matches s anywhere within a single line; text split over two lines is not found.
inline bool contains(const std::vector<std::string>& lines, const std::string& s) {
  for (const auto& l : lines)
    if (l.find(s) != std::string::npos) return true;
  return false;
}

}  // namespace geom_test
