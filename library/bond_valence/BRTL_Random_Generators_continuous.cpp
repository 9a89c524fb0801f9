// Continuous deviates: normal, multivariate normal, gamma family, beta,
// Student t, Cauchy, generalized inverse Gaussian and von Mises.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "BRTL_Random_Generators.h"
#include "BRTL_Random_Generators_detail.h"
#include "brtl_numeric.h"

namespace BRTL_Random_Generators {

namespace {

constexpr float vsmall = 1.1754944e-38f;
constexpr float vlarge = 3.4028235e38f;
constexpr float pi_sp = 3.14159265f;

struct GammaAbove {
  float s = 0.0f, b = 0.0f, c = 0.0f;
} g_above;

struct GammaBelow {
  float a = 0.0f, p = 0.0f, c = 0.0f, uf = 0.0f, vr = 1.0f, d = 0.0f;
} g_below;

struct BetaSetup {
  bool swapped = false;
  float d = 0.0f, alpha = 0.0f, beta = 0.0f, gamma = 0.0f, cut = 1.0f;
} beta_s;

struct StudentSetup {
  int m = 0;
  float s = 0.0f, c = 0.0f, a = 0.0f, e = 0.0f, g = 0.0f;
} student;

struct GigSetup {
  float c = 0.0f, d = 0.0f, r = 0.0f, s = 0.0f;
} gig;

struct VonMisesSetup {
  int nk = 0;
  std::array<float, 21> theta{};
  std::array<float, 20> p{};
} vm;

}  // namespace

float random_normal_deviate() {
  for (;;) {
    const float u = random_uniform();
    const float v = 1.7156f * (random_uniform() - 0.5f);
    if (u <= 0.0f) continue;  // v/u would not be a number
    const float x = u - 0.449871f;
    const float y = std::fabs(v) + 0.386595f;
    const float q = x * x + y * (0.19600f * y - 0.25472f * x);
    if (q < 0.27597f) return v / u;
    if (q <= 0.27846f && v * v < -4.0f * u * u * std::log(u)) return v / u;
  }
}

float random_normal_by_method(int method) {
  if (method == 2) return detail::normal_box_muller();
  if (method == 3) return detail::normal_ratio_uniforms();
  return 0.0f;
}

void random_multinormal_deviate(int n, std::span<const float> mean, std::span<const float> d, std::span<float> f,
                                bool first, std::span<float> x, int& status) {
  init_err_random();
  if (n <= 0) {
    brtl::set_error(err_random, err_random_mess, "Size Of Vector Is Non Positive");
    return;
  }
  const std::size_t nn = static_cast<std::size_t>(n);
  const std::size_t np = nn * (nn + 1) / 2;
  if (mean.size() < nn || x.size() < nn || d.size() < np || f.size() < np) {
    brtl::set_error(err_random, err_random_mess, "Vector Or Matrix Shorter Than Its Size");
    return;
  }
  // (i, j), 1-based, j <= i: row-packed d at i(i-1)/2 + j, column-packed L
  // at (j-1)(2n-j)/2 + i.
  auto dix = [](int i, int j) { return static_cast<std::size_t>(i * (i - 1) / 2 + j - 1); };
  auto lix = [n](int i, int j) { return static_cast<std::size_t>((j - 1) * (2 * n - j) / 2 + i - 1); };
  if (first) {
    for (int j = 1; j <= n; ++j) {
      double piv = d[dix(j, j)];
      for (int m = 1; m < j; ++m) piv -= static_cast<double>(f[lix(j, m)]) * f[lix(j, m)];
      if (piv < 0.0) {
        status = 1;
        return;
      }
      const double ljj = std::sqrt(piv);
      f[lix(j, j)] = static_cast<float>(ljj);
      for (int i = j + 1; i <= n; ++i) {
        double v = d[dix(i, j)];
        for (int m = 1; m < j; ++m) v -= static_cast<double>(f[lix(i, m)]) * f[lix(j, m)];
        // A zero pivot (semi-definite matrix) gives a zero column.
        f[lix(i, j)] = ljj > 0.0 ? static_cast<float>(v / ljj) : 0.0f;
      }
    }
  }
  status = 0;
  for (std::size_t i = 0; i < nn; ++i) x[i] = mean[i];
  for (int j = 1; j <= n; ++j) {
    const float z = random_normal_deviate();
    for (int i = j; i <= n; ++i) x[static_cast<std::size_t>(i - 1)] += f[lix(i, j)] * z;
  }
}

float random_gamma_above_one(float s, bool first) {
  init_err_random();
  if (!(s > 1.0f)) {
    brtl::set_error(err_random, err_random_mess, "Impermissible Shape Parameter Value");
    return 0.0f;
  }
  if (first) {
    g_above.s = s;
    g_above.b = s - 1.0f;
    g_above.c = std::sqrt(3.0f * s - 0.75f);
  }
  const float b = g_above.b, c = g_above.c;
  for (;;) {
    const float u = random_uniform();
    const float w = u * (1.0f - u);
    if (w <= 0.0f) continue;
    const float y = (u - 0.5f) * c / std::sqrt(w);
    const float x = b + y;
    if (x <= 0.0f) continue;
    const float v = random_uniform();
    const float z = 64.0f * w * w * w * v * v;
    if (z <= 0.0f) return x;
    if (x - 2.0f * y * y > x * z) return x;
    if (std::log(z) < 2.0f * (b * std::log(x / b) - y)) return x;
  }
}

float random_gamma_below_one(float s, bool first) {
  init_err_random();
  if (!(s > 0.0f) || !(s < 1.0f)) {
    brtl::set_error(err_random, err_random_mess, "Shape Parameter Value Outside Permitted Range");
    return 0.0f;
  }
  GammaBelow& g = g_below;
  if (first) {
    g.a = 1.0f - s;
    g.p = g.a / (g.a + s * std::exp(-g.a));
    if (s < vsmall) {
      brtl::set_error(err_random, err_random_mess, "Shape Parameter Value Too Small");
      return 0.0f;
    }
    g.c = 1.0f / s;
    g.uf = g.p * std::pow(vsmall / g.a, s);
    g.vr = 1.0f;
    g.d = g.a * std::log(g.a);
  }
  for (;;) {
    float r = random_uniform();
    if (r >= g.vr) continue;
    float x = 0.0f, w = 0.0f;
    if (r > g.p) {
      x = g.a - std::log((1.0f - r) / (1.0f - g.p));
      w = g.a * std::log(x) - g.d;
    } else if (r > g.uf) {
      x = g.a * std::pow(r / g.p, g.c);
      w = x;
    } else {
      return 0.0f;
    }
    r = random_uniform();
    if (w < 1.0f - r || r <= 0.0f) return x;
    if ((1.0f + w) * r < 1.0f && w < -std::log(r)) return x;
  }
}

float random_gamma_deviate(float s, bool first) {
  init_err_random();
  if (!(s > 0.0f)) {
    brtl::set_error(err_random, err_random_mess, "Shape Parameter Value Must Be Positive");
    return 0.0f;
  }
  if (s > 1.0f) return random_gamma_above_one(s, first);
  if (s < 1.0f) return random_gamma_below_one(s, first);
  return -std::log(detail::uniform_positive());
}

float random_chi_square_deviate(int ndf, bool first) {
  return 2.0f * random_gamma_deviate(0.5f * static_cast<float>(ndf), first);
}

float random_exponential_deviate() { return -std::log(detail::uniform_positive()); }

float random_weibull_deviate(float a) { return std::pow(-std::log(detail::uniform_positive()), 1.0f / a); }

float random_beta_deviate(float a, float b, bool first) {
  init_err_random();
  if (!(a > 0.0f) || !(b > 0.0f)) {
    brtl::set_error(err_random, err_random_mess, "Impermissible Shape Parameter Value(s)");
    return 0.0f;
  }
  BetaSetup& s = beta_s;
  if (first) {
    s.swapped = a < b;
    const float lo = std::min(a, b), hi = std::max(a, b);
    s.d = hi / lo;
    s.alpha = hi + lo;
    if (lo > 1.0f) {
      s.beta = std::sqrt((2.0f * hi * lo - s.alpha) / (s.alpha - 2.0f));
      s.cut = 1.0f;
    } else {
      s.beta = lo;
      s.cut = 1.0f / (std::pow(hi / (vlarge * lo), lo) + 1.0f);
    }
    s.gamma = hi + s.beta;
  }
  float x = 0.0f;
  for (;;) {
    const float u1 = random_uniform();
    if (u1 < vsmall) continue;
    const float u2 = random_uniform();
    const float z = u1 * u1 * u2;
    if (z <= 0.0f) continue;
    if (u1 < s.cut) {
      const float v = std::log(u1 / (1.0f - u1)) / s.beta;
      const float w = s.d * std::exp(v);
      const float t = s.alpha * std::log((1.0f + s.d) / (1.0f + w)) - 1.3862944f + s.gamma * v;
      if (z - 1.0f <= t || (z - z * t <= 1.0f && t >= std::log(z))) {
        x = w / (1.0f + w);
        break;
      }
    } else if (4.0f * z <= std::pow(1.0f / s.d + 1.0f, s.alpha)) {
      x = 1.0f;
      break;
    }
  }
  return s.swapped ? 1.0f - x : x;
}

float random_student_t_deviate(int m) {
  init_err_random();
  if (m < 1) {
    brtl::set_error(err_random, err_random_mess, "Impermissible Degrees Of Freedom");
    return 0.0f;
  }
  StudentSetup& t = student;
  if (m != t.m) {
    t.s = static_cast<float>(m);
    t.c = -0.25f * (t.s + 1.0f);
    t.a = 4.0f / std::pow(1.0f + 1.0f / t.s, t.c);
    t.e = 16.0f / t.a;
    t.g = m == 1 ? 1.0f : std::pow((1.0f + t.s) / (t.s - 1.0f), t.c) * std::sqrt(2.0f * t.s / (t.s - 1.0f));
    t.m = m;
  }
  for (;;) {
    const float u = random_uniform();
    if (u <= 0.0f) continue;
    const float x = (2.0f * random_uniform() - 1.0f) * t.g / u;
    const float x2 = x * x;
    if (x2 <= 5.0f - t.a * u) return x;
    // The quick rejection (3 + x^2) u > e lies outside the acceptance region
    // only from 3 degrees of freedom on (at 3 it touches it at x = 0); with
    // 1 or 2 it would cut off part of the density near 0, so there only the
    // exact test decides.
    if (t.m >= 3 && (3.0f + x2) * u > t.e) continue;
    if (u <= std::pow(1.0f + x2 / t.s, t.c)) return x;
  }
}

float random_cauchy_deviate() {
  for (;;) {
    const float u = 2.0f * (random_uniform() - 0.5f);
    const float v = 2.0f * (random_uniform() - 0.5f);
    if (std::fabs(v) >= vsmall && u * u + v * v < 1.0f) return u / v;
  }
}

float random_gig_deviate(float h, float b, bool first) {
  init_err_random();
  if (!(h >= 0.0f) || !(b > 0.0f)) {
    brtl::set_error(err_random, err_random_mess, "Impermissible Distribution Parameter Values");
    return 0.0f;
  }
  GigSetup& g = gig;
  if (first) {
    if (h > 4.6116857e18f * b) {
      brtl::set_error(err_random, err_random_mess, "The Ratio H:B Is Too Small");
      return 0.0f;
    }
    const float h1 = h + 1.0f;
    const float ym = (std::sqrt(h1 * h1 + b * b) - h1) / b;
    if (ym < vsmall) {
      brtl::set_error(err_random, err_random_mess, "The Value Of B Is Too Small");
      return 0.0f;
    }
    g.c = -b / 4.0f;
    g.d = (h - 1.0f) / 2.0f;
    const float xm = ((h - 1.0f) + std::sqrt((h - 1.0f) * (h - 1.0f) + b * b)) / b;
    g.r = std::pow(xm * ym, -h / 2.0f) * std::exp(g.c * (1.0f / xm + xm - ym - 1.0f / ym)) * std::sqrt(xm / ym);
    if (g.r < vsmall) {
      brtl::set_error(err_random, err_random_mess, "The Value Of H Is Too Large");
      return 0.0f;
    }
    g.s = -g.d * std::log(xm) - g.c * (xm + 1.0f / xm);
  }
  for (;;) {
    const float u = random_uniform();
    if (u <= 0.0f) continue;
    const float x = random_uniform() * g.r / u;
    if (x <= 0.0f) continue;
    if (std::log(u) < g.c * (x + 1.0f / x) + g.s + g.d * std::log(x)) return x;
  }
}

float von_mises_integral(float a, float b, float k) {
  constexpr double node[3] = {0.238619186083197, 0.661209386466265, 0.932469514203152};
  constexpr double weight[3] = {0.467913934572691, 0.360761573048139, 0.17132449237917};
  const double half = 0.5 * (static_cast<double>(b) - a), mid = 0.5 * (static_cast<double>(b) + a);
  double sum = 0.0;
  for (int i = 0; i < 3; ++i)
    sum += weight[i] * (std::exp(k * std::cos(mid + half * node[i])) + std::exp(k * std::cos(mid - half * node[i])));
  return static_cast<float>(half * sum);
}

float random_von_Mises(float k, bool first) {
  init_err_random();
  VonMisesSetup& s = vm;
  if (first) {
    if (!(k >= 0.0f)) {
      brtl::set_error(err_random, err_random_mess, "Error in argument k for random_von_Mises");
      return 0.0f;
    }
    const int nk = brtl::int_trunc(2.0f * k + 1.0f);
    if (nk > 20) {
      brtl::set_error(err_random, err_random_mess, "Error in argument k for random_von_Mises");
      return 0.0f;
    }
    s.theta.fill(0.0f);
    s.p.fill(0.0f);
    if (k > 0.5f) {
      s.nk = nk;
      for (int j = 1; j <= nk - 1; ++j)
        s.theta[static_cast<std::size_t>(j)] = std::acos(1.0f - static_cast<float>(j) / k);
      s.theta[static_cast<std::size_t>(nk)] = pi_sp;
      float sum = 0.0f;
      for (int j = 0; j < nk; ++j) {
        s.p[static_cast<std::size_t>(j)] =
            von_mises_integral(s.theta[static_cast<std::size_t>(j)], s.theta[static_cast<std::size_t>(j) + 1], k);
        sum += s.p[static_cast<std::size_t>(j)];
      }
      for (int j = 0; j < nk; ++j) s.p[static_cast<std::size_t>(j)] /= sum;
    } else {
      s.nk = 1;
      s.p[0] = 1.0f;
      s.theta[1] = pi_sp;
    }
  }
  const float kk = k;
  const float u = random_uniform();
  int j = 0;
  float run = 0.0f;
  for (j = 0; j < s.nk; ++j) {
    run += s.p[static_cast<std::size_t>(j)];
    if (run > u) break;
  }
  if (j >= s.nk) {  // the sum of the p rounded below u
    j = s.nk - 1;
    run = u + s.p[static_cast<std::size_t>(j)];
  }
  const float t0 = s.theta[static_cast<std::size_t>(j)], t1 = s.theta[static_cast<std::size_t>(j) + 1];
  float c = std::clamp((run - u) / s.p[static_cast<std::size_t>(j)], 0.0f, 1.0f);
  for (;;) {
    const float y = t0 + c * (t1 - t0);
    const float h = kk * (1.0f - std::cos(y)) - static_cast<float>(j);
    if (h >= 1.0f) {  // only by rounding at the end of an interval
      c = random_uniform();
      continue;
    }
    // Forsythe: draws while each is not above the previous value.
    float m = h;
    int count = 0;
    float f = 0.0f;
    for (;;) {
      f = random_uniform();
      ++count;
      if (f > m) break;
      m = f;
    }
    if (count % 2 == 1) {
      const float sgn = (f - m) / (1.0f - m) - 0.5f;
      return sgn < 0.0f ? -y : y;
    }
    c = random_uniform();
  }
}

}  // namespace BRTL_Random_Generators
