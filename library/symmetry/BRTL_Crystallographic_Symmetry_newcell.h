// Centring vectors of a group re-expressed in a new cell, shared by the
// setting changes of ordinary, non-conventional and magnetic groups and by
// the similarity transformation.
#pragma once

#include <vector>

#include "BRTL_Math_types.h"

namespace BRTL_Crystallographic_Symmetry {

// Capacity of the working list of centring vectors of the setting changes.
inline constexpr int max_new_centring = 192;

// The centring vectors of the new cell whose coordinates are x' = Pinv x:
// the old lattice translations latt[1 .. num_lattice-1] and the old basis
// vectors (columns of Pinv) expressed in the new cell and reduced into
// [0,1), those with a component sum below 2e-4 left out; then, when nd > 1,
// the new points of the nd x nd x nd grid of old cells until nd-1 more have
// been found.  The origin is implied.  `cen` receives max_new_centring
// places; the number of vectors found is returned.
int new_cell_centring(const brtl::Mat3f& Pinv, int nd, const std::vector<brtl::Vec3f>& latt,
                      int num_lattice, std::vector<brtl::Vec3f>& cen);

}  // namespace BRTL_Crystallographic_Symmetry
