// SHELX instruction files of a job read from a SHELX file and transformed
// to a new cell: TESSOR_transf.ins after an interactive transformation and
// MARRAM_new.ins in batch mode.  Both write the symmetry through the LATT
// number and the SYMM lines of the new group, so that the file describes
// that group whatever its centring and the place of its centre.
#include <array>
#include <string>
#include <vector>

#include "BRTL_IO_Formats_shelx.h"
#include "BRTL_Crystallographic_Symmetry_hallgen.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_transf.h"
#include "tessor_writers.h"

namespace tessor {

namespace {

using brtl::fmt::format_line;

// The atom in the new basis: as the transformation left it, else as held.
brtl::Vec3f new_coord(int i) {
  const std::size_t k = static_cast<std::size_t>(i);
  return k < new_atom_coord.size() ? new_atom_coord[k] : ATOM_COORD[k];
}

// The CELL and ZERR lines of the new cell, read in free format: the
// layout of (A,F8.5,6F9.4) and (A,F8.2,6F9.4) wherever a value fits its
// field with a blank before it; one that does not (an edge or a deviation
// of 10000 A, a wavelength of 100 A) is written whole after one blank.
std::vector<std::string> cell_lines() {
  const auto& c = new_cell;
  const auto& e = new_cell_esd;
  return {"CELL " + free_fields({WAVELENGTH}, 8, 5) + free_fields({c[0], c[1], c[2]}, 9, 4) +
              free_fields_kept({c[3], c[4], c[5]}, 9, 4),
          "ZERR " + free_fields({Z_UNIT_REAL}, 8, 2) + free_fields({e[0], e[1], e[2], e[3], e[4], e[5]}, 9, 4)};
}

// LATT and SYMM lines of the current group.
void write_symmetry(OutputFile& f) {
  GET_SHELX_NLATT();
  f.line(format_line("(A,I4)", {"LATT ", SHELX_LATT}));
  for (const std::string& op : shelx_symm_lines()) f.line("SYMM " + U_CASE_STRING(op));
}

void write_sfac_unit_fvar(OutputFile& f) {
  std::vector<std::string> types;
  std::vector<float> units;
  for (int i = 1; i <= SHELX_SFAC_COUNT; ++i) {
    types.push_back(SHELX_SFAC_TYPES[static_cast<std::size_t>(i)].str());
    units.push_back(SHELX_SFAC_UNITS[static_cast<std::size_t>(i)]);
  }
  for (const std::string& l : shelx_sfac_unit_lines("SFAC ", types, "(2X,A)", "UNIT ", units, 6, 1)) f.line(l);
}

std::string fvar_line() {
  std::string s = "FVAR ";
  for (int i = 1; i <= FVAR_COUNT; ++i) s += format_line("(F8.4)", {FVAR_VALUES[static_cast<std::size_t>(i)]});
  return s;
}

// One line per atom: its SHELX name (in four columns, or in sixteen),
// the scattering-type number ("?" when no type matches, the atom listed),
// the new coordinates, 10 + occupancy and Ueq.  A label the file writes as
// another name is added to `renamed`.
void write_atoms(OutputFile& f, bool short_labels, std::vector<std::string>& unmatched,
                 std::vector<std::pair<std::string, std::string>>& renamed) {
  const std::vector<std::string> names = shelx_atom_names();
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const std::string label(brtl::trim(ATOM_LABEL[k].view()));
    const std::string& written = names[k - 1];
    const std::string field = brtl::pad(written, short_labels ? 4 : 16);
    const int order = GET_ATOM_ORDER(ATOM_SYMBOL[k].str());
    if (order == 0) unmatched.push_back(label);
    if (written != label) renamed.emplace_back(label, written);
    const std::string number = order == 0 ? std::string("   ?") : format_line("(I4)", {order});
    const brtl::Vec3f x = new_coord(i);
    // The label is free text; the numbers after it are judged.
    f.text_line("", field,
                format_line("(1X,A4,3F10.5)", {number, x[0], x[1], x[2]}) + shelx_sof_field(i, 10) +
                    format_line("(F10.5)", {shelx_u_code(shelx_ueq(i))}));
  }
}

void write_end(OutputFile& f) {
  if (INS_HKLF4)
    f.line("HKLF  4");
  else if (INS_HKLF5)
    f.line("HKLF  5");
  f.line("END");
}

void tell_unmatched(const std::vector<std::string>& unmatched) {
  if (unmatched.empty()) return;
  std::string s = "        . no scattering type for:";
  for (const std::string& u : unmatched) s += " " + u;
  WRITE_INFO(s);
}

void not_written(const std::string& name, const std::string& why) {
  WRITE_INFO("");
  WRITE_INFO("   !! " + name + " is not created: " + why + " !!");
  WRITE_INFO("");
}

// False, with the message, when a line of the new cell passes the columns
// SHELX reads: the edges of a transformed cell have no bound.
bool cell_lines_fit(const std::string& name, const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (l.size() > shelx_columns) {
      not_written(name, "the " + l.substr(0, 4) + " line of the new cell is longer than 80 columns");
      return false;
    }
  return true;
}

}  // namespace

