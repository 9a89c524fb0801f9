// Uniform source, seeds and the integer-valued deviates.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BRTL_Random_Generators.h"
#include "BRTL_Random_Generators_detail.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_Random_Generators {

namespace {

// xoshiro256** state; the fixed start seed makes unseeded runs repeat.
std::array<std::uint64_t, 4> state{0x9E3779B97F4A7C15ULL, 0xBF58476D1CE4E5B9ULL, 0x94D049BB133111EBULL,
                                   0x2545F4914F6CDD1DULL};

// k must stay within 1 to 63: a shift by 64 is undefined for a 64-bit word. The calls here use 7
// and 45.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Every deviate in this file takes its bits from here, so each call moves the one shared state.
// The result and t are both taken from state[1] before the exclusive-ors change it; moving either
// line further down gives another sequence.
std::uint64_t next_bits() {
  const std::uint64_t result = rotl(state[1] * 5, 7) * 9;
  const std::uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = rotl(state[3], 45);
  return result;
}

// x is taken by reference and advanced by the increment; the value returned is the mixed copy z.
// Each step can be inverted, so different x give different results.
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The 8 seed words become the 256-bit state; each 64-bit word is passed
// through splitmix so that small or zero seeds still give a usable state.
void seed_source(const std::array<int, random_seed_size>& seed) {
  for (int w = 0; w < 4; ++w) {
    // The cast through uint32_t stops sign extension. The pair {1, -1} gives 0x00000001FFFFFFFF,
    // whereas a sign-extended -1 would set all the upper bits and wipe out the first seed.
    std::uint64_t x = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed[2 * w])) << 32) |
                      static_cast<std::uint32_t>(seed[2 * w + 1]);
    // The multiple of w + 1 makes the word position count, so that equal seed pairs, eight zeros
    // for example, still give four different state words.
    x ^= 0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(w + 1);
    state[static_cast<std::size_t>(w)] = splitmix(x);
  }
  // A state of four zeros maps onto itself: next_bits would return 0 for ever and uniform_positive
  // would never end.
  if (state[0] == 0 && state[1] == 0 && state[2] == 0 && state[3] == 0) state[0] = 1;
}

// Kept set-up values of the binomial generators.
struct ModalSetup {
  int n = 0, r0 = 0;
  float p0 = 0.0f, odds = 0.0f;
};
// One set-up serves all callers. A call of random_binomial_modal with first = false uses the n and
// p stored here, whatever it is passed, so changing between two distributions needs first = true
// at each change.
ModalSetup modal;

// xnp selects which members are in use: above 30 those of the rejection envelope (ffm to p4, and
// m), otherwise only qn, r and g of the inversion. The first call has to pass first = true,
// because with the initial qn = 0 no draw is ever accepted.
struct BtpeSetup {
  int n = 0;
  float pp = 0.0f, p = 0.0f, q = 0.0f, xnp = 0.0f;
  float ffm = 0.0f, fm = 0.0f, xnpq = 0.0f, p1 = 0.0f, xm = 0.0f, xl = 0.0f, xr = 0.0f, c = 0.0f;
  float xll = 0.0f, xlr = 0.0f, p2 = 0.0f, p3 = 0.0f, p4 = 0.0f, qn = 0.0f, r = 0.0f, g = 0.0f;
  int m = 0;
};
BtpeSetup btpe;

constexpr float two_pi_sp = 6.2831855f;

}  // namespace

void init_err_random() { brtl::clear_error(err_random, err_random_mess); }

void seed_random_source(const std::array<int, random_seed_size>& seed) { seed_source(seed); }

// The top 24 bits fit the significand of a float exactly, so nothing is rounded: the values are
// multiples of 2^-24 from 0 to 1 - 2^-24, and 1 never occurs.
float random_uniform() { return static_cast<float>(next_bits() >> 40) * 0x1.0p-24f; }

