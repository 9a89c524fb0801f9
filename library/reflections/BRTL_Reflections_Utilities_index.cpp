/*
 * Applies symmetry operators to single indices and compares the images, which gives equivalence,
 * multiplicity, absence and the list of equivalents. Integer and real versions mostly share
 * templates that take the equality test as an argument, exact for integers and within eps_ref for
 * reals. count_distinct is the common core of multiplicities and lists, and inversion_half helps
 * decide whether h and -h count there as one member to be doubled later.
 */
#include "BRTL_Reflections_Utilities_index.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "brtl_numeric.h"

namespace BRTL_Reflections_Utilities {

namespace {

template <typename T>
std::array<T, 3> neg(const std::array<T, 3>& v) {
  if constexpr (std::is_integral_v<T>)
    return {brtl::wrap_neg(v[0]), brtl::wrap_neg(v[1]), brtl::wrap_neg(v[2])};
  else
    return {-v[0], -v[1], -v[2]};
}

// Operators actually present in the record (Num_Ops and Multiplicity are
// bounded by the size of its operator list).
int ops_count(const SPACE_GROUP_TYPE& g, int n) { return std::min<long long>(n, static_cast<long long>(g.SymOp.size())); }

// Whether the operators Num_Ops+1 .. 2 Num_Ops are the reduced set combined
// with an inversion.  The space-group builder lists them so for every
// centrosymmetric group, the centre at the origin (Centred 2) or off it
// (Centred 0).
bool inversion_half(const SPACE_GROUP_TYPE& g) { return g.Centred == 2 || (g.Centred == 0 && g.Num_Ops > 0); }

// Collects the distinct images of h; with pm an image also counts as known when its negative is
// listed. The list starts with h itself and the loop with operator 1, so operator 0 has to be the
// identity. Under a twofold axis along b, (1,2,3) gives 2 members and (0,2,0) gives 1.
template <typename V, typename Eq>
int count_distinct(const V& h, const SPACE_GROUP_TYPE& spg, bool pm, std::vector<V>& list, Eq eq) {
  list.clear();
  list.push_back(h);
  const int n = ops_count(spg, spg.Num_Ops);
  for (int i = 1; i < n; ++i) {
    const V k = hr(h, spg.SymOp[static_cast<std::size_t>(i)]);
    const V mk = neg(k);
    bool dup = false;
    for (const V& e : list)
      if (eq(e, k) || (pm && eq(e, mk))) {
        dup = true;
        break;
      }
    if (!dup) list.push_back(k);
  }
  return static_cast<int>(list.size());
}

}  // namespace

bool hkl_equali(const Vec3i& h, const Vec3i& k) { return h == k; }

bool hkl_equalr(const Vec3f& h, const Vec3f& k) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(h[i] - k[i]) > eps_ref) return false;
  return true;
}

// Each component runs down a column of Rot: the rows (0,-1,0), (1,0,0), (0,0,1) turn (1,2,3) into
// (2,-1,3). Products are formed in 64 bits before wrap_int reduces the sum to an int.
Vec3i hr_i(const Vec3i& h, const SYM_OPER_TYPE& op) {
  Vec3i k{};
  for (int j = 0; j < 3; ++j)
    k[j] = brtl::wrap_int(static_cast<long long>(h[0]) * op.Rot[0][j] + static_cast<long long>(h[1]) * op.Rot[1][j] +
                          static_cast<long long>(h[2]) * op.Rot[2][j]);
  return k;
}

namespace {
// hr_r, inlined where this file compares many images.
[[gnu::always_inline]] inline Vec3f rotated_r(const Vec3f& h, const SYM_OPER_TYPE& op) {
  Vec3f k{};
  for (int j = 0; j < 3; ++j)
    k[j] = h[0] * static_cast<float>(op.Rot[0][j]) + h[1] * static_cast<float>(op.Rot[1][j]) +
           h[2] * static_cast<float>(op.Rot[2][j]);
  return k;
}
}  // namespace

Vec3f hr_r(const Vec3f& h, const SYM_OPER_TYPE& op) { return rotated_r(h, op); }

float hs_r(const Vec3f& h, const CRYSTAL_CELL_TYPE& cell) {
  const auto& g = cell.GR;
  // GR is symmetric, so each mixed term is read once and doubled. The root of q is 1/d, hence the
  // half below: a cubic edge of 5 gives 0.1 for (1,0,0).
  const float q = h[0] * h[0] * g[0][0] + h[1] * h[1] * g[1][1] + h[2] * h[2] * g[2][2] +
                  2.0f * h[0] * h[1] * g[0][1] + 2.0f * h[0] * h[2] * g[0][2] + 2.0f * h[1] * h[2] * g[1][2];
  return 0.5f * std::sqrt(q);
}

