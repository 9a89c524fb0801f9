#include "BRTL_FFT_mixed_radix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "brtl_stop.h"

namespace BRTL_FFT {
namespace {

// Prime factors at least this large are transformed through a chirp
// convolution with power-of-two transforms (O(p log p)) instead of the direct
// p-point sum (O(p^2)); both give the same transform within rounding.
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

// Power-of-two complex transform in double precision, used by the chirp
// convolution.  Iterative radix 2 with a twiddle table of m/2 entries.
struct Pow2Plan {
  int m = 0;
  std::vector<zd> w;       // exp(-2 pi i k/m), k < m/2
  std::vector<int> rev;    // bit reversal of 0..m-1
  void make(int size) {
    m = size;
    w.resize(m / 2);
    for (int k = 0; k < m / 2; ++k) {
      double a = -2.0 * M_PI * k / m;
      w[k] = zd(std::cos(a), std::sin(a));
    }
    rev.assign(m, 0);
    int bits = 0;
    while ((1 << bits) < m) ++bits;
    for (int i = 0; i < m; ++i) {
      int r = 0;
      for (int b = 0; b < bits; ++b)
        if (i & (1 << b)) r |= 1 << (bits - 1 - b);
      rev[i] = r;
    }
  }
  // Forward (negative exponent) transform, or the conjugate one when inverse.
  void run(zd* x, bool inverse) const {
    for (int i = 0; i < m; ++i)
      if (i < rev[i]) std::swap(x[i], x[rev[i]]);
    for (int len = 2; len <= m; len <<= 1) {
      int half = len / 2, step = m / len;
      for (int s = 0; s < m; s += len)
        for (int k = 0; k < half; ++k) {
          zd t = w[k * step];
          if (inverse) t = std::conj(t);
          zd u = x[s + k], v = zmul(x[s + k + half], t);
          x[s + k] = u + v;
          x[s + k + half] = u - v;
        }
    }
  }
};

// Everything one dimension transform needs, allocated before the array is
// touched so that a failure leaves it as it was.
struct Workspace {
  std::vector<cplx> buf;           // sums and differences of the odd kernel
  std::vector<float> ck, sk;       // cosine and sine tables of the odd kernel
  std::vector<std::int64_t> perm;  // digit reversal of one line
  std::vector<bool> seen;
  std::vector<cplx> carry;         // one run of jc elements while reordering
  Pow2Plan chirp_plan;             // chirp convolution of large prime factors
  std::vector<zd> chirp, chirp_ft, chirp_work;
  void reserve(int maxf, int n, std::int64_t jc, int chirp_m) {
    buf.resize(maxf);
    ck.resize(maxf + 1);
    sk.resize(maxf + 1);
    perm.resize(n);
    seen.resize(n);
    carry.resize(static_cast<std::size_t>(jc));
    if (chirp_m > 0) {
      chirp.resize(chirp_m);
      chirp_ft.resize(chirp_m);
      chirp_work.resize(chirp_m);
      chirp_plan.w.reserve(chirp_m / 2);
      chirp_plan.rev.reserve(chirp_m);
    }
  }
};

int chirp_size(int p) {
  int m = 1;
  while (m < 2 * p - 1) m <<= 1;
  return m;
}

void needs(int n, int& maxf, int& chirp_m) {
  int kt = 0;
  std::vector<int> f = factorize(n, kt);
  maxf = *std::max_element(f.begin(), f.end());
  chirp_m = 0;
  for (int p : f)
    if (p >= kChirpMinFactor) chirp_m = std::max(chirp_m, chirp_size(p));
}

struct Line {
  cplx* a;
  std::int64_t jc, nb, nspan;
};

// Rotation factors of one pass: exp(sgn*2*pi*i*j/span) by the recurrence
// from two sine evaluations, magnitude pulled back to 1 at each step.
struct Rotation {
  double cd, sd, c = 1.0, s = 0.0;
  Rotation(double theta) {
    double h = std::sin(theta / 2);
    cd = 2.0 * h * h;
    sd = std::sin(theta);
  }
  void next() {
    double c1 = c - (cd * c + sd * s);
    double s1 = s + (sd * c - cd * s);
    double g = 2.0 - (c1 * c1 + s1 * s1);
    c = c1 * g;
    s = s1 * g;
  }
  cplx value() const { return {static_cast<float>(c), static_cast<float>(s)}; }
};

void pass2(const Line& L, int n, std::int64_t span, bool inv) {
  std::int64_t sp = span / 2, st = sp * L.jc;
  Rotation rot((inv ? 2.0 : -2.0) * M_PI / static_cast<double>(span));
  for (std::int64_t j = 0; j < sp; ++j, rot.next()) {
    cplx w = rot.value();
    for (std::int64_t k0 = 0; k0 < n; k0 += span)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* p = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (std::int64_t a = 0; a < L.jc; ++a) {
          cplx x0 = p[a], x1 = p[a + st];
          p[a] = x0 + x1;
          p[a + st] = j ? mul(x0 - x1, w) : x0 - x1;
        }
      }
  }
}

void pass4(const Line& L, int n, std::int64_t span, bool inv) {
  std::int64_t sp = span / 4, st = sp * L.jc;
  Rotation rot((inv ? 2.0 : -2.0) * M_PI / static_cast<double>(span));
  for (std::int64_t j = 0; j < sp; ++j, rot.next()) {
    cplx w1 = rot.value(), w2 = mul(w1, w1), w3 = mul(w2, w1);
    for (std::int64_t k0 = 0; k0 < n; k0 += span)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* p = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (std::int64_t a = 0; a < L.jc; ++a) {
          cplx x0 = p[a], x1 = p[a + st], x2 = p[a + 2 * st], x3 = p[a + 3 * st];
          cplx s02 = x0 + x2, d02 = x0 - x2, s13 = x1 + x3, d13 = x1 - x3;
          cplx id13 = inv ? times_i(d13) : -times_i(d13);  // s*i*(x1 - x3)
          cplx y0 = s02 + s13, y2 = s02 - s13, y1 = d02 + id13, y3 = d02 - id13;
          p[a] = y0;
          if (j) {
            p[a + st] = mul(y1, w1);
            p[a + 2 * st] = mul(y2, w2);
            p[a + 3 * st] = mul(y3, w3);
          } else {
            p[a + st] = y1;
            p[a + 2 * st] = y2;
            p[a + 3 * st] = y3;
          }
        }
      }
  }
}

