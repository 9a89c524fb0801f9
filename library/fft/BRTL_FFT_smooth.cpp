#include "BRTL_FFT_smooth.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "BRTL_FFT_plans.h"
#include "BRTL_FFT_vector_io.h"
#include "brtl_wide.h"

namespace BRTL_FFT::detail {
namespace {

using cplx = std::complex<float>;
using Stage = SmoothPlan::Stage;

// Four and eight floats: real or imaginary parts of neighbouring values.
// The same source serves one float, four (the portable road) and eight (the
// wide road); every value gets the same operations in the same order on
// each, so the roads agree bit for bit.
using v4 = float __attribute__((vector_size(16)));
using v8 = float __attribute__((vector_size(32)));

template <class V>
constexpr int lanes = sizeof(V) / sizeof(float);

// Vector values go to and from the helpers by reference: a 256-bit value
// passed by value would take a different calling convention in the
// functions compiled for wide registers than in these, which are not.
using vector_io::load;
using vector_io::store;

template <class V>
inline void splat(V& v, float x) {
  if constexpr (std::is_same_v<V, float>)
    v = x;
  else if constexpr (lanes<V> == 4)
    v = V{x, x, x, x};
  else
    v = V{x, x, x, x, x, x, x, x};
}

// Complex values stored as (real, imaginary) pairs, split into parts and
// joined again.
inline void split(const float* f, float& r, float& i) {
  r = f[0];
  i = f[1];
}
inline void split(const float* f, v4& r, v4& i) {
  v4 a, b;
  load(a, f);
  load(b, f + 4);
  r = __builtin_shufflevector(a, b, 0, 2, 4, 6);
  i = __builtin_shufflevector(a, b, 1, 3, 5, 7);
}
inline void split(const float* f, v8& r, v8& i) {
  v8 a, b;
  load(a, f);
  load(b, f + 8);
  // Within each half first (values 0, 1, 4, 5 of r in the low half, 2, 3,
  // 6, 7 in the high one), then the middle quarters exchanged: two cheap
  // steps where a single shuffle across the halves takes three.
  const v8 p = __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14);
  const v8 q = __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
  using d4 = double __attribute__((vector_size(32)));
  d4 pd, qd;
  std::memcpy(&pd, &p, sizeof p);
  std::memcpy(&qd, &q, sizeof q);
  pd = __builtin_shufflevector(pd, pd, 0, 2, 1, 3);
  qd = __builtin_shufflevector(qd, qd, 0, 2, 1, 3);
  std::memcpy(&r, &pd, sizeof r);
  std::memcpy(&i, &qd, sizeof i);
}
inline void join(float* f, const float& r, const float& i) {
  f[0] = r;
  f[1] = i;
}
inline void join(float* f, const v4& r, const v4& i) {
  store(f, __builtin_shufflevector(r, i, 0, 4, 1, 5));
  store(f + 4, __builtin_shufflevector(r, i, 2, 6, 3, 7));
}
inline void join(float* f, const v8& r, const v8& i) {
  store(f, __builtin_shufflevector(r, i, 0, 8, 1, 9, 2, 10, 3, 11));
  store(f + 8, __builtin_shufflevector(r, i, 4, 12, 5, 13, 6, 14, 7, 15));
}

// A work line of split parts (the imaginary ones w floats after the real
// ones, so that one address serves both parts of a value), and the caller's
// line of complex values.
struct Split {
  float* re;
  std::int64_t w;
  float* im() const { return re + w; }
  template <class V>
  void get(std::int64_t i, V& r, V& m) const {
    const float* a = re + i;
    load(r, a);
    load(m, a + w);
  }
  template <class V>
  void put(std::int64_t i, const V& r, const V& m) const {
    float* a = re + i;
    store(a, r);
    store(a + w, m);
  }
};
struct Joined {
  cplx* z;
  template <class V>
  void get(std::int64_t i, V& r, V& m) const {
    split(reinterpret_cast<const float*>(z + i), r, m);
  }
  template <class V>
  void put(std::int64_t i, const V& r, const V& m) const {
    join(reinterpret_cast<float*>(z + i), r, m);
  }
};

// Several lines side by side, one per lane: element i of the lane-l line at
// re[i*N + l] (N = lanes<V>); and the caller's lines, consecutive values of
// each element, element i of line l at z[i*jc + l].
template <int N>
struct Lanes {
  float* re;
  std::int64_t w;  // from the real parts to the imaginary ones
  template <class V>
  void get(std::int64_t i, V& r, V& m) const {
    const float* a = re + i * N;
    load(r, a);
    load(m, a + w);
  }
  template <class V>
  void put(std::int64_t i, const V& r, const V& m) const {
    float* a = re + i * N;
    store(a, r);
    store(a + w, m);
  }
};
struct Strided {
  cplx* z;
  std::int64_t jc;
  template <class V>
  void get(std::int64_t i, V& r, V& m) const {
    split(reinterpret_cast<const float*>(z + i * jc), r, m);
  }
  template <class V>
  void put(std::int64_t i, const V& r, const V& m) const {
    join(reinterpret_cast<float*>(z + i * jc), r, m);
  }
};

// Sources cheap to read twice: the work lines (the caller's lines, read
// by the first stage, may lie far apart and share sets of the cache).
template <class Src>
constexpr bool kWorkLine = false;
template <>
constexpr bool kWorkLine<Split> = true;
template <int N>
constexpr bool kWorkLine<Lanes<N>> = true;

// The caller's values read by the first stage, multiplied by a scale on the
// way in (as a scaling sweep before the transform would, value by value).
struct JoinedIn {
  const cplx* z;
  float scale;
  template <class V>
  void get(std::int64_t i, V& r, V& m) const {
    split(reinterpret_cast<const float*>(z + i), r, m);
    r = r * scale;
    m = m * scale;
  }
};
struct StridedIn {
  const cplx* z;
  std::int64_t jc;
  float scale;
  template <class V>
  void get(std::int64_t i, V& r, V& m) const {
    split(reinterpret_cast<const float*>(z + i * jc), r, m);
    r = r * scale;
    m = m * scale;
  }
};

// Constants of the radix-3, radix-5 and radix-8 butterflies, negative
// exponent.
struct Radix {
  float s3, c5a, s5a, c5b, s5b, h8;
  explicit Radix(bool inv) {
    const double sg = inv ? 1.0 : -1.0;
    h8 = static_cast<float>(std::sqrt(0.5));
    s3 = static_cast<float>(sg * std::sin(2.0 * M_PI / 3.0));
    c5a = static_cast<float>(std::cos(2.0 * M_PI / 5.0));
    s5a = static_cast<float>(sg * std::sin(2.0 * M_PI / 5.0));
    c5b = static_cast<float>(std::cos(4.0 * M_PI / 5.0));
    s5b = static_cast<float>(sg * std::sin(4.0 * M_PI / 5.0));
  }
};

// The 8-point transform of the values get(q, r, i) gives, q < 8, handed
// to put(k, r, i), output k, negative exponent (positive when Inv): the
// even outputs (the 4-point transform of the sums x[q] + x[q+4]), then the
// odd ones (of the differences rotated by exp(-+2 pi i q/8)), the inputs
// read again for the second half, so that only one half's values are held
// at a time.
template <class V, bool Inv, class Get, class Put>
inline void radix8(const Get& get, const Put& put, const Radix& c);

// The p-point transform of (xr, xi) in place, negative exponent (positive
// when Inv).
template <int P, bool Inv, class V>
inline void butterfly(V (&xr)[P], V (&xi)[P], const Radix& c) {
  if constexpr (P == 2) {
    const V ar = xr[0] + xr[1], ai = xi[0] + xi[1];
    xr[1] = xr[0] - xr[1];
    xi[1] = xi[0] - xi[1];
    xr[0] = ar;
    xi[0] = ai;
  } else if constexpr (P == 4) {
    const V s02r = xr[0] + xr[2], s02i = xi[0] + xi[2], d02r = xr[0] - xr[2], d02i = xi[0] - xi[2];
    const V s13r = xr[1] + xr[3], s13i = xi[1] + xi[3], d13r = xr[1] - xr[3], d13i = xi[1] - xi[3];
    xr[0] = s02r + s13r;
    xi[0] = s02i + s13i;
    xr[2] = s02r - s13r;
    xi[2] = s02i - s13i;
    if constexpr (!Inv) {  // d02 -+ i*d13
      xr[1] = d02r + d13i;
      xi[1] = d02i - d13r;
      xr[3] = d02r - d13i;
      xi[3] = d02i + d13r;
    } else {
      xr[1] = d02r - d13i;
      xi[1] = d02i + d13r;
      xr[3] = d02r + d13i;
      xi[3] = d02i - d13r;
    }
  } else if constexpr (P == 8) {
    V yr[8], yi[8];
    radix8<V, Inv>([&](int q, V& r, V& i) { r = xr[q]; i = xi[q]; },
                   [&](int q, const V& r, const V& i) { yr[q] = r; yi[q] = i; }, c);
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q) {
      xr[q] = yr[q];
      xi[q] = yi[q];
    }
  } else if constexpr (P == 3) {
    const V tr = xr[1] + xr[2], ti = xi[1] + xi[2];
    const V ur = xr[0] - 0.5f * tr, ui = xi[0] - 0.5f * ti;
    const V vr = c.s3 * (xr[1] - xr[2]), vi = c.s3 * (xi[1] - xi[2]);
    xr[0] = xr[0] + tr;
    xi[0] = xi[0] + ti;
    xr[1] = ur - vi;  // u + i*v
    xi[1] = ui + vr;
    xr[2] = ur + vi;  // u - i*v
    xi[2] = ui - vr;
  } else {
    static_assert(P == 5);
    const V t1r = xr[1] + xr[4], t1i = xi[1] + xi[4], d1r = xr[1] - xr[4], d1i = xi[1] - xi[4];
    const V t2r = xr[2] + xr[3], t2i = xi[2] + xi[3], d2r = xr[2] - xr[3], d2i = xi[2] - xi[3];
    const V u1r = xr[0] + c.c5a * t1r + c.c5b * t2r, u1i = xi[0] + c.c5a * t1i + c.c5b * t2i;
    const V v1r = c.s5a * d1r + c.s5b * d2r, v1i = c.s5a * d1i + c.s5b * d2i;
    const V u2r = xr[0] + c.c5b * t1r + c.c5a * t2r, u2i = xi[0] + c.c5b * t1i + c.c5a * t2i;
    const V v2r = c.s5b * d1r - c.s5a * d2r, v2i = c.s5b * d1i - c.s5a * d2i;
    xr[0] = xr[0] + t1r + t2r;
    xi[0] = xi[0] + t1i + t2i;
    xr[1] = u1r - v1i;
    xi[1] = u1i + v1r;
    xr[4] = u1r + v1i;
    xi[4] = u1i - v1r;
    xr[2] = u2r - v2i;
    xi[2] = u2i + v2r;
    xr[3] = u2r + v2i;
    xi[3] = u2i - v2r;
  }
}

