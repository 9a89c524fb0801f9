// Molecules of a QBF file: MOLE / MOLEX blocks of one phase block, each
// optionally placed by an XYZ_FRAME line, read into a molecular crystal.
#pragma once

#include <optional>
#include <span>
#include <string>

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

}  // namespace BRTL_IO_Formats
