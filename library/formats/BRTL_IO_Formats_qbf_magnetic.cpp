/*
 * Fills the cell, the magnetic group and the atoms from one phase of a QBF text, the atoms last
 * because their multiplicities need the group and their displacement terms the cell. The steps
 * share the line range first..last and report failure through err_form. The first failure returns
 * at once, and the outputs keep what was read before it.
 */
#include "BRTL_IO_Formats_qbf_magnetic.h"

#include <algorithm>
#include <array>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_IO_Formats_atoms.h"
#include "BRTL_IO_Formats_keys.h"
#include "BRTL_IO_Formats_maggroup.h"
#include "BRTL_IO_Formats_qbf.h"

namespace BRTL_IO_Formats {

namespace CS = BRTL_Crystallographic_Symmetry;
namespace CM = BRTL_Crystal_Metrics;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;

namespace {

void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

}  // namespace

void Read_QBF_Magnetic_Structure(std::span<const std::string> lines, int nlines, CM::CRYSTAL_CELL_TYPE& cell,
                                 CS::MAGNETIC_SPACE_GROUP_TYPE& mgp, ATOM_LIST_TYPE& atoms,
                                 std::optional<std::string_view> frame, std::optional<int> phase, JOB_INFO_TYPE* job) {
  if (job) *job = JOB_INFO_TYPE{};
  atoms = ATOM_LIST_TYPE{};
  mgp = CS::MAGNETIC_SPACE_GROUP_TYPE{};
  // Clamped before the cut below, since first() of a span is undefined for a count beyond its
  // size.
  nlines = std::clamp<int>(nlines, 0, static_cast<int>(lines.size()));
  lines = lines.first(static_cast<std::size_t>(nlines));

  int first = 0, last = 0;
  if (!detail::qbf_phase_block(lines, nlines, phase, first, last)) return;

  if (job) Read_Job_Info(lines, first, last, *job);

  init_err_form();
  if (frame) Read_QBF_Cell(lines, first, last, cell, *frame);
  else Read_QBF_Cell_A_Frame(lines, first, last, cell);
  if (err_form) return;

  init_err_form();
  std::string text = detail::spg_text(lines, first, last, 50, false);
  if (brtl::len_trim(text) == 0) {
    fail(" Problems reading the Space Group symbol/number");
    return;
  }
  std::string setting;
  if (const std::size_t brace = text.find('{'); brace != std::string::npos) {
    const std::size_t last_nb = brtl::len_trim(text);  // 1-based position of the last non-blank
    // The text between the brace and the last non-blank, which is dropped as the closing brace:
    // "5.1 {abc}" has brace 4 and last_nb 9, so 3 characters from index 5 give "abc"; "{}" gives
    // an empty setting.
    setting = last_nb > brace + 2 ? text.substr(brace + 1, last_nb - 1 - (brace + 1)) : std::string();
    text = text.substr(0, brace);
  }
  Set_Magnetic_Group_From_BNS(text, setting, mgp);
  if (err_form) return;

  if (!detail::read_qbf_atom_block(lines, first, last, atoms)) return;

  for (auto& a : atoms.Atoms) {
    a.Site_Mult = CS::get_multip_pos_mag(a.Coords, mgp);
    // A site of multiplicity 4 in a group of 8 gets 0.5; the test of Multiplicity keeps a zero out
    // of the division.
    if (a.Occ < 1.0e-5f && mgp.Multiplicity > 0)
      a.Occ = static_cast<float>(a.Site_Mult) / static_cast<float>(mgp.Multiplicity);
    if (a.Thermal_Kind == "aniso") {
      if (a.Aniso_Kind == "u_ij") a.Aniso = CM::convert_u_betas(a.Aniso, cell);
      else if (a.Aniso_Kind == "b_ij") a.Aniso = CM::convert_b_betas(a.Aniso, cell);
      a.Aniso_Kind = "beta";
    }
  }
}

}  // namespace BRTL_IO_Formats