template <class V, bool Inv, class Get, class Put>
inline void radix8(const Get& get, const Put& put, const Radix& c) {
  {
    V ar[4], ai[4];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      V pr, pi, qr, qi;
      get(q, pr, pi);
      get(q + 4, qr, qi);
      ar[q] = pr + qr;
      ai[q] = pi + qi;
    }
    butterfly<4, Inv>(ar, ai, c);
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) put(2 * q, ar[q], ai[q]);
  }
  V br[4], bi[4];
#pragma GCC unroll 4
  for (int q = 0; q < 4; ++q) {
    V pr, pi, qr, qi;
    get(q, pr, pi);
    get(q + 4, qr, qi);
    br[q] = pr - qr;
    bi[q] = pi - qi;
  }
  const V d1r = br[1], d1i = bi[1], d2r = br[2], d2i = bi[2], d3r = br[3], d3i = bi[3];
  if constexpr (!Inv) {  // times (1-i)/sqrt2, -i, (-1-i)/sqrt2
    br[1] = c.h8 * (d1r + d1i);
    bi[1] = c.h8 * (d1i - d1r);
    br[2] = d2i;
    bi[2] = -d2r;
    br[3] = c.h8 * (d3i - d3r);
    bi[3] = -(c.h8 * (d3r + d3i));
  } else {  // times (1+i)/sqrt2, i, (-1+i)/sqrt2
    br[1] = c.h8 * (d1r - d1i);
    bi[1] = c.h8 * (d1r + d1i);
    br[2] = -d2i;
    bi[2] = d2r;
    br[3] = -(c.h8 * (d3r + d3i));
    bi[3] = c.h8 * (d3r - d3i);
  }
  butterfly<4, Inv>(br, bi, c);
