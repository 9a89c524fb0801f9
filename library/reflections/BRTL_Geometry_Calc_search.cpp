// The neighbour search shared by the distance routines.
#include "BRTL_Geometry_Calc_search.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace BRTL_Geometry_Calc::detail {

namespace {
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

void NeighbourSearch::build(std::vector<Image> images, const Vec3i& n, const CRYSTAL_CELL_TYPE& cell, float dmax) {
  img_ = std::move(images);
  n_ = n;
  dmax_ = dmax;
  const int count = static_cast<int>(img_.size());
  const int cap = std::max(1, static_cast<int>(std::cbrt(2.0 * std::max(count, 1))));
  for (int m = 0; m < 3; ++m) {
    s_[m] = 1.0f / cell.RCell[m];
    const double w = static_cast<double>(dmax) * cell.RCell[m];
    w_[m] = static_cast<float>(w * 1.0001 + 1.0e-4);
    int b = w_[m] > 0 ? static_cast<int>(std::min(1.0 / w_[m], 1.0e6)) : cap;
    nb_[m] = std::clamp(b, 1, cap);
  }
  floor_.assign(img_.size(), Vec3i{});
  std::vector<int> cellidx(img_.size());
  const int ncell = nb_[0] * nb_[1] * nb_[2];
  start_.assign(static_cast<std::size_t>(ncell) + 1, 0);
  for (int q = 0; q < count; ++q) {
    Vec3i c{};
    for (int m = 0; m < 3; ++m) {
      const double z = static_cast<double>(img_[q].y[m]) + img_[q].lat[m];
      const double f = std::floor(z);
      floor_[q][m] = static_cast<int>(f);
      c[m] = std::min(nb_[m] - 1, std::max(0, static_cast<int>((z - f) * nb_[m])));
    }
    cellidx[q] = (c[0] * nb_[1] + c[1]) * nb_[2] + c[2];
    ++start_[cellidx[q] + 1];
  }
  for (int c = 0; c < ncell; ++c) start_[c + 1] += start_[c];
  order_.assign(img_.size(), 0);
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (int q = 0; q < count; ++q) order_[fill[cellidx[q]]++] = q;
}

void NeighbourSearch::collect(const Vec3f& x0, std::vector<Candidate>& out) const {
  out.clear();
  if (img_.empty()) return;
  Vec3i lo{}, hi{};
  for (int m = 0; m < 3; ++m) {
    lo[m] = static_cast<int>(std::floor((static_cast<double>(x0[m]) - w_[m]) * nb_[m]));
    hi[m] = static_cast<int>(std::floor((static_cast<double>(x0[m]) + w_[m]) * nb_[m]));
  }
  for (int c1 = lo[0]; c1 <= hi[0]; ++c1) {
    const int w1 = c1 - floor_div(c1, nb_[0]) * nb_[0], S1 = floor_div(c1, nb_[0]);
    for (int c2 = lo[1]; c2 <= hi[1]; ++c2) {
      const int w2 = c2 - floor_div(c2, nb_[1]) * nb_[1], S2 = floor_div(c2, nb_[1]);
      for (int c3 = lo[2]; c3 <= hi[2]; ++c3) {
        const int w3 = c3 - floor_div(c3, nb_[2]) * nb_[2], S3 = floor_div(c3, nb_[2]);
        const int cell = (w1 * nb_[1] + w2) * nb_[2] + w3;
        for (int p = start_[cell]; p < start_[cell + 1]; ++p) {
          const int q = order_[p];
          const Image& im = img_[q];
          const Vec3i t{S1 - floor_[q][0], S2 - floor_[q][1], S3 - floor_[q][2]};
          if (std::abs(t[0]) > n_[0] || std::abs(t[1]) > n_[1] || std::abs(t[2]) > n_[2]) continue;
          Candidate cd{im.k, im.j, im.L, t, {}, {}};
          bool keep = true;
          for (int m = 0; m < 3 && keep; ++m) {
            cd.T[m] = im.lat[m] + static_cast<float>(t[m]);
            cd.x[m] = im.y[m] + cd.T[m];
            if (std::abs(cd.x[m] - x0[m]) * s_[m] > dmax_) keep = false;
          }
          if (keep) out.push_back(cd);
        }
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.k, a.j, a.t[0], a.t[1], a.t[2], a.L) < std::tie(b.k, b.j, b.t[0], b.t[1], b.t[2], b.L);
  });
}

}  // namespace BRTL_Geometry_Calc::detail
