/*
 * Loads a magnetic structure from a file into the cell, the magnetic group and the atom list, in
 * one of two syntaxes chosen by the mode. The job info, atoms, group and error state are reset
 * before anything is read. Mode cif, in either case of letters, goes to Read_MCIF_File by file
 * name; an absent or different mode goes to Read_QBF_Magnetic_Structure with the lines.
 */
#include <string>
#include <vector>

#include "BRTL_IO_Formats_mcif.h"
#include "BRTL_IO_Formats_qbf_magnetic.h"
#include "BRTL_IO_Formats_structure.h"
#include "brtl_text.h"
#include "brtl_windowed_run.h"

namespace BRTL_IO_Formats {

void Read_Magnetic_Structure_File(std::string_view filename, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                                  BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                                  BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms, std::optional<std::string_view> mode,
                                  std::optional<int> phase, JOB_INFO_TYPE* job, FILE_LIST_TYPE* file_list,
                                  std::optional<std::string_view> frame) {
  if (job) *job = JOB_INFO_TYPE{};
  atoms = BRTL_Atom_TypeDef::ATOM_LIST_TYPE{};
  mgp = BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE{};
  init_err_form();
  // Data of the run's outputs, as a structure file (Read_Structure_File).
  brtl::units::data_input(brtl::trim_right(filename));
  const std::string kind = brtl::lower(brtl::pad(mode.value_or(""), 3));
  std::vector<std::string> lines;
  // A failed load leaves the group and atoms emptied but the cell as the caller passed it.
  if (!detail::structure_lines(filename, kind == "cif", file_list, lines)) return;
  if (kind == "cif") {
    // The magnetic CIF reader takes the file by its name.
    lines.clear();
    Read_MCIF_File(filename, cell, mgp, atoms);
    return;
  }
  Read_QBF_Magnetic_Structure(lines, static_cast<int>(lines.size()), cell, mgp, atoms, frame, phase, job);
}

}  // namespace BRTL_IO_Formats
