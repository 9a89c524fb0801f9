// Interpolation inside one grid cell or cube, cube configuration indices and
// level crossings on cube edges.  Pure functions: no state, no errors.
//
// Cube corners 0..7 at (0,0,0), (1,0,0), (1,1,0), (0,1,0), (0,0,1), (1,0,1),
// (1,1,1), (0,1,1); corner n carries the bit 2^n.  Edges 1..12 join the
// corners 0-1, 1-2, 3-2, 0-3, 4-5, 5-6, 7-6, 4-7, 0-4, 1-5, 3-7, 2-6.
#pragma once

#include <array>

namespace BRTL_Maps_Calculations {

// (1 - t) a + t b
float Linear_Interpol(float t, float a, float b);
// fab is the value at (u, v) = (a, b): note f01 before f10.
float Bilinear_Interpol(float u, float v, float f00, float f01, float f10, float f11);
// cabc is the value at (u, v, w) = (a, b, c), u the most significant.
float Trilinear_Interpol(float u, float v, float w, float c000, float c001, float c010, float c011, float c100,
                         float c101, float c110, float c111);

// Sum of flag(n) 2^n, folded by complement into 128..255 (fold true) or
// 0..127 (fold false).
int Cube_Config_Index(const std::array<int, 8>& flags, bool fold);
// The eight corner flags of an index 0..255 (no fold).
std::array<int, 8> Cube_Config_Corners(int index);
// Crossing of `level` on an edge in unit-cube coordinates; (0, 0, 0) for an
// edge number outside 1..12.  t = (level - lo)/(hi - lo) from the edge's
// lower coordinate, 0.5 when the two corner values differ by 1e-5 or less.
std::array<float, 3> Cube_Edge_Point(int edge, float level, const std::array<float, 8>& corner_values);

}  // namespace BRTL_Maps_Calculations
