// Experiment data of a CIF file that carries reflections: wavelength, cell,
// orientation matrix, crystal system, symbol and the start of the loop.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "brtl_format.h"
#include "brtl_bounds.h"
#include "brtl_cif_names.h"
#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_structure.h"

namespace tessor {

namespace {

bool starts(std::string_view l, std::string_view p) { return l.substr(0, p.size()) == p; }

// The data name a line begins with (its first word, up to a blank), in the
// older form and lower case as ddl1_name gives it ("_cell.length_a" and
// "_Cell_Length_A" are "_cell_length_a"); empty when the line begins with
// no data name.  `word` is the length of the word in the line.
std::string line_name(std::string_view l, std::size_t* word = nullptr) {
  if (l.empty() || l[0] != '_') return {};
  std::size_t e = 0;
  while (e < l.size() && !CIF_BLANK(l[e])) ++e;
  if (word) *word = e;
  return brtl::ddl1_name(l.substr(0, e));
}

// Whether the data name a line begins with begins with `prefix` (a name in
// the older form, taken in lower case).
bool name_begins(std::string_view l, std::string_view prefix) { return starts(line_name(l), brtl::lower(prefix)); }

bool first_number(std::string_view text, float& v) {
  std::istringstream in{std::string(text)};
  return static_cast<bool>(in >> v);
}

// Why the value at the start of `text` is a number but for a character
// pasted into it or after it from a document ("0.7l073", "0.71<U+00AD>073",
// "0.71073 Å"); empty when it is none.  The value and the word after it
// are looked at, not a comment further on the line.  A stream read takes
// such a value up to the pasted character, a changed number without a word.
std::string pasted_value(std::string_view text) {
  std::size_t p = 0;
  for (int w = 0; w < 2; ++w) {
    while (p < text.size() && CIF_BLANK(text[p])) ++p;
    while (p < text.size() && !CIF_BLANK(text[p])) ++p;
  }
  return brtl::bounds::pasted_in_number(text.substr(0, p));
}

// The text between the first and the last single quote, else double quote,
// else the text whole.
std::string unquoted(std::string_view v) {
  for (char q : {'\'', '"'}) {
    const std::size_t a = v.find(q), b = v.rfind(q);
    if (a != std::string_view::npos && b > a) return std::string(v.substr(a + 1, b - a - 1));
  }
  return std::string(CIF_TRIM(v));
}

void three(std::string_view a) {
  WRITE_INFO("");
  WRITE_INFO(a);
  WRITE_INFO("");
}

// The code and the name of the crystal system a value begins with; nothing
// changes for another word.
void crystal_system_of(const std::string& lower_value, std::string& code, bool lower_name) {
  static constexpr std::string_view words[7][3] = {
      {"triclinic", "Triclinic", "TRIC"},    {"monoclinic", "Monoclinic", "MONO"}, {"orthorhombic", "Orthorhombic", "ORTHO"},
      {"tetragonal", "Tetragonal", "TETRA"}, {"trigonal", "Trigonal", "TRIG"},     {"hexagonal", "Hexagonal", "HEXA"},
      {"cubic", "Cubic", "CUB"}};
  for (const auto& r : words)
    if (starts(lower_value, r[0])) {
      input_crystal_system = lower_name ? r[0] : r[1];
      code = std::string(r[2]);
      return;
    }
}

// The older line scan: the first line beginning (after its blanks) with
// either name, its value read as a free-format text (quotes dropped; an
// unquoted value ends at a blank, comma or slash).  0 found, 1 no line,
// 2 no value on the line.
int scan_value(const CIF_TEXT& t, std::string_view n1, std::string_view n2, std::string& value) {
  for (const std::string& line : t.lines) {
    std::string_view l = CIF_TRIM(line);
    if (!name_begins(l, n1) && !name_begins(l, n2)) continue;
    const std::size_t e = l.find_first_of(" ,\t");
    std::string_view rest = e == std::string_view::npos ? std::string_view{} : CIF_TRIM(l.substr(e + 1));
    while (!rest.empty() && rest[0] == ',') rest = CIF_TRIM(rest.substr(1));
    if (rest.empty()) return 2;
    if (rest[0] == '\'' || rest[0] == '"') {
      const std::size_t c = rest.find(rest[0], 1);
      value = std::string(rest.substr(1, c == std::string_view::npos ? std::string_view::npos : c - 1));
    } else {
      value = std::string(rest.substr(0, rest.find_first_of(" \t,/")));
    }
    return 0;
  }
  return 1;
}

}  // namespace

void GET_CRYSTAL_SYSTEM_FROM_CIF_FILE_OLD(const CIF_TEXT& text, std::string& code) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "GET_CRYSTAL_SYSTEM_FROM_CIF_FILE");
  std::string v;
  const int r = scan_value(text, "_symmetry_cell_setting", "_space_group_crystal_system", v);
  if (r == 1) return three(" ... No crystal system in the input .cif file !!");
  if (r == 2) return three(" ... Problem reading crystal_system !!");
  crystal_system_of(brtl::lower(v), code, true);
}

