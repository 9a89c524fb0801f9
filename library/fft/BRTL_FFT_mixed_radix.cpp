#include "BRTL_FFT_mixed_radix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "BRTL_FFT_chirp.h"
#include "BRTL_FFT_smooth.h"
#include "brtl_stop.h"
#include "brtl_wide.h"

namespace BRTL_FFT {
namespace {

// Prime factors at least this large are transformed through a chirp
// convolution (O(p log p), BRTL_FFT_chirp.h) instead of the direct p-point
// sum (O(p^2)); both give the same transform within rounding.
constexpr int kChirpMinFactor = 61;

inline cplx mul(cplx a, cplx b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
inline cplx times_i(cplx a) { return {-a.imag(), a.real()}; }

using zd = std::complex<double>;
inline zd zmul(zd a, zd b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// Factor list of one dimension: the square factors (16 taken as 4*4) stand
// symmetrically at both ends, the square-free ones in increasing order in the
// middle; kt is the count of square factors on one side.
std::vector<int> factorize(int n, int& kt) {
  std::vector<int> f;
  std::int64_t k = n;
  while (k % 16 == 0) {
    f.push_back(4);
    k /= 16;
  }
  std::int64_t j = 3;
  do {
    while (k % (j * j) == 0) {
      f.push_back(static_cast<int>(j));
      k /= j * j;
    }
    j += 2;
  } while (j * j <= k);
  if (k <= 4) {
    kt = static_cast<int>(f.size());
    if (k != 1) f.push_back(static_cast<int>(k));
  } else {
    if (k % 4 == 0) {
      f.push_back(2);
      k /= 4;
    }
    kt = static_cast<int>(f.size());
    j = 2;
    while (j <= k) {
      if (j * j > k) {  // what is left is prime
        f.push_back(static_cast<int>(k));
        break;
      }
      if (k % j == 0) {
        f.push_back(static_cast<int>(j));
        k /= j;
      }
      j = (j == 2) ? 3 : j + 2;
    }
  }
  for (int i = kt - 1; i >= 0; --i) f.push_back(f[i]);
  return f;
}

// Contiguous lines (jc = 1) are swept a block of kBlock rotation factors at
// a time: the factors of the block are taken from the recurrence into a
// table once, then every group of every line uses them, so that the inner
// loops run down consecutive elements.
constexpr std::int64_t kBlock = 64;
// Largest table of output rotations (entries) of one block.
constexpr std::int64_t kRotationTable = 2048;

// Rotation factors per block of the output rotation for factor p.
std::int64_t rotation_block(int p) {
  return std::clamp<std::int64_t>(kRotationTable / (p - 1), 1, kBlock);
}

// Work storage that each thread keeps from one transform to the next, one
// buffer per use (Slot), up to kKeptScratch bytes each: transforms of a few
// thousand points would otherwise take it from the allocator and give it
// back on every call, and the allocator hands the pages to the system and
// takes them again (a page fault per page, each call).  Larger buffers, and
// a buffer whose slot is taken, belong to their transform alone.
constexpr std::size_t kKeptScratch = std::size_t{1} << 20;

// A short list (the dimensions of an array) kept inside the object up to
// eight entries, so that a transform of a few dimensions takes nothing from
// the allocator for it.
template <class T>
class Few {
 public:
  void push_back(const T& v) {
    if (more_.empty() && n_ < in_.size()) {
      in_[n_++] = v;
      return;
    }
    if (more_.empty()) more_.assign(in_.begin(), in_.begin() + n_);
    more_.push_back(v);
    ++n_;
  }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  const T* data() const { return more_.empty() ? in_.data() : more_.data(); }
  const T& operator[](std::size_t i) const { return data()[i]; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + n_; }
  operator std::span<const T>() const { return {data(), n_}; }

 private:
  std::array<T, 8> in_{};
  std::vector<T> more_;
  std::size_t n_ = 0;
};

template <class T, int Slot>
class Scratch {
 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { release(); }
  // n elements, not cleared; throws std::bad_alloc.
  void reset(std::size_t n) {
    release();
    Kept& k = kept();
    if (!k.busy && n <= kKeptScratch / sizeof(T)) {
      if (k.size < n) {
        k.data.reset();
        k.size = 0;
        k.data.reset(new T[n]);
        k.size = n;
      }
      k.busy = true;
      in_slot_ = true;
      p_ = k.data.get();
    } else {
      own_.reset(new T[n]);
      p_ = own_.get();
    }
  }
  T* get() const { return p_; }

 private:
  struct Kept {
    std::unique_ptr<T[]> data;
    std::size_t size = 0;
    bool busy = false;
  };
  static Kept& kept() {
    thread_local Kept k;
    return k;
  }
  void release() {
    if (in_slot_) kept().busy = false;
    in_slot_ = false;
    own_.reset();
    p_ = nullptr;
  }
  std::unique_ptr<T[]> own_;
  T* p_ = nullptr;
  bool in_slot_ = false;
};

// Everything one dimension transform needs, allocated before the array is
// touched so that a failure leaves it as it was.
struct Workspace {
  std::vector<cplx> buf;           // sums and differences of the odd kernel
  std::vector<float> ck, sk;       // cosine and sine tables of the odd kernel
  Scratch<float, 0> tw;            // rotation factors of one block (not cleared)
  Scratch<int, 1> perm;            // digit reversal of one line (not cleared)
  std::vector<cplx> carry;         // one run of jc elements while reordering
  // Plans and work line of the chirp convolutions of large prime factors.
  std::vector<std::shared_ptr<const detail::ChirpPlan>> chirps;
  Scratch<double, 2> chirp_work;  // not cleared
  // Plans and work lines of the lengths made of 2, 3 and 5 (BRTL_FFT_smooth.h).
  Few<std::shared_ptr<const detail::SmoothPlan>> smooth;
  Scratch<float, 3> smooth_work;  // not cleared
  Scratch<cplx, 4> gathered;      // one interleaved line (not cleared)
  void reserve(int maxf, int n, std::int64_t jc, const std::vector<int>& primes) {
    buf.resize(maxf);
    ck.resize(maxf + 1);
    sk.resize(maxf + 1);
    tw.reset(static_cast<std::size_t>(4 * std::max({3 * kBlock, kRotationTable, std::int64_t{maxf} - 1})));
    perm.reset(static_cast<std::size_t>(n));
    carry.resize(static_cast<std::size_t>(jc));
    std::size_t work = 0;
    for (int p : primes) {
      chirps.push_back(detail::chirp_plan(p));
      work = std::max(work, chirps.back()->work_size());
    }
    if (work > 0) chirp_work.reset(work);
  }
  // The smooth length n, its lines jc apart.
  void reserve_smooth(int n, std::int64_t jc, std::size_t& work, std::size_t& line) {
    bool known = false;
    for (const auto& q : smooth) known = known || q->length() == n;
    if (!known) smooth.push_back(detail::smooth_plan(n));
    work = std::max(work, smooth_of(n)->work_size(jc));
    if (jc > 1) line = std::max(line, static_cast<std::size_t>(n));  // the lines left over
  }
  const detail::SmoothPlan* smooth_of(int n) const {
    for (const auto& q : smooth)
      if (q->length() == n) return q.get();
    return nullptr;
  }
};

// The largest factor of n and its prime factors that take the chirp road.
void needs(int n, int& maxf, std::vector<int>& primes) {
  int kt = 0;
  std::vector<int> f = factorize(n, kt);
  maxf = *std::max_element(f.begin(), f.end());
  for (int p : f)
    if (p >= kChirpMinFactor && std::find(primes.begin(), primes.end(), p) == primes.end()) primes.push_back(p);
}

struct Line {
  cplx* a;
  std::int64_t jc, nb, nspan;
};

// Rotation factors of one pass: exp(sgn*2*pi*i*j/span) by the recurrence
// from two sine evaluations, magnitude pulled back to 1 at each step.  The
// recurrence steps by four positions (its constants for 4*theta follow from
// those for theta by the double-angle formulas); the three positions in
// between are the last factor of the recurrence times the fixed factors of
// theta, 2*theta and 3*theta.  The dependent chain of the recurrence is thus
// a quarter as long, and the factors are the same within rounding.
struct Rotation {
  double c = 1.0, s = 0.0;    // the factor of the current position
  double bc = 1.0, bs = 0.0;  // the factor of the last multiple of four
  double cd, sd;              // 2 sin^2(2 theta), sin(4 theta)
  double mc[4], ms[4];        // cos and sin of r*theta, r = 0..3
  int r = 0;
  Rotation(double theta) {
    const double h = std::sin(theta / 2);
    const double cd1 = 2.0 * h * h, sd1 = std::sin(theta);
    const double cd2 = 2.0 * sd1 * sd1, sd2 = 2.0 * sd1 * (1.0 - cd1);
    cd = 2.0 * sd2 * sd2;
    sd = 2.0 * sd2 * (1.0 - cd2);
    mc[0] = 1.0;
    ms[0] = 0.0;
    mc[1] = 1.0 - cd1;
    ms[1] = sd1;
    mc[2] = 1.0 - cd2;
    ms[2] = sd2;
    mc[3] = mc[1] * mc[2] - ms[1] * ms[2];
    ms[3] = mc[1] * ms[2] + ms[1] * mc[2];
  }
  void next() {
    if (++r == 4) {
      r = 0;
      const double c1 = bc - (cd * bc + sd * bs);
      const double s1 = bs + (sd * bc - cd * bs);
      const double g = 2.0 - (c1 * c1 + s1 * s1);
      c = bc = c1 * g;
      s = bs = s1 * g;
      return;
    }
    c = bc * mc[r] - bs * ms[r];
    s = bc * ms[r] + bs * mc[r];
  }
  cplx value() const { return {static_cast<float>(c), static_cast<float>(s)}; }
};

// The passes.  Lines of consecutive elements (jc = 1) are swept several
// complex values at a time: neighbouring positions j, j+1, ... of one group
// (rotation factors for a block of positions taken from the recurrence into
// a table first) or, when a span holds few positions, position j of two
// neighbouring groups.  Four neighbours go together where the processor has
// 256-bit vectors (the wide road), two otherwise.  Interleaved lines
// (jc > 1) run their innermost loop over the jc consecutive elements that
// share a position.  Every value gets the same single-precision operations
// in the same order on every road.

// Two and four complex values (real, imaginary, real, imaginary, ...).
using v4 = float __attribute__((vector_size(16)));
using v8 = float __attribute__((vector_size(32)));

// The helpers that the butterflies share between one value (cplx), two (v4)
// and four (v8) take and give their values by reference, the result first:
// a 256-bit value passed by value would take another calling convention in
// the routines compiled for wide registers than in these, which are not, so
// no such value crosses a call.
inline void swap_parts(v4& r, const v4& a) { r = __builtin_shufflevector(a, a, 1, 0, 3, 2); }
inline void swap_parts(v8& r, const v8& a) { r = __builtin_shufflevector(a, a, 1, 0, 3, 2, 5, 4, 7, 6); }
inline void times_i(cplx& r, const cplx& a) { r = times_i(a); }
inline void times_i(v4& r, const v4& a) {
  swap_parts(r, a);
  r *= v4{-1.0f, 1.0f, -1.0f, 1.0f};
}
inline void times_i(v8& r, const v8& a) {
  swap_parts(r, a);
  r *= v8{-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
}

// A rotation factor for several values: the real part in both lanes of a
// value, the imaginary part with the sign of its term in the real lane.
// a*w then takes the operations of mul(a, w).
template <class V>
struct VRot {
  V re, im;
};
inline void mul(cplx& r, const cplx& a, const cplx& w) { r = mul(a, w); }
template <class V>
inline void mul(V& r, const V& a, const VRot<V>& w) {
  V s;
  swap_parts(s, a);
  r = a * w.re + s * w.im;
}
// Two factors as rotation factors.
inline VRot<v4> as_rot(v4 w) {
  return {__builtin_shufflevector(w, w, 0, 0, 2, 2),
          __builtin_shufflevector(w, w, 1, 1, 3, 3) * v4{-1.0f, 1.0f, -1.0f, 1.0f}};
}
inline v4 mul(v4 a, v4 w) {
  v4 r;
  mul(r, a, as_rot(w));
  return r;
}

// Element access: one value, two or four neighbours, or the same place in
// two groups; Value is the form of the values, Rot the matching form of a
// rotation factor.
struct One {
  using Value = cplx;
  using Rot = cplx;
  static constexpr int lanes = 1;
  cplx* p;
  void load(std::int64_t i, cplx& v) const { v = p[i]; }
  void store(std::int64_t i, const cplx& v) const { p[i] = v; }
};
template <class V>
struct Neighbours {
  using Value = V;
  using Rot = VRot<V>;
  static constexpr int lanes = sizeof(V) / sizeof(cplx);
  cplx* p;
  void load(std::int64_t i, V& v) const { std::memcpy(&v, p + i, sizeof(V)); }
  void store(std::int64_t i, const V& v) const { std::memcpy(static_cast<void*>(p + i), &v, sizeof(V)); }
};
struct TwoGroups {
  using Value = v4;
  using Rot = VRot<v4>;
  cplx* p;
  std::int64_t gap;
  void load(std::int64_t i, v4& v) const {
    const cplx a = p[i], b = p[i + gap];
    v = v4{a.real(), a.imag(), b.real(), b.imag()};
  }
  void store(std::int64_t i, const v4& v) const {
    p[i] = cplx(v[0], v[1]);
    p[i + gap] = cplx(v[2], v[3]);
  }
};

// The same place in four groups (wide road).
struct FourGroups {
  using Value = v8;
  using Rot = VRot<v8>;
  cplx* p;
  std::int64_t gap;
  void load(std::int64_t i, v8& v) const {
    const cplx a = p[i], b = p[i + gap], c = p[i + 2 * gap], d = p[i + 3 * gap];
    v = v8{a.real(), a.imag(), b.real(), b.imag(), c.real(), c.imag(), d.real(), d.imag()};
  }
  void store(std::int64_t i, const v8& v) const {
    p[i] = cplx(v[0], v[1]);
    p[i + gap] = cplx(v[2], v[3]);
    p[i + 2 * gap] = cplx(v[4], v[5]);
    p[i + 3 * gap] = cplx(v[6], v[7]);
  }
};
template <class V>
inline void broadcast(VRot<V>& r, cplx w) {
  constexpr std::size_t n = sizeof(V) / sizeof(float);
  float re[n], im[n];
  for (std::size_t k = 0; k < n; k += 2) {
    re[k] = re[k + 1] = w.real();
    im[k] = -w.imag();
    im[k + 1] = w.imag();
  }
  std::memcpy(&r.re, re, sizeof re);
  std::memcpy(&r.im, im, sizeof im);
}

// The value at place i of access a multiplied by w, in place.
template <class A, class W>
inline void rotate_at(const A& a, std::int64_t i, const W& w) {
  typename A::Value x, y;
  a.load(i, x);
  mul(y, x, w);
  a.store(i, y);
}

// Groups gap apart from k0 on: f(access, k0) four groups at a time on the
// wide road, then two, then one.
template <bool Wide, class F>
inline void across(cplx* p, std::int64_t k0, std::int64_t n, std::int64_t gap, F&& f) {
  if constexpr (Wide)
    for (; k0 + 3 * gap < n; k0 += 4 * gap) f(FourGroups{p + k0, gap});
  for (; k0 + gap < n; k0 += 2 * gap) f(TwoGroups{p + k0, gap});
  for (; k0 < n; k0 += gap) f(One{p + k0});
}

// Rotation tables of a block: factor j at floats 2j, 2j+1 of its two rows.
struct RotTable {
  float* re;
  float* im;
  void set(std::int64_t j, cplx w) const {
    re[2 * j] = re[2 * j + 1] = w.real();
    im[2 * j] = -w.imag();
    im[2 * j + 1] = w.imag();
  }
  void set(std::int64_t j, v4 w) const {  // positions j and j+1
    const v4 r = __builtin_shufflevector(w, w, 0, 0, 2, 2);
    const v4 i = __builtin_shufflevector(w, w, 1, 1, 3, 3) * v4{-1.0f, 1.0f, -1.0f, 1.0f};
    std::memcpy(re + 2 * j, &r, sizeof r);
    std::memcpy(im + 2 * j, &i, sizeof i);
  }
  // The factors of positions j, j+1, ... in the form access A takes.
  template <class A>
  void at(std::int64_t j, typename A::Rot& w) const {
    if constexpr (A::lanes == 1) {
      w = {re[2 * j], im[2 * j + 1]};
    } else {
      std::memcpy(&w.re, re + 2 * j, sizeof w.re);
      std::memcpy(&w.im, im + 2 * j, sizeof w.im);
    }
  }
};

// Positions j..j1-1 of a run starting at p: f(access, j) for four
// neighbours at a time on the wide road, then two, then one.
template <bool Wide, class F>
inline void along(cplx* p, std::int64_t j, std::int64_t j1, F&& f) {
  if constexpr (Wide)
    for (; j + 3 < j1; j += 4) f(Neighbours<v8>{p + j}, j);
  for (; j + 1 < j1; j += 2) f(Neighbours<v4>{p + j}, j);
  for (; j < j1; ++j) f(One{p + j}, j);
}

// The rotated values r, except for the first value of the group, which
// keeps its unrotated value y (position 0 of a span takes no rotation).
inline void first_unrotated(cplx& r, const cplx& y) { r = y; }
inline void first_unrotated(v4& r, const v4& y) { r = __builtin_shufflevector(y, r, 0, 1, 6, 7); }
inline void first_unrotated(v8& r, const v8& y) { r = __builtin_shufflevector(y, r, 0, 1, 10, 11, 12, 13, 14, 15); }

// y rotated by w, stored at place i of access a; with `head` the values
// start at position 0 of a span.
template <class A, class W>
inline void store_rotated(const A& a, std::int64_t i, const typename A::Value& y, const W& w, bool head) {
  typename A::Value r;
  mul(r, y, w);
  if (head) first_unrotated(r, y);
  a.store(i, r);
}

// (x0, x1) -> (x0 + x1, (x0 - x1) w); the first position of a span takes no
// rotation (w null, or `head` for values from position 0 on).
template <class A, class W>
inline void butterfly2(const A& a, std::int64_t st, const W* w, bool head) {
  typename A::Value x0, x1;
  a.load(0, x0);
  a.load(st, x1);
  a.store(0, x0 + x1);
  if (w)
    store_rotated(a, st, x0 - x1, *w, head);
  else
    a.store(st, x0 - x1);
}

// The 4-point butterfly; s*i*(x1 - x3) with s the sign of the direction.
template <bool Inv, class A, class W>
inline void butterfly4(const A& a, std::int64_t st, const W* w, bool head) {
  typename A::Value x0, x1, x2, x3, id13;
  a.load(0, x0);
  a.load(st, x1);
  a.load(2 * st, x2);
  a.load(3 * st, x3);
  const typename A::Value s02 = x0 + x2, d02 = x0 - x2, s13 = x1 + x3, d13 = x1 - x3;
  times_i(id13, d13);
  if (!Inv) id13 = -id13;
  const typename A::Value y1 = d02 + id13, y2 = s02 - s13, y3 = d02 - id13;
  a.store(0, s02 + s13);
  if (w) {
    store_rotated(a, st, y1, w[0], head);
    store_rotated(a, 2 * st, y2, w[1], head);
    store_rotated(a, 3 * st, y3, w[2], head);
  } else {
    a.store(st, y1);
    a.store(2 * st, y2);
    a.store(3 * st, y3);
  }
}

template <class A>
inline void butterfly3(const A& a, std::int64_t st, float s120) {
  typename A::Value a0, a1, a2, iv;
  a.load(0, a0);
  a.load(st, a1);
  a.load(2 * st, a2);
  const typename A::Value t = a1 + a2;
  const typename A::Value u = a0 - 0.5f * t;
  const typename A::Value v = s120 * (a1 - a2);
  a.store(0, a0 + t);
  times_i(iv, v);
  a.store(st, u + iv);
  a.store(2 * st, u - iv);
}

struct Radix5 {
  float c72, s72, c2, s2;
  explicit Radix5(bool inv) : c72(0.309017f), s72(inv ? 0.95105654f : -0.95105654f) {
    c2 = c72 * c72 - s72 * s72;
    s2 = 2.0f * c72 * s72;
  }
  template <class A>
  void operator()(const A& a, std::int64_t st) const {
    typename A::Value a0, a1, a2, a3, a4, iv;
    a.load(0, a0);
    a.load(st, a1);
    a.load(2 * st, a2);
    a.load(3 * st, a3);
    a.load(4 * st, a4);
    const typename A::Value t1 = a1 + a4, d1 = a1 - a4, t2 = a2 + a3, d2 = a2 - a3;
    a.store(0, a0 + t1 + t2);
    typename A::Value u = a0 + c72 * t1 + c2 * t2, v = s72 * d1 + s2 * d2;
    times_i(iv, v);
    a.store(st, u + iv);
    a.store(4 * st, u - iv);
    u = a0 + c2 * t1 + c72 * t2;
    v = s2 * d1 - s72 * d2;
    times_i(iv, v);
    a.store(2 * st, u + iv);
    a.store(3 * st, u - iv);
  }
};

// A span holding fewer positions than this is swept several groups at a
// time.
constexpr std::int64_t kPairPositions = 4;

// Runs f(access) on every group of a pass without rotation factors.
template <bool Wide, class F>
void each_group(const Line& L, int n, std::int64_t span, std::int64_t sp, F&& f) {
  if (L.jc == 1) {
    for (std::int64_t b = 0; b < L.nb; ++b) {
      cplx* line = L.a + L.nspan * b;
      if (sp < kPairPositions) {
        for (std::int64_t j = 0; j < sp; ++j) across<Wide>(line + j, 0, n, span, f);
        continue;
      }
      for (std::int64_t k0 = 0; k0 < n; k0 += span)
        along<Wide>(line + k0, 0, sp, [&f](const auto& acc, std::int64_t) { f(acc); });
    }
    return;
  }
  for (std::int64_t k0 = 0; k0 < n; k0 += span)
    for (std::int64_t j = 0; j < sp; ++j)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* p = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (std::int64_t a = 0; a < L.jc; ++a) f(One{p + a});
      }
}

// Radix 2 and 4: the NW rotation factors of position j (from the recurrence,
// one position after the other; factors(w1, w) gives them from the first,
// for one position or for two) are applied
// inside the butterfly, bf(access, w, head) with w null at the first
// position, or `head` for values from the first position on.
template <bool Wide, int NW, class Factors, class Butterfly>
void rotated_pass(const Line& L, int n, std::int64_t span, std::int64_t sp, bool inv, Workspace& W,
                  Factors&& factors, Butterfly&& bf) {
  Rotation rot((inv ? 2.0 : -2.0) * M_PI / static_cast<double>(span));
  cplx w[NW];
  if (L.jc == 1 && (sp >= kPairPositions || span == n)) {
    RotTable tab[NW];
    for (int t = 0; t < NW; ++t) tab[t] = {W.tw.get() + 4 * t * kBlock, W.tw.get() + (4 * t + 2) * kBlock};
    for (std::int64_t j0 = 0; j0 < sp; j0 += kBlock) {
      const std::int64_t nj = std::min(kBlock, sp - j0);
      std::int64_t j = 0;
      for (; j + 1 < nj; j += 2) {  // two positions at a time
        const cplx a = rot.value();
        rot.next();
        const cplx b = rot.value();
        rot.next();
        v4 f[NW];
        factors(v4{a.real(), a.imag(), b.real(), b.imag()}, f);
        for (int t = 0; t < NW; ++t) tab[t].set(j, f[t]);
      }
      for (; j < nj; ++j, rot.next()) {
        factors(rot.value(), w);
        for (int t = 0; t < NW; ++t) tab[t].set(j, w[t]);
      }
      for (std::int64_t b = 0; b < L.nb; ++b)
        for (std::int64_t k0 = 0; k0 < n; k0 += span) {
          cplx* p = L.a + L.nspan * b + k0 + j0;
          along<Wide>(p, 0, nj, [&](const auto& acc, std::int64_t j) {
            typename std::decay_t<decltype(acc)>::Rot v[NW];
            for (int t = 0; t < NW; ++t) tab[t].template at<std::decay_t<decltype(acc)>>(j, v[t]);
            bf(acc, v, j0 + j == 0);
          });
        }
    }
    return;
  }
  for (std::int64_t j = 0; j < sp; ++j, rot.next()) {
    factors(rot.value(), w);
    const cplx* wj = j ? w : nullptr;
    if (L.jc == 1) {  // position j of several groups at a time
      VRot<v4> v2[NW];
      VRot<v8> v4s[NW];
      for (int t = 0; t < NW; ++t) {
        broadcast(v2[t], w[t]);
        if constexpr (Wide) broadcast(v4s[t], w[t]);
      }
      for (std::int64_t b = 0; b < L.nb; ++b)
        across<Wide>(L.a + L.nspan * b + j, 0, n, span, [&](const auto& acc) {
          using A = std::decay_t<decltype(acc)>;
          if constexpr (std::is_same_v<A, One>)
            bf(acc, wj, false);
          else if constexpr (std::is_same_v<A, TwoGroups>)
            bf(acc, j ? v2 : nullptr, false);
          else
            bf(acc, j ? v4s : nullptr, false);
        });
      continue;
    }
    for (std::int64_t k0 = 0; k0 < n; k0 += span)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* p = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (std::int64_t a = 0; a < L.jc; ++a) bf(One{p + a}, wj, false);
      }
  }
}

template <bool Wide>
void pass2(const Line& L, int n, std::int64_t span, bool inv, Workspace& W) {
  const std::int64_t sp = span / 2, st = sp * L.jc;
  rotated_pass<Wide, 1>(
      L, n, span, sp, inv, W, [](auto w1, auto* w) { w[0] = w1; },
      [st](const auto& a, const auto* w, bool head) { butterfly2(a, st, w, head); });
}

// The 4-point butterfly of four consecutive values (x0, x1, x2, x3), the
// last pass of a line: with a = (x0, x1) and b = (x2, x3), a + b and a - b
// give (s02, s13) and (d02, d13), and the outputs pair up as
// (s02, d02) +- (s13, s*i*d13).
template <bool Inv>
inline void butterfly4_run(cplx* p) {
  const Neighbours<v4> io{p};
  v4 a, b;
  io.load(0, a);
  io.load(2, b);
  const v4 s = a + b, d = a - b;
  const v4 lo = __builtin_shufflevector(s, d, 0, 1, 4, 5);  // s02, d02
  const v4 hi = __builtin_shufflevector(s, d, 2, 3, 7, 6);  // s13, d13 with its parts swapped
  const v4 sign = Inv ? v4{1.0f, 1.0f, -1.0f, 1.0f} : v4{1.0f, 1.0f, 1.0f, -1.0f};
  const v4 h = hi * sign;  // s13, s*i*d13
  io.store(0, lo + h);     // y0, y1
  io.store(2, lo - h);     // y2, y3
}

template <bool Wide, bool Inv>
void pass4(const Line& L, int n, std::int64_t span, Workspace& W) {
  const std::int64_t sp = span / 4, st = sp * L.jc;
  if (L.jc == 1 && span == 4) {
    for (std::int64_t b = 0; b < L.nb; ++b) {
      cplx* line = L.a + L.nspan * b;
      for (std::int64_t k0 = 0; k0 < n; k0 += 4) butterfly4_run<Inv>(line + k0);
    }
    return;
  }
  rotated_pass<Wide, 3>(
      L, n, span, sp, Inv, W,
      [](auto w1, auto* w) {
        w[0] = w1;
        w[1] = mul(w1, w1);
        w[2] = mul(w[1], w1);
      },
      [st](const auto& a, const auto* w, bool head) { butterfly4<Inv>(a, st, w, head); });
}

// Multiplies output t of every group by exp(sgn*2*pi*i*j*t/span).
template <bool Wide>
void rotate_outputs(const Line& L, int n, std::int64_t span, int p, bool inv, Workspace& W) {
  std::int64_t sp = span / p, st = sp * L.jc;
  Rotation rot((inv ? 2.0 : -2.0) * M_PI / static_cast<double>(span));
  rot.next();
  // The factors w^t, t = 1..p-1, of position j, each rounded once.
  auto powers = [p](const Rotation& r, auto&& put) {
    zd w(r.c, r.s), wt = w;
    for (int t = 1; t < p; ++t, wt = zmul(wt, w))
      put(t, cplx(static_cast<float>(wt.real()), static_cast<float>(wt.imag())));
  };
  if (L.jc == 1 && sp <= kPairPositions) {  // position j of several groups at a time
    cplx* w = reinterpret_cast<cplx*>(W.tw.get());
    for (std::int64_t j = 1; j < sp; ++j, rot.next()) {
      powers(rot, [w](int t, cplx v) { w[t - 1] = v; });
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* line = L.a + L.nspan * b + j;
        for (int t = 1; t < p; ++t) {
          const cplx w1 = w[t - 1];
          VRot<v4> v2;
          broadcast(v2, w1);
          VRot<v8> v4s{};
          if constexpr (Wide) broadcast(v4s, w1);
          across<Wide>(line + t * sp, 0, n, span, [&](const auto& acc) {
            using A = std::decay_t<decltype(acc)>;
            if constexpr (std::is_same_v<A, One>)
              rotate_at(acc, 0, w1);
            else if constexpr (std::is_same_v<A, TwoGroups>)
              rotate_at(acc, 0, v2);
            else
              rotate_at(acc, 0, v4s);
          });
        }
      }
    }
    return;
  }
  if (L.jc == 1) {
    const std::int64_t blk = rotation_block(p);
    auto table = [&](int t) {
      float* base = W.tw.get() + 4 * blk * (t - 1);
      return RotTable{base, base + 2 * blk};
    };
    for (std::int64_t j0 = 1; j0 < sp; j0 += blk) {
      const std::int64_t nj = std::min(blk, sp - j0);
      for (std::int64_t j = 0; j < nj; ++j, rot.next()) powers(rot, [&](int t, cplx w) { table(t).set(j, w); });
      for (std::int64_t b = 0; b < L.nb; ++b)
        for (std::int64_t k0 = 0; k0 < n; k0 += span) {
          cplx* q = L.a + L.nspan * b + k0 + j0;
          for (int t = 1; t < p; ++t) {
            const RotTable tab = table(t);
            along<Wide>(q + t * sp, 0, nj, [&tab](const auto& acc, std::int64_t j) {
              using A = std::decay_t<decltype(acc)>;
              typename A::Rot w;
              tab.template at<A>(j, w);
              rotate_at(acc, 0, w);
            });
          }
        }
    }
    return;
  }
  cplx* w = reinterpret_cast<cplx*>(W.tw.get());
  for (std::int64_t j = 1; j < sp; ++j, rot.next()) {
    powers(rot, [w](int t, cplx v) { w[t - 1] = v; });
    for (std::int64_t k0 = 0; k0 < n; k0 += span)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* q = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (int t = 1; t < p; ++t) {
          cplx* r = q + t * st;
          for (std::int64_t a = 0; a < L.jc; ++a) r[a] = mul(r[a], w[t - 1]);
        }
      }
  }
}

template <bool Wide>
void pass3(const Line& L, int n, std::int64_t span, bool inv) {
  const std::int64_t sp = span / 3, st = sp * L.jc;
  const float s120 = inv ? 0.866025388f : -0.866025388f;
  each_group<Wide>(L, n, span, sp, [st, s120](const auto& a) { butterfly3(a, st, s120); });
}

template <bool Wide>
void pass5(const Line& L, int n, std::int64_t span, bool inv) {
  const std::int64_t sp = span / 5, st = sp * L.jc;
  const Radix5 bf(inv);
  each_group<Wide>(L, n, span, sp, [st, &bf](const auto& a) { bf(a, st); });
}

// Direct p-point transform for an odd factor p, tables built by rotation.
void pass_odd(const Line& L, int n, std::int64_t span, int p, bool inv, Workspace& W,
              int& table_p) {
  std::int64_t sp = span / p, st = sp * L.jc;
  float* ck = W.ck.data();
  float* sk = W.sk.data();
  if (table_p != p) {
    double th = (inv ? 2.0 : -2.0) * M_PI / p;
    double c1 = std::cos(th), s1 = std::sin(th);
    ck[p] = 1.0f;
    sk[p] = 0.0f;
    double c = 1.0, s = 0.0;
    for (int j = 1; j <= p / 2; ++j) {
      double cn = c * c1 - s * s1;
      s = c * s1 + s * c1;
      c = cn;
      ck[j] = static_cast<float>(c);
      sk[j] = static_cast<float>(s);
      ck[p - j] = ck[j];
      sk[p - j] = -sk[j];
    }
    ck[0] = 1.0f;
    sk[0] = 0.0f;
    table_p = p;
  }
  int h = p / 2;
  cplx* sum = W.buf.data();       // sums at 1..h, differences at h+1..2h
  for (std::int64_t k0 = 0; k0 < n; k0 += span)
    for (std::int64_t j = 0; j < sp; ++j)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* q = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (std::int64_t a = 0; a < L.jc; ++a) {
          cplx* x = q + a;
          cplx a0 = x[0], y0 = a0;
          for (int t = 1; t <= h; ++t) {
            cplx u = x[t * st], v = x[(p - t) * st];
            sum[t] = u + v;
            sum[h + t] = u - v;
            y0 += sum[t];
          }
          for (int k = 1; k <= h; ++k) {
            float ur = a0.real(), ui = a0.imag(), vr = 0.0f, vi = 0.0f;
            int idx = 0;
            for (int t = 1; t <= h; ++t) {
              idx += k;
              if (idx >= p) idx -= p;
              ur += sum[t].real() * ck[idx];
              ui += sum[t].imag() * ck[idx];
              vr += sum[h + t].real() * sk[idx];
              vi += sum[h + t].imag() * sk[idx];
            }
            // output k = u + i*v, output p-k = u - i*v
            x[k * st] = cplx(ur - vi, ui + vr);
            x[(p - k) * st] = cplx(ur + vi, ui - vr);
          }
          x[0] = y0;
        }
      }
}

