// A periodic map carried over a box of the cell on (na+1) x (nb+1) x (nc+1)
// points.
#pragma once

#include <array>

#include "BRTL_Math_types.h"

namespace BRTL_Maps_Calculations {

struct Map_View;
template <class T>
struct Map_Array;

// box = (x lower, x upper, y lower, y upper, z lower, z upper).  The unit
// cell (every limit within 1e-5 of 0 or 1) is a periodic copy with the first
// layer repeated after the last (parallel over the third index); any other
// box is sampled upward from each lower limit with steps |upper - lower|/n
// and interpolated trilinearly.  Elements (1..na+1, 1..nb+1, 1..nc+1) of
// `ext` are written.
//
// Refused with the error pair and nothing written: a grid that does not
// match the extents of `rho`, an `ext` smaller than (na+1, nb+1, nc+1), and a
// box whose sampled coordinates leave -1..2 (more than one period beyond
// the cell, where the reduction into the cell would be wrong).
void Load_ExtendedMap(const Map_View& rho, const brtl::Vec3i& grid, const std::array<float, 6>& box,
                      Map_Array<float>& ext);

}  // namespace BRTL_Maps_Calculations
