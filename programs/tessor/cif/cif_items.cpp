// The descriptive items of a structure CIF taken over into the job.
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "brtl_numeric.h"
#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

namespace {

// What the structure CIF read last put into the job's items, each with the
// value it replaced: a structure read after it takes its own, and what the
// earlier file gave and the new one does not goes back (a second READ_CIF
// wrote the first file's cell texts, Z, colour and description into the
// CIF of the second structure).  A value changed since, by the user or a
// file of the experiment, stays.
std::vector<std::function<void()>> structure_items;
// True only while READ_STRUCTURE_CIF_ITEMS runs. The import readers use the same take() and
// read_crystal_size(), but what they set is then not recorded and stays.
bool recording_structure_items = false;

template <class T>
void set_item(T& field, const T& value) {
  // The closure holds the field by reference and both values by copy, so a field passed here must
  // outlive structure_items; a local variable would leave a dangling reference. The old value is
  // captured before the assignment below replaces it.
  if (recording_structure_items)
    structure_items.push_back([&field, before = field, value] {
      if (field == value) field = before;
    });
  field = value;
}

// How a found value is taken over: only into an unknown field (exactly "?",
// or beginning with "?"), or always; whole, trimmed, or its first word.
enum class Rule { A, B, C, D, E, F };

// A quoted word loses its quotes and may hold blanks: from 'ab c' x the closing quote is at 5, so
// 4 characters from position 1 give "ab c". Without a closing quote all the rest is taken. An
// unquoted word ends at a blank, tab or comma, and an empty text gives an empty word.
std::string first_word(std::string_view v) {
  std::string t(CIF_TRIM(v));
  if (!t.empty() && (t[0] == '\'' || t[0] == '"')) {
    const std::size_t e = t.find(t[0], 1);
    return t.substr(1, e == std::string::npos ? std::string::npos : e - 1);
  }
  return t.substr(0, t.find_first_of(" \t,"));
}

// Returns whether the item was found in the CIF, not whether it was stored: a known field that the
// rule protects still gives true. The text found goes to value in either case, so a caller can
// work on the file's own number even when the field kept its old text.
template <std::size_t N>
bool take(const CIF_TEXT& t, std::string_view name, brtl::FString<N>& fieldv, Rule rule, std::string* value = nullptr) {
  std::string v;
  bool found = false;
  GET_CHAMP_VALUE(t, name, v, found);
  if (value) *value = v;
  if (!found) return false;
  const std::string cur(brtl::trim(fieldv.view()));
  const bool unknown_exact = cur == "?", unknown_first = !cur.empty() && cur[0] == '?';
  bool ok = false;
  // A and E need exactly "?", B and C accept any text beginning with "?", such as "?(1)", and D
  // and F overwrite. An empty field does not count as unknown, so A, B, C and E leave it empty. E
  // and F then store just the first word, the others the whole value without trailing blanks.
  switch (rule) {
    case Rule::A: ok = unknown_exact; break;
    case Rule::B: case Rule::C: ok = unknown_first; break;
    case Rule::D: case Rule::F: ok = true; break;
    case Rule::E: ok = unknown_exact; break;
  }
  if (!ok) return true;
  const std::string taken = (rule == Rule::E || rule == Rule::F) ? first_word(v) : std::string(brtl::trim_right(v));
  set_item(fieldv, brtl::FString<N>(taken));
  if (echo_CIF_extraction)
    WRITE_EXTRACTED_CIF_PARAMETER(brtl::pad(name, 48), t.file, v);
  return true;
}

// The standard uncertainty is cut off first, so "0.25(1)" gives 0.25, and text after the number is
// ignored. On failure the result is false, but x may still change: the stream stores 0 for a text
// such as "?", while an empty text leaves x as it was. Callers that ignore the result rely on the
// value they put into x beforehand.
bool number_of(std::string_view v, float& x) {
  std::string t(brtl::trim(v));
  if (std::size_t p = t.find('('); p != std::string::npos) t.resize(p);
  std::istringstream in(t);
  return static_cast<bool>(in >> x);
}

// The crystal size: each dimension looked up only after the one before it;
// the crystal volume when the largest was found and the size is known.
void read_crystal_size(const CIF_TEXT& t) {
  static constexpr std::string_view sizes[3] = {"_exptl_crystal_size_max", "_exptl_crystal_size_mid",
                                                "_exptl_crystal_size_min"};
  int got = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    std::string v;
    bool found = false;
    GET_CHAMP_VALUE(t, sizes[i], v, found);
    // Ends the search at the first missing dimension, so got counts an unbroken run from the
    // largest: a file with max and min but no mid gives 1, and min is not read.
    if (!found) break;
    float x = 0.0f;
    number_of(v, x);
    set_item(CRYSTAL_SIZE[i], x);
    if (echo_CIF_extraction) WRITE_EXTRACTED_CIF_PARAMETER(brtl::pad(sizes[i], 48), t.file, v);
    ++got;
  }
  if (got == 3) set_item(keyword_SIZE, true);
  // keyword_SIZE may already be set from an earlier source, so one new dimension is enough to work
  // the volume out again.
  if (got >= 1 && keyword_SIZE) CRYSTAL_VOLUME_CALCULATION("no_out");
  // Three sizes given as "?" are found and read as 0, which has just set keyword_SIZE. This test
  // takes it back, so a size of nothing but zeros does not count as known; it has to come after
  // the step that sets it.
  if (std::fabs(CRYSTAL_SIZE[0]) < 1e-6f && std::fabs(CRYSTAL_SIZE[1]) < 1e-6f && std::fabs(CRYSTAL_SIZE[2]) < 1e-6f)
    set_item(keyword_SIZE, false);
}

