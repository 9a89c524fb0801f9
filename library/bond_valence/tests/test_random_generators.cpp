// Random deviates: seeded Kolmogorov-Smirnov and moment tests (bounds at
// D sqrt(n) < 3.3 and 6 standard errors: a seed that fails one of them has a
// probability far below one in a million), exact identities between the
// generators under the same seed, the seed dialogue and the error messages.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include "BRTL_Random_Generators.h"
#include "brtl_units.h"
#include "bv_test_util.h"

using namespace BRTL_Random_Generators;
using namespace bv_test;

namespace {

constexpr double pi = 3.141592653589793;

// Seeds the generator the way a user would, through a file of integers. Different s give
// different, reproducible streams: s = 1 writes 1003, 1020, 1037 and so on. The file is closed and
// reopened so that reading starts at its first line. A failed ASSERT here leaves only this helper;
// the calling test goes on.
void seed(int s) {
  const int in = 41, out = 42;
  brtl::units::open(in, "seeds.txt", {brtl::units::Status::Replace});
  std::string l;
  for (int i = 0; i < random_seed_size; ++i) l += std::to_string(1000 * s + 17 * i + 3) + " ";
  brtl::units::write_line(in, l);
  brtl::units::close(in);
  brtl::units::open(in, "seeds.txt", {brtl::units::Status::Old});
  brtl::units::open(out, "seeds_echo.txt", {brtl::units::Status::Replace});
  set_random_seeds(in, out);
  brtl::units::close(in);
  brtl::units::close(out);
  ASSERT_FALSE(err_random) << err_random_mess.tstr();
}

// Kolmogorov-Smirnov statistic times sqrt(n) of a continuous sample.
double ks(std::vector<double> x, const std::function<double(double)>& cdf) {
  // The sample was passed by value, so sorting it does not disturb the caller's order.
  std::sort(x.begin(), x.end());
  const double n = static_cast<double>(x.size());
  double d = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double f = cdf(x[i]);
    // The empirical distribution jumps at each sample from i/n to (i+1)/n, so the gap to the model
    // is measured on both sides of the jump. Testing only one side could miss the largest
    // distance.
    d = std::max({d, std::fabs((i + 1) / n - f), std::fabs(f - i / n)});
  }
  return d * std::sqrt(n);
}

// The same for integer values against the probabilities p(k), k >= 0 (the
// bound stays conservative for a discrete law).
double ks_discrete(const std::vector<int>& x, const std::function<double(int)>& p) {
  std::map<int, int> count;
  for (int v : x) ++count[v];
  // Going up to the largest observed value is enough: beyond it the empirical sum stays at 1 while
  // the model sum climbs towards 1, so the gap only shrinks.
  const int top = count.empty() ? 0 : count.rbegin()->first;
  double emp = 0, cum = 0, d = 0;
  for (int k = 0; k <= top; ++k) {
    emp += count.count(k) ? count[k] : 0;
    cum += p(k);
    d = std::max(d, std::fabs(emp / x.size() - cum));
  }
  // The sum starts at k = 0, so a negative count would be left out of it unnoticed; this check
  // reports one.
  EXPECT_EQ(count.begin()->first >= 0, true);
  return d * std::sqrt(static_cast<double>(x.size()));
}

// Calls f n times in order, each call advancing the shared random source, and widens the results
// to double.
template <typename F>
std::vector<double> draw(int n, F f) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (auto& x : v) x = f();
  return v;
}

