// Site-symmetry constraints of a symmetric second-rank tensor (such as the
// anisotropic displacement tensor) on the refinement values, multipliers and
// codes of the six components 11, 22, 33, 12, 13, 23.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Atom_TypeDef {

// Hands out new parameter numbers (count + 1, ...) to components with code
// below 1 and |multiplier| above 0.01, finds the stabiliser of the position
// (or takes order and ops when both are given: the numbers in SymOp of its
// operators, the identity first) and applies the site's constraint to the
// values, codes and multipliers.  A report of four parts goes to the unit
// when it is given.  Operator numbers outside the group, or more operators
// than the list holds, set the error pair and change nothing.
void Set_Site_Tensor_Constraints(const Vec3f& position, std::array<float, 6>& values,
                                 const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& SpG, int& parameter_count,
                                 std::array<int, 6>& codes, std::array<float, 6>& multipliers,
                                 std::optional<int> order = std::nullopt,
                                 std::optional<std::span<const int>> ops = std::nullopt,
                                 std::optional<int> unit = std::nullopt);

}  // namespace BRTL_Atom_TypeDef