#pragma GCC unroll 4
  for (int q = 0; q < 4; ++q) put(2 * q + 1, br[q], bi[q]);
}

// (r, i) times (wr, wi), or times its conjugate when Inv (the tables hold
// the factors of the negative exponent).
template <bool Inv, class V>
inline void rotate(V& r, V& i, const V& wr, const V& wi) {
  if constexpr (!Inv) {
    const V t = r * wr - i * wi;
    i = r * wi + i * wr;
    r = t;
  } else {
    const V t = r * wr + i * wi;
    i = i * wr - r * wi;
    r = t;
  }
}

// Where the factor of power 1 of table entry e (e = j*tstep + lane) of a
// radix-p stage stands: the entries go in blocks of kTabledLanes, each
// block holding its factors of the powers 1..p-1 one after the other, so
// that the powers of one block lie kTabledLanes apart and one pointer
// reaches them all.
inline std::int64_t tabled(std::int64_t e, int p) {
  constexpr std::int64_t w = SmoothPlan::kTabledLanes;
  return e / w * w * (p - 1) + e % w;
}

// How a butterfly's outputs are rotated: not at all, by one factor for
// every lane, or by the lanes' own factors (tabled side by side).
enum Rotation { kNone, kShared, kPerLane };

// One butterfly on the values at in + q*sm, rotated by w^r as Rot says (the
// factor of power r at wr[(r-1)*tl], wi[(r-1)*tl]), to out + r*s.
template <class V, int P, bool Inv, Rotation Rot, class Src, class Dst>
inline void block(const Src& x, const Dst& y, std::int64_t in, std::int64_t sm, std::int64_t out, std::int64_t s,
                  const float* wr, const float* wi, const Radix& c) {
  constexpr std::int64_t tl = SmoothPlan::kTabledLanes;
  if constexpr (P == 8) {
    V xr[8], xi[8];  // the caller's values, read once
    if constexpr (!kWorkLine<Src>) {
#pragma GCC unroll 8
      for (int q = 0; q < 8; ++q) x.template get<V>(in + q * sm, xr[q], xi[q]);
    }
    radix8<V, Inv>([&](int q, V& r, V& i) {
                     if constexpr (kWorkLine<Src>) {
                       x.template get<V>(in + q * sm, r, i);
                     } else {
                       r = xr[q];
                       i = xi[q];
                     }
                   },
                   [&](int k, const V& r_in, const V& i_in) {
                     // by reference: a wide vector is no argument of a narrow call
                     V r = r_in, i = i_in;
                     if constexpr (Rot != kNone) {
                       if (k > 0) {
                         V fr, fi;
                         if constexpr (Rot == kPerLane) {
                           load(fr, wr + (k - 1) * tl);
                           load(fi, wi + (k - 1) * tl);
                         } else {
                           splat(fr, wr[(k - 1) * tl]);
                           splat(fi, wi[(k - 1) * tl]);
                         }
                         rotate<Inv>(r, i, fr, fi);
                       }
                     }
                     y.template put<V>(out + k * s, r, i);
                   },
                   c);
    return;
  }
  V xr[P], xi[P];
#pragma GCC unroll 8
  for (int q = 0; q < P; ++q) x.template get<V>(in + q * sm, xr[q], xi[q]);
  butterfly<P, Inv>(xr, xi, c);
  if constexpr (Rot != kNone) {
#pragma GCC unroll 8
    for (int r = 1; r < P; ++r) {
      V fr, fi;
      if constexpr (Rot == kPerLane) {
        load(fr, wr + (r - 1) * tl);
        load(fi, wi + (r - 1) * tl);
      } else {
        splat(fr, wr[(r - 1) * tl]);
        splat(fi, wi[(r - 1) * tl]);
      }
      rotate<Inv>(xr[r], xi[r], fr, fi);
    }
  }
#pragma GCC unroll 8
  for (int r = 0; r < P; ++r) y.template put<V>(out + r * s, xr[r], xi[r]);
}

