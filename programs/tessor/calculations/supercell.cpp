// The supercell: the cell multiplied along a, b and c, and the atoms of the
// sub-cell translated into it.
#include <cmath>
#include <string>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_stubs.h"
#include "tessor_structure.h"

namespace tessor {

using brtl::fmt::edit_f;
using brtl::fmt::format_line;

namespace {

bool same_cell(const UNIT_CELL_TYPE& a, const UNIT_CELL_TYPE& b) {
  return a.param == b.param && a.angle == b.angle;
}

// The volume of the sub-cell, computed when it was never listed.
float cell_volume(const UNIT_CELL_TYPE& c) {
  if (c.volume > 0.0f) return c.volume;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE rec;
  BRTL_Crystal_Metrics::set_crystal_cell(c.param, c.angle, rec);
  return rec.CellVol;
}

}  // namespace

void GET_NEW_LABEL(std::string_view label, int k, std::string& new_label) {
  if (k >= 10000) return;
  std::string suffix = "_" + std::to_string(k);
  std::string base(brtl::trim(label));
  // The label keeps its number: the source label is cut to make room.
  if (base.size() + suffix.size() > 16) base.resize(16 - suffix.size());
  new_label = base + suffix;
}

void WRITE_SUPERCELL() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_SUPERCELL");
  const auto& m = SUPERCELL_MULT;
  if (SHOW_DETAILS) {
    WRITE_INFO("");
    // Each multiplier in two columns, 100 in three.
    auto i2 = [](int v) { return format_line(v >= 100 ? "(I3)" : "(I2)", {v}); };
    WRITE_INFO("  > SUPERCELL: " + i2(m[0]) + "a * " + i2(m[1]) + "b * " + i2(m[2]) + "c");
    WRITE_INFO("");
  }
  if (!CELL_KNOWN) return;
  // The supercell is always derived from the sub-cell: a cell that is the
  // supercell made last time is not scaled again.
  if (!(supercell_made && same_cell(UNIT_CELL, supercell_cell))) supercell_sub_cell = UNIT_CELL;
  const double volume_before = cell_volume(UNIT_CELL);
  const UNIT_CELL_TYPE& sub = supercell_sub_cell;
  for (int i = 0; i < 3; ++i) UNIT_CELL.param[i] = sub.param[i] * static_cast<float>(m[static_cast<std::size_t>(i)]);
  UNIT_CELL.angle = sub.angle;
  UNIT_CELL.volume = cell_volume(sub) * static_cast<float>(m[0] * m[1] * m[2]);
  supercell_cell = UNIT_CELL;
  supercell_made = true;
  // The formula units follow the cell, so that the density stays.
  if (volume_before > 0.0) Z_FOLLOWS_CELL(UNIT_CELL.volume / volume_before);
  if (SHOW_DETAILS) {
    static const char* const lab[7] = {"           a = ", "           b = ", "           c = ", "        alfa = ",
                                       "        beta = ", "       gamma = ", "      Volume = "};
    static const char* const unit[7] = {" A", " A", " A", " deg.", " deg.", " deg.", " A3"};
    for (int i = 0; i < 7; ++i) {
      float v = i < 3 ? UNIT_CELL.param[i] : i < 6 ? UNIT_CELL.angle[i - 3] : UNIT_CELL.volume;
      WRITE_INFO(lab[i] + edit_f(v, 15, 5) + unit[i]);
    }
  }
  BRTL_Crystal_Metrics::set_crystal_cell(UNIT_CELL.param, UNIT_CELL.angle, CRYSTAL_CELL);
}

void WRITE_SUPERCELL_COORD(int k, int count, std::string_view label, std::string_view symbol, float occupation,
                           const brtl::Vec3f& x, std::string_view tag) {
  if (!SHOW_DETAILS) return;
  std::string nl(label);
  GET_NEW_LABEL(label, k, nl);
  nl = brtl::pad(nl, 12).substr(0, 12);
  std::string sym(brtl::trim(symbol));
  if (SUPERCELL_PCR) {
    WRITE_INFO(format_line("(a, 5x,a, 3F10.5,a, F10.5)", {nl, sym, x[0], x[1], x[2], "  0.25000", occupation}));
    WRITE_INFO("                           0.00      0.00      0.00     0.00      0.00");
  } else {
    WRITE_INFO(format_line("(5x,i4,2x,a, 5x,a, 3F10.5,a)", {count, nl, sym, x[0], x[1], x[2], "   [" + std::string(tag) + "]"}));
  }
}

