// Gridding of scattered points onto the nodes of a regular grid.

#include <cmath>
#include <cstddef>

#include "pg/pg.h"

namespace pg {

void grid_points(const float* x, const float* y, const float* v, int n, float x1, float y1, float x2,
                 float y2, int nx, int ny, float half_x, float half_y, float missing, float* z) {
  if (!z || nx < 1 || ny < 1) return;
  // A single column has no spacing; a step of zero puts it at x1 without dividing by zero.
  const double dx = nx > 1 ? (static_cast<double>(x2) - x1) / (nx - 1) : 0.0;
  const double dy = ny > 1 ? (static_cast<double>(y2) - y1) / (ny - 1) : 0.0;
  for (int j = 0; j < ny; ++j) {
    const double yn = y1 + j * dy;
    for (int i = 0; i < nx; ++i) {
      const double xn = x1 + i * dx;
      double wsum = 0.0, vsum = 0.0, hit_sum = 0.0;
      int hits = 0;
      // The arrays are tested here and not on entry, so that every node still receives `missing`
      // when one is null.
      for (int k = 0; k < n && x && y && v; ++k) {
        const double ex = x[k] - xn, ey = y[k] - yn;
        // The negated comparisons also drop points whose coordinates are not numbers.
        if (!(std::fabs(ex) <= half_x) || !(std::fabs(ey) <= half_y) || !std::isfinite(v[k])) continue;
        const double sx = half_x > 0 ? ex / half_x : 0.0, sy = half_y > 0 ? ey / half_y : 0.0;
        const double d2 = sx * sx + sy * sy;
        // Points on the node are averaged apart, as their weight would be infinite; one such point
        // overrides all weighted ones.
        if (d2 < 1e-12) {
          hit_sum += v[k];
          ++hits;
        } else {
          // Values 10 and 20 at distances 0.5 and 1 weigh 4 and 1, giving 60 / 5 = 12.
          wsum += 1.0 / d2;
          vsum += v[k] / d2;
        }
      }
      float& out = z[static_cast<std::size_t>(j) * nx + i];
      if (hits > 0)
        out = static_cast<float>(hit_sum / hits);
      else if (wsum > 0.0)
        out = static_cast<float>(vsum / wsum);
      else
        out = missing;
    }
  }
}

}  // namespace pg
