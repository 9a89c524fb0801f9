/*
 * Generates reflections by walking a box of integer indices and keeping those whose hs_i lies in
 * the shell and which hkl_absenti does not reject. Unique lists keep an index only when asu_apply
 * returns it unchanged, while walk_box hands each survivor to a callback for the hkl_gen_sxtal
 * functions. The hkl_uni functions share fill_unique, which collects, then orders, then copies to
 * the caller's span or list.
 */
#include "BRTL_Reflections_Utilities_generate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BRTL_Math_General_sort.h"
#include "BRTL_Reflections_Utilities_asu.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "brtl_numeric.h"

namespace BRTL_Reflections_Utilities {

namespace {

constexpr Vec3i zero3{0, 0, 0};

// Index bound of each axis for the outer limit smax.  A limit that is not a
// finite number gives no bound (false): nothing is generated.
bool index_bounds(const CRYSTAL_CELL_TYPE& cell, float smax, Vec3i& m) {
  if (!std::isfinite(smax)) return false;
  // An index cannot exceed its cell edge times 2 s, the length of the scattering vector, so this
  // box holds the whole shell. The added 1 leaves room for rounding: an edge of 5 with smax 0.5
  // gives 6, though h reaches 5 at most.
  for (int i = 0; i < 3; ++i) m[i] = brtl::nint(2.0f * cell.Cell[i] * smax + 1.0f);
  return true;
}


struct Entry {
  Vec3i h;
  int mult;
  float s;
};

// Unique reflections of the shell [smin, smax] in loop order, at most
// capacity of them; complete tells whether all fitted.
std::vector<Entry> collect_unique(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel,
                                  float smin, float smax, long long capacity, bool& complete) {
  std::vector<Entry> out;
  complete = true;
  Vec3i m{};
  if (!index_bounds(cell, smax, m)) {
    complete = false;  // no limit: nothing could be generated
    return out;
  }
  const detail::Asu_Rule rule = detail::asu_rule(spg);
  Vec3i st = detail::loop_start(rule, m);
  if (spg.Number == 1 && !friedel) st[2] = -m[2];
  auto store = [&](const Vec3i& r, float s) {
    if (static_cast<long long>(out.size()) + 1 > capacity) {
      complete = false;
      return false;
    }
    out.push_back({r, hkl_multi(r, spg, friedel), s});
    return true;
  };
  // A cut by capacity falls in this loop order, before any sorting: the list then holds the first
  // reflections met, not those with the lowest s.
  for (int h = st[0]; h <= m[0]; ++h)
    for (int k = st[1]; k <= m[1]; ++k)
      for (int l = st[2]; l <= m[2]; ++l) {
        const Vec3i hh{h, k, l};
        if (hh == zero3) continue;
        const float s = hs_i(hh, cell);
        if (s > smax || s < smin) continue;
        if (hkl_absenti(hh, spg)) continue;
        const Vec3i r = detail::asu_apply(rule, hh, &spg);
        if (r != hh) continue;  // zero, or listed from its Friedel mate
        if (!store(r, s)) return out;
        if (!friedel) {
          // Without Friedel's law -r is a reflection of its own unless the
          // group itself makes it equivalent to r.
          const Vec3i mr{-r[0], -r[1], -r[2]};
          // hkl_equivi is called without its Friedel argument, so it answers for the operators
          // alone. -r has the same s as r but gets its own multiplicity in store. In a
          // centrosymmetric group the two are equivalent and nothing is added.
          if (!hkl_equivi(r, mr, spg) && !store(mr, s)) return out;
        }
      }
  return out;
}

// The order in which the entries are written: sorted by s with sort_r
// (ties as that sort leaves them), or loop order.
std::vector<int> output_order(const std::vector<Entry>& e, bool no_order) {
  const int n = static_cast<int>(e.size());
  std::vector<int> idx(e.size());
  if (no_order) {
    // Positions count from 1 in both branches, as fill_unique subtracts 1 from each.
    for (int i = 0; i < n; ++i) idx[static_cast<std::size_t>(i)] = i + 1;
    return idx;
  }
  std::vector<float> key(e.size());
  for (int i = 0; i < n; ++i) key[static_cast<std::size_t>(i)] = e[static_cast<std::size_t>(i)].s;
  BRTL_Math_General::sort_r(key, n, idx);
  return idx;
}

void shell_limits(float value1, float value2, std::string_view code, float& smin, float& smax) {
  smin = std::min(value1, value2);
  smax = std::max(value1, value2);
  if (!code.empty() && (code[0] == 'r' || code[0] == 'R')) {
    const float dmin = smin, dmax = smax;
    // A large d means a small s, so the ends swap: spacings 1 and 2 give smin 0.25 and smax 0.5. A
    // spacing of 0 makes smax infinite, which index_bounds refuses, so nothing is generated.
    smin = 1.0f / (2.0f * dmax);
    smax = 1.0f / (2.0f * dmin);
  }
}

bool valid_ord(const Vec3i& o) {
  std::array<bool, 3> seen{};
  for (int c : o) {
    // The range test comes first because c - 1 then indexes seen. Three values in 1..3 without a
    // repeat can only be a permutation; (3,3,1) fails at its second 3.
    if (c < 1 || c > 3 || seen[static_cast<std::size_t>(c - 1)]) return false;
    seen[static_cast<std::size_t>(c - 1)] = true;
  }
  return true;
}

// Every non-absent reflection of the box in the shell, calling keep(h, s)
// for each until it returns false.
template <typename Keep>
void walk_box(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, float stlmin, float stlmax,
              const Vec3i& m, const Vec3i* ord, const Index_Limits* hlim, Keep keep) {
  Vec3i lo{-m[0], -m[1], -m[2]}, hi = m;
  // The limits given replace the symmetric box on all axes and are not clipped to it.
  if (hlim) {
    lo = (*hlim)[0];
    hi = (*hlim)[1];
  }
  Vec3i o{3, 2, 1};
  if (ord && valid_ord(*ord)) o = *ord;
  // Turns the 1-based order into component positions. The default (3,2,1) gives a = 0, b = 1, c =
  // 2, so h runs slowest; (1,2,3) makes l the outermost loop.
  const int a = o[2] - 1, b = o[1] - 1, c = o[0] - 1;  // outer, middle, inner components
  if (hi[a] < lo[a]) return;
  Vec3i hh{};
  for (int i = lo[a]; i <= hi[a]; ++i) {
    hh[a] = i;
    for (int j = lo[b]; j <= hi[b]; ++j) {
      hh[b] = j;
      for (int k = lo[c]; k <= hi[c]; ++k) {
        hh[c] = k;
        if (hh == zero3) continue;
        const float s = hs_i(hh, cell);
        if (s < stlmin || s > stlmax) continue;
        if (hkl_absenti(hh, spg)) continue;
        if (!keep(hh, s)) return;
      }
    }
  }
}

}  // namespace

int get_maxnumref(float SinTLMax, float VolCell, std::optional<float> SinTLMin, std::optional<int> Mult) {
  // Reflections are counted as lattice points in a sphere of radius 2 SinTLMax, with 5 percent
  // added. The inner sphere is taken off without that margin. For SinTLMax 0.5 and a volume of
  // 1000, v is 1.05 and n becomes 4398.
  float v = 8.0f * SinTLMax * SinTLMax * SinTLMax * 1.05f;
  if (SinTLMin) v = v - 8.0f * (*SinTLMin) * (*SinTLMin) * (*SinTLMin);
  int n = brtl::int_trunc(static_cast<double>(v) * 12.566370614359172 * static_cast<double>(VolCell) / 3.0);
  // The product is formed in 64 bits, and a Mult below 1 counts as 1 to avoid dividing by zero.
  // With n = 4398 and Mult = 8 this gives 1099.
  if (Mult) n = static_cast<int>((2LL * n) / std::max(*Mult, 1));
  return n;
}

// Here friedel affects only the multiplicity: unlike collect_unique, the loop never adds the
// negative of a representative.
void hkl_gen(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1, float value2,
             int& num_ref, std::span<REFLECT_TYPE> reflex) {
  std::fill(reflex.begin(), reflex.end(), REFLECT_TYPE{});
  const float smin = std::min(value1, value2), smax = std::max(value1, value2);
  num_ref = 0;
  Vec3i m{};
  if (!index_bounds(cell, smax, m)) return;
  const detail::Asu_Rule rule = detail::asu_rule(spg);
  const Vec3i st = detail::loop_start(rule, m);
  const int cap = static_cast<int>(std::min<std::size_t>(reflex.size(), 2147483647u));
  for (int h = st[0]; h <= m[0]; ++h)
    for (int k = st[1]; k <= m[1]; ++k)
      for (int l = st[2]; l <= m[2]; ++l) {
        const Vec3i hh{h, k, l};
        if (hh == zero3) continue;
        const float s = hs_i(hh, cell);
        if (s > smax || s < smin) continue;
        if (hkl_absenti(hh, spg)) continue;
        const Vec3i r = detail::asu_apply(rule, hh, &spg);
        if (r != hh) continue;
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

// The limits are used as given, not put in order: with stlmin above stlmax no s can pass.
void hkl_gen_sxtal_reflection(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, float stlmin,
                              float stlmax, int& num_ref, std::span<REFLECT_TYPE> reflex, const Vec3i* ord,
                              const Index_Limits* hlim) {
  std::fill(reflex.begin(), reflex.end(), REFLECT_TYPE{});
  num_ref = 0;
  Vec3i m{};
  // A limit that is not finite still works with hlim: m stays zero and unused, and the box alone
  // ends the walk.
  if (!index_bounds(cell, stlmax, m) && !hlim) return;
  const int cap = static_cast<int>(std::min<std::size_t>(reflex.size(), 2147483647u));
  walk_box(cell, spg, stlmin, stlmax, m, ord, hlim, [&](const Vec3i& h, float s) {
    if (num_ref + 1 > cap) {
      num_ref = cap;
      return false;
    }
    REFLECT_TYPE& e = reflex[static_cast<std::size_t>(num_ref++)];
    e.H = h;
    e.Mult = hkl_multi(h, spg);
    e.Stl = s;
    return true;
  });
}

void hkl_gen_sxtal_list(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, float stlmin, float stlmax,
                        int& num_ref, REFLECTION_LIST_TYPE& reflex, const Vec3i* ord, const Index_Limits* hlim) {
  init_reflist(reflex);
  num_ref = 0;
  Vec3i m{};
  long long cap = 0;
  if (index_bounds(cell, stlmax, m)) {
    // Number of points in the box, for example 13^3 = 2197 for m = (6,6,6). It also suffices with
    // hlim, since a reflection within stlmax cannot lie outside this box.
    cap = (2LL * m[0] + 1) * (2LL * m[1] + 1) * (2LL * m[2] + 1);
  } else if (hlim) {
    // No outer limit: the box given is the whole work.
    cap = 1;
    for (int i = 0; i < 3; ++i) cap *= std::max<long long>(0, 1LL + (*hlim)[1][i] - (*hlim)[0][i]);
  } else {
    return;
  }
  std::vector<REFLECTION_TYPE> work;
  walk_box(cell, spg, stlmin, stlmax, m, ord, hlim, [&](const Vec3i& h, float s) {
    if (static_cast<long long>(work.size()) + 1 > cap) return false;
    REFLECTION_TYPE r;
    r.H = h;
    r.Mult = hkl_multi(h, spg);
    r.Stl = s;
    work.push_back(r);
    return true;
  });
  // The count is read before work is moved from, since the vector's size is unspecified
  // afterwards.
  num_ref = static_cast<int>(work.size());
  reflex.Ref = std::move(work);
  reflex.NRef = num_ref;
}

namespace {

// The unique reflections of the shell, at most `capacity`, in output order,
// written into out (resized by `resize` first): index, multiplicity, s.
template <class Out, class Resize>
int fill_unique(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1, float value2,
                std::string_view code, long long capacity, std::optional<bool> no_order, bool* complete,
                Resize resize, Out out) {
  float smin = 0, smax = 0;
  shell_limits(value1, value2, code, smin, smax);
  bool all = true;
  const std::vector<Entry> e = collect_unique(cell, spg, friedel, smin, smax, capacity, all);
  if (complete) *complete = all;
  const std::vector<int> idx = output_order(e, no_order.value_or(false));
  // Has to run before the first out call: for a list it creates the entries that out refers to,
  // for a span it does nothing.
  resize(e.size());
  for (std::size_t i = 0; i < e.size(); ++i) {
    const Entry& x = e[static_cast<std::size_t>(idx[i] - 1)];
    auto& r = out(i);
    r.H = x.h;
    r.Mult = x.mult;
    r.Stl = x.s;
  }
  return static_cast<int>(e.size());
}

}  // namespace

void hkl_uni_reflect(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                     float value2, std::string_view code, int& num_ref, std::span<REFLECT_TYPE> reflex,
                     std::optional<bool> no_order, bool* complete) {
  std::fill(reflex.begin(), reflex.end(), REFLECT_TYPE{});
  num_ref = fill_unique(
      cell, spg, friedel, value1, value2, code, static_cast<long long>(reflex.size()), no_order, complete,
      [](std::size_t) {}, [&](std::size_t i) -> REFLECT_TYPE& { return reflex[i]; });
}

// Unlike hkl_uni_reflect this leaves the span uncleared: entries past num_ref, and the other
// members of those filled, keep what the caller had in them.
void hkl_uni_reflection(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                        float value2, std::string_view code, int& num_ref, std::span<REFLECTION_TYPE> reflex,
                        std::optional<bool> no_order, bool* complete) {
  num_ref = fill_unique(
      cell, spg, friedel, value1, value2, code, static_cast<long long>(reflex.size()), no_order, complete,
      [](std::size_t) {}, [&](std::size_t i) -> REFLECTION_TYPE& { return reflex[i]; });
}

void hkl_uni_refllist(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                      float value2, std::string_view code, int MaxNumRef, REFLECTION_LIST_TYPE& reflex,
                      std::optional<bool> no_order, bool* complete) {
  init_reflist(reflex);
  // A negative MaxNumRef becomes 0, so the first reflection found already ends the search with
  // complete false. Ref gets as many entries as were found, not MaxNumRef.
  reflex.NRef = fill_unique(
      cell, spg, friedel, value1, value2, code, std::max<long long>(MaxNumRef, 0), no_order, complete,
      [&](std::size_t n) { reflex.Ref.assign(n, REFLECTION_TYPE{}); },
      [&](std::size_t i) -> REFLECTION_TYPE& { return reflex.Ref[i]; });
}

}  // namespace BRTL_Reflections_Utilities