namespace detail {

float uniform_positive() {
  // The smallest value that passes is 2^-24, so a logarithm taken by the callers is finite and not
  // below about -16.6.
  float u = random_uniform();
  while (u <= 0.0f) u = random_uniform();
  return u;
}

// Box-Muller; U1 = 0 is drawn again (its logarithm is infinite).
float normal_box_muller() {
  // The two draws stand in separate statements to fix their order; inside one product the order of
  // evaluation would be left to the compiler and equal seeds could give different deviates.
  const float u1 = uniform_positive();
  const float u2 = random_uniform();
  return std::sqrt(-2.0f * std::log(u1)) * std::cos(two_pi_sp * u2);
}

// Kinderman-Monahan ratio of uniforms; u = 0 is drawn again.
float normal_ratio_uniforms() {
  for (;;) {
    const float u = uniform_positive();
    const float v = (2.0f * random_uniform() - 1.0f) * 0.8577639f;
    // Accepts the ratio x = v / u when x * x <= -4 log(u). With u = 0.5 and v = 0.4 the test is
    // 0.693 >= 0.16, and 0.8 is returned.
    if (-std::log(u) >= v * v / (4.0f * u * u)) return v / u;
  }
}

}  // namespace detail

void set_random_seeds(int lun_in, int lun_out) {
  init_err_random();
  const int k = random_seed_size;
  brtl::fmt::write(brtl::units::stdout_unit, "(a,i2,a)", {" Enter ", k, " integers for random no. seeds: "});
  std::array<int, random_seed_size> seed{};
  std::string text, line;
  int st = brtl::fmt::read_eof;
  for (;;) {
    std::array<int, random_seed_size> trial{};
    // The whole text gathered so far is read again from its start into a fresh trial, so the seeds
    // may be spread over several lines and a partial read never reaches seed.
    st = brtl::fmt::read_list(text, {std::span<int>(trial)});
    if (st == brtl::fmt::read_ok) {
      seed = trial;
      break;
    }
    if (st != brtl::fmt::read_eof) break;
    if (brtl::units::read_line(lun_in, line) != 0) break;
    text += line;
    // The blank keeps the last number of one line apart from the first of the next: "12" and "34"
    // would otherwise read as 1234.
    text += ' ';
  }
  if (st != brtl::fmt::read_ok) {
    brtl::set_error(err_random, err_random_mess,
                    " Random no. seeds: " + std::to_string(k) + " integers are needed; the seeds were not changed");
    return;
  }
  // Seven seeds go on a row, each 10 wide; the 19 blanks equal the length of the heading, so the
  // eighth seed stands below the first.
  for (int i = 0; i < k; i += 7) {
    std::string out = i == 0 ? " Random no. seeds: " : std::string(19, ' ');
    for (int j = i; j < std::min(k, i + 7); ++j) out += brtl::fmt::edit_i(seed[static_cast<std::size_t>(j)], 10);
    brtl::units::write_line(lun_out, out);
  }
  seed_source(seed);
}

// Counts how many further uniforms can be multiplied in before the product falls below exp(-a).
// For a = 1 the limit is 0.368: draws 0.9, 0.5, 0.6 give products 0.9, 0.45, 0.27 and the count 2.
// The loop needs exp(-a) above zero in single precision, so a must be moderate;
// random_poisson_counts comes here only below 30.
int random_poisson_product(float a) {
  const float t = std::exp(-a);
  float p = random_uniform();
  int count = 0;
  while (p >= t) {
    p *= random_uniform();
    ++count;
  }
  return count;
}

namespace {
// The count a + z sqrt(a) of the normal approximation, rounded (halves away
// from zero) in double precision, never negative.
double normal_count(float a, float z) { return std::max(0.0, std::round(static_cast<double>(a + z * std::sqrt(a)))); }
}  // namespace

// Method 2 or 3 picks the normal generator; with another method z stays 0 and no random number is
// used. Variant 0 or less rounds a + z sqrt(a), variant 1 squares a shifted root, and a higher
// variant returns 0. For a = 100 and z = 2 they give 120 and 121 (11 * 11 - 0.33 = 120.67).
int random_poisson_normal_approx(float a, int method, int variant) {
  float z = 0.0f;
  if (method == 2) z = detail::normal_box_muller();
  else if (method == 3) z = detail::normal_ratio_uniforms();
  int k = 0;
  if (variant <= 0) {
    k = brtl::nint(normal_count(a, z));
  } else if (variant == 1) {
    const float s = std::sqrt(a) + 0.5f * z;
    k = brtl::nint(s * s - 0.33f);
  }
  return std::max(k, 0);
}

