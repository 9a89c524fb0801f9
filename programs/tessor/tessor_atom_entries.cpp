// The entries of the atom list: every value of an atom taken, cleared or
// copied as one, and the displacement values that the writers read made
// from the one a file gives.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_diffrac.h"
#include "tessor_state.h"
#include "tessor_structure.h"

namespace tessor {

namespace {

constexpr float eight_pi2 = 78.95684f;

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// Each array of the atom list with the field of an entry it holds: the one
// list of an atom's values, which an entry is taken, put and kept by.
template <class F>
void each_array(F&& f) {
  f(ATOM_LABEL, &ATOM_ENTRY::label);
  f(ATOM_SYMBOL, &ATOM_ENTRY::symbol);
  f(ATOM_COORD, &ATOM_ENTRY::coord);
  f(ATOM_COORD_ESD, &ATOM_ENTRY::coord_esd);
  f(ATOM_BISO, &ATOM_ENTRY::biso);
  f(ATOM_UISO, &ATOM_ENTRY::uiso);
  f(ATOM_UISO_GIVEN, &ATOM_ENTRY::uiso_given);
  f(ATOM_UEQ, &ATOM_ENTRY::ueq);
  f(ATOM_OCC, &ATOM_ENTRY::occ);
  f(ATOM_OCC_PERC, &ATOM_ENTRY::occ_perc);
  f(ATOM_MULT, &ATOM_ENTRY::mult);
  f(ATOM_ADP, &ATOM_ENTRY::adp);
  f(ATOM_ADP_TYPE, &ATOM_ENTRY::adp_type);
}

// Each field of an entry with the element of the atom list that holds it.
template <class F>
void each_field(std::size_t i, ATOM_ENTRY& e, F&& f) {
  each_array([&](auto& array, auto field) { f(array[i], e.*field); });
}

}  // namespace

ATOM_ENTRY atom_entry(int k) {
  ATOM_ENTRY e;
  each_field(at(k), e, [](const auto& held, auto& v) { v = held; });
  return e;
}

void put_atom_entry(int k, const ATOM_ENTRY& entry) {
  ATOM_ENTRY e = entry;
  each_field(at(k), e, [](auto& held, const auto& v) { held = v; });
}

void clear_atom_entry(int k) { put_atom_entry(k, ATOM_ENTRY{}); }

void keep_atom_list(diffrac::KeptState& kept) {
  kept.keep(ATOM_COUNT).keep(ALL_ISOTROPIC);
  each_array([&](auto& array, auto) { kept.keep(array); });
  kept.keep(SPECIES_COUNT).keep(SFAC_TYPES).keep(SFAC_UNITS).keep(SFAC_UNIT_KNOWN);
  kept.keep(SHELX_SFAC_COUNT).keep(SHELX_SFAC_TYPES).keep(SHELX_SFAC_UNITS);
  kept.keep(SHELX_LINE_COUNT).keep(SHELX_LINES).keep(FVAR_COUNT).keep(FVAR_VALUES);
  kept.keep(INS_HAS_FVAR).keep(INS_HAS_LS).keep(INS_HAS_PATT).keep(INS_HAS_ACTA).keep(INS_HAS_LIST6);
}

void start_atom_list(bool species_given) {
  for (int k = 1; k <= MAX_ATOMS; ++k) clear_atom_entry(k);
  ATOM_COUNT = 0;
  ALL_ISOTROPIC = true;
  if (species_given) return;
  // The scattering types and the content of the structure held before
  // (SFAC and UNIT of a SHELX file, the species of a CIF's formula) are not
  // those of the new atoms: the writers make them from the atoms, or take
  // those the new file gives.
  SPECIES_COUNT = 0;
  for (auto& t : SFAC_TYPES) t = "";
  SFAC_UNITS.fill(0.0f);
  SFAC_UNIT_KNOWN = false;
  SHELX_SFAC_COUNT = 0;
  for (auto& t : SHELX_SFAC_TYPES) t = "";
  SHELX_SFAC_UNITS.fill(0.0f);
  // Nor the instructions of a SHELX file read before (its free variables,
  // EXYZ of its atoms, the name of its reflection file), which a SHELX
  // file written for the new atoms would carry.
  for (auto& l : SHELX_LINES) l = "";
  SHELX_LINE_COUNT = 0;
  FVAR_COUNT = 0;
  FVAR_VALUES.fill(0.0f);
  INS_HAS_FVAR = INS_HAS_LS = INS_HAS_PATT = INS_HAS_ACTA = INS_HAS_LIST6 = false;
}

void set_atom_b_iso(int k, float b) {
  const std::size_t i = at(k);
  ATOM_ADP_TYPE[i] = "isotr";
  ATOM_BISO[i] = b;
  ATOM_UISO[i] = b / eight_pi2;
  ATOM_UEQ[i] = ATOM_UISO[i];
}

void set_atom_u_iso(int k, float u) {
  const std::size_t i = at(k);
  ATOM_ADP_TYPE[i] = "isotr";
  ATOM_UISO[i] = u;
  ATOM_UEQ[i] = u;
  ATOM_BISO[i] = eight_pi2 * u;
}

void set_atom_u_aniso(int k, const std::array<float, 6>& u) {
  const std::size_t i = at(k);
  ATOM_ADP_TYPE[i] = "aniso";
  ATOM_ADP[i] = u;
  const float ueq = BRTL_Crystal_Metrics::u_equiv(CRYSTAL_CELL, u);
  ATOM_UEQ[i] = ueq;
  ATOM_UISO[i] = ueq;
  ATOM_BISO[i] = eight_pi2 * ueq;
  ALL_ISOTROPIC = false;
}

void keep_atom_u_equiv(int k, float ueq) {
  const std::size_t i = at(k);
  ATOM_UEQ[i] = ueq;
  ATOM_UISO[i] = ueq;
  ATOM_BISO[i] = eight_pi2 * ueq;
}

std::string ueq_not_kept_notice(std::string_view file, int decimals) {
  std::string first;
  int lost = 0;
  float back_first = 0.0f, own_first = 0.0f;
  for (int k = 1; k <= ATOM_COUNT; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    if (brtl::trim(ATOM_ADP_TYPE[i].view()) != "aniso") continue;
    // The U_ij as a reader takes them from the file's digits.
    std::array<float, 6> written{};
    for (std::size_t j = 0; j < 6; ++j)
      written[j] = std::strtof(brtl::fmt::free_field(ATOM_ADP[i][j], 24, decimals).c_str(), nullptr);
    const float back = BRTL_Crystal_Metrics::u_equiv(CRYSTAL_CELL, written);
    if (std::fabs(static_cast<double>(back) - ATOM_UEQ[i]) <= 2.0e-5) continue;
    if (lost++ == 0) {
      first = std::string(brtl::trim(ATOM_LABEL[i].view()));
      back_first = back;
      own_first = ATOM_UEQ[i];
    }
  }
  if (lost == 0) return {};
  const auto shown = [](float u) { return std::string(brtl::trim(brtl::fmt::free_field(u, 12, 5))); };
  return "  ! " + std::string(file) + ": in this cell the U_ij of " + first +
         (lost > 1 ? " and " + std::to_string(lost - 1) + " other atom(s)" : std::string()) + ", to the file's " +
         std::to_string(decimals) + " decimals, give an equivalent U of " + shown(back_first) + " for its " +
         shown(own_first) + ": the cell's axes hold no displacements those digits keep !";
}

void set_site_weighted_occupancy(int k) {
  const std::size_t i = at(k);
  const bool group = group_has_operators();
  ATOM_MULT[i] = site_multiplicity(ATOM_COORD[i]);
  const float general = group ? static_cast<float>(std::max(SPG.Multiplicity, 1)) : 1.0f;
  ATOM_OCC[i] = static_cast<float>(ATOM_MULT[i]) * ATOM_OCC_PERC[i] / general;
}

}  // namespace tessor
