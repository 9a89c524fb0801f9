// The CIF structure reader of the calculator and the item lookup shared by
// the readers of CIF items.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "BRTL_Crystal_Metrics_functions.h"
#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Formats_cif.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_units.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_structure_keywords.h"
#include "tessor_calculations.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_fcf.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "brtl_units.h"

namespace tessor {

namespace {

constexpr std::size_t line_size = 256;
using brtl::fmt::format_line;

std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A data name as the index holds it: lower case, in the older form of the
// dictionaries (the library's rule: "_cell.length_a" is _cell_length_a),
// a "/" as "_".
std::string folded_name(std::string_view s) {
  std::string t = BRTL_IO_Formats::CIF_Data_Name(s);
  std::replace(t.begin(), t.end(), '/', '_');
  return t;
}

// The first word of a left-adjusted line as a list-directed read takes it:
// up to a blank or a comma, or from a quote to its closing quote (false when
// the quote is not closed).
bool first_word(std::string_view l, std::string& word) {
  if (l.empty()) return false;
  if (l[0] == '\'' || l[0] == '"') {
    const std::size_t e = l.find(l[0], 1);
    if (e == std::string_view::npos) return false;
    word = std::string(l.substr(1, e - 1));
    return true;
  }
  const std::size_t e = l.find_first_of(" \t,");
  word = std::string(l.substr(0, e));
  return true;
}

void index_cif_text(CIF_TEXT& text);

// The first word of a line (blanks and tabs end it) when it is a data name
// that holds a space pasted from a document (a no-break, thin or other
// space that is no blank): "_cell_length_a<U+00A0>4.5937(2)", or one put
// before the name; empty otherwise.
std::string_view pasted_name(std::string_view t) {
  const std::string_view word = t.substr(0, std::min(t.find_first_of(" \t"), t.size()));
  std::size_t p = 0, length = 1;
  while (brtl::bounds::pasted_blank_at(word, p, length)) p += length;
  if (p >= word.size() || word[p] != '_' || brtl::bounds::pasted_blank(word) == std::string_view::npos) return {};
  return word;
}

// The refusal of such a name, with the file, the line and the character.
// A value after the space that is a number but for it is told as such a
// number of the item ("a value of _cell_length_b cannot be read as a
// number: a pasted character U+00A0 (no-break space) in the numbers
// '<U+00A0>6'").
void tell_pasted_name(const std::string& file, int line_no, std::string_view word) {
  const std::size_t p = brtl::bounds::pasted_blank(word);
  if (p > 0 && p < word.size() && !brtl::bounds::pasted_in_number(word.substr(p)).empty()) {
    diffrac::bad_number(file, line_no, word.substr(0, p), word.substr(p));
    return;
  }
  WRITE_INFO("");
  WRITE_INFO("  !! " + std::string(brtl::trim(file)) + ", line " + std::to_string(line_no) + ": " +
             brtl::bounds::pasted_blank_told(word, "the data name") + "; the file is not read !!");
  WRITE_INFO("");
}

}  // namespace

bool LOAD_CIF_TEXT(std::string_view file_name, CIF_TEXT& text) {
  text = CIF_TEXT{};
  text.file = std::string(brtl::trim(file_name));
  brtl::units::InputFile in(text.file, std::ios::binary);
  if (!in) return false;
  std::string l, w;
  bool in_text_field = false;
  int pasted_line = -1;
  std::string pasted_word;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty() && l[0] == ';') {
      in_text_field = !in_text_field;
    } else if (!in_text_field) {
      const std::string_view t = CIF_TRIM(l);
      if (!t.empty() && !first_word(t, w)) text.open_quote_lines.push_back(static_cast<int>(text.lines.size()));
      if (pasted_line < 0 && !pasted_name(t).empty()) {
        pasted_line = static_cast<int>(text.lines.size());
        pasted_word = pasted_name(t);
      }
    }
    if (l.size() > line_size) l.resize(line_size);
    text.lines.push_back(l);
  }
  // A file that is no text is told first, and nothing of it is read.
  if (diffrac::told_not_text(in.fault())) {
    text.lines.clear();
    text.open_quote_lines.clear();
    text.refused = true;
    return false;
  }
  // A data name joined to its value by a pasted space is a name the file
  // does not hold: every reader of the text would take its value as
  // missing (a cell edge of 1 A, the Z or the wavelength of nothing), so
  // the file is not read.
  if (pasted_line >= 0) {
    tell_pasted_name(text.file, pasted_line + 1, pasted_word);
    text.lines.clear();
    text.open_quote_lines.clear();
    text.refused = true;
    return false;
  }
  index_cif_text(text);
  return true;
}

