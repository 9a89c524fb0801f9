// The keyword side of the reciprocal-space and chemistry requests: the
// conversion keywords and TRANSMISSION store their values here; HKL, SFAC,
// CONT, CHEM, MU and SIZE (read by the structure-input keywords) and the
// conversions run their calculations.
#include <string>

#include "brtl_bounds.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_command_state.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

namespace {

bool one_of(std::string_view k, std::initializer_list<std::string_view> names) {
  for (auto n : names)
    if (k == n) return true;
  return false;
}

// The conversion keywords: their kind, the name their warnings give and
// the kind text of X_SPACE_CALCULATION.
struct Conversion {
  X_SPACE_KIND kind;
  const char* name;
  const char* mode;
  double bound;  // the largest value taken
  std::initializer_list<std::string_view> spellings;
};
const Conversion* conversion_of(std::string_view k) {
  // The largest value of each kind: sin(theta)/lambda within the bound of
  // any data set (d of 0.1 A), d within the longest cell edge, theta and
  // 2theta within their half and whole turn.
  constexpr double stl = brtl::bounds::max_stl, four_pi = 12.566370614359172;
  static const Conversion rows[] = {
      {XS_STL, "STL", "STL", stl, {"STL", "STL_HKL", "SINTHETA/WAVE", "SINTHETA/LAMBDA"}},
      {XS_DHKL, "D_HKL", "DHKL", brtl::bounds::max_cell_edge, {"D_HKL", "DHKL"}},
      {XS_DSTAR, "D_STAR", "DSTAR", 2.0 * stl, {"D_STAR", "D_STAR_HKL", "DSTAR", "DSTARHKL", "DSTAR_HKL"}},
      {XS_QHKL, "Q_HKL", "QHKL", four_pi * stl, {"Q_HKL", "QHKL"}},
      {XS_THETA, "THETA_HKL", "THETA", 90.0, {"THETA", "TH", "TH_HKL", "THETAHKL", "THETA_HKL"}},
      {XS_2THETA, "2THETA_HKL", "2THETA", 180.0, {"2THETA", "2TH", "2TH_HKL", "2THETA_HKL", "TWO_THETA", "TWO_THETA_HKL"}}};
  for (const Conversion& c : rows)
    if (one_of(k, c.spellings)) return &c;
  return nullptr;
}

bool is_composition(std::string_view k) { return one_of(k, {"SFAC", "CONT", "CHEM", "CHEM_FORM", "CHEMICAL_FORMULA"}); }
bool is_mu(std::string_view k) {
  return one_of(k, {"MU", "CALC_MU", "MU_CALC", "ABSORPTION", "ABSORPTION_CALC", "CALC_ABSORPTION"});
}

// Reads the nb_arg argument words as reals into `out`; false (after the
// read-error line naming the keyword) when one is not a number.
bool read_values(std::string_view keyword, std::array<float, MAX_X_SPACE_VALUES>& out) {
  std::array<float, MAX_X_SPACE_VALUES> v{};
  for (int i = 0; i < nb_arg && i < MAX_X_SPACE_VALUES; ++i)
    if (!read_free_real(brtl::trim(arg_string[static_cast<std::size_t>(i)]), v[static_cast<std::size_t>(i)])) {
      WRITE_READ_ERROR_LINE(keyword);
      return false;
    }
  out = v;
  return true;
}

// The species chain of SFAC, CONT and CHEM.
void run_composition() {
  if (!(CHEM_KNOWN || CONT_KNOWN || SFAC_UNIT_KNOWN)) return;
  ATOMIC_IDENTIFICATION("");
  if (!SPECIES_IDENTIFIED) return;
  if (CELL_KNOWN && UNIT_CELL.volume < 0.1f) VOLUME_CALCULATION("no_out");
  if (CELL_KNOWN) ATOMIC_DENSITY_CALCULATION();
  if (Z_KNOWN) MOLECULAR_WEIGHT();
  if (CELL_KNOWN) {
    if (Z_KNOWN) DENSITY_CALCULATION();
    ABSORPTION_CALCULATION();
  }
}

}  // namespace

bool too_many_arguments(std::string_view keyword) {
  if (COUNT_WORDS(arg_line) <= static_cast<int>(arg_string.size())) return false;
  EXTRA_WORDS_REFUSED = true;
  WRITE_INFO("");
  WRITE_INFO("  !! Too many arguments for " + std::string(keyword) + " keyword (max = " +
             std::to_string(arg_string.size()) + ") !!");
  WRITE_INFO("");
  return true;
}

bool IDENTIFICATION_RECIP_CHEM_KEYWORDS(std::string_view k) {
  if (const Conversion* c = conversion_of(k)) {
    auto& count = nb_x_space_values[static_cast<std::size_t>(c->kind)];
    if (nb_arg == 0) {
      CHECK_ARG_NB("0", c->name);
      return true;
    }
    // A refused line lists nothing.
    count = 0;
    if (too_many_arguments(c->name)) return true;
    std::array<float, MAX_X_SPACE_VALUES> v{};
    if (!read_values(c->name, v)) return true;
    for (int i = 0; i < nb_arg && i < MAX_X_SPACE_VALUES; ++i)
      if (!KEYWORD_VALUE_IN_RANGE(v[static_cast<std::size_t>(i)], 0.0, c->bound, c->name,
                                  brtl::trim(arg_string[static_cast<std::size_t>(i)])))
        return true;
    x_space_values[static_cast<std::size_t>(c->kind)] = v;
    count = nb_arg;
    return true;
  }
  if (k == "TRANSMISSION") {
    if (nb_arg == 0) {
      CHECK_ARG_NB("0", "TRANSMISSION");
      return true;
    }
    // The thicknesses of an earlier line stay when this one is refused.
    std::array<float, MAX_X_SPACE_VALUES> v{};
    if (too_many_arguments("TRANSMISSION") || !read_values("TRANSMISSION", v)) return true;
    for (int i = 0; i < MAX_TRANSMISSION_DIMS; ++i) transmission_dims[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
    nb_transmission_dims = nb_arg;
    transmission_on = true;
    return true;
  }
  return false;
}

bool RUN_RECIP_CHEM_KEYWORD(std::string_view k) {
  if (const Conversion* c = conversion_of(k)) {
    if (nb_x_space_values[static_cast<std::size_t>(c->kind)] > 0) X_SPACE_CALCULATION(c->mode);
    return true;
  }
  if (k == "TRANSMISSION") return true;
  if (k == "HKL") {
    if (HKL_COUNT > 0) CALCUL_DHKL();
    return true;
  }
  if (is_composition(k)) {
    run_composition();
    return true;
  }
  if (is_mu(k)) {
    if (MU_REQUESTED) ABSORPTION_ROUTINE();
    return true;
  }
  if (k == "SIZE" || k == "CRYSTAL_SIZE") {
    if (SIZE_KNOWN) {
      GET_CRYSTAL_SIZE_MIN_MAX();
      CRYSTAL_VOLUME_CALCULATION("out");
    }
    return true;
  }
  return false;
}

}  // namespace tessor