double random_poisson_counts(float a) {
  // A negative mean comes back truncated towards zero and uses no random number: -2.7 gives -2.
  if (a < 0.0f) return std::trunc(static_cast<double>(a));
  if (a < 30.0f) return random_poisson_product(a);
  if (a < 87.0f) return random_poisson_normal_approx(a, 2, 1);
  if (a < 500.0f) return random_poisson_normal_approx(a, 3, 1);
  if (a >= 500.0f) {
    // The normal approximation of random_poisson_normal_approx(a, 2, 0),
    // whole past the range of an int.
    return normal_count(a, detail::normal_box_muller());
  }
  return 0.0;  // not a number
}

// Logarithm of |gamma(x)|. The argument is raised by steps of 1 until it exceeds 10, where the
// series is accurate, and the factors passed on the way are divided out through prod. For x = 5, y
// ends at 11 and prod = 5 * 6 * ... * 10 = 151200; 10! / 151200 = 24 = gamma(5).
double log_gamma(double x) {
  constexpr double a1 = -0.04166666666554424, a2 = 0.002430554511376954, a3 = -0.0007685928044064347,
                   a4 = 0.0005660478426014386;
  constexpr double tiny = 2.2250738585072014e-308, pi = 3.141592653589793;
  // Zero and the negative integers are poles; they return 0 instead of an infinite value.
  if (x <= 0.0 && std::fabs(x - std::trunc(x)) <= tiny) return 0.0;
  double y = x < 0.0 ? 1.0 - x : x;
  double prod = 1.0;
  while (y <= 10.0) {
    prod *= y;
    y += 1.0;
  }
  y -= 0.5;
  const double w = 1.0 / (y * y);
  const double lg =
      0.9189385332046727 - std::log(prod) + y * (std::log(y) - 1.0 + w * (a1 + w * (a2 + w * (a3 + w * a4))));
  // Reflection: for negative x the series was evaluated at 1 - x, and this turns it into the value
  // at x.
  if (x < 0.0) return std::log(pi / std::fabs(std::sin(pi * x))) - lg;
  return lg;
}

// Summing logarithms in double precision avoids overflowing factorials. For p = 0 or 1 with r at
// the mode, one term is 0 times an infinite logarithm, so the result is not a number;
// random_binomial_modal then never sees u below 0 and returns the mode, 0 or n.
float binomial_probability(int n, float p, int r) {
  const double dn = n, dr = r, dp = p;
  return static_cast<float>(std::exp(log_gamma(dn + 1.0) - log_gamma(dr + 1.0) - log_gamma(dn - dr + 1.0) +
                                     dr * std::log(dp) + (dn - dr) * std::log(1.0 - dp)));
}

// Inversion that starts at the mode and takes off the probabilities alternately below and above
// it. For n = 2, p = 0.5 the mode is 1 with probability 0.5; a uniform of 0.8 leaves 0.3, then
// 0.05 after the count 0, then -0.2 after the count 2, which is returned.
int random_binomial_modal(int n, float p, bool first) {
  if (first) {
    modal.n = n;
    // The mode (n+1)p is n + 1 for p = 1: kept within 0 .. n.
    modal.r0 = std::clamp(brtl::int_trunc(static_cast<float>(n + 1) * p), 0, std::max(n, 0));
    modal.p0 = binomial_probability(n, p, modal.r0);
    modal.odds = p / (1.0f - p);
  }
  const int nn = modal.n;
  float u = random_uniform() - modal.p0;
  if (u < 0.0f) return modal.r0;
  float pu = modal.p0, pd = modal.p0;
  int ru = modal.r0, rd = modal.r0;
  // The walk ends once both directions are exhausted: when rounding (or a
  // degenerate p) leaves u non-negative there, the mode is returned.
  while (rd > 0 || ru < nn) {
    --rd;
    if (rd >= 0) {
      pd = pd * static_cast<float>(rd + 1) / (modal.odds * static_cast<float>(nn - rd));
      u -= pd;
      if (u < 0.0f) return rd;
    }
    ++ru;
    if (ru <= nn) {
      pu = pu * static_cast<float>(nn - ru + 1) * modal.odds / static_cast<float>(ru);
      u -= pu;
      if (u < 0.0f) return ru;
    }
  }
  return modal.r0;
}