namespace {

// The index of the data names of the text and its first unreadable line.
void index_cif_text(CIF_TEXT& text) {
  text.first_word_line.clear();
  text.bad_line = -1;
  for (const int i : text.open_quote_lines)
    if (static_cast<std::size_t>(i) < text.lines.size() && !CIF_TRIM(text.lines[static_cast<std::size_t>(i)]).empty()) {
      text.bad_line = i;
      break;
    }
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    std::string_view t = CIF_TRIM(text.lines[i]);
    if (t.empty()) continue;
    std::string w;
    if (!first_word(t, w)) continue;
    // Only data names are looked up; the index keeps the first line of each.
    if (w.empty() || w[0] != '_') continue;
    text.first_word_line.try_emplace(folded_name(w), static_cast<int>(i));
  }
}

}  // namespace

bool CIF_STRUCTURE_BLOCK(CIF_TEXT& text) {
  struct Block {
    std::size_t from, to;
    std::string name;
  };
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const std::string_view t = CIF_TRIM(text.lines[i]);
    if (lower_ascii(std::string(t.substr(0, 5))) != "data_") continue;
    if (!blocks.empty()) blocks.back().to = i;
    blocks.push_back({i, text.lines.size(), std::string(t.substr(5, t.find_first_of(" \t") - 5))});
  }
  if (blocks.size() < 2) return false;
  // The first block other than data_global that holds a structure (a cell
  // and atom sites); else the first that holds a cell; else the first.
  auto holds = [&](const Block& b, std::string_view item) {
    for (std::size_t i = b.from; i < b.to; ++i) {
      std::string w;
      const std::string_view t = CIF_TRIM(text.lines[i]);
      if (!t.empty() && first_word(t, w) && folded_name(w) == item) return true;
    }
    return false;
  };
  const Block* chosen = nullptr;
  for (const char* need : {"_atom_site_fract_x", "_cell_length_a", ""})
    for (const Block& b : blocks)
      if (!chosen && lower_ascii(b.name) != "global" && (!*need || (holds(b, "_cell_length_a") && holds(b, need))))
        chosen = &b;
  if (!chosen) chosen = &blocks.front();
  {
    std::string title(80, ' ');
    int first = 1;
    BRTL_IO_Formats::Read_CIF_Title(text.lines, first, static_cast<int>(text.lines.size()), title);
    text.file_title = std::string(brtl::trim(title));
  }
  // The lines of the other blocks are blanked: the readers see one block,
  // and every line keeps its number in the file.
  for (std::size_t i = 0; i < text.lines.size(); ++i)
    if (i < chosen->from || i >= chosen->to) text.lines[i].clear();
  index_cif_text(text);
  WRITE_INFO("");
  WRITE_INFO("  > " + text.file + " holds " + std::to_string(blocks.size()) + " data blocks: the structure of data_" +
             chosen->name + " (line " + std::to_string(chosen->from + 1) + ") is read.");
  WRITE_INFO("    tessor EXTRACT_CIF " + text.file + " (on the command line) writes each block in a file of its own.");
  WRITE_INFO("");
  return true;
}

void GET_CHAMP_VALUE(const CIF_TEXT& text, std::string_view item, std::string& value, bool& found) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "GET_CHAMP_VALUE");
  found = false;
  std::string name = folded_name(brtl::trim_right(item.substr(0, std::min(item.size(), line_size))));
  const auto it = text.first_word_line.find(name);
  const int at = it == text.first_word_line.end() ? static_cast<int>(text.lines.size()) : it->second;
  if (text.bad_line >= 0 && text.bad_line < at) {
    if (!text.bad_line_told) {
      text.bad_line_told = true;
      const std::string m =
          " !!! Problem reading CIF file " + text.file + " at line " + std::to_string(text.bad_line + 1) +
          ". Please check the format !!!";
      brtl::units::note_input_fault(brtl::trim(m));
      WRITE_INFO("");
      WRITE_INFO(m);
      WRITE_INFO("");
    }
    return;
  }
  if (it == text.first_word_line.end()) return;
  std::string_view l = CIF_TRIM(text.lines[static_cast<std::size_t>(at)]);
  // The name as the line writes it, which may be longer than the name
  // looked up ("_diffrn_radiation_wavelength.value").
  const std::size_t word = std::min(l.find_first_of(" \t,"), l.size());
  std::string v;
  if (l.size() == word) {
    if (static_cast<std::size_t>(at) + 1 >= text.lines.size()) return;
    v = std::string(CIF_TRIM(text.lines[static_cast<std::size_t>(at) + 1]));
  } else {
    v = std::string(CIF_TRIM(l.substr(word)));
  }
  value = v;
  found = !v.empty() && v[0] != '?';
}

int CIF_ITEM_LINE(const CIF_TEXT& text, std::string_view item) {
  const auto it = text.first_word_line.find(folded_name(brtl::trim(item)));
  return it == text.first_word_line.end() ? -1 : it->second;
}

void WRITE_EXTRACTED_CIF_PARAMETER(std::string_view item, std::string_view file, std::string_view value) {
  WRITE_INFO("  > " + std::string(item) + "extracted from " + std::string(brtl::trim(file)) + " [" +
             std::string(brtl::trim(value)) + "]");
}

