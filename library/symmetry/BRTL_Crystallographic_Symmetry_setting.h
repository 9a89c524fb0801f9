// Inverse of an operator and the change of a space group between the
// tabulated setting conventions ("IT", "ML", "KO", "BC", "ZA").
#pragma once

#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Inverse of the operator (rot, tr): irot = the real inverse of rot rounded
// to integers, itr = -(real inverse).tr, not reduced.  A singular rotation
// sets err_symm ("Inversion Matrix Failed") and leaves both outputs zero.
// The rounding makes this exact only for unimodular rotations.
void inverse_symm(const Mat3i& rot, const Vec3f& tr, Mat3i& irot, Vec3f& itr);

// Rewrites the operators of `sg` (built in the International Tables
// setting) from convention `from` to convention `to` (two characters each,
// any case).  text1 receives the transformation text read from the
// setting-equivalence table, text2 the "x,y,z" text of the transformation
// finally applied; both are the caller's fields (size = declared length,
// 35 characters in the library's callers).  The conjugation is done with
// the exact (rational) inverse of each transformation, so centred-cell
// conventions whose matrices are not unimodular come out right.
// Errors: " Blank Option", " Space Group Not Defined...", " Unknown
// Option: " + code (none of the five), a transformation that cannot be read
// or inverted, or one that does not give integral rotations (" Non-integral
// rotation after the setting change"); the operators are then unchanged.
void setting_change_conv(std::string_view from, std::string_view to, SPACE_GROUP_TYPE& sg, std::string& text1,
                         std::string& text2);

}  // namespace BRTL_Crystallographic_Symmetry