// Multiplies output t of every group by exp(sgn*2*pi*i*j*t/span).
void rotate_outputs(const Line& L, int n, std::int64_t span, int p, bool inv) {
  std::int64_t sp = span / p, st = sp * L.jc;
  Rotation rot((inv ? 2.0 : -2.0) * M_PI / static_cast<double>(span));
  rot.next();
  for (std::int64_t j = 1; j < sp; ++j, rot.next()) {
    zd w(rot.c, rot.s);
    for (std::int64_t k0 = 0; k0 < n; k0 += span)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* q = L.a + L.jc * (k0 + j) + L.nspan * b;
        zd wt = w;
        for (int t = 1; t < p; ++t, wt = zmul(wt, w)) {
          cplx wf(static_cast<float>(wt.real()), static_cast<float>(wt.imag()));
          cplx* r = q + t * st;
          for (std::int64_t a = 0; a < L.jc; ++a) r[a] = mul(r[a], wf);
        }
      }
  }
}

void pass3(const Line& L, int n, std::int64_t span, bool inv) {
  std::int64_t sp = span / 3, st = sp * L.jc;
  const float s120 = inv ? 0.866025388f : -0.866025388f;
  for (std::int64_t k0 = 0; k0 < n; k0 += span)
    for (std::int64_t j = 0; j < sp; ++j)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* p = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (std::int64_t a = 0; a < L.jc; ++a) {
          cplx a0 = p[a], a1 = p[a + st], a2 = p[a + 2 * st];
          cplx t = a1 + a2;
          cplx u = a0 - 0.5f * t;
          cplx v = s120 * (a1 - a2);
          p[a] = a0 + t;
          p[a + st] = u + times_i(v);
          p[a + 2 * st] = u - times_i(v);
        }
      }
}

void pass5(const Line& L, int n, std::int64_t span, bool inv) {
  std::int64_t sp = span / 5, st = sp * L.jc;
  const float c72 = 0.309017f;
  const float s72 = inv ? 0.95105654f : -0.95105654f;
  const float c2 = c72 * c72 - s72 * s72, s2 = 2.0f * c72 * s72;
  for (std::int64_t k0 = 0; k0 < n; k0 += span)
    for (std::int64_t j = 0; j < sp; ++j)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* p = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (std::int64_t a = 0; a < L.jc; ++a) {
          cplx a0 = p[a], a1 = p[a + st], a2 = p[a + 2 * st], a3 = p[a + 3 * st],
               a4 = p[a + 4 * st];
          cplx t1 = a1 + a4, d1 = a1 - a4, t2 = a2 + a3, d2 = a2 - a3;
          p[a] = a0 + t1 + t2;
          cplx u = a0 + c72 * t1 + c2 * t2, v = s72 * d1 + s2 * d2;
          p[a + st] = u + times_i(v);
          p[a + 4 * st] = u - times_i(v);
          u = a0 + c2 * t1 + c72 * t2;
          v = s2 * d1 - s72 * d2;
          p[a + 2 * st] = u + times_i(v);
          p[a + 3 * st] = u - times_i(v);
        }
      }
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