namespace {

// Steps of the space-group symbol before the symmetry routines see it: the
// doubled colon of a rhombohedral choice.  Origin and axis choices (":1",
// ":2", ":H", ":R") are kept (the hexagonal axes a symbol names are held
// against the file's cell); a symbol written without its blanks ("P21/c",
// "R-3c") is read as such by the symmetry routines.
std::string prepared_symbol(std::string s) {
  s = std::string(brtl::trim(s));
  if (std::size_t p = s.find("::R"); p != std::string::npos) s.replace(p, 3, ":R");
  return s;
}

void list_atom_header(bool iso) {
  if (iso)
    WRITE_INFO(format_line("(12X,3A10,5X,A10,A5,A6,2A10)", {"x", "y", "z", "Occ(%)", "Mult", "Ueq"}));
  else
    WRITE_INFO(format_line("(12X,3A10,5X,A10,A5,A6,8A10)",
                           {"x", "y", "z", "Occ(%)", "Mult", "Ueq", "U11", "U22", "U33", "U12", "U13", "U23"}));
  WRITE_INFO("");
}

std::string right6(std::string_view s) {
  std::string t(brtl::trim(s));
  if (t.size() > 6) t.resize(6);
  return std::string(6 - t.size(), ' ') + t;
}

void release_cif_atoms() {
  BRTL_Atom_TypeDef::Deallocate_Atom_List(CURRENT_ATOM_LIST);
  CURRENT_ATOM_LIST.Atom_Count = 0;
}

}  // namespace

CIF_SYMMETRY READ_CIF_SYMMETRY(const CIF_TEXT& text, const std::array<float, 6>* cell) {
  namespace IO = BRTL_IO_Formats;
  CIF_SYMMETRY sym;
  const std::span<const std::string> lines(text.lines);
  const int last = static_cast<int>(lines.size());
  if (last == 0) return sym;
  std::string hm(256, ' '), hall(256, ' ');  // whole: a symbol past any is refused, not cut
  int first = 1;
  bool unknown = false;
  IO::Read_CIF_HM_Symbol(lines, first, last, hm, &unknown);
  // A symbol given as unknown ('?', as the suite writes a setting no table
  // names, or '.') is no symbol that failed to read: the operators give
  // the group.
  sym.hm_line = first != 1 && !unknown;
  sym.hm = prepared_symbol(hm);
  first = 1;
  IO::Read_CIF_Hall_Symbol(lines, first, last, hall);
  sym.hall = std::string(brtl::trim(hall));
  std::vector<std::string> ops(IO::max_cif_operators, std::string(60, ' '));
  int n_op = 0;
  first = 1;
  IO::init_err_form();
  IO::Read_CIF_Symmetry_Operators(lines, first, last, n_op, ops);
  // "line N, <tag>: why" (or the text of a cut loop), after the file.
  auto take_fault = [&] {
    std::string why(brtl::trim(IO::err_form_mess.view()));
    if (why.rfind("=> ", 0) == 0) why.erase(0, 3);
    sym.fault = text.file + (why.rfind("line ", 0) == 0 ? ", " : ": ") + why;
    IO::init_err_form();
  };
  if (IO::err_form) {
    take_fault();
    n_op = 0;
  }
  ops.resize(static_cast<std::size_t>(std::max(n_op, 0)));
  for (auto& o : ops) o = std::string(brtl::trim(o));
  sym.operators = std::move(ops);
  if (sym.hm.empty() && sym.hall.empty() && sym.operators.empty()) return sym;
  IO::Build_CIF_Space_Group(sym.hm, sym.hall, sym.operators, sym.group, cell);
  if (IO::err_form && sym.fault.empty()) {
    // Operators that close into no group: named by the line of their loop;
    // a rhombohedral symbol without operators on a cell of neither of its
    // axes, by the line of the symbol.
    std::string why(brtl::trim(IO::err_form_mess.view()));
    if (why.rfind("=> ", 0) == 0) why.erase(0, 3);
    IO::init_err_form();
    sym.fault = text.file + ": " + why;
    const bool by_symbol = sym.operators.empty();
    for (std::string_view tag : by_symbol ? std::vector<std::string_view>{"_symmetry_space_group_name_H-M",
                                                                          "_space_group_name_H-M_alt"}
                                          : std::vector<std::string_view>{"_symmetry_equiv_pos_as_xyz",
                                                                          "_space_group_symop_operation_xyz"})
      if (const int at = CIF_ITEM_LINE(text, tag); at >= 0) {
        sym.fault = text.file + ", line " + std::to_string(at + 1) + ", " + std::string(tag) + ": " + why;
        break;
      }
  }
  // A symbol that reads as no group, with no operators to build one from:
  // refused by its line with the symmetry routines' reason (the group was
  // left unknown, unseen).
  if (BRTL_Crystallographic_Symmetry::err_symm && sym.fault.empty() && sym.operators.empty()) {
    const std::string why(brtl::trim(BRTL_Crystallographic_Symmetry::err_symm_mess.view()));
    sym.fault = text.file + ": " + why;
    const bool by_hm = !sym.hm.empty();
    for (std::string_view tag : by_hm ? std::vector<std::string_view>{"_symmetry_space_group_name_H-M",
                                                                      "_space_group_name_H-M_alt"}
                                      : std::vector<std::string_view>{"_symmetry_space_group_name_Hall",
                                                                      "_space_group_name_Hall"})
      if (const int at = CIF_ITEM_LINE(text, tag); at >= 0) {
        sym.fault = text.file + ", line " + std::to_string(at + 1) + ", " + std::string(tag) + ": " + why;
        break;
      }
    sym.group = BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE{};
  }
  BRTL_Crystallographic_Symmetry::init_err_symm();
  return sym;
}