// The outputs of radix-4 butterflies whose lanes are neighbouring positions
// t..t+N-1 (t = k + s*j) of a stage with s = 1, or s = 4 on eight lanes:
// output r of position (k, j) goes to k + s*(4*j + r).
inline void spread4(float* d, std::int64_t s, std::int64_t t, const v4 (&b)[4]) {
  (void)s;  // 1
  const v4 t0 = __builtin_shufflevector(b[0], b[1], 0, 4, 1, 5);
  const v4 t1 = __builtin_shufflevector(b[0], b[1], 2, 6, 3, 7);
  const v4 t2 = __builtin_shufflevector(b[2], b[3], 0, 4, 1, 5);
  const v4 t3 = __builtin_shufflevector(b[2], b[3], 2, 6, 3, 7);
  float* o = d + 4 * t;
  store(o, __builtin_shufflevector(t0, t2, 0, 1, 4, 5));
  store(o + 4, __builtin_shufflevector(t0, t2, 2, 3, 6, 7));
  store(o + 8, __builtin_shufflevector(t1, t3, 0, 1, 4, 5));
  store(o + 12, __builtin_shufflevector(t1, t3, 2, 3, 6, 7));
}
inline void spread4(float* d, std::int64_t s, std::int64_t t, const v8 (&b)[4]) {
  float* o = d + 4 * t;
  if (s == 4) {  // lanes 0-3 position j, lanes 4-7 position j+1
    store(o, __builtin_shufflevector(b[0], b[1], 0, 1, 2, 3, 8, 9, 10, 11));
    store(o + 8, __builtin_shufflevector(b[2], b[3], 0, 1, 2, 3, 8, 9, 10, 11));
    store(o + 16, __builtin_shufflevector(b[0], b[1], 4, 5, 6, 7, 12, 13, 14, 15));
    store(o + 24, __builtin_shufflevector(b[2], b[3], 4, 5, 6, 7, 12, 13, 14, 15));
    return;
  }
  const v8 t0 = __builtin_shufflevector(b[0], b[1], 0, 8, 1, 9, 4, 12, 5, 13);
  const v8 t1 = __builtin_shufflevector(b[0], b[1], 2, 10, 3, 11, 6, 14, 7, 15);
  const v8 t2 = __builtin_shufflevector(b[2], b[3], 0, 8, 1, 9, 4, 12, 5, 13);
  const v8 t3 = __builtin_shufflevector(b[2], b[3], 2, 10, 3, 11, 6, 14, 7, 15);
  const v8 u0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);  // positions 0, 4
  const v8 u1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);  // 1, 5
  const v8 u2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);  // 2, 6
  const v8 u3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);  // 3, 7
  store(o, __builtin_shufflevector(u0, u1, 0, 1, 2, 3, 8, 9, 10, 11));
  store(o + 8, __builtin_shufflevector(u2, u3, 0, 1, 2, 3, 8, 9, 10, 11));
  store(o + 16, __builtin_shufflevector(u0, u1, 4, 5, 6, 7, 12, 13, 14, 15));
  store(o + 24, __builtin_shufflevector(u2, u3, 4, 5, 6, 7, 12, 13, 14, 15));
}