// Cumulative distribution of a density on [lo, hi] by the trapezium rule on
// a fine grid (normalised there), interpolated linearly.
std::function<double(double)> numeric_cdf(const std::function<double(double)>& f, double lo, double hi) {
  // Builds a table of m + 1 running sums. Each density value is kept in prev for the next
  // interval, so f is evaluated once per node. f must be finite at both ends and negligible
  // outside [lo, hi].
  const int m = 200000;
  // The table is held by a shared pointer, so copies of the returned function share it instead of
  // duplicating 200001 numbers.
  auto c = std::make_shared<std::vector<double>>(m + 1, 0.0);
  const double h = (hi - lo) / m;
  double prev = f(lo);
  for (int i = 1; i <= m; ++i) {
    const double cur = f(lo + i * h);
    (*c)[static_cast<std::size_t>(i)] = (*c)[static_cast<std::size_t>(i - 1)] + 0.5 * h * (prev + cur);
    prev = cur;
  }
  // Dividing by the total means that f may be given without its normalising constant, as the
  // Student 10 and the inverse Gaussian cases do.
  const double tot = c->back();
  return [c, lo, hi, h, tot](double x) {
    // The two early returns also keep the table lookup, which reads entries i and i + 1, for
    // points inside the interval.
    if (x <= lo) return 0.0;
    if (x >= hi) return 1.0;
    const double t = (x - lo) / h;
    const std::size_t i = static_cast<std::size_t>(t);
    return ((*c)[i] + (t - i) * ((*c)[i + 1] - (*c)[i])) / tot;
  };
}

// Uses erfc of -x because it keeps its relative accuracy far down the lower tail, where 1 + erf(x)
// would cancel. At x = 0 it gives 0.5.
double normal_cdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

constexpr int N = 20000;
// The asymptotic chance of exceeding this bound is about 2 exp(-2 * 3.3^2), or 7e-10 per case.
// With 20000 samples it allows a largest gap of 3.3 / 141.4 = 0.023.
constexpr double KS = 3.3;

}  // namespace

TEST(RandomSeeds, DialogueEchoAndRepeatability) {
  seed(1);
  const auto echo = text_lines("seeds_echo.txt");
  ASSERT_EQ(echo.size(), 2u);
  // Seven seeds fit on the first line. The eighth goes on a second line, indented by the 19
  // columns of the heading so that the numbers stay aligned.
  EXPECT_EQ(echo[0], " Random no. seeds:       1003      1020      1037      1054      1071      1088      1105");
  EXPECT_EQ(echo[1], std::string(19, ' ') + "      1122");
  // a keeps the first ten deviates of seed(1) and is the reference for the comparisons below.
  std::vector<float> a(10), b(10);
  for (auto& x : a) x = random_uniform();
  seed(1);
  for (auto& x : b) x = random_uniform();
  EXPECT_EQ(a, b);
  seed(2);
  for (auto& x : b) x = random_uniform();
  EXPECT_NE(a, b);
  // Too few integers: the source is left as it was.
  brtl::units::open(41, "few.txt", {brtl::units::Status::Replace});
  brtl::units::write_line(41, "1 2 3");
  brtl::units::close(41);
  brtl::units::open(41, "few.txt", {brtl::units::Status::Old});
  seed(1);
  set_random_seeds(41, 42);
  brtl::units::close(41);
  EXPECT_TRUE(err_random);
  for (auto& x : b) x = random_uniform();
  EXPECT_EQ(a, b);
  // Seeds may be spread over several lines.
  brtl::units::open(41, "lines.txt", {brtl::units::Status::Replace});
  // These are the eight integers that seed(1) writes, split three and five. Equal deviates
  // afterwards show that reading went on to the next line until all seeds were found.
  brtl::units::write_line(41, "1003 1020 1037");
  brtl::units::write_line(41, "1054 1071 1088 1105 1122");
  brtl::units::close(41);
  brtl::units::open(41, "lines.txt", {brtl::units::Status::Old});
  set_random_seeds(41, 42);
  brtl::units::close(41);
  EXPECT_FALSE(err_random);
  for (auto& x : b) x = random_uniform();
  EXPECT_EQ(a, b);
}

