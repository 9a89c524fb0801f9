// Equally spaced points on a segment of the plane.
#pragma once

#include <array>

#include "BRTL_Math_types.h"

namespace BRTL_Math_General {

// Fills column k of pts (row 1 x, row 2 y: pts(0, k-1), pts(1, k-1)) with
// point k of n points spaced evenly from p1 to p2, both ends included.  All
// of pts is zeroed first; n <= 1 or a segment of length 1.0E-4 or less gives
// no points.  Nearly horizontal or vertical segments (|dy| or |dx| at most
// 1.0E-4) step along the axis; others solve for x on the line through p1.
// Points beyond the columns of pts are not written (pts needs 2 rows and n
// columns for the whole set).
void points_in_line2d(const std::array<float, 2>& p1, const std::array<float, 2>& p2, int n,
                      brtl::MatrixView<float> pts);

}  // namespace BRTL_Math_General