// The words of a loop row as list-directed input reads text values: blank-
// or comma-separated, a quoted word up to its closing quote.
std::vector<std::string> row_words(std::string_view line) {
  // A run of separators counts as one, so "a,,b" gives two words; a quoted pair '' does give an
  // empty word, which DETERMINE_H_TREATMENT allows for.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
    if (i >= line.size()) break;
    // A quote matters only at the start of a word, so an atom label such as C1' stays whole. If
    // the closing quote is missing, the rest of the line is one word.
    if (line[i] == '\'' || line[i] == '"') {
      const std::size_t e = line.find(line[i], i + 1);
      words.emplace_back(line.substr(i + 1, e == std::string_view::npos ? std::string_view::npos : e - i - 1));
      i = e == std::string_view::npos ? line.size() : e + 1;
    } else {
      const std::size_t e = line.find_first_of(" \t,", i);
      words.emplace_back(line.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
      i = e == std::string_view::npos ? line.size() : e;
    }
  }
  return words;
}

// The up to five lines of the absolute-structure text: the value, or the
// lines of its text field up to and including the closing ";".
void read_abs_structure_details(const CIF_TEXT& t) {
  CIF_PARAMETER_TYPE& c = CIF_parameter;
  std::string v;
  bool found = false;
  GET_CHAMP_VALUE(t, "_refine_ls_abs_structure_details", v, found);
  // Filled only while the first line is still exactly "?"; a text already present is kept whole
  // and never mixed with lines of this file.
  if (!found || c.refine_ls_abs_structure_details[0].trimmed() != "?") return;
  c.refine_ls_abs_structure_details_lines = 1;
  if (v.empty() || v[0] != ';') {
    c.refine_ls_abs_structure_details[0] = v;
    if (echo_CIF_extraction) WRITE_EXTRACTED_CIF_PARAMETER(brtl::pad("_refine_ls_abs_structure_details", 48), t.file, v);
    return;
  }
  c.refine_ls_abs_structure_details[0] = ";";
  // The value stands on the name's line or on the line after it.
  int at = CIF_ITEM_LINE(t, "_refine_ls_abs_structure_details");
  if (CIF_TRIM(t.lines[static_cast<std::size_t>(at)]).size() == std::string_view("_refine_ls_abs_structure_details").size())
    ++at;
  // The first entry already holds the opening ";". Once the array is full, further lines are
  // walked over without being stored, so a long text cannot write past its end.
  const std::size_t kept = c.refine_ls_abs_structure_details.size();
  for (std::size_t i = static_cast<std::size_t>(at) + 1; i < t.lines.size(); ++i) {
    const std::string line(CIF_TRIM(t.lines[i]));
    if (static_cast<std::size_t>(c.refine_ls_abs_structure_details_lines) < kept)
      c.refine_ls_abs_structure_details[static_cast<std::size_t>(c.refine_ls_abs_structure_details_lines++)] = line;
    if (!line.empty() && line[0] == ';') break;
  }
  if (echo_CIF_extraction) WRITE_EXTRACTED_CIF_PARAMETER(brtl::pad("_refine_ls_abs_structure_details", 48), t.file, ";");
}

