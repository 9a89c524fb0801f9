/*
 * Turns a lattice letter into a fixed basis change, carries the new axes into Cartesian space, and
 * rebuilds the cell from their lengths and mutual angles.
 */
#include "BRTL_Crystal_Metrics_primitive.h"

#include <cctype>
#include <cmath>

#include "BRTL_Math_General_core.h"

namespace BRTL_Crystal_Metrics {

void GET_PRIMITIVE_CELL(std::string_view lat_type, const CRYSTAL_CELL_TYPE& cell, CRYSTAL_CELL_TYPE& prim,
                        Mat3f& M) {
  constexpr float t1 = 0.33333334f, t2 = 0.6666667f;
  // Only the first character counts and blanks are not skipped, so " I" takes the default branch.
  const char c = lat_type.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(lat_type[0])));
  // Each determinant is positive, so handedness is kept, and gives the volume ratio: 1/2 for A, B,
  // C and I, 1/4 for F, 1/3 for R.
  switch (c) {
    case 'A': M = {{{1, 0, 0}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}}}; break;
    case 'B': M = {{{0.5f, 0, 0.5f}, {0, 1, 0}, {-0.5f, 0, 0.5f}}}; break;
    case 'C': M = {{{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}}}; break;
    case 'F': M = {{{0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}}}; break;
    case 'I': M = {{{1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}}}; break;
    case 'R': M = {{{t2, t1, t1}, {-t1, t1, t1}, {-t1, -t2, t1}}}; break;
    default:
      prim = cell;
      M = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      return;
  }
  Vec3f ax[3];
  for (int i = 0; i < 3; ++i) ax[i] = brtl::matmul(cell.Cr_Orth_cel, M[static_cast<std::size_t>(i)]);
  auto dot = [](const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  Vec3f len{};
  for (int i = 0; i < 3; ++i) {
    const float q = dot(ax[i], ax[i]);
    // A squared length below the smallest normal float counts as zero.
    len[static_cast<std::size_t>(i)] = q < 1.1754944e-38f ? 0.0f : std::sqrt(q);
  }
  using BRTL_Math_General::acosd_sp;
  // Each angle lies between the other two axes: C with a = 4, b = 6, gamma = 90 gives gamma =
  // acos(5/13), about 67.4.
  const Vec3f ang{acosd_sp(dot(ax[1], ax[2]) / (len[1] * len[2])), acosd_sp(dot(ax[0], ax[2]) / (len[0] * len[2])),
                  acosd_sp(dot(ax[0], ax[1]) / (len[0] * len[1]))};
  set_crystal_cell(len, ang, prim);
}

}  // namespace BRTL_Crystal_Metrics