// The outputs of radix-8 butterflies whose lanes are neighbouring positions
// t..t+N-1 of the first stage (s = 1): output r of position j goes to 8*j + r.
inline void spread8(float* d, std::int64_t t, const v4 (&b)[8]) {
  float* o = d + 8 * t;
  for (int h = 0; h < 2; ++h) {
    const v4* c = b + 4 * h;
    const v4 t0 = __builtin_shufflevector(c[0], c[1], 0, 4, 1, 5);
    const v4 t1 = __builtin_shufflevector(c[0], c[1], 2, 6, 3, 7);
    const v4 t2 = __builtin_shufflevector(c[2], c[3], 0, 4, 1, 5);
    const v4 t3 = __builtin_shufflevector(c[2], c[3], 2, 6, 3, 7);
    store(o + 4 * h, __builtin_shufflevector(t0, t2, 0, 1, 4, 5));
    store(o + 4 * h + 8, __builtin_shufflevector(t0, t2, 2, 3, 6, 7));
    store(o + 4 * h + 16, __builtin_shufflevector(t1, t3, 0, 1, 4, 5));
    store(o + 4 * h + 24, __builtin_shufflevector(t1, t3, 2, 3, 6, 7));
  }
}
inline void spread8(float* d, std::int64_t t, const v8 (&b)[8]) {
  float* o = d + 8 * t;
  v8 u[8];
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    const v8* c = b + 4 * h;
    const v8 t0 = __builtin_shufflevector(c[0], c[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const v8 t1 = __builtin_shufflevector(c[0], c[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const v8 t2 = __builtin_shufflevector(c[2], c[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const v8 t3 = __builtin_shufflevector(c[2], c[3], 2, 10, 3, 11, 6, 14, 7, 15);
    u[4 * h] = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);  // positions 0, 4
    u[4 * h + 1] = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);  // 1, 5
    u[4 * h + 2] = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);  // 2, 6
    u[4 * h + 3] = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);  // 3, 7
  }
#pragma GCC unroll 4
  for (int l = 0; l < 4; ++l) {
    store(o + 8 * l, __builtin_shufflevector(u[l], u[l + 4], 0, 1, 2, 3, 8, 9, 10, 11));
    store(o + 8 * (l + 4), __builtin_shufflevector(u[l], u[l + 4], 4, 5, 6, 7, 12, 13, 14, 15));
  }
}

// One stage, N = lanes<V> values at a time: neighbouring k of one position
// j where s allows, else (radix 4 on short sub-transform spacings)
// neighbouring positions with their own rotation factors; what is left
// over one value at a time.

template <class V, int P, bool Inv, class Src, class Dst>
void stage(const Stage& S, const float* twr, const float* twi, const Src& x, const Dst& y, const Radix& c) {
  constexpr int N = lanes<V>;
  const std::int64_t s = S.s, m = S.m, sm = s * m;
  constexpr std::int64_t tl = SmoothPlan::kTabledLanes;
  if constexpr ((P == 4 || P == 8) && N > 1 && std::is_same_v<Dst, Split>) {
    if (m > 1 && (s == 1 || (P == 4 && s == 4 && N == 8))) {
      std::int64_t t = 0;
      for (; t + N <= sm; t += N) {
        V xr[P], xi[P];
#pragma GCC unroll 8
        for (int q = 0; q < P; ++q) x.template get<V>(t + q * sm, xr[q], xi[q]);
        butterfly<P, Inv>(xr, xi, c);
#pragma GCC unroll 8
        for (int r = 1; r < P; ++r) {
          V wr, wi;
          load(wr, twr + S.tw + tabled(t, P) + (r - 1) * tl);
          load(wi, twi + S.tw + tabled(t, P) + (r - 1) * tl);
          rotate<Inv>(xr[r], xi[r], wr, wi);
        }
        if constexpr (P == 4) {
          spread4(y.re, s, t, xr);
          spread4(y.im(), s, t, xi);
        } else {
          spread8(y.re, t, xr);
          spread8(y.im(), t, xi);
        }
      }
      for (; t < sm; ++t) {
        const std::int64_t k = t % s, j = t / s, e = static_cast<std::int64_t>(S.tw) + tabled(j * S.tstep, P);
        block<float, P, Inv, kShared>(x, y, t, sm, k + s * P * j, s, twr + e, twi + e, c);
      }
      return;
    }
  }
  if constexpr (P == 8 && N > 1) {
    if (m > 1 && s == 8) {  // N neighbouring k of one position, its factors tabled per lane
      for (std::int64_t t = 0; t < sm; t += N) {
        const std::int64_t k = t % 8, j = t / 8;
        const float *tr = twr + S.tw + tabled(t, P), *ti = twi + S.tw + tabled(t, P);
        radix8<V, Inv>([&](int q, V& r, V& i) { x.template get<V>(t + q * sm, r, i); },
                       [&](int o, const V& r_in, const V& i_in) {
                         V r = r_in, i = i_in;
                         if (o > 0) {
                           V wr, wi;
                           load(wr, tr + (o - 1) * tl);
                           load(wi, ti + (o - 1) * tl);
                           rotate<Inv>(r, i, wr, wi);
                         }
                         y.template put<V>(k + 8 * (8 * j + o), r, i);
                       },
                       c);
      }
      return;
    }
  }
  if (m == 1) {  // the last stage: no rotation
    std::int64_t k = 0;
    if constexpr (N > 1)
      for (; k + N <= s; k += N) block<V, P, Inv, kNone>(x, y, k, sm, k, s, twr, twi, c);
    for (; k < s; ++k) block<float, P, Inv, kNone>(x, y, k, sm, k, s, twr, twi, c);
    return;
  }
  for (std::int64_t j = 0; j < m; ++j) {
    const float* wr = twr + S.tw + tabled(j * S.tstep, P);
    const float* wi = twi + S.tw + tabled(j * S.tstep, P);
    std::int64_t k = 0;
    if constexpr (N > 1) {
      if (S.tstep == SmoothPlan::kTabledLanes)
        for (; k + N <= s; k += N) block<V, P, Inv, kPerLane>(x, y, k + s * j, sm, k + s * P * j, s, wr, wi, c);
      else
        for (; k + N <= s; k += N) block<V, P, Inv, kShared>(x, y, k + s * j, sm, k + s * P * j, s, wr, wi, c);
    }
    for (; k < s; ++k) block<float, P, Inv, kShared>(x, y, k + s * j, sm, k + s * P * j, s, wr, wi, c);
  }
}

template <class V, bool Inv, class Src, class Dst>
void stage_of(const Stage& S, const float* twr, const float* twi, const Src& x, const Dst& y, const Radix& c) {
  switch (S.p) {
    case 2: stage<V, 2, Inv>(S, twr, twi, x, y, c); break;
    case 3: stage<V, 3, Inv>(S, twr, twi, x, y, c); break;
    case 4: stage<V, 4, Inv>(S, twr, twi, x, y, c); break;
    case 8: stage<V, 8, Inv>(S, twr, twi, x, y, c); break;
    default: stage<V, 5, Inv>(S, twr, twi, x, y, c); break;
  }
}

// The stages from the caller's line (in, scaled) to work line A, between A
// and B, and into the caller's line e (there are at least two).
template <class V, bool Inv>
void run_road(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e, const cplx* in,
              float scale, float* work, std::int64_t n) {
  const std::int64_t w = n + SmoothPlan::kPad;
  const Split A{work, w}, B{work + 2 * w, w};
  const JoinedIn source{in, scale};
  const Joined line{e};
  const Radix c(Inv);
  const std::size_t last = stages.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    const Split& from = i % 2 == 1 ? A : B;
    const Split& to = i % 2 == 0 ? A : B;
    if (i == 0 && scale == 1.0f)  // nothing to scale
      stage_of<V, Inv>(stages[i], twr, twi, Joined{const_cast<cplx*>(in)}, to, c);
    else if (i == 0)
      stage_of<V, Inv>(stages[i], twr, twi, source, to, c);
    else if (i == last)
      stage_of<V, Inv>(stages[i], twr, twi, from, line, c);
    else
      stage_of<V, Inv>(stages[i], twr, twi, from, to, c);
  }
}