void GET_H_M_FROM_CIF_FILE(const CIF_TEXT& text, std::string& symbol) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "GET_H_M_FROM_CIF_FILE");
  symbol = "?";
  std::string v;
  const int r = scan_value(text, "_symmetry_space_group_name_H-M", "_space_group_name_H-M_alt", v);
  if (r == 1) {
    if (on_screen) three(" ... No Hermann Mauguin space group in the .cif file !!");
    return;
  }
  if (r == 2) return three(" ... Problem reading crystal_system !!");
  symbol = v.substr(0, 32);
}

bool GET_WAVELENGTH_FROM_CIF_FILE(const CIF_TEXT& text, float& wavelength) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "GET_WAVELENGTH_FROM_CIF_FILE");
  const auto& L = text.lines;
  for (std::size_t i = 0; i < L.size(); ++i) {
    std::string_view l = CIF_TRIM(L[i]);
    if (!name_begins(l, "_diffrn_radiation_wavelength") && !name_begins(l, "_cell_measurement_wavelength")) continue;
    std::istringstream in{std::string(l)};
    std::string name;
    float v = 0.0f;
    in >> name;
    const std::string pasted = pasted_value(l.substr(std::min(name.size(), l.size())));
    if (!pasted.empty()) {
      three("  ... Bad value of " + name + " in " + text.file + " at line " + std::to_string(i + 1) + ": " + pasted +
            " !!");
      return false;
    }
    if (in >> v) {
      // 0 (or below 0.01) stands for no wavelength; a value above the
      // largest wavelength of a job is refused with its line.
      if (v > 0.01f && !brtl::bounds::wavelength_ok(v)) {
        three("  ... Bad value of " + name + " in " + text.file + " at line " + std::to_string(i + 1) + ": " +
              brtl::bounds::wavelength_fault(v) + " !!");
        return false;
      }
      if (v > 0.01f) {
        wavelength = v;
        return true;
      }
      continue;
    }
    // The value on a later line, as in a loop.
    std::size_t j = i + 1;
    if (j < L.size() && name_begins(CIF_TRIM(L[j]), "_diffrn_radiation_wavelength_id")) ++j;
    if (j < L.size()) {
      const std::string later = pasted_value(L[j]);
      if (!later.empty()) {
        three("  ... Bad value of " + name + " in " + text.file + " at line " + std::to_string(j + 1) + ": " + later +
              " !!");
        return false;
      }
    }
    if (j < L.size() && first_number(L[j], v) && brtl::bounds::wavelength_ok(v)) {
      wavelength = v;
      return true;
    }
    three(" ... Problem reading wavelength in " + text.file + " at line " + std::to_string(j + 1) + " !!");
    return false;
  }
  three("  ... No wavelength in " + text.file + " !!");
  return false;
}

bool GET_CELL_PARAM(std::string_view value_text, float& value, float& esd) {
  const std::string t(CIF_TRIM(value_text));
  const std::size_t p = t.find('.'), q = t.find('(');
  // A number with a word glued to it ("7.1abc(1)") is a bad value: it was
  // read as 7.1, its su scaled by the word's length.
  if (!brtl::bounds::glued_word(std::string_view(t).substr(0, q), 1).empty()) return false;
  if (q == std::string::npos) {
    float v = value;
    if (!first_number(t, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
  }
  float v = value;
  if (!first_number(t.substr(0, q), v) || !std::isfinite(v)) return false;
  value = v;
  const std::size_t e = t.find(')', q);
  float u = 0.0f;
  if (!first_number(t.substr(q + 1, e == std::string::npos ? std::string::npos : e - q - 1), u)) return true;
  if (p != std::string::npos && p < q) {
    esd = u * std::pow(10.0f, static_cast<float>(static_cast<int>(p) - static_cast<int>(q) + 1));
    keyword_CELL_ESD = true;
  } else {
    esd = u;
  }
  return true;
}

bool GET_CELL_PARAMETERS_FROM_CIF_FILE(const CIF_TEXT& text, std::array<float, 6>& cell,
                                       std::array<float, 6>& cell_esd) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "GET_CELL_PARAMETERS_FROM_CIF_FILE");
  static constexpr std::string_view names[6] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                                                "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::array<bool, 6> got{};
  std::array<int, 6> line_of{};
  std::array<float, 6> c = cell, e = cell_esd;
  const bool esd_before = keyword_CELL_ESD;
  for (const std::string& l : text.lines) {
    for (std::size_t j = 0; j < 6; ++j) {
      std::size_t w = 0;
      if (line_name(l, &w) != names[j] || l.size() <= w) continue;
      if (!GET_CELL_PARAM(std::string_view(l).substr(w + 1, 64), c[j], e[j])) {
        keyword_CELL_ESD = esd_before;
        three("  ... Bad value of " + std::string(names[j]) + " in " + text.file + " at line " +
              std::to_string(&l - text.lines.data() + 1) + " !!");
        return false;
      }
      got[j] = true;
      line_of[j] = static_cast<int>(&l - text.lines.data()) + 1;
      break;
    }
  }
  for (bool g : got)
    if (!g) {
      // The cell stays as it was: a partial cell is no cell.
      keyword_CELL_ESD = esd_before;
      three("  ... No cell parameters in " + text.file + " !!");
      return false;
    }
  const std::string fault = cell_values_fault(c);
  if (!fault.empty()) {
    keyword_CELL_ESD = esd_before;
    // The item refused: the first value out of its range, else the angles.
    const int item = cell_fault_item(c);
    const std::size_t j = item >= 0 && item < 6 ? static_cast<std::size_t>(item) : 3;
    three("  ... " + fault + ": " + std::string(names[j]) + " in " + text.file + " at line " + std::to_string(line_of[j]) +
          " !!");
    return false;
  }
  cell = c;
  cell_esd = e;
  return true;
}

