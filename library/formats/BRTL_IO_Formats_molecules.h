// Molecules of a QBF file: MOLE / MOLEX blocks of one phase block, each
// optionally placed by an XYZ_FRAME line, read into a molecular crystal.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "BRTL_IO_Formats_job.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Molecular_Crystals.h"

namespace BRTL_IO_Formats {

// The molecules of phase block `phase` (1 when absent, 1 to 20) of lines
// 1..nlines.  The crystal's cell must be set (XYZ_FRAME uses Cr_Orth_cel).
// The molecule reader's outcome is copied into err_form / err_form_mess.
void Read_QBF_Molecules(std::span<const std::string> lines, int nlines,
                        BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& molcrys,
                        std::optional<int> phase = std::nullopt);
void Read_QBF_Molecules_First_Phase(std::span<const std::string> lines, int nlines,
                                    BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& molcrys);

// A whole structure file of the kind `mode` (as Read_Structure_File) into a
// molecular crystal: cell, space group and free atoms, and for a QBF file the
// molecules of the phase (the first when absent).  With a cell of positive
// lengths every molecule is marked as placed in the crystal.
void Read_Molecular_Crystal_File(std::string_view filename, BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& molcrys,
                                 std::optional<std::string_view> mode = std::nullopt,
                                 std::optional<int> phase = std::nullopt, JOB_INFO_TYPE* job = nullptr,
                                 FILE_LIST_TYPE* file_list = nullptr,
                                 std::optional<std::string_view> frame = std::nullopt);

}  // namespace BRTL_IO_Formats