// One stage of N lines side by side: every value is a vector of one
// element of each line, so the lines get the operations that one line alone
// gets.
template <class V, int P, bool Inv, class Src, class Dst>
void stage_lines(const Stage& S, const float* twr, const float* twi, const Src& x, const Dst& y, const Radix& c) {
  const std::int64_t s = S.s, m = S.m, sm = s * m;
  if (m == 1) {  // the last stage: no rotation
    for (std::int64_t k = 0; k < s; ++k) block<V, P, Inv, kNone>(x, y, k, sm, k, s, twr, twi, c);
    return;
  }
  for (std::int64_t j = 0; j < m; ++j) {
    const float* wr = twr + S.tw + tabled(j * S.tstep, P);
    const float* wi = twi + S.tw + tabled(j * S.tstep, P);
    if (S.tstep == SmoothPlan::kTabledLanes)
      for (std::int64_t k = 0; k < s; ++k)
        block<V, P, Inv, kPerLane>(x, y, k + s * j, sm, k + s * P * j, s, wr, wi, c);
    else
      for (std::int64_t k = 0; k < s; ++k)
        block<V, P, Inv, kShared>(x, y, k + s * j, sm, k + s * P * j, s, wr, wi, c);
  }
}

template <class V, bool Inv, class Src, class Dst>
void stage_lines_of(const Stage& S, const float* twr, const float* twi, const Src& x, const Dst& y,
                    const Radix& c) {
  switch (S.p) {
    case 2: stage_lines<V, 2, Inv>(S, twr, twi, x, y, c); break;
    case 3: stage_lines<V, 3, Inv>(S, twr, twi, x, y, c); break;
    case 4: stage_lines<V, 4, Inv>(S, twr, twi, x, y, c); break;
    case 8: stage_lines<V, 8, Inv>(S, twr, twi, x, y, c); break;
    default: stage_lines<V, 5, Inv>(S, twr, twi, x, y, c); break;
  }
}

// The lines e, e+1, ..., e+count-1 (count a multiple of N), elements jc
// apart, N at a time: from the caller's lines (those at in, scaled) to work
// lines A, between A and B, and back.
template <class V, bool Inv>
void run_lines_road(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e,
                    const cplx* in, float scale, std::int64_t jc, std::int64_t count, float* work,
                    std::int64_t n) {
  constexpr int N = lanes<V>;
  const std::int64_t w = N * (n + SmoothPlan::kLanesPad);
  const Lanes<N> A{work, w}, B{work + 2 * w, w};
  const Radix c(Inv);
  const std::size_t last = stages.size() - 1;
  for (std::int64_t l = 0; l + N <= count; l += N) {
    const StridedIn source{in + l, jc, scale};
    const Strided line{e + l, jc};
    for (std::size_t i = 0; i <= last; ++i) {
      const Lanes<N>& from = i % 2 == 1 ? A : B;
      const Lanes<N>& to = i % 2 == 0 ? A : B;
      if (i == 0 && scale == 1.0f)  // nothing to scale
        stage_lines_of<V, Inv>(stages[i], twr, twi, Strided{const_cast<cplx*>(in + l), jc}, to, c);
      else if (i == 0)
        stage_lines_of<V, Inv>(stages[i], twr, twi, source, to, c);
      else if (i == last)
        stage_lines_of<V, Inv>(stages[i], twr, twi, from, line, c);
      else
        stage_lines_of<V, Inv>(stages[i], twr, twi, from, to, c);
    }
  }
}

