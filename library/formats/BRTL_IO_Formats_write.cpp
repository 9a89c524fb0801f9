#include "BRTL_IO_Formats_write.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_String_Utilities_sigma.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "brtl_text_field.h"

namespace BRTL_IO_Formats {

namespace CM = BRTL_Crystal_Metrics;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using brtl::fmt::Arg;

namespace {

// The value(sigma) text of a value, 30 characters.
std::string vtext(float v, float s) {
  std::string t(30, ' ');
  BRTL_String_Utilities::SetNum_Std(v, s, t);
  return t;
}

// A line of a six-value anisotropic record: the leading text, then six
// 14-character value(sigma) fields.
void write_six(int lun, std::string_view lead, const std::array<float, 6>& v, const std::array<float, 6>& s) {
  std::vector<Arg> items{Arg(lead)};
  std::vector<std::string> texts;
  texts.reserve(6);
  for (int k = 0; k < 6; ++k) texts.push_back(vtext(v[static_cast<std::size_t>(k)], s[static_cast<std::size_t>(k)]));
  for (const auto& t : texts) items.emplace_back(t);
  brtl::fmt::write(lun, "(a,6a14)", items);
}

void write_atom_block(int lun, const ATOM_LIST_TYPE& atoms, const CM::CRYSTAL_CELL_TYPE* cell) {
  const std::size_t n = static_cast<std::size_t>(std::clamp<long>(atoms.Atom_Count, 0, static_cast<long>(atoms.Atoms.size())));
  if (n == 0) {
    brtl::units::write_line(lun, "!  No atoms ...");
    return;
  }
  int lmax = 4;
  for (std::size_t i = 0; i < n; ++i) lmax = std::max<int>(lmax, static_cast<int>(atoms.Atoms[i].Label.len_trim()));
  const std::string fmt1 = "(a,tr" + std::to_string(lmax - 3) + ",a)";
  const std::string fmt2 = "(a,a" + std::to_string(lmax + 1) + ",tr2,a,tr3,5a14,2f8.2,tr3,a)";
  brtl::fmt::write(lun, fmt1,
                   {"!     ", "Atom  Type     x/a           y/b           z/c           Biso          Occ           "
                              "Spin    Charge    Info"});
  for (std::size_t i = 0; i < n; ++i) {
    const auto& a = atoms.Atoms[i];
    const std::string x = vtext(a.Coords[0], a.Coords_Std[0]), y = vtext(a.Coords[1], a.Coords_Std[1]),
                      z = vtext(a.Coords[2], a.Coords_Std[2]), b = vtext(a.Biso, a.Biso_Std),
                      o = vtext(a.Occ, a.Occ_Std);
    // The reader takes the text after "#" with the blank that follows it:
    // such a comment is written back as it was read, and one without it
    // gets the blank (a "# " before it moved the comment a column each
    // time a job was read and written again, until it was cut off).
    const std::string comment = a.Info.str();
    const bool spaced = !comment.empty() && comment[0] == ' ' && !a.Info.trimmed().empty();
    const std::string info = (spaced ? "#" : "# ") + comment;
    // The label (after "Atom   ", lmax + 1 wide) and the comment at the end
    // are free text, not judged as numbers.
    const std::string line = brtl::fmt::format_line(
        fmt2, {"Atom   ", a.Label.trimmed(), a.Chem_Symbol, x, y, z, b, o, a.Moment, a.Charge, info});
    const brtl::units::TextSpan texts[] = {{7, 7 + static_cast<std::size_t>(lmax) + 1},
                                           {line.size() >= info.size() ? line.size() - info.size() : line.size()}};
    brtl::units::write_line_with_texts(lun, line, texts);
    if (a.Thermal_Kind.view() != "aniso") continue;
    if (a.Aniso_Kind.view() == "beta") {
      write_six(lun, "Beta   ", a.Aniso, a.Aniso_Std);
      if (cell) write_six(lun, "!U_ij  ", CM::convert_betas_u(a.Aniso, *cell), CM::convert_betas_u(a.Aniso_Std, *cell));
    } else if (a.Aniso_Kind.view() == "u_ij") {
      write_six(lun, "U_ij  ", a.Aniso, a.Aniso_Std);
      if (cell) write_six(lun, "!Beta  ", CM::convert_u_betas(a.Aniso, *cell), CM::convert_u_betas(a.Aniso_Std, *cell));
    }
  }
}

}  // namespace

void detail::write_qbf_header(int lun, const CM::CRYSTAL_CELL_TYPE& cell,
                              const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
                              std::optional<std::string_view> title) {
  if (title) brtl::units::write_line_with_text(lun, "TITLE ", brtl::trim_right(*title));
  brtl::units::write_line(lun, "!  Automatically generated QBF file (Write_QBF)");
  brtl::units::write_line(
      lun, "!         a               b               c            alpha           beta            gamma");
  std::vector<std::string> t;
  for (int k = 0; k < 3; ++k) t.push_back(vtext(cell.Cell[static_cast<std::size_t>(k)], cell.Cell_Std[static_cast<std::size_t>(k)]));
  for (int k = 0; k < 3; ++k) t.push_back(vtext(cell.Ang[static_cast<std::size_t>(k)], cell.Ang_Std[static_cast<std::size_t>(k)]));
  brtl::fmt::write(lun, "(a,6a16)", {"Cell ", t[0], t[1], t[2], t[3], t[4], t[5]});
  brtl::fmt::write(lun, "(a,i3)", {"!     Space Group # ", spg.Number});
  // The symbol whole, in at least the line's 20 columns; a group of no
  // table symbol by its Hall symbol, which the QBF reader reads back.
  std::string symbol(brtl::trim(spg.HM_Symbol.view()));
  if ((symbol.empty() || symbol == "unknown" || symbol == "Unknown") && !spg.Hall_Symbol.trimmed().empty() &&
      spg.Hall_Symbol.trimmed() != "unknown")
    symbol = brtl::trim(spg.Hall_Symbol.view());
  brtl::fmt::write(lun, "(a,a)", {"Spgr  ", brtl::pad_at_least(symbol, 20)});
}

void Write_QBF(int lun, const CM::CRYSTAL_CELL_TYPE& cell, const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
               const ATOM_LIST_TYPE& atoms, std::optional<std::string_view> title) {
  detail::write_qbf_header(lun, cell, spg, title);
  write_atom_block(lun, atoms, &cell);
}

void Write_QBF_Atoms(const ATOM_LIST_TYPE& atoms, std::optional<int> lun, const CM::CRYSTAL_CELL_TYPE* cell) {
  write_atom_block(lun.value_or(brtl::units::stdout_unit), atoms, cell);
}

}  // namespace BRTL_IO_Formats