// p-point transform of a large prime factor through a chirp convolution in
// double precision.
void pass_chirp(const Line& L, int n, std::int64_t span, int p, bool inv, Workspace& W) {
  const std::int64_t sp = span / p, st = sp * L.jc;
  const detail::ChirpPlan* plan = nullptr;
  for (const auto& c : W.chirps)
    if (c->length() == p) plan = c.get();
  double* work = W.chirp_work.get();
  for (std::int64_t k0 = 0; k0 < n; k0 += span)
    for (std::int64_t j = 0; j < sp; ++j)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* q = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (std::int64_t a = 0; a < L.jc; ++a) plan->run(q + a, st, inv, work);
      }
}

// Fills table[pos] for the positions pos = sum t_i * size/(f_0...f_i) of
// the digits t_i < f_i with sum t_i * place[i]: the digits are added one at a
// time, each to the positions the earlier ones fill.
void digit_table(std::span<const int> f, std::span<const int> place, int* table) {
  int size = 1;
  for (int fi : f) size *= fi;
  int filled = 1, stride = size;
  table[0] = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const int fi = f[i];
    stride /= fi;
    for (int c = 0; c < filled; ++c) {
      const int pos = c * stride * fi, k = table[pos];
      for (int t = 1; t < fi; ++t) table[pos + t * stride] = k + t * place[i];
    }
    filled *= fi;
  }
}

