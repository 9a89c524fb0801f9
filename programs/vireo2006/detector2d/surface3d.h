// The 3-D surface of a zone of the picture: one vertex per pixel of the
// zone (column, row, value) and one four-cornered facet per cell between
// four neighbouring pixels, and the viewing distance of the wheel.
#pragma once

#include <array>
#include <vector>

namespace vireo2006 {

struct ZoneSurface {
  int i1 = 0, i2 = 0, j1 = 0, j2 = 0;            // the zone in pixels, inside the detector
  std::vector<float> x, y, z;                    // vertices, row by row, numbered from 1
  std::vector<std::array<int, 4>> facets;        // vertex numbers of each cell
  float distance = 0;                            // 3 x the largest value of the picture
};

// The surface of det2d()'s zone over Contour_Array; false (nothing built)
// when the zone has fewer than three pixels along x or y.
bool Build_Zone_Surface(ZoneSurface& s);

// The viewing distance after a wheel step: forward (code 4) nearer by 5 but
// not below 10, backward (code 5) farther by 5 but not beyond 500.
float Wheel_Distance(float d, int code);

}  // namespace vireo2006