// Lines whose elements lie a page or more apart go a tile at a time: the
// T lines c..c+T-1 copied into a tile (element j of line l at tile[j*T+l]),
// transformed there as above and copied back. Each element of a tile takes
// a run of T values at one address, where the lines side by side took one
// cache line at each of n addresses (pages) for every N lines, twice; the
// values are those of the lines where they lie.
template <class V, int T>
inline void copy_run(cplx* to, const cplx* from) {
  constexpr int floats = 2 * T, step = lanes<V>;
  const float* f = reinterpret_cast<const float*>(from);
  float* t = reinterpret_cast<float*>(to);
#pragma GCC unroll 16
  for (int i = 0; i < floats; i += step) {
    V v;
    load(v, f + i);
    store(t + i, v);
  }
}

template <class V, bool Inv, int T>
void run_tiles_road(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e, const cplx* in,
                    float scale, std::int64_t jc, std::int64_t count, float* work, std::int64_t n, cplx* tile) {
  for (std::int64_t c = 0; c + T <= count; c += T) {
    for (std::int64_t j = 0; j < n; ++j) copy_run<V, T>(tile + j * T, in + c + j * jc);
    run_lines_road<V, Inv>(stages, twr, twi, tile, tile, scale, T, T, work, n);
    for (std::int64_t j = 0; j < n; ++j) copy_run<V, T>(e + c + j * jc, tile + j * T);
  }
}

// The tiles of run_tiles_road, T = tile_lines(n).
template <class V, bool Inv>
void tiles_road(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e, const cplx* in,
                float scale, std::int64_t jc, std::int64_t count, float* work, std::int64_t n, cplx* tile) {
  if (SmoothPlan::tile_lines(n) == 32)
    run_tiles_road<V, Inv, 32>(stages, twr, twi, e, in, scale, jc, count, work, n, tile);
  else
    run_tiles_road<V, Inv, 16>(stages, twr, twi, e, in, scale, jc, count, work, n, tile);
}

void run_lines_portable(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e,
                        const cplx* in, float scale, std::int64_t jc, std::int64_t count, bool inv, float* work,
                        std::int64_t n) {
  if (inv)
    run_lines_road<v4, true>(stages, twr, twi, e, in, scale, jc, count, work, n);
  else
    run_lines_road<v4, false>(stages, twr, twi, e, in, scale, jc, count, work, n);
}

void run_tiles_portable(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e,
                        const cplx* in, float scale, std::int64_t jc, std::int64_t count, bool inv, float* work,
                        std::int64_t n, cplx* tile) {
  if (inv)
    tiles_road<v4, true>(stages, twr, twi, e, in, scale, jc, count, work, n, tile);
  else
    tiles_road<v4, false>(stages, twr, twi, e, in, scale, jc, count, work, n, tile);
}

#if BRTL_WIDE
BRTL_WIDE_TARGET __attribute__((flatten)) void run_lines_wide(const std::vector<Stage>& stages, const float* twr,
                                                             const float* twi, cplx* e, const cplx* in,
                                                             float scale, std::int64_t jc, std::int64_t count,
                                                             bool inv, float* work, std::int64_t n) {
  if (inv)
    run_lines_road<v8, true>(stages, twr, twi, e, in, scale, jc, count, work, n);
  else
    run_lines_road<v8, false>(stages, twr, twi, e, in, scale, jc, count, work, n);
}
BRTL_WIDE_TARGET __attribute__((flatten)) void run_tiles_wide(const std::vector<Stage>& stages, const float* twr,
                                                             const float* twi, cplx* e, const cplx* in,
                                                             float scale, std::int64_t jc, std::int64_t count,
                                                             bool inv, float* work, std::int64_t n, cplx* tile) {
  if (inv)
    tiles_road<v8, true>(stages, twr, twi, e, in, scale, jc, count, work, n, tile);
  else
    tiles_road<v8, false>(stages, twr, twi, e, in, scale, jc, count, work, n, tile);
}
#else
void run_lines_wide(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e,
                    const cplx* in, float scale, std::int64_t jc, std::int64_t count, bool inv, float* work,
                    std::int64_t n) {
  run_lines_portable(stages, twr, twi, e, in, scale, jc, count, inv, work, n);
}
void run_tiles_wide(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e,
                    const cplx* in, float scale, std::int64_t jc, std::int64_t count, bool inv, float* work,
                    std::int64_t n, cplx* tile) {
  run_tiles_portable(stages, twr, twi, e, in, scale, jc, count, inv, work, n, tile);
}
#endif

void run_portable(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e, const cplx* in,
                  float scale, bool inv, float* work, std::int64_t n) {
  if (inv)
    run_road<v4, true>(stages, twr, twi, e, in, scale, work, n);
  else
    run_road<v4, false>(stages, twr, twi, e, in, scale, work, n);
}

