/*
 * Decides which reflections of a magnetic space group exist and builds their sorted list.
 * hkl_gen_shub drives the other routines: it scans an index box, drops lattice extinctions, sorts
 * by sin(theta)/lambda, groups equivalents with hkl_equiv_sh, then classes one representative per
 * group with hkl_absent_sh and mhkl_absent and counts it with hkl_mult_sh. The routines share no
 * state beyond their arguments. Loops over operators take their bound from count_of, so a stated
 * count above the stored operators is cut to what is stored.
 */
#include "BRTL_Reflections_Utilities_magnetic.h"

#include <algorithm>
#include <cmath>

#include "BRTL_Math_General_sort.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "brtl_numeric.h"

namespace BRTL_Reflections_Utilities {

namespace {

constexpr Vec3i zero3{0, 0, 0};
constexpr double two_pi = 6.283185307179586;

int count_of(const MAGNETIC_SPACE_GROUP_TYPE& mg, int n) {
  return static_cast<int>(std::min<long long>(n, static_cast<long long>(mg.SymOp.size())));
}

float h_dot(const Vec3i& h, const Vec3f& t) {
  return t[0] * static_cast<float>(h[0]) + t[1] * static_cast<float>(h[1]) + t[2] * static_cast<float>(h[2]);
}

// Rounds the cosine of the phase 2 pi ht to an integer: a whole ht gives 1, a half 1/2 gives -1
// and a quarter 1/4 gives 0.
int cos_code(float ht) { return brtl::nint(static_cast<float>(std::cos(two_pi * static_cast<double>(ht)))); }

Vec3i neg(const Vec3i& v) { return {brtl::wrap_neg(v[0]), brtl::wrap_neg(v[1]), brtl::wrap_neg(v[2])}; }

}  // namespace

// Only operators that map h onto itself can extinguish it, and they do so when h.t is not whole.
// With t = (0,0,1/2), h = (0,0,1) has p = 0.5 and is absent, while (0,0,2) has p = 1 and stays.
bool hkl_absent_sh(const Vec3i& h, const MAGNETIC_SPACE_GROUP_TYPE& mg) {
  const int n = count_of(mg, mg.Multiplicity);
  for (int i = 0; i < n; ++i) {
    const auto& op = mg.SymOp[static_cast<std::size_t>(i)];
    if (hr_i(h, op) != h) continue;
    const float p = h_dot(h, op.Tr);
    if (std::fabs(p - static_cast<float>(brtl::nint(p))) > eps_ref) return true;
  }
  return false;
}

// An image or its negative counts, so h and -h are equivalent even in a group without an
// inversion.
bool hkl_equiv_sh(const Vec3i& h, const Vec3i& k, const MAGNETIC_SPACE_GROUP_TYPE& mg) {
  const int n = count_of(mg, mg.Num_Ops);
  for (int i = 0; i < n; ++i) {
    const Vec3i kk = hr_i(h, mg.SymOp[static_cast<std::size_t>(i)]);
    if (kk == k || neg(kk) == k) return true;
  }
  return false;
}

// Keeps one index of each +/- pair and doubles the count. A fourfold axis along l takes (1,0,0) to
// (0,1,0) and their negatives: two entries, multiplicity 4. The loop starts at 1 because h itself
// is already in the list.
int hkl_mult_sh(const Vec3i& h, const MAGNETIC_SPACE_GROUP_TYPE& mg) {
  std::vector<Vec3i> list{h};
  const int n = count_of(mg, mg.Num_Ops);
  for (int i = 1; i < n; ++i) {
    const Vec3i k = hr_i(h, mg.SymOp[static_cast<std::size_t>(i)]);
    const Vec3i mk = neg(k);
    if (std::none_of(list.begin(), list.end(), [&](const Vec3i& e) { return e == k || e == mk; }))
      list.push_back(k);
  }
  return 2 * static_cast<int>(list.size());
}

bool mhkl_absent(const Vec3i& h, const MAGNETIC_SPACE_GROUP_TYPE& mg) {
  switch (mg.MagType) {
    case 1:
    case 3: {
      // Sums the traces of the magnetic matrices, weighted by phase, over the operators that leave
      // h unchanged; a zero sum means that no magnetic contribution survives.
      int sum = 0;
      const int n = static_cast<int>(std::min<long long>(count_of(mg, mg.Multiplicity),
                                                         static_cast<long long>(mg.MSymOp.size())));
      for (int i = 0; i < n; ++i) {
        const auto& op = mg.SymOp[static_cast<std::size_t>(i)];
        if (hr_i(h, op) != h) continue;
        const auto& mr = mg.MSymOp[static_cast<std::size_t>(i)].Rot;
        sum += cos_code(h_dot(h, op.Tr)) * (mr[0][0] + mr[1][1] + mr[2][2]);
      }
      return sum == 0;
    }
    case 2:
      return true;
    // An anti-translation reverses the moments, so h needs a half-integer phase with at least one
    // of them. For (0,0,1/2), l = 1 gives -1 and is present, l = 2 gives 1 and is absent.
    case 4: {
      const int n = static_cast<int>(std::min<long long>(mg.Num_ALattice, static_cast<long long>(mg.ALatt.size())));
      for (int j = 0; j < n; ++j)
        if (cos_code(h_dot(h, mg.ALatt[static_cast<std::size_t>(j)])) == -1) return false;
      return true;
    }
    default:
      return false;
  }
}

void hkl_gen_shub(const CRYSTAL_CELL_TYPE& cell, const MAGNETIC_SPACE_GROUP_TYPE& mg, float smax, int& num_ref,
                  std::vector<REFLECT_TYPE>& reflex) {
  reflex = std::vector<REFLECT_TYPE>();
  num_ref = 0;
  if (!std::isfinite(smax)) return;
  Vec3i m{};
  // An index cannot exceed 2 a smax in size, also in an oblique cell. For a = 5 and smax = 0.5 the
  // bound is nint(5 + 1) = 6.
  for (int i = 0; i < 3; ++i) m[i] = brtl::nint(2.0f * cell.Cell[i] * smax + 1.0f);
  const long long cap = (2LL * m[0] + 1) * (2LL * m[1] + 1) * (2LL * m[2] + 1);

  // 1. Collect the indices of the sphere that the lattice does not extinguish.
  std::vector<Vec3i> hs;
  std::vector<float> ss;
  const int nlat = static_cast<int>(std::min<long long>(mg.Num_Lattice, static_cast<long long>(mg.Latt.size())));
  bool full = false;
  for (int h = -m[0]; h <= m[0] && !full; ++h)
    for (int k = -m[1]; k <= m[1] && !full; ++k)
      for (int l = -m[2]; l <= m[2]; ++l) {
        const Vec3i hh{h, k, l};
        if (hh == zero3) continue;
        const float s = hs_i(hh, cell);
        if (s > smax) continue;
        if (nlat >= 2 && hkl_lat_absent(hh, mg.Latt, nlat)) continue;
        if (static_cast<long long>(hs.size()) + 1 > cap) {
          full = true;
          break;
        }
        hs.push_back(hh);
        ss.push_back(s);
      }
  const int num = static_cast<int>(hs.size());

  // 2. Sort by sin(theta)/lambda.
  std::vector<int> idx(static_cast<std::size_t>(num));
  BRTL_Math_General::sort_r(ss, num, idx);
  std::vector<Vec3i> h(static_cast<std::size_t>(num));
  std::vector<float> s(static_cast<std::size_t>(num));
  for (int i = 0; i < num; ++i) {
    // The permutation from sort_r is 1-based.
    h[static_cast<std::size_t>(i)] = hs[static_cast<std::size_t>(idx[static_cast<std::size_t>(i)] - 1)];
    s[static_cast<std::size_t>(i)] = ss[static_cast<std::size_t>(idx[static_cast<std::size_t>(i)] - 1)];
  }

  // 3. Group equivalents among neighbours of equal sin(theta)/lambda.
  std::vector<int> group(static_cast<std::size_t>(num), 0);
  std::vector<int> head, last;
  for (int p = 0; p < num; ++p) {
    if (group[static_cast<std::size_t>(p)] != 0) continue;
    head.push_back(p);
    last.push_back(p);
    const int g = static_cast<int>(head.size());
    group[static_cast<std::size_t>(p)] = g;
    for (int q = p + 1; q < num; ++q) {
      // The list is sorted, so no later q can match p. The comparison is with the head p, which
      // keeps the window from drifting along a chain of close values.
      if (std::fabs(s[static_cast<std::size_t>(q)] - s[static_cast<std::size_t>(p)]) > 1.0e-6f) break;
      if (hkl_equiv_sh(h[static_cast<std::size_t>(p)], h[static_cast<std::size_t>(q)], mg)) {
        group[static_cast<std::size_t>(q)] = g;
        last.back() = q;
      }
    }
  }

  // 4. Representative and kind of each group.
  std::vector<REFLECT_TYPE> out;
  for (std::size_t g = 0; g < head.size(); ++g) {
    int best = head[g], best_count = -1;
    for (int q = head[g]; q <= last[g]; ++q) {
      // Members of other groups with the same sin(theta)/lambda can lie between head and last.
      if (group[static_cast<std::size_t>(q)] != static_cast<int>(g) + 1) continue;
      const Vec3i& x = h[static_cast<std::size_t>(q)];
      const int c = (x[0] > 0) + (x[1] > 0) + (x[2] > 0);
      if (c > best_count) {
        best_count = c;
        best = q;
      }
    }
    Vec3i rep = h[static_cast<std::size_t>(best)];
    // If (-1,2,3) wins with two positive indices over (1,-2,-3) with one, it is stored as
    // (1,-2,-3).
    if (rep[0] < 0) rep = neg(rep);
    const bool n_abs = hkl_absent_sh(rep, mg), m_abs = mhkl_absent(rep, mg);
    if (n_abs && m_abs) continue;
    REFLECT_TYPE r;
    r.H = rep;
    r.Stl = s[static_cast<std::size_t>(best)];
    r.Mult = hkl_mult_sh(rep, mg);
    r.Kind = n_abs ? 1 : (m_abs ? 0 : 2);
    out.push_back(r);
  }
  num_ref = static_cast<int>(out.size());
  reflex = std::move(out);
}

}  // namespace BRTL_Reflections_Utilities
