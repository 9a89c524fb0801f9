// Sections of a periodic map on a plane of constant x, y or z, and contour
// lines of a 2-D grid by the triangle method (each cell cut into four
// triangles about its centre).
#pragma once

#include <array>
#include <span>

#include "BRTL_Math_types.h"

namespace BRTL_Maps_Calculations {

struct Map_View;

// Largest number of points Contour_Lines_2D stores in a points table.
inline constexpr int Max_Contour_Points = 500000;

// Samples the plane of `mode` (1: z = const with u = x, v = y; 2: x = const
// with u = y, v = z; 3: y = const with u = z, v = x) at layer `layer`
// (layer mod (n + 1), 0 read as 1) on the window (u lower, v lower, u upper,
// v upper) with counts (m1, m2) by bilinear interpolation into
// section(i, j), i = 0..m1-1, j = 0..m2-1.  The whole section is zeroed
// first.  Refused with the error pair (section left zero): counts below 2,
// a mode other than 1..3, a negative layer, a grid count below 1, a map
// smaller than the grid, a section smaller than m1 x m2.
void Map_Section_2D(const Map_View& Rho, const brtl::Vec3i& NGrid, int mode, int layer,
                    const std::array<float, 4>& window, const std::array<int, 2>& counts,
                    brtl::MatrixView<float> section);

// Contour lines of d(i, j), i = ilb..iub, j = jlb..jub (i fastest), at the
// coordinates x(ilb..iub), y(jlb..jub) (x[0] is x(ilb)), at the levels
// levels[0..nlev-1] (ascending).  Each segment is appended as two points
// (columns NPoints, NPoints + 1 of `points`: x, y, level number); once the
// table holds min(500000, points.cols()) - 2 points further segments are
// dropped silently.  Refused with the error pair: tables shorter than the
// bounds say, a points table of fewer than 3 rows.
void Contour_Lines_2D(std::span<const float> d, int ilb, int iub, int jlb, int jub, std::span<const float> x,
                      std::span<const float> y, std::span<const float> levels, int nlev, int& NPoints,
                      brtl::MatrixView<float> points);

// Where the line through (x(p), h(p)) and (x(q), h(q)) reaches zero; the
// tables are read from index 0.
float Zero_Crossing(int p, int q, std::span<const float> h, std::span<const float> x);

}  // namespace BRTL_Maps_Calculations
