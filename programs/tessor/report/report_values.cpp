// The report values read from the archive CIF.
#include "report_values.h"

#include <fstream>
#include <functional>
#include <optional>
#include <span>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "brtl_units.h"

namespace tessor {

namespace {

namespace cs = BRTL_Crystallographic_Symmetry;

// The cut in read_archive and the overlong-word test in get_CIF_parameter share this length and
// must keep agreeing: a line cut here holds exactly 256 characters, and the test looks for that.
constexpr std::size_t LINE_LENGTH = 256;

// Only blanks are dropped at the front, so a leading tab stays part of the text; a line of blanks
// gives an empty string.
std::string left_trimmed(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(brtl::trim_right(s.substr(b)));
}

// A value between single quotes loses them.
void unquote(std::string& v) {
  // The size test keeps a lone quote as it stands. One pair goes at most, and double quotes stay.
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
}

// Only the line is lowered here, so the word must be given in lower case.
bool starts_with_lower(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  return L_CASE_STRING(line.substr(0, word.size())) == word;
}

// A line that starts another item, loop, block or a comment: never a value.
bool starts_item(std::string_view line) {
  // Leading blanks are ignored, so an indented data name also ends a value or an operator list. A
  // quoted text such as '_x' does not, as its first character is the quote.
  const std::string t = left_trimmed(line);
  return !t.empty() && (t[0] == '_' || t[0] == '#' || starts_with_lower(t, "loop_") || starts_with_lower(t, "data_"));
}

void read_error() {
  WRITE_INFO("");
  WRITE_INFO(" !! Error reading archive.CIF file !!");
  WRITE_INFO("");
}

// The archive's lines, each cut at 256 characters; false when it cannot be read.
bool read_archive(const std::string& file, CIF_LINES& out) {
  // Binary mode leaves line ends untranslated on every platform; the carriage return is dropped
  // below, before the cut, so it does not count towards the 256 characters.
  brtl::units::InputFile in(brtl::sys::to_path(file), std::ios::binary);
  if (!in) return false;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() > LINE_LENGTH) l.resize(LINE_LENGTH);
    out.lines.push_back(l);
  }
  // Reaching the end of the file sets only the end and fail states, so bad() tells a real read
  // fault from a normal end.
  return !in.bad();
}

// With value, a later occurrence of the item overwrites an earlier one. With first_only, the field
// is filled only while it still holds "?". With rest_of_line, only the text on the item's own line
// counts and following lines are not looked at.
enum class Rule { value, first_only, rest_of_line };

// One row of the reader's table: a lower-case data name tied to a field of the CIF record. The
// view from get points into that field, so use it before the field is set again.
struct Item {
  std::string_view name;
  Rule rule;
  std::function<std::string_view()> get;
  std::function<void(std::string_view)> set;
};

template <std::size_t N>
Item item(std::string_view name, brtl::FString<N>& field, Rule rule = Rule::value) {
  // The lambdas hold a reference to the field itself, not a copy, so the field must outlive the
  // item; those used here belong to the global CIF record.
  return {name, rule, [&field] { return field.view(); }, [&field](std::string_view v) { field = v; }};
}

