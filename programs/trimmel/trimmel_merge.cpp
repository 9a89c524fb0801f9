// Trimmel: merging of symmetry-equivalent reflections into groups with
// their weighted averages, sigmas, dubious marks and agreement factors, and
// the assignment of satellites to the arms of the star of k.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_Reflections_Utilities.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"
#include "trimmel.h"

namespace TRIMMEL {

namespace {

namespace F = brtl::fmt;
namespace U = brtl::units;
namespace MG = BRTL_Math_General;
namespace RU = BRTL_Reflections_Utilities;
namespace PV = BRTL_Propagation_Vectors;

constexpr float window = 0.2f;

Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Arm of the star matching x (0: none) and the integer indices of x - k_arm.
int assign_arm(const Run_State& run, const Vec3f& x, Vec3i& ih) {
  ih = Nearest_Int(x);
  const PV::GROUP_K_TYPE& gk = run.k_group();
  for (int i = 0; i < gk.Num_Arms; ++i) {
    const Vec3f d = sub(x, gk.Star_Arms[static_cast<std::size_t>(i)]);
    if (MG::zbelongv(d)) {
      ih = Nearest_Int(d);
      return i + 1;
    }
  }
  return 0;
}

// The lines of every reflection are built field by field (one record
// reused), as their formats would write them: with a line for each
// reflection, interpreting the format texts would cost more than the merging.

// The listing lines of the merge, handed to the unit a block of some
// kilobytes at a time instead of one by one (a line for every reflection
// and two for every group); the merge writes nothing else into the listing.
class Listing_Block {
 public:
  // The text is given room for a block and the line that ends it at once.
  explicit Listing_Block(int unit) : unit_(unit) { if (unit >= 0) text_.reserve(block + 512); }
  Listing_Block(const Listing_Block&) = delete;
  Listing_Block& operator=(const Listing_Block&) = delete;
  ~Listing_Block() { flush(); }
  void line(std::string_view l) {
    text_.append(l);
    text_ += '\n';
    if (text_.size() >= block) flush();
  }
  void flush() {
    if (!text_.empty()) U::write_text(unit_, text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t block = std::size_t{1} << 16;
  int unit_;
  std::string text_;
};

// The listing line of one reflection of a group:
// (i8,3f8.4,18x,2f12.3,3x,3i4,i5,i12,f10.4) with a propagation vector, else
// (i8,3i4,18x,2f12.3,i12,f10.4).
void member_line(const Run_State& run, Listing_Block& out, F::Record& r, int e, const Vec3i& ih, int iv) {
  if (run.lst < 0) return;
  const Reflection_Store& s = run.store;
  const auto i = static_cast<std::size_t>(e);
  r.clear().i(e + 1, 8);
  if (run.job.k_given) {
    r.f(s.h[i][0], 8, 4).f(s.h[i][1], 8, 4).f(s.h[i][2], 8, 4).x(18).f(s.inten[i], 12, 3).f(s.sigma[i], 12, 3).x(3);
    r.i(ih[0], 4).i(ih[1], 4).i(ih[2], 4).i(iv, 5);
  } else {
    const Vec3i n = Nearest_Int(s.h[i]);
    r.i(n[0], 4).i(n[1], 4).i(n[2], 4).x(18).f(s.inten[i], 12, 3).f(s.sigma[i], 12, 3);
  }
  r.i(s.numor_of(i), 12).f(s.tth[i], 10, 4);
  out.line(r.str());
}

// The line of a rejected absence: (3i4,2f12.3,4f8.2,i12).
void rejected_line(const Run_State& run, F::Record& r, int e) {
  if (run.irej < 0) return;
  const Reflection_Store& s = run.store;
  const auto i = static_cast<std::size_t>(e);
  const Vec3i n = Nearest_Int(s.h[i]);
  r.clear().i(n[0], 4).i(n[1], 4).i(n[2], 4).f(s.inten[i], 12, 3).f(s.sigma[i], 12, 3).f(s.tth[i], 8, 2);
  const std::array<float, 3> a = s.ang_of(i);
  r.f(a[0], 8, 2).f(a[1], 8, 2).f(a[2], 8, 2).i(s.numor_of(i), 12);
  U::write_line(run.irej, r.str());
}

// The group line: (a,3f8.4,3i7,2f12.3,a) with a propagation vector, else
// (a,3i4,i4,2i7,2f12.3,a).
void group_line(const Run_State& run, Listing_Block& out, F::Record& r, const Vec3f& x, const Vec3i& ih, int count,
                int first, int last, float avg, float sig, int dub) {
  if (run.lst < 0) return;
  if (run.job.k_given)
    r.clear().a("   =>").f(x[0], 8, 4).f(x[1], 8, 4).f(x[2], 8, 4).i(count, 7);
  else
    r.clear().a("   =>   ").i(ih[0], 4).i(ih[1], 4).i(ih[2], 4).i(count, 4);
  r.i(first, 7).i(last, 7).f(avg, 12, 3).f(sig, 12, 3).a(Dubious_Label(dub));
  out.line(r.str());
  out.line("");
}

// The point-group orbit of integer indices collapses to one key: equal
// keys are exactly the pairs hkl_equivr accepts (the same operators, the
// same Friedel rule), so the member search may look at equal keys only.
struct Key_Ops {
  // The packed image of h under each operator is a linear form of h (the
  // fields of pack do not carry into each other within the bound of the
  // keys): pack(h R) = base + h . w, with w[r] = pack's weights of row r of R;
  // the image's negative packs as base - h . w.
  std::vector<std::array<std::int64_t, 3>> w;
  bool friedel = false;
};

constexpr std::int64_t field_bias = std::int64_t{1} << 20;
constexpr std::int64_t pack_base = (field_bias << 42) + (field_bias << 21) + field_bias;

Key_Ops key_ops(const Run_State& run) {
  Key_Ops k;
  const auto& g = run.spg;
  const bool half = g.Centred == 2 || (g.Centred == 0 && g.Num_Ops > 0);
  const int n = std::min<int>(half ? 2 * g.Num_Ops : g.Num_Ops, static_cast<int>(g.SymOp.size()));
  for (int i = 0; i < n; ++i) {
    const brtl::Mat3i& r = g.SymOp[static_cast<std::size_t>(i)].Rot;
    std::array<std::int64_t, 3> w{};
    for (int row = 0; row < 3; ++row)
      w[static_cast<std::size_t>(row)] = (std::int64_t{r[row][0]} << 42) + (std::int64_t{r[row][1]} << 21) + r[row][2];
    k.w.push_back(w);
  }
  k.friedel = run.job.friedel;
  return k;
}

std::uint64_t pack(const Vec3i& v) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v[0] + (1 << 20))) << 42) |
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v[1] + (1 << 20))) << 21) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(v[2] + (1 << 20)));
}

