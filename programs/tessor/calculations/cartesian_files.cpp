// The current structure in Cartesian form: the XYZ file (with the input file
// of the shape program when asked), the PDB file and the metric report of
// the cell.
#include <algorithm>
#include <optional>
#include <string>

#include "BRTL_Crystal_Metrics_functions.h"
#include "BRTL_Crystal_Metrics_io.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_calculations.h"
#include "tessor_cartesian.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"

namespace tessor {

namespace {

namespace bu = brtl::units;
using brtl::fmt::format_line;

std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }
std::string right(std::string_view s, std::size_t w) {
  std::string t = trimmed(s.substr(0, std::min(w, s.size())));
  return std::string(w - t.size(), ' ') + t;
}

bool structure_ready() {
  const char* missing = ATOM_COUNT == 0 ? "    !! No input atoms !!" : !keyword_CELL ? "    !! No input CELL !!" : nullptr;
  if (!missing) return true;
  WRITE_INFO("");
  WRITE_INFO(missing);
  WRITE_INFO("");
  return false;
}

void frame_line() {
  WRITE_INFO(" Cartesian frame type : " + trimmed(CARTESIAN_FRAME.STRING.view()));
  WRITE_INFO("");
}

// A text file replaced on a free unit (none for an empty name), written
// through the writers' OutputFile: lines without trailing blanks, echoed
// when asked, and a failure told by the file's name.
struct OutFile {
  std::optional<OutputFile> file;
  explicit OutFile(const std::string& name) {
    if (!name.empty()) file.emplace(name, true);
  }
  void line(std::string_view text, bool echo = false) {
    if (file) file->line(text, echo);
  }
  // A line whose columns [from, to) (a title, a label) are free text, not
  // judged as numbers.
  void text_line(std::string_view text, std::size_t from = 0, std::size_t to = std::string::npos, bool echo = false) {
    if (!file) return;
    const std::string_view t = brtl::trim_right(text);
    const std::size_t b = std::min(from, t.size()), e = std::min(to, t.size());
    file->text_line(t.substr(0, b), t.substr(b, e - b), t.substr(e), echo);
  }
  // Closed and put in place: true when the file is there whole.
  bool finish() { return file && file->finish(); }
};

void created(const std::string& name) {
  WRITE_INFO("");
  WRITE_INFO("   > " + name + " file has been created.");
  WRITE_INFO("");
}

bool skipped_hydrogen(int i) { return LIST_NO_H && trimmed(ATOM_SYMBOL[static_cast<std::size_t>(i)].view()) == "H"; }

}  // namespace

std::string CARTESIAN_FILE_NAME(std::string_view given, std::string_view extension) {
  const std::string suffix = trimmed(CARTESIAN_FRAME.TYPE.view()) == "A" ? "_A" : "_C";
  const std::string ext = L_CASE_STRING(std::string(extension));
  const std::string name = trimmed(given);
  if (name.empty()) return "tessor_cart" + suffix + ext;
  const std::size_t p = L_CASE_STRING(name).find(ext);
  return (p == std::string::npos ? name : name.substr(0, p)) + suffix + U_CASE_STRING(ext);
}

void WRITE_ATOM_LIST_CART() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_atoms_list_cart");
  if (!structure_ready()) return;
  CREATE_CELL_OBJECT();
  const auto& m = CRYSTAL_CELL.Orth_Cr_cel;
  for (int r = 0; r < 3; ++r)
    WRITE_INFO((r == 0 ? std::string("crystal_cell%Orth_Cr_cel  = ") : std::string(28, ' ')) +
               format_line("(3F10.6)", {m[r][0], m[r][1], m[r][2]}));
  WRITE_INFO("");
  frame_line();
  // the SHAPE file only when asked for: an old one is left alone otherwise
  OutFile shape(SHAPE_INPUT ? "tessor_shape.dat" : "");
  const std::string title = trimmed(JOB_TITLE.view());
  if (SHAPE_INPUT) {
    shape.line("! Input file for SHAPE, created by TESSOR (Ondrel Suite calculator)");
    shape.text_line("$ " + title, 2);
    shape.line("! Ligands    central atom (line 1 in the atoms list)");
    shape.line(brtl::pad(" " + brtl::fmt::edit_i(ATOM_COUNT - 1, 3) + " " + brtl::fmt::edit_i(1, 3), 12));
    shape.line("! Polyedron will be compared to any kind of polyedra");
    shape.line("1 2 3 4 5 6 7 8 9 10 11 12 13");
    shape.line("! Label for the structure");
    shape.text_line(title.size() >= 16 ? title.substr(0, 15) : title);
    shape.line("! List of cartesian atomic coordinates");
  }
  const std::string name = CARTESIAN_FILE_NAME(XYZ_FILE.view(), ".xyz");
  OutFile xyz(name);
  if (ECHO_OUTPUT_FILE) WRITE_INFO(".........");
  xyz.line(brtl::adjustl(brtl::fmt::edit_i(ATOM_COUNT, 6)), ECHO_OUTPUT_FILE);
  const std::string id = trimmed(SAMPLE_ID.view());
  xyz.text_line(id.empty() || id[0] == '?' ? title : id, 0, std::string::npos, ECHO_OUTPUT_FILE);
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    if (skipped_hydrogen(i)) continue;
    const auto ix = static_cast<std::size_t>(i);
    const brtl::Vec3f c = BRTL_Crystal_Metrics::cart_vector("D", ATOM_COORD[ix], CRYSTAL_CELL);
    const std::string label = ATOM_LABEL[ix].str(), symbol = ATOM_SYMBOL[ix].str();
    if (SHOW_DETAILS)
      WRITE_INFO(format_line("(3X,I3,3X,A4,5X,A4,2X,3F12.6)", {i, label.substr(0, 4), symbol, c[0], c[1], c[2]}));
    xyz.line(format_line("(A4,3F12.6)", {symbol, c[0], c[1], c[2]}), ECHO_OUTPUT_FILE);
    if (SHAPE_INPUT) shape.text_line(format_line("(A4,2X,3F12.6)", {label.substr(0, 4), c[0], c[1], c[2]}), 0, 4);
  }
  if (ECHO_OUTPUT_FILE) WRITE_INFO(".........");
  // Each file is announced once it is in place.
  if (xyz.finish()) created(name);
  if (SHAPE_INPUT && shape.finish()) {
    WRITE_INFO("");
    WRITE_INFO("   > tessor_shape.dat file for SHAPE has been created.");
    WRITE_INFO("");
  }
}

