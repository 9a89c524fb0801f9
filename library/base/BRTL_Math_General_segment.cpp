/*
 * Walks from the first end of a segment to the other, copying both ends from the input and filling
 * the interior by one of three methods chosen from the size of dx and dy. Axis-aligned segments
 * add a fixed step to the previous column, while sloped ones solve each point on its own.
 */
#include "BRTL_Math_General_segment.h"

#include <algorithm>
#include <cmath>

namespace BRTL_Math_General {

void points_in_line2d(const std::array<float, 2>& p1, const std::array<float, 2>& p2, int n,
                      brtl::MatrixView<float> pts) {
  for (int i = 0; i < pts.rows(); ++i)
    for (int j = 0; j < pts.cols(); ++j) pts(i, j) = 0.0f;
  if (n <= 1 || pts.rows() < 2) return;
  const int ncol = pts.cols();
  auto put = [&](int k, float x, float y) {  // k is 1-based
    if (k > ncol) return;
    pts(0, k - 1) = x;
    pts(1, k - 1) = y;
  };
  auto get_x = [&](int k) { return pts(0, k - 1); };
  auto get_y = [&](int k) { return pts(1, k - 1); };
  const float x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
  const float dx = x2 - x1, dy = y2 - y1;
  const float l2 = dx * dx + dy * dy;
  const float len = std::sqrt(l2);
  constexpr float lmin = 1.0E-4f;
  if (len <= lmin) return;
  put(1, x1, y1);
  if (n > 2) {
    const float t = static_cast<float>(n - 1);
    // The stepping loops read column k - 1 back from pts, so k has to stay within ncol even though
    // put drops writes beyond it.
    const int last = std::min(n - 1, ncol);  // interior points that fit
    if (std::fabs(dy) <= lmin) {
      const float step = std::fabs(dx) / t;
      for (int k = 2; k <= last; ++k) put(k, x2 > x1 ? get_x(k - 1) + step : get_x(k - 1) - step, y1);
    } else if (std::fabs(dx) <= lmin) {
      const float step = std::fabs(dy) / t;
      for (int k = 2; k <= last; ++k) put(k, x1, y2 > y1 ? get_y(k - 1) + step : get_y(k - 1) - step);
    } else {
      const float m = dy / dx;
      const float c = y1 - x1 * m;
      const float a = m * m + 1.0f;
      const float b = 2.0f * ((c - y1) * m - x1);
      // A point of y = m*x + c at distance s*len from p1 satisfies a*x*x + b*x + cc - l2*s*s = 0.
      const float cc = x1 * x1 + (c - y1) * (c - y1);
      for (int k = 2; k <= last; ++k) {
        const float s = static_cast<float>(k - 1) / t;
        const float d = b * b - 4.0f * a * (cc - l2 * s * s);
        const float sq = std::sqrt(d);
        const float r1 = (sq - b) / (2.0f * a);
        const float r2 = -(sq + b) / (2.0f * a);
        // The roots lie on either side of x1, with r1 the larger, so r2 serves segments running
        // left. From (0,0) to (2,2) with n = 3, s = 0.5 gives 1 and -1, and 1 is kept.
        const float x = (x1 <= r1 && r1 <= x2) ? r1 : r2;
        put(k, x, m * x + c);
      }
    }
  }
  put(n, x2, y2);
}

}  // namespace BRTL_Math_General
