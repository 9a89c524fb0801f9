// Test helper: the cases of short_symbol_cases.txt (written by
// tools/make_short_symbol_cases.py with cctbx): a space-group symbol as
// files and users write it, the cell of the file, whether the file lists
// the operators, and cctbx's operators of the group; the CIF of a case and
// operator sets compared modulo lattice translations.
#pragma once

#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"

namespace short_symbols {

struct Case {
  std::string symbol, cell;
  bool loop = false;
  std::vector<std::string> ops;
  std::string name() const { return "'" + symbol + "' on " + cell + (loop ? " with" : " without") + " operators"; }
};

inline std::vector<Case> load(const std::string& path) {
  std::vector<Case> cases;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string part; std::getline(ss, part, '|');) f.push_back(part);
    if (f.size() != 4) continue;
    Case c{f[0], f[1], f[2] == "1", {}};
    std::stringstream os(f[3]);
    for (std::string op; std::getline(os, op, ';');) c.ops.push_back(op);
    cases.push_back(c);
  }
  return cases;
}

// An operator as 9 rotation elements and the translation in 24ths, [0, 24).
using Key = std::array<int, 12>;

inline Key key(const BRTL_Crystallographic_Symmetry::Mat3i& r, const BRTL_Crystallographic_Symmetry::Vec3f& t) {
  Key k{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) k[static_cast<std::size_t>(3 * i + j)] = r[i][j];
  for (std::size_t i = 0; i < 3; ++i) {
    const int v = static_cast<int>(std::lround(24.0 * t[i]));
    k[9 + i] = ((v % 24) + 24) % 24;
  }
  return k;
}

inline std::set<Key> keys(const std::vector<std::string>& ops) {
  std::set<Key> s;
  for (const std::string& o : ops) {
    BRTL_Crystallographic_Symmetry::Mat3i r{};
    BRTL_Crystallographic_Symmetry::Vec3f t{};
    BRTL_Crystallographic_Symmetry::read_xsym(o, 1, r, &t);
    s.insert(key(r, t));
  }
  return s;
}

inline std::set<Key> keys(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g) {
  std::set<Key> s;
  for (int k = 0; k < g.Multiplicity && k < static_cast<int>(g.SymOp.size()); ++k)
    s.insert(key(g.SymOp[static_cast<std::size_t>(k)].Rot, g.SymOp[static_cast<std::size_t>(k)].Tr));
  return s;
}

// The file of a case: its cell, the symbol, the operators when it lists
// them, one atom on the general position.
inline std::string cif(const Case& c) {
  static const char* const names[6] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                                       "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::ostringstream out;
  out << "data_case\n";
  std::istringstream cell(c.cell);
  for (const char* n : names) {
    std::string v;
    cell >> v;
    out << n << " " << v << "\n";
  }
  out << "_symmetry_space_group_name_H-M '" << c.symbol << "'\n";
  if (c.loop) {
    out << "loop_\n_symmetry_equiv_pos_as_xyz\n";
    for (const std::string& o : c.ops) out << "'" << o << "'\n";
  }
  out << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 0.01\n";
  return out.str();
}

}  // namespace short_symbols