int random_binomial_btpe(int n, float pp, bool first) {
  BtpeSetup& s = btpe;
  if (first) {
    s.n = n;
    s.pp = pp;
    // The work is done with the smaller of pp and 1 - pp, and the count is mirrored at the end.
    // For n = 50, pp = 0.8 it uses p = 0.2, and a count of 9 is returned as 41.
    s.p = std::min(pp, 1.0f - pp);
    s.q = 1.0f - s.p;
    s.xnp = static_cast<float>(n) * s.p;
  }
  const int nn = s.n;
  int ix = 0;
  if (s.xnp > 30.0f) {
    if (first) {
      s.ffm = s.xnp + s.p;
      s.m = brtl::int_trunc(s.ffm);
      s.fm = static_cast<float>(s.m);
      s.xnpq = s.xnp * s.q;
      s.p1 = static_cast<float>(brtl::int_trunc(2.195f * std::sqrt(s.xnpq) - 4.6f * s.q)) + 0.5f;
      s.xm = s.fm + 0.5f;
      s.xl = s.xm - s.p1;
      s.xr = s.xm + s.p1;
      s.c = 0.134f + 20.5f / (15.3f + s.fm);
      float al = (s.ffm - s.xl) / (s.ffm - s.xl * s.p);
      s.xll = al * (1.0f + 0.5f * al);
      al = (s.xr - s.ffm) / (s.xr * s.q);
      s.xlr = al * (1.0f + 0.5f * al);
      // p1 to p4 are running areas of triangle, parallelogram, left tail and right tail; u,
      // uniform up to p4, thereby chooses a region in proportion to its area.
      s.p2 = s.p1 * (1.0f + s.c + s.c);
      s.p3 = s.p2 + s.c / s.xll;
      s.p4 = s.p3 + s.c / s.xlr;
    }
    for (;;) {
      const float u = random_uniform() * s.p4;
      float v = random_uniform();
      if (u <= s.p1) {  // triangle
        ix = brtl::int_trunc(s.xm - s.p1 * v + u);
        break;
      }
      if (u <= s.p2) {  // parallelogram
        const float x = s.xl + (u - s.p1) / s.c;
        v = v * s.c + 1.0f - std::fabs(s.xm - x) / s.p1;
        if (v > 1.0f || v <= 0.0f) continue;
        ix = brtl::int_trunc(x);
      } else if (u <= s.p3) {  // left tail
        if (v <= 0.0f) continue;
        ix = brtl::int_trunc(s.xl + std::log(v) / s.xll);
        if (ix < 0) continue;
        // Scales v by the height of the exponential envelope at ix, so that the tests below can
        // compare it with f(ix)/f(m). The right tail does the same with xlr.
        v = v * (u - s.p2) * s.xll;
      } else {  // right tail
        if (v <= 0.0f) continue;
        ix = brtl::int_trunc(s.xr - std::log(v) / s.xlr);
        if (ix > nn) continue;
        v = v * (u - s.p3) * s.xlr;
      }
      const int k = std::abs(ix - s.m);
      // Near the mode or far out the ratio is computed by recursion; between them the logarithmic
      // bounds are used. With xnpq = 100 the bounds serve k = 21 to 48.
      if (static_cast<float>(k) <= 20.0f || static_cast<float>(k) >= s.xnpq / 2.0f - 1.0f) {
        // recursive evaluation of f(ix)/f(m)
        float f = 1.0f;
        const float r = s.p / s.q;
        const float g = static_cast<float>(nn + 1) * r;
        if (s.m < ix) {
          for (int i = s.m + 1; i <= ix; ++i) f *= (g / static_cast<float>(i) - r);
        } else if (s.m > ix) {
          for (int i = ix + 1; i <= s.m; ++i) f /= (g / static_cast<float>(i) - r);
        }
        if (v > f) continue;
        break;
      }
      // squeeze on log f(x), then the Stirling comparison
      const float fk = static_cast<float>(k);
      const float amaxp = (fk / s.xnpq) * ((fk * (fk / 3.0f + 0.625f) + 0.1666666666666f) / s.xnpq + 0.5f);
      const float ynorm = -(fk * fk) / (2.0f * s.xnpq);
      const float alv = std::log(v);
      // amaxp is the margin around the normal approximation ynorm: outside it v is settled at
      // once, and only inside it is the longer comparison needed.
      if (alv < ynorm - amaxp) break;
      if (alv > ynorm + amaxp) continue;
      const float x1 = static_cast<float>(ix + 1), f1 = s.fm + 1.0f, z = static_cast<float>(nn + 1) - s.fm,
                  w = static_cast<float>(nn - ix) + 1.0f;
      const float z2 = z * z, x2 = x1 * x1, f2 = f1 * f1, w2 = w * w;
      auto corr = [](float a, float a2) {
        return (13860.0f - (462.0f - (132.0f - (99.0f - 140.0f / a2) / a2) / a2) / a2) / a / 166320.0f;
      };
      const float bound = s.xm * std::log(f1 / x1) + (static_cast<float>(nn - s.m) + 0.5f) * std::log(z / w) +
                          static_cast<float>(ix - s.m) * std::log(w * s.p / (x1 * s.q)) + corr(f1, f2) +
                          corr(z, z2) + corr(x1, x2) + corr(w, w2);
      if (alv > bound) continue;
      break;
    }
  } else {
    if (first) {
      s.qn = std::pow(s.q, static_cast<float>(nn));
      s.r = s.p / s.q;
      s.g = s.r * static_cast<float>(nn + 1);
    }
    for (;;) {
      ix = 0;
      float f = s.qn;
      float u = random_uniform();
      bool restart = false;
      while (u >= f) {
        // Rounding can leave u at or above f along the whole walk; past 110 the walk is dropped
        // and a new uniform drawn.
        if (ix > 110) {
          restart = true;
          break;
        }
        u -= f;
        ++ix;
        f *= (s.g / static_cast<float>(ix) - s.r);
      }
      if (!restart) break;
    }
  }
  if (s.pp > 0.5f) ix = nn - ix;
  return ix;
}

