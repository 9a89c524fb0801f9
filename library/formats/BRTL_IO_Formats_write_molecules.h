// QBF writers of molecular crystals: header, free atoms and one MOLEX block
// per molecule, in the form the QBF molecule readers read back.
#pragma once

#include <optional>
#include <string_view>

#include "BRTL_Molecular_Crystals.h"

namespace BRTL_IO_Formats {

void Write_QBF_Molecular_Crystal(int lun, const BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& molcrys,
                                 std::optional<std::string_view> title = std::nullopt);
void Write_QBF_Atoms_Molecules(const BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& molcrys,
                               std::optional<int> lun = std::nullopt);
void Write_QBF_Free_Atoms(const BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& molcrys,
                          std::optional<int> lun = std::nullopt);

}  // namespace BRTL_IO_Formats
