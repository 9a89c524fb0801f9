/*
 * Resamples a periodic map onto a grid with one more point along each axis. The sizes are checked
 * first; a box equal to the unit cell is then copied with wrapped indices, while another box is
 * checked axis by axis and interpolated. For that, each sample coordinate is folded into the cell
 * and turned into two neighbouring nodes and a fraction, which weight eight map values.
 */
#include <cmath>

#include "BRTL_Maps_Calculations.h"

namespace BRTL_Maps_Calculations {

namespace {

constexpr float Tol = 0.00001f;

// Reduction of a box coordinate into [0, 1] (one period each way).
float into_cell(float t) {
  // Values within Tol of 0 or 1 snap to them first, so rounding cannot throw a point on the cell
  // face to the opposite side.
  if (std::fabs(t) <= Tol) return 0.0f;
  if (std::fabs(t - 1.0f) <= Tol) return 1.0f;
  // A single shift is enough only for -1 to 2, which the caller checks: -0.25 gives 0.75 and 1.25
  // gives 0.25.
  if (t < 0.0f) t += 1.0f;
  if (t > 1.0f) t -= 1.0f;
  return t;
}

// Lower and upper node (1..n, n + 1 wrapped to 1) and the fraction between.
void node_interval(float t, int n, int& e0, int& e1, float& f) {
  const float h = 1.0f / static_cast<float>(n);
  int e = n;
  if (std::fabs(t) <= Tol) {
    e = 1;
  } else {
    for (int k = 1; k <= n; ++k) {
      const float node = static_cast<float>(k - 1) * h;
      // Catches a coordinate that rounding has put just above a node.
      if (k >= 2 && std::fabs(t - node) <= Tol) { e = k; break; }
      if (node < t && t <= static_cast<float>(k) * h) { e = k; break; }
    }
  }
  e0 = e % (n + 1) == 0 ? 1 : e % (n + 1);
  // The node after n is node 1 by periodicity. With n = 4, t = 0.3 gives nodes 2 and 3 with f =
  // 0.2, and t = 1 gives nodes 4 and 1 with f = 1.
  e1 = (e + 1) % (n + 1) == 0 ? 1 : (e + 1) % (n + 1);
  f = (t - static_cast<float>(e0 - 1) * h) / h;
  if (std::fabs(f) <= Tol) f = 0.0f;
}

}  // namespace

void Load_ExtendedMap(const Map_View& rho, const brtl::Vec3i& grid, const std::array<float, 6>& box,
                      Map_Array<float>& ext) {
  const int na = grid[0], nb = grid[1], nc = grid[2];
  // A negative na returns quietly with no error set; na = 0 goes on to the refusal below.
  if (na + 1 < 1) return;
  if (na != rho.na || nb != rho.nb || nc != rho.nc || na < 1 || nb < 1 || nc < 1 || rho.data == nullptr) {
    brtl::set_error(err_maps, err_maps_mess, "Load_ExtendedMap: the grid does not match the extents of the map");
    return;
  }
  if (ext.na < na + 1 || ext.nb < nb + 1 || ext.nc < nc + 1) {
    brtl::set_error(err_maps, err_maps_mess, "Load_ExtendedMap: the extended map is smaller than the grid plus one");
    return;
  }
  const bool cell = std::fabs(box[0]) <= Tol && std::fabs(box[1] - 1.0f) <= Tol && std::fabs(box[2]) <= Tol &&
                    std::fabs(box[3] - 1.0f) <= Tol && std::fabs(box[4]) <= Tol && std::fabs(box[5] - 1.0f) <= Tol;
  if (cell) {
    const int n1 = na + 1, n2 = nb + 1, n3 = nc + 1;
#pragma omp parallel for schedule(static)
    for (int k = 1; k <= n3; ++k) {
      const int kk = k % n3 == 0 ? 1 : k % n3;
      for (int j = 1; j <= n2; ++j) {
        const int jj = j % n2 == 0 ? 1 : j % n2;
        for (int i = 1; i <= n1; ++i) {
          const int ii = i % n1 == 0 ? 1 : i % n1;
          ext(i, j, k) = rho(ii, jj, kk);
        }
      }
    }
    return;
  }
  const int n[3] = {na, nb, nc};
  float lo[3], step[3];
  for (int c = 0; c < 3; ++c) {
    lo[c] = box[2 * c];
    step[c] = std::fabs(box[2 * c + 1] - box[2 * c]) / static_cast<float>(n[c]);
    const float top = lo[c] + static_cast<float>(n[c]) * step[c];
    // All three axes pass this test before anything is written. The negated form also refuses NaN
    // limits. A reversed pair such as 1, 0 is sampled upward from 1 to 2 and passes.
    if (!(lo[c] >= -1.0f - Tol && top <= 2.0f + Tol)) {
      brtl::set_error(err_maps, err_maps_mess, "Load_ExtendedMap: the box reaches beyond one period of the cell");
      return;
    }
  }
  for (int k = 0; k <= nc; ++k) {
    int z0, z1;
    float fz;
    // The z nodes hold for a whole layer and the y nodes for a whole row, so they are found
    // outside the inner loops.
    node_interval(into_cell(lo[2] + static_cast<float>(k) * step[2]), nc, z0, z1, fz);
    for (int j = 0; j <= nb; ++j) {
      int y0, y1;
      float fy;
      node_interval(into_cell(lo[1] + static_cast<float>(j) * step[1]), nb, y0, y1, fy);
      for (int i = 0; i <= na; ++i) {
        int x0, x1;
        float fx;
        node_interval(into_cell(lo[0] + static_cast<float>(i) * step[0]), na, x0, x1, fx);
        const float r000 = rho(x0, y0, z0), r001 = rho(x0, y0, z1), r010 = rho(x0, y1, z0), r011 = rho(x0, y1, z1);
        const float r100 = rho(x1, y0, z0), r101 = rho(x1, y0, z1), r110 = rho(x1, y1, z0), r111 = rho(x1, y1, z1);
        ext(i + 1, j + 1, k + 1) =
            ((r000 * (1.0f - fz) + r001 * fz) * (1.0f - fy) + (r010 * (1.0f - fz) + r011 * fz) * fy) * (1.0f - fx) +
            ((r100 * (1.0f - fz) + r101 * fz) * (1.0f - fy) + (r110 * (1.0f - fz) + r111 * fz) * fy) * fx;
      }
    }
  }
}

}  // namespace BRTL_Maps_Calculations