// The data-collection, data-reduction and refinement items of an archive.
void read_archive_items(const CIF_TEXT& t) {
  CIF_PARAMETER_TYPE& c = CIF_parameter;
  using R = Rule;
  take(t, "_exptl_crystal_density_meas", c.exptl_crystal_density_meas, R::C);
  take(t, "_exptl_crystal_density_diffrn", c.exptl_crystal_density_diffrn, R::C);
  take(t, "_exptl_crystal_density_method", c.exptl_crystal_density_method, R::C);
  take(t, "_exptl_crystal_F_000", c.exptl_crystal_F_000, R::C);
  take(t, "_cell_measurement_reflns_used", c.cell_measurement_reflns_used, R::E);
  take(t, "_cell_measurement_theta_min", c.cell_measurement_theta_min, R::E);
  take(t, "_cell_measurement_theta_max", c.cell_measurement_theta_max, R::E);
  take(t, "_diffrn_measurement_device_type", c.MEASUREMENT_device_type, R::D);
  take(t, "_diffrn_measurement_method", c.diffrn_measurement_method, R::D);
  take(t, "_diffrn_detector", c.diffrn_detector, R::D);
  take(t, "_diffrn_radiation_wavelength", c.DIFFRN_radiation_wavelength, R::D);
  take(t, "_diffrn_radiation_type", c.DIFFRN_radiation_type, R::D);
  take(t, "_diffrn_radiation_probe", c.DIFFRN_radiation_probe, R::D);
  take(t, "_diffrn_radiation_source", c.DIFFRN_radiation_source, R::D);
  take(t, "_diffrn_radiation_monochromator", c.DIFFRN_radiation_monochromator, R::D);
  take(t, "_cell_measurement_temperature", c.cell_measurement_temperature, R::B);
  take(t, "_exptl_absorpt_coefficient_mu", c.exptl_absorpt_coefficient_mu, R::B);
  take(t, "_diffrn_reflns_av_R_equivalents", c.diffrn_reflns_av_R_equivalents, R::A);
  take(t, "_diffrn_reflns_av_sigmaI/netI", c.diffrn_reflns_av_sigmaI_netI, R::A);
  // Two item names share one field. With rule A the second is used only if the field is still "?"
  // after the first, so the first name wins when a file has both.
  take(t, "_diffrn_reflns_av_unetI/netI", c.diffrn_reflns_av_sigmaI_netI, R::A);
  take(t, "_diffrn_reflns_number", c.diffrn_reflns_number, R::A);
  // Pairs an item name with a pointer to the member that receives it, so one loop can serve many
  // fields. Each must be a Text256, and a row that names no rule gets A, which fills just an exact
  // "?".
  struct Row {
    std::string_view name;
    Text256 CIF_PARAMETER_TYPE::*field;
    Rule rule = R::A;
  };
  static constexpr Row rows[] = {
      {"_diffrn_reflns_limit_h_min", &CIF_PARAMETER_TYPE::diffrn_reflns_limit_h_min, R::E},
      {"_diffrn_reflns_limit_h_max", &CIF_PARAMETER_TYPE::diffrn_reflns_limit_h_max, R::E},
      {"_diffrn_reflns_limit_k_min", &CIF_PARAMETER_TYPE::diffrn_reflns_limit_k_min, R::E},
      {"_diffrn_reflns_limit_k_max", &CIF_PARAMETER_TYPE::diffrn_reflns_limit_k_max, R::E},
      {"_diffrn_reflns_limit_l_min", &CIF_PARAMETER_TYPE::diffrn_reflns_limit_l_min, R::E},
      {"_diffrn_reflns_limit_l_max", &CIF_PARAMETER_TYPE::diffrn_reflns_limit_l_max, R::E},
      {"_diffrn_reflns_theta_min", &CIF_PARAMETER_TYPE::diffrn_reflns_theta_min, R::E},
      {"_diffrn_reflns_theta_max", &CIF_PARAMETER_TYPE::diffrn_reflns_theta_max, R::E},
      {"_diffrn_reflns_theta_full", &CIF_PARAMETER_TYPE::diffrn_reflns_theta_full, R::E},
      {"_diffrn_measured_fraction_theta_full", &CIF_PARAMETER_TYPE::DIFFRN_measured_fraction_theta_full, R::D},
      {"_diffrn_measured_fraction_theta_max", &CIF_PARAMETER_TYPE::DIFFRN_measured_fraction_theta_max, R::D},
      {"_reflns_number_total", &CIF_PARAMETER_TYPE::reflns_number_total, R::A},
      {"_reflns_number_gt", &CIF_PARAMETER_TYPE::reflns_number_gt, R::A},
      {"_refine_ls_weighting_details", &CIF_PARAMETER_TYPE::refine_ls_weighting_details, R::A},
      {"_reflns_Friedel_coverage", &CIF_PARAMETER_TYPE::reflns_Friedel_coverage, R::A},
      {"_reflns_Friedel_fraction_full", &CIF_PARAMETER_TYPE::reflns_Friedel_fraction_full, R::A},
      {"_reflns_Friedel_fraction_max", &CIF_PARAMETER_TYPE::reflns_Friedel_fraction_max, R::A},
      {"_computing_structure_refinement", &CIF_PARAMETER_TYPE::computing_structure_refinement, R::D},
      {"_atom_sites_solution_primary", &CIF_PARAMETER_TYPE::atom_sites_solution_primary, R::A},
      {"_atom_sites_solution_secondary", &CIF_PARAMETER_TYPE::atom_sites_solution_secondary, R::A},
      {"_atom_sites_solution_hydrogens", &CIF_PARAMETER_TYPE::atom_sites_solution_hydrogens, R::A},
  };
  for (const auto& r : rows) take(t, r.name, c.*r.field, r.rule);
  // The hydrogen treatment is not looked up by name like the rows around it but worked out from
  // the atom loop.
  DETERMINE_H_TREATMENT(t, c.refine_ls_hydrogen_treatment);
  static constexpr Row refinement[] = {
      {"_refine_ls_extinction_method", &CIF_PARAMETER_TYPE::refine_ls_extinction_method},
      {"_refine_ls_extinction_coef", &CIF_PARAMETER_TYPE::refine_ls_extinction_coef},
      {"_refine_ls_number_reflns", &CIF_PARAMETER_TYPE::refine_ls_number_reflns},
      {"_refine_ls_number_parameters", &CIF_PARAMETER_TYPE::refine_ls_number_parameters},
      {"_refine_ls_number_restraints", &CIF_PARAMETER_TYPE::refine_ls_number_restraints},
      {"_refine_ls_R_factor_all", &CIF_PARAMETER_TYPE::refine_ls_R_factor_all},
      {"_refine_ls_R_factor_gt", &CIF_PARAMETER_TYPE::refine_ls_R_factor_gt},
      {"_refine_ls_wR_factor_ref", &CIF_PARAMETER_TYPE::refine_ls_wR_factor_ref},
      {"_refine_ls_wR_factor_gt", &CIF_PARAMETER_TYPE::refine_ls_wR_factor_gt},
      {"_refine_ls_goodness_of_fit_ref", &CIF_PARAMETER_TYPE::refine_ls_goodness_of_fit_ref},
      {"_refine_ls_restrained_S_all", &CIF_PARAMETER_TYPE::refine_ls_restrained_S_all},
      {"_refine_ls_shift/su_max", &CIF_PARAMETER_TYPE::refine_ls_shift_su_max},
      {"_refine_ls_shift/su_mean", &CIF_PARAMETER_TYPE::refine_ls_shift_su_mean},
      {"_refine_ls_abs_structure_Flack", &CIF_PARAMETER_TYPE::refine_ls_abs_structure_Flack},
  };
  for (const auto& r : refinement) take(t, r.name, c.*r.field, r.rule);
  read_abs_structure_details(t);
  static constexpr Row last[] = {
      {"_refine_diff_density_max", &CIF_PARAMETER_TYPE::refine_diff_density_max},
      {"_refine_diff_density_min", &CIF_PARAMETER_TYPE::refine_diff_density_min},
      {"_refine_diff_density_rms", &CIF_PARAMETER_TYPE::refine_diff_density_rms},
      {"_shelx_res_checksum", &CIF_PARAMETER_TYPE::shelx_res_checksum},
      {"_shelx_hkl_checksum", &CIF_PARAMETER_TYPE::shelx_hkl_checksum},
      {"_shelx_fab_checksum", &CIF_PARAMETER_TYPE::shelx_fab_checksum},
  };
  for (const auto& r : last) take(t, r.name, c.*r.field, r.rule);
}

}  // namespace