TEST(RandomContinuous, DistributionsPassKolmogorovSmirnov) {
  // Seeded once for all cases, which draw from one continuing stream. Adding, removing or
  // reordering a case therefore changes the samples of those after it.
  seed(3);
  struct Case {
    const char* name;
    std::function<double()> gen;
    std::function<double(double)> cdf;
  };
  // Works with the logarithm so that the power and the gamma function cannot overflow separately.
  // x <= 0 is cut off before the logarithm. The shape is captured by value because the returned
  // function outlives this call.
  auto gamma_pdf = [](double s) {
    return [s](double x) { return x <= 0 ? 0.0 : std::exp((s - 1) * std::log(x) - x - std::lgamma(s)); };
  };
  const double k2 = 2.0;
  const double i0 = std::cyl_bessel_i(0.0, k2);
  // Closed forms are used where they are simple. Chi-square with 5 degrees is twice a gamma of
  // shape 2.5, hence g(x / 2); beta 3,2 is checked as the mirror image of beta 2,3; the exponent
  // for von Mises 9.9 is shifted so that the density peaks at 1.
  const std::vector<Case> cases = {
      {"uniform", [] { return random_uniform(); }, [](double x) { return std::clamp(x, 0.0, 1.0); }},
      {"normal", [] { return random_normal_deviate(); }, normal_cdf},
      {"box-muller", [] { return random_normal_by_method(2); }, normal_cdf},
      {"ratio of uniforms", [] { return random_normal_by_method(3); }, normal_cdf},
      {"exponential", [] { return random_exponential_deviate(); }, [](double x) { return 1 - std::exp(-x); }},
      {"weibull 1.7", [] { return random_weibull_deviate(1.7f); },
       [](double x) { return 1 - std::exp(-std::pow(x, 1.7)); }},
      {"gamma 2.5", [] { return random_gamma_deviate(2.5f, true); }, numeric_cdf(gamma_pdf(2.5), 0, 40)},
      {"gamma 0.4", [] { return random_gamma_deviate(0.4f, true); },
       // the density is singular at 0: integrate x^s from the exact head
       [](double x) {
         // Series for the incomplete gamma function: the head x^0.4 exp(-x) / Gamma(1.4), then
         // each term is the previous one times x / (0.4 + n). It stops once a term no longer
         // changes the sum in double precision, or after 400 terms.
         if (x <= 0) return 0.0;
         double term = std::pow(x, 0.4) * std::exp(-x) / std::tgamma(1.4), sum = term;
         for (int n = 1; n < 400 && term > 1e-17 * sum; ++n) sum += (term *= x / (0.4 + n));
         return sum;
       }},
      {"chi-square 5", [] { return random_chi_square_deviate(5, true); },
       [g = numeric_cdf(gamma_pdf(2.5), 0, 40)](double x) { return g(x / 2); }},
      {"beta 2,3", [] { return random_beta_deviate(2, 3, true); },
       [](double x) { x = std::clamp(x, 0.0, 1.0); return 6 * x * x - 8 * x * x * x + 3 * x * x * x * x; }},
      {"beta 3,2", [] { return random_beta_deviate(3, 2, true); },
       [](double x) { x = 1 - std::clamp(x, 0.0, 1.0); return 1 - (6 * x * x - 8 * x * x * x + 3 * x * x * x * x); }},
      {"beta 1/2,1/2", [] { return random_beta_deviate(0.5f, 0.5f, true); },
       [](double x) { return 2 / pi * std::asin(std::sqrt(std::clamp(x, 0.0, 1.0))); }},
      {"student 1", [] { return random_student_t_deviate(1); }, [](double x) { return 0.5 + std::atan(x) / pi; }},
      {"student 2", [] { return random_student_t_deviate(2); },
       [](double x) { return 0.5 + x / (2 * std::sqrt(2 + x * x)); }},
      {"student 10", [] { return random_student_t_deviate(10); },
       numeric_cdf([](double x) { return std::pow(1 + x * x / 10, -5.5); }, -200, 200)},
      {"student 3", [] { return random_student_t_deviate(3); },
       [](double x) {
         // With t = x / sqrt(3) the distribution for three degrees of freedom has this closed
         // form; at x = 0 it gives 0.5.
         const double t = x / std::sqrt(3.0);
         return 0.5 + (std::atan(t) + t / (1 + t * t)) / pi;
       }},
      {"cauchy", [] { return random_cauchy_deviate(); }, [](double x) { return 0.5 + std::atan(x) / pi; }},
      {"gig 1.5,2", [] { return random_gig_deviate(1.5f, 2.0f, true); },
       numeric_cdf([](double x) { return x <= 0 ? 0.0 : std::pow(x, 0.5) * std::exp(-(x + 1 / x)); }, 0, 60)},
      {"gig 0,0.5", [] { return random_gig_deviate(0.0f, 0.5f, true); },
       numeric_cdf([](double x) { return x <= 0 ? 0.0 : std::exp(-0.25 * (x + 1 / x)) / x; }, 0, 400)},
      {"von mises 0", [] { return random_von_Mises(0.0f, true); }, [](double x) { return (x + pi) / (2 * pi); }},
      {"von mises 2", [] { return random_von_Mises(2.0f, true); },
       numeric_cdf([=](double x) { return std::exp(k2 * std::cos(x)) / (2 * pi * i0); }, -pi, pi)},
      {"von mises 9.9", [] { return random_von_Mises(9.9f, true); },
       numeric_cdf([](double x) { return std::exp(9.9 * (std::cos(x) - 1)); }, -pi, pi)},
  };
  for (const Case& c : cases) {
    const auto x = draw(N, c.gen);
    // Checked for each case, so that an error raised by a refused parameter is not mistaken for a
    // poor fit.
    EXPECT_FALSE(err_random) << c.name << err_random_mess.tstr();
    EXPECT_LT(ks(x, c.cdf), KS) << c.name;
  }
}