// Natural order from the digit-reversed order the passes leave: position
// pos = sum t_i * n/(f_1...f_i) holds frequency k = sum t_i * f_1...f_(i-1).
void reorder(const Line& L, int n, const std::vector<int>& f, int kt, Workspace& W) {
  int* perm = W.perm.get();
  const int m = static_cast<int>(f.size());
  std::vector<int> frequency(m), position(m);  // places of digit i
  for (int i = 0, w = 1, pl = n; i < m; ++i) {
    frequency[i] = w;
    w *= f[i];
    position[i] = pl /= f[i];
  }
  // Each cycle of a permutation is moved once; its entries are then made
  // fixed points so that it is not visited again.
  auto close_cycle = [](int* table, int s) {
    for (int q = table[s]; q != s;) {
      const int next = table[q];
      table[q] = q;
      q = next;
    }
    table[s] = s;
  };
  if (L.jc == 1 && L.nb == 1) {
    // One contiguous line, pos = h*q_all*a + mid*a + l with h and l the
    // digits of the square factors (a values each) and mid those of the
    // square-free ones (q_all values).  The square digits trade places
    // pairwise: (h, mid, R(h2)) with (h2, mid, R(h)) for h < h2, R(h) being
    // the low digits that h becomes.
    cplx* x = L.a;
    int a = 1;
    for (int i = 0; i < kt; ++i) a *= f[i];
    const int q_all = n / (a * a);
    const std::int64_t run = static_cast<std::int64_t>(q_all) * a;
    int* low = perm;  // R, a entries
    digit_table(std::span<const int>(f.data(), static_cast<std::size_t>(kt)), frequency, low);
    // A complex value moves as one 64-bit word.
    static_assert(sizeof(cplx) == sizeof(std::uint64_t));
    auto word = [](cplx* z) { return reinterpret_cast<unsigned char*>(z); };
    for (int mid = 0; mid < q_all; ++mid)
      for (int h = 0; h < a; ++h) {
        cplx* u = x + h * run + static_cast<std::int64_t>(mid) * a;
        cplx* v = x + static_cast<std::int64_t>(mid) * a + low[h];
        for (int h2 = h + 1; h2 < a; ++h2) {
          std::uint64_t wu, wv;
          std::memcpy(&wu, word(u + low[h2]), sizeof wu);
          std::memcpy(&wv, word(v + h2 * run), sizeof wv);
          std::memcpy(word(u + low[h2]), &wv, sizeof wv);
          std::memcpy(word(v + h2 * run), &wu, sizeof wu);
        }
      }
    // The square-free digits in the middle are reversed among themselves:
    // cycles of mid, each moving every run of the square digits.
    const int r = m - 2 * kt;
    if (r < 2) return;
    std::span<const int> mid(f.data() + kt, static_cast<std::size_t>(r));
    std::vector<int> mid_place(r);
    for (int j = 0, w = 1; j < r; ++j) {
      mid_place[j] = w;
      w *= mid[j];
    }
    digit_table(mid, mid_place, perm);
    // Each run of the square digits (a consecutive values) moves through a
    // carry of at most kBlock values.
    cplx carry[kBlock];
    for (int s = 0; s < q_all; ++s) {
      if (perm[s] == s) continue;
      for (int h = 0; h < a; ++h)
        for (int l0 = 0; l0 < a; l0 += static_cast<int>(kBlock)) {
          const int len = std::min(a - l0, static_cast<int>(kBlock));
          cplx* base = x + h * run + l0;
          cplx* first = base + static_cast<std::int64_t>(s) * a;
          std::copy(first, first + len, carry);
          float* cf = reinterpret_cast<float*>(carry);
          for (int c = perm[s]; c != s; c = perm[c]) {
            float* rf = reinterpret_cast<float*>(base + static_cast<std::int64_t>(c) * a);
            for (int l = 0; l < 2 * len; ++l) std::swap(cf[l], rf[l]);
          }
          std::copy(carry, carry + len, first);
        }
      close_cycle(perm, s);
    }
    return;
  }
  digit_table(f, frequency, perm);
  const std::int64_t jc = L.jc;
  cplx* carry = W.carry.data();
  for (int s = 0; s < n; ++s) {
    if (perm[s] == s) continue;
    for (std::int64_t b = 0; b < L.nb; ++b) {
      cplx* base = L.a + L.nspan * b;
      std::copy(base + jc * s, base + jc * s + jc, carry);
      for (int q = perm[s]; q != s; q = perm[q]) {
        cplx* r = base + jc * q;
        for (std::int64_t a = 0; a < jc; ++a) std::swap(carry[a], r[a]);
      }
      std::copy(carry, carry + jc, base + jc * s);
    }
    close_cycle(perm, s);
  }
}