// Names must be in lower case, because the lookups lower the name from the file and compare
// exactly. Several names may share a field: the older and newer space group names do, and with
// first_only the first one that gives a value other than "?" wins.
std::vector<Item> report_items() {
  CIF_PARAMETER_TYPE& c = CIF_parameter;
  const Rule first = Rule::first_only;
  return {
      item("_chemical_formula_moiety", c.chemical_formula_moiety),
      item("_chemical_formula_sum", c.chemical_formula_sum),
      item("_chemical_formula_weight", c.chemical_formula_weight),
      item("_symmetry_cell_setting", c.symmetry_cell_setting, first),
      item("_space_group_crystal_system", c.symmetry_cell_setting, first),
      item("_symmetry_space_group_name_h-m", c.symmetry_space_group_name_HM, first),
      item("_space_group_name_h-m", c.symmetry_space_group_name_HM, first),
      item("_space_group_name_h-m_alt", c.symmetry_space_group_name_HM, first),
      item("_symmetry_int_tables_number", c.symmetry_Int_Tables_number),
      item("_space_group_it_number", c.symmetry_Int_Tables_number),
      item("_cell_length_a", c.cell_length_a),
      item("_cell_length_b", c.cell_length_b),
      item("_cell_length_c", c.cell_length_c),
      item("_cell_angle_alpha", c.cell_angle_alpha),
      item("_cell_angle_beta", c.cell_angle_beta),
      item("_cell_angle_gamma", c.cell_angle_gamma),
      item("_cell_volume", c.cell_volume),
      item("_cell_formula_units_z", c.cell_formula_units_Z),
      item("_exptl_crystal_density_diffrn", c.exptl_crystal_density_diffrn),
      item("_cell_measurement_reflns_used", c.cell_measurement_reflns_used),
      item("_cell_measurement_theta_min", c.cell_measurement_theta_min),
      item("_cell_measurement_theta_max", c.cell_measurement_theta_max),
      item("_diffrn_reflns_number", c.diffrn_reflns_number),
      item("_reflns_number_total", c.reflns_number_total),
      item("_diffrn_reflns_av_r_equivalents", c.diffrn_reflns_av_R_equivalents),
      item("_diffrn_reflns_av_sigmai/neti", c.diffrn_reflns_av_sigmaI_netI),
      item("_diffrn_reflns_av_uneti/neti", c.diffrn_reflns_av_sigmaI_netI),
      item("_refine_ls_number_parameters", c.refine_ls_number_parameters),
      item("_refine_ls_number_restraints", c.refine_ls_number_restraints),
      item("_refine_ls_abs_structure_flack", c.refine_ls_abs_structure_Flack),
      item("_refine_ls_wr_factor_gt", c.refine_ls_wR_factor_gt),
      item("_refine_ls_r_factor_gt", c.refine_ls_R_factor_gt),
      item("_refine_ls_r_factor_all", c.refine_ls_R_factor_all),
      item("_refine_ls_wr_factor_ref", c.refine_ls_wR_factor_ref),
      item("_refine_ls_goodness_of_fit_ref", c.refine_ls_goodness_of_fit_ref),
      item("_reflns_number_gt", c.reflns_number_gt),
      item("_refine_diff_density_max", c.refine_diff_density_max),
      item("_refine_diff_density_min", c.refine_diff_density_min),
      item("_refine_diff_density_rms", c.refine_diff_density_rms),
      item("_diffrn_measurement_device_type", c.DIFFRN_measurement_device_type),
      item("_computing_structure_refinement", c.computing_structure_refinement),
      item("_diffrn_ambient_temperature", c.DIFFRN_ambient_temperature),
      item("_diffrn_radiation_type", c.DIFFRN_radiation_type),
      item("_diffrn_radiation_probe", c.DIFFRN_radiation_probe),
      item("_diffrn_radiation_source", c.DIFFRN_radiation_source),
      item("_diffrn_radiation_monochromator", c.DIFFRN_radiation_monochromator),
      item("_diffrn_radiation_wavelength", c.DIFFRN_radiation_wavelength),
      item("_refine_ls_hydrogen_treatment", c.refine_ls_hydrogen_treatment),
      item("_diffrn_reflns_theta_min", c.diffrn_reflns_theta_min),
      item("_diffrn_reflns_theta_max", c.diffrn_reflns_theta_max),
      item("_diffrn_reflns_limit_h_min", c.diffrn_reflns_limit_h_min),
      item("_diffrn_reflns_limit_h_max", c.diffrn_reflns_limit_h_max),
      item("_diffrn_reflns_limit_k_min", c.diffrn_reflns_limit_k_min),
      item("_diffrn_reflns_limit_k_max", c.diffrn_reflns_limit_k_max),
      item("_diffrn_reflns_limit_l_min", c.diffrn_reflns_limit_l_min),
      item("_diffrn_reflns_limit_l_max", c.diffrn_reflns_limit_l_max),
      item("_exptl_crystal_size_max", c.exptl_crystal_size_max),
      item("_exptl_crystal_size_mid", c.exptl_crystal_size_mid),
      item("_exptl_crystal_size_min", c.exptl_crystal_size_min),
      item("_exptl_crystal_colour", c.exptl_crystal_colour, Rule::rest_of_line),
      item("_exptl_crystal_f_000", c.exptl_crystal_F_000),
      item("_diffrn_measured_fraction_theta_max", c.DIFFRN_measured_fraction_theta_max),
      item("_exptl_absorpt_coefficient_mu", c.exptl_absorpt_coefficient_mu),
      item("_exptl_absorpt_correction_type", c.exptl_absorpt_correction_type),
      item("_exptl_absorpt_correction_t_min", c.exptl_absorpt_correction_T_min),
      item("_exptl_absorpt_correction_t_max", c.exptl_absorpt_correction_T_max),
  };
}