TEST(RandomContinuous, SameSeedIdentities) {
  // chi-square with 2 degrees of freedom is twice an exponential deviate;
  // gamma of shape 1 is -ln U; beta(a, b) is 1 - beta(b, a).
  seed(4);
  // The seed is set again before each half of a pair, so both generators consume the same uniform
  // numbers and can be compared directly.
  const float c = random_chi_square_deviate(2, true);
  seed(4);
  EXPECT_FLOAT_EQ(c, 2 * random_exponential_deviate());
  seed(5);
  const float g = random_gamma_deviate(1.0f, true);
  seed(5);
  EXPECT_FLOAT_EQ(g, random_exponential_deviate());
  // One pair of shapes lies above 1 and the other below, in both argument orders, so the mirror
  // relation is tried for both ranges.
  for (auto [a, b] : {std::pair{1.5f, 4.0f}, std::pair{0.3f, 0.8f}}) {
    seed(6);
    const float x = random_beta_deviate(a, b, true);
    seed(6);
    EXPECT_FLOAT_EQ(x, 1.0f - random_beta_deviate(b, a, true)) << a << " " << b;
  }
  // first = false keeps the kept set-up whatever the shape given.
  seed(7);
  // This call both stores the set-up for shape 3 and uses up random numbers. It is therefore
  // repeated after reseeding, so that the two later calls start from the same state and differ
  // only in the ignored shape.
  random_gamma_deviate(3.0f, true);
  const float kept = random_gamma_above_one(3.0f, false);
  seed(7);
  random_gamma_deviate(3.0f, true);
  EXPECT_FLOAT_EQ(random_gamma_above_one(7.0f, false), kept);
}