void GENERATE_ATOMS_IN_SUPERCELL(std::span<const ATOM_ENTRY> atoms) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "Generate_atoms_in_SUPERCELL");
  const int na = SUPERCELL_MULT[0], nb = SUPERCELL_MULT[1], nc = SUPERCELL_MULT[2];
  const int n = static_cast<int>(atoms.size());
  const long long total = static_cast<long long>(na) * nb * nc * n;
  if (SHOW_DETAILS) {
    WRITE_INFO("");
    WRITE_INFO("  > Atoms in SUPERCELL: ");
    WRITE_INFO("");
    WRITE_INFO(" Number of atoms in the supercell: " + brtl::fmt::whole_field_i(total, 6));
    WRITE_INFO("");
  }
  // The limit is tested before any entry is rewritten: a refused supercell
  // leaves the atom list as it was.
  if (total > MAX_ATOMS) {
    // The cell is the supercell's already: the atoms of the sub-cell in it
    // are another crystal, and the structure files say so.
    note_structure_refusal("The supercell was not filled (" + std::to_string(total) + " atoms, above the limit of " +
                           std::to_string(MAX_ATOMS) + "): the atoms are those of the sub-cell");
    if (SHOW_DETAILS) {
      WRITE_INFO("");
      WRITE_INFO(format_line("(A,I4,A)", {na <= 1 && nb <= 1
                                              ? " > Number of atoms in the the supercell is greater than allowed limit ("
                                              : " > Number of atoms in supercell is greater than allowed limit (",
                                          MAX_ATOMS, ") !!"}));
      WRITE_INFO("");
    }
    return;
  }
  // The input may be the atom list itself: it is read from a copy.
  const std::vector<ATOM_ENTRY> in(atoms.begin(), atoms.end());
  const std::array<float, 3> mult{static_cast<float>(na), static_cast<float>(nb), static_cast<float>(nc)};
  int count = 0;
  for (int j = 0; j < n; ++j) {
    const ATOM_ENTRY& src = in[static_cast<std::size_t>(j)];
    const std::string label = src.label.str(), symbol = src.symbol.str();
    int k = 0;
    auto copy = [&](int i1, int i2, int i3, const char* tag) {
      ++count;
      ++k;
      const std::array<int, 3> cell{i1, i2, i3};
      ATOM_ENTRY e = src;
      for (std::size_t d = 0; d < 3; ++d) {
        e.coord[d] = static_cast<float>(cell[d] - 1) / mult[d] + src.coord[d] / mult[d];
        e.coord_esd[d] = src.coord_esd[d] / mult[d];
      }
      WRITE_SUPERCELL_COORD(k, count, label, symbol, src.occ_perc, e.coord, tag);
      std::string nl = label;
      GET_NEW_LABEL(label, k, nl);
      e.label = nl;
      e.mult = 1;
      e.occ = src.occ_perc;
      put_atom_entry(count, e);
    };
    if (na > 1) {
      for (int i1 = 1; i1 <= na; ++i1) {
        copy(i1, 1, 1, "1");
        for (int i2 = 2; i2 <= nb; ++i2) {
          copy(i1, i2, 1, "1+2");
          for (int i3 = 2; i3 <= nc; ++i3) copy(i1, i2, i3, "1+2+3");
        }
        for (int i3 = 2; i3 <= nc; ++i3) copy(i1, 1, i3, "1+3");
      }
    } else if (nb > 1) {
      for (int i2 = 1; i2 <= nb; ++i2) {
        copy(1, i2, 1, "2");
        for (int i3 = 2; i3 <= nc; ++i3) copy(1, i2, i3, "2+3");
      }
    } else {
      for (int i3 = 1; i3 <= nc; ++i3) copy(1, 1, i3, "3");
    }
  }
  // The structure is in P 1 now: every writer names that group (the symbol
  // and the operator list go with it).
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1", SPG);
  SPG_SYMBOL = "P 1";
  installed_symbol = "P 1";
  SET_JOB_OPERATORS();
  ATOM_COUNT = static_cast<int>(total);
}

void SUPERCELL_ATOMS() {
  const bool refused_before = structure_refusal_held();
  // The atoms as read are the asymmetric unit: the supercell is filled from
  // their orbits, the list SITE_INFO ALL makes.
  if (cell_atoms.empty() && STRUCTURE_HAS_SPACE_GROUP() && SPG.Multiplicity > 1) {
    WRITE_INFO("");
    WRITE_INFO("  > SUPERCELL: the orbits of the atoms under " + std::string(brtl::trim(SPG.HM_Symbol.view())) +
               " are made first (the list of SITE_INFO ALL), and the supercell is filled from them");
    const bool all = site_info_all, details = SHOW_DETAILS;
    site_info_all = true;
    SHOW_DETAILS = false;
    GET_SITE_INFO("");
    site_info_all = all;
    SHOW_DETAILS = details;
    WRITE_INFO("    " + std::to_string(cell_atoms.size()) + " atoms in the cell from " + std::to_string(ATOM_COUNT) +
               " atoms read");
  }
  std::vector<ATOM_ENTRY> atoms;
  if (!cell_atoms.empty()) {
    for (const auto& c : cell_atoms) {
      ATOM_ENTRY e = c.atom;
      e.label = c.label;
      e.symbol = c.type;
      e.coord = c.coord;
      atoms.push_back(e);
    }
  } else {
    for (int i = 1; i <= ATOM_COUNT; ++i) atoms.push_back(atom_entry(i));
  }
  GENERATE_ATOMS_IN_SUPERCELL(atoms);
  if (refused_before) carry_structure_refusal();
}

}  // namespace tessor