std::vector<std::string> shelx_atom_names() {
  std::vector<std::string> labels, types;
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    labels.push_back(ATOM_LABEL[static_cast<std::size_t>(i)].str());
    types.push_back(ATOM_SYMBOL[static_cast<std::size_t>(i)].str());
  }
  return BRTL_IO_Formats::shelx_atom_names(labels, types);
}

void tell_renamed_labels(const std::vector<std::pair<std::string, std::string>>& renamed) {
  if (renamed.empty()) return;
  WRITE_INFO("        . labels renamed (a SHELX name holds 4 characters, one for each atom):");
  std::string line = "          ";
  for (std::size_t i = 0; i < renamed.size(); ++i) {
    const std::string item = renamed[i].first + " -> " + renamed[i].second + (i + 1 < renamed.size() ? "," : "");
    if (line.size() > 10 && line.size() + 1 + item.size() > 76) {
      WRITE_INFO(line);
      line = "          ";
    }
    line += (line.size() > 10 ? " " : "") + item;
  }
  WRITE_INFO(line);
}

void CREATE_TRANSF_INS() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_transf_ins");
  const std::string name = "TESSOR_transf.ins";
  // Without the new group the old operators would be written in the new cell.
  if (!new_group_found) return not_written(name, "the new space group is not known");
  const std::vector<std::string> cell = cell_lines();
  if (!cell_lines_fit(name, cell)) return;
  OutputFile f(name, false);
  if (!f.ok()) return;
  f.line("TITL new space group: " + std::string(brtl::trim(SPG.HM_Symbol.str())));
  for (const std::string& l : cell) f.line(l);
  write_symmetry(f);
  write_sfac_unit_fvar(f);
  if (SHELX_LINE_COUNT >= 2)
    for (int i = 1; i <= SHELX_LINE_COUNT; ++i) {
      const std::string s = brtl::pad(SHELX_LINES[static_cast<std::size_t>(i)].str(), 80);
      // The FVAR line is written below from the free variables, once.
      if (s.substr(0, 4) == "    " || s.substr(0, 4) == "FVAR") continue;
      // A remark is free text.
      if (s.substr(0, 4) == "REM ")
        f.text_line(s.substr(0, 4), s.substr(4));
      else
        f.line(s);
    }
  f.line(fvar_line());
  std::vector<std::string> unmatched;
  std::vector<std::pair<std::string, std::string>> renamed;
  write_atoms(f, true, unmatched, renamed);
  write_end(f);
  if (!f.finish()) return;
  WRITE_INFO("");
  WRITE_INFO("   >> The " + name + " file has been created.");
  tell_unmatched(unmatched);
  tell_renamed_labels(renamed);
  WRITE_INFO("");
}