// Takes the items over in a fixed order and leaves most known fields alone, as the rule of each
// call says. Called directly, its changes are permanent; through READ_STRUCTURE_CIF_ITEMS they can
// be undone.
void READ_CIF_INPUT_FILE_OWN(const CIF_TEXT& t) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ_CIF_INPUT_FILE_OWN");
  GET_SAMPLE_ID(t.lines);
  CIF_PARAMETER_TYPE& c = CIF_parameter;
  take(t, "_database_code_ICSD", c.database_code_ICSD, Rule::A);
  take(t, "_chemical_name_mineral", c.chemical_name_mineral, Rule::A);
  take(t, "_audit_creation_method", c.audit_creation_method, Rule::A);
  take(t, "_exptl_crystal_description", c.exptl_crystal_description, Rule::C);
  take(t, "_exptl_crystal_colour", c.exptl_crystal_colour, Rule::C);

  read_crystal_size(t);

  std::string z;
  if (take(t, "_cell_formula_units_Z", c.cell_formula_units_Z, Rule::D, &z)) {
    set_item(keyword_ZUNIT, true);
    // Starts from the present Z, so an empty value leaves it unchanged.
    float zv = Z_UNIT_REAL;
    number_of(z, zv);
    set_item(Z_UNIT_REAL, zv);
  }
  // Stands outside the if, so the whole-number Z is brought into line with Z_UNIT_REAL even when
  // the file gives no Z.
  set_item(Z_UNIT, brtl::int_trunc(Z_UNIT_REAL));  // saturates: a huge Z read from a file is no undefined conversion

  std::string f;
  bool found = false;
  GET_CHAMP_VALUE(t, "_chemical_formula_sum", f, found);
  f.erase(std::remove(f.begin(), f.end(), '\''), f.end());
  f = std::string(brtl::trim(f));
  if (found && !f.empty()) {
    // The decoder gets a copy because it takes its text by reference; f must stay as read for the
    // field and the echo. Unlike the items handled by take() with rule A or B, the formula
    // replaces whatever was there.
    std::string decoded = f;
    int n = COUNT_WORDS(decoded);
    DECODE_CHEM_STRING(decoded, n);
    set_item(c.chemical_formula_sum, decltype(c.chemical_formula_sum)(f));
    if (echo_CIF_extraction) WRITE_EXTRACTED_CIF_PARAMETER(brtl::pad("_chemical_formula_sum", 48), t.file, f);
  }
  take(t, "_chemical_formula_weight", c.chemical_formula_weight, Rule::B);
  take(t, "_cell_measurement_wavelength", c.cell_measurement_wavelength, Rule::F);
  take(t, "_cell_length_a", c.cell_length_a, Rule::B);
  take(t, "_cell_length_b", c.cell_length_b, Rule::B);
  take(t, "_cell_length_c", c.cell_length_c, Rule::B);
  take(t, "_cell_angle_alpha", c.cell_angle_alpha, Rule::B);
  take(t, "_cell_angle_beta", c.cell_angle_beta, Rule::B);
  take(t, "_cell_angle_gamma", c.cell_angle_gamma, Rule::B);
  std::string vol;
  // The test looks at the field after take(): it fails when the field is still unknown, but passes
  // when an older text was kept. The numbers below come from vol, the text of this file, in both
  // cases.
  if (take(t, "_cell_volume", c.cell_volume, Rule::B, &vol) && c.cell_volume.view().substr(0, 1) != "?") {
    const std::string s(brtl::trim(vol));
    const std::size_t q = s.find('('), e = q == std::string::npos ? q : s.find(')', q);
    // Both parentheses are required, so a volume without an uncertainty, such as "1234.5", leaves
    // UNIT_CELL as it was.
    if (q != std::string::npos && e != std::string::npos) {
      float v = 0.0f, u = 0.0f;
      std::istringstream a(s.substr(0, q)), b(s.substr(q + 1, e - q - 1));
      if (a >> v && b >> u) {
        UNIT_CELL.volume = v;
        const std::size_t p = s.find('.');
        // The uncertainty counts in units of the last decimal. In "1234.56(7)" the point is at 4
        // and the parenthesis at 7, so the power is 4 - 7 + 1 = -2 and 7 becomes 0.07. Without a
        // point before the parenthesis, as in "1234(5)", it is taken as it stands, 5.
        UNIT_CELL.volume_ESD =
            p != std::string::npos && p < q ? u * std::pow(10.0f, static_cast<float>(static_cast<int>(p) - static_cast<int>(q) + 1)) : u;
      }
    }
  }
  if (create_archive) read_archive_items(t);
}