namespace {

// False, with the file, line and item named, when a cell item whose line
// gives a value was not taken (nan, inf, a number no float holds), when
// the cell is one the CELL keyword refuses, and, with the items named,
// when items give no value (absent, ? or ., a name with no value before
// the next data name): the cell is not read, never taken as 1 A or 90
// degrees.  A value may stand on the line after its name.
bool cell_items_ok(const CIF_TEXT& text, const std::array<float, 6>& cell) {
  static constexpr std::string_view names[] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                                               "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::array<bool, 6> given_items{};
  for (std::size_t k = 0; k < 6; ++k) {
    const std::string_view n = names[k];
    const int at = CIF_ITEM_LINE(text, n);
    std::string v;
    bool on_line = false;
    if (at >= 0) {
      const std::string_view l = CIF_TRIM(text.lines[static_cast<std::size_t>(at)]);
      v = std::string(CIF_TRIM(l.substr(std::min(l.size(), n.size()))));
      on_line = !v.empty();
      if (v.empty() && static_cast<std::size_t>(at) + 1 < text.lines.size())
        v = std::string(CIF_TRIM(text.lines[static_cast<std::size_t>(at) + 1]));
    }
    v = v.substr(0, v.find_first_of(" \t("));
    float x = 0.0f;
    const bool taken = !v.empty() && v[0] != '_' && read_free_real(v, x) && std::isfinite(x) &&
                       std::abs(x - cell[k]) <= 1e-6f * std::abs(x);
    std::array<float, 6> one_item{1.0f, 1.0f, 1.0f, 90.0f, 90.0f, 90.0f};
    one_item[k] = cell[k];
    // A value on the item's own line (or alone on the next) that the
    // reader did not take.
    const bool given = !v.empty() && v[0] != '_' && v[0] != '?' && v[0] != '.' &&
                       (on_line || !(lower_ascii(v.substr(0, 5)) == "loop_" || lower_ascii(v.substr(0, 5)) == "data_"));
    if (at >= 0 && (taken ? !cell_values_fault(one_item).empty() : given)) {
      diffrac::bad_value(text.file, at + 1, n, taken ? cell_values_fault(one_item) : "the value cannot be read as a number");
      return false;
    }
    given_items[k] = taken;
  }
  if (const std::string missing = BRTL_IO_Formats::CIF_Cell_Missing(given_items); !missing.empty()) {
    WRITE_INFO("");
    WRITE_INFO("  !! " + text.file + ": " + missing + "; the file is not read !!");
    WRITE_INFO("");
    return false;
  }
  std::string default_angles;
  for (std::size_t k = 3; k < 6; ++k)
    if (!given_items[k]) default_angles += " " + std::string(names[k]);
  if (!default_angles.empty()) {
    WRITE_INFO("");
    WRITE_INFO("  > " + text.file + ": no value for" + default_angles + " (taken as 90 deg., the default of CIF) !");
    WRITE_INFO("");
  }
  // Angles that close no cell: named by the line of the first angle.
  const std::string fault = cell_values_fault(cell);
  if (!fault.empty()) {
    const int at = CIF_ITEM_LINE(text, "_cell_angle_alpha");
    diffrac::bad_value(text.file, at + 1, "_cell_angle_alpha", fault);
    return false;
  }
  return true;
}

// The value text of an item whose line the index gives (on its line or
// alone on the next), without a deviation in brackets; empty for none, "?"
// or ".".
std::string item_value_text(const CIF_TEXT& text, std::string_view name, int& at) {
  at = CIF_ITEM_LINE(text, name);
  if (at < 0) return "";
  std::string v;
  bool found = false;
  GET_CHAMP_VALUE(text, name, v, found);
  v = std::string(brtl::trim(v));
  if (!found || v.empty() || v == "." || v[0] == '_') return "";
  return v;
}

// The items that the keywords check and the file gives without them: Z as
// ZUNIT takes it (above 0, at most 10000), the counts of the formula sum as
// CHEM takes them, the crystal size as SIZE takes it, the deviations of the
// cell as CELL_ESD takes them (not negative, 10000 A and 180 degrees at
// most).  False, with the file, line
// and item named, when one is refused.
bool checked_items_ok(const CIF_TEXT& text, const std::array<float, 6>& cell_std) {
  int at = -1;
  std::string z = item_value_text(text, "_cell_formula_units_Z", at);
  if (!z.empty()) {
    z = z.substr(0, z.find('('));
    float x = 0.0f;
    if (!read_free_real(z, x) || !(x > 0.0f) || !(x <= 10000.0f) || x != std::floor(x)) {
      diffrac::bad_value(text.file, at + 1, "_cell_formula_units_Z",
                         z + (read_free_real(z, x) && x > 0.0f && x <= 10000.0f
                                  ? " is not a whole number of formula units"
                                  : " is not a number of formula units (above 0, at most 10000)"));
      return false;
    }
  }
  const std::string f = item_value_text(text, "_chemical_formula_sum", at);
  if (const std::string fault = f.empty() ? std::string() : FORMULA_FAULT(f); !fault.empty()) {
    diffrac::bad_value(text.file, at + 1, "_chemical_formula_sum", fault);
    return false;
  }
  // The crystal's dimensions in mm, as the SIZE keyword and a P4P's CSIZE
  // take them.
  for (const char* item : {"_exptl_crystal_size_max", "_exptl_crystal_size_mid", "_exptl_crystal_size_min"}) {
    std::string v = item_value_text(text, item, at);
    if (v.empty()) continue;
    v = v.substr(0, v.find('('));
    float x = 0.0f;
    if (!read_free_real(v, x) || !brtl::bounds::within(x, 0.0, diffrac::max_crystal_size_mm)) {
      diffrac::bad_value(text.file, at + 1, item, v + " is not a crystal size of 0 to 100 mm");
      return false;
    }
  }
  static constexpr std::string_view names[] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                                               "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  for (std::size_t k = 0; k < 6; ++k) {
    const double bound = k < 3 ? 10000.0 : 180.0;
    if (brtl::bounds::within(cell_std[k], 0.0, bound)) continue;
    diffrac::bad_value(text.file, CIF_ITEM_LINE(text, names[k]) + 1, names[k],
                       "the deviation is not a number of 0 to " + brtl::short_number(bound) + (k < 3 ? " A" : " deg."));
    return false;
  }
  return true;
}

}  // namespace

