// Test helpers of the atom module: space groups, cells, captured listings
// and the site fixtures.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Atom_TypeDef.h"
#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_units.h"

namespace atom_test {

namespace S = BRTL_Crystallographic_Symmetry;
namespace CM = BRTL_Crystal_Metrics;
using namespace BRTL_Atom_TypeDef;

// The error state is cleared first, so the check after the call reports on this symbol alone. A
// failure is recorded without ending the test, and g is returned even then.
inline S::SPACE_GROUP_TYPE group(const std::string& symbol, const char* mode = nullptr) {
  S::SPACE_GROUP_TYPE g;
  S::init_err_symm();
  if (mode)
    S::Set_SpaceGroup(symbol, g, std::nullopt, std::nullopt, std::string_view(mode));
  else
    S::Set_SpaceGroup(symbol, g);
  EXPECT_FALSE(S::err_symm) << symbol << ": " << S::err_symm_mess.tstr();
  return g;
}

inline CM::CRYSTAL_CELL_TYPE cell(float a, float b, float c, float al = 90, float be = 90, float ga = 90) {
  CM::CRYSTAL_CELL_TYPE cl;
  CM::set_crystal_cell({a, b, c}, {al, be, ga}, cl);
  return cl;
}

// The chemical symbol is the raw first two characters of the label: "Fe1" gives "Fe", but "O1"
// gives "O1".
inline ATOM_TYPE atom(const char* label, Vec3f x, float occ = 1.0f) {
  ATOM_TYPE a;
  a.Label = label;
  a.Chem_Symbol = std::string(label).substr(0, 2);
  a.Coords = x;
  a.Occ = occ;
  return a;
}

// Atom_Count is stored apart from the vector and has to agree with it, since Write_Bin_Atom_List
// stops on a list whose count is larger than its array.
inline ATOM_LIST_TYPE list_of(std::initializer_list<ATOM_TYPE> atoms) {
  ATOM_LIST_TYPE l;
  l.Atoms.assign(atoms.begin(), atoms.end());
  l.Atom_Count = static_cast<int>(l.Atoms.size());
  return l;
}

// Runs f with a text unit open on a file and returns the lines written.
template <class F>
std::vector<std::string> captured(F f, int unit = 31) {
  // The unit number is part of the name, so captures on different units do not overwrite each
  // other's file.
  const std::string name = "captured_" + std::to_string(unit) + ".txt";
  EXPECT_EQ(brtl::units::open(unit, name, {brtl::units::Status::Replace}), 0);
  f(unit);
  // The unit is closed before the file is read back, so that buffered lines have reached it.
  brtl::units::close(unit);
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// One row of a fixture file: the fields between "|" separators, trimmed.
inline std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  // An empty field between two separators is kept, but a separator at the end adds none: "a||b|"
  // gives "a", "" and "b".
  for (std::string f; std::getline(ss, f, '|');) out.emplace_back(brtl::trim(f));
  return out;
}

// Empty lines and lines with "#" in the first column are skipped. A file that cannot be opened
// records a failure and gives no rows.
inline std::vector<std::vector<std::string>> fixture(const std::string& file) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/" + file);
  EXPECT_TRUE(in.good()) << file;
  std::vector<std::vector<std::string>> rows;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '#') rows.push_back(fields(l));
  return rows;
}

// Numbers are separated by white space; missing ones stay 0, so "0.5 0.25" gives (0.5, 0.25, 0).
inline Vec3f point(const std::string& s) {
  std::stringstream ss(s);
  Vec3f x{};
  ss >> x[0] >> x[1] >> x[2];
  return x;
}

// Sanitizer builds sample the long sweeps.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int sweep_stride = 7;
#else
inline constexpr int sweep_stride = 1;
#endif

}  // namespace atom_test