void READ_STRUCTURE_CIF_ITEMS(const CIF_TEXT& t) {
  // Must come before the reading: it puts back the "?" of the fields the last structure filled.
  // Otherwise rules A, B, C and E would see known values and refuse those of the new file.
  FORGET_STRUCTURE_CIF_ITEMS();
  recording_structure_items = true;
  READ_CIF_INPUT_FILE_OWN(t);
  recording_structure_items = false;
}

void FORGET_STRUCTURE_CIF_ITEMS() {
  // Undone last change first, because a field can be set twice. If keyword_SIZE was false, then
  // set true and false again, going backwards gives true and then false, the starting value. Going
  // forwards, the first entry would not match and the second would leave it true.
  for (auto r = structure_items.rbegin(); r != structure_items.rend(); ++r) (*r)();
  structure_items.clear();
}

void DETERMINE_H_TREATMENT(const CIF_TEXT& t, brtl::FString<256>& treatment) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "DETERMINE_H_TREATMENT");
  int n = 0, loop_line = 0;
  GET_CIF_CHAMP_NB(t, "_atom_site_label", n, loop_line);
  // Without an atom loop the caller's text is left untouched.
  if (n == 0) return;
  const int type_col = GET_CIF_CHAMP_NUMOR(t, "_atom_site_type_symbol");
  const int flag_col = GET_CIF_CHAMP_NUMOR(t, "_atom_site_calc_flag");
  // The answer for any file with an atom loop, unless a row below proves otherwise; it also stands
  // when the type or flag column is missing (column number 0) or no hydrogen is listed.
  treatment = "constr";
  if (type_col == 0 || flag_col == 0) return;
  // loop_line + n is the index of the first row behind the n column names: with loop_line 50 and
  // 10 columns, reading starts at index 60.
  for (std::size_t i = static_cast<std::size_t>(loop_line + n); i < t.lines.size(); ++i) {
    const std::string_view line = brtl::trim(t.lines[i]);
    if (line.empty()) return;
    if (line[0] == '#') continue;
    const std::vector<std::string> words = row_words(line);
    // A line with fewer words than columns is taken as the end of the loop. The test also keeps
    // the two column lookups below inside the row; the column numbers count from 1.
    if (words.size() < static_cast<std::size_t>(n)) return;
    const std::string& type = words[static_cast<std::size_t>(type_col - 1)];
    const std::string& flag = words[static_cast<std::size_t>(flag_col - 1)];
    // One hydrogen whose flag does not begin with "c" is enough: "calc" goes on to the next row,
    // "d", "." or an empty flag gives "mixed". The type must be exactly "H".
    if (type == "H" && (flag.empty() || flag[0] != 'c')) {
      treatment = "mixed";
      return;
    }
  }
}

}  // namespace tessor