template <bool Wide>
void transform_road(std::span<cplx> a, std::int64_t ntot, int n, std::int64_t nspan, bool inv, Workspace& W) {
  int kt = 0;
  std::vector<int> f = factorize(n, kt);
  Line L{a.data(), nspan / n, ntot / nspan, nspan};
  std::int64_t span = n;
  int table_p = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    int p = f[i];
    bool last = i + 1 == f.size();
    switch (p) {
      case 2: pass2<Wide>(L, n, span, inv, W); break;
      case 4: inv ? pass4<Wide, true>(L, n, span, W) : pass4<Wide, false>(L, n, span, W); break;
      case 3: pass3<Wide>(L, n, span, inv); break;
      case 5: pass5<Wide>(L, n, span, inv); break;
      default:
        if (p >= kChirpMinFactor)
          pass_chirp(L, n, span, p, inv, W);
        else
          pass_odd(L, n, span, p, inv, W, table_p);
    }
    if (!last && p != 2 && p != 4) rotate_outputs<Wide>(L, n, span, p, inv, W);
    span /= p;
  }
  reorder(L, n, f, kt, W);
}

// a = from * scale, real and imaginary parts alike, as one run of floats
// (from is a itself, or a copy of the same size).
inline void scale_parts(const cplx* from, std::span<cplx> a, float scale) {
  const float* in = reinterpret_cast<const float*>(from);
  float* parts = reinterpret_cast<float*>(a.data());
  for (std::size_t i = 0; i < 2 * a.size(); ++i) parts[i] = in[i] * scale;
}

