/*
 * Builds one molecular crystal in two passes over the same lines. Read_Structure_File comes first
 * and gives the cell, the space group and the atoms; the molecule reader then works on the line
 * list it leaves. That order matters, because XYZ_FRAME lines are turned into angles with the
 * cell. The atoms of the first pass become the free atoms.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "BRTL_IO_Formats_molecules.h"
#include "BRTL_IO_Formats_structure.h"
#include "brtl_text.h"

namespace BRTL_IO_Formats {

namespace MC = BRTL_Molecular_Crystals;

void Read_Molecular_Crystal_File(std::string_view filename, MC::MOLECULAR_CRYSTAL_TYPE& molcrys,
                                 std::optional<std::string_view> mode, std::optional<int> phase, JOB_INFO_TYPE* job,
                                 FILE_LIST_TYPE* file_list, std::optional<std::string_view> frame) {
  if (job) *job = JOB_INFO_TYPE{};
  molcrys = MC::MOLECULAR_CRYSTAL_TYPE{};
  init_err_form();
  // The structure reader takes the lines from the caller's list or fills a
  // list from the file; the molecules are then read from the same lines.
  FILE_LIST_TYPE local;
  FILE_LIST_TYPE& list = file_list ? *file_list : local;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  Read_Structure_File(filename, molcrys.Cell, molcrys.Space_Group, atoms, mode, phase, job, &list, frame);
  if (err_form && err_form_mess.tstr().find("contains nothing") != std::string::npos) {
    molcrys = MC::MOLECULAR_CRYSTAL_TYPE{};
    return;
  }
  const std::string kind = brtl::lower(brtl::pad(mode.value_or(""), 3));
  // These three kinds get no molecule pass; an absent mode is padded to three blanks and so takes
  // the QBF path.
  if (kind != "cif" && kind != "pcr" && kind != "shx") {
    const int n = std::min<int>(list.nlines, static_cast<int>(list.line.size()));
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) lines.push_back(brtl::pad(list.line[static_cast<std::size_t>(i)], 132));
    if (phase)
      Read_QBF_Molecules(lines, n, molcrys, phase);
    else
      Read_QBF_Molecules_First_Phase(lines, n, molcrys);
  }
  // An error still set here ends the read before any free atom is handed over.
  if (err_form) return;
  molcrys.N_Free_Atoms = std::max(atoms.Atom_Count, 0);
  molcrys.Free_Atoms = atoms.Atoms;
  // Atom_Count, not the length of the vector, decides how many atoms stay: 10 slots with 7 atoms
  // read become 7.
  molcrys.Free_Atoms.resize(static_cast<std::size_t>(molcrys.N_Free_Atoms));
  if (molcrys.Cell.Cell[0] > 0 && molcrys.Cell.Cell[1] > 0 && molcrys.Cell.Cell[2] > 0)
    for (auto& m : molcrys.Molecules) m.In_Crystal = true;
}

}  // namespace BRTL_IO_Formats