TEST(RandomContinuous, MultivariateNormalMoments) {
  seed(8);
  const std::vector<float> mean{1.0f, -2.0f, 0.5f};
  // By rows this is (1,1) = 4, (2,1) = 1.2, (2,2) = 1, (3,1) = -0.8, (3,2) = 0.3, (3,3) = 2; it is
  // written out in full as cov below.
  const std::vector<float> d{4.0f, 1.2f, 1.0f, -0.8f, 0.3f, 2.0f};  // lower triangle by rows
  std::vector<float> f(6), x(3);
  // Starts at a value other than 0, so a call that never set the status would fail the check.
  int status = -1;
  double s[3] = {0, 0, 0}, ss[3][3] = {};
  for (int i = 0; i < N; ++i) {
    // Only the first call factorises the covariance, into f; the later ones reuse f, so it must be
    // left untouched between calls.
    random_multinormal_deviate(3, mean, d, f, i == 0, x, status);
    ASSERT_EQ(status, 0);
    for (int a = 0; a < 3; ++a) {
      s[a] += x[a];
      // Deviations are taken from the known mean, not the sample mean, so dividing by N needs no
      // correction.
      for (int b = 0; b < 3; ++b) ss[a][b] += (x[a] - mean[a]) * (x[b] - mean[b]);
    }
  }
  const double cov[3][3] = {{4, 1.2, -0.8}, {1.2, 1, 0.3}, {-0.8, 0.3, 2}};
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(s[a] / N, mean[a], 6 * std::sqrt(cov[a][a] / N));
    // For normal variables the product of two deviations has variance c_aa c_bb + c_ab^2. For the
    // first diagonal element the bound is 6 * sqrt(32 / 20000) = 0.24.
    for (int b = 0; b < 3; ++b)
      EXPECT_NEAR(ss[a][b] / N, cov[a][b], 6 * std::sqrt((cov[a][a] * cov[b][b] + cov[a][b] * cov[a][b]) / N));
  }
  // The factor is packed by columns: L(1,1) = 2, L(2,1) = 0.6, L(3,1) = -0.4.
  EXPECT_FLOAT_EQ(f[0], 2.0f);
  // The first column is the covariance divided by L(1,1): 1.2 / 2 = 0.6 and -0.8 / 2 = -0.4.
  // Packed by rows, f[2] would be L(2,2) = sqrt(1 - 0.36) = 0.8 instead.
  EXPECT_FLOAT_EQ(f[1], 0.6f);
  EXPECT_FLOAT_EQ(f[2], -0.4f);
  // A negative variance cannot be factorised. That is reported through the status, whereas a size
  // of 0 raises the module's error flag.
  const std::vector<float> bad{-1.0f, 0.0f, 1.0f};
  std::vector<float> f2(3), x2(2);
  random_multinormal_deviate(2, std::vector<float>{0, 0}, bad, f2, true, x2, status);
  EXPECT_EQ(status, 1);
  random_multinormal_deviate(0, {}, {}, {}, true, {}, status);
  EXPECT_TRUE(err_random);
  EXPECT_EQ(err_random_mess.trimmed(), "Size Of Vector Is Non Positive");
}

TEST(RandomContinuous, ParameterErrors) {
  // Several values sit right at a limit: von Mises refuses k = 10 but accepts 9.9, and the
  // negative binomial refuses p = 1.
  struct Case {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[] { random_gamma_deviate(0.0f, true); }, "Shape Parameter Value Must Be Positive"},
      {[] { random_chi_square_deviate(0, true); }, "Shape Parameter Value Must Be Positive"},
      {[] { random_gamma_above_one(0.5f, true); }, "Impermissible Shape Parameter Value"},
      {[] { random_gamma_below_one(1.5f, true); }, "Shape Parameter Value Outside Permitted Range"},
      {[] { random_gamma_below_one(1e-39f, true); }, "Shape Parameter Value Too Small"},
      {[] { random_beta_deviate(0.0f, 1.0f, true); }, "Impermissible Shape Parameter Value(s)"},
      {[] { random_student_t_deviate(0); }, "Impermissible Degrees Of Freedom"},
      {[] { random_gig_deviate(1.0f, 0.0f, true); }, "Impermissible Distribution Parameter Values"},
      {[] { random_gig_deviate(-1.0f, 1.0f, true); }, "Impermissible Distribution Parameter Values"},
      {[] { random_von_Mises(10.0f, true); }, "Error in argument k for random_von_Mises"},
      {[] { random_von_Mises(-1.0f, true); }, "Error in argument k for random_von_Mises"},
      {[] { random_negative_binomial_deviate(0.0f, 0.5f); }, "impermissible distribution parameter values"},
      {[] { random_negative_binomial_deviate(2.0f, 1.0f); }, "impermissible distribution parameter values"},
      {[] { random_negative_binomial_deviate(200.0f, 0.5f); }, " P Is Too Large For This Value Of Sk"},
  };
  for (const Case& c : cases) {
    // Cleared before each call, so that the flag and message must come from that call and not from
    // the case before.
    init_err_random();
    c.call();
    EXPECT_TRUE(err_random) << c.message;
    EXPECT_EQ(err_random_mess.trimmed(), c.message);
  }
  // Accepted neighbours clear the pair.
  random_von_Mises(9.9f, true);
  // The flag was still set by the last refused case, so finding it false shows that an accepted
  // call resets it without init_err_random.
  EXPECT_FALSE(err_random);
  random_negative_binomial_deviate(100.0f, 0.5f);
  EXPECT_FALSE(err_random);
  random_negative_binomial_deviate(200.5f, 0.8f);  // whole units drawn first
  EXPECT_FALSE(err_random);
}

