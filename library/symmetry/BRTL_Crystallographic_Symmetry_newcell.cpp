#include "BRTL_Crystallographic_Symmetry_newcell.h"

#include <cmath>

#include "BRTL_Math_General_metric.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

float comp_sum(const brtl::Vec3f& v) { return v[0] + v[1] + v[2]; }

bool same_vector(const brtl::Vec3f& a, const brtl::Vec3f& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 2.0e-4f;
}

}  // namespace

int new_cell_centring(const brtl::Mat3f& Pinv, int nd, const std::vector<brtl::Vec3f>& latt,
                      int num_lattice, std::vector<brtl::Vec3f>& cen) {
  using brtl::Vec3f;
  cen.assign(static_cast<std::size_t>(max_new_centring), Vec3f{});
  int n = 0;
  auto append = [&](const Vec3f& v) {
    if (n < max_new_centring) cen[static_cast<std::size_t>(n++)] = v;
  };
  for (int k = 1; k < num_lattice && k < static_cast<int>(latt.size()); ++k) {
    const Vec3f v = BRTL_Math_General::modulo_lat(brtl::matmul(Pinv, latt[static_cast<std::size_t>(k)]));
    if (comp_sum(v) >= 2.0e-4f) append(v);
  }
  for (int j = 0; j < 3; ++j) {
    const Vec3f v = BRTL_Math_General::modulo_lat(Vec3f{Pinv[0][j], Pinv[1][j], Pinv[2][j]});
    if (comp_sum(v) >= 2.0e-4f) append(v);
  }
  if (nd > 1) {
    const int target = n + nd - 1;
    bool done = n >= target;
    for (int i = 0; i < nd && !done; ++i)
      for (int j = 0; j < nd && !done; ++j)
        for (int k = 0; k < nd && !done; ++k) {
          if (i == 0 && j == 0 && k == 0) continue;
          const Vec3f v = BRTL_Math_General::modulo_lat(
              brtl::matmul(Pinv, Vec3f{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)}));
          if (comp_sum(v) < 2.0e-4f) continue;
          bool is_new = true;
          for (int q = 0; q < n && is_new; ++q)
            if (same_vector(v, cen[static_cast<std::size_t>(q)])) is_new = false;
          if (!is_new) continue;
          append(v);
          if (n >= target || n >= max_new_centring) done = true;
        }
  }
  return n;
}

}  // namespace BRTL_Crystallographic_Symmetry
