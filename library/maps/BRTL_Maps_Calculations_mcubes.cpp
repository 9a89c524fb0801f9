/*
 * Walks the cubes of a periodic grid and writes, for each level, the edge midpoints that form the
 * iso-surface. Iso_Surface_Mesh has the case table filled, checks its input and builds wrapped
 * offsets for the two sides of the cubes along each axis. Each cube then yields an eight-bit
 * index, and the table row of that index names the edges to write. The triangle rows are derived
 * from the polygon rows on the first call, so both forms describe the same cuts. The table is
 * shared by all calls, and a read before Set_Cube_Cases has run finds empty rows.
 */
#include <cmath>
#include <string>

#include "BRTL_Maps_Calculations.h"
#include "brtl_numeric.h"

namespace BRTL_Maps_Calculations {

// Rows c and 255 - c hold one cut in two forms: row 1 is a polygon group on edges 1, 4, 9 and row
// 254 the same as a triangle.
std::array<CUBE_CASE_TYPE, 256> Cube_Cases{};

namespace {

// The polygon half of the case table: type, groups and edge numbers of the
// configurations 0..127.  Configuration c and 255 - c cut the same edges.
constexpr CUBE_CASE_TYPE Polygon_Rows[128] = {
    {0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 0
    {1, 1, {1, 4, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 1
    {1, 1, {1, 2, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 2
    {1, 2, {2, 4, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0}},  // 3
    {1, 1, {2, 3, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 4
    {2, 1, {1, 4, 9, 2, 3, 12, 0, 0, 0, 0, 0, 0}},  // 5
    {1, 2, {1, 3, 12, 10, 0, 0, 0, 0, 0, 0, 0, 0}},  // 6
    {1, 3, {9, 10, 12, 3, 4, 9, 12, 0, 0, 0, 0, 0}},  // 7
    {1, 1, {3, 4, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 8
    {1, 2, {1, 3, 11, 9, 0, 0, 0, 0, 0, 0, 0, 0}},  // 9
    {2, 1, {1, 2, 10, 3, 4, 11, 0, 0, 0, 0, 0, 0}},  // 10
    {1, 3, {9, 10, 11, 2, 3, 11, 10, 0, 0, 0, 0, 0}},  // 11
    {1, 2, {2, 4, 11, 12, 0, 0, 0, 0, 0, 0, 0, 0}},  // 12
    {1, 3, {9, 11, 12, 1, 2, 12, 9, 0, 0, 0, 0, 0}},  // 13
    {1, 3, {10, 11, 12, 1, 4, 11, 10, 0, 0, 0, 0, 0}},  // 14
    {1, 2, {9, 10, 12, 11, 0, 0, 0, 0, 0, 0, 0, 0}},  // 15
    {1, 1, {5, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 16
    {1, 2, {1, 4, 8, 5, 0, 0, 0, 0, 0, 0, 0, 0}},  // 17
    {2, 1, {1, 2, 10, 5, 8, 9, 0, 0, 0, 0, 0, 0}},  // 18
    {1, 3, {2, 4, 8, 2, 8, 5, 10, 0, 0, 0, 0, 0}},  // 19
    {2, 1, {2, 3, 12, 5, 8, 9, 0, 0, 0, 0, 0, 0}},  // 20
    {1, 3, {2, 3, 12, 1, 4, 8, 5, 0, 0, 0, 0, 0}},  // 21
    {1, 3, {5, 8, 9, 1, 3, 12, 10, 0, 0, 0, 0, 0}},  // 22
    {4, 1, {3, 4, 12, 4, 5, 8, 5, 10, 12, 4, 5, 12}},  // 23
    {2, 1, {3, 4, 11, 5, 8, 9, 0, 0, 0, 0, 0, 0}},  // 24
    {1, 3, {1, 3, 5, 3, 11, 8, 5, 0, 0, 0, 0, 0}},  // 25
    {3, 1, {1, 2, 10, 3, 4, 11, 5, 8, 9, 0, 0, 0}},  // 26
    {2, 5, {2, 5, 10, 3, 8, 11, 3, 5, 0, 0, 0, 0}},  // 27
    {1, 3, {5, 8, 9, 2, 4, 11, 12, 0, 0, 0, 0, 0}},  // 28
    {4, 1, {1, 2, 5, 5, 8, 11, 2, 11, 12, 2, 5, 11}},  // 29
    {1, 4, {5, 8, 9, 10, 11, 12, 1, 10, 11, 4, 0, 0}},  // 30
    {1, 6, {5, 10, 8, 11, 12, 10, 8, 0, 0, 0, 0, 0}},  // 31
    {1, 1, {5, 6, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 32
    {2, 1, {1, 4, 9, 5, 6, 10, 0, 0, 0, 0, 0, 0}},  // 33
    {1, 2, {1, 2, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0}},  // 34
    {1, 3, {2, 4, 6, 5, 6, 4, 9, 0, 0, 0, 0, 0}},  // 35
    {2, 1, {2, 3, 12, 5, 6, 10, 0, 0, 0, 0, 0, 0}},  // 36
    {3, 1, {1, 4, 9, 2, 3, 12, 5, 6, 10, 0, 0, 0}},  // 37
    {1, 3, {1, 3, 5, 3, 5, 6, 12, 0, 0, 0, 0, 0}},  // 38
    {2, 5, {4, 5, 9, 3, 6, 3, 12, 5, 0, 0, 0, 0}},  // 39
    {2, 1, {3, 4, 11, 5, 6, 10, 0, 0, 0, 0, 0, 0}},  // 40
    {1, 3, {5, 6, 10, 1, 3, 11, 9, 0, 0, 0, 0, 0}},  // 41
    {1, 3, {3, 4, 11, 1, 2, 6, 5, 0, 0, 0, 0, 0}},  // 42
    {4, 1, {2, 3, 6, 5, 6, 9, 3, 9, 11, 3, 6, 9}},  // 43
    {1, 3, {5, 6, 10, 2, 4, 11, 12, 0, 0, 0, 0, 0}},  // 44
    {1, 4, {1, 2, 10, 9, 11, 12, 5, 6, 12, 9, 0, 0}},  // 45
    {4, 1, {1, 4, 5, 4, 11, 12, 5, 6, 12, 4, 5, 12}},  // 46
    {1, 3, {9, 11, 12, 5, 6, 12, 9, 0, 0, 0, 0, 0}},  // 47
    {1, 2, {6, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0}},  // 48
    {1, 3, {4, 6, 8, 1, 4, 6, 10, 0, 0, 0, 0, 0}},  // 49
    {1, 3, {2, 6, 8, 1, 2, 8, 9, 0, 0, 0, 0, 0}},  // 50
    {1, 2, {2, 4, 8, 6, 0, 0, 0, 0, 0, 0, 0, 0}},  // 51
    {1, 3, {2, 3, 12, 6, 8, 9, 10, 0, 0, 0, 0, 0}},  // 52
    {1, 4, {2, 3, 12, 4, 6, 8, 1, 4, 6, 10, 0, 0}},  // 53
    {4, 1, {1, 3, 9, 6, 8, 9, 3, 6, 12, 3, 6, 9}},  // 54
    {1, 6, {4, 8, 6, 12, 4, 3, 6, 0, 0, 0, 0, 0}},  // 55
    {1, 3, {3, 4, 11, 6, 8, 9, 10, 0, 0, 0, 0, 0}},  // 56
    {4, 1, {1, 3, 10, 6, 8, 10, 3, 8, 11, 3, 8, 10}},  // 57
    {1, 4, {3, 4, 11, 2, 6, 8, 1, 2, 8, 9, 0, 0}},  // 58
    {1, 6, {2, 6, 8, 11, 3, 2, 8, 0, 0, 0, 0, 0}},  // 59
    {2, 2, {2, 4, 11, 12, 6, 8, 9, 10, 0, 0, 0, 0}},  // 60
    {1, 3, {1, 2, 10, 6, 8, 11, 12, 0, 0, 0, 0, 0}},  // 61
    {1, 3, {1, 4, 9, 6, 8, 11, 12, 0, 0, 0, 0, 0}},  // 62
    {1, 2, {6, 8, 11, 12, 0, 0, 0, 0, 0, 0, 0, 0}},  // 63
    {1, 1, {6, 7, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 64
    {2, 1, {1, 4, 9, 6, 7, 12, 0, 0, 0, 0, 0, 0}},  // 65
    {2, 1, {1, 2, 10, 6, 7, 12, 0, 0, 0, 0, 0, 0}},  // 66
    {1, 3, {6, 7, 12, 2, 4, 9, 10, 0, 0, 0, 0, 0}},  // 67
    {1, 2, {2, 3, 7, 6, 0, 0, 0, 0, 0, 0, 0, 0}},  // 68
    {1, 3, {1, 4, 9, 2, 3, 7, 6, 0, 0, 0, 0, 0}},  // 69
    {1, 3, {1, 3, 7, 1, 7, 6, 10, 0, 0, 0, 0, 0}},  // 70
    {4, 1, {3, 4, 7, 4, 9, 10, 6, 7, 10, 4, 7, 10}},  // 71
    {2, 1, {3, 4, 11, 6, 7, 12, 0, 0, 0, 0, 0, 0}},  // 72
    {1, 3, {6, 7, 12, 1, 3, 11, 9, 0, 0, 0, 0, 0}},  // 73
    {3, 1, {1, 2, 10, 3, 4, 11, 6, 7, 12, 0, 0, 0}},  // 74
    {1, 4, {6, 7, 12, 9, 10, 11, 2, 3, 11, 10, 0, 0}},  // 75
    {1, 3, {2, 4, 6, 4, 6, 7, 11, 0, 0, 0, 0, 0}},  // 76
    {4, 1, {1, 2, 6, 1, 9, 11, 6, 7, 11, 1, 6, 11}},  // 77
    {2, 5, {4, 7, 11, 1, 6, 10, 1, 7, 0, 0, 0, 0}},  // 78
    {1, 3, {9, 10, 11, 6, 7, 11, 10, 0, 0, 0, 0, 0}},  // 79
    {2, 1, {5, 8, 9, 6, 7, 12, 0, 0, 0, 0, 0, 0}},  // 80
    {1, 3, {6, 7, 12, 1, 4, 8, 5, 0, 0, 0, 0, 0}},  // 81
    {3, 1, {1, 2, 10, 5, 8, 9, 6, 7, 12, 0, 0, 0}},  // 82
    {1, 4, {6, 7, 12, 2, 4, 8, 2, 8, 5, 10, 0, 0}},  // 83
    {1, 3, {5, 8, 9, 2, 3, 7, 6, 0, 0, 0, 0, 0}},  // 84
    {2, 2, {1, 4, 8, 5, 2, 3, 7, 6, 0, 0, 0, 0}},  // 85
    {1, 4, {5, 8, 9, 1, 3, 7, 1, 7, 6, 10, 0, 0}},  // 86
    {1, 3, {5, 6, 10, 3, 4, 8, 7, 0, 0, 0, 0, 0}},  // 87
    {3, 1, {3, 4, 11, 5, 8, 9, 6, 7, 12, 0, 0, 0}},  // 88
    {1, 4, {6, 7, 12, 1, 3, 5, 3, 5, 8, 11, 0, 0}},  // 89
    {4, 1, {1, 4, 9, 2, 3, 12, 5, 6, 10, 7, 8, 11}},  // 90
    {3, 1, {2, 3, 12, 5, 6, 10, 7, 8, 11, 0, 0, 0}},  // 91
    {1, 4, {5, 8, 9, 2, 4, 6, 4, 6, 7, 11, 0, 0}},  // 92
    {1, 3, {7, 8, 11, 1, 2, 6, 5, 0, 0, 0, 0, 0}},  // 93
    {3, 1, {1, 4, 9, 5, 6, 10, 7, 8, 11, 0, 0, 0}},  // 94
    {2, 1, {5, 6, 10, 7, 8, 11, 0, 0, 0, 0, 0, 0}},  // 95
    {1, 2, {5, 7, 12, 10, 0, 0, 0, 0, 0, 0, 0, 0}},  // 96
    {1, 3, {1, 4, 9, 5, 7, 12, 10, 0, 0, 0, 0, 0}},  // 97
    {1, 3, {1, 5, 7, 1, 2, 12, 7, 0, 0, 0, 0, 0}},  // 98
    {4, 1, {2, 4, 9, 5, 7, 9, 2, 7, 12, 2, 7, 9}},  // 99
    {1, 3, {3, 5, 7, 2, 3, 5, 10, 0, 0, 0, 0, 0}},  // 100
    {1, 4, {1, 4, 9, 3, 5, 7, 2, 3, 5, 10, 0, 0}},  // 101
    {1, 2, {1, 3, 7, 5, 0, 0, 0, 0, 0, 0, 0, 0}},  // 102
    {1, 3, {3, 5, 7, 3, 4, 9, 5, 0, 0, 0, 0, 0}},  // 103
    {1, 3, {3, 4, 11, 5, 7, 12, 10, 0, 0, 0, 0, 0}},  // 104
    {2, 2, {1, 3, 11, 9, 5, 7, 12, 10, 0, 0, 0, 0}},  // 105
    {1, 4, {3, 4, 11, 1, 5, 7, 1, 2, 12, 7, 0, 0}},  // 106
    {1, 3, {2, 3, 12, 5, 7, 11, 9, 0, 0, 0, 0, 0}},  // 107
    {4, 1, {2, 4, 10, 5, 7, 10, 4, 7, 11, 4, 7, 10}},  // 108
    {1, 3, {1, 2, 10, 5, 7, 11, 9, 0, 0, 0, 0, 0}},  // 109
    {1, 3, {1, 5, 7, 1, 4, 11, 7, 0, 0, 0, 0, 0}},  // 110
    {1, 2, {5, 7, 11, 9, 0, 0, 0, 0, 0, 0, 0, 0}},  // 111
    {1, 3, {9, 10, 12, 7, 8, 9, 12, 0, 0, 0, 0, 0}},  // 112
    {4, 1, {1, 10, 12, 1, 4, 8, 7, 8, 12, 1, 8, 12}},  // 113
    {2, 5, {2, 7, 12, 1, 8, 9, 1, 7, 0, 0, 0, 0}},  // 114
    {1, 3, {2, 4, 8, 2, 8, 7, 12, 0, 0, 0, 0, 0}},  // 115
    {4, 1, {2, 3, 7, 2, 9, 10, 7, 8, 9, 2, 7, 9}},  // 116
    {1, 3, {1, 2, 10, 3, 4, 8, 7, 0, 0, 0, 0, 0}},  // 117
    {1, 3, {1, 3, 7, 1, 7, 8, 9, 0, 0, 0, 0, 0}},  // 118
    {1, 2, {3, 4, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0}},  // 119
    {1, 4, {3, 4, 11, 9, 10, 12, 7, 8, 9, 12, 0, 0}},  // 120
    {1, 3, {7, 8, 11, 1, 3, 12, 10, 0, 0, 0, 0, 0}},  // 121
    {3, 1, {1, 4, 9, 2, 3, 12, 7, 8, 11, 0, 0, 0}},  // 122
    {2, 1, {2, 3, 12, 7, 8, 11, 0, 0, 0, 0, 0, 0}},  // 123
    {1, 3, {7, 8, 11, 2, 4, 9, 10, 0, 0, 0, 0, 0}},  // 124
    {2, 1, {1, 2, 10, 7, 8, 11, 0, 0, 0, 0, 0, 0}},  // 125
    {2, 1, {1, 4, 9, 7, 8, 11, 0, 0, 0, 0, 0, 0}},  // 126
    {1, 1, {7, 8, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 127

};

// Appends one triangle to the row. Edges has 12 places, so a row takes at most four triangles; two
// quadrilaterals or one type 4 group fill it exactly.
void add_triangle(CUBE_CASE_TYPE& row, int a, int b, int c) {
  int t[3] = {a, b, c};
  // Two bubble passes sort the three edges: 8, 11, 3 becomes 8, 3, 11 and then 3, 8, 11. The sort
  // drops the winding, so the vertex order does not tell which side is inside.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2 - i; ++j)
      if (t[j] > t[j + 1]) std::swap(t[j], t[j + 1]);
  // N_Groups doubles as the write position: with one triangle stored, the next goes to entries 3
  // to 5. It may only be raised after the copy.
  const int base = 3 * row.N_Groups;
  for (int i = 0; i < 3; ++i) row.Edges[static_cast<std::size_t>(base + i)] = t[i];
  ++row.N_Groups;
}

// A quadrilateral in boundary order cut along its diagonal a-c.
void add_quad(CUBE_CASE_TYPE& row, int a, int b, int c, int d) {
  // Row 3 with the edges 2, 4, 9, 10 becomes 2, 4, 9 and 2, 9, 10. The four edges must follow the
  // boundary, or the two triangles would overlap.
  add_triangle(row, a, b, c);
  add_triangle(row, a, c, d);
}

// Row 255 - c: the surface of polygon row c as triangles.
CUBE_CASE_TYPE triangle_row(const CUBE_CASE_TYPE& p) {
  CUBE_CASE_TYPE t;
  // Configuration 0 has no cut, so row 255 stays empty with type 0, and the walk skips cubes lying
  // wholly on one side.
  if (p.N_Groups == 0) return t;
  t.Group_Type = 1;
  const auto& e = p.Edges;
  switch (p.Group_Type) {
    case 1:
      for (int g = 0; g < p.N_Groups; ++g) add_triangle(t, e[3 * g], e[3 * g + 1], e[3 * g + 2]);
      break;
    // Each group is a quadrilateral of four numbers: the two groups of row 60 give four triangles.
    case 2:
      for (int g = 0; g < p.N_Groups; ++g) add_quad(t, e[4 * g], e[4 * g + 1], e[4 * g + 2], e[4 * g + 3]);
      break;
    // One group of seven numbers, a triangle and then a quadrilateral. Row 7 splits into 9, 10, 12
    // and 3, 4, 9, 12, which makes three triangles.
    case 3:
      add_triangle(t, e[0], e[1], e[2]);
      add_quad(t, e[3], e[4], e[5], e[6]);
      break;
    // One group of ten numbers, two triangles and then a quadrilateral. In row 30 they are 5, 8,
    // 9, then 10, 11, 12, then 1, 10, 11, 4.
    case 4:
      add_triangle(t, e[0], e[1], e[2]);
      add_triangle(t, e[3], e[4], e[5]);
      add_quad(t, e[6], e[7], e[8], e[9]);
      break;
    case 5:
      // two corner triangles and the quadrilateral p1, q4, q1, p4 between them
      add_triangle(t, e[0], e[1], e[2]);
      // The second group starts at entry 4, since a type 5 group has four numbers. Row 27 gives
      // the triangles 2, 5, 10 and 3, 8, 11 and the quadrilateral 2, 5, 8, 3.
      add_triangle(t, e[4], e[5], e[6]);
      add_quad(t, e[0], e[7], e[4], e[3]);
      break;
    // Seven numbers: two triangles that share one edge number, and a last number that closes the
    // gap between them. Row 31 has 5, 10, 8 and 11, 12, 10, which share 10, so the third triangle
    // is 11, 8, 10.
    case 6: {
      add_triangle(t, e[0], e[1], e[2]);
      add_triangle(t, e[3], e[4], e[5]);
      // Zero is no edge number. A type 6 row must therefore repeat one number across its first two
      // triples, or the third triangle would lead to an index of -1 in Midpoints.
      int common = 0;
      for (int a = 0; a < 3; ++a)
        for (int b = 3; b < 6; ++b)
          if (e[a] == e[b]) common = e[a];
      add_triangle(t, e[3], e[6], common);
      break;
    }
    default:
      break;
  }
  return t;
}

// Entry n - 1 belongs to edge n and is the mean of its two corners: edge 3 joins (0,1,0) and
// (1,1,0), hence (0.5, 1, 0). The order must match the edge numbers used in Polygon_Rows.
constexpr std::array<float, 3> Midpoints[12] = {
    {0.5f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {0.5f, 1.0f, 0.0f}, {0.0f, 0.5f, 0.0f},
    {0.5f, 0.0f, 1.0f}, {1.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f}, {0.0f, 0.5f, 1.0f},
    {0.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 0.5f}};

bool build_cases() {
  for (int c = 0; c < 128; ++c) {
    Cube_Cases[static_cast<std::size_t>(c)] = Polygon_Rows[c];
    // Taking 255 - c flips all eight corner bits, so inside and outside change places.
    Cube_Cases[static_cast<std::size_t>(255 - c)] = triangle_row(Polygon_Rows[c]);
  }
  return true;
}

// Wrapped zero-based offsets of the positions first, first + s, ... up to
// last and of the positions one cube step beyond each.
void axis_offsets(int first, int last, int s, int n, std::vector<int>& lo, std::vector<int>& hi) {
  lo.clear();
  hi.clear();
  // The counter is wider than int, so stepping past a last position near the int limit cannot
  // overflow. Both lists grow together: entry a of lo and entry a of hi are the two sides of one
  // cube. For n = 10 and s = 2, position 3 gives the offsets 2 and 4.
  for (long long i = first; i <= last; i += s) {
    lo.push_back(wrap_index(static_cast<int>(i), n) - 1);
    hi.push_back(wrap_index(static_cast<int>(i + s), n) - 1);
  }
}

}  // namespace

void Set_Cube_Cases() {
  // The table is constant: it is built once, the first call does it.
  static const bool built = build_cases();
  (void)built;
}

std::array<float, 3> Cube_Edge_Midpoint(int edge) {
  // The test keeps edge - 1 within the twelve entries.
  if (edge < 1 || edge > 12) return {0.0f, 0.0f, 0.0f};
  return Midpoints[edge - 1];
}

void Iso_Surface_Mesh(const Map_View& Rho, const brtl::Vec3i& NGrid, int NLevels, std::span<const float> Levels,
                      std::string_view Mode, std::span<int> NPoints, std::span<std::array<float, 4>> Points,
                      const std::array<float, 6>* Limits, const brtl::Vec3i* Step) {
  // Must come before any row is read. After the first call it costs only the check of a static
  // flag.
  Set_Cube_Cases();
  const int nx = NGrid[0], ny = NGrid[1], nz = NGrid[2];
  const brtl::Vec3i st = Step ? *Step : brtl::Vec3i{1, 1, 1};
  // Asking for no levels is not an error; NPoints is left as it was.
  if (NLevels < 1) return;
  if (nx < 1 || ny < 1 || nz < 1) {
    brtl::set_error(err_maps, err_maps_mess, "Iso_Surface_Mesh: the grid counts must be at least 1");
    return;
  }
  if (st[0] < 1 || st[1] < 1 || st[2] < 1) {
    brtl::set_error(err_maps, err_maps_mess, "Iso_Surface_Mesh: the cube steps must be at least 1");
    return;
  }
  // The counts are widened before they are multiplied: a grid of 2000 in each direction has 8e9
  // values, more than an int holds.
  const std::size_t need = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz);
  // Only the total is compared. The strides further down come from NGrid, so the map's own
  // dimensions play no part in the reading.
  if (Rho.data == nullptr || Rho.count() < need) {
    brtl::set_error(err_maps, err_maps_mess, "Iso_Surface_Mesh: the map holds fewer values than the grid");
    return;
  }
  if (NPoints.size() < static_cast<std::size_t>(NLevels) || Levels.size() < static_cast<std::size_t>(NLevels)) {
    brtl::set_error(err_maps, err_maps_mess, "Iso_Surface_Mesh: fewer levels or level counts than NLevels");
    return;
  }
  const float hx = 1.0f / static_cast<float>(nx), hy = 1.0f / static_cast<float>(ny),
              hz = 1.0f / static_cast<float>(nz);
  float lo[3] = {0.0f, 0.0f, 0.0f}, hi[3] = {1.0f, 1.0f, 1.0f};
  if (Limits) {
    for (int c = 0; c < 3; ++c) {
      // The two bounds of an axis may come in either order: 0.8, 0.2 walks the same range as 0.2,
      // 0.8.
      lo[c] = std::fmin((*Limits)[2 * c], (*Limits)[2 * c + 1]);
      hi[c] = std::fmax((*Limits)[2 * c], (*Limits)[2 * c + 1]);
    }
  }
  // Index 1 stands for coordinate 0, so the walk has a margin at both ends. With nx = 10 and the
  // default limits i runs from -1 to 11: the first cube starts at x = -0.2, the last at x = 1.0.
  // Images of one cube can therefore appear at both ends.
  const int i_first = brtl::nint(lo[0] / hx) - 1, i_last = brtl::nint(hi[0] / hx) + 1;
  const int j_first = brtl::nint(lo[1] / hy) - 1, j_last = brtl::nint(hi[1] / hy) + 1;
  const int k_first = brtl::nint(lo[2] / hz) - 1, k_last = brtl::nint(hi[2] / hz) + 1;
  const int sx = st[0], sy = st[1], sz = st[2];
  const float dx = hx * static_cast<float>(sx), dy = hy * static_cast<float>(sy), dz = hz * static_cast<float>(sz);
  // The length is tested first so that a shorter text is never indexed. Both letters must have the
  // same case: "Tr" selects polygon groups.
  const bool triangles = Mode.size() >= 2 && ((Mode[0] == 'T' && Mode[1] == 'R') || (Mode[0] == 't' && Mode[1] == 'r'));

  // The counts are cleared only after all checks have passed, so a refused call leaves them alone.
  for (int l = 0; l < NLevels; ++l) NPoints[static_cast<std::size_t>(l)] = 0;
  // The span's size also limits the output, so a write to Points[ntr] below stays inside the
  // caller's storage.
  const std::size_t cap = std::min<std::size_t>(static_cast<std::size_t>(Max_Points), Points.size());
  std::size_t ntr = 0;

  std::vector<int> ilo, ihi, jlo, jhi, klo, khi;
  // The wrapping is done once per axis here, so the inner loops only add offsets.
  axis_offsets(i_first, i_last, sx, nx, ilo, ihi);
  axis_offsets(j_first, j_last, sy, ny, jlo, jhi);
  axis_offsets(k_first, k_last, sz, nz, klo, khi);
  const float* rho = Rho.data;
  const std::size_t sj = static_cast<std::size_t>(nx), sk = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);

  // Levels are the outer loop, so each one's points are contiguous: level l starts at the sum of
  // the counts before it.
  for (int l = 0; l < NLevels; ++l) {
    const float v = Levels[static_cast<std::size_t>(l)];
    for (std::size_t a = 0; a < ilo.size(); ++a) {
      // The position uses the unwrapped index and the values use the wrapped offsets. The surface
      // thus runs on smoothly past the cell edge instead of jumping back to the other side.
      const int i = i_first + static_cast<int>(a) * sx;
      const std::size_t i0 = static_cast<std::size_t>(ilo[a]), i1 = static_cast<std::size_t>(ihi[a]);
      for (std::size_t b = 0; b < jlo.size(); ++b) {
        const int j = j_first + static_cast<int>(b) * sy;
        const std::size_t j0 = static_cast<std::size_t>(jlo[b]) * sj, j1 = static_cast<std::size_t>(jhi[b]) * sj;
        for (std::size_t c = 0; c < klo.size(); ++c) {
          const int k = k_first + static_cast<int>(c) * sz;
          const std::size_t k0 = static_cast<std::size_t>(klo[c]) * sk, k1 = static_cast<std::size_t>(khi[c]) * sk;
          // Bit n stands for corner n, and the order of these tests must match the corner
          // numbering of the table. With only corners 0 and 1 inside, ci is 1 + 2 = 3.
          int ci = 0;
          if (rho[i0 + j0 + k0] >= v) ci |= 1;
          if (rho[i1 + j0 + k0] >= v) ci |= 2;
          if (rho[i1 + j1 + k0] >= v) ci |= 4;
          if (rho[i0 + j1 + k0] >= v) ci |= 8;
          if (rho[i0 + j0 + k1] >= v) ci |= 16;
          if (rho[i1 + j0 + k1] >= v) ci |= 32;
          if (rho[i1 + j1 + k1] >= v) ci |= 64;
          if (rho[i0 + j1 + k1] >= v) ci |= 128;
          // Folds the index into the half of the table that holds the wanted form: 3 becomes 252
          // for triangles, while for polygon groups 252 becomes 3.
          if (triangles) {
            if (ci <= 127) ci = 255 - ci;
          } else {
            if (ci >= 128) ci = 255 - ci;
          }
          const CUBE_CASE_TYPE& row = Cube_Cases[static_cast<std::size_t>(ci)];
          if (row.N_Groups == 0) continue;
          const int s = Cube_Group_Points[static_cast<std::size_t>(row.Group_Type)];
          const float x0 = static_cast<float>(i - 1) * hx, y0 = static_cast<float>(j - 1) * hy,
                      z0 = static_cast<float>(k - 1) * hz;
          for (int g = 0; g < row.N_Groups; ++g) {
            // The whole group is tested before its first point is written, so no partial group is
            // left. The break leaves this cube only: with cap 10 and ntr 5 a group of 7 is
            // refused, but a later triangle still fits.
            if (ntr + static_cast<std::size_t>(s) > cap) {
              const std::string m = "The number of points (ntr+" + std::to_string(s) +
                                    ") is higher than Max_Points: " + std::to_string(cap) + "!";
              brtl::set_error(err_maps, err_maps_mess, m);
              break;
            }
            for (int q = g * s; q < (g + 1) * s; ++q) {
              // Edge numbers start at 1, the array at 0. The used entries of a row must be
              // nonzero.
              const std::array<float, 3>& e = Midpoints[row.Edges[static_cast<std::size_t>(q)] - 1];
              // The midpoint is scaled by the cube size, not the grid step. With nx = 10, a step
              // of 2 and i = 3, x0 is 0.2 and dx is 0.2, so edge 1 gives x = 0.3.
              Points[ntr] = {x0 + e[0] * dx, y0 + e[1] * dy, z0 + e[2] * dz, static_cast<float>(row.Group_Type)};
              ++ntr;
            }
            NPoints[static_cast<std::size_t>(l)] += s;
          }
        }
      }
    }
  }
}

}  // namespace BRTL_Maps_Calculations