TEST(RandomInteger, LogGammaAndBinomialProbability) {
  EXPECT_NEAR(log_gamma(1.0), 0.0, 1e-12);
  EXPECT_NEAR(log_gamma(2.0), 0.0, 1e-12);
  // Zero and the negative integers are poles of the gamma function; the function returns 0 there
  // instead of an infinity.
  for (double x : {0.0, -1.0, -2.0}) EXPECT_EQ(log_gamma(x), 0.0);
  // Gamma(-1/2) is -2 sqrt(pi), so for negative arguments the result is the logarithm of the
  // absolute value.
  EXPECT_NEAR(log_gamma(-0.5), std::log(2 * std::sqrt(pi)), 1e-12);
  // The 1 + in the tolerance keeps it from vanishing where the logarithm is near 0, while it still
  // grows with the size of the result.
  for (double x : {0.3, 1.5, 7.25, 10.0, 33.3, 1e5, -2.5}) EXPECT_NEAR(log_gamma(x), std::lgamma(x), 1e-10 * (1 + std::fabs(std::lgamma(x)))) << x;
  // Ten trials with five successes: C(10,5) / 2^10 = 252 / 1024.
  EXPECT_NEAR(binomial_probability(10, 0.5f, 5), 252.0 / 1024, 1e-6);
  EXPECT_NEAR(binomial_probability(20, 0.3f, 0), std::pow(0.7, 20), 1e-7);
}

