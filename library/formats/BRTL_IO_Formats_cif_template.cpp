#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_IO_Formats_cif_template_text.h"
#include "BRTL_IO_Formats_cif_write.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_sigma.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_IO_Formats {

namespace CM = BRTL_Crystal_Metrics;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

namespace detail {

bool row_in_form(TemplateRowKind kind, int k) {
  switch (kind) {
    case TemplateRowKind::Single: return k == 0;
    case TemplateRowKind::Powder: return k == 1;
    case TemplateRowKind::Structure: return k >= 2;
    case TemplateRowKind::Forms: return k < 2;
    case TemplateRowKind::NotPowder: return k == 0 || k == 2;
    case TemplateRowKind::All:
    case TemplateRowKind::Aniso: return true;
  }
  return false;
}

std::string cif_value(std::string_view text) {
  const std::string t(brtl::trim(text));
  if (t.empty()) return "?";
  bool blanks = t.find_first_of(" \t") != std::string::npos;
  const char c = t.front();
  const bool reserved = c == '_' || c == '#' || c == '$' || c == '\'' || c == '"' || c == ';' || c == '[' || c == ']';
  if (!blanks && !reserved) return t;
  // A quote closes a value only when a blank follows it: pick the quote that
  // never stands before a blank inside the text.
  const char q = t.find("' ") == std::string::npos && t.back() != '\'' ? '\'' : '"';
  return std::string(1, q) + t + std::string(1, q);
}

int open_cif_output(std::string_view file_name) {
  const std::string name(brtl::trim_right(file_name));
  const int held = brtl::units::unit_of(name);
  if (held >= 0) {
    brtl::set_error(err_form, err_form_mess,
                    "The file " + name + " is open on unit " + std::to_string(held) + ": it is not written");
    return -1;
  }
  int lun = -1;
  BRTL_String_Utilities::get_logunit(lun);
  if (lun < 0) {
    brtl::set_error(err_form, err_form_mess, "No free unit to write the file " + name);
    return -1;
  }
  // A CIF file: a data file (a number that is not finite or too wide for
  // its field is a fault the program reports).
  if (brtl::units::open(lun, name,
                        {.status = brtl::units::Status::Replace, .action = brtl::units::Action::Write}) !=
      brtl::units::io_ok) {
    brtl::set_error(err_form, err_form_mess, "The file " + name + " cannot be opened for writing");
    return -1;
  }
  return lun;
}

}  // namespace detail

