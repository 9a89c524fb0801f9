// Peak search in density maps, the position fit and symmetry reduction it
// uses, and map statistics.
#pragma once

#include <array>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_types.h"

namespace BRTL_Maps_Calculations {

struct Map_View;
template <class T>
struct Map_Array;

// Two peaks closer than this (in the Cartesian unit of the cell) after a
// symmetry operator and a lattice translation are one.
inline constexpr float Peak_Distance = 0.25f;

// The maxima of `rho` in the asymmetric unit of `grp`, at most N of them
// (N in: the number wanted; out: the number stored), into the columns of
// `table` (rows x, y, z in [0, 1) and the map value at the grid point).  The
// map is scaled so that its largest magnitude is 1000 and rounded to
// integers; maxima come in bands of 10 from the top, grid order within a
// band; each is fitted by a Gaussian, moved into the asymmetric unit and
// dropped when it lies within Peak_Distance of a symmetry image of a peak
// already stored, lattice translations included, so that a peak split
// across a cell face counts once.  With `absolute` the holes of the map are
// searched as well.  A map with no grid points, all zero, or without a
// finite value gives N = 0.  N is cut to the columns of the table; N < 1
// gives N = 0; a table of fewer than 4 rows is refused with the error pair.
void Search_Peaks(const Map_View& rho, const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& grp,
                  const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, int& N, brtl::MatrixView<float> table,
                  bool absolute = false);

// Gaussian fit of the scaled integer map around grid point (i, j, k), each
// within 1..n: the fractional position, reduced into [0, 1), coordinates
// within 0.001 of 0 or 1 set to 0.  Offsets beyond one grid step (or a
// singular fit) leave the peak on its grid point.
brtl::Vec3f Fit_Peak_Position(const Map_Array<int>& map, int i, int j, int k);

// Moves the candidate (x, y, z, value) into the asymmetric unit and appends
// it as column N + 1 of the table unless it lies within Peak_Distance of a
// symmetry image of a stored peak (lattice translations included).  With
// N = 0 the candidate is stored.  Refused with the error pair: a negative N,
// a table of fewer than 4 rows, a full table when the candidate is new.
void Add_Unique_Peak(const std::array<float, 4>& candidate,
                     const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& grp,
                     const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, int& N, brtl::MatrixView<float> table);

// Largest, smallest, mean and standard deviation (0 when the variance is
// 0.0001 or less) of the map.  Clears the error pair; an empty map sets it
// ("Some dimension on Rho is zero") and leaves the outputs.
void Map_Statistics(const Map_View& rho, float& vmax, float& vmin, float& vmean, float& sigma);

}  // namespace BRTL_Maps_Calculations