void GET_UB_MATRIX_FROM_CIF_FILE(const CIF_TEXT& text, brtl::Mat3f& ub) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "GET_UB_MATRIX_FROM_CIF_FILE");
  UB_matrix_read = false;
  const std::string base = "_diffrn_orient_matrix_UB_";
  const brtl::Mat3f before = ub;
  for (const std::string& l : text.lines) {
    const std::string n = line_name(l);
    if (!starts(n, brtl::lower(base)) || n.size() < base.size() + 2) continue;
    const int i = n[base.size()] - '1', j = n[base.size() + 1] - '1';
    if (i < 0 || i > 2 || j < 0 || j > 2) continue;
    float v = 0.0f;
    // An element spoilt by a pasted character leaves the matrix as it was,
    // which is said with the line.
    const std::string pasted = l.size() > 27 ? pasted_value(std::string_view(l).substr(27)) : std::string();
    if (!pasted.empty()) {
      ub = before;
      three("  ... Bad value of " + base + l.substr(base.size(), 2) + " in " + text.file + " at line " +
            std::to_string(&l - text.lines.data() + 1) + ": " + pasted + "; the orientation matrix is not read !!");
      return;
    }
    if (l.size() <= 27 || !first_number(std::string_view(l).substr(27), v)) return;
    ub[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = v;
    if (i == 2 && j == 2) {
      UB_matrix_read = true;
      return;
    }
  }
}

void GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(const CIF_TEXT& text, std::string& code) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "GET_CRYSTAL_SYSTEM_FROM_CIF_FILE");
  std::string v;
  bool found = false;
  GET_CHAMP_VALUE(text, "_symmetry_cell_setting", v, found);
  if (!found) GET_CHAMP_VALUE(text, "_space_group_crystal_system", v, found);
  if (!found) {
    three(" ... No crystal system extracted from .cif file !!");
    return;
  }
  crystal_system_of(brtl::lower(unquoted(v)), code, false);
}

void GET_HM_FROM_CIF_FILE(const CIF_TEXT& text, std::string& symbol) {
  symbol = "?";
  std::string v;
  bool found = false;
  GET_CHAMP_VALUE(text, "_symmetry_space_group_name_H-M", v, found);
  if (!found) GET_CHAMP_VALUE(text, "_space_group_name_H-M_alt", v, found);
  if (found) symbol = std::string(CIF_TRIM(unquoted(v))).substr(0, 32);
}

void READ_LINES_BEFORE_HKL(const CIF_TEXT& text, int& first_row, bool& cos_dir) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "READ_LINES_BEFORE_HKL");
  cos_dir = false;
  const auto& L = text.lines;
  std::size_t i = 0;
  while (i < L.size() && !name_begins(CIF_TRIM(L[i]), "_refln_F_squared_sigma")) ++i;
  if (i < L.size()) ++i;
  while (i < L.size() && starts(CIF_TRIM(L[i]), "_")) {
    const std::string w = line_name(CIF_TRIM(L[i]));
    if (w == "_refln_nonius_diffracted_cos_cstar" || w == "_nonius_refln_diffracted_cos_cstar") cos_dir = true;
    ++i;
  }
  first_row = static_cast<int>(i);
}

}  // namespace tessor