#if BRTL_WIDE
BRTL_WIDE_TARGET __attribute__((flatten)) void scale_wide(const cplx* from, std::span<cplx> a, float scale) {
  scale_parts(from, a, scale);
}

// The wide road, compiled for processors with 256-bit vectors and taken
// when the processor running the program has them.
BRTL_WIDE_TARGET __attribute__((flatten)) void transform_wide(std::span<cplx> a, std::int64_t ntot, int n,
                                                             std::int64_t nspan, bool inv, Workspace& W) {
  transform_road<true>(a, ntot, n, nspan, inv, W);
}
#else
void scale_wide(const cplx* from, std::span<cplx> a, float scale) { scale_parts(from, a, scale); }
void transform_wide(std::span<cplx> a, std::int64_t ntot, int n, std::int64_t nspan, bool inv, Workspace& W) {
  transform_road<false>(a, ntot, n, nspan, inv, W);
}
#endif

// Every line of a smooth length through its plan, the values read from
// `from` (a itself, or an array laid out alike) multiplied by scale and the
// results written to a; lines whose elements lie jc apart go several side
// by side or through a contiguous copy, and a line gives the same values
// wherever its elements lie.
void smooth_lines(std::span<cplx> a, const cplx* from, float scale, std::int64_t ntot, int n, std::int64_t nspan,
                  bool inv, const detail::SmoothPlan& plan, Workspace& W) {
  const bool wide = brtl::wide_road();
  const std::int64_t jc = nspan / n, nb = ntot / nspan;
  float* work = W.smooth_work.get();
  for (std::int64_t b = 0; b < nb; ++b) {
    cplx* base = a.data() + nspan * b;
    const cplx* in = from + nspan * b;
    if (jc == 1) {
      plan.run(base, in, scale, inv, wide, work);
      continue;
    }
    // Lines side by side where the length allows, the rest one at a time.
    std::int64_t c =
        n <= detail::SmoothPlan::kLinesMax ? plan.run_lines(base, in, scale, jc, jc, inv, wide, work) : 0;
    cplx* g = W.gathered.get();
    for (; c < jc; ++c) {
      for (std::int64_t j = 0; j < n; ++j) g[j] = in[c + jc * j];
      plan.run(g, g, scale, inv, wide, work);
      for (std::int64_t j = 0; j < n; ++j) base[c + jc * j] = g[j];
    }
  }
}

