// Small fixtures of the module's tests: a clean state, hand-made atom lists
// and a few space groups.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Parameter_Codes.h"

namespace codestest {

namespace P = BRTL_Parameter_Codes;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;

// The module state as a program finds it when it starts, with vectors for n.
inline void reset_state(int n = 50) {
  P::Num_Refinable = 0;
  P::Num_Relations = 0;
  P::Allocate_Refinable_Vectors(n);
  P::Distance_Restraints.clear();
  P::Angle_Restraints.clear();
  P::Torsion_Restraints.clear();
  P::Num_Distance_Restraints = P::Num_Angle_Restraints = P::Num_Torsion_Restraints = 0;
  P::init_err_codes();
}

// An atom list with the given labels and positions, every atom at its
// defaults otherwise (occupancy 1, Biso 0.5).
struct AtomSpec {
  std::string label;
  float x, y, z;
};

inline ATOM_LIST_TYPE make_atoms(const std::vector<AtomSpec>& specs) {
  ATOM_LIST_TYPE list;
  BRTL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(specs.size()), list);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    auto& a = list.Atoms[i];
    a.Label = specs[i].label;
    a.Coords = {specs[i].x, specs[i].y, specs[i].z};
    a.Occ = 1.0f;
    a.Biso = 0.5f;
  }
  return list;
}

// Every code held by the atoms, in the order of the drop routine.
inline std::vector<int> all_codes(const ATOM_LIST_TYPE& list) {
  std::vector<int> c;
  for (int i = 0; i < list.Atom_Count; ++i) {
    const auto& a = list.Atoms[i];
    for (int j = 0; j < 3; ++j) c.push_back(a.Coords_Code[j]);
    c.push_back(a.Biso_Code);
    c.push_back(a.Occ_Code);
    for (int j = 0; j < 6; ++j) c.push_back(a.Aniso_Code[j]);
  }
  return c;
}

// The codes in use are exactly 1..Num_Refinable (no gap, none beyond).
inline ::testing::AssertionResult codes_dense(const std::vector<int>& codes) {
  std::vector<bool> seen(static_cast<std::size_t>(P::Num_Refinable) + 1, false);
  for (const int c : codes) {
    if (c < 0 || c > P::Num_Refinable)
      return ::testing::AssertionFailure() << "code " << c << " outside 0.." << P::Num_Refinable;
    seen[static_cast<std::size_t>(c)] = true;
  }
  for (int k = 1; k <= P::Num_Refinable; ++k)
    if (!seen[static_cast<std::size_t>(k)]) return ::testing::AssertionFailure() << "parameter " << k << " unused";
  return ::testing::AssertionSuccess();
}

inline std::string name(int k) { return P::Refinable_Names[static_cast<std::size_t>(k - 1)].tstr(); }

}  // namespace codestest

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Formats_lines.h"

namespace codestest {

inline BRTL_IO_Formats::FILE_LIST_TYPE lines_of(const std::vector<std::string>& text) {
  BRTL_IO_Formats::FILE_LIST_TYPE f;
  f.nlines = static_cast<int>(text.size());
  for (const auto& t : text) {
    std::string l = t;
    l.resize(BRTL_IO_Formats::file_line_length, ' ');
    f.line.push_back(l);
  }
  return f;
}

inline BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE space_group(const std::string& symbol) {
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::init_err_symm();
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(symbol, g);
  EXPECT_FALSE(BRTL_Crystallographic_Symmetry::err_symm) << symbol;
  return g;
}

inline std::string message() { return P::err_codes_mess.tstr(); }

}  // namespace codestest
