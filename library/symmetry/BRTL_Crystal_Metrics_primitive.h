// The primitive cell of a centred cell and the matrix relating them.
#pragma once

#include <string_view>

#include "BRTL_Crystal_Metrics_cell.h"

namespace BRTL_Crystal_Metrics {

// Letter A, B, C, F, I or R (first character, either case): prim = the
// primitive cell whose axes are the rows of M in terms of a, b, c (thirds
// as the single-precision 0.33333334 and 0.6666667), built by
// set_crystal_cell from the lengths and angles of Cr_Orth_cel . row.  Any
// other letter: prim = cell and M = identity.
void GET_PRIMITIVE_CELL(std::string_view lat_type, const CRYSTAL_CELL_TYPE& cell, CRYSTAL_CELL_TYPE& prim,
                        Mat3f& M);

}  // namespace BRTL_Crystal_Metrics
