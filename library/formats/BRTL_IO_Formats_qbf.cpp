#include "BRTL_IO_Formats_qbf.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Formats_atoms.h"
#include "BRTL_IO_Formats_keys.h"

namespace BRTL_IO_Formats {

namespace CS = BRTL_Crystallographic_Symmetry;
namespace CM = BRTL_Crystal_Metrics;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;

namespace {

void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

constexpr std::size_t work_length = 132;

// The examined form of a line: left-adjusted, cut to 132 characters.
std::string work_line(const std::string& l) { return brtl::pad(brtl::adjustl(l), work_length); }

// The occupancy convention stated by an "OCC_TYPE" line of lines
// first..last: 1 (site-weighted, the atom lists' own: a full site holds its
// multiplicity over the general one) when no such line is there, 0 when the
// occupancies are chemical (1 for a full site).  Another value fails with
// its line; -1 is returned then.
int qbf_occ_type(std::span<const std::string> lines, int first, int last) {
  int type = 1;
  for (int i = first; i <= last; ++i) {
    const std::string w(brtl::trim(work_line(lines[static_cast<std::size_t>(i - 1)])));
    if (brtl::lower(w.substr(0, 8)) != "occ_type" || (w.size() > 8 && w[8] != ' ')) continue;
    std::string_view rest = std::string_view(w).substr(std::min<std::size_t>(8, w.size()));
    rest = rest.substr(0, rest.find_first_of("!#"));  // a comment ends the value
    const std::string v(brtl::trim(rest));
    if (v == "0" || v == "1") {
      type = v == "0" ? 0 : 1;
      continue;
    }
    fail(" Error reading OCC_TYPE (0: chemical occupancies, 1: site occupancies) at line " + std::to_string(i) +
         ": " + v);
    return -1;
  }
  return type;
}

// The keyword and line of the space-group symbol that spg_text reads: the
// first line of the block that starts with SPGR, else SPACEG, else SHUB.
std::pair<std::string, int> space_group_line(std::span<const std::string> lines, int first, int last) {
  for (const std::string_view key : {"spgr", "spaceg", "shub"})
    for (int i = first; i <= last; ++i) {
      const std::string w = brtl::lower(work_line(lines[static_cast<std::size_t>(i - 1)]));
      if (w.compare(0, key.size(), key) == 0 && (w.size() == key.size() || w[key.size()] == ' '))
        return {brtl::upper(key), i};
    }
  return {"SPGR", first};
}

}  // namespace

bool detail::qbf_phase_block(std::span<const std::string> lines, int nlines, std::optional<int> phase, int& first,
                             int& last) {
  nlines = std::clamp<int>(nlines, 0, static_cast<int>(lines.size()));
  const int p = phase.value_or(1);
  if (p < 1 || p > max_qbf_phases) {
    fail(" Phase number " + std::to_string(p) + " out of range: a QBF file is read by phases 1 to " +
         std::to_string(max_qbf_phases));
    return false;
  }
  std::array<int, max_qbf_phases + 1> table;
  table.fill(nlines);
  table[0] = 1;
  int nphases = 0;
  for (int i = 1; i <= nlines; ++i) {
    if (brtl::lower(work_line(lines[static_cast<std::size_t>(i - 1)]).substr(0, 6)) != "phase_") continue;
    if (nphases < max_qbf_phases + 1) table[static_cast<std::size_t>(nphases)] = i;
    ++nphases;
  }
  first = table[static_cast<std::size_t>(p - 1)];
  last = table[static_cast<std::size_t>(p)];
  // A tab inside a keyword or an atom's word would shift what follows it.
  if (const std::string why = tab_refusal(lines, first, last); !why.empty()) {
    fail(why);
    return false;
  }
  return true;
}

bool detail::read_qbf_atom_block(std::span<const std::string> lines, int first, int last, ATOM_LIST_TYPE& atoms) {
  int natoms = 0;
  for (int i = first; i <= last; ++i)
    if (brtl::lower(work_line(lines[static_cast<std::size_t>(i - 1)]).substr(0, 4)) == "atom") ++natoms;
  if (natoms == 0) return false;
  BRTL_Atom_TypeDef::Allocate_Atom_List(natoms, atoms);
  Read_QBF_Atoms(lines, first, last, atoms);
  atoms.Atoms.resize(static_cast<std::size_t>(atoms.Atom_Count));
  return !err_form && atoms.Atom_Count != 0;
}

void Read_QBF_Structure(std::span<const std::string> lines, int nlines, CM::CRYSTAL_CELL_TYPE& cell,
                        CS::SPACE_GROUP_TYPE& spg, ATOM_LIST_TYPE& atoms, std::optional<std::string_view> frame,
                        std::optional<int> phase, JOB_INFO_TYPE* job) {
  if (job) *job = JOB_INFO_TYPE{};
  atoms = ATOM_LIST_TYPE{};
  spg = CS::SPACE_GROUP_TYPE{};
  nlines = std::clamp<int>(nlines, 0, static_cast<int>(lines.size()));
  lines = lines.first(static_cast<std::size_t>(nlines));

  int first = 0, last = 0;
  if (!detail::qbf_phase_block(lines, nlines, phase, first, last)) return;

  if (job) Read_Job_Info(lines, first, last, *job);

  if (frame) Read_QBF_Cell(lines, first, last, cell, *frame);
  else Read_QBF_Cell_A_Frame(lines, first, last, cell);
  if (err_form) return;

  // Space group.
  init_err_form();
  std::string symbol = detail::spg_text(lines, first, last, 256, false);
  if (brtl::len_trim(symbol) > 0) {
    // A plain R symbol takes the axes of the file's cell, as in a CIF.
    const std::array<float, 6> c6{cell.Cell[0], cell.Cell[1], cell.Cell[2], cell.Ang[0], cell.Ang[1], cell.Ang[2]};
    if (const std::string why = CS::rhombohedral_symbol_on_cell(symbol, c6, false); !why.empty()) {
      const auto [keyword, line] = space_group_line(lines, first, last);
      fail(" => line " + std::to_string(line) + ", " + keyword + ": " + why);
      return;
    }
    CS::Set_SpaceGroup(symbol, spg);
    // A text that is no symbol of the tables (with or without its blanks)
    // and no Hall symbol that reads ("Fm-3q", "Q 9") builds no group: taken on, it would stand under
    // group number 0 with the operators of a misread Hall symbol, or none.
    // The file is refused with the keyword's line; the symmetry module's
    // error stays set (callers that tell the group's fault in their own
    // words read it there), and the group as the builder left it.
    if (CS::err_symm || spg.Multiplicity < 1 || spg.SymOp.empty()) {
      if (!CS::err_symm) brtl::set_error(CS::err_symm, CS::err_symm_mess, " Problems in SpaceGroup");
      const auto [keyword, line] = space_group_line(lines, first, last);
      fail("The space group \"" + std::string(brtl::trim(symbol)) +
           "\" is not a symbol of a space group the program can build (keyword " + keyword + ", line " +
           std::to_string(line) + ")");
      return;
    }
  } else {
    fail(" Problems reading the Space Group symbol/number");
    std::vector<std::string> gen, sym;
    for (int i = first; i <= last; ++i) {
      const std::string w = work_line(lines[static_cast<std::size_t>(i - 1)]);
      if (detail::is_generator_line(w)) gen.push_back(brtl::pad(brtl::lower(brtl::adjustl(w.substr(4))), 40));
      else if (detail::is_operator_line(w)) sym.push_back(brtl::pad(brtl::lower(brtl::adjustl(w.substr(5))), 40));
    }
    std::vector<std::string>& list = gen.empty() ? sym : gen;
    if (list.empty()) return;
    if (static_cast<int>(list.size()) > max_qbf_operators) {
      fail(" Too many gen/symm lines: at most " + std::to_string(max_qbf_operators));
      return;
    }
    CS::Set_SpaceGroup(" ", spg, std::span<const std::string>(list), static_cast<int>(list.size()),
                       gen.empty() ? "fix" : "gen");
    init_err_form();
  }

  const int occ_type = qbf_occ_type(lines, first, last);
  if (occ_type < 0) return;

  // Atoms.
  if (!detail::read_qbf_atom_block(lines, first, last, atoms)) return;

  for (auto& a : atoms.Atoms) {
    a.Site_Mult = CS::get_multip_pos_crys(a.Coords, spg);
    // Chemical occupancies become the list's site-weighted ones.
    if (occ_type == 0 && spg.Multiplicity > 0)
      a.Occ *= static_cast<float>(a.Site_Mult) / static_cast<float>(spg.Multiplicity);
    if (a.Occ < 1.0e-5f && spg.Multiplicity > 0)
      a.Occ = static_cast<float>(a.Site_Mult) / static_cast<float>(spg.Multiplicity);
    if (a.Thermal_Kind == "aniso") {
      if (a.Aniso_Kind == "u_ij") {
        a.Aniso = CM::convert_u_betas(a.Aniso, cell);
        a.Aniso_Kind = "beta";
      } else if (a.Aniso_Kind == "b_ij") {
        a.Aniso = CM::convert_b_betas(a.Aniso, cell);
        a.Aniso_Kind = "beta";
      }
    }
  }
}

}  // namespace BRTL_IO_Formats
