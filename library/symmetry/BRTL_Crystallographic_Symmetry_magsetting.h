// Change of basis and origin of a magnetic space group given as a
// setting-change text ("a,b,c;0,0,0", "a-b,a+b,c;1/2,0,0").
#pragma once

#include <optional>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_magnetic.h"

namespace BRTL_Crystallographic_Symmetry {

// Re-expresses `g` in the setting of `setting` (matrix rows = new basis
// vectors on a, b, c; then the origin shift).  `n` is reset on entry.  With
// `inverse` true the text describes the change back to the setting of `g`
// (operators transformed with the inverse change; the determinant of the
// text still sets the expected multiplicity).  Errors (err_symm): blank text,
// negative determinant, singular matrix, a rotation that is not integral in
// the new cell (" => Wrong setting! The rotations of the group are not
// integral in the new cell"), more centring vectors than the lattice working
// set holds (too_many_centring_vectors), and an operator count that differs
// from nint(det x multiplicity of g); all but the last leave `n` reset.
void Setting_Change_MagGroup(std::string_view setting, const MAGNETIC_SPACE_GROUP_TYPE& g,
                             MAGNETIC_SPACE_GROUP_TYPE& n, std::optional<bool> inverse = std::nullopt);

}  // namespace BRTL_Crystallographic_Symmetry
