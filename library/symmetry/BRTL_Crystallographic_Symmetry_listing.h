// Space-group listings: the record with its operators, symbols and Wyckoff
// positions, the Wyckoff block alone, and one operator line with its model
// names.
#pragma once

#include <optional>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Listing of G on `unit` (6 when absent).  `full` counts by its presence
// only: all operators with their element symbols and the Wyckoff positions
// instead of the reduced operators.
void write_spacegroup(const SPACE_GROUP_TYPE& G, std::optional<int> unit = std::nullopt,
                      std::optional<bool> full = std::nullopt);

// The special Wyckoff positions of W under the title symbol; sorted by
// multiplicity when sort is present and true.  Nothing without orbits.
void write_wyckoff(const WYCKOFF_TYPE& W, std::string_view symbol, std::optional<int> unit = std::nullopt,
                   std::optional<bool> sort = std::nullopt);

// Operator line "n :: element :: Kovalev :: x,y,z :: Seitz" and, when mag is
// true, the moment line with the phase.  A rotation that is no model
// rotation (cubic, or hexagonal when hexa_symm) sets the error and writes
// nothing.
void write_sym(int unit, int num, const Mat3i& rot, const Vec3f& tr, float phase, bool mag);

}  // namespace BRTL_Crystallographic_Symmetry
