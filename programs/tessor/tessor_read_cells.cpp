// Cells of indexing and data-reduction programs: JANA .m50, Trimmel .red,
// CrysAlisPro _red.SUM, DENZO .x and DIRAX .rmat files.
#include <algorithm>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_bounds.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_structure.h"

namespace tessor {

using namespace diffrac;

namespace {

// What a keyword line of a cell file gives.
enum class Gives { cell, esd, esd_and_stop, wave, space_group };
// `takes`: the values of a line past which further numbers are said (0: a
// line that may carry more, which are passed over without a word).
struct CellKeyword {
  std::string_view word;
  std::size_t column;
  Gives gives;
  int takes = 0;
};

void set_cell(const std::array<float, 6>& v) {
  CELL_PARAM.param = {v[0], v[1], v[2]};
  CELL_PARAM.angle = {v[3], v[4], v[5]};
}
void set_esd(const std::array<float, 6>& v) {
  CELL_PARAM_ESD.param_ESD = {v[0], v[1], v[2]};
  CELL_PARAM_ESD.angle_ESD = {v[3], v[4], v[5]};
}

// The state a cell file may change, given back when a value cannot be read.
KeptState cell_file_state() {
  KeptState k;
  k.keep(CELL_PARAM).keep(CELL_ESD_KNOWN).keep(WAVELENGTH).keep(WAVE_KNOWN).keep(CURRENT_SPACE_GROUP).keep(SPGR_KNOWN).keep(SPG_SYMBOL);
  return k;
}

// The common reader: each line's first word (upper-cased when `upper`) is
// compared with the member's keywords.
void read_cell_file(std::string_view routine, std::string_view file_name, bool upper,
                    std::initializer_list<CellKeyword> keys, bool& ok) {
  ok = false;
  if (DEBUG_mode && !routine.empty()) WRITE_DEBUG_PROC_LEVEL(1, routine);
  const std::string name(brtl::trim(file_name));
  std::vector<std::string> lines;
  if (!read_tested_file(name, lines)) return;
  KeptState kept = cell_file_state();
  int line_no = 0;
  // The file's symbol and its line, and whether it gave a cell: the two
  // are judged together once both are read.
  std::string symbol_read;
  int symbol_line = 0;
  bool cell_read = false;
  for (const std::string& line : lines) {
    ++line_no;
    brtl::FString<16> w;
    if (brtl::fmt::read_list(line, {w}) != brtl::fmt::read_ok) continue;
    std::string word = brtl::adjustl(w.view());
    word = std::string(brtl::trim_right(upper ? brtl::upper(word) : word));
    // A no-break or thin space pasted for the blank after the keyword
    // ("WAVE<U+00A0>1.54178") glues the keyword to its first number: the
    // word named no keyword and the line was passed over without a word
    // (the wavelength or the deviations of the file left out, an .m50 file
    // read past its esdcell line).  Such a line is refused with its line,
    // as a value so spoilt after the blank is.
    const brtl::bounds::JoinedName joined = brtl::bounds::joined_name(line);
    if (!joined.pasted.empty() &&
        std::none_of(keys.begin(), keys.end(), [&](const CellKeyword& key) { return word == key.word; })) {
      std::string glued(joined.name);
      if (upper) glued = brtl::upper(glued);
      const std::string_view rest = std::string_view(line).substr(joined.at);
      for (const CellKeyword& key : keys) {
        if (glued != key.word || key.gives == Gives::space_group) continue;
        bad_number(name, line_no, key.word, rest);
        kept.restore();
        ok = false;
        return;
      }
    }
    for (const CellKeyword& key : keys) {
      if (word != key.word) continue;
      std::string rest = from_col(line, key.column);
      // The values of these files are written with blanks between them: a
      // number written with a decimal comma ("0,71073", "5,593") is refused
      // as such, as the diffractometer files' values are.
      if (key.gives != Gives::space_group && decimal_comma_refused(name, line_no, key.word, rest)) {
        kept.restore();
        ok = false;
        return;
      }
      int st = brtl::fmt::read_ok;
      bool refused = false;
      if (key.gives == Gives::cell || key.gives == Gives::esd || key.gives == Gives::esd_and_stop) {
        std::array<float, 6> v{};
        st = brtl::fmt::read_list(rest, {std::span<float>(v)});
        if (st == brtl::fmt::read_ok) {
          if (key.gives == Gives::cell) {
            refused = !cell_ok(name, line_no, key.word, v);
            if (!refused) set_cell(v);
            ok = !refused;
            cell_read = ok;
          } else {
            refused = !deviations_ok(name, line_no, key.word, v);
            if (!refused) set_esd(v);
            CELL_ESD_KNOWN = true;
          }
        }
      } else if (key.gives == Gives::wave) {
        float v = 0.0f;
        st = brtl::fmt::read_list(rest, {v});
        if (st == brtl::fmt::read_ok) {
          refused = !wavelength_ok(name, line_no, key.word, v);
          WAVELENGTH = v;
          WAVE_KNOWN = true;
        }
      } else {
        // The rest of the line whole, as the file's writers put it
        // ("SPGR P 21/c"): read as a list, its first word (or the part
        // before a slash) named another group.
        namespace cs = BRTL_Crystallographic_Symmetry;
        std::string symbol(brtl::trim(rest));
        if (symbol.size() >= 2 && (symbol[0] == '\'' || symbol[0] == '"') && symbol.back() == symbol[0])
          symbol = brtl::trim(std::string_view(symbol).substr(1, symbol.size() - 2));  // a quoted symbol
        cs::Set_SpaceGroup(symbol, CURRENT_SPACE_GROUP);
        if (cs::err_symm) {
          bad_value(name, line_no, key.word, brtl::trim(cs::err_symm_mess.view()));
          refused = true;
        } else {
          SPG_SYMBOL = symbol;
          SPGR_KNOWN = true;
          symbol_read = symbol;
          symbol_line = line_no;
        }
      }
      if (st != brtl::fmt::read_ok || refused) {
        if (!refused) bad_number(name, line_no, key.word, rest);
        kept.restore();
        ok = false;
        return;
      }
      if (key.takes > 0) tell_extra_numbers(name, line_no, key.word, rest, key.takes);
      if (key.gives == Gives::esd_and_stop) return;
      break;
    }
  }
  // A rhombohedral symbol that names its axes (":H", ":R") on a cell of
  // the other axes gives two crystals: the file is refused, in the words
  // of the library's readers.
  if (symbol_line > 0 && cell_read) {
    const std::string why = BRTL_Crystallographic_Symmetry::rhombohedral_symbol_on_cell(
        symbol_read,
        {CELL_PARAM.param[0], CELL_PARAM.param[1], CELL_PARAM.param[2], CELL_PARAM.angle[0], CELL_PARAM.angle[1],
         CELL_PARAM.angle[2]},
        false);
    if (!why.empty()) {
      bad_value(name, symbol_line, "SPGR", why);
      kept.restore();
      ok = false;
      return;
    }
  }
  // The file's group counts as given once the file is not refused for it.
  if (symbol_line > 0) note_group_given();
}

}  // namespace

void READ_M50_FILE(std::string_view file_name, bool& ok) {
  read_cell_file("READ_M50_FILE", file_name, false,
                 {{"cell", 5, Gives::cell, 6}, {"esdcell", 8, Gives::esd_and_stop, 6}, {"lambda", 7, Gives::wave}}, ok);
}

void READ_RED_INPUT_FILE(std::string_view file_name, bool& ok) {
  read_cell_file("READ_RED_INPUT_FILE", file_name, true,
                 {{"CELL", 5, Gives::cell, 6}, {"WAVE", 5, Gives::wave, 1}, {"SPGR", 5, Gives::space_group}}, ok);
}

void READ_X_INPUT_FILE(std::string_view file_name, bool& ok) {
  read_cell_file("READ_X_INPUT_FILE", file_name, false,
                 {{"unit", 10, Gives::cell, 6}, {"wavelength", 11, Gives::wave, 1}}, ok);
}

void READ_RMAT_INPUT_FILE(std::string_view file_name, bool& ok) {
  if (DEBUG_mode) WRITE_DEBUG_LINE(" . routine : READ_RMAT_INPUT_FILE");
  read_cell_file("", file_name, false, {{"CELL", 5, Gives::cell}}, ok);
}

void READ_SUM_INPUT_FILE(std::string_view file_name, bool& ok) {
  ok = false;
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(1, "READ_SUM_INPUT_FILE");
  const std::string name(brtl::trim(file_name));
  std::vector<std::string> lines;
  if (!read_tested_file(name, lines)) return;
  KeptState kept = cell_file_state();
  // Six values from the fixed 11-column fields of a line.
  auto fields = [](const std::string& line, std::array<float, 3>& val, std::array<float, 3>& esd) {
    static constexpr std::size_t v_col[3] = {3, 30, 57}, e_col[3] = {16, 43, 70};
    std::string l = brtl::pad(line, 80);
    for (int i = 0; i < 3; ++i) {
      if (brtl::fmt::read_list(l.substr(v_col[i] - 1, 11), {val[static_cast<std::size_t>(i)]}) != brtl::fmt::read_ok ||
          brtl::fmt::read_list(l.substr(e_col[i] - 1, 11), {esd[static_cast<std::size_t>(i)]}) != brtl::fmt::read_ok)
        return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = brtl::adjustl(lines[i]);
    if (brtl::len_trim(line) == 0) continue;
    const int line_no = static_cast<int>(i) + 1;
    if (begins(line, "UB - MATRIX:")) {
      if (i + 6 >= lines.size()) {
        bad_number(name, static_cast<int>(lines.size()), "UB - MATRIX");
        kept.restore();
        ok = false;
        return;
      }
      std::array<float, 3> p{}, pe{}, a{}, ae{};
      // The values stand in fixed columns: a tab among them moves every
      // field after it.
      for (std::size_t r = 5; r <= 6; ++r) {
        const std::string_view tab = brtl::bounds::column_tab(lines[i + r], 80);
        if (tab.empty()) continue;
        bad_value(name, line_no + static_cast<int>(r), "UB - MATRIX", brtl::bounds::tab_in_word(tab));
        kept.restore();
        ok = false;
        return;
      }
      if (!fields(lines[i + 5], p, pe) || !fields(lines[i + 6], a, ae)) {
        bad_number(name, line_no + 5, "UB - MATRIX");
        kept.restore();
        ok = false;
        return;
      }
      if (!cell_ok(name, line_no + 5, "UB - MATRIX", {p[0], p[1], p[2], a[0], a[1], a[2]}) ||
          !deviations_ok(name, line_no + 5, "UB - MATRIX", pe) || !deviations_ok(name, line_no + 6, "UB - MATRIX", ae, 3)) {
        kept.restore();
        ok = false;
        return;
      }
      CELL_PARAM.param = {p[0], p[1], p[2]};
      CELL_PARAM.angle = {a[0], a[1], a[2]};
      CELL_PARAM_ESD.param_ESD = {pe[0], pe[1], pe[2]};
      CELL_PARAM_ESD.angle_ESD = {ae[0], ae[1], ae[2]};
      CELL_ESD_KNOWN = true;
      ok = true;
      i += 6;
      continue;
    }
    static constexpr std::string_view wave_label = "WAVELENGTH (ANG): A1";
    if (begins(brtl::upper(line), wave_label)) {
      float v = 0.0f;
      if (brtl::fmt::read_list(line.substr(wave_label.size()), {v}) != brtl::fmt::read_ok) {
        bad_number(name, line_no, "WAVELENGTH");
        kept.restore();
        ok = false;
        return;
      }
      if (!wavelength_ok(name, line_no, "WAVELENGTH", v)) {
        kept.restore();
        ok = false;
        return;
      }
      WAVELENGTH = v;
      WAVE_KNOWN = true;
    }
  }
}

}  // namespace tessor
