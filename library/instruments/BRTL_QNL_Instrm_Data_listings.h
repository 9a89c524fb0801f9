// Text listings of numor records, one labelled value per line, to a unit the
// caller opened (standard output, unit 6, when none is given).
#pragma once

#include <optional>

#include "BRTL_QNL_Instrm_Data_generic.h"
#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_QNL_Instrm_Data {

void Write_Numor_Header_Info(const POWDER_NUMOR_TYPE& Num, std::optional<int> lun = std::nullopt);
void Write_Powder_Numor_Frames(const POWDER_NUMOR_TYPE& Num, std::optional<int> lun = std::nullopt);
void Write_Numor_Info(const SXTAL_NUMOR_TYPE& Num, std::optional<int> lun = std::nullopt);
void Write_SXTAL_Numor_Frames(const SXTAL_NUMOR_TYPE& Num, std::optional<int> lun = std::nullopt);
// Groups missing from the record (fewer names or values than listed) are
// written as blank names and zeros, never read past their arrays.
void Write_Generic_Numor_Info(const GENERIC_NUMOR_TYPE& N, std::optional<int> lun = std::nullopt);

}  // namespace BRTL_QNL_Instrm_Data
