// Operator names taken from the model groups "P m -3 m" and "P 6/m m m":
// element names, Kovalev symbols, moment texts and Seitz symbols.  The
// hexagonal tables are chosen by hexa_symm.
#pragma once

#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Moment text of R (19 characters, "(-Mx,-My,-Mz)      "), searched among
// all 36 model rotations; blank with the error set when R is none of them.
void decodmatmag(const Mat3i& R, std::string& text);
// Element name of R (14 characters, " 3+ ( x, x, x)"), searched among the
// cubic (hexa_symm false) or hexagonal model rotations.
void get_symel(const Mat3i& R, std::string& text);
// Element name, " -> " and Kovalev symbol (21 characters).
void get_symkov(const Mat3i& R, std::string& text);
// "{" operator text of model operator k "|" translation "}", e.g.
// "{-x,-y, z| 1/2  0 -1/4}".
void get_seitz(int k, const Vec3f& t, std::string& text);
// Seitz symbol "(2z|0,0,1/2)" of Seitz rotation k, with "'" when the
// time-inversion code is -1.
void get_seitz_symbol(int k, int time_inv, const Vec3f& t, std::string& text);
// Copy of an operator text with x, y, z written as mx, my, mz (moment
// letters) or u, v, w; blanks dropped.  The result has the input's length.
std::string get_magmatsymb(std::string_view text, bool moment_letters);

namespace detail {
// Translation part of the Seitz symbol of model operators: each component
// as "-" or blank followed by its 3-character fraction (nothing when it is
// none of the tabulated fractions).
std::string seitz_translation(const Vec3f& t);
}  // namespace detail

}  // namespace BRTL_Crystallographic_Symmetry