// The values that the settings give before any reading: the device type, the
// radiation type and the refinement program of the run's start.
struct SettingValues {
  std::string device, radiation, refinement;
};
// Empty until the first reset, which takes the values; later resets only read them, so what one
// archive put in these fields does not become the start value of the next reading.
std::optional<SettingValues> setting_values;

// The operator list after its item: one operator a line, up to a blank line,
// a comment or the next item, loop or block (left for the main loop).
void read_operators(CIF_LINES& file, bool with_identifier) {
  // The caller has already passed the item's line, so the list starts at file.next. A blank line
  // or a comment in the first column is consumed as the end of the list, while a line starting
  // another item is left in place for the main loop.
  while (file.next < file.lines.size()) {
    const std::string& raw = file.lines[file.next];
    const std::string t = left_trimmed(raw);
    // Reading raw[0] is valid only because the empty case is tested first.
    if (t.empty() || raw[0] == '#' || raw[0] == '!') {
      ++file.next;
      return;
    }
    if (starts_item(raw)) return;
    ++file.next;
    std::string op = t;
    // The first word is the identifier column: "2 '-x, -y, z'" becomes "'-x, -y, z'" here and "-x,
    // -y, z" once the quotes go. A row with an identifier alone gives an empty text, which is
    // still stored and so keeps the numbering of those after it.
    if (with_identifier) {
      std::size_t b = op.find(' ');
      op = b == std::string::npos ? std::string() : left_trimmed(op.substr(b));
    }
    // Not done with unquote, since the opening quote must go even when the closing one is absent.
    if (!op.empty() && op.front() == '\'') {
      op.erase(0, 1);
      if (!op.empty() && op.back() == '\'') op.pop_back();
    }
    // Operators beyond the limit are read past but not kept, so the main loop still resumes after
    // the whole list.
    if (report_symm_op.size() < static_cast<std::size_t>(MAX_REPORT_SYMM_OPS)) report_symm_op.push_back(op);
  }
}

// The job's group built from the operators when the file gave no symbol.
void group_from_operators() {
  CIF_PARAMETER_TYPE& c = CIF_parameter;
  // A symbol already read takes precedence over the operators. When the group is built here, the
  // symbol field is no longer "?", so a symbol further down the file is ignored by its first_only
  // rule; when building fails, that later symbol is still taken.
  if (c.symmetry_space_group_name_HM.trimmed() != "?" || report_symm_op.empty()) return;
  cs::SPACE_GROUP_TYPE g{};
  // The outcome of Set_SpaceGroup is read from the shared flag err_symm, so the error state is
  // initialised just before the call. The group is built in a local variable, and SPG changes only
  // on success.
  cs::init_err_symm();
  cs::Set_SpaceGroup(" ", g, std::span<const std::string>(report_symm_op), static_cast<int>(report_symm_op.size()),
                     "GEN");
  if (cs::err_symm || g.Number == 0) return;
  SPG = g;
  c.symmetry_space_group_name_HM = g.HM_Symbol.trimmed();
  c.symmetry_cell_setting = g.Crystal_System.trimmed();
}

}  // namespace

void reset_report_values() {
  CIF_PARAMETER_TYPE& c = CIF_parameter;
  // This must come before the loop below, which sets these three fields to "?" as well.
  if (!setting_values)
    setting_values = SettingValues{c.DIFFRN_measurement_device_type.tstr(), c.DIFFRN_radiation_type.tstr(),
                                   c.computing_structure_refinement.tstr()};
  for (const Item& i : report_items()) i.set("?");
  // The assignments from here on must follow the loop, because the hydrogen treatment and the
  // three setting values are items of the table too.
  c.refine_ls_hydrogen_treatment = "constr";
  c.DIFFRN_measurement_device_type = setting_values->device;
  c.DIFFRN_radiation_type = setting_values->radiation;
  c.computing_structure_refinement = setting_values->refinement;
  report_data_block = "";
  report_WinGX = false;
  report_SQUEEZE = false;
  report_symm_op.clear();
}

// A known item not met in the file gives its start value, mostly "?", while an unknown name gives
// an empty string. The table is rebuilt on each call.
std::string report_value(std::string_view data_name) {
  const std::string name = L_CASE_STRING(data_name);
  for (const Item& i : report_items())
    if (i.name == name) return std::string(brtl::trim_right(i.get()));
  return {};
}