float hs_i(const Vec3i& h, const CRYSTAL_CELL_TYPE& cell) {
  return hs_r({static_cast<float>(h[0]), static_cast<float>(h[1]), static_cast<float>(h[2])}, cell);
}

Vec3f unit_cart_hklr(const Vec3f& h, const CRYSTAL_CELL_TYPE& cell) {
  Vec3f v{}, u{};
  // The metric first turns h into components along the direct axes, which Cr_Orth_cel then takes
  // to Cartesian axes.
  for (int i = 0; i < 3; ++i) v[i] = cell.GR[i][0] * h[0] + cell.GR[i][1] * h[1] + cell.GR[i][2] * h[2];
  for (int i = 0; i < 3; ++i)
    u[i] = cell.Cr_Orth_cel[i][0] * v[0] + cell.Cr_Orth_cel[i][1] * v[1] + cell.Cr_Orth_cel[i][2] * v[2];
  const float m = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  return {u[0] / m, u[1] / m, u[2] / m};
}

Vec3f unit_cart_hkli(const Vec3i& h, const CRYSTAL_CELL_TYPE& cell) {
  return unit_cart_hklr({static_cast<float>(h[0]), static_cast<float>(h[1]), static_cast<float>(h[2])}, cell);
}

namespace {
template <typename V>
float h_dot_t(const V& h, const Vec3f& t) {
  return t[0] * static_cast<float>(h[0]) + t[1] * static_cast<float>(h[1]) + t[2] * static_cast<float>(h[2]);
}
}  // namespace

void hkl_rpi(const Vec3i& h, float phase, const SYM_OPER_TYPE& op, Vec3i& k, float& phase_out) {
  const float ht = h_dot_t(h, op.Tr);
  k = hr_i(h, op);
  // fmod keeps the sign of its first argument, so the added 3600 keeps the result from going
  // negative while the shifted phase stays above -3600. Phase 30 with h.t = 0.5 gives fmod(3450,
  // 360) = 210.
  phase_out = std::fmod(phase - 360.0f * ht + 3600.0f, 360.0f);
}

void hkl_rpr(const Vec3f& h, float phase, const SYM_OPER_TYPE& op, Vec3f& k, float& phase_out) {
  const float ht = h_dot_t(h, op.Tr);
  k = hr_r(h, op);
  phase_out = std::fmod(phase - 360.0f * ht + 3600.0f, 360.0f);
}

bool hkl_absenti(const Vec3i& h, const SPACE_GROUP_TYPE& spg) {
  const int n = ops_count(spg, spg.Multiplicity);
  for (int i = 0; i < n; ++i) {
    const SYM_OPER_TYPE& op = spg.SymOp[static_cast<std::size_t>(i)];
    // Only an operator that maps h onto itself can extinguish it, and does so unless the phase
    // shift h.t is a whole number. For a twofold axis along b with translation (0,1/2,0), (0,1,0)
    // gives 0.5 and is absent, while (0,2,0) gives 1 and passes.
    if (hr_i(h, op) != h) continue;
    const float p = h_dot_t(h, op.Tr);
    if (std::fabs(p - static_cast<float>(brtl::nint(p))) > eps_ref) return true;
  }
  return false;
}

bool hkl_absentr(const Vec3f& h, const SPACE_GROUP_TYPE& spg) {
  const int n = ops_count(spg, spg.Multiplicity);
  for (int i = 0; i < n; ++i) {
    const SYM_OPER_TYPE& op = spg.SymOp[static_cast<std::size_t>(i)];
    if (!hkl_equalr(hr_r(h, op), h)) continue;
    const float p = h_dot_t(h, op.Tr);
    if (std::fabs(p - static_cast<float>(brtl::nint(p))) > eps_ref) return true;
  }
  return false;
}

bool hkl_lat_absent(const Vec3i& h, std::span<const Vec3f> latt, int n) {
  if (n < 2 || latt.size() < 2) return false;
  // Doubling makes a whole h.t even and a half odd: with (1/2,1/2,1/2), (1,0,0) gives 1 and is
  // absent, (1,1,0) gives 2 and is not. The test is against 0 because % yields -1 for negative odd
  // values.
  const float p = 2.0f * h_dot_t(h, latt[1]);
  return brtl::nint(p) % 2 != 0;
}

