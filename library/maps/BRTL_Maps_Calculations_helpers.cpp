/*
 * Small numeric helpers for work on grid cells: interpolation between corner values, conversion
 * between corner flags and a configuration number, and a point on a cube edge for a given level.
 * Apart from the reset of the error pair, they depend only on their arguments.
 */
#include <cmath>

#include "BRTL_Maps_Calculations.h"

namespace BRTL_Maps_Calculations {

void init_err_maps() { brtl::clear_error(err_maps, err_maps_mess); }

float Linear_Interpol(float t, float a, float b) { return (1.0f - t) * a + t * b; }

float Bilinear_Interpol(float u, float v, float f00, float f01, float f10, float f11) {
  // The first index of f goes with u, the second with v: u = 1, v = 0 gives f10.
  return ((f00 - f01 - f10 + f11) * u - (f00 - f01)) * v + (f00 + u * (f10 - f00));
}

float Trilinear_Interpol(float u, float v, float w, float c000, float c001, float c010, float c011, float c100,
                         float c101, float c110, float c111) {
  const float d = c000 - c001;
  return ((((c010 - d - c011 + c100 - c101 - c110 + c111) * u - (c010 - d - c011)) * v + ((d - c100 + c101) * u - d)) *
              w +
          (((c000 - c010 - c100 + c110) * u - (c000 - c010)) * v + (c000 + (c100 - c000) * u)));
}

int Cube_Config_Index(const std::array<int, 8>& flags, bool fold) {
  int i = 0;
  for (int n = 0; n < 8; ++n) i += flags[n] * (1 << n);
  // A number and its complement 255 - i share one entry: corner 0 alone gives 1, or 254 with fold.
  // Flags must be 0 or 1.
  if (fold) {
    if (i <= 127) i = 255 - i;
  } else {
    if (i >= 128) i = 255 - i;
  }
  return i;
}

// Undoes the plain binary sum; a number that was complemented gives the opposite flags. The index
// must lie in 0 to 255.
std::array<int, 8> Cube_Config_Corners(int index) {
  std::array<int, 8> f{};
  int i = index;
  f[7] = i / 128;
  i -= f[7] * 128;
  for (int n = 6; n >= 0; --n) {
    f[n] = i / (1 << n);
    i -= f[n] * (1 << n);
  }
  return f;
}

std::array<float, 3> Cube_Edge_Point(int edge, float level, const std::array<float, 8>& cv) {
  // corners of each edge, the axis that varies (0, 1, 2) and the two fixed
  // coordinates of the others
  static constexpr int c1[12] = {0, 1, 3, 0, 4, 5, 7, 4, 0, 1, 3, 2};
  static constexpr int c2[12] = {1, 2, 2, 3, 5, 6, 6, 7, 4, 5, 7, 6};
  static constexpr int axis[12] = {0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2};
  static constexpr float fixed[12][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1},
                                         {0, 1, 1}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  std::array<float, 3> p{0.0f, 0.0f, 0.0f};
  if (edge < 1 || edge > 12) return p;
  const int e = edge - 1;
  for (int c = 0; c < 3; ++c) p[c] = fixed[e][c];
  const float va = cv[c1[e]], vb = cv[c2[e]];
  const float lo = std::fmin(va, vb), hi = std::fmax(va, vb);
  float t = 0.5f;
  // Nearly equal corner values keep the midpoint, avoiding a division by almost zero.
  if (std::fabs(hi - lo) > 0.00001f) t = (level - lo) / (hi - lo);
  p[axis[e]] = t;
  return p;
}

}  // namespace BRTL_Maps_Calculations
