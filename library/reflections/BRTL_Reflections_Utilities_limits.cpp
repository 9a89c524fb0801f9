#include "BRTL_Reflections_Utilities_limits.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_Reflections_Utilities_asu.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "brtl_numeric.h"

namespace BRTL_Reflections_Utilities {

void HKL_GEN_LIMITS(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                    float value2, int& num_ref, std::span<REFLECT_TYPE> reflex) {
  std::fill(reflex.begin(), reflex.end(), REFLECT_TYPE{});
  num_ref = 0;
  const float smin = std::min(value1, value2), smax = std::max(value1, value2);
  if (!std::isfinite(smin) || !std::isfinite(smax)) return;
  const int hmax = brtl::nint(2.0f * cell.Cell[0] * smax + 1.0f);
  const int kmax = brtl::nint(2.0f * cell.Cell[1] * smax + 1.0f);
  const int lmax = brtl::nint(2.0f * cell.Cell[2] * smax + 1.0f);
  int h0 = 0, k0 = 0, l0 = 0;
  const int n = spg.Number;
  if (n <= 2 || n > 230) {
    h0 = -hmax;
    k0 = -kmax;
  } else if (n <= 15) {
    std::string s(brtl::adjustl(spg.Setting_Choice.view()));
    char letter = s.empty() ? ' ' : s[0];
    if (letter == '-') letter = s.size() > 1 ? s[1] : ' ';
    if (letter == 'a') k0 = -kmax;
    else h0 = -hmax;
  } else if (n >= 143 && n <= 148) {
    k0 = -kmax;
  } else if (n == 149 || n == 151 || n == 153 || n == 157 || n == 159 || n == 162 || n == 163) {
    l0 = -lmax;
  }
  // On rhombohedral axes the region is taken through the hexagonal indices
  // and is no corner of the box: the representative of a class can have
  // any signs, and the box is walked whole.
  // So is the box of a group whose classes come from its own rotations.
  const detail::Asu_Rule rule = detail::asu_rule(spg);
  if (detail::rhombohedral_axes(spg) || rule == detail::Asu_Rule::Orbit) {
    const Vec3i st = detail::loop_start(rule, Vec3i{hmax, kmax, lmax});
    h0 = st[0];
    k0 = st[1];
    l0 = st[2];
  }
  const int cap = static_cast<int>(std::min<std::size_t>(reflex.size(), 2147483647u));
  for (int h = h0; h <= hmax; ++h)
    for (int k = k0; k <= kmax; ++k)
      for (int l = l0; l <= lmax; ++l) {
        const Vec3i hkl{h, k, l};
        if (h == 0 && k == 0 && l == 0) continue;
        const float s = hs_i(hkl, cell);
        if (s > smax || s < smin) continue;
        if (hkl_absenti(hkl, spg)) continue;
        const Vec3i r = asu_hkl(hkl, spg);
        if (r[0] == 0 && r[1] == 0 && r[2] == 0) continue;
        if (r[0] == -h && r[1] == -k && r[2] == -l) continue;
        if (num_ref + 1 > cap) {
          num_ref = cap;
          return;
        }
        REFLECT_TYPE& e = reflex[static_cast<std::size_t>(num_ref++)];
        e.H = r;
        e.Mult = hkl_multi(r, spg, friedel);
        e.Stl = s;
      }
}

}  // namespace BRTL_Reflections_Utilities
