// Marching-cubes iso-surface of a periodic map.
//
// Every vertex is the midpoint of a cube edge whose two corners lie on
// different sides of the level (a corner is inside when its value is >= the
// level; NaN is outside).  Each cube writes its own points; nothing is shared
// between cubes and no normals are made.  Two forms: polygon groups typed 1..6
// (rows 0..127 of the case table) or plain triangles (rows 128..255).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "BRTL_Math_types.h"

namespace BRTL_Maps_Calculations {

struct Map_View;

// One row of the case table: the number of groups (0..4), their type (1..6,
// 0 in the empty rows) and the edge numbers of the groups one after another.
struct CUBE_CASE_TYPE {
  int N_Groups = 0;
  int Group_Type = 0;
  std::array<int, 12> Edges{};
};

// The largest number of points one call of Iso_Surface_Mesh writes.
inline constexpr int Max_Points = 500000;

// Points of each group type (index 1..6).
inline constexpr std::array<int, 7> Cube_Group_Points{0, 3, 4, 7, 10, 4, 7};

// The constant case table, rows 0..255 (filled by Set_Cube_Cases).
extern std::array<CUBE_CASE_TYPE, 256> Cube_Cases;
void Set_Cube_Cases();

// Unit-cube coordinates of the midpoint of edge 1..12 (zero outside).
std::array<float, 3> Cube_Edge_Midpoint(int edge);

// The iso-surfaces of Rho (read with the grid NGrid, first index fastest) at
// NLevels levels into Points (x, y, z fractional, type code), level after
// level; NPoints(l) counts the points of level l.  Mode "TR" or "tr" (first
// two characters) gives triangles, any other text polygon groups.  Limits
// (x1, x2, y1, y2, z1, z2) bound the box walked (default the cell), Step the
// cube size in grid steps (default 1, 1, 1).
//
// At most min(Max_Points, Points.size()) points are written, all levels
// together: a group that would pass that is left out and the error pair
// says so ("The number of points (ntr+3) is higher than Max_Points:
// 500000!" and the like); the walk goes on with the groups that still fit.
// Refused with the error pair and nothing written: a grid count or step
// below 1, a map smaller than the grid, an NPoints shorter than NLevels.
void Iso_Surface_Mesh(const Map_View& Rho, const brtl::Vec3i& NGrid, int NLevels, std::span<const float> Levels,
                      std::string_view Mode, std::span<int> NPoints, std::span<std::array<float, 4>> Points,
                      const std::array<float, 6>* Limits = nullptr, const brtl::Vec3i* Step = nullptr);

}  // namespace BRTL_Maps_Calculations