// The largest packed image of h (and of -h under Friedel's law).  The
// indices are within +-100000 and the rotations' elements within +-3
// (keys_usable), so every field of an image lies inside its 21 bits.
std::uint64_t orbit_key(const Vec3i& h, const Key_Ops& ops) {
  if (ops.w.empty()) return pack(h);
  std::int64_t best = 0;
  const std::int64_t h0 = h[0], h1 = h[1], h2 = h[2];
  for (const auto& w : ops.w) {
    const std::int64_t d = h0 * w[0] + h1 * w[1] + h2 * w[2];
    best = std::max(best, pack_base + d);
    if (ops.friedel) best = std::max(best, pack_base - d);
  }
  return static_cast<std::uint64_t>(best);
}

// The last entry seen of each key: an open-addressing table in two flat
// arrays, at most half full and doubled when it would be fuller (one
// allocation each, instead of one node per key).
class Last_Of_Key {
 public:
  Last_Of_Key() { resize(10); }
  // The entry of `key`: -1 when the key is new, for the caller to set.
  int& slot(std::uint64_t key) {
    std::size_t i = find(key);
    if (entry_[i] < 0) {
      if (2 * (used_ + 1) > key_.size()) {
        resize(bits_ + 1);
        i = find(key);
      }
      ++used_;
      key_[i] = key;
    }
    return entry_[i];
  }