#if BRTL_WIDE
BRTL_WIDE_TARGET __attribute__((flatten)) void run_wide(const std::vector<Stage>& stages, const float* twr,
                                                       const float* twi, cplx* e, const cplx* in, float scale,
                                                       bool inv, float* work, std::int64_t n) {
  if (inv)
    run_road<v8, true>(stages, twr, twi, e, in, scale, work, n);
  else
    run_road<v8, false>(stages, twr, twi, e, in, scale, work, n);
}
#else
void run_wide(const std::vector<Stage>& stages, const float* twr, const float* twi, cplx* e, const cplx* in,
              float scale, bool inv, float* work, std::int64_t n) {
  run_portable(stages, twr, twi, e, in, scale, inv, work, n);
}
#endif

}  // namespace

bool SmoothPlan::smooth_length(int n) {
  if (n < 16 || n % 16 != 0 || n > kSmoothMax) return false;
  for (int f : {2, 3, 5})
    while (n % f == 0) n /= f;
  return n == 1;
}

SmoothPlan::SmoothPlan(int n) : n_(n) {
  int twos = 0, threes = 0, fives = 0;
  for (int k = n; k > 1;) {
    if (k % 2 == 0) {
      ++twos;
      k /= 2;
    } else if (k % 3 == 0) {
      ++threes;
      k /= 3;
    } else {
      ++fives;
      k /= 5;
    }
  }
  // The twos of a power of two as radix 8 (four or more of them, so the
  // first stage is one), with a 4 or a 2 for what is left; beside threes or
  // fives they stay radix 4 (then one 2), which takes fewer operations with
  // the stages of 3 and 5 that follow.
  std::vector<int> radices;
  if (threes + fives == 0) {
    radices.assign(static_cast<std::size_t>(twos / 3), 8);
    if (twos % 3 == 2) radices.push_back(4);
    if (twos % 3 == 1) radices.push_back(2);
  } else {
    radices.assign(static_cast<std::size_t>(twos / 2), 4);
    if (twos % 2) radices.push_back(2);
  }
  radices.insert(radices.end(), static_cast<std::size_t>(threes), 3);
  radices.insert(radices.end(), static_cast<std::size_t>(fives), 5);
  std::int64_t s = 1, len = n;
  std::size_t size = 0;
  for (int p : radices) {
    Stage S;
    S.p = p;
    S.s = s;
    S.m = len / p;
    // Every lane reads its own factor: where the lanes run across positions
    // (s < 8) the factor of position j stands s times, else kTabledLanes
    // times, once for each lane of the widest road.
    const std::int64_t step = S.m == 1 ? 1 : s < kTabledLanes ? s : kTabledLanes;
    S.tlen = step * S.m;
    S.tstep = step;
    S.tw = size;
    const std::int64_t blocks = (S.tlen + kTabledLanes - 1) / kTabledLanes;
    size += static_cast<std::size_t>((p - 1) * blocks * kTabledLanes);
    stages_.push_back(S);
    s *= p;
    len = S.m;
  }
  twr_.resize(size);
  twi_.resize(size);
  for (const Stage& S : stages_) {
    const std::int64_t len_s = S.p * S.m;
    for (int r = 1; r < S.p; ++r)
      for (std::int64_t e = 0; e < S.tlen; ++e) {
        const std::int64_t j = e / S.tstep;
        const double a = -2.0 * M_PI * static_cast<double>((j * r) % len_s) / static_cast<double>(len_s);
        const std::size_t at = S.tw + static_cast<std::size_t>(tabled(e, S.p) + (r - 1) * kTabledLanes);
        twr_[at] = static_cast<float>(std::cos(a));
        twi_[at] = static_cast<float>(std::sin(a));
      }
  }
}

void SmoothPlan::run(std::complex<float>* e, const std::complex<float>* in, float scale, bool inv, bool wide,
                     float* work) const {
  if (wide)
    run_wide(stages_, twr_.data(), twi_.data(), e, in, scale, inv, work, n_);
  else
    run_portable(stages_, twr_.data(), twi_.data(), e, in, scale, inv, work, n_);
}

std::int64_t SmoothPlan::run_lines(std::complex<float>* e, const std::complex<float>* in, float scale,
                                   std::int64_t jc, std::int64_t count, bool inv, bool wide, float* work) const {
  std::int64_t done = 0;
  if (jc >= kTileStride) {  // whole tiles, after the work lines
    const std::int64_t t = tile_lines(n_);
    done = count - count % t;
    cplx* tile = reinterpret_cast<cplx*>(work + lanes_size());
    if (done > 0 && wide)
      run_tiles_wide(stages_, twr_.data(), twi_.data(), e, in, scale, jc, done, inv, work, n_, tile);
    else if (done > 0)
      run_tiles_portable(stages_, twr_.data(), twi_.data(), e, in, scale, jc, done, inv, work, n_, tile);
  }
  const std::int64_t N = wide ? 8 : 4, rest = (count - done) - (count - done) % N;
  if (rest > 0 && wide)
    run_lines_wide(stages_, twr_.data(), twi_.data(), e + done, in + done, scale, jc, rest, inv, work, n_);
  else if (rest > 0)
    run_lines_portable(stages_, twr_.data(), twi_.data(), e + done, in + done, scale, jc, rest, inv, work, n_);
  return done + rest;
}

std::shared_ptr<const SmoothPlan> smooth_plan(int n) { return kept_plan<SmoothPlan>(n); }

}  // namespace BRTL_FFT::detail