namespace tessor {

// Walks the lines itself instead of using take(): a name must start in the first column, and apart
// from the formula its value must be on the same line. Known fields are overwritten without
// asking, so if an item occurs twice the later line counts.
void GET_CIF_PARAMETERS_FROM_IMPORT_CIF(const CIF_TEXT& t) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "GET_CIF_PARAMETERS_FROM_IMPORT_CIF");
  CIF_PARAMETER_TYPE& c = CIF_parameter;
  enum Kind { Formula, Text, Word, Size };
  // kind says how the rest of the line is read. slot picks the field for Text and Word, and for
  // Size it is the index into CRYSTAL_SIZE.
  struct Row {
    std::string_view name;
    Kind kind;
    int slot;  // which destination
  };
  static constexpr Row rows[] = {
      {"_chemical_formula_sum", Formula, 0},         {"_cell_measurement_temperature", Text, 1},
      {"_cell_measurement_reflns_used", Word, 2},    {"_cell_measurement_theta_min", Word, 3},
      {"_cell_measurement_theta_max", Word, 4},      {"_diffrn_radiation_probe", Text, 5},
      {"_diffrn_radiation_monochromator", Text, 6},  {"_diffrn_radiation_source", Text, 7},
      {"_exptl_crystal_description", Text, 8},       {"_exptl_crystal_colour", Text, 9},
      {"_exptl_crystal_size_max", Size, 0},          {"_exptl_crystal_size_mid", Size, 1},
      {"_exptl_crystal_size_min", Size, 2}};
  const auto& L = t.lines;
  for (std::size_t i = 0; i < L.size(); ++i) {
    const std::string& line = L[i];
    const Row* r = nullptr;
    for (const Row& row : rows)
      if (line.compare(0, row.name.size(), row.name) == 0) {
        r = &row;
        break;
      }
    if (!r) continue;
    const std::string raw = line.substr(r->name.size());
    if (r->kind == Formula) {
      std::string f(CIF_TRIM(raw.substr(0, std::min<std::size_t>(64, raw.size()))));
      // An empty rest of line means the formula stands on the next one. Advancing i uses that line
      // up, so it is not searched for an item name afterwards.
      if (f.empty() && i + 1 < L.size()) f = std::string(CIF_TRIM(L[++i].substr(0, 64)));
      if (!f.empty() && f.front() == '\'') f.erase(0, 1);
      if (!f.empty() && f.back() == '\'') f.pop_back();
      f = std::string(CIF_TRIM(f));
      c.chemical_formula_sum = f;
      // The field has already received the text, even "?" or nothing; just the decoding is
      // skipped.
      if (f.empty() || f[0] == '?') continue;
      int n = COUNT_WORDS(f);
      DECODE_CHEM_STRING(f, n);
      ATOMIC_IDENTIFICATION("chemical_formula_sum");
      // Leaves the whole function, not only this item: after a formula with an unknown element,
      // items further down the file are not read.
      if (!SPECIES_IDENTIFIED) return;
      MOLECULAR_WEIGHT();
      // The species arrays are used from index 1. The cell content is the formula content times Z,
      // so 12 atoms with Z = 4 give 48; Z must therefore be known before this line is reached.
      for (int k = 1; k <= SPECIES_COUNT; ++k)
        SFAC_UNITS[static_cast<std::size_t>(k)] = CHEM_CONTENT[static_cast<std::size_t>(k)] * Z_UNIT_REAL;
      continue;
    }
    if (r->kind == Text) {
      // Longest text kept, by slot: 64 characters for the temperature, 256 for the radiation
      // items, 32 for description and colour. The cut is made before trimming, so leading blanks
      // count.
      const std::size_t width = r->slot <= 4 ? 64 : r->slot >= 8 ? 32 : 256;
      const std::string v(CIF_TRIM(raw.substr(0, std::min(width, raw.size()))));
      switch (r->slot) {
        case 1: c.cell_measurement_temperature = v; break;
        // The three radiation items go into CIF_PARAMETER, not into CIF_parameter, which c stands
        // for.
        case 5: CIF_PARAMETER.RADIATION_probe = v; break;
        case 6: CIF_PARAMETER.RADIATION_monochromator = v; break;
        case 7: CIF_PARAMETER.RADIATION_source = v; break;
        case 8: c.exptl_crystal_description = v; break;
        default: c.exptl_crystal_colour = v; break;
      }
      continue;
    }
    const std::string v(CIF_TRIM(raw));
    // An unknown value is passed over silently and the field keeps its content; an empty one gets
    // the message below.
    if (!v.empty() && v[0] == '?') continue;
    const std::string w = first_word(v);
    if (w.empty()) {
      WRITE_INFO(" Error reading '" + std::string(r->name) + "' string value !");
      continue;
    }
    if (r->kind == Word) {
      (r->slot == 2 ? c.cell_measurement_reflns_used : r->slot == 3 ? c.cell_measurement_theta_min
                                                                     : c.cell_measurement_theta_max) = w;
      continue;
    }
    float x = 0.0f;
    if (!number_of(w, x)) {
      WRITE_INFO(" Error reading '" + std::string(r->name) + "' value !");
      continue;
    }
    CRYSTAL_SIZE[static_cast<std::size_t>(r->slot)] = x;
    // Only the smallest dimension marks the size as known; max or mid alone does not. The crystal
    // volume is not worked out here, unlike in read_crystal_size().
    if (r->slot == 2) keyword_SIZE = true;
  }
}

}  // namespace tessor

