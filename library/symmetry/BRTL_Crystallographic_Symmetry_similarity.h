// A space group rebuilt in another cell and origin from transformed
// generators.
#pragma once

#include <optional>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// SpGn = SpG in the cell Mat (rows = new basis vectors; columns with a
// matkind starting "it" or "IT") and origin orig, rebuilt by Set_SpaceGroup
// from generators.  fix_lat imposes the lattice letter (its first
// character).  Errors (err_symm): a singular matrix ("Inversion Matrix
// Failed on: similar_SG", SpGn left initial), and a result that misses
// operators of SpG whose rotations stay integral in the new cell (a
// generator dropped by the translation or axis filters, for example after
// an origin shift): " similar_transf_sg: the new group lost operators of
// the given group" (SpGn holds the incomplete group).  Not re-entrant.
void similar_transf_sg(const Mat3f& Mat, const Vec3f& orig, const SPACE_GROUP_TYPE& SpG, SPACE_GROUP_TYPE& SpGn,
                       std::optional<std::string_view> matkind = std::nullopt,
                       std::optional<std::string_view> fix_lat = std::nullopt);

// The same rebuild without the completeness check: operators dropped by the
// translation or axis filters simply leave a subgroup, and a given lattice
// letter enters the symbol as " Lat:" and that letter.  Errors (err_symm,
// cleared on entry): the singular matrix, and those of Set_SpaceGroup.
void similar_SG(const Mat3f& Mat, const Vec3f& orig, const SPACE_GROUP_TYPE& SpG, SPACE_GROUP_TYPE& SpGn,
                std::optional<std::string_view> matkind = std::nullopt,
                std::optional<std::string_view> fix_lat = std::nullopt);

}  // namespace BRTL_Crystallographic_Symmetry