namespace {
template <typename V, typename Eq>
bool equiv_impl(const V& h, const V& k, const SPACE_GROUP_TYPE& spg, bool friedel, Eq eq) {
  // An inversion half doubles the range, so that negatives are found without friedel. The loop
  // starts at operator 0 because h itself is not compared beforehand: with an empty operator list
  // even h equal to k gives false.
  const int n = ops_count(spg, inversion_half(spg) ? 2 * spg.Num_Ops : spg.Num_Ops);
  for (int i = 0; i < n; ++i) {
    const V kk = hr(h, spg.SymOp[static_cast<std::size_t>(i)]);
    if (eq(kk, k)) return true;
    if (friedel && eq(neg(kk), k)) return true;
  }
  return false;
}
}  // namespace

bool hkl_equivi(const Vec3i& h, const Vec3i& k, const SPACE_GROUP_TYPE& spg, std::optional<bool> friedel) {
  return equiv_impl(h, k, spg, friedel.value_or(false), hkl_equali);
}

bool hkl_equivr(const Vec3f& h, const Vec3f& k, const SPACE_GROUP_TYPE& spg, std::optional<bool> friedel) {
  // Called for every pair a merge compares: the images and the comparisons
  // are made in place.
  const bool fr = friedel.value_or(false);
  const int n = ops_count(spg, inversion_half(spg) ? 2 * spg.Num_Ops : spg.Num_Ops);
  const auto equal = [](const Vec3f& a, const Vec3f& b) {  // hkl_equalr
    // Negated comparisons give the same answer as hkl_equalr in every case, a NaN difference
    // included.
    return !(std::fabs(a[0] - b[0]) > eps_ref) && !(std::fabs(a[1] - b[1]) > eps_ref) &&
           !(std::fabs(a[2] - b[2]) > eps_ref);
  };
  for (int i = 0; i < n; ++i) {
    const Vec3f kk = rotated_r(h, spg.SymOp[static_cast<std::size_t>(i)]);
    if (equal(kk, k)) return true;
    if (fr && equal(neg(kk), k)) return true;
  }
  return false;
}

// h and -h are merged only when they are equivalent: under Friedel's law or
// when the inversion at the origin belongs to the group.  Without either,
// an index whose image is its own negative is a distinct member of the
// orbit ((1,0,1) and (-1,0,-1) under a twofold axis along b).
int hkl_multi(const Vec3i& h, const SPACE_GROUP_TYPE& spg, std::optional<bool> friedel) {
  const bool doubled = friedel.value_or(false) || inversion_half(spg);
  // Scratch storage kept per thread, so repeated calls can reuse its memory; count_distinct clears
  // it first.
  thread_local std::vector<Vec3i> list;
  const int c = count_distinct(h, spg, doubled, list, hkl_equali);
  // Each listed member stands for itself and its negative, which takes h to be nonzero. (1,2,3)
  // under a twofold axis along b with Friedel's law lists 2 and gives 4.
  return doubled ? 2 * c : c;
}

int hkl_multr(const Vec3f& h, const SPACE_GROUP_TYPE& spg, bool friedel) {
  const bool doubled = friedel || inversion_half(spg);
  thread_local std::vector<Vec3f> list;
  const int c = count_distinct(h, spg, doubled, list, hkl_equalr);
  return doubled ? 2 * c : c;
}

namespace {
template <typename V, typename Eq>
void equiv_list_impl(const V& h, const SPACE_GROUP_TYPE& spg, bool friedel, int& mul, std::vector<V>& hlist, Eq eq) {
  const int nops = std::max(spg.Num_Ops, 1);
  // Under doubling h and -h must count together, else the second half of
  // the list would repeat members of the first.
  const bool doubled = friedel || inversion_half(spg);
  std::vector<V> list;
  const int n = count_distinct(h, spg, doubled, list, eq);
  hlist.assign(static_cast<std::size_t>(2 * nops), V{});
  for (int i = 0; i < n; ++i) hlist[static_cast<std::size_t>(i)] = list[static_cast<std::size_t>(i)];
  if (doubled) {
    mul = 2 * n;
    // Negatives start right after the n listed members, not at nops: with nops 4 and n 2 they fill
    // places 2 and 3, and places 4 to 7 stay zero.
    for (int i = 0; i < n; ++i) hlist[static_cast<std::size_t>(n + i)] = neg(list[static_cast<std::size_t>(i)]);
  } else {
    mul = n;
  }
}
}  // namespace

void hkl_equiv_listi(const Vec3i& h, const SPACE_GROUP_TYPE& spg, bool friedel, int& mul, std::vector<Vec3i>& hlist) {
  equiv_list_impl(h, spg, friedel, mul, hlist, hkl_equali);
}

void hkl_equiv_listr(const Vec3f& h, const SPACE_GROUP_TYPE& spg, bool friedel, int& mul, std::vector<Vec3f>& hlist) {
  equiv_list_impl(h, spg, friedel, mul, hlist, hkl_equalr);
}

}  // namespace BRTL_Reflections_Utilities
