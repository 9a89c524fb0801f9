#include "BRTL_FFT_chirp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "BRTL_FFT_plans.h"
#include "BRTL_FFT_vector_io.h"
#include "brtl_wide.h"

namespace BRTL_FFT::detail {
namespace {

// Four doubles: four positions of one group, or one position of four groups.
using d4 = double __attribute__((vector_size(32)));

// Vector values go to and from the helpers by reference: a 256-bit value
// passed by value would take a different calling convention in the
// functions compiled for wide registers than in these, which are not.
using vector_io::load;
using vector_io::store;

// (xr + i xi) * (wr + i wi) in place.
template <class V>
inline void rotate(V& xr, V& xi, const V& wr, const V& wi) {
  const V r = xr * wr - xi * wi;
  xi = xr * wi + xi * wr;
  xr = r;
}

// The R-point transform with the negative exponent, in place on split parts.
template <int R, class V>
inline void dft(V* xr, V* xi) {
  if constexpr (R == 2) {
    const V tr = xr[0] - xr[1], ti = xi[0] - xi[1];
    xr[0] = xr[0] + xr[1];
    xi[0] = xi[0] + xi[1];
    xr[1] = tr;
    xi[1] = ti;
  } else if constexpr (R == 3) {
    constexpr double s = 0.86602540378443864676;  // sin(2 pi/3)
    const V tr = xr[1] + xr[2], ti = xi[1] + xi[2];
    const V ur = xr[0] - 0.5 * tr, ui = xi[0] - 0.5 * ti;
    const V vr = s * (xr[1] - xr[2]), vi = s * (xi[1] - xi[2]);
    xr[0] = xr[0] + tr;
    xi[0] = xi[0] + ti;
    xr[1] = ur + vi;
    xi[1] = ui - vr;
    xr[2] = ur - vi;
    xi[2] = ui + vr;
  } else if constexpr (R == 4) {
    const V s02r = xr[0] + xr[2], s02i = xi[0] + xi[2], d02r = xr[0] - xr[2], d02i = xi[0] - xi[2];
    const V s13r = xr[1] + xr[3], s13i = xi[1] + xi[3], d13r = xr[1] - xr[3], d13i = xi[1] - xi[3];
    xr[0] = s02r + s13r;
    xi[0] = s02i + s13i;
    xr[2] = s02r - s13r;
    xi[2] = s02i - s13i;
    xr[1] = d02r + d13i;  // d02 - i d13
    xi[1] = d02i - d13r;
    xr[3] = d02r - d13i;  // d02 + i d13
    xi[3] = d02i + d13r;
  } else {
    static_assert(R == 5);
    constexpr double c1 = 0.30901699437494742410, c2 = -0.80901699437494742410;  // cos(2 pi/5), cos(4 pi/5)
    constexpr double s1 = 0.95105651629515357212, s2 = 0.58778525229247312917;   // sin(2 pi/5), sin(4 pi/5)
    const V t1r = xr[1] + xr[4], t1i = xi[1] + xi[4], d1r = xr[1] - xr[4], d1i = xi[1] - xi[4];
    const V t2r = xr[2] + xr[3], t2i = xi[2] + xi[3], d2r = xr[2] - xr[3], d2i = xi[2] - xi[3];
    const V u1r = xr[0] + c1 * t1r + c2 * t2r, u1i = xi[0] + c1 * t1i + c2 * t2i;
    const V v1r = s1 * d1r + s2 * d2r, v1i = s1 * d1i + s2 * d2i;
    const V u2r = xr[0] + c2 * t1r + c1 * t2r, u2i = xi[0] + c2 * t1i + c1 * t2i;
    const V v2r = s2 * d1r - s1 * d2r, v2i = s2 * d1i - s1 * d2i;
    xr[0] = xr[0] + t1r + t2r;
    xi[0] = xi[0] + t1i + t2i;
    xr[1] = u1r + v1i;  // u1 - i v1
    xi[1] = u1i - v1r;
    xr[4] = u1r - v1i;
    xi[4] = u1i + v1r;
    xr[2] = u2r + v2i;  // u2 - i v2
    xi[2] = u2i - v2r;
    xr[3] = u2r - v2i;
    xi[3] = u2i + v2r;
  }
}

// One group position (or four neighbouring ones) of a stage: the
// decimation-in-frequency stage transforms, then rotates output t by
// w(j)^t; the decimation-in-time stage (its transpose) rotates input t, then
// transforms.  Position 0 of a span takes no rotation, and the table holds
// 1 there.
template <int R, bool Dit, class V>
inline void group(double* re, double* im, std::int64_t sp, const double* twr, const double* twi) {
  // The loops are unrolled so that the values stay in registers.
  V xr[R], xi[R], wr[R], wi[R];
#pragma GCC unroll 8
  for (int t = 0; t < R; ++t) {
    load(xr[t], re + t * sp);
    load(xi[t], im + t * sp);
  }
#pragma GCC unroll 8
  for (int t = 1; t < R; ++t) {
    load(wr[t], twr + (t - 1) * sp);
    load(wi[t], twi + (t - 1) * sp);
  }
  if constexpr (Dit) {
#pragma GCC unroll 8
    for (int t = 1; t < R; ++t) rotate(xr[t], xi[t], wr[t], wi[t]);
  }
  dft<R>(xr, xi);
  if constexpr (!Dit) {
#pragma GCC unroll 8
    for (int t = 1; t < R; ++t) rotate(xr[t], xi[t], wr[t], wi[t]);
  }
#pragma GCC unroll 8
  for (int t = 0; t < R; ++t) {
    store(re + t * sp, xr[t]);
    store(im + t * sp, xi[t]);
  }
}

template <int R, bool Dit>
inline void stage_r(double* re, double* im, std::int64_t m, std::int64_t sp, const double* twr, const double* twi) {
  for (std::int64_t k0 = 0; k0 < m; k0 += R * sp) {
    std::int64_t j = 0;
    for (; j + 4 <= sp; j += 4) group<R, Dit, d4>(re + k0 + j, im + k0 + j, sp, twr + j, twi + j);
    for (; j < sp; ++j) group<R, Dit, double>(re + k0 + j, im + k0 + j, sp, twr + j, twi + j);
  }
}

template <bool Dit>
inline void stage(int r, double* re, double* im, std::int64_t m, std::int64_t sp, const double* twr,
                  const double* twi) {
  switch (r) {
    case 2: stage_r<2, Dit>(re, im, m, sp, twr, twi); break;
    case 3: stage_r<3, Dit>(re, im, m, sp, twr, twi); break;
    case 4: stage_r<4, Dit>(re, im, m, sp, twr, twi); break;
    default: stage_r<5, Dit>(re, im, m, sp, twr, twi); break;
  }
}

// a(i)(q) <-> a(q)(i) for four vectors of four.
inline void transpose(d4* a) {
  const d4 t0 = __builtin_shufflevector(a[0], a[1], 0, 4, 2, 6), t1 = __builtin_shufflevector(a[0], a[1], 1, 5, 3, 7);
  const d4 t2 = __builtin_shufflevector(a[2], a[3], 0, 4, 2, 6), t3 = __builtin_shufflevector(a[2], a[3], 1, 5, 3, 7);
  a[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  a[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  a[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  a[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// The last forward stage (radix 4 on four consecutive values), the product
// with the kernel's transform and the first stage of the conjugate
// transform back, on blocks of four groups.  The conjugate transform runs as
// the plain one on the parts exchanged (conj(F) x = swap(F swap(x)) with
// swap(z) = i conj(z)), so that its stages read im as the real parts.
inline void middle(double* re, double* im, std::int64_t m, const double* kr, const double* ki) {
  std::int64_t k = 0;
  for (; k + 16 <= m; k += 16) {
    d4 xr[4], xi[4], wr[4], wi[4];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      load(xr[q], re + k + 4 * q);
      load(xi[q], im + k + 4 * q);
      load(wr[q], kr + k + 4 * q);
      load(wi[q], ki + k + 4 * q);
    }
    transpose(xr);
    transpose(xi);
    dft<4>(xr, xi);
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) rotate(xr[q], xi[q], wr[q], wi[q]);
    dft<4>(xi, xr);
    transpose(xr);
    transpose(xi);
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      store(re + k + 4 * q, xr[q]);
      store(im + k + 4 * q, xi[q]);
    }
  }
  for (; k < m; k += 4) {
    double xr[4], xi[4];
    for (int q = 0; q < 4; ++q) {
      xr[q] = re[k + q];
      xi[q] = im[k + q];
    }
    dft<4>(xr, xi);
    for (int q = 0; q < 4; ++q) rotate(xr[q], xi[q], kr[k + q], ki[k + q]);
    dft<4>(xi, xr);
    for (int q = 0; q < 4; ++q) {
      re[k + q] = xr[q];
      im[k + q] = xi[q];
    }
  }
}

// 2^a 3^b 5^c with a >= 2.
bool fast_length(std::int64_t m) {
  if (m % 4 != 0) return false;
  for (int f : {2, 3, 5})
    while (m % f == 0) m /= f;
  return m == 1;
}

// exp(-2 pi i k/m) for k < m, each from its own reduced angle.
void roots(std::int64_t m, std::vector<double>& c, std::vector<double>& s) {
  c.resize(static_cast<std::size_t>(m));
  s.resize(static_cast<std::size_t>(m));
  // The first eighth of the circle is evaluated; the rest follows by the
  // symmetries of cos and sin, exactly where m allows.
  for (std::int64_t k = 0; k < m; ++k) {
    // k/m = n/8 + f, |f| <= 1/16
    const std::int64_t oct = (8 * k + m / 2) / m;  // nearest eighth
    const double f = static_cast<double>(8 * k - oct * m) / static_cast<double>(8 * m);
    const double a = 2.0 * M_PI * f;
    const double ca = std::cos(a), sa = std::sin(a);
    // angle 2 pi (oct/8 + f); exp(-i angle)
    static constexpr double h = 0.70710678118654752440;
    double cr = 0, sr = 0;
    switch (oct & 7) {
      case 0: cr = ca; sr = sa; break;
      case 1: cr = h * (ca - sa); sr = h * (ca + sa); break;
      case 2: cr = -sa; sr = ca; break;
      case 3: cr = -h * (ca + sa); sr = h * (ca - sa); break;
      case 4: cr = -ca; sr = -sa; break;
      case 5: cr = -h * (ca - sa); sr = -h * (ca + sa); break;
      case 6: cr = sa; sr = -ca; break;
      default: cr = h * (ca + sa); sr = -h * (ca - sa); break;
    }
    c[static_cast<std::size_t>(k)] = cr;
    s[static_cast<std::size_t>(k)] = -sr;
  }
}

}  // namespace

std::int64_t ChirpPlan::convolution_length(int p) {
  std::int64_t m = 2 * static_cast<std::int64_t>(p) - 1;
  while (!fast_length(m)) ++m;
  return m;
}

ChirpPlan::ChirpPlan(int p) : p_(p), m_(convolution_length(p)) {
  // Stages: 5s and 3s on the long spans, a 2 when the power of two is odd,
  // then 4s, so that every span but the last holds a multiple of four
  // positions.
  std::vector<int> rad;
  std::int64_t k = m_;
  for (int f : {5, 3})
    while (k % f == 0) {
      rad.push_back(f);
      k /= f;
    }
  int twos = 0;
  while (k % 2 == 0) {
    ++twos;
    k /= 2;
  }
  if (twos % 2) rad.push_back(2);
  for (int i = 0; i < twos / 2; ++i) rad.push_back(4);
  std::vector<double> wc, ws;
  roots(m_, wc, ws);
  std::int64_t span = m_;
  std::size_t size = 0;
  for (int r : rad) {
    const std::int64_t sp = span / r;
    stages_.push_back({r, sp, size});
    if (sp > 1) size += 2 * static_cast<std::size_t>((r - 1) * sp);
    span = sp;
  }
  tw_.resize(size);
  for (const Stage& s : stages_) {
    if (s.sp == 1) continue;
    const std::int64_t step = m_ / (s.r * s.sp);
    double* twr = tw_.data() + s.tw;
    double* twi = twr + (s.r - 1) * s.sp;
    for (int t = 1; t < s.r; ++t)
      for (std::int64_t j = 0; j < s.sp; ++j) {
        const std::size_t e = static_cast<std::size_t>(j * t * step);
        twr[(t - 1) * s.sp + j] = wc[e];
        twi[(t - 1) * s.sp + j] = ws[e];
      }
  }
  // The chirp exp(-pi i u^2/p), u^2 taken modulo 2p.
  chirp_re_.resize(static_cast<std::size_t>(p));
  chirp_im_.resize(static_cast<std::size_t>(p));
  for (int u = 0; u < p; ++u) {
    const std::int64_t q = (static_cast<std::int64_t>(u) * u) % (2 * static_cast<std::int64_t>(p));
    const double a = -M_PI * static_cast<double>(q) / p;
    chirp_re_[u] = std::cos(a);
    chirp_im_[u] = std::sin(a);
  }
  // The kernel conj(c(v)) at v and m - v, transformed and divided by m.
  kern_re_.assign(static_cast<std::size_t>(m_), 0.0);
  kern_im_.assign(static_cast<std::size_t>(m_), 0.0);
  kern_re_[0] = chirp_re_[0];
  kern_im_[0] = -chirp_im_[0];
  for (int u = 1; u < p; ++u) {
    kern_re_[u] = kern_re_[m_ - u] = chirp_re_[u];
    kern_im_[u] = kern_im_[m_ - u] = -chirp_im_[u];
  }
  forward(kern_re_.data(), kern_im_.data(), true);
  const double scale = 1.0 / static_cast<double>(m_);
  for (std::int64_t i = 0; i < m_; ++i) {
    kern_re_[i] *= scale;
    kern_im_[i] *= scale;
  }
  // Within each full block of 16 the middle step takes value 4l+q at 4q+l.
  for (std::int64_t b = 0; b + 16 <= m_; b += 16)
    for (int q = 0; q < 4; ++q)
      for (int l = q + 1; l < 4; ++l) {
        std::swap(kern_re_[b + 4 * q + l], kern_re_[b + 4 * l + q]);
        std::swap(kern_im_[b + 4 * q + l], kern_im_[b + 4 * l + q]);
      }
}

// The forward stages (all, or all but the last when !last); the last one
// has radix 4 on four consecutive values and takes no rotation.
void ChirpPlan::forward(double* re, double* im, bool last) const {
  for (std::size_t i = 0; i + (last ? 0 : 1) < stages_.size(); ++i) {
    const Stage& s = stages_[i];
    const double* twr = tw_.data() + s.tw;
    if (s.sp == 1) {
      for (std::int64_t k = 0; k < m_; k += 4) {
        double xr[4], xi[4];
        for (int q = 0; q < 4; ++q) {
          xr[q] = re[k + q];
          xi[q] = im[k + q];
        }
        dft<4>(xr, xi);
        for (int q = 0; q < 4; ++q) {
          re[k + q] = xr[q];
          im[k + q] = xi[q];
        }
      }
      continue;
    }
    stage<false>(s.r, re, im, m_, s.sp, twr, twr + (s.r - 1) * s.sp);
  }
}

// The cyclic convolution of (re, im) with the kernel, in place.
void ChirpPlan::convolve(double* re, double* im) const {
  forward(re, im, false);
  middle(re, im, m_, kern_re_.data(), kern_im_.data());
  for (std::size_t i = stages_.size() - 1; i-- > 0;) {
    const Stage& s = stages_[i];
    const double* twr = tw_.data() + s.tw;
    stage<true>(s.r, im, re, m_, s.sp, twr, twr + (s.r - 1) * s.sp);
  }
}

#if BRTL_WIDE
BRTL_WIDE_TARGET __attribute__((flatten)) void ChirpPlan::convolve_wide(double* re, double* im) const {
  convolve(re, im);
}
#else
void ChirpPlan::convolve_wide(double* re, double* im) const { convolve(re, im); }
#endif

void ChirpPlan::run(std::complex<float>* e, std::int64_t st, bool inv, double* work) const {
  double* re = work;
  double* im = work + m_;
  // The positive exponent as the conjugate of the negative one.
  const double sg = inv ? -1.0 : 1.0;
  for (int u = 0; u < p_; ++u) {
    const std::complex<float> v = e[u * st];
    const double xr = v.real(), xi = sg * v.imag();
    re[u] = xr * chirp_re_[u] - xi * chirp_im_[u];
    im[u] = xr * chirp_im_[u] + xi * chirp_re_[u];
  }
  std::fill(re + p_, re + m_, 0.0);
  std::fill(im + p_, im + m_, 0.0);
  if (brtl::wide_road())
    convolve_wide(re, im);
  else
    convolve(re, im);
  for (int k = 0; k < p_; ++k) {
    const double yr = re[k] * chirp_re_[k] - im[k] * chirp_im_[k];
    const double yi = re[k] * chirp_im_[k] + im[k] * chirp_re_[k];
    e[k * st] = std::complex<float>(static_cast<float>(yr), static_cast<float>(sg * yi));
  }
}

std::shared_ptr<const ChirpPlan> chirp_plan(int p) { return kept_plan<ChirpPlan>(p); }

}  // namespace BRTL_FFT::detail
