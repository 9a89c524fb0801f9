// Helpers shared by the cell tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_Crystal_Metrics.h"

namespace cell_test {

using namespace BRTL_Crystal_Metrics;

// An omitted code is handed on as nullopt, which leaves the choice to set_crystal_cell.
inline CRYSTAL_CELL_TYPE make_cell(Vec3f len, Vec3f ang, std::optional<std::string_view> code = std::nullopt) {
  CRYSTAL_CELL_TYPE c;
  set_crystal_cell(len, ang, c, code);
  return c;
}

inline Mat3f mul(const Mat3f& a, const Mat3f& b) {
  // Must start at zero, because the products are summed into it.
  Mat3f c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

inline Mat3f transpose(const Mat3f& a) {
  Mat3f t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
  return t;
}

// tol is an absolute tolerance. EXPECT_NEAR does not stop the test, so one call reports each bad
// element, with indices counted from 1.
inline void expect_mat_near(const Mat3f& a, const Mat3f& b, float tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << "element (" << i + 1 << "," << j + 1 << ")";
}

inline void expect_vec_near(const Vec3f& a, const Vec3f& b, float tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i + 1;
}

// inline lets several test sources include this header and share one definition.
inline const Mat3f identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

}  // namespace cell_test