 private:
  std::size_t find(std::uint64_t key) const {
    const std::size_t mask = key_.size() - 1;
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    while (entry_[i] >= 0 && key_[i] != key) i = (i + 1) & mask;
    return i;
  }
  void resize(int bits) {
    std::vector<std::uint64_t> keys(std::size_t{1} << bits, 0);
    std::vector<int> entries(std::size_t{1} << bits, -1);
    keys.swap(key_);
    entries.swap(entry_);
    bits_ = bits;
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (entries[k] >= 0) {
        const std::size_t i = find(keys[k]);
        key_[i] = keys[k];
        entry_[i] = entries[k];
      }
  }
  int bits_ = 0;
  std::size_t used_ = 0;
  std::vector<std::uint64_t> key_;
  std::vector<int> entry_;
};

// Whether every stored index is an integer that the keys can hold, and the
// rotations' elements small enough for every image to fit its field.
bool keys_usable(const Run_State& run) {
  if (run.job.k_given || run.force_scan || run.spg.Num_Ops <= 0) return false;
  for (const auto& op : run.spg.SymOp)
    for (const auto& row : op.Rot)
      for (int x : row)
        if (x < -3 || x > 3) return false;
  for (const Vec3f& h : run.store.h)
    for (float c : h)
      // (Within the bound the truncation is exact: a whole number is its own.)
      if (!(std::fabs(c) <= 100000.0f) || static_cast<float>(static_cast<int>(c)) != c) return false;
  return true;
}

}  // namespace