void READ_CIF_INPUT_FILE(std::string_view file_name, std::string_view option) {
  CIF_TEXT text;
  if (!LOAD_CIF_TEXT(file_name, text)) text.lines.clear();
  CIF_STRUCTURE_BLOCK(text);
  READ_CIF_STRUCTURE(text, option);
}

void READ_CIF_STRUCTURE(const CIF_TEXT& text, std::string_view option_in) {
  namespace IO = BRTL_IO_Formats;
  namespace CS = BRTL_Crystallographic_Symmetry;
  const std::string option(brtl::trim(option_in));
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ_CIF_INPUT_FILE (" + option + ")");
  const bool no_out = option == "NO_OUT", cell_only = option == "CELL";
  const bool listing = ON_SCREEN && !no_out && !cell_only;
  auto say = [&](const std::string& l) {
    if (listing) WRITE_INFO(l);
  };
  FILE_READ_OK = false;

  if (text.lines.empty()) {
    if (!text.refused) WRITE_INFO(" > No lines can be read from " + text.file + ".");
    return;
  }
  const std::span<const std::string> lines(text.lines);
  const int last = static_cast<int>(lines.size());

  int first = 1;
  std::string title(80, ' ');
  IO::Read_CIF_Title(lines, first, last, title);
  if (brtl::trim(title).empty() && !text.file_title.empty()) title = text.file_title;

  std::array<float, 6> cell{}, cell_std{};
  first = 1;
  IO::Read_CIF_Cell(lines, first, last, cell, &cell_std);
  // A cell refused changes nothing of the job.
  if (!cell_items_ok(text, cell) || !checked_items_ok(text, cell_std)) return;
  // The atoms are read and checked before anything of the file is taken: a
  // file whose atoms are refused leaves the job's cell, group and atoms as
  // they were.
  first = 1;
  IO::init_err_form();
  int n_atom = 0;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE file_atoms;
  // The displacements get the bound of every structure file of the job, in
  // the library's reader, which names the line of the value.
  if (!cell_only && !no_out && !FCF_plot_stl) IO::READ_CIF_atom(lines, first, last, n_atom, file_atoms, max_file_u);
  // A file without an atom loop is no fault; a loop with a bad row is.
  const std::string atom_error(brtl::trim(IO::err_form_mess.view()));
  if (IO::err_form && atom_error != "Error reading atoms") {
    WRITE_INFO("");
    WRITE_INFO("  > " + text.file + ": " + atom_error);
    WRITE_INFO("");
    IO::init_err_form();
    return;
  }
  IO::init_err_form();
  // A label longer than the job's labels hold refuses the atoms, never cut
  // (two labels cut alike would name one atom).
  for (int i = 0; i < std::min(n_atom, static_cast<int>(file_atoms.Atoms.size())); ++i) {
    const std::string label(brtl::trim(file_atoms.Atoms[static_cast<std::size_t>(i)].Label.view()));
    const std::string too_long = label_too_long(label);
    if (too_long.empty()) continue;
    WRITE_INFO("");
    WRITE_INFO("  > " + text.file + ": Error reading atoms: the label " + label + " " + too_long +
               "; the atoms are not read.");
    WRITE_INFO("");
    return;
  }
  // Coordinates and occupancies a written file can hold (the displacements
  // were bounded by the reader).
  for (int i = 0; i < std::min(n_atom, static_cast<int>(file_atoms.Atoms.size())); ++i) {
    const auto& a = file_atoms.Atoms[static_cast<std::size_t>(i)];
    const std::string fault = atom_values_fault(a.Coords, a.Occ, 0.0f);
    if (!fault.empty()) {
      // The line of the atom: the first line of the file whose first word,
      // quoted or not, is its label (its row of the atom-site loop).
      int line = 0;
      const std::string label(brtl::trim(a.Label.view()));
      for (std::size_t l = 0; l < text.lines.size() && line == 0; ++l) {
        std::string_view t = brtl::trim(text.lines[l]);
        if (!t.empty() && (t[0] == '\'' || t[0] == '"')) {
          const char q = t[0];
          t.remove_prefix(1);
          if (t.substr(0, label.size()) == label && t.size() > label.size() && t[label.size()] == q)
            line = static_cast<int>(l) + 1;
        } else if (t.substr(0, label.size()) == label && (t.size() == label.size() || t[label.size()] == ' ' ||
                                                          t[label.size()] == '\t')) {
          line = static_cast<int>(l) + 1;
        }
      }
      diffrac::bad_value(text.file, line, "atom " + label, fault);
      return;
    }
  }
  // An operator of the file that does not read refuses it before anything
  // is taken (the group was built without it, or not at all, unseen).
  CIF_SYMMETRY sym;
  if (!cell_only && !FCF_plot_stl) {
    sym = READ_CIF_SYMMETRY(text, &cell);
    if (!sym.fault.empty()) {
      WRITE_INFO("");
      WRITE_INFO("  !! " + sym.fault + "; the file is not read !!");
      WRITE_INFO("");
      return;
    }
  }
  JOB_TITLE = title;
  say(" ");
  say("  . TITL: " + std::string(brtl::trim(title)));
  for (std::size_t i = 0; i < 3; ++i) {
    UNIT_CELL.param[i] = cell[i];
    UNIT_CELL.angle[i] = cell[i + 3];
    UNIT_CELL.param_ESD[i] = cell_std[i];
    UNIT_CELL.angle_ESD[i] = cell_std[i + 3];
  }
  keyword_CELL_ESD = true;
  CREATE_CELL_OBJECT();
  if (no_out) {
    FILE_READ_OK = true;
    return;
  }
  // The volume of this cell and its deviation, whatever an earlier cell
  // left, and its system.
  VOLUME_CALCULATION("no_out");
  {
    float vol = 0.0f, svol = 0.0f;
    BRTL_Crystal_Metrics::volume_sigma_from_cell(UNIT_CELL.param, UNIT_CELL.angle, UNIT_CELL.param_ESD,
                                                 UNIT_CELL.angle_ESD, vol, svol);
    UNIT_CELL.volume = vol;
    UNIT_CELL.volume_ESD = svol;
  }
  keyword_CELL = true;
  GET_CRYSTAL_SYSTEM(cell);
  CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
  say(" ");
  say(format_line("(A,6F10.4)", {"  . CELL: ", cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]}));
  say(format_line("(10X,6F10.4)", {cell_std[0], cell_std[1], cell_std[2], cell_std[3], cell_std[4], cell_std[5]}));
  FILE_READ_OK = true;
  if (cell_only || FCF_plot_stl) return;

  // Space group: symbol, Hall symbol, operators (read above).
  const std::string &hm = sym.hm, &hall = sym.hall;
  const std::vector<std::string>& ops = sym.operators;
  const bool hm_line = sym.hm_line;
  if (hm.empty() && hm_line) {
    const std::string q = "\"_symmetry_space_group_name_H-M CIF\"";
    say(" ");
    say("     >> Space group can not be extracted from " + q + " field.");
    say("     >> Probable causes: . " + q + " field is missing.");
    say("                         . quotes are missing for the space group symbol.");
    say(" ");
  }
  if (hm.empty() && hall.empty() && ops.empty()) {
    say("");
    say("     >> No symmetry operator: Space group can not be deduced !!");
    say("");
    return;
  }
  CS::SPACE_GROUP_TYPE& g = sym.group;
  if (g.Number != 0 && !hm.empty()) {
    say(" ");
    say("     >> SPACE GROUP extracted from \"_symmetry_space_group_name_H-M\"");
    say("                               or  \"_space_group_name_H-M_alt\" CIF field");
  } else if (g.Number != 0 && !hall.empty()) {
    say(" ");
    say("     >> SPACE GROUP extracted from \"_symmetry_space_group_name_Hall\" CIF field");
  } else if (hm.empty() && hall.empty()) {
    say("");
    say(g.Number == 0 ? "     >> Space group can not be deduced from symmetry operators list !!"
                      : "     >> Space group deduced from symmetry operators list !!");
  }
  SPG = std::move(g);
  // A group built from the file's operators in a setting no symbol names
  // is the structure's group all the same, held by its operators (its
  // symbol is not one to rebuild it from).
  const bool by_operators = SPG.Number == 0 && SPG.Multiplicity > 0;
  const std::string hall_name(brtl::trim(SPG.Hall_Symbol.view()));
  SPG_SYMBOL = !by_operators ? SPG.HM_Symbol.str() : hall_name.empty() ? std::string("???") : hall_name;
  keyword_SPGR = SPG.Number != 0 || by_operators;
  // The job's operator list is the file's group, operator by operator
  // (WRITE_SYM_OP, APPLY_OP), as after SPGR.
  if (keyword_SPGR) SET_JOB_OPERATORS();
  note_group_given();
  SPGR_LISTING_SWITCHES[1] = SPG.Number != 0;
  say(" ");
  say(SPG.Number != 0 ? "  . SPACE GROUP: " + std::string(brtl::trim(SPG_SYMBOL.view()))
      : by_operators  ? "  . SPACE GROUP: the " + std::to_string(SPG.Multiplicity) + " operators of the file"
                      : "     >> Unknown space group !!");

  // Elements of the formula.
  constexpr int max_formula_elements = 15;
  std::vector<std::string> elem(max_formula_elements, std::string(2, ' '));
  int n_elem = 0;
  first = 1;
  IO::Read_CIF_Chemical_Formula(lines, first, last, n_elem, elem);

  // The atoms read above.
  release_cif_atoms();
  CURRENT_ATOM_LIST = std::move(file_atoms);
  if (n_atom > MAX_ATOMS) {
    WRITE_INFO("");
    WRITE_INFO(format_line("(A,I6,A,I5,A)", {"  > ", n_atom, " atoms in the CIF file: at most ", MAX_ATOMS,
                                            " can be kept; the atoms are not read."}));
    WRITE_INFO("");
    n_atom = 0;
    CURRENT_ATOM_LIST.Atom_Count = 0;
  }
  if (n_atom <= 0) {
    say("");
    say("  > No atoms founded in the CIF file !");
    say("");
  } else {
    // The file's atoms replace those held, with none of their values.
    start_atom_list();
    ATOM_COUNT = n_atom;
    for (int i = 0; i < n_atom; ++i)
      if (CURRENT_ATOM_LIST.Atoms[static_cast<std::size_t>(i)].Thermal_Kind == "aniso") ALL_ISOTROPIC = false;
    say(" ");
    say("  . ATOM LIST: ");
    say(" ");
    if (listing) list_atom_header(ALL_ISOTROPIC);
    THERM_BETA = THERM_BIJ = false;
    THERM_UIJ = true;
    const float M = static_cast<float>(std::max(SPG.Multiplicity, 1));
    for (int i = 1; i <= n_atom; ++i) {
      const auto& a = CURRENT_ATOM_LIST.Atoms[static_cast<std::size_t>(i - 1)];
      const std::size_t k = static_cast<std::size_t>(i);
      ATOM_LABEL[k] = a.Label.view();
      ATOM_SYMBOL[k] = a.Chem_Symbol.view();
      ATOM_COORD[k] = a.Coords;
      ATOM_COORD_ESD[k] = a.Coords_Std;
      ATOM_ADP_TYPE[k] = a.Thermal_Kind.view();
      int mult = 0;
      GET_SITE_MULTIPLICITY(a.Coords, mult);
      ATOM_MULT[k] = mult;
      const int m = group_has_operators() ? BRTL_Crystallographic_Symmetry::get_multip_pos_crys(a.Coords, SPG) : 0;
      ATOM_OCC[k] = static_cast<float>(m) * a.Occ / M;
      ATOM_OCC_PERC[k] = a.Occ;
      const bool aniso = a.Thermal_Kind == "aniso";
      // Ueq from the Uij: the file's own U(iso or equiv) may be missing,
      // and every later output (CIF, SHELX, listings) carries this one.
      if (aniso)
        set_atom_u_aniso(i, a.Aniso);
      else
        set_atom_u_iso(i, a.Uequiv);
      ATOM_ADP_TYPE[k] = a.Thermal_Kind.view();
      if (!listing) continue;
      const std::string lab = std::string(brtl::trim(a.Label.view())).substr(0, 6);
      // A value that fills or overflows its field keeps a blank before it.
      std::string rest = listing_fs({a.Uequiv}, 10, 5);
      if (aniso)
        rest += listing_fs({a.Aniso[0], a.Aniso[1], a.Aniso[2], a.Aniso[3], a.Aniso[4], a.Aniso[5]}, 10, 5);
      WRITE_INFO(format_line("(2X,2(1X,A6),2X,A,I4,A)",
                             {lab, right6(a.Chem_Symbol.view()),
                              listing_fs({a.Coords[0], a.Coords[1], a.Coords[2], a.Occ}, 10, 5), mult, rest}));
    }
  }
  GET_UEQ_C_MIN_MAX(listing);
  release_cif_atoms();

  SPECIES_COUNT = std::min(n_elem, max_formula_elements);
  for (int i = 1; i <= SPECIES_COUNT; ++i)
    SFAC_TYPES[static_cast<std::size_t>(i)] = std::string(brtl::trim(elem[static_cast<std::size_t>(i - 1)]));
}