// p-point transform of a large prime factor through a chirp convolution of
// power-of-two length, in double precision.
void pass_chirp(const Line& L, int n, std::int64_t span, int p, bool inv, Workspace& W) {
  std::int64_t sp = span / p, st = sp * L.jc;
  int m = chirp_size(p);
  W.chirp_plan.make(m);
  double sg = inv ? 1.0 : -1.0;
  // chirp(u) = exp(sg*pi*i*u^2/p); the kernel is conj(chirp) at +-u.
  std::vector<zd>& ch = W.chirp;
  std::vector<zd>& kf = W.chirp_ft;
  std::vector<zd>& x = W.chirp_work;
  for (int u = 0; u < p; ++u) {
    std::int64_t q = (static_cast<std::int64_t>(u) * u) % (2 * static_cast<std::int64_t>(p));
    double ang = sg * M_PI * static_cast<double>(q) / p;
    ch[u] = zd(std::cos(ang), std::sin(ang));
  }
  std::fill(kf.begin(), kf.end(), zd(0.0, 0.0));
  kf[0] = std::conj(ch[0]);
  for (int u = 1; u < p; ++u) kf[u] = kf[m - u] = std::conj(ch[u]);
  W.chirp_plan.run(kf.data(), false);
  const double scale = 1.0 / m;
  for (std::int64_t k0 = 0; k0 < n; k0 += span)
    for (std::int64_t j = 0; j < sp; ++j)
      for (std::int64_t b = 0; b < L.nb; ++b) {
        cplx* q = L.a + L.jc * (k0 + j) + L.nspan * b;
        for (std::int64_t a = 0; a < L.jc; ++a) {
          cplx* e = q + a;
          for (int u = 0; u < p; ++u) {
            cplx v = e[u * st];
            x[u] = zmul(zd(v.real(), v.imag()), ch[u]);
          }
          std::fill(x.begin() + p, x.end(), zd(0.0, 0.0));
          W.chirp_plan.run(x.data(), false);
          for (int i = 0; i < m; ++i) x[i] = zmul(x[i], kf[i]);
          W.chirp_plan.run(x.data(), true);
          for (int k = 0; k < p; ++k) {
            zd y = zmul(x[k], ch[k]) * scale;
            e[k * st] = cplx(static_cast<float>(y.real()), static_cast<float>(y.imag()));
          }
        }
      }
}

// Natural order from the digit-reversed order the passes leave.
void reorder(const Line& L, int n, const std::vector<int>& f, Workspace& W) {
  std::int64_t* perm = W.perm.data();
  // Position pos = sum t_i * n/(f_1...f_i) holds frequency
  // k = sum t_i * f_1...f_(i-1): count the digits like an odometer whose
  // last digit turns fastest.
  const int m = static_cast<int>(f.size());
  std::vector<std::int64_t> weight(m);
  std::int64_t wgt = 1;
  for (int i = 0; i < m; ++i) {
    weight[i] = wgt;
    wgt *= f[i];
  }
  std::vector<int> digit(m, 0);
  std::int64_t k = 0;
  for (std::int64_t pos = 0; pos < n; ++pos) {
    perm[pos] = k;
    for (int i = m - 1; i >= 0; --i) {
      k += weight[i];
      if (++digit[i] < f[i]) break;
      digit[i] = 0;
      k -= weight[i] * f[i];
    }
  }
  std::fill(W.seen.begin(), W.seen.end(), false);
  std::int64_t jc = L.jc;
  if (jc == 1 && L.nb == 1) {  // one contiguous line: move single values
    cplx* x = L.a;
    for (std::int64_t s = 0; s < n; ++s) {
      if (W.seen[s] || perm[s] == s) continue;
      cplx carry = x[s];
      for (std::int64_t q = perm[s]; q != s; q = perm[q]) {
        std::swap(carry, x[q]);
        W.seen[q] = true;
      }
      x[s] = carry;
      W.seen[s] = true;
    }
    return;
  }
  cplx* carry = W.carry.data();
  for (std::int64_t s = 0; s < n; ++s) {
    if (W.seen[s] || perm[s] == s) continue;
    std::int64_t next = perm[s];
    W.seen[s] = true;
    for (std::int64_t b = 0; b < L.nb; ++b) {
      cplx* base = L.a + L.nspan * b;
      std::copy(base + jc * s, base + jc * s + jc, carry);
      for (std::int64_t q = next; q != s; q = perm[q]) {
        cplx* r = base + jc * q;
        for (std::int64_t a = 0; a < jc; ++a) std::swap(carry[a], r[a]);
      }
      std::copy(carry, carry + jc, base + jc * s);
    }
    for (std::int64_t q = next; q != s; q = perm[q]) W.seen[q] = true;
  }
}

