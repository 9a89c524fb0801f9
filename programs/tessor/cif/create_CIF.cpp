// The CIF item writer: one group of CIF lines per selector, from the job
// state, appended to the CIF output stream; section headers and cell
// parameters with their uncertainties.
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "help/tessor_help.h"
#include "tessor_calculations.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_io_console.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_tables.h"
#include "tessor_structure.h"
#include "tessor_writers.h"

namespace tessor {

namespace {

namespace cs = BRTL_Crystallographic_Symmetry;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

// The order is shared: cell_param and cell_param_esd list their values in the same order, and
// WRITE_CIF_CELL_PARAMETER takes index 1 to 7 for places 0 to 6. A name moved here must be moved
// there too.
constexpr std::string_view cell_names[7] = {"_cell_length_a",   "_cell_length_b",    "_cell_length_c",
                                            "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma",
                                            "_cell_volume"};
// The line is 80 characters long, "#", 78 dashes and "#". TIDY_CIF_LINES knows a section frame by
// exactly this length and pattern, so another width would stop it from dropping repeated section
// headers.
const std::string sep_line = "#" + std::string(78, '-') + "#";

std::string t(std::string_view s) { return std::string(brtl::trim(s)); }
// The first character after the blanks decides, so a blank text, "?" and any longer text that
// begins with "?" count as unknown.
bool unknown(std::string_view s) {
  const std::string_view v = brtl::trim(s);
  return v.empty() || v[0] == '?';
}

// The name in `width` columns and the value as a CIF token ("?" when
// blank, quoted when it holds blanks, a text field when quotes forbid it).
void item(std::string_view name, std::size_t width, std::string_view value) {
  const std::vector<std::string> v = CIF_VALUE_LINES(value);
  if (v.size() == 1) {
    // The width grows to the length of the name plus one where needed, so a long name still has a
    // blank before its value. A 41-character name asked for in 40 columns takes 42.
    CIF_OUT(brtl::pad(name, std::max(width, name.size() + 1)) + v[0]);
    return;
  }
  // More than one line means a text field. Its ";" marks must stand in column 1, so the name gets
  // a line of its own and the field lines follow without padding.
  CIF_OUT(name);
  for (const std::string& l : v) CIF_OUT(l);
}
// The name in `width` columns followed by a number field as written.
void number(std::string_view name, std::size_t width, const std::string& field) {
  CIF_OUT(brtl::pad(name, std::max(width, name.size() + 1)) + field);
}
// The same, the value always quoted ("'?'" for a blank one).
void quoted(std::string_view name, std::size_t width, std::string_view value) {
  const std::string v = t(value);
  const std::vector<std::string> lines = CIF_VALUE_LINES(v.empty() ? "?" : v);
  // True when CIF_VALUE_LINES gave the value back without quotes, so that they must be added here.
  // P21 is such a value and becomes 'P21'; item then finds it already quoted and leaves it so. "P
  // 21/c" is not, and gets its quotes from item.
  const bool bare = lines.size() == 1 && lines[0] == (v.empty() ? "?" : v) && lines[0][0] != '\'' && lines[0][0] != '"';
  item(name, width, bare && lines[0].back() != '\'' ? "'" + lines[0] + "'" : (v.empty() ? "?" : v));
}

// The widest label sets the column for the whole list, with 4 as the least, so the rows line up
// whichever atoms are written. Atoms are counted from 1 to ATOM_COUNT.
int label_width() {
  std::size_t w = 4;
  for (int n = 1; n <= ATOM_COUNT; ++n) w = std::max(w, brtl::trim(ATOM_LABEL[static_cast<std::size_t>(n)].view()).size());
  return static_cast<int>(w);
}
// A blank label is written "?", since an empty one would leave the row a value short of its loop's
// names.
std::string label(int n, int width) {
  const std::string l = t(ATOM_LABEL[static_cast<std::size_t>(n)].view());
  return brtl::pad(l.empty() ? "?" : l, static_cast<std::size_t>(width));
}
// The same "?" rule as for labels keeps the type column filled.
std::string type_of(int n) {
  const std::string s = t(ATOM_SYMBOL[static_cast<std::size_t>(n)].view());
  return brtl::pad(s.empty() ? "?" : s, 4);
}
// The match is exact and in lower case. It decides both the Uani or Uiso mark in atoms and whether
// the atom has a row in the anisotropic loop, so the two agree.
bool aniso(int n) { return brtl::trim(ATOM_ADP_TYPE[static_cast<std::size_t>(n)].view()) == "aniso"; }

// The operators of the current group as "x,y,z" texts: the group's own
// (also of a group known by its operators only), else the operators given.
std::vector<std::string> operators() {
  std::vector<std::string> ops;
  // When an archive is being made, the operators held for it win over those of the group and those
  // given.
  if (create_archive && !archive_operators.empty()) return archive_operators;
  if (group_has_operators()) {
    // Bounded by the multiplicity and by the size of the table, whichever is smaller. This table
    // starts at 0, the operators given below start at 1.
    for (int i = 0; i < SPG.Multiplicity && i < static_cast<int>(SPG.SymopSymb.size()); ++i)
      ops.push_back(t(SPG.SymopSymb[static_cast<std::size_t>(i)].view()));
  } else {
    for (int i = 1; i <= SYMM_OP_COUNT; ++i) {
      const auto& x = SYMM_OP_XYZ[static_cast<std::size_t>(i)];
      ops.push_back(t(x[0].view()) + ", " + t(x[1].view()) + ", " + t(x[2].view()));
    }
  }
  return ops;
}

void space_group() {
  CIF_OUT("");
  // Number 0 marks a group without a table entry. The four names are still written then, with a
  // quoted "?" where no value is known.
  if (SPG.Number != 0) {
    item("_space_group_crystal_system", 41, brtl::lower(t(SPG.Crystal_System.view())));
    quoted("_space_group_name_H-M_alt", 41, SPG.HM_Symbol.view());
    quoted("_space_group_name_Hall", 41, cs::hall_symbol_in_notation_case(t(SPG.Hall_Symbol.view())));
    number("_space_group_IT_number", 41, edit_i(SPG.Number, 3));
  } else {
    // A setting no table names may have a Hall symbol of its own.
    const std::string hall =
        group_has_operators() ? cs::hall_symbol_in_notation_case(t(SPG.Hall_Symbol.view())) : std::string();
    for (std::string_view n : {"_space_group_crystal_system", "_space_group_name_H-M_alt", "_space_group_name_Hall",
                               "_space_group_IT_number"})
      if (n == "_space_group_name_Hall" && !hall.empty())
        quoted(n, 41, hall);
      else
        number(n, 41, "'?'");
  }
  // Without any operator known the loop is left out: a loop needs values.
  const std::vector<std::string> ops = operators();
  if (!ops.empty()) {
    CIF_OUT("loop_");
    CIF_OUT("  _space_group_symop_operation_xyz");
    // Operators made from three parts hold blanks after their commas, so each needs quotes to be
    // read as a single value.
    for (const std::string& o : ops) CIF_OUT("'" + o + "'");
  }
  CIF_OUT("");
}

void space_group_pymol() {
  // The same facts as space_group under the older _symmetry_ names, but the operators come from
  // SYMM_OP_XYZ, which is filled from the group first if it is empty.
  if (SPG.Number != 0) {
    item("_symmetry_cell_setting", 41, SPG.Crystal_System.view());
    quoted("_symmetry_space_group_name_H-M", 40, SPG.HM_Symbol.view());
    quoted("_symmetry_space_group_name_Hall", 40, cs::hall_symbol_in_notation_case(t(SPG.Hall_Symbol.view())));
    number("_symmetry_Int_Tables_number", 41, edit_i(SPG.Number, 3));
  } else {
    for (std::string_view n : {"_symmetry_cell_setting", "_symmetry_space_group_name_H-M",
                               "_symmetry_space_group_name_Hall", "_symmetry_Int_Tables_number"})
      number(n, 41, "'?'");
  }
  // This changes the job state and not just the output: SYMM_OP_XYZ and SYMM_OP_COUNT keep the
  // group's operators after the call. Operators already given are not overwritten.
  if (SYMM_OP_COUNT == 0 && group_has_operators()) {
    // The group's operators become the operators given, in three parts each.
    const int m = std::min({SPG.Multiplicity, static_cast<int>(SPG.SymopSymb.size()), MAX_SYMM_OPS});
    // The parts go to places 1 to m while the group's texts are read from 0. The limit m also
    // respects MAX_SYMM_OPS.
    for (int i = 1; i <= m; ++i) {
      const std::string s = t(SPG.SymopSymb[static_cast<std::size_t>(i - 1)].view());
      auto& x = SYMM_OP_XYZ[static_cast<std::size_t>(i)];
      // The text is cut at its first two commas. In "-x, y+1/2, -z" they are at 2 and 9, which
      // gives "-x", "y+1/2" and "-z" after trimming. A comma that is not there leaves the later
      // parts empty.
      const std::size_t a = s.find(','), b = a == std::string::npos ? a : s.find(',', a + 1);
      x[0] = t(s.substr(0, a));
      x[1] = a == std::string::npos ? std::string() : t(s.substr(a + 1, b == std::string::npos ? b : b - a - 1));
      x[2] = b == std::string::npos ? std::string() : t(s.substr(b + 1));
    }
    SYMM_OP_COUNT = m;
  }
  // Returning before the header avoids a loop that has names but no rows.
  if (SYMM_OP_COUNT == 0) return;
  CIF_OUT("loop_");
  CIF_OUT("_symmetry_equiv_pos_site_id");
  CIF_OUT("_symmetry_equiv_pos_as_xyz");
  for (int i = 1; i <= SYMM_OP_COUNT; ++i) {
    const auto& x = SYMM_OP_XYZ[static_cast<std::size_t>(i)];
    CIF_OUT(std::to_string(i) + " '" + t(x[0].view()) + ", " + t(x[1].view()) + ", " + t(x[2].view()) + "'");
  }
}

void cell_param() {
  CIF_OUT("");
  const auto& c = UNIT_CELL;
  // Same order as cell_names: three lengths, three angles, the volume. These are the plain
  // numbers; cell_param_esd writes the ones with uncertainties.
  const float v[7] = {c.param[0], c.param[1], c.param[2], c.angle[0], c.angle[1], c.angle[2], c.volume};
  // The names are padded, so that a field wider than its F10.5 keeps a
  // blank before it.
  for (int i = 0; i < 7; ++i) CIF_OUT(brtl::pad(cell_names[i], 35) + brtl::fmt::free_field(v[i], 11, 5));
  item("_cell_measurement_temperature", 40, CIF_parameter.cell_measurement_temperature.view());
}

void cell_param_esd() {
  // Must run before the texts are tested, because it can fill b and c from a. Called later, those
  // lengths would be judged, and written, with what they held before.
  CHECK_CELL_PARAM();
  const CIF_PARAMETER_TYPE& c = CIF_parameter;
  const Text256* texts[7] = {&c.cell_length_a,   &c.cell_length_b,   &c.cell_length_c,   &c.cell_angle_alpha,
                             &c.cell_angle_beta, &c.cell_angle_gamma, &c.cell_volume};
  for (int i = 0; i < 7; ++i) {
    // A text held in CIF_parameter is written as it stands; otherwise the value is built from
    // UNIT_CELL. The other function counts from 1, hence i + 1.
    if (unknown(texts[i]->view()))
      WRITE_CIF_CELL_PARAMETER(i + 1);
    else
      item(cell_names[i], 39, texts[i]->view());
  }
  item("_cell_formula_units_Z", 38, c.cell_formula_units_Z.view());
  item("_cell_measurement_temperature", 38, c.cell_measurement_temperature.view());
}

void ub_lines() {
  static constexpr std::string_view names[9] = {
      "_diffrn_orient_matrix_UB_11", "_diffrn_orient_matrix_UB_21", "_diffrn_orient_matrix_UB_31",
      "_diffrn_orient_matrix_UB_12", "_diffrn_orient_matrix_UB_22", "_diffrn_orient_matrix_UB_32",
      "_diffrn_orient_matrix_UB_13", "_diffrn_orient_matrix_UB_23", "_diffrn_orient_matrix_UB_33"};
  // The names run down the columns of the matrix, so j is the column and i the row: j = 1, i = 0
  // picks names[3], UB_12, and UB_matrix[0][1].
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      number(names[3 * j + i], 29, edit_f(UB_matrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 10, 7));
}

void atoms() {
  // The occupancy is the fraction of the site occupied (not the SHELX-style
  // value weighted by the site multiplicity).  The atom keyword names the atom just read; a whole list starts at the
  // first atom given.
  const int first = CIF_ATOM_INDEX > 0 ? CIF_ATOM_INDEX : std::max(CIF_ATOM_FIRST, 1);
  // The index serves one call. With five atoms held and index 5, row 5 alone is written; the next
  // call finds 0 and starts from CIF_ATOM_FIRST, or from 1 if that is smaller.
  CIF_ATOM_INDEX = 0;
  const int w = label_width();
  for (int n = first; n <= ATOM_COUNT; ++n) {
    const auto& x = ATOM_COORD[static_cast<std::size_t>(n)];
    // Eight values in the order of the names written by ATOMS_HEADER_LOOP. The count matters as
    // well: TIDY_CIF_LINES gives a row that stands apart from its loop to the latest loop of the
    // block with as many columns.
    CIF_OUT(label(n, w) + " " + type_of(n) + brtl::fmt::free_field(x[0], 10, 5) + brtl::fmt::free_field(x[1], 9, 5) +
            brtl::fmt::free_field(x[2], 9, 5) + brtl::fmt::free_field(ATOM_UEQ[static_cast<std::size_t>(n)], 9, 5) +
            (aniso(n) ? " Uani" : " Uiso") + brtl::fmt::free_field(ATOM_OCC_PERC[static_cast<std::size_t>(n)], 9, 5));
  }
}

void atoms_aniso() {
  const int w = label_width();
  for (int n = 1; n <= ATOM_COUNT; ++n) {
    if (!aniso(n)) continue;
    const auto& u = ATOM_ADP[static_cast<std::size_t>(n)];  // U11 U22 U33 U12 U13 U23
    std::string row = label(n, w);
    // The loop header lists U23, U13, U12 after the diagonal terms, while the array holds U12,
    // U13, U23. Reading places 5, 4, 3 turns them round; header and index list must change
    // together.
    for (int k : {0, 1, 2, 5, 4, 3}) row += brtl::fmt::free_field(u[static_cast<std::size_t>(k)], 10, 5);
    CIF_OUT(row);
  }
}

void atoms_pymol() {
  // This group writes its own header, unlike atoms, and its rows hold just the five values named
  // here.
  for (std::string_view n : {"loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
                             "_atom_site_fract_y", "_atom_site_fract_z"})
    CIF_OUT(n);
  const int w = label_width();
  for (int n = 1; n <= ATOM_COUNT; ++n) {
    const auto& x = ATOM_COORD[static_cast<std::size_t>(n)];
    CIF_OUT(label(n, w) + " " + type_of(n) + brtl::fmt::free_field(x[0], 10, 5) + brtl::fmt::free_field(x[1], 9, 5) +
            brtl::fmt::free_field(x[2], 9, 5));
  }
}

void p4p_file() {
  // Opening puts a new stream on top of those already open, and CIF_OUT writes to the top one. The
  // stream is left open, so later groups go to P4P.cif until it is closed. If it cannot be opened,
  // nothing is written.
  if (!OPEN_CIF_OUTPUT("P4P.cif")) return;
  TEXT_MODULE::DEF_CIF_FILE_TITLE();
  for (int i = 1; i <= 10; ++i) CIF_OUT(TEXT_MODULE::CIF_FILE_TITLE_LINES[static_cast<std::size_t>(i)].view());
  CIF_OUT("");
  CIF_OUT("data_P4P");
  CIF_OUT("");
}

// Experiment groups.

void absorption() {
  WRITE_CIF_SECTION("ABSORPTION CORRECTION");
  // The computed value is in cm-1 and the factor 0.1 turns it into mm-1, so 12.5 is written 1.250.
  // A computed value of zero or less is written "?".
  const std::string_view name = "_exptl_absorpt_coefficient_mu";
  // The value of a CIF read first, else the one of the absorption listing,
  // else the one computed (cm-1).
  if (!unknown(CIF_parameter.exptl_absorpt_coefficient_mu.view()))
    item(name, 54, CIF_parameter.exptl_absorpt_coefficient_mu.view());
  else if (!unknown(ABS_MU_TEXT.view()))
    number(name, 54, t(ABS_MU_TEXT.view()));
  else
    number(name, 54, absorption_mu > 0.0f ? edit_f(0.1f * absorption_mu, 7, 3) : "?");
}

void tmin() {
  const std::string_view name = "_exptl_absorpt_correction_T_min";
  // Three cases for a positive minimum. With archive_change and both a maximum and a ratio, the
  // minimum is their product: 0.95 and 0.8 give 0.760. With archive_change alone it is scaled by
  // 0.985, so 0.8 gives 0.788. Otherwise it is written unchanged. A minimum of zero or less gives
  // "?" whatever the others hold.
  const float tmin = transmission_min, tmax = transmission_max;
  if (tmin <= 0.0f)
    number(name, 54, "?");
  else if (archive_change && tmax > 0.0f && SADABS_ratio > 0.0f)
    number(name, 54, edit_f(tmax * SADABS_ratio, 7, 3));
  else
    number(name, 54, edit_f(archive_change ? 0.985f * tmin : tmin, 7, 3));
}

void tmax() {
  number("_exptl_absorpt_correction_T_max", 54, transmission_max > 0.0f ? edit_f(transmission_max, 7, 3) : "?");
  // The remark of the absorption listing read (its transmission line).
  if (create_archive || unknown(ABS_TRANSMISSION_LINE.view())) return;
  CIF_OUT("");
  CIF_OUT("#-------------------------------- Remark --------------------------------------#");
  // Padding to 79 and adding "#" brings the line to the 80 characters of sep_line.
  CIF_OUT(brtl::pad(TWINABS_MODE ? "# TWINABS output:" : "# SADABS output:", 79) + "#");
  WRITE_CIF_LINE(t(ABS_TRANSMISSION_LINE.view()));
  CIF_OUT("# The ratio of these values is more reliable than their absolute values!       #");
  // A maximum of 0 gives a "?" set in the same eight columns as the number, which avoids a
  // division by zero.
  WRITE_CIF_LINE("Ratio of Min/Max transmission: " + std::string(12, ' ') +
                 (ABS_T_MAX != 0.0f ? edit_f(ABS_T_MIN / ABS_T_MAX, 8, 4) : std::string("       ?")));
  CIF_OUT(sep_line);
}

// Both device and the COMPUTER_PROGRAMS group come here, so one block can get this header and
// these items twice. TIDY_CIF_LINES then keeps one header, and each item at its first place with
// its last value. With all false only the header is written.
void computing(bool all) {
  const CIF_PARAMETER_TYPE& c = CIF_parameter;
  WRITE_CIF_SECTION("COMPUTER PROGRAMS USED");
  if (all) {
    item("_computing_data_collection", 33, c.COMPUTING_data_collection.view());
    item("_computing_cell_refinement", 33, c.COMPUTING_cell_refinement.view());
    item("_computing_data_reduction", 33, c.COMPUTING_data_reduction.view());
  }
}

void device(std::string_view selector) {
  const CIF_PARAMETER_TYPE& c = CIF_parameter;
  // The first three characters cover D8V, D8V_MO and D8V_CU alike; these add the detector
  // resolution and the source current and voltage to the items that APEX also gets.
  const bool d8v = selector.substr(0, 3) == "D8V";
  WRITE_CIF_SECTION("DATA COLLECTION");
  item("_diffrn_measurement_device_type", 35, c.MEASUREMENT_device_type.view());
  item("_diffrn_measurement_method", 35, c.MEASUREMENT_method.view());
  item("_diffrn_detector", 35, c.MEASUREMENT_detector.view());
  if (d8v) item("_diffrn_detector_area_resol_mean", 35, c.DIFFRACTION_detector_area.view());
  item("_diffrn_radiation_wavelength", 35, c.RADIATION_wavelength.view());
  item("_diffrn_radiation_type", 35, c.RADIATION_type.view());
  item("_diffrn_radiation_probe", 35, c.RADIATION_probe.view());
  item("_diffrn_radiation_source", 35, c.RADIATION_source.view());
  item("_diffrn_radiation_monochromator", 35, c.RADIATION_monochromator.view());
  if (d8v) {
    item("_diffrn_source_current", 35, c.DIFFRACTION_source_current.view());
    item("_diffrn_source_voltage", 35, c.DIFFRACTION_source_voltage.view());
  }
  computing(true);
}

void data_limits() {
  using namespace HKL_MODULE;
  CIF_OUT("");
  number("_diffrn_reflns_number", 40, edit_i(n_ref, 6));
  // The limits below start from reflection 1, so at least one must exist. An empty list gets its
  // count and nothing more.
  if (n_ref <= 0) return;
  // Starting from the first reflection, and not from 0, keeps the limits true when an index never
  // reaches 0: h from 2 to 7 gives 2 and 7.
  int lo[3] = {h(1), k(1), l(1)}, hi[3] = {h(1), k(1), l(1)};
  float tlo = Theta_hkl(1), thi = Theta_hkl(1);
  for (int i = 1; i <= n_ref; ++i) {
    const int v[3] = {h(i), k(i), l(i)};
    for (int j = 0; j < 3; ++j) {
      lo[j] = std::min(lo[j], v[j]);
      hi[j] = std::max(hi[j], v[j]);
    }
    tlo = std::min(tlo, Theta_hkl(i));
    thi = std::max(thi, Theta_hkl(i));
  }
  const char axis[3] = {'h', 'k', 'l'};
  for (int j = 0; j < 3; ++j) {
    number(std::string("_diffrn_reflns_limit_") + axis[j] + "_min", 40, edit_i(lo[j], 6));
    number(std::string("_diffrn_reflns_limit_") + axis[j] + "_max", 40, edit_i(hi[j], 6));
  }
  // The theta limits are written only when both the cell and the wavelength were given.
  if (keyword_CELL && keyword_WAVE) {
    number("_diffrn_reflns_theta_min", 40, edit_f(tlo, 6, 2));
    number("_diffrn_reflns_theta_max", 40, edit_f(thi, 6, 2));
  }
}

void hkl_data() {
  using namespace HKL_MODULE;
  WRITE_CIF_SECTION("HKL DATA");
  // F9.2 holds -99999.99 to 999999.99: larger values are divided by 10, the
  // sigmas with them, as often as needed (the columns are read back fixed).
  float big = 0.0f;
  // A negative value loses a column to its sign, so it counts ten times: -250000 weighs as 2500000
  // and asks for divisor 10, giving -25000.00. A positive 2500000 also asks for 10 and gives
  // 250000.00.
  for (int i = 1; i <= n_ref; ++i) big = std::max({big, F2(i), -10.0f * F2(i), sig_F2(i)});
  long long divisor = 1;
  while (big / static_cast<float>(divisor) > 999999.99f) divisor *= 10;
  // The scaling is told on the console and in the CIF itself, since a reader of the loop could not
  // see it from the numbers.
  if (divisor > 1) {
    WRITE_INFO("");
    WRITE_INFO("  > F2 and sigmas of the CIF reflection loop have been divided by " + std::to_string(divisor));
    WRITE_INFO("");
    WRITE_CIF_LINE("F2 and sigmas have been divided by " + std::to_string(divisor));
  }
  for (std::string_view n : {"loop_", "_refln_index_h", "_refln_index_k", "_refln_index_l", "_refln_F_squared_meas",
                             "_refln_F_squared_sigma", "_refln_scale_group_code"})
    CIF_OUT(n);
  const float d = static_cast<float>(divisor);
  // Fixed columns of 4, 5, 5, 9, 9 and 5 characters, in the order of the six names above. One
  // divisor serves the whole list, so the ratio of F2 to sigma stays the same but for rounding.
  for (int i = 1; i <= n_ref; ++i)
    CIF_OUT(edit_i(h(i), 4) + edit_i(k(i), 5) + edit_i(l(i), 5) + edit_f(F2(i) / d, 9, 2) + edit_f(sig_F2(i) / d, 9, 2) +
            edit_i(code(i), 5));
}

void crystal_information() {
  const CIF_PARAMETER_TYPE& c = CIF_parameter;
  WRITE_CIF_SECTION("CRYSTAL INFORMATION");
  item("_exptl_crystal_description", 39, c.exptl_crystal_description.view());
  item("_exptl_crystal_colour", 39, c.exptl_crystal_colour.view());
  GET_CRYSTAL_SIZE_MIN_MAX();
  // The order is min, max, mid, while the items below go max, mid, min; hence the indices 1, 2, 0.
  const std::array<float, 3> s{crystal_size_min, crystal_size_max, crystal_size_mid};
  // f6.3, with more decimals for a size that needs them to read back
  // (0.0003 mm) and one of 100 mm written whole.
  const auto size = [](float v) { return crystal_size_field(v, 7).substr(1); };
  number("_exptl_crystal_size_max", 39, keyword_SIZE ? size(s[1]) : "?");
  number("_exptl_crystal_size_mid", 39, keyword_SIZE ? size(s[2]) : "?");
  number("_exptl_crystal_size_min", 39, keyword_SIZE ? size(s[0]) : "?");
  // Without faces the loop is left out, names included.
  if (FACE_COUNT != 0) {
    CIF_OUT("");
    for (std::string_view n : {"loop_", "_exptl_crystal_face_index_h", "_exptl_crystal_face_index_k",
                               "_exptl_crystal_face_index_l", "_exptl_crystal_face_perp_dist"})
      CIF_OUT(n);
    // The second bound keeps the index inside FACE_LINE should the count be larger than MAX_FACES.
    for (int i = 1; i <= FACE_COUNT && i <= MAX_FACES; ++i) CIF_OUT(t(FACE_LINE[static_cast<std::size_t>(i)].view()));
  }
  if (!create_archive) CIF_OUT("");
}

std::string formula_sum() {
  // The formula of a CIF read comes first, then the one held in CHEMICAL_FORMULA_SUM. The result
  // is never blank: with neither known it is "?", which chemical_2 tests before it writes a
  // weight.
  if (!unknown(CIF_parameter.chemical_formula_sum.view())) return t(CIF_parameter.chemical_formula_sum.view());
  return brtl::trim(CHEMICAL_FORMULA_SUM.view()).empty() ? "?" : t(CHEMICAL_FORMULA_SUM.view());
}

void chemical_2() {
  // The common name is optional and is left out when unknown, whereas the formula and the weight
  // are written in every case, with "?" if need be.
  if (!unknown(CHEMICAL_NAME_COMMON.view())) quoted("_chemical_name_common", 39, CHEMICAL_NAME_COMMON.view());
  const std::string f = formula_sum();
  quoted("_chemical_formula_sum", 39, f);
  number("_chemical_formula_weight", 40, unknown(f) ? "?" : edit_f(MOLECULE_WEIGHT, 8, 2));
  CIF_OUT(" ");
}

void crystal_density() {
  const CIF_PARAMETER_TYPE& c = CIF_parameter;
  item("_exptl_crystal_density_meas", 38, c.exptl_crystal_density_meas.view());
  item("_exptl_crystal_density_diffrn", 38, c.exptl_crystal_density_diffrn.view());
  item("_exptl_crystal_density_method", 38, c.exptl_crystal_density_method.view());
  item("_exptl_crystal_F_000", 38, c.exptl_crystal_F_000.view());
  // An open text field with "?" as its content. The closing ";" is needed: without it the lines
  // that follow would be taken as part of the text.
  for (std::string_view l : {"_exptl_special_details", ";", " ?", ";"}) CIF_OUT(l);
}

void refinement_info() {
  WRITE_CIF_SECTION("REFINEMENT INFORMATION");
  // No line of the text may begin with ";" except the last, because that character in column 1
  // ends the field.
  for (std::string_view l :
       {"_refine_special_details", ";", "Refinement of F^2^ against ALL reflections.  The weighted R-factor wR and",
        "goodness of fit S are based on F^2^, conventional R-factors R are based",
        "on F, with F set to zero for negative F^2^. The threshold expression of",
        "F^2^ > 2sigma(F^2^) is used only for calculating R-factors(gt) etc. and is",
        "not relevant to the choice of reflections for refinement.  R-factors based",
        "on F^2^ are statistically about twice as large as those based on F, and R-",
        "factors based on ALL data will be even larger.", ";"})
    CIF_OUT(l);
  // These three are fixed words and do not depend on the job state.
  number("_refine_ls_structure_factor_coef", 40, "Fsqd");
  number("_refine_ls_matrix_type", 40, "full");
  number("_refine_ls_weighting_scheme", 40, "calc");
}

void molecular_geometry() {
  WRITE_CIF_SECTION("MOLECULAR GEOMETRY");
  // As in refinement_info, the two ";" lines enclose the text and must stay in column 1. The text
  // is fixed.
  for (std::string_view l :
       {"_geom_special_details", ";", " All esds (except the esd in the dihedral angle between two l.s. planes)",
        " are estimated using the full covariance matrix.  The cell esds are taken",
        " into account individually in the estimation of esds in distances, angles",
        " and torsion angles; correlations between esds in cell parameters are only",
        " used when they are defined by crystal symmetry.  An approximate (isotropic)",
        " treatment of cell esds is used for estimating esds involving l.s. planes.", ";"})
    CIF_OUT(l);
}

const std::unordered_map<std::string_view, std::function<void()>>& groups() {
  // Built once, at the first call. The keys are views of string literals, which live as long as
  // the program. The functions capture nothing and read the job state when they run, so a group
  // shows the values of that moment.
  static const std::unordered_map<std::string_view, std::function<void()>> g = {
      {"UNIT_CELL_INFO", [] { WRITE_CIF_SECTION("UNIT CELL INFORMATION"); }},
      {"CELL_PARAM", cell_param},
      {"CELL_PARAM_ESD", cell_param_esd},
      {"CIF_THMIN,CIF_THMAX",
       [] {
         // The selector of this group is one string with a comma in it, not two selectors; both
         // names must be given together, without a blank.
         item("_cell_measurement_reflns_used", 39, CIF_parameter.cell_measurement_reflns_used.view());
         item("_cell_measurement_theta_min", 39, CIF_parameter.cell_measurement_theta_min.view());
         item("_cell_measurement_theta_max", 39, CIF_parameter.cell_measurement_theta_max.view());
       }},
      {"WAVE", [] { number("_diffrn_radiation_wavelength", 40, edit_f(WAVELENGTH, 10, 5)); }},
      {"CELL_WAVE", [] { item("_cell_measurement_wavelength", 40, CIF_parameter.cell_measurement_wavelength.view()); }},
      {"ZUNIT", [] { number("_cell_formula_units_Z", 41, edit_f(Z_UNIT_REAL, 4, 1)); }},
      {"SPACE_GROUP", space_group},
      {"SPACE_GROUP_PYMOL", space_group_pymol},
      {"CRYSTAL_SYSTEM",
       [] {
         // Unknown values are "?", not a guess of the lowest symmetry.
         if (unknown(input_crystal_system.view()))
           number("_symmetry_cell_setting", 40, "?");
         else
           quoted("_symmetry_cell_setting", 40, input_crystal_system.view());
         // The symbol is tested apart from the crystal system, so one can be known while the other
         // is written "?".
         if (unknown(CIF_HM_SYMBOL.view()))
           number("_symmetry_space_group_name_H-M", 40, "?");
         else
           quoted("_symmetry_space_group_name_H-M", 40, CIF_HM_SYMBOL.view());
         CIF_OUT("");
       }},
      {"UB_MATRIX",
       [] {
         CIF_OUT("");
         WRITE_CIF_SECTION("ORIENTATION MATRIX");
         ub_lines();
         CIF_OUT("");
       }},
      {"MATRIX_SAINT",
       [] {
         WRITE_CIF_SECTION("ORIENTATION MATRIX");
         // The value carries its quotes in the literal, because CIF_OUT writes a line as given,
         // apart from trailing blanks.
         CIF_OUT("_diffrn_orient_matrix_type   'by SAINT Bruker-AXS'");
         ub_lines();
         CIF_OUT("");
       }},
      {"ATOMS_HEADER", [] { WRITE_CIF_SECTION("ATOMIC TYPES, COORDINATES AND THERMAL PARAMETERS"); }},
      {"ATOMS_HEADER_LOOP",
       [] {
         // Only the names: the rows come from the ATOM group. Adding or moving a name here means
         // changing the row built in atoms.
         CIF_OUT("loop_");
         for (std::string_view n : {"_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
                                    "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_U_iso_or_equiv",
                                    "_atom_site_adp_type", "_atom_site_occupancy"})
           CIF_OUT("   " + std::string(n));
       }},
      {"ATOM", atoms},
      {"ATOMS_ANISO_HEADER",
       [] {
         // Whenever an atom is anisotropic: its rows need the loop.
         bool any = false;
         // Uses the same test as atoms_aniso, so the header is written exactly when at least one
         // row will follow.
         for (int n = 1; n <= ATOM_COUNT; ++n) any = any || aniso(n);
         if (!any) return;
         CIF_OUT(" loop_");
         for (std::string_view n : {"_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                                    "_atom_site_aniso_U_33", "_atom_site_aniso_U_23", "_atom_site_aniso_U_13",
                                    "_atom_site_aniso_U_12"})
           CIF_OUT("     " + std::string(n));
       }},
      {"ATOMS_ANISO", atoms_aniso},
      {"ATOMS_PYMOL", atoms_pymol},
      {"DIST",
       [] {
         // The header alone; DIST_values adds the rows, which need five values each. If none
         // follow, TIDY_CIF_LINES drops the empty loop, but a stream opened for appending is not
         // tidied.
         for (std::string_view n : {"", "loop_", "_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2",
                                    "_geom_bond_distance", "_geom_bond_site_symmetry_2", "_geom_bond_publ_flag"})
           CIF_OUT(n);
       }},
      {"DIST_values",
       [] {
         for (const auto& l : CONN_CIF_LINES) CIF_OUT(t(l.view()));
       }},
      {"ANG",
       [] {
         // Seven names, to be followed by the rows of ANG_values; the same rule on empty loops
         // holds as for the distances.
         for (std::string_view n : {"", "loop_", "_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2",
                                    "_geom_angle_atom_site_label_3", "_geom_angle", "_geom_angle_site_symmetry_1",
                                    "_geom_angle_site_symmetry_3", "_geom_angle_publ_flag"})
           CIF_OUT(n);
       }},
      {"ANG_values",
       [] {
         for (const auto& l : CONN_CIF_ANGLE_LINES) CIF_OUT(t(l.view()));
       }},
      {"P4P", p4p_file},
      {"IMPORT", CREATE_IMPORT_CIF},
      {"ABSORPTION", absorption},
      {"TMIN", tmin},
      {"TMAX", tmax},
      {"SADABS",
       [] {
         // The correction type and the process details of the program
         // (lines 1-4 of the references, 9-12 for TWINABS).
         CIF_OUT(t(SADABS_CORRECTION_TYPE.view()));
         for (int i = TWINABS_MODE ? 9 : 1, e = i + 4; i < e; ++i) CIF_OUT(t(SADABS_REFERENCES[static_cast<std::size_t>(i)].view()));
       }},
      {"SQUEEZE",
       [] {
         WRITE_CIF_SECTION("SQUEEZE RESULTS");
         // Starts at 2: READ_SQUEEZE_FILE stores the listing from 1, and its first line is not
         // copied to the CIF.
         for (int i = 2; i <= SQUEEZE_nb_lines && i <= MAX_SQUEEZE_LINES; ++i)
           CIF_OUT(t(SQUEEZE_lines[static_cast<std::size_t>(i)].view()));
       }},
      {"DATACOL",
       [] {
         const CIF_PARAMETER_TYPE& c = CIF_parameter;
         WRITE_CIF_SECTION("DATA COLLECTION");
         item("_diffrn_measurement_device_type", 40, c.MEASUREMENT_device_type.view());
         item("_diffrn_measurement_method", 40, c.MEASUREMENT_method.view());
         item("_diffrn_detector", 40, c.MEASUREMENT_detector.view());
         item("_diffrn_detector_area_resol_mean", 40, c.DIFFRACTION_detector_area.view());
       }},
      {"COMPUTER_PROGRAMS",
       [] {
         const CIF_PARAMETER_TYPE& c = CIF_parameter;
         // The three data collection programs are repeated here only for an archive; the four
         // items below are written in either case.
         computing(create_archive);
         quoted("_computing_structure_solution", 33, brtl::trim(c.COMPUTING_structure_solution.view()));
         item("_computing_structure_refinement", 33, c.COMPUTING_structure_refinement.view());
         item("_computing_molecular_graphics", 33, c.COMPUTING_molecular_graphics.view());
         quoted("_computing_publication_material", 33, c.COMPUTING_publication_material_2.view());
       }},
      {"APEX", [] { device("APEX"); }},
      {"D8V", [] { device("D8V"); }},
      {"D8V_MO", [] { device("D8V_MO"); }},
      {"D8V_CU", [] { device("D8V_CU"); }},
      {"DATA_LIMITS", data_limits},
      {"HKL_DATA", hkl_data},
      {"CRYSTAL_INFORMATION", crystal_information},
      {"F000", [] { number("_exptl_crystal_F_000", 46, edit_f(F000, 8, 1)); }},
      {"CHEMICAL_INFORMATION", [] { WRITE_CIF_SECTION("CHEMICAL INFORMATION"); }},
      {"CHEMICAL_2", chemical_2},
      {"CRYSTAL_DENSITY", crystal_density},
      {"REFINEMENT_INFO", refinement_info},
      {"MOLECULAR_GEOMETRY", molecular_geometry},
  };
  return g;
}

}  // namespace

void WRITE_CIF_FILE(std::string_view selector_in) {
  // Only trailing blanks are removed. The rest must match a key exactly, including case.
  const std::string_view selector = brtl::trim_right(selector_in);
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_file (" + std::string(selector) + ")");
  const auto& g = groups();
  const auto it = g.find(selector);
  // An unknown selector is not an error: it leaves one empty line in the output.
  if (it == g.end()) {
    CIF_OUT("");
    return;
  }
  it->second();
}

void WRITE_CIF_SECTION(std::string_view title) {
  // The order is part of a contract with TIDY_CIF_LINES, which looks for frame, title, frame on
  // consecutive lines and, for a title met before in the block, drops them with the blank lines
  // around them.
  CIF_OUT("");
  CIF_OUT(sep_line);
  CENTER_CIF_LINE(title);
  CIF_OUT(sep_line);
  CIF_OUT(" ");
}

void CREATE_ESD_STRING(int index, std::string& esd_text, std::string& format_esd, std::string& format_plain) {
  // Index 1 to 3 is a length, 4 to 6 an angle, 7 the volume. The max and min hold an index outside
  // that range within the arrays.
  const float s = index == 7 ? UNIT_CELL.volume_ESD
                  : index <= 3 ? UNIT_CELL.param_ESD[static_cast<std::size_t>(std::max(index, 1) - 1)]
                               : UNIT_CELL.angle_ESD[static_cast<std::size_t>(std::min(index, 6) - 4)];
  // CIF_CELL_VALUE repeats this choice of decimals and the two must agree, since the digits in
  // brackets count units of the last decimal: 0.005 is "5" with three decimals but "50" with four.
  const int d = index == 7 ? 3 : index <= 3 ? 4 : (INPUT_INS || keyword_INS_file) ? 3 : 4;
  format_esd = "(a,F10." + std::to_string(d) + ",3a)";
  format_plain = "(a,F10." + std::to_string(d) + ",a)";
  // value_format is shared state, not one of the output arguments. It is set even when the
  // uncertainty turns out to be zero, and keeps its former content from 100 up.
  if (s < 10.0f)
    value_format = "(F" + std::to_string(d + 2) + "." + std::to_string(d) + ")";
  else if (s < 100.0f)
    value_format = "(F" + std::to_string(d + 3) + "." + std::to_string(d) + ")";
  // The uncertainty in units of the last decimal, rounded by adding 0.5: 0.0012 with four decimals
  // gives 12.
  const long long k = static_cast<long long>(std::pow(10.0, d) * static_cast<double>(s) + 0.5);
  // An uncertainty that rounds to zero leaves esd_text as the caller set it, and so does one of
  // 100 or more further down. The caller must therefore give it a starting value.
  if (k == 0) return;
  // Below 1 the bare digits are used; from 1 on the text keeps its decimal point, so a volume
  // uncertainty of 1.234 is written "1.234" and not "1234".
  if (s < 1.0f)
    esd_text = std::to_string(k);
  else if (s < 10.0f)
    esd_text = brtl::adjustl(edit_f(s, d + 2, d));
  else if (s < 100.0f)
    esd_text = brtl::adjustl(edit_f(s, d + 3, d));
  esd_text = t(esd_text);
}

std::string CIF_CELL_VALUE(int i) {
  if (i < 1 || i > 7) return "?";
  const auto& c = UNIT_CELL;
  const float v = i == 7 ? c.volume : i <= 3 ? c.param[static_cast<std::size_t>(i - 1)] : c.angle[static_cast<std::size_t>(i - 4)];
  const int d = i == 7 ? 3 : i <= 3 ? 4 : (INPUT_INS || keyword_INS_file) ? 3 : 4;
  // The "?" is the mark that no uncertainty was set. If it is still there after the call, the
  // value is written without brackets.
  std::string esd = "?", f1, f2;
  CREATE_ESD_STRING(i, esd, f1, f2);
  // F10.d, or the value whole where that holds too few columns (the name
  // before it is padded).
  std::string value = brtl::fmt::free_field(v, 11, d).substr(1);
  // A length of 10.2345 with an uncertainty of 0.0012 ends as 10.2345(12).
  if (!esd.empty() && esd[0] != '?') value += "(" + esd + ")";
  return value;
}

void WRITE_CIF_CELL_PARAMETER(int i) {
  // An index outside 1 to 7 writes nothing, which also protects the lookup in cell_names.
  if (i < 1 || i > 7) return;
  CIF_OUT(brtl::pad(cell_names[i - 1], 36) + CIF_CELL_VALUE(i));
}

void CHECK_CELL_PARAM() {
  CIF_PARAMETER_TYPE& c = CIF_parameter;
  const std::string a = c.cell_length_a.str();
  const std::size_t k = a.find('(');
  // Nothing is changed unless the text of a has an uncertainty in brackets.
  if (k == std::string::npos) return;
  const std::string system = brtl::lower(t(SPG.Crystal_System.view()));
  // The copies lose the bracket: in a cubic cell 10.234(2) for a gives 10.234 for b and c.
  // Whatever b and c held is replaced.
  const std::string value = a.substr(0, k);
  if (system == "cubic") {
    c.cell_length_b = value;
    c.cell_length_c = value;
  } else if (system == "tetragonal" || system == "hexagonal" || system == "trigonal") {
    // Here c is independent of a and keeps its own text.
    c.cell_length_b = value;
  }
}

}  // namespace tessor
