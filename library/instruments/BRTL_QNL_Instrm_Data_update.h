// Writing a new wavelength and UB matrix into an instrument file, and the two
// built-in default instruments.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "BRTL_QNL_Instrm_Data_instrument.h"

namespace BRTL_QNL_Instrm_Data {

// The old file is copied to <file>.bak first; the updated lines are written
// to a new file beside the instrument file, which then replaces it by a
// rename (a failed write leaves the instrument file as it was).  A "UBMAT"
// line with fewer than three lines after it gets the missing rows appended.
void Update_Current_Instrm_UB(std::string_view filename, const brtl::Mat3f& UB, float wave);

// Laue instrument when `laue` is true (its band: `lambda`, else 0.7 to 5.5),
// else the four-circle instrument.
void Set_Default_Instrument(bool laue = false, std::optional<std::array<float, 2>> lambda = std::nullopt);

}  // namespace BRTL_QNL_Instrm_Data
