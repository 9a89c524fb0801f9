// Centring vectors of a group re-expressed in a new cell, shared by the
// setting changes of ordinary, non-conventional and magnetic groups and by
// the similarity transformation.
#pragma once

#include <string>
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

// max_conv_lattice_type of the n vectors that new_cell_centring put in
// `cen`, without its completion when the list already is a group under
// addition modulo 1 (every lattice point of the new cell): the completion
// then appends nothing, and its scan of every pair of vectors times their
// multiples would cost far more than the operators of the new group.  More
// vectors than the lattice working set holds (191 besides the origin; a
// list new_cell_centring filled up may be incomplete) are refused: false,
// with err_symm set to too_many_centring_vectors.
bool new_cell_lattice_type(int& n, std::vector<brtl::Vec3f>& cen, std::string& letter);

}  // namespace BRTL_Crystallographic_Symmetry