void Merge_Reflections(Run_State& run) {
  Reflection_Store& s = run.store;
  Group_Table& t = run.groups;
  const int n = s.n;
  const Reduction_Job& j = run.job;
  const bool kmode = j.k_given;
  std::fill(s.owner.begin(), s.owner.end(), 0);
  t = Group_Table{};
  run.rejected = 0;
  run.nobs_equiv = 0;
  run.r_num = run.r_den = run.w_num = run.w_den = run.sum_sigma = 0;

  // Candidates of each entry in entry order: with keys, the later entries of
  // the same orbit; without, every later entry.
  const bool keyed = keys_usable(run);
  std::vector<int> next_same;  // next entry of the same key, -1 at the end
  if (keyed) {
    // Entries in entry order; each links the last entry seen of its key to
    // itself.
    const Key_Ops ops = key_ops(run);
    next_same.assign(static_cast<std::size_t>(n), -1);
    Last_Of_Key last;
    for (int e = 0; e < n; ++e) {
      int& l = last.slot(orbit_key(Nearest_Int(s.h[static_cast<std::size_t>(e)]), ops));
      if (l >= 0) next_same[static_cast<std::size_t>(l)] = e;
      l = e;
    }
  }

  const int step = std::max(100, n / 60);
  int to_progress = step;  // entries until the next progress line
  F::Record rec;
  Listing_Block listing(run.lst);
  std::vector<int> members;
  std::vector<float> weights;
  std::vector<double> inverse_var;
  for (int e = 0; e < n; ++e) {
    if (--to_progress == 0) {
      to_progress = step;
      if (!run.quiet) Console(F::format_line("(a,i10)", {"=> Reflection:", e + 1}));
    }
    const auto ie = static_cast<std::size_t>(e);
    if (s.owner[ie] != 0) continue;
    const Vec3f x = s.h[ie];
    Vec3i ih_e{};
    int iv_e = 0;
    Vec3f xr = Nearest(x);
    if (kmode) {
      iv_e = assign_arm(run, x, ih_e);
    } else {
      ih_e = Nearest_Int(x);
      if (RU::hkl_absentr(xr, run.spg)) {
        ++run.rejected;
        rejected_line(run, rec, e);
        continue;
      }
    }
    ++t.G;
    members.assign(1, e);
    s.owner[ie] = e + 1;
    // The weight of each member before the sum is known (1/sigma^2).
    inverse_var.assign(1, 1.0 / (static_cast<double>(s.sigma[ie]) * s.sigma[ie]));
    double S = inverse_var[0];
    member_line(run, listing, rec, e, ih_e, iv_e);
    const auto consider = [&](int jj) -> bool {  // false: stop the search
      const auto ij = static_cast<std::size_t>(jj);
      if (std::fabs(s.tth[ij] - s.tth[ie]) > window) return false;
      if (s.owner[ij] != 0) return true;
      if (j.hkl_type == 7 && std::fabs(s.lambda[ij] - s.lambda[ie]) > 0.1f) return true;
      const Vec3f& y = s.h[ij];
      Vec3i ih_j{};
      int iv_j = 0;
      bool eq;
      if (kmode) {
        iv_j = assign_arm(run, y, ih_j);
        if (iv_j > 0)
          eq = iv_j == iv_e && PV::Equivalent_K_Vectors(x, y, run.k_group(), j.friedel);
        else
          eq = iv_e == 0 && RU::hkl_equivr(x, y, run.spg, j.friedel);
      } else {
        // A candidate of the keys has the key of x: it is an equivalent.
        eq = keyed || RU::hkl_equivr(xr, y, run.spg, j.friedel);
        ih_j = Nearest_Int(y);
      }
      if (eq) {
        members.push_back(jj);
        s.owner[ij] = e + 1;
        inverse_var.push_back(1.0 / (static_cast<double>(s.sigma[ij]) * s.sigma[ij]));
        S += inverse_var.back();
        member_line(run, listing, rec, jj, ih_j, iv_j);
      }
      return true;
    };
    if (keyed) {
      for (int jj = next_same[ie]; jj >= 0; jj = next_same[static_cast<std::size_t>(jj)])
        if (!consider(jj)) break;
    } else {
      for (int jj = e + 1; jj < n; ++jj)
        if (!consider(jj)) break;
    }
    // Average of the group.
    const int N = static_cast<int>(members.size());
    weights.resize(members.size());
    float avg = 0.0f;
    for (int m = 0; m < N; ++m) {
      const auto im = static_cast<std::size_t>(members[static_cast<std::size_t>(m)]);
      weights[static_cast<std::size_t>(m)] = static_cast<float>(inverse_var[static_cast<std::size_t>(m)] / S);
      avg += weights[static_cast<std::size_t>(m)] * s.inten[im];
    }
    int dub = 0;
    float spread = 0.0f, sum_sig = 0.0f, sum_sig2 = 0.0f;
    for (int m = 0; m < N; ++m) {
      const auto im = static_cast<std::size_t>(members[static_cast<std::size_t>(m)]);
      const float d = avg - s.inten[im];
      if (std::fabs(d) / avg > j.warn) dub = 1;
      spread += weights[static_cast<std::size_t>(m)] * d * d;
      sum_sig += s.sigma[im];
      sum_sig2 += s.sigma[im] * s.sigma[im];
    }
    const float sig = j.statistics ? std::sqrt(sum_sig2) / static_cast<float>(N)
                                   : std::max(sum_sig / static_cast<float>(N), std::sqrt(spread));
    run.sum_sigma += sig;
    t.first.push_back(e);
    t.last.push_back(members.back());
    t.count.push_back(N);
    t.average.push_back(avg);
    t.sigma.push_back(sig);
    t.dubious.push_back(dub);
    t.ih.push_back(ih_e);
    t.ivk.push_back(iv_e);
    if (N >= 2) {
      const double W = 1.0 / S;
      for (int m : members) {
        const auto im = static_cast<std::size_t>(m);
        const double I = s.inten[im], sg = s.sigma[im];
        ++run.nobs_equiv;
        run.r_num += std::fabs(avg - I);
        run.r_den += I;
        run.w_num += W * (avg - I) * (avg - I) / (sg * sg);
        run.w_den += W * (I / sg) * (I / sg);
      }
    }
    group_line(run, listing, rec, x, ih_e, N, e + 1, members.back() + 1, avg, sig, dub);
  }
  listing.flush();
}

Summary_Values Summary(const Run_State& run) {
  Summary_Values v;
  v.r_internal = static_cast<float>(100.0 * run.r_num / std::max(1.0, run.r_den));
  v.r_weighted = static_cast<float>(100.0 * std::sqrt(run.w_num / std::max(1.0, run.w_den)));
  if (run.groups.G > 0) {
    v.avg_intensity = static_cast<float>(run.r_den / run.groups.G);
    v.avg_sigma = static_cast<float>(run.sum_sigma / run.groups.G);
  }
  return v;
}

const char* Dubious_Label(int flag) { return flag == 1 ? " <- Dubious reflection" : ""; }

}  // namespace TRIMMEL