void transform(std::span<cplx> a, std::int64_t ntot, int n, std::int64_t nspan, bool inv, Workspace& W) {
  if (n < 2) return;
  if (const detail::SmoothPlan* plan = W.smooth_of(n)) {
    smooth_lines(a, a.data(), 1.0f, ntot, n, nspan, inv, *plan, W);
    return;
  }
  if (brtl::wide_road())
    transform_wide(a, ntot, n, nspan, inv, W);
  else
    transform_road<false>(a, ntot, n, nspan, inv, W);
}

[[noreturn]] void fatal(const std::string& what) {
  std::fprintf(stderr, " FFT: %s\n", what.c_str());
  brtl::stop(1);
}

bool reserve_for(Workspace& W, std::span<const int> dims_n, std::span<const std::int64_t> dims_jc) {
  int maxf = 1, maxn = 1;
  std::vector<int> primes;
  std::int64_t maxjc = 1;
  std::size_t smooth_work = 0, smooth_line = 0;
  for (std::size_t i = 0; i < dims_n.size(); ++i) {
    int n = dims_n[i];
    if (n < 2) continue;
    if (detail::SmoothPlan::smooth_length(n)) {
      try {
        W.reserve_smooth(n, dims_jc[i], smooth_work, smooth_line);
      } catch (const std::bad_alloc&) {
        return false;
      } catch (const std::length_error&) {
        return false;
      }
      continue;
    }
    int mf = 0;
    needs(n, mf, primes);
    maxf = std::max(maxf, mf);
    maxn = std::max(maxn, n);
    maxjc = std::max(maxjc, dims_jc[i]);
  }
  try {
    if (maxn > 1) W.reserve(maxf, maxn, maxjc, primes);  // a dimension takes the passes
    if (smooth_work > 0) W.smooth_work.reset(smooth_work);
    if (smooth_line > 0) W.gathered.reset(smooth_line);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

}  // namespace

void Transform_Dimension(std::span<cplx> a, std::int64_t ntot, int n, std::int64_t nspan,
                         bool inv, int* stat) {
  if (n < 2) return;
  if (nspan < n || nspan % n != 0 || ntot < nspan || ntot % nspan != 0 ||
      static_cast<std::int64_t>(a.size()) < ntot) {
    if (stat) {
      *stat = fft_bad_argument;
      return;
    }
    fatal("the lengths given to Transform_Dimension do not describe the array");
  }
  Workspace W;
  int nn[1] = {n};
  std::int64_t jj[1] = {nspan / n};
  if (!reserve_for(W, nn, jj)) {
    if (stat) {
      *stat = fft_no_storage;
      return;
    }
    fatal("the work storage of the transform could not be allocated");
  }
  transform(a, ntot, n, nspan, inv, W);
  if (stat) *stat = fft_ok;
}

namespace {

// FFT_In_Place on a, or, with from, on a copy of from (a array of a's size)
// made into a as the scaling goes.  False when a has not been written.
bool transform_array(std::span<cplx> a, const cplx* from, std::span<const int> shape,
                     std::optional<std::span<const int>> dim, std::optional<bool> inv, int* stat) {
  const bool backward = inv.value_or(false);
  auto fail = [&](int code, const char* what) {
    if (stat) {
      *stat = code;
      return false;
    }
    fatal(what);
  };
  std::int64_t ntot = 1;
  for (int n : shape) {
    if (n < 0) return fail(fft_bad_argument, "a negative array length was given");
    ntot *= n;
    if (ntot > static_cast<std::int64_t>(a.size()) && n != 0)
      return fail(fft_bad_argument, "the array is smaller than its shape");
  }
  if (ntot != static_cast<std::int64_t>(a.size()))
    return fail(fft_bad_argument, "the array size differs from its shape");
  Few<int> work;
  if (dim) {
    std::size_t k = std::min(dim->size(), shape.size());
    for (std::size_t i = 0; i < k; ++i) {
      int e = (*dim)[i];
      if (e < 1 || e > static_cast<int>(shape.size()))
        return fail(fft_bad_argument, "a dimension to transform lies outside the rank");
      work.push_back(e);
    }
  } else {
    for (std::size_t e = 1; e <= shape.size(); ++e) work.push_back(static_cast<int>(e));
  }
  if (stat) *stat = fft_ok;
  if (work.empty()) return false;
  Few<int> ns;
  Few<std::int64_t> jcs, spans;
  double d = 1.0;
  for (int e : work) {
    std::int64_t nspan = 1;
    for (int i = 0; i < e; ++i) nspan *= shape[i];
    int n = shape[e - 1];
    ns.push_back(n);
    spans.push_back(nspan);
    jcs.push_back(n > 0 ? nspan / n : 1);
    d *= n;
  }
  Workspace W;
  if (!reserve_for(W, ns, jcs))
    return fail(fft_no_storage, "the work storage of the transform could not be allocated");
  if (ntot == 0) return false;
  const float scale = std::sqrt(1.0f / static_cast<float>(d));
  if (!from) from = a.data();
  std::size_t first = 0;
  if (const detail::SmoothPlan* plan = ns[0] >= 2 ? W.smooth_of(ns[0]) : nullptr) {
    // The first dimension takes the scale (and the copy) as its values come
    // in, instead of a sweep of its own.
    smooth_lines(a, from, scale, ntot, ns[0], spans[0], backward, *plan, W);
    first = 1;
  } else if (brtl::wide_road()) {
    scale_wide(from, a, scale);
  } else {
    scale_parts(from, a, scale);
  }
  for (std::size_t i = first; i < work.size(); ++i) transform(a, ntot, ns[i], spans[i], backward, W);
  return true;
}

}  // namespace

void FFT_In_Place(std::span<cplx> a, std::span<const int> shape, std::optional<std::span<const int>> dim,
                  std::optional<bool> inv, int* stat) {
  transform_array(a, nullptr, shape, dim, inv, stat);
}

namespace {

// The result's n values, cleared (a vector's values are made as it grows;
// the transform or the copy then writes every one).  On the wide road the
// clearing takes 256-bit stores, half as many as the portable road's.
void size_result(std::vector<cplx>& v, std::size_t n) { v.resize(n); }
#if BRTL_WIDE
BRTL_WIDE_TARGET __attribute__((flatten)) void size_result_wide(std::vector<cplx>& v, std::size_t n) {
  v.resize(n);
}
#else
void size_result_wide(std::vector<cplx>& v, std::size_t n) { size_result(v, n); }
#endif

}  // namespace

template <int R>
CArray<R> FFT(const CView<R>& x, std::optional<std::span<const int>> dim, std::optional<bool> inv,
              int* stat) {
  CArray<R> r;
  r.shape = x.shape;
  std::int64_t ntot = 1;
  for (int n : x.shape) ntot *= std::max(n, 0);
  // Copy in column-major order through the view's strides; a view
  // contiguous in that order is copied by the scaling of the transform (and
  // as it is when nothing is transformed).
  bool contiguous = true;
  std::ptrdiff_t expect = 1;
  for (int e = 0; e < R; ++e) {
    if (x.shape[e] > 1 && x.stride[e] != expect) contiguous = false;
    expect *= std::max(x.shape[e], 1);
  }
  if (brtl::wide_road())
    size_result_wide(r.data, static_cast<std::size_t>(ntot));
  else
    size_result(r.data, static_cast<std::size_t>(ntot));
  std::array<int, R> idx{};
  for (std::int64_t lin = contiguous ? ntot : 0; lin < ntot; ++lin) {
    std::ptrdiff_t off = 0;
    for (int e = 0; e < R; ++e) off += idx[e] * x.stride[e];
    r.data[lin] = x.data[off];
    for (int e = 0; e < R; ++e) {
      if (++idx[e] < x.shape[e]) break;
      idx[e] = 0;
    }
  }
  FFT_Last_Status = 0;
  const bool written = transform_array(r.data, contiguous ? x.data : nullptr,
                                       std::span<const int>(r.shape.data(), R), dim, inv, &FFT_Last_Status);
  if (contiguous && !written && ntot > 0) std::copy(x.data, x.data + ntot, r.data.begin());
  if (stat)
    *stat = FFT_Last_Status;
  else if (FFT_Last_Status == fft_no_storage)
    fatal("the work storage of the transform could not be allocated");
  else if (FFT_Last_Status != fft_ok)
    fatal("a dimension to transform lies outside the rank");
  return r;
}

template CArray<1> FFT<1>(const CView<1>&, std::optional<std::span<const int>>, std::optional<bool>, int*);
template CArray<2> FFT<2>(const CView<2>&, std::optional<std::span<const int>>, std::optional<bool>, int*);
template CArray<3> FFT<3>(const CView<3>&, std::optional<std::span<const int>>, std::optional<bool>, int*);
template CArray<4> FFT<4>(const CView<4>&, std::optional<std::span<const int>>, std::optional<bool>, int*);
template CArray<5> FFT<5>(const CView<5>&, std::optional<std::span<const int>>, std::optional<bool>, int*);
template CArray<6> FFT<6>(const CView<6>&, std::optional<std::span<const int>>, std::optional<bool>, int*);
template CArray<7> FFT<7>(const CView<7>&, std::optional<std::span<const int>>, std::optional<bool>, int*);

std::vector<cplx> FFT(const std::vector<cplx>& x, std::optional<std::span<const int>> dim,
                      std::optional<bool> inv, int* stat) {
  std::array<int, 1> shape{static_cast<int>(x.size())};
  return FFT<1>(column_major_view<1>(x.data(), shape), dim, inv, stat).data;
}

}  // namespace BRTL_FFT