namespace tessor {

// Uses take() and its rules: description, colour, temperature, reflection count and theta range
// fill unknown fields only, while wavelength, device and radiation items replace what is there.
void GET_CIF_PARAMETERS_FROM_IMPORT_CIF_2(const CIF_TEXT& t) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "GET_CIF_PARAMETERS_FROM_IMPORT_CIF_2");
  CIF_PARAMETER_TYPE& c = CIF_parameter;
  take(t, "_exptl_crystal_description", c.exptl_crystal_description, Rule::C);
  take(t, "_exptl_crystal_colour", c.exptl_crystal_colour, Rule::C);

  read_crystal_size(t);

  take(t, "_cell_measurement_wavelength", c.cell_measurement_wavelength, Rule::F);
  take(t, "_cell_measurement_reflns_used", c.cell_measurement_reflns_used, Rule::E);
  take(t, "_cell_measurement_theta_min", c.cell_measurement_theta_min, Rule::E);
  take(t, "_cell_measurement_theta_max", c.cell_measurement_theta_max, Rule::E);
  take(t, "_diffrn_measurement_device_type", c.MEASUREMENT_device_type, Rule::D);
  // Method and detector go to the MEASUREMENT_ fields here, whereas read_archive_items() puts the
  // same two CIF items into the diffrn_ fields.
  take(t, "_diffrn_measurement_method", c.MEASUREMENT_method, Rule::D);
  take(t, "_diffrn_detector", c.MEASUREMENT_detector, Rule::D);
  take(t, "_diffrn_radiation_type", c.DIFFRN_radiation_type, Rule::D);
  take(t, "_diffrn_radiation_probe", c.DIFFRN_radiation_probe, Rule::D);
  take(t, "_diffrn_radiation_source", c.DIFFRN_radiation_source, Rule::D);
  take(t, "_diffrn_radiation_monochromator", c.DIFFRN_radiation_monochromator, Rule::D);
  take(t, "_cell_measurement_temperature", c.cell_measurement_temperature, Rule::C);
}

// Loads the file and then runs the reader above. When loading fails the user is told, no job item
// is touched and the result is false. On success the loaded lines stay in the caller's text for
// further use.
bool GET_CIF_PARAMETERS_FROM_IMPORT_CIF_2(std::string_view file_name, CIF_TEXT& text) {
  if (!LOAD_CIF_TEXT(file_name, text)) {
    WRITE_INFO("");
    WRITE_INFO(" >>> " + std::string(brtl::trim(file_name)) + " cannot be read !");
    WRITE_INFO("");
    return false;
  }
  GET_CIF_PARAMETERS_FROM_IMPORT_CIF_2(text);
  return true;
}

}  // namespace tessor