void CREATE_NEW_INS() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_NEW_ins");
  namespace cs = BRTL_Crystallographic_Symmetry;
  const std::string name = "MARRAM_new.ins";
  const brtl::Mat3f& M = current_matrix;
  // Each operator of the SHELX file in the new basis: R' = Q R Q^-1, t' = Q t.
  std::vector<std::string> texts;
  const int count = std::min<int>(SYMM_OP_COUNT, static_cast<int>(SHELX_SYMM_OPS.size()));
  for (int i = 1; i <= count; ++i) {
    std::array<brtl::FString<12>, 3> xyz;
    split_operator(SHELX_SYMM_OPS[static_cast<std::size_t>(i - 1)].view(), xyz);
    std::array<std::string, 3> c{xyz[0].tstr(), xyz[1].tstr(), xyz[2].tstr()};
    brtl::Mat3f R{}, R2{};
    brtl::Vec3f t{}, t2{};
    bool ok = GET_OP_ROT_TRANS(c, R, t);
    if (ok) rewrite_operator(M, R, t, R2, t2, ok);
    if (!ok)
      return not_written(name, "operator " + std::to_string(i) + " (" + SHELX_SYMM_OPS[static_cast<std::size_t>(i - 1)].tstr() +
                                   ") is no operator of the new cell");
    const std::array<std::string, 3> n = operator_components(R2, t2);
    if (i == 1) {
      if (std::abs(SHELX_LATT) == 1)
        WRITE_INFO(format_line("(A,I2,3A)", {"  LATT: ", SHELX_LATT, " (", CENTRE_TEXT.trimmed(), " )"}));
      else
        WRITE_INFO(format_line("(A,I2,4A)", {"  LATT: ", SHELX_LATT, " (", CENTRE_TEXT.trimmed(), " / ",
                                             LATTICE_TEXT.trimmed()}));
    }
    const std::string text = n[0] + "," + n[1] + "," + n[2];
    SHELX_SYMM_OPS[static_cast<std::size_t>(i - 1)] = text;
    texts.push_back(text);
    WRITE_INFO(format_line("(A,I2,1X,6A)", {"  SYMM# ", i, ": ", n[0], ",  ", n[1], ",  ", n[2]}));
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    WRITE_INFO(format_line("(I12,1X,A)", {static_cast<int>(i + 1), texts[i]}));
  // The group of the new operators; its LATT and SYMM lines are written.
  cs::SPACE_GROUP_TYPE g;
  cs::err_symm = false;
  if (!texts.empty()) {
    cs::Set_SpaceGroup(std::string(40, ' '), g, std::span<const std::string>(texts), static_cast<int>(texts.size()), "gen");
    if (!cs::err_symm) cs::get_hallsymb_from_gener(g);
  } else {
    cs::Set_SpaceGroup("P 1", g);
  }
  if (cs::err_symm) {
    cs::err_symm = false;
    return not_written(name, "the new operators form no space group");
  }
  SPG = g;
  SPG_SYMBOL = g.HM_Symbol.view();
  group_turned = true;
  WRITE_INFO("");
  WRITE_INFO("  > New Space group: " + std::string(brtl::trim(g.HM_Symbol.str())));

  const std::vector<std::string> cell = cell_lines();
  if (!cell_lines_fit(name, cell)) return;
  OutputFile f(name, false);
  if (!f.ok()) return;
  // The matrix in as few columns as its elements need (F7.4 for each ran
  // the title to 116 columns), the line held to SHELX's 80.
  std::string title = "TITL  after transformation with matrix:";
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      std::string e(brtl::trim(format_line("(F7.4)", {M[i][j]})));
      while (e.find('.') != std::string::npos && (e.back() == '0' || e.back() == '.')) e.pop_back();
      if (e == "-0" || e.empty()) e = "0";
      title += " " + e;
    }
    if (i < 2) title += ",";
  }
  f.line(std::string(title.substr(0, 5)) + std::string(BRTL_IO_Formats::shelx_title(std::string_view(title).substr(5))));
  for (const std::string& l : cell) f.line(l);
  write_symmetry(f);
  write_sfac_unit_fvar(f);
  f.line(fvar_line());
  std::vector<std::string> unmatched;
  std::vector<std::pair<std::string, std::string>> renamed;
  write_atoms(f, false, unmatched, renamed);
  write_end(f);
  if (!f.finish()) return;
  WRITE_INFO("");
  WRITE_INFO("  MARRAM_new.INS file has been created ");
  tell_unmatched(unmatched);
  tell_renamed_labels(renamed);
  WRITE_INFO("");
}

}  // namespace tessor
