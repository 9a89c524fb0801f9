/*
 * Samples planes of a periodic map by bilinear interpolation and traces level lines through a 2-D
 * grid. For a section, each sample point is reduced to the cell, lower_node finds the grid
 * interval holding it, and four nodes are read through a lookup that turns (u, v) back into map
 * axes. For contours, the signs of value minus level at the vertices of a triangle pick a case,
 * and Zero_Crossing supplies the cut points. NPoints is read as well as written, so the caller
 * sets it before the first call and later calls append.
 */
#include <algorithm>
#include <cmath>

#include "BRTL_Maps_Calculations.h"

namespace BRTL_Maps_Calculations {

namespace {

// Lower node index 1..n of t in [0, 1) on a grid of step h = 1/n: 1 near 0;
// a t within tol of node (k - 1) h takes k; else the k with
// (k - 1) h < t <= k h.
int lower_node(float t, int n, float h, float tol) {
  if (std::fabs(t) <= tol) return 1;
  for (int k = 1; k <= n; ++k) {
    const float node = static_cast<float>(k - 1) * h;
    if (k >= 2 && std::fabs(t - node) <= tol) return k;
    // The interval is open below and closed above. With n = 4, t = 0.3 gives k = 2, while t = 0.25
    // already stops at k = 1, where the caller's fraction is 1 and the interpolation yields the
    // value of node 2.
    if (node < t && t <= static_cast<float>(k) * h) return k;
  }
  // Reached when rounding of h leaves t above n h; the last interval keeps the index within 1..n.
  return n;
}

}  // namespace

void Map_Section_2D(const Map_View& Rho, const brtl::Vec3i& NGrid, int mode, int layer,
                    const std::array<float, 4>& window, const std::array<int, 2>& counts,
                    brtl::MatrixView<float> section) {
  for (int r = 0; r < section.rows(); ++r)
    for (int c = 0; c < section.cols(); ++c) section(r, c) = 0.0f;
  const int m1 = counts[0], m2 = counts[1];
  const int na = NGrid[0], nb = NGrid[1], nc = NGrid[2];
  // The steps su and sv divide by m1 - 1 and m2 - 1.
  if (m1 < 2 || m2 < 2) {
    brtl::set_error(err_maps, err_maps_mess, "Map_Section_2D: at least 2 sample points are needed along each axis");
    return;
  }
  if (mode < 1 || mode > 3) {
    brtl::set_error(err_maps, err_maps_mess, "Map_Section_2D: the mode must be 1, 2 or 3");
    return;
  }
  if (layer < 0) {
    brtl::set_error(err_maps, err_maps_mess, "Map_Section_2D: the layer must not be negative");
    return;
  }
  // The product is formed in size_t so that large grids do not overflow an int.
  if (na < 1 || nb < 1 || nc < 1 || Rho.data == nullptr ||
      Rho.count() < static_cast<std::size_t>(na) * static_cast<std::size_t>(nb) * static_cast<std::size_t>(nc)) {
    brtl::set_error(err_maps, err_maps_mess, "Map_Section_2D: the map does not hold the grid");
    return;
  }
  if (section.rows() < m1 || section.cols() < m2) {
    brtl::set_error(err_maps, err_maps_mess, "Map_Section_2D: the section array is smaller than the sample counts");
    return;
  }
  // Indexing follows NGrid, whatever dimensions Rho itself carries; the check above made sure the
  // data is long enough.
  const Map_View g(Rho.data, na, nb, nc);
  int nu = na, nv = nb, nl = nc;
  if (mode == 2) {
    nu = nb; nv = nc; nl = na;
  } else if (mode == 3) {
    nu = nc; nv = na; nl = nb;
  }
  // With nl = 10, layer 10 stays 10, layer 11 gives 0 and is read as 1, and layer 12 gives 1.
  int c = layer % (nl + 1);
  if (c == 0) c = 1;
  auto value = [&](int k, int l) {
    switch (mode) {
      case 1: return g(k, l, c);
      case 2: return g(c, k, l);
      default: return g(l, c, k);
    }
  };
  const float su = (window[2] - window[0]) / static_cast<float>(m1 - 1);
  const float sv = (window[3] - window[1]) / static_cast<float>(m2 - 1);
  const float hu = 1.0f / static_cast<float>(nu), hv = 1.0f / static_cast<float>(nv);
  for (int i = 0; i < m1; ++i) {
    const float u = reduce_coordinate(window[0] + static_cast<float>(i) * su);
    const int k = lower_node(u, nu, hu, 0.0001f);
    // The map is periodic, so the upper neighbour of the last node is node 1.
    const int k1 = k + 1 == nu + 1 ? 1 : k + 1;
    const float s = (u - static_cast<float>(k - 1) * hu) / hu;
    for (int j = 0; j < m2; ++j) {
      const float v = reduce_coordinate(window[1] + static_cast<float>(j) * sv);
      const int l = lower_node(v, nv, hv, 0.0001f);
      const int l1 = l + 1 == nv + 1 ? 1 : l + 1;
      const float t = (v - static_cast<float>(l - 1) * hv) / hv;
      const float f00 = value(k, l), f10 = value(k1, l), f01 = value(k, l1), f11 = value(k1, l1);
      // s runs along u and t along v; at s = t = 1 the terms cancel down to f11, so neighbouring
      // cells join without a step.
      section(i, j) = f00 + t * (f01 - f00) + s * ((f10 - f00) + t * (f11 - f01 - f10 + f00));
    }
  }
}

// Needs h(p) and h(q) to differ. For h = -1 and 3 at x = 0 and 1 the result is (0 * 3 + 1 * 1) / 4
// = 0.25.
float Zero_Crossing(int p, int q, std::span<const float> h, std::span<const float> x) {
  const std::size_t P = static_cast<std::size_t>(p), Q = static_cast<std::size_t>(q);
  return (x[P] * h[Q] - x[Q] * h[P]) / (h[Q] - h[P]);
}

void Contour_Lines_2D(std::span<const float> d, int ilb, int iub, int jlb, int jub, std::span<const float> x,
                      std::span<const float> y, std::span<const float> levels, int nlev, int& NPoints,
                      brtl::MatrixView<float> points) {
  // case of a triangle from the signs (s1, s2, s3) of its vertices, each
  // index sign + 1
  static constexpr int castab[3][3][3] = {
      // [s1][s2][s3]
      {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
      {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
      {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}}};
  if (jub <= jlb) return;
  if (iub < ilb || nlev < 1) return;
  const std::size_t ni = static_cast<std::size_t>(iub - ilb + 1), nj = static_cast<std::size_t>(jub - jlb + 1);
  if (d.size() < ni * nj || x.size() < ni || y.size() < nj || levels.size() < static_cast<std::size_t>(nlev)) {
    brtl::set_error(err_maps, err_maps_mess, "Contour_Lines_2D: the value, coordinate or level tables are too short");
    return;
  }
  if (points.rows() < 3) {
    brtl::set_error(err_maps, err_maps_mess, "Contour_Lines_2D: the points table needs 3 rows");
    return;
  }
  const int cap = std::min(Max_Contour_Points, points.cols());
  auto D = [&](int i, int j) {
    return d[static_cast<std::size_t>(i - ilb) + ni * static_cast<std::size_t>(j - jlb)];
  };
  auto X = [&](int i) { return x[static_cast<std::size_t>(i - ilb)]; };
  auto Y = [&](int j) { return y[static_cast<std::size_t>(j - jlb)]; };
  // Corners 1..4 go round the cell from (i, j), so two consecutive corners and the centre form one
  // triangle.
  static constexpr int im[4] = {0, 1, 1, 0}, jm[4] = {0, 0, 1, 1};
  float h[5], xh[5], yh[5];
  int sh[5];
  const float first = levels[0], last = levels[static_cast<std::size_t>(nlev - 1)];
  for (int j = jub - 1; j >= jlb; --j) {
    for (int i = ilb; i <= iub - 1; ++i) {
      const float v1 = D(i, j), v2 = D(i + 1, j), v3 = D(i, j + 1), v4 = D(i + 1, j + 1);
      const float dmin = std::min(std::min(v1, v2), std::min(v3, v4));
      const float dmax = std::max(std::max(v1, v2), std::max(v3, v4));
      // The levels ascend, so the first and last bound them all and a cell outside that range is
      // passed over at once.
      if (!(first <= dmax && last >= dmin)) continue;
      for (int l = 1; l <= nlev; ++l) {
        const float z = levels[static_cast<std::size_t>(l - 1)];
        if (z < dmin || z > dmax) continue;
        // Counts down so that the four corners are filled before the centre takes their mean at m
        // = 0.
        for (int m = 4; m >= 0; --m) {
          if (m > 0) {
            const int ii = i + im[m - 1], jj = j + jm[m - 1];
            h[m] = D(ii, jj) - z;
            xh[m] = X(ii);
            yh[m] = Y(jj);
          } else {
            h[0] = 0.25f * (h[1] + h[2] + h[3] + h[4]);
            xh[0] = 0.5f * (X(i) + X(i + 1));
            yh[0] = 0.5f * (Y(j) + Y(j + 1));
          }
        }
        // A vertex exactly on the level gets sign 0 and is used as an end point itself, without
        // interpolation.
        for (int m = 0; m < 5; ++m) sh[m] = h[m] > 0.0f ? 1 : (h[m] < 0.0f ? -1 : 0);
        const std::span<const float> hs(h, 5), xs(xh, 5), ys(yh, 5);
        for (int m = 1; m <= 4; ++m) {
          const int a = m, b = 0, c = m == 4 ? 1 : m + 1;
          // Corner values 0, 1, 1, 0 on a unit cell with level 0.25 give signs (-, +, +) in the
          // first triangle, hence case 9 and a segment from (0.25, 0) to (0.25, 0.25). The cases
          // that call S do so for vertices of opposite sign, which keeps the divisor of
          // Zero_Crossing away from zero.
          const int cs = castab[sh[a] + 1][sh[b] + 1][sh[c] + 1];
          if (cs == 0) continue;
          auto V = [&](int p) { return std::array<float, 2>{xh[p], yh[p]}; };
          auto S = [&](int p, int q) {
            return std::array<float, 2>{Zero_Crossing(p, q, hs, xs), Zero_Crossing(p, q, hs, ys)};
          };
          std::array<float, 2> p1{}, p2{};
          switch (cs) {
            case 1: p1 = V(a); p2 = V(b); break;
            case 2: p1 = V(b); p2 = V(c); break;
            case 3: p1 = V(c); p2 = V(a); break;
            case 4: p1 = V(a); p2 = S(b, c); break;
            case 5: p1 = V(b); p2 = S(c, a); break;
            case 6: p1 = V(c); p2 = S(a, b); break;
            case 7: p1 = S(a, b); p2 = S(b, c); break;
            case 8: p1 = S(b, c); p2 = S(c, a); break;
            default: p1 = S(c, a); p2 = S(a, b); break;
          }
          // Both end points must fit, since a segment occupies two columns; a negative NPoints
          // stores nothing.
          if (NPoints >= 0 && NPoints <= cap - 2) {
            points(0, NPoints) = p1[0];
            points(1, NPoints) = p1[1];
            points(2, NPoints) = static_cast<float>(l);
            points(0, NPoints + 1) = p2[0];
            points(1, NPoints + 1) = p2[1];
            points(2, NPoints + 1) = static_cast<float>(l);
            NPoints += 2;
          }
        }
      }
    }
  }
}

}  // namespace BRTL_Maps_Calculations
