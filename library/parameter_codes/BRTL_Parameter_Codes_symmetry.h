// Site-symmetry restrictions of the refinement codes of a position and of
// the six anisotropic displacement terms (order b11, b22, b33, b12, b13, b23).
#pragma once

#include <array>
#include <optional>
#include <span>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Math_types.h"

namespace BRTL_Parameter_Codes {

using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

// Coordinates.  Each coordinate whose code is below 1 and whose multiplier
// exceeds 0.001 in magnitude first gets the next number (count + 1, count is
// raised by one for each).  Then the stabiliser of x fixes coordinates (code
// 0, multiplier 0) or ties a coordinate to the code of an earlier one with
// its multiplier times +-1, 2 or 1/2, as the null space of R - I over the
// stabiliser's rotations R says (x, x, x; x, 2x, z; 2x, x, 0; x, y, -y ...).
// A coordinate left with a multiplier below 0.001 in magnitude gets code 0.
// The stabiliser may be given (order, operator numbers, lattice
// translations; used only when all three are present).
void Restrict_Codes_By_Stabilizer(const brtl::Vec3f& x, const SPACE_GROUP_TYPE& group, int& count,
                                  brtl::Vec3i& codes, brtl::Vec3f& multipliers,
                                  std::optional<int> order = std::nullopt,
                                  std::optional<std::span<const int>> operators = std::nullopt,
                                  std::optional<std::span<const brtl::Vec3f>> translations = std::nullopt);

// Anisotropic terms.  The test tensor averaged over the stabiliser's
// rotations gives one of the site patterns (aaa000, aacdee, abcbff, ...):
// fixed terms get value 0, code 0 and multiplier 0; a tied term takes the
// value, the code and the multiplier (times 1, -1 or 1/2) of the term it
// follows; a free term keeps its value.  The free terms that have no code
// and a multiplier above 0.01 in magnitude are numbered count + 1, count + 2
// ... in the order b11 to b23 (count ends at the last number given), so that
// the new numbers are consecutive; the terms tied to them follow.  Every
// term that ends without a code has multiplier 0.  The stabiliser may be
// given (order and operator numbers; used only when both are present).
void Restrict_Betas_By_Stabilizer(const brtl::Vec3f& x, std::array<float, 6>& betas,
                                  const SPACE_GROUP_TYPE& group, int& count, std::array<int, 6>& codes,
                                  std::array<float, 6>& multipliers, std::optional<int> order = std::nullopt,
                                  std::optional<std::span<const int>> operators = std::nullopt);

}  // namespace BRTL_Parameter_Codes