void WRITE_ATOM_LIST_PDB() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_atoms_list_PDB");
  if (!structure_ready()) return;
  CREATE_CELL_OBJECT();
  WRITE_INFO("");
  frame_line();
  const std::string name = CARTESIAN_FILE_NAME(PDB_FILE.view(), ".pdb");
  OutFile pdb(name);
  if (ECHO_OUTPUT_FILE) WRITE_INFO(".........");
  const auto& cell = CRYSTAL_CELL;
  // The CRYST1 record's symbol field holds 12 characters: a longer symbol
  // (one read whole, outside the tables) is said, not cut without a word.
  if (SPG.HM_Symbol.len_trim() > 12)
    WRITE_INFO("  ! The space-group symbol " + std::string(brtl::trim(SPG.HM_Symbol.view())) +
               " is longer than the 12 characters of the CRYST1 record of " + name + ": its first 12 are written");
  pdb.line(format_line("(A6,3F9.3,3F7.2,1X,A12,I4)", {"CRYST1", cell.Cell[0], cell.Cell[1], cell.Cell[2], cell.Ang[0],
                                                      cell.Ang[1], cell.Ang[2], SPG.HM_Symbol.str().substr(0, 12),
                                                      SPG.Multiplicity}),
           ECHO_OUTPUT_FILE);
  for (int r = 0; r < 3; ++r) {
    const auto& row = cell.Orth_Cr_cel[static_cast<std::size_t>(r)];
    using brtl::fmt::unsigned_zero;
    pdb.line(format_line("(A6,4X,3F10.6,5X,F10.5)", {"SCALE" + std::to_string(r + 1), unsigned_zero(row[0], 6),
                                                     unsigned_zero(row[1], 6), unsigned_zero(row[2], 6), 0.0f}),
             ECHO_OUTPUT_FILE);
  }
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    if (skipped_hydrogen(i)) continue;
    const auto ix = static_cast<std::size_t>(i);
    const brtl::Vec3f c = BRTL_Crystal_Metrics::cart_vector("D", ATOM_COORD[ix], cell);
    // The label (columns 12-15) is free text.
    pdb.text_line(format_line("(A6,I5,A4,10X,I1,4X,3F8.3,F6.3,F6.2,10X,A2)",
                              {"ATOM  ", i, right(ATOM_LABEL[ix].view(), 4), 0, c[0], c[1], c[2], ATOM_OCC[ix],
                               ATOM_BISO[ix], right(U_CASE_STRING(ATOM_SYMBOL[ix].str()), 2)}),
                  11, 15, ECHO_OUTPUT_FILE);
  }
  pdb.line("END", ECHO_OUTPUT_FILE);
  if (ECHO_OUTPUT_FILE) WRITE_INFO(".........");
  if (pdb.finish()) created(name);
}

void WRITE_CRYSTAL_CELL_CART() {
  CREATE_CELL_OBJECT();
  // caught on a scratch unit: no work file in the user's folder
  for (const auto& l : unit_listing([](int u) { BRTL_Crystal_Metrics::write_crystal_cell(CRYSTAL_CELL, u); }))
    WRITE_INFO(" " + trimmed(l));
}

}  // namespace tessor
