// Construction of a space-group record from a number, a Hermann-Mauguin or
// Hall symbol, generators or a fixed operator list, and the Wyckoff orbits of
// a position.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Capacity of the working operator list of Set_SpaceGroup.
inline constexpr int max_work_ops = 384;

// Builds SpaceGroup from scratch.
//  SpaceGen  number, Hermann-Mauguin or Hall symbol (first 20 characters),
//            with an optional ":" choice; for mode "FIX" its first character
//            is the lattice letter; may be blank with "GEN" or "FIX".
//  Gen, NGen generators ("GEN") or all reduced operators ("FIX").
//  Mode      "HMS", "ITC", "HAL", "GEN" or "FIX" (first three characters, any
//            case); absent: recognised from SpaceGen.
//  Use_Hall  presence only: a Hermann-Mauguin symbol of the table is built
//            from its tabulated Hall symbol.
// Failures set err_symm / err_symm_mess.  A choice ":2" (or a non-numeric
// choice) after a bare number is refused when the number has no second
// setting choice.  NGen above max_work_ops or above the size of Gen is
// refused.  Not re-entrant.
void Set_SpaceGroup(std::string_view SpaceGen, SPACE_GROUP_TYPE& SpaceGroup,
                    std::optional<std::span<const std::string>> Gen = std::nullopt,
                    std::optional<int> NGen = std::nullopt, std::optional<std::string_view> Mode = std::nullopt,
                    std::optional<std::string_view> Use_Hall = std::nullopt);

// Coordinate triplets of the orbit of the position text `pos` (for example
// "x,1/4,z") under the operators of SpaceGroup without centring
// translations, centring-equivalent triplets dropped.  Every element of orb
// is first set to 40 blanks; n triplets are then written, each blank padded
// to 40 characters, never more than orb.size().  A blank text gives n = 0.
// The error flag set by reading a special position is cleared.
void wyckoff_orbit(const SPACE_GROUP_TYPE& SpaceGroup, std::string_view pos, int& n, std::span<std::string> orb);

}  // namespace BRTL_Crystallographic_Symmetry