TEST(RandomInteger, DiscreteLawsPassKolmogorovSmirnov) {
  seed(9);
  // The probabilities are built from logarithms, since factorials for n = 1000 overflow a double.
  // k > n returns 0 first, because n - k + 1 would otherwise reach the poles of the gamma
  // function.
  auto binom = [](int n, double p) {
    return [n, p](int k) {
      if (k > n) return 0.0;
      return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) + k * std::log(p) +
                      (n - k) * std::log1p(-p));
    };
  };
  auto poisson = [](double a) { return [a](int k) { return std::exp(k * std::log(a) - a - std::lgamma(k + 1.0)); }; };
  // Here p is the weight raised to the counted number k, and 1 - p the one raised to sk. The mean
  // is sk p / (1 - p), which is 2 for sk = 3 and p = 0.4.
  auto negbin = [](double sk, double p) {
    return [sk, p](int k) {
      return std::exp(std::lgamma(sk + k) - std::lgamma(k + 1.0) - std::lgamma(sk) + k * std::log(p) +
                      sk * std::log1p(-p));
    };
  };
  struct Case {
    const char* name;
    // Takes the index of the draw, so that the binomial generators can prepare their set-up at i =
    // 0 and reuse it for the remaining draws. Generators without a kept set-up ignore it.
    std::function<int(int)> gen;
    std::function<double(int)> p;
  };
  const std::vector<Case> cases = {
      {"poisson 5", [](int) { return random_poisson_counts(5.0f); }, poisson(5)},
      {"poisson 29.9", [](int) { return random_poisson_counts(29.9f); }, poisson(29.9)},
      {"poisson product 0.7", [](int) { return random_poisson_product(0.7f); }, poisson(0.7)},
      {"modal 20 0.3", [](int i) { return random_binomial_modal(20, 0.3f, i == 0); }, binom(20, 0.3)},
      {"modal 7 0.9", [](int i) { return random_binomial_modal(7, 0.9f, i == 0); }, binom(7, 0.9)},
      {"btpe 1000 0.2", [](int i) { return random_binomial_btpe(1000, 0.2f, i == 0); }, binom(1000, 0.2)},
      {"btpe 1000 0.8", [](int i) { return random_binomial_btpe(1000, 0.8f, i == 0); }, binom(1000, 0.8)},
      {"btpe 40 0.35", [](int i) { return random_binomial_btpe(40, 0.35f, i == 0); }, binom(40, 0.35)},
      {"btpe 200 0.3", [](int i) { return random_binomial_btpe(200, 0.3f, i == 0); }, binom(200, 0.3)},
      {"negative binomial 3 0.4", [](int) { return random_negative_binomial_deviate(3.0f, 0.4f); }, negbin(3, 0.4)},
      {"negative binomial 2.5 0.8", [](int) { return random_negative_binomial_deviate(2.5f, 0.8f); }, negbin(2.5, 0.8)},
  };
  for (const Case& c : cases) {
    std::vector<int> x(N);
    for (int i = 0; i < N; ++i) x[static_cast<std::size_t>(i)] = c.gen(i);
    EXPECT_LT(ks_discrete(x, c.p), KS) << c.name;
  }
}

TEST(RandomInteger, PoissonCountsByRange) {
  EXPECT_EQ(random_poisson_counts(0.0f), 0);
  // A negative mean is cut towards zero and returned as it is, so -3.7 gives -3; a mean that is
  // not a number gives 0.
  EXPECT_EQ(random_poisson_counts(-3.7f), -3);
  EXPECT_EQ(random_poisson_counts(std::nanf("")), 0);
  seed(10);
  // The normal approximations: mean within 6 standard errors (plus the
  // approximation's own bias of about 0.1), variance within 10 per cent.
  for (float a : {30.0f, 86.0f, 87.0f, 499.0f, 500.0f, 2.0e4f}) {
    double s = 0, s2 = 0;
    // Starts above any count these means can reasonably give, so the first draw replaces it.
    double lowest = 1 << 30;
    for (int i = 0; i < N; ++i) {
      const double k = random_poisson_counts(a);
      s += k;
      s2 += static_cast<double>(k) * k;
      lowest = std::min(lowest, k);
    }
    const double m = s / N, v = s2 / N - m * m;
    // For a mean of 30 the margin is 6 * sqrt(30 / 20000) + 0.15 = 0.38.
    EXPECT_NEAR(m, a, 6 * std::sqrt(a / N) + 0.15) << a;
    EXPECT_NEAR(v, a, 0.1 * a) << a;
    EXPECT_GE(lowest, 0);
  }
  // Means past 2^31 (a strong simulated pattern) give whole counts about
  // them: a 32-bit count stopped at 2^31 whatever the mean.
  for (float a : {3.0e9f, 4.0e12f}) {
    double s = 0, s2 = 0;
    for (int i = 0; i < N; ++i) {
      // The count is kept in a double, which holds whole numbers of this size exactly.
      const double k = random_poisson_counts(a);
      EXPECT_EQ(k, std::round(k)) << a;
      s += k;
      s2 += k * k;
    }
    const double m = s / N, v = s2 / N - m * m;
    // Floats near 4e12 are 262144 apart, more than six standard errors of the mean (about 85000),
    // hence the added 1e-6 a.
    EXPECT_NEAR(m, a, 6 * std::sqrt(a / N) + 1e-6 * a) << a;
    // v is the difference of two numbers near 1.6e25 for the larger mean, so rounding can make it
    // negative; it is raised to 0 before the root.
    EXPECT_NEAR(std::sqrt(std::max(v, 0.0)), std::sqrt(a), 0.1 * std::sqrt(a) + 1e-6 * a) << a;
  }
  // A very negative normal deviate cannot give a negative count.
  for (int i = 0; i < 1000; ++i) {
    EXPECT_GE(random_poisson_normal_approx(0.5f, 2, 1), 0);
    EXPECT_GE(random_poisson_normal_approx(0.5f, 3, 0), 0);
  }
  EXPECT_EQ(random_poisson_normal_approx(50.0f, 7, 0), 50);  // no normal method: z = 0
  EXPECT_EQ(random_poisson_normal_approx(50.0f, 2, 5), 0);
}