void GET_UEQ_C_MIN_MAX(bool listing) {
  float umin = 999.0f, umax = -999.0f;
  std::string lmin = "?", lmax = "?";
  const int n = std::min(CURRENT_ATOM_LIST.Atom_Count, static_cast<int>(CURRENT_ATOM_LIST.Atoms.size()));
  for (int i = 0; i < n; ++i) {
    const auto& a = CURRENT_ATOM_LIST.Atoms[static_cast<std::size_t>(i)];
    if (a.Chem_Symbol.view().empty() || a.Chem_Symbol.view()[0] != 'C') continue;
    const std::string lab(brtl::trim(ATOM_LABEL[static_cast<std::size_t>(i + 1)].view()));
    if (a.Uequiv < umin) {
      umin = a.Uequiv;
      lmin = lab;
    }
    if (a.Uequiv > umax) {
      umax = a.Uequiv;
      lmax = lab;
    }
  }
  if (!listing || !ON_SCREEN) return;
  if (umin > 0.0f && umin < 999.0f) {
    WRITE_INFO("");
    WRITE_INFO(format_line("(3X,A,F8.5,2A)", {"Ueq_min = ", umin, "  for atom ", lmin}));
  }
  if (umax > 0.0f) WRITE_INFO(format_line("(3X,A,F8.5,2A)", {"Ueq_max = ", umax, "  for atom ", lmax}));
  if (lmin != "?" && lmax != "?" && umin > 0.0f) {
    const float r = umax / umin;
    // A ratio of the file's bounds (10 / 0.0001) is shown whole.
    std::string l = "     Ueq_max / Ueq_min = " + listing_f(r, 5, 2);
    if (r > 10.0f) l += " !!!!";
    else if (r > 5.0f) l += " !";
    WRITE_INFO(l);
  }
}

