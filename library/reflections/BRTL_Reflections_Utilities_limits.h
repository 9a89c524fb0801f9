// The allowed reflections between two sin(theta)/lambda limits, each in the
// asymmetric unit of the Laue class, searched over an index box chosen by
// the space-group family.
#pragma once

#include <span>

#include "BRTL_Reflections_Utilities_index.h"
#include "BRTL_Reflections_Utilities_records.h"

namespace BRTL_Reflections_Utilities {

// Fills reflex (all records first reset to zeros) with the asymmetric-unit
// form, multiplicity (with `friedel`) and sin(theta)/lambda of every allowed
// index of the box whose sin(theta)/lambda lies between value1 and value2
// (either order).  The box runs from a start by group number to
// nint(2 a smax + 1) and the like; equivalent indices of the box each enter
// in their asymmetric-unit form, an index whose form is its own negative is
// left out.  num_ref stops at reflex.size(); a limit that is not finite
// gives no reflections.
void HKL_GEN_LIMITS(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                    float value2, int& num_ref, std::span<REFLECT_TYPE> reflex);

}  // namespace BRTL_Reflections_Utilities