TEST(RandomInteger, BinomialSetUpsAndBounds) {
  // first = false draws from the kept distribution.
  seed(11);
  // The set-up is kept for n = 20. Had the later arguments 1000 and 0.9 been used, the counts
  // would lie around 900, so a bound of 20 tells the two apart.
  random_binomial_modal(20, 0.3f, true);
  for (int i = 0; i < 2000; ++i) EXPECT_LE(random_binomial_modal(1000, 0.9f, false), 20);
  random_binomial_btpe(15, 0.5f, true);
  for (int i = 0; i < 2000; ++i) EXPECT_LE(random_binomial_btpe(1000, 0.9f, false), 15);
  // BTPE with p = 0.8 is n minus the deviate drawn with p = 0.2.
  for (int n : {40, 1000}) {
    // Both sequences start from the same seed, and each makes its set-up at i = 0, so they use the
    // same random numbers and agree draw by draw.
    seed(12);
    std::vector<int> hi(50), lo(50);
    for (int i = 0; i < 50; ++i) hi[static_cast<std::size_t>(i)] = random_binomial_btpe(n, 0.8f, i == 0);
    seed(12);
    for (int i = 0; i < 50; ++i) lo[static_cast<std::size_t>(i)] = n - random_binomial_btpe(n, 0.2f, i == 0);
    EXPECT_EQ(hi, lo) << n;
  }
  // The modal search ends when both directions are exhausted: p = 0 and
  // p = 1 (no probability is a number there) give 0 and n, never n + 1.
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(random_binomial_modal(12, 0.0f, true), 0);
    EXPECT_EQ(random_binomial_modal(12, 1.0f, true), 12);
    EXPECT_EQ(random_binomial_modal(0, 0.4f, true), 0);
  }
}

TEST(RandomInteger, Permutations) {
  std::vector<int> one{7};
  // The old content is ignored: the vector is filled with 1 to n before shuffling, so the 7
  // becomes 1.
  random_permutation(one, 1);
  EXPECT_EQ(one, std::vector<int>{1});
  seed(13);
  std::map<std::vector<int>, int> seen;
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> p(3);
    random_permutation(p, 3);
    ++seen[p];
  }
  ASSERT_EQ(seen.size(), 6u);
  // Each of the six orders is expected 1000 times in 6000 draws, with variance 6000 * 1/6 * 5/6 =
  // 833. Six standard deviations allow about 173 either way.
  for (const auto& [p, c] : seen) EXPECT_NEAR(c, 1000, 6 * std::sqrt(1000.0 * 5 / 6));
  std::vector<int> big(1000);
  random_permutation(big, 1000);
  std::vector<int> sorted = big;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> want(1000);
  std::iota(want.begin(), want.end(), 1);
  // Sorted, the result must be 1 to 1000 with nothing lost or repeated. The last check makes sure
  // that the order did change.
  EXPECT_EQ(sorted, want);
  EXPECT_NE(big, want);
}