bool RUN_CIF_KEYWORD(std::string_view keyword) {
  static constexpr std::pair<std::string_view, std::string_view> listings[] = {
      {"WRITE_BONDS", "BONDS"}, {"WRITE_ANGLES", "ANGLES"}, {"WRITE_TORSION", "TORSION"},
      {"WRITE_TORSION_ANGLES", "TORSION"}, {"WRITE_HTAB", "HTAB"}};
  for (const auto& [word, kind] : listings)
    if (keyword == word) {
      if (expert_mode && keyword_read_CIF) WRITE_CIF_OUTPUT(kind);
      return true;
    }
  static constexpr std::string_view names[] = {"READ_CIF", "READ_CIF_FILE", "CIF_FILE", "OPEN_CIF"};
  if (std::find(std::begin(names), std::end(names), keyword) == std::end(names)) return false;
  if (nb_arg < 1) {
    CHECK_ARG_NB("0", keyword);
    return true;
  }
  // The name as typed, whole: a folder stays part of it.
  std::string name = file_argument();
  if (name.empty()) name = std::string(brtl::trim(arg_string[0]));
  if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') && name.back() == name.front())
    name = name.substr(1, name.size() - 2);
  // A name without extension gets ".cif" (the extension looked for in the
  // file's own name, not in a folder before it).
  if (brtl::sys::extension_point(name) == std::string::npos) name += ".cif";
  // The extension: from the last "." of the file's own name to its end
  // ("NaCl_2.5GPa.cif" is a CIF).
  if (U_CASE_STRING(name.substr(brtl::sys::extension_point(name))) != ".CIF") {
    WRITE_INFO("");
    WRITE_INFO(" Only .CIF files can be read with READ_CIF keyword !!");
    WRITE_INFO("");
    return true;
  }
  if (!NAMED_INPUT_FOUND(name)) return true;
  // PYMOL among two or more arguments asks for the PyMOL file.
  PYMOL_flag = false;
  for (int i = 0; nb_arg >= 2 && i < nb_arg && i < static_cast<int>(arg_string.size()); ++i)
    if (brtl::trim(arg_string[static_cast<std::size_t>(i)]).substr(0, 5) == "PYMOL") PYMOL_flag = true;
  READ_CIF_WITH_ITEMS(resolve_file_name(name));
  if (PYMOL_flag) CREATE_CIF_PYMOL_FILE(name, "cif");
  return true;
}

void READ_CIF_WITH_ITEMS(std::string_view file_name) {
  CIF_FILE_NAME = file_name;
  CIF_FILE_KNOWN = true;
  // One reading of the file serves the structure and the items.
  CIF_TEXT text;
  if (!LOAD_CIF_TEXT(file_name, text)) text.lines.clear();
  CIF_STRUCTURE_BLOCK(text);
  READ_CIF_STRUCTURE(text, "?");
  // The items of a file whose cell or atoms were refused are not taken.
  if (!text.lines.empty() && FILE_READ_OK) READ_STRUCTURE_CIF_ITEMS(text);
}

}  // namespace tessor