int random_negative_binomial_deviate(float sk, float p) {
  init_err_random();
  // The negated comparisons also refuse values that are not numbers.
  if (!(sk > 0.0f) || !(p > 0.0f) || !(p < 1.0f)) {
    brtl::set_error(err_random, err_random_mess, "impermissible distribution parameter values");
    return 0;
  }
  float sum = 0.0f;
  float st = sk;
  // For large p the whole part of sk is drawn as a sum of geometric deviates, and the fraction is
  // left to the inversion below: sk = 2.5 gives two such draws and st = 0.5.
  if (p > 0.7f) {
    const float v = 1.0f / std::log(p);
    const int whole = brtl::int_trunc(st);
    for (int i = 0; i < whole; ++i) sum += static_cast<float>(brtl::int_trunc(v * std::log(detail::uniform_positive())));
    st -= static_cast<float>(whole);
  }
  const float lq = std::log(1.0f - p);
  // Keeps the starting probability (1 - p)^st from underflowing. For p = 0.5 the limit on st is
  // about 126.
  if (st > -87.33655f / lq) {
    brtl::set_error(err_random, err_random_mess, " P Is Too Large For This Value Of Sk");
    return 0;
  }
  float f = std::pow(1.0f - p, st);
  float x = 0.0f;
  float u = random_uniform();
  // f underflowing to 0 ends the walk (u left over by rounding).
  while (u >= f && f > 0.0f) {
    x += 1.0f;
    u -= f;
    f = f * p * (st + x - 1.0f) / x;
  }
  return brtl::int_trunc(sum + x + 0.5f);
}

void random_permutation(std::span<int> list, int n) {
  n = std::min<int>(n, static_cast<int>(list.size()));
  for (int i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = i + 1;
  for (int i = n; i >= 2; --i) {
    const int j = brtl::int_trunc(random_uniform() * static_cast<float>(i) + 1.0f);
    // Besides j = i this skips j = i + 1, which rounding can produce: for i = 2 the largest
    // uniform gives 3 - 2^-23, stored as 3. The index therefore stays inside the list.
    if (j < i) std::swap(list[static_cast<std::size_t>(i - 1)], list[static_cast<std::size_t>(j - 1)]);
  }
}

}  // namespace BRTL_Random_Generators