// Tries the item's own line first and moves file.next only when it takes lines after it. For
// "_chemical_formula_sum" followed by the line "'C10 H8'", rest is empty, the next line is
// consumed and the value is C10 H8. At the end of the lines, or when the next line is blank, the
// value is empty rather than "?".
void get_CIF_item_value(CIF_LINES& file, std::string_view rest, std::string& value) {
  value = std::string(brtl::trim_right(rest));
  if (!brtl::trim(value).empty()) {
    unquote(value);
    return;
  }
  value.clear();
  if (file.next >= file.lines.size()) return;
  // An item without a value: unknown.
  if (starts_item(file.lines[file.next])) {
    value = "?";
    return;
  }
  value = left_trimmed(file.lines[file.next++]);
  // ";text" gives "text" from the same line, while ";" alone takes the line after it. Further
  // lines of the text field and its closing ";" are not consumed here.
  if (!value.empty() && value[0] == ';') {
    // A text field: its first line of content, on the opening line itself
    // when the text begins there.
    if (value.size() > 1) {
      value = left_trimmed(std::string_view(value).substr(1));
    } else {
      if (file.next >= file.lines.size()) return;
      value = left_trimmed(file.lines[file.next++]);
    }
  }
  unquote(value);
}

void get_CIF_parameter() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "get_CIF_parameter");
  // Done before the file is looked for, so nothing from an earlier reading remains when this one
  // fails.
  reset_report_values();
  const std::string file = report_cif_file.tstr();
  bool exists = false;
  TEST_FILE_EXIST(file, exists, "out");
  if (!exists) {
    if (DEBUG_unit != 0) {
      WRITE_DEBUG_LINE(file + " file is missing !");
      WRITE_DEBUG_LINE("");
      WRITE_DEBUG_LINE(" TESSOR will be stopped.");
      WRITE_DEBUG_LINE("");
    }
    brtl::stop(1);
  }
  CIF_LINES in;
  // The whole file is held in memory so that the helpers can look at the next line and leave it
  // unread. On a read fault no line is interpreted, and the start values stand.
  if (!read_archive(resolve_file_name(file), in)) {
    read_error();
    return;
  }
  const std::vector<Item> items = report_items();
  bool with_identifier = false;
  while (in.next < in.lines.size()) {
    // The position moves on before the line is handled, because read_operators and
    // get_CIF_item_value expect it at the following line.
    const std::string line = in.lines[in.next++];
    if (brtl::trim(line).empty()) continue;
    // This test must precede the skipping of comments, as the marker is itself a comment line.
    if (line.starts_with("#  CIF produced by WinGX routine")) report_WinGX = true;
    if (line[0] == '#') continue;
    const std::string t = left_trimmed(line);
    std::size_t blank = t.find(' ');
    // A first word that fills the whole cut length may have lost its end: a word of 300 characters
    // arrives here as 256 without a blank. A long line that has a blank after its first word is
    // accepted, cut as it is.
    if (blank == std::string::npos && t.size() >= LINE_LENGTH) {
      read_error();
      return;
    }
    if (blank == std::string::npos) blank = t.size();
    if (line.starts_with("data_")) {
      // With several data blocks the name of the last one remains, while the items of all blocks
      // go into the same fields.
      report_data_block = brtl::trim_right(std::string_view(line).substr(5));
      continue;
    }
    const std::string name = L_CASE_STRING(t.substr(0, blank));
    std::string rest = left_trimmed(std::string_view(t).substr(blank));
    unquote(rest);
    if (name == "_symmetry_equiv_pos_site_id" || name == "_space_group_symop_id") {
      // The identifier name stands on a line of its own ahead of the operator name, so it is
      // remembered until the operator rows are read.
      with_identifier = true;
      continue;
    }
    if (name == "_platon_squeeze_void_nr") {
      report_SQUEEZE = true;
      continue;
    }
    if (name == "_symmetry_equiv_pos_as_xyz" || name == "_space_group_symop_operation_xyz") {
      read_operators(in, with_identifier);
      // Must follow read_operators, which fills the list the group is built from.
      group_from_operators();
      continue;
    }
    for (const Item& i : items) {
      if (i.name != name) continue;
      if (i.rule == Rule::rest_of_line) {
        // A colour without text on its own line becomes blank, not "?".
        i.set(rest);
      } else if (i.rule == Rule::value || brtl::eq_blank(i.get(), "?")) {
        std::string v;
        get_CIF_item_value(in, rest, v);
        i.set(v);
      }
      break;
    }
  }
}

}  // namespace tessor
