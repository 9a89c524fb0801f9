// Fixtures of the tests of code lines, model updates and listings: job lines,
// non-atomic lists, molecules and the capture of a listing unit.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Parameter_Codes.h"
#include "brtl_units.h"
#include "codes_test_util.h"

namespace codestest {

using BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE;
using BRTL_Molecular_Crystals::MOLECULE_TYPE;
using P::NONATOMIC_PAR_LIST_TYPE;

inline BRTL_IO_Formats::FILE_LIST_TYPE job_lines(const std::vector<std::string>& lines) {
  BRTL_IO_Formats::FILE_LIST_TYPE f;
  f.nlines = static_cast<int>(lines.size());
  for (const auto& l : lines) f.line.push_back(brtl::pad(l, BRTL_IO_Formats::file_line_length));
  return f;
}

struct ParSpec {
  std::string name;
  float value;
};

inline NONATOMIC_PAR_LIST_TYPE make_list(const std::vector<ParSpec>& specs) {
  NONATOMIC_PAR_LIST_TYPE l;
  l.Npar = static_cast<int>(specs.size());
  for (const auto& s : specs) {
    P::NONATOMIC_PAR_TYPE e;
    e.Name = s.name;
    e.Value = s.value;
    l.Par.push_back(e);
  }
  return l;
}

inline std::vector<int> list_codes(const NONATOMIC_PAR_LIST_TYPE& l) {
  std::vector<int> c;
  for (const auto& e : l.Par) c.push_back(e.Code);
  return c;
}

struct MolAtom {
  std::string label;
  float x, y, z;
};

// A molecule in fractional coordinates, every code and multiplier 0,
// occupancy 1 and Biso 1.5.
inline MOLECULE_TYPE make_molecule(const std::vector<MolAtom>& atoms) {
  MOLECULE_TYPE m;
  BRTL_Molecular_Crystals::Init_Molecule(m, static_cast<int>(atoms.size()));
  m.N_Atoms = static_cast<int>(atoms.size());
  m.Coordinates_Type = "F";
  m.Centre = {0.1f, 0.2f, 0.3f};
  m.Orient = {10.0f, 20.0f, 30.0f};
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    m.Atom_Label[i] = atoms[i].label;
    m.Atom_Coord[i] = {atoms[i].x, atoms[i].y, atoms[i].z};
    m.Atom_Occ[i] = 1.0f;
    m.Atom_Biso[i] = 1.5f;
  }
  return m;
}

// Every code of a molecule: centre, orientation, T, L, S, then per atom x, y,
// z, Biso, occupancy.
inline std::vector<int> molecule_codes(const MOLECULE_TYPE& m) {
  std::vector<int> c(m.Centre_Code.begin(), m.Centre_Code.end());
  c.insert(c.end(), m.Orient_Code.begin(), m.Orient_Code.end());
  c.insert(c.end(), m.T_Code.begin(), m.T_Code.end());
  c.insert(c.end(), m.L_Code.begin(), m.L_Code.end());
  for (const auto& r : m.S_Code) c.insert(c.end(), r.begin(), r.end());
  for (int i = 0; i < m.N_Atoms; ++i) {
    c.insert(c.end(), m.Atom_Coord_Code[i].begin(), m.Atom_Coord_Code[i].end());
    c.push_back(m.Atom_Biso_Code[i]);
    c.push_back(m.Atom_Occ_Code[i]);
  }
  return c;
}

// The lines a routine writes to a unit.
template <class F>
std::vector<std::string> captured(F f, int unit = 41) {
  const std::string file = "listing_" + std::to_string(unit) + ".txt";
  brtl::units::OpenSpec spec{brtl::units::Status::Replace};
  spec.listing = true;  // the listings keep their asterisks
  EXPECT_EQ(brtl::units::open(unit, file, spec), 0);
  f(unit);
  brtl::units::close(unit);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Golden text of a test's data folder, line by line.
inline std::vector<std::string> golden(const std::string& name) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

inline std::string err() { return P::err_codes_mess.tstr(); }


}  // namespace codestest