namespace {

using detail::cif_value;

constexpr double eight_pi2 = 78.95683520871486;

// Trimmed value(sigma) text; "?" when the value cannot be written (negative
// or undefined standard deviation).
std::string vs(float v, float s) {
  std::string t(30, ' ');
  BRTL_String_Utilities::SetNum_Std(v, s, t);
  const std::string r(brtl::trim_right(t));
  return brtl::trim(r).empty() ? std::string(" ?") : r;
}

// A text padded with blanks to n characters (never cut).
std::string padded(std::string s, std::size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

// Appends a column to a row: the row without trailing blanks, one blank and
// the value text (whose own leading blank separates non-negative numbers).
void append(std::string& row, const std::string& text) {
  row = std::string(brtl::trim_right(row)) + " " + text;
}

// The U tensor of an anisotropic atom and its standard deviations; false
// when the kind of its terms is not known.
bool u_tensor(const ATOM_TYPE& a, const CM::CRYSTAL_CELL_TYPE& cell, CM::Tensor6f& u, CM::Tensor6f& su) {
  const std::string_view k = a.Aniso_Kind.view();
  if (k == "beta") {
    u = CM::convert_betas_u(a.Aniso, cell);
    su = CM::convert_betas_u(a.Aniso_Std, cell);
  } else if (k == "u_ij") {
    u = a.Aniso;
    su = a.Aniso_Std;
  } else if (k == "b_ij") {
    u = CM::convert_b_u(a.Aniso);
    su = CM::convert_b_u(a.Aniso_Std);
  } else {
    return false;
  }
  return true;
}

// U_eq = (1/3) sum_ij U^ij a*_i a*_j (a_i . a_j) and its standard deviation
// propagated from those of the six terms.
void u_eq(const CM::CRYSTAL_CELL_TYPE& cell, const CM::Tensor6f& u, const CM::Tensor6f& su, float& ueq, float& sueq) {
  ueq = CM::u_equiv(cell, u);
  static constexpr int I[6] = {0, 1, 2, 0, 0, 1}, J[6] = {0, 1, 2, 1, 2, 2};
  double var = 0.0;
  for (int k = 0; k < 6; ++k) {
    const int i = I[k], j = J[k];
    double c = static_cast<double>(cell.RCell[static_cast<std::size_t>(i)]) * cell.RCell[static_cast<std::size_t>(j)] *
               cell.GD[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] / 3.0;
    if (k >= 3) c *= 2.0;
    const double t = c * su[static_cast<std::size_t>(k)];
    var += t * t;
  }
  sueq = static_cast<float>(std::sqrt(var));
}

bool same_position(const ATOM_TYPE& a, const ATOM_TYPE& b) {
  float d = 0.0f;
  for (std::size_t k = 0; k < 3; ++k) d += std::fabs(a.Coords[k] - b.Coords[k]);
  return d < 0.001f;
}

struct Writer {
  int lun;
  bool ok = true;
  void line(std::string_view s) {
    if (brtl::units::write_line(lun, s) != brtl::units::io_ok) ok = false;
  }
  // A line whose `text` (an atom's label) is free text, not judged as a number.
  void line(std::string_view head, std::string_view text, std::string_view tail) {
    if (brtl::units::write_line_with_text(lun, head, text, tail) != brtl::units::io_ok) ok = false;
  }
};

}  // namespace

void Write_CIF_Template(std::string_view file_name, int template_kind, std::string_view block_code,
                        const CM::CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, const ATOM_LIST_TYPE& atoms) {
  init_err_form();
  const int natoms = std::max(0, std::min<int>(atoms.Atom_Count, static_cast<int>(atoms.Atoms.size())));
  if (atoms.Atom_Count > natoms) {
    brtl::set_error(err_form, err_form_mess, "Write_CIF_Template: the atom list holds fewer atoms than its count");
    return;
  }
  const int nops = std::max(0, spg.Multiplicity);
  if (static_cast<std::size_t>(nops) > spg.SymopSymb.size()) {
    brtl::set_error(err_form, err_form_mess, "Write_CIF_Template: the space group holds fewer operators than its multiplicity");
    return;
  }
  const int lun = detail::open_cif_output(file_name);
  if (lun < 0) return;
  Writer w{lun};

  // Occupancies: the crystallographic occupancy of each site, normalised so
  // that the first site (or the site shared by the first two atoms) is full.
  std::vector<float> occ(static_cast<std::size_t>(natoms)), socc(static_cast<std::size_t>(natoms));
  const float gm = static_cast<float>(spg.Multiplicity);
  for (std::size_t i = 0; i < occ.size(); ++i) {
    const ATOM_TYPE& a = atoms.Atoms[i];
    const float f = a.Site_Mult > 0 && gm > 0.0f ? static_cast<float>(a.Site_Mult) / gm : 1.0f;
    occ[i] = a.Occ / f;
    socc[i] = a.Occ_Std / f;
  }
  if (natoms > 0) {
    float r = occ[0];
    if (natoms >= 2 && same_position(atoms.Atoms[0], atoms.Atoms[1])) r = occ[0] + occ[1];
    if (r != 0.0f && std::isfinite(r))
      for (std::size_t i = 0; i < occ.size(); ++i) {
        occ[i] /= r;
        socc[i] /= r;
      }
  }
  bool any_aniso = false;
  for (int i = 0; i < natoms; ++i) any_aniso = any_aniso || atoms.Atoms[static_cast<std::size_t>(i)].Thermal_Kind.view() == "aniso";

  const std::array<std::string_view, 6> cell_items{
      "_cell_length_a                       ", "_cell_length_b                       ",
      "_cell_length_c                       ", "_cell_angle_alpha                    ",
      "_cell_angle_beta                     ", "_cell_angle_gamma                    "};
  auto cell_line = [&](int k) {
    const std::size_t q = static_cast<std::size_t>(k % 3);
    const std::string t = k < 3 ? vs(cell.Cell[q], cell.Cell_Std[q]) : vs(cell.Ang[q], cell.Ang_Std[q]);
    w.line(std::string(cell_items[static_cast<std::size_t>(k)]) + std::string(brtl::trim(t)));
  };

  for (const detail::TemplateRow& row : detail::cif_template) {
    if (!detail::row_in_form(row.kind, template_kind)) continue;
    if (row.kind == detail::TemplateRowKind::Aniso && !any_aniso) continue;
    using detail::Made;
    switch (row.made) {
      case Made::None: w.line(row.text); break;
      case Made::Block: {
        // A block name is one word: blanks inside the code become "_".
        std::string code(brtl::trim(block_code));
        for (char& c : code)
          if (c == ' ' || c == '\t') c = '_';
        w.line("data_" + (code.empty() ? std::string("?") : code));
        break;
      }
      case Made::HM:
        w.line("_symmetry_space_group_name_H-M       '" + std::string(spg.HM_Symbol.trimmed()) + "'");
        break;
      case Made::Hall:
        w.line("_symmetry_space_group_name_Hall      '" + std::string(spg.Hall_Symbol.trimmed()) + "'");
        break;
      case Made::Operators:
        for (int k = 0; k < nops; ++k) w.line("'" + std::string(spg.SymopSymb[static_cast<std::size_t>(k)].trimmed()) + "'");
        if (nops == 0) w.line("?");  // a loop needs a row: the placeholder
        break;
      case Made::CellA: cell_line(0); break;
      case Made::CellB: cell_line(1); break;
      case Made::CellC: cell_line(2); break;
      case Made::Alpha: cell_line(3); break;
      case Made::Beta: cell_line(4); break;
      case Made::Gamma: cell_line(5); break;
      // A volume of 10^9 A^3 or more (edges of 1000 A) fills f14.4: written
      // whole after a blank.
      case Made::Volume: w.line("_cell_volume                   " + brtl::fmt::whole_field(cell.CellVol, 14, 4)); break;
      case Made::AtomSites:
        if (natoms == 0) w.line(" ?  ?  ?  ?  ?  ?  ?  ?");  // a loop needs a row: the placeholder
        for (int i = 0; i < natoms; ++i) {
          const ATOM_TYPE& a = atoms.Atoms[static_cast<std::size_t>(i)];
          const std::string label = padded(cif_value(a.Label.view()), 20);
          std::string r = "  " + padded(cif_value(a.Scat_Symbol.view()), 4);
          for (std::size_t k = 0; k < 3; ++k) append(r, vs(a.Coords[k], a.Coords_Std[k]));
          std::string adp = ".";
          const std::string_view th = a.Thermal_Kind.view();
          if (th == "isotr") {
            append(r, vs(static_cast<float>(a.Biso / eight_pi2), static_cast<float>(a.Biso_Std / eight_pi2)));
            adp = "Uiso";
          } else if (th == "aniso") {
            CM::Tensor6f u{}, su{};
            float ueq = 0.0f, sueq = 0.0f;
            if (u_tensor(a, cell, u, su)) {
              u_eq(cell, u, su, ueq, sueq);
              append(r, vs(ueq, sueq));
            } else {
              append(r, "?");
            }
            adp = "Uani";
          } else {
            append(r, "?");
          }
          append(r, vs(occ[static_cast<std::size_t>(i)], socc[static_cast<std::size_t>(i)]));
          append(r, adp);
          w.line(" ", label, r);
        }
        break;
      case Made::AnisoRows:
        for (int i = 0; i < natoms; ++i) {
          const ATOM_TYPE& a = atoms.Atoms[static_cast<std::size_t>(i)];
          if (a.Thermal_Kind.view() != "aniso") continue;
          CM::Tensor6f u{}, su{};
          const bool known = u_tensor(a, cell, u, su);
          const std::string label = cif_value(a.Label.view());
          std::string r;
          for (std::size_t k = 0; k < 6; ++k) append(r, known ? vs(u[k], su[k]) : std::string("?"));
          w.line(" ", label, std::string(brtl::trim_right(r)) + "  " + padded(cif_value(a.Scat_Symbol.view()), 4));
        }
        break;
      case Made::Charset: w.line(detail::cif_charset_line); break;
    }
  }
  if (brtl::units::close(lun) != brtl::units::io_ok) w.ok = false;
  if (!w.ok)
    brtl::set_error(err_form, err_form_mess, "Write_CIF_Template: error writing the file " + std::string(brtl::trim(file_name)));
}

}  // namespace BRTL_IO_Formats
