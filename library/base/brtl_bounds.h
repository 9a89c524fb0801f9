// Bounds on counts that a program works out from the numbers of a file
// before it allocates storage for them.
//
// A count that follows from a file's numbers (reflections within a
// resolution limit, cells of a drawing box, ...) is estimated in floating
// point, so that no product of large factors overflows, and compared with a
// bound before anything is allocated.  A bound refuses the work of one
// command, not the program: the caller reports the message and keeps what it
// had.
#pragma once

#include <string>
#include <string_view>

namespace brtl {

// The most reflections (or reciprocal-lattice points) one calculation of a
// program holds.  A reflection record takes some 60 bytes and the points of
// a picture some 70: five million stay within a few hundred megabytes and a
// few seconds of work, and are far more than any picture or pattern shows.
inline constexpr double max_reflection_count = 5.0e6;

// True when `estimate` is a number from 0 to `limit` (nan and inf are not).
bool count_within(double estimate, double limit);

// The number of reciprocal-lattice points within the sphere of radius
// `inv_d` (reciprocal angstrom, 1/d) of a cell of `cell_volume` cubic
// angstrom: (4 pi / 3) inv_d^3 V.  Nan when an argument is not finite or is
// negative.
double lattice_points_within(double inv_d, double cell_volume);

// The text of a refused count: "Too many reflections: about 1.23E+09 for
// <cause> (at most 5000000)".  `cause` names the value that makes the
// count too large ("D_MIN 0.01", "the cell ...").
std::string too_many_reflections(double estimate, std::string_view cause,
                                 double limit = max_reflection_count);

}  // namespace brtl
