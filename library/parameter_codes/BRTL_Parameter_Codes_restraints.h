// Restraint lines DFIX (distances), AFIX (angles) and TFIX (torsion angles):
// sizing of the three lists from a job file and the three line readers.
#pragma once

#include <span>
#include <string_view>

#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Parameter_Codes_state.h"

namespace BRTL_Parameter_Codes {

using BRTL_IO_Formats::FILE_LIST_TYPE;

// Sizes the three lists from every line of the file (counts set to 0, a list
// with no restraints stays released).
void Allocate_Restraints_List(const FILE_LIST_TYPE& file);

// The same over the files of all phases; n_dfix, n_afix and n_tfix receive
// per phase the number of DFIX, AFIX and TFIX lines.  The number of phases
// is n_dfix.size(); files beyond it are not read, and a phase without a file
// counts nothing.
void Allocate_Restraints_List(std::span<const FILE_LIST_TYPE> files, std::span<int> n_dfix,
                              std::span<int> n_afix, std::span<int> n_tfix);

// One restraint line after its keyword: the target value, an optional sigma
// and groups of 2, 3 or 4 atom labels, the atoms after the first optionally
// carrying a symmetry code (O1_2.555).  A line is stored whole or not at all;
// a list grows when a line brings more restraints than its sizing counted.
// Blank lines and lines whose list was never sized are ignored.  The readers
// set the error pair but do not clear it.
void Read_DFIX_Line(std::string_view line, const ATOM_LIST_TYPE& atoms);
void Read_AFIX_Line(std::string_view line, const ATOM_LIST_TYPE& atoms);
void Read_TFIX_Line(std::string_view line, const ATOM_LIST_TYPE& atoms);

}  // namespace BRTL_Parameter_Codes
