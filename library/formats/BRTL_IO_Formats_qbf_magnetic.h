// The QBF magnetic-structure reader: cell, magnetic space group (from the
// magnetic data base, by number or BNS/OG symbol with an optional setting in
// braces) and atoms with their moments of one phase of a QBF text.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "BRTL_IO_Formats_job.h"
#include "BRTL_IO_Formats_lines.h"

namespace BRTL_IO_Formats {

// Reads phase `phase` (1 when absent; 1 to 20) of lines 1..nlines, phases
// as in Read_QBF_Structure.  The group text follows "spgr", "spaceg" or
// "shub": "<group> {<setting>}" with the setting optional.  The outputs are
// reset first (cell only when read); multiplicities are taken under the
// magnetic group, occupancies below 1.0E-5 become the site multiplicity
// over the group's multiplicity and U_ij / B_ij terms are turned into betas.
// Failures: " Bad Cell Parameters...", " Problems reading the Space Group
// symbol/number", the group builder's message, the atom reader's message,
// " Phase number <p> out of range: a QBF file is read by phases 1 to 20".
void Read_QBF_Magnetic_Structure(std::span<const std::string> lines, int nlines,
                                 BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                                 BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                                 BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                                 std::optional<std::string_view> frame = std::nullopt,
                                 std::optional<int> phase = std::nullopt, JOB_INFO_TYPE* job = nullptr);

}  // namespace BRTL_IO_Formats
