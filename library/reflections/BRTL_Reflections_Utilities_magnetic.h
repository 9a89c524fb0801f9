// Reflections of magnetic (Shubnikov) space groups: nuclear absence,
// equivalence, multiplicity, magnetic absence and the generator of nuclear
// and magnetic reflections sorted by sin(theta)/lambda.
#pragma once

#include <vector>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "BRTL_Reflections_Utilities_records.h"

namespace BRTL_Reflections_Utilities {

using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE;

bool hkl_absent_sh(const Vec3i& h, const MAGNETIC_SPACE_GROUP_TYPE& mg);
bool hkl_equiv_sh(const Vec3i& h, const Vec3i& k, const MAGNETIC_SPACE_GROUP_TYPE& mg);
int hkl_mult_sh(const Vec3i& h, const MAGNETIC_SPACE_GROUP_TYPE& mg);
// True when the magnetic contribution of h is extinguished.
bool mhkl_absent(const Vec3i& h, const MAGNETIC_SPACE_GROUP_TYPE& mg);

// Reflections up to smax, one per set of equivalents, sorted by
// sin(theta)/lambda, with Kind 0 nuclear only, 1 magnetic only, 2 both.
void hkl_gen_shub(const CRYSTAL_CELL_TYPE& cell, const MAGNETIC_SPACE_GROUP_TYPE& mg, float smax, int& num_ref,
                  std::vector<REFLECT_TYPE>& reflex);

}  // namespace BRTL_Reflections_Utilities