void transform(std::span<cplx> a, std::int64_t ntot, int n, std::int64_t nspan, bool inv,
               Workspace& W) {
  if (n < 2) return;
  int kt = 0;
  std::vector<int> f = factorize(n, kt);
  Line L{a.data(), nspan / n, ntot / nspan, nspan};
  std::int64_t span = n;
  int table_p = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    int p = f[i];
    bool last = i + 1 == f.size();
    switch (p) {
      case 2: pass2(L, n, span, inv); break;
      case 4: pass4(L, n, span, inv); break;
      case 3: pass3(L, n, span, inv); break;
      case 5: pass5(L, n, span, inv); break;
      default:
        if (p >= kChirpMinFactor)
          pass_chirp(L, n, span, p, inv, W);
        else
          pass_odd(L, n, span, p, inv, W, table_p);
    }
    if (!last && p != 2 && p != 4) rotate_outputs(L, n, span, p, inv);
    span /= p;
  }
  reorder(L, n, f, W);
}

[[noreturn]] void fatal(const std::string& what) {
  std::fprintf(stderr, " FFT: %s\n", what.c_str());
  brtl::stop(1);
}

bool reserve_for(Workspace& W, std::span<const int> dims_n, std::span<const std::int64_t> dims_jc) {
  int maxf = 1, maxn = 1, chirp_m = 0;
  std::int64_t maxjc = 1;
  for (std::size_t i = 0; i < dims_n.size(); ++i) {
    int n = dims_n[i];
    if (n < 2) continue;
    int mf = 0, cm = 0;
    needs(n, mf, cm);
    maxf = std::max(maxf, mf);
    maxn = std::max(maxn, n);
    chirp_m = std::max(chirp_m, cm);
    maxjc = std::max(maxjc, dims_jc[i]);
  }
  try {
    W.reserve(maxf, maxn, maxjc, chirp_m);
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

void FFT_In_Place(std::span<cplx> a, std::span<const int> shape, std::optional<std::span<const int>> dim,
                  std::optional<bool> inv, int* stat) {
  const bool backward = inv.value_or(false);
  auto fail = [&](int code, const char* what) {
    if (stat) {
      *stat = code;
      return;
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
  std::vector<int> work;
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
  if (work.empty()) return;
  std::vector<int> ns;
  std::vector<std::int64_t> jcs, spans;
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
  if (ntot == 0) return;
  const float scale = std::sqrt(1.0f / static_cast<float>(d));
  for (cplx& z : a) z = cplx(z.real() * scale, z.imag() * scale);
  for (std::size_t i = 0; i < work.size(); ++i) transform(a, ntot, ns[i], spans[i], backward, W);
}

template <int R>
CArray<R> FFT(const CView<R>& x, std::optional<std::span<const int>> dim, std::optional<bool> inv,
              int* stat) {
  CArray<R> r;
  r.shape = x.shape;
  std::int64_t ntot = 1;
  for (int n : x.shape) ntot *= std::max(n, 0);
  r.data.resize(static_cast<std::size_t>(ntot));
  // Copy in column-major order through the view's strides.
  std::array<int, R> idx{};
  for (std::int64_t lin = 0; lin < ntot; ++lin) {
    std::ptrdiff_t off = 0;
    for (int e = 0; e < R; ++e) off += idx[e] * x.stride[e];
    r.data[lin] = x.data[off];
    for (int e = 0; e < R; ++e) {
      if (++idx[e] < x.shape[e]) break;
      idx[e] = 0;
    }
  }
  FFT_Last_Status = 0;
  FFT_In_Place(r.data, std::span<const int>(r.shape.data(), R), dim, inv, &FFT_Last_Status);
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
