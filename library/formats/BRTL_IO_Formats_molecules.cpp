/*
 * Finds the molecule blocks of one phase block and reads each into the crystal. A first pass
 * counts the starting lines to size the list; a second walks the lines with one cursor, cur, used
 * in turn by the search, the molecule reader and the scan for XYZ_FRAME. The first molecule that
 * fails ends the walk.
 */
#include "BRTL_IO_Formats_molecules.h"

#include <algorithm>
#include <array>

#include "BRTL_Geometry_Calc.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_qbf.h"
#include "brtl_format.h"
#include "brtl_text.h"

namespace BRTL_IO_Formats {

namespace MC = BRTL_Molecular_Crystals;

namespace {

constexpr std::size_t work_length = 132;

// The padding keeps w[0] and w.substr(9) valid even for an empty line.
std::string work_line(const std::string& l) { return brtl::pad(brtl::adjustl(l), work_length); }

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool starts_molecule(const std::string& line) {
  const std::string w = upper(work_line(line));
  return w[0] != ' ' && w[0] != '!' && w.find("MOLE") != std::string::npos;
}

// The nine numbers are three points in the order p1, p2, p0: "1 0 0 0 1 0 0.5 0.5 0.5" gives p1
// (1,0,0), p2 (0,1,0) and the centre (0.5,0.5,0.5). The angles are converted to the matrix in the
// molecule's own Angles_Type before Euler_Valid is raised.
void apply_frame(MC::MOLECULE_TYPE& m, const std::array<float, 9>& v, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell) {
  const brtl::Vec3f p1{v[0], v[1], v[2]}, p2{v[3], v[4], v[5]}, p0{v[6], v[7], v[8]};
  float a = 0, b = 0, c = 0;
  BRTL_Geometry_Calc::Get_Frame_Euler_Angles(p1, p2, p0, cell.Cr_Orth_cel, a, b, c, nullptr, 'D');
  m.Orient = {a, b, c};
  m.Centre = p0;
  MC::Convert_Orientation_Angles(m.Angles_Type.view(), a, b, c, m.Euler_Matrix);
  m.In_Crystal = true;
  m.Euler_Valid = true;
}

}  // namespace

void Read_QBF_Molecules(std::span<const std::string> lines, int nlines, MC::MOLECULAR_CRYSTAL_TYPE& molcrys,
                        std::optional<int> phase) {
  nlines = std::clamp<int>(nlines, 0, static_cast<int>(lines.size()));
  int first = 0, last = 0;
  if (!detail::qbf_phase_block(lines, nlines, phase, first, last)) return;
  if (last < first || nlines == 0) return;
  int count = 0;
  for (int i = first; i <= last; ++i)
    if (starts_molecule(lines[static_cast<std::size_t>(i - 1)])) ++count;
  if (count == 0) return;
  molcrys.Molecules.assign(static_cast<std::size_t>(count), MC::MOLECULE_TYPE{});
  molcrys.N_Molecules = count;
  const std::span<const std::string> used = lines.first(static_cast<std::size_t>(nlines));
  int cur = first;
  for (int i = 1; i <= count; ++i) {
    MC::MOLECULE_TYPE& m = molcrys.Molecules[static_cast<std::size_t>(i - 1)];
    bool found = false;
    // The search runs on k and leaves cur where it was, so the molecule reader gets the lines from
    // cur on.
    for (int k = cur; k <= last && !found; ++k) found = starts_molecule(lines[static_cast<std::size_t>(k - 1)]);
    // The count also takes lines that merely hold the letters MOLE (a title
    // such as "molecules of ..."): when no block is left, the molecules read
    // are all there are, and no empty molecule is left counted.
    if (!found) {
      molcrys.N_Molecules = i - 1;
      molcrys.Molecules.resize(static_cast<std::size_t>(i - 1));
      return;
    }
    {
      MC::init_err_molec();
      MC::Read_Molecule_FileList(used, cur, last, m);
      err_form = MC::err_molec;
      err_form_mess = MC::err_molec_mess.view();
      if (err_form) {
        molcrys.N_Molecules = i - 1;
        return;
      }
    }
    // Looks for the frame line that belongs to the molecule just read. A frame line is stepped
    // over, while a MOLE line stays under cur, as it opens the next molecule.
    for (; cur <= last; ++cur) {
      const std::string w = work_line(lines[static_cast<std::size_t>(cur - 1)]);
      const std::string head = upper(w.substr(0, 9));
      if (head == "XYZ_FRAME") {
        std::array<float, 9> v{};
        int nread = 0;
        const int st = brtl::fmt::read_list(w.substr(9), {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]},
                                            &nread);
        // Fewer than nine numbers, or a failed read, leave the molecule as its reader set it.
        if (st == brtl::fmt::read_ok && nread == 9) apply_frame(m, v, molcrys.Cell);
        ++cur;
        break;
      }
      if (head.substr(0, 4) == "MOLE") break;
    }
  }
}

void Read_QBF_Molecules_First_Phase(std::span<const std::string> lines, int nlines,
                                    MC::MOLECULAR_CRYSTAL_TYPE& molcrys) {
  Read_QBF_Molecules(lines, nlines, molcrys, 1);
}

}  // namespace BRTL_IO_Formats
