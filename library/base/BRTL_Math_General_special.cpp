/*
 * Evaluates Bessel functions of the first kind, the error function and Debye functions of integer
 * order, choosing a formula by the size of the argument. bessj returns J0 and J1 directly or uses
 * them to start a recurrence. On the Debye side debye_sp calls debye_dp, which routes to debye_k
 * for orders 1 to 4 with x >= 0 and otherwise to the power series in debyen; debye_k sums its
 * coefficient tables through cheval. Failures there return 0 and set the module error pair, so a
 * caller has to read the pair to tell an error from a tiny result.
 */
#include "BRTL_Math_General_special.h"

#include <array>
#include <cmath>

namespace BRTL_Math_General {

namespace {

// J0 and J1 share this rule: the rational forms below 8 and the asymptotic
// forms above, evaluated in double and rounded to single precision.
float bessj0_impl(float x) {
  const float ax = std::fabs(x);
  if (ax < 1.0E-5f) return 1.0f;
  if (ax < 8.0f) {
    // The square is formed in single precision and only then widened, so the double polynomials
    // work on a rounded argument.
    const double y = static_cast<double>(x * x);
    const double p = 57568490574.0 +
                     y * (-13362590354.0 +
                          y * (651619640.7 + y * (-11214424.18 + y * (77392.33017 + y * (-184.9052456)))));
    const double q = 57568490411.0 +
                     y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y))));
    return static_cast<float>(p / q);
  }
  const float z = 8.0f / ax;
  const float yf = z * z;
  const double y = yf;
  const float xx = ax - 0.785398164f;
  const float s = std::sin(xx), c = std::cos(xx);
  const double p1 =
      1.0 + y * (-0.1098628627E-2 + y * (0.2734510407E-4 + y * (-0.2073370639E-5 + y * 0.2093887211E-6)));
  const double p2 =
      -0.1562499995E-1 +
      y * (0.1430488765E-3 + y * (-0.6911147651E-5 + y * (0.7621095161E-6 - y * 0.934945152E-7)));
  const float sq = std::sqrt(0.636619772f / ax);
  return static_cast<float>(static_cast<double>(sq) *
                            (static_cast<double>(c) * p1 - static_cast<double>(z * s) * p2));
}

float bessj1_impl(float x) {
  const float ax = std::fabs(x);
  if (ax < 1.0E-5f) return 0.0f;
  if (ax < 8.0f) {
    const double y = static_cast<double>(x * x);
    const double p = 72362614232.0 +
                     y * (-7895059235.0 +
                          y * (242396853.1 + y * (-2972611.439 + y * (15704.4826 + y * (-30.16036606)))));
    const double q = 144725228442.0 +
                     y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y))));
    // J1 is odd: the signed x multiplies an even quotient, so this branch needs no sign step.
    return static_cast<float>(static_cast<double>(x) * p / q);
  }
  const float z = 8.0f / ax;
  const double y = static_cast<double>(z * z);
  const float xx = ax - 2.356194491f;
  const float s = std::sin(xx), c = std::cos(xx);
  const double p1 =
      1.0 + y * (0.183105E-2 + y * (-0.3516396496E-4 + y * (0.2457520174E-5 + y * (-0.240337019E-6))));
  const double p2 =
      0.04687499995 + y * (-0.2002690873E-3 + y * (0.8449199096E-5 + y * (-0.88228987E-6 + y * 0.105787412E-6)));
  const float sq = std::sqrt(0.636619772f / ax);
  double r = static_cast<double>(sq) * (static_cast<double>(c) * p1 - static_cast<double>(z * s) * p2);
  // The asymptotic form was computed from ax, so the sign of x is put back here.
  if (x < 0.0f) r = -r;
  return static_cast<float>(r);
}

// Chebyshev coefficients of D1..D4 on 0 <= x <= 4 in t = x^2/8 - 1.
constexpr std::array<double, 19> A1 = {
    2.400659719038141,     0.19372130421893602, -0.006232912455489577, 0.000351117477020648,
    -2.28222466701231e-05, 1.580546787503e-06,  -1.1353781970719e-07,  8.35833611875e-09,
    -6.2644247872e-10,     4.76033489e-11,      -3.6574154e-12,        2.835431e-13,
    -2.214729e-14,         1.74092e-15,         -1.3759e-16,           1.093e-17,
    -8.7e-19,              7e-20,               -1e-20};
constexpr std::array<double, 19> A2 = {
    2.594381023257077,      0.286335720453072,  -0.010206265615804672, 0.0006049109775346843,
    -4.052576589502104e-05, 2.86338263288107e-06, -2.0863943030651e-07, 1.552378758264e-08,
    -1.17312800866e-09,     8.973585888e-11,    -6.93176137e-12,       5.3980568e-13,
    -4.232405e-14,          3.33778e-15,        -2.6455e-16,           2.106e-17,
    -1.68e-18,              1.3e-19,            -1e-20};
constexpr std::array<double, 19> A3 = {
    2.707737068327441,      0.34006813521109175, -0.012945150184440868, 0.0007963755380173816,
    -5.463600095908238e-05, 3.92430195988049e-06, -2.8940328235386e-07, 2.173176139625e-08,
    -1.65420999498e-09,     1.2727961892e-10,    -9.87963459e-12,       7.725074e-13,
    -6.077972e-14,          4.80759e-15,         -3.8204e-16,           3.048e-17,
    -2.44e-18,              2e-19,               -2e-20};
constexpr std::array<double, 19> A4 = {
    2.7818694150205237,     0.37497678352689284, -0.014940907399031584, 0.0009456798114370427,
    -6.613291613893255e-05, 4.81563298214449e-06, -3.5880839587593e-07, 2.71601187416e-08,
    -2.08070991223e-09,     1.6093838692e-10,    -1.254709791e-11,      9.8472647e-13,
    -7.772369e-14,          6.16483e-15,         -4.9107e-16,           3.927e-17,
    -3.15e-18,              2.5e-19,             -2e-20};

// Bernoulli numbers B2, B4, ..., B24.
constexpr std::array<double, 12> bernoulli = {
    1.0 / 6.0,         -1.0 / 30.0,      1.0 / 42.0,        -1.0 / 30.0,
    5.0 / 66.0,        -691.0 / 2730.0,  7.0 / 6.0,         -3617.0 / 510.0,
    43867.0 / 798.0,   -174611.0 / 330.0, 854513.0 / 138.0, -236364091.0 / 2730.0};

constexpr double xlow = 4.2146848510894035E-8;
constexpr double xlim = 708.3964185322641;
constexpr double xupper = 35.35050620855721;
constexpr double twopi = 6.283185307179586;

// Index of the last coefficient large enough to matter, which is the n that cheval expects. For A1
// it is 15, as entry 16 (-8.7e-19) is below the threshold. A table with no such entry gives -1,
// which cheval turns into 0.
int nterms_of(const std::array<double, 19>& a) {
  int n = -1;
  for (int i = 0; i < 19; ++i)
    if (std::fabs(a[i]) > 2.220446049250313E-18) n = i;
  return n;
}

// x^k by repeated squaring (k >= 0).
double ipow(double x, int k) {
  double r = 1.0;
  while (k > 0) {
    // For k = 6 (binary 110) the first pass only squares x, the second sets r to x^2, and the
    // third multiplies by x^4 to give x^6.
    if (k & 1) r *= x;
    x *= x;
    k >>= 1;
  }
  return r;
}

// The terms of the exponential sum of the large-argument form, per order.
double debye_term(int order, double xk) {
  // xk is k*x for term k of the sum; the caller still has to divide by k and apply the power of
  // exp(-x).
  const double q = 1.0 / xk;
  switch (order) {
    case 1: return q + 1.0;
    case 2: return 2.0 / xk + 1.0 + 2.0 / (xk * xk);
    case 3: return ((6.0 * q + 6.0) * q + 3.0) * q + 1.0;
    default: return (((24.0 * q + 24.0) * q + 12.0) * q + 4.0) * q + 1.0;
  }
}

// order must be 1 to 4: it indexes neg and tabs unchecked, and each switch treats everything else
// as order 4. The error pair is set for negative x but not cleared on entry, so a direct call to
// debye1 to debye4 can leave an older error standing.
double debye_k(int order, double x) {
  static const char* const neg[] = {"DEBYE1 doesn't work with negative Argument",
                                    "DEBYE2 doesn't work with negative Argument",
                                    "DEBYE3 doesn't work with negative Argument",
                                    "DEBYE4 doesn't work with negative Argument"};
  static const std::array<double, 19>* const tabs[] = {&A1, &A2, &A3, &A4};
  if (x < 0.0) {
    brtl::set_error(err_mathgen, err_mathgen_mess, neg[order - 1]);
    return 0.0;
  }
  const std::array<double, 19>& a = *tabs[order - 1];
  if (x <= 4.0) {
    // For tiny x the first three terms of the power series are enough; order 1 gives 1 - x/4 +
    // x*x/36.
    if (x < xlow) {
      switch (order) {
        case 1: return ((x - 9.0) * x + 36.0) / 36.0;
        case 2: return ((x - 8.0) * x + 24.0) / 24.0;
        case 3: return ((x - 7.5) * x + 20.0) / 20.0;
        default: return ((2.5 * x - 18.0) * x + 45.0) / 45.0;
      }
    }
    // Maps x = 0 to t = -1 and x = 4 to t = 1, the full Chebyshev range.
    const double t = ((0.125 * x) * x - 0.5) - 0.5;
    const double c = cheval(nterms_of(a), a, t);
    // The Chebyshev sum depends on x*x alone and so gives the even part. The only odd term of the
    // function is linear, -order*x/(2*(order + 1)), and is added here.
    switch (order) {
      case 1: return c - x / 4.0;
      case 2: return c - x / 3.0;
      case 3: return c - 0.375 * x;
      default: return c - (x + x) / 5.0;
    }
  }
  // Past these bounds the leading term would fall below the smallest normal double, so the result
  // is taken as 0. Order 1 decays too slowly to need a bound.
  switch (order) {
    case 2: if (x > 1.4700100144297856E154) return 0.0; break;
    case 3: if (x > 9.566689641864532E102) return 0.0; break;
    case 4: if (x > 2.586240004747969E77) return 0.0; break;
    default: break;
  }
  double lead;
  // lead is the large-x limit of the function; the exponential sum below is a correction
  // subtracted from it.
  switch (order) {
    case 1: lead = 1.0 / (0.6079271018540267 * x); break;
    case 2: lead = 4.808227612638377 / (x * x); break;
    case 3: lead = 1.0 / (0.05132991127342167 * x * x * x); break;
    // Dividing twice by x*x avoids forming x^4, which would overflow before the bound for order 4
    // is reached.
    default: lead = 99.54506449376352 / (x * x) / (x * x); break;
  }
  if (x >= xlim) return lead;
  const double e = std::exp(-x);
  double s;
  // Here exp(-2x) is negligible beside exp(-x), so only the k = 1 term is kept, written over a
  // common denominator.
  if (x > xupper) {
    switch (order) {
      case 1: s = 1.0 + 1.0 / x; break;
      case 2: s = (2.0 + (2.0 + x) * x) / (x * x); break;
      case 3: s = (6.0 + ((x + 3.0) * x + 6.0) * x) / (x * x * x); break;
      default: s = (24.0 + (((4.0 + x) * x + 12.0) * x + 24.0) * x) / (x * x * x * x); break;
    }
  } else {
    // Keeps the terms with k*x <= xlim: x = 10 gives 70 terms, with xk running from 700 down to
    // 10.
    double rk = std::trunc(xlim / x);
    const int nexp = static_cast<int>(rk);
    double xk = rk * x;
    s = 0.0;
    for (int i = 0; i < nexp; ++i) {
      // Horner's scheme in e, from the highest k down, so the smallest terms are added first. It
      // leaves one factor e out, which the return statements below supply.
      s = s * e + debye_term(order, xk) / rk;
      rk -= 1.0;
      xk -= x;
    }
  }
  switch (order) {
    case 1: return lead - s * e;
    case 2: return lead - e * (s + s);
    case 3: return lead - e * 3.0 * s;
    default: return lead - e * 4.0 * s;
  }
}

}  // namespace

float bessj0(float x) { return bessj0_impl(x); }
float bessj1(float x) { return bessj1_impl(x); }

// Orders 2 and up use J(j+1) = (2j/x)*J(j) - J(j-1). Running it upward is stable only while j
// stays below |x|; otherwise it runs downward from an arbitrary start and is scaled afterwards.
float bessj(int n, float x) {
  if (n == 0) return bessj0_impl(x);
  if (n == 1) return bessj1_impl(x);
  // Has to precede tox, which divides by ax.
  if (x == 0.0f) return 0.0f;
  const float ax = std::fabs(x);
  const float tox = 2.0f / ax;
  float ans;
  if (ax > static_cast<float>(n)) {
    float bjm = bessj0_impl(ax);
    float bj = bessj1_impl(ax);
    for (int j = 1; j <= n - 1; ++j) {
      const float bjp = (tox * bj) * static_cast<float>(j) - bjm;
      bjm = bj;
      bj = bjp;
    }
    ans = bj;
  } else {
    // The starting order is even and well above n, so that the error of the arbitrary start dies
    // out before n is reached. n = 5 gives 2*((5 + 14)/2) = 18.
    const int m = 2 * ((n + static_cast<int>(std::sqrt(40.0f * static_cast<float>(n)))) / 2);
    bool jsum = false;
    float bjp = 0.0f, sum = 0.0f, bj = 1.0f;
    ans = 0.0f;
    for (int j = m; j >= 1; --j) {
      const float bjm = (tox * bj) * static_cast<float>(j) - bjp;
      bjp = bj;
      bj = bjm;
      // The unscaled values grow quickly on the way down. All four are reduced together, because
      // only their ratios count in the end.
      if (std::fabs(bj) > 1.0E10f) {
        bj *= 1.0E-10f;
        bjp *= 1.0E-10f;
        ans *= 1.0E-10f;
        sum *= 1.0E-10f;
      }
      // At step j, bj now holds order j - 1. As m is even, the flag picks out the even orders, the
      // last being order 0 at j = 1.
      if (jsum) sum += bj;
      jsum = !jsum;
      // bjp holds order j after the shift above, hence the value wanted when j == n.
      if (j == n) ans = bjp;
    }
    // Uses J0 + 2*(J2 + J4 + ...) = 1. sum already contains order 0 once, so doubling it counts bj
    // once too often.
    sum = 2.0f * sum - bj;
    ans = ans / sum;
  }
  // J(n) is odd for odd n, and both recurrences worked with ax.
  if (x < 0.0f && (n & 1)) ans = -ans;
  return ans;
}

// Small arguments use an odd rational form directly. Larger ones compute 1 minus the complement
// for |x|, which avoids cancellation near 0, and get their sign at the end. From 5.8 on the
// complement is far below single precision and the result is exactly 1 or -1.
float erf(float x) {
  const double ax = std::fabs(static_cast<double>(x));
  double r;
  if (ax <= 0.5) {
    const double t = static_cast<double>(x * x);
    const double p = 1.128379167095513 +
                     t * (0.0479137145607681 +
                          t * (0.0323076579225834 + t * (-0.00133733772997339 + t * 7.7105849500132E-5)));
    const double q = 1.0 + t * (0.375795757275549 + t * (0.0538971687740286 + t * 0.00301048631703895));
    return static_cast<float>(static_cast<double>(x) * p / q);
  }
  if (ax <= 4.0) {
    const double e = static_cast<double>(std::exp(-(x * x)));
    double R = -1.36864857382717E-7 * ax + 0.564195517478974;
    R = R * ax + 7.21175825088309;
    R = R * ax + 43.1622272220567;
    R = R * ax + 152.98928504694;
    R = R * ax + 339.320816734344;
    R = R * ax + 451.918953711873;
    R = R * ax + 300.459261020162;
    double S = ax + 12.7827273196294;
    S = S * ax + 77.0001529352295;
    S = S * ax + 277.585444743988;
    S = S * ax + 638.980264465631;
    S = S * ax + 931.35409485061;
    S = S * ax + 790.950925327898;
    S = S * ax + 300.459260956983;
    r = 1.0 - e * R / S;
  } else if (ax < 5.8) {
    const double t = static_cast<double>(x * x);
    const double rr = 1.0 / t;
    const double e = std::exp(-t);
    double P = 2.10144126479064 * rr + 26.2370141675169;
    P = P * rr + 21.3688200555087;
    P = P * rr + 4.6580782871847;
    P = P * rr + 0.282094791773523;
    double Q = 94.153775055546 * rr + 187.11481179959;
    Q = Q * rr + 99.0191814623914;
    Q = Q * rr + 18.0124575948747;
    Q = Q * rr + 1.0;
    const float u = static_cast<float>((0.564189612865448 - P / (t * Q)) / ax);
    r = 1.0 - e * static_cast<double>(u);
  } else {
    r = 1.0;
  }
  if (x < 0.0f) r = -r;
  return static_cast<float>(r);
}

// Clenshaw summation of a[0]/2 + a[1]*T1(t) + ... + a[n]*Tn(t): the first coefficient counts half.
// a must hold n + 1 entries, and t is meant to lie in -1 to 1.
double cheval(int n, std::span<const double> a, double t) {
  if (n < 0) return 0.0;
  if (std::fabs(t) < 0.6) {
    double u0 = 0.0, u1 = 0.0, u2 = 0.0;
    const double tt = t + t;
    for (int i = n; i >= 0; --i) {
      u2 = u1;
      u1 = u0;
      u0 = tt * u1 + a[i] - u2;
    }
    return (u0 - u2) * 0.5;
  }
  // Near either end the plain recurrence loses digits, so these loops carry d1, the difference (t
  // near 1) or sum (t near -1) of neighbouring terms, and use the small quantity t - 1 or 1 + t.
  double d1 = 0.0, d2 = 0.0, u1 = 0.0, u2 = 0.0;
  if (t >= 0.6) {
    double tt = (t - 0.5) - 0.5;
    tt = tt + tt;
    for (int i = n; i >= 0; --i) {
      d2 = d1;
      u2 = u1;
      d1 = tt * u2 + a[i] + d2;
      u1 = d1 + u2;
    }
    return (d1 + d2) * 0.5;
  }
  const double tt = (1.0 + t) + (1.0 + t);
  for (int i = n; i >= 0; --i) {
    d2 = d1;
    u2 = u1;
    d1 = tt * u2 + a[i] - d2;
    u1 = d1 - u2;
  }
  return (d1 - d2) * 0.5;
}

double debye1(double x) { return debye_k(1, x); }
double debye2(double x) { return debye_k(2, x); }
double debye3(double x) { return debye_k(3, x); }
double debye4(double x) { return debye_k(4, x); }

// Power series about 0 with twelve Bernoulli terms, which converges only inside 2*pi. It accepts
// negative x. n is not checked here; debye_dp rejects n <= 0 before calling.
double debyen(int n, double x) {
  init_err_mathgen();
  if (std::fabs(x) > twopi) {
    brtl::set_error(err_mathgen, err_mathgen_mess,
                    "The absolute value of argument for DEBYEN was greater than 2PI ");
    return 0.0;
  }
  double sum = 0.0;
  double fact = 1.0;  // (2k)!
  for (int k = 1; k <= 12; ++k) {
    // fact goes 2, 24, 720 and so on, picking up two factors per step to match the even powers of
    // x.
    fact *= static_cast<double>(2 * k - 1) * static_cast<double>(2 * k);
    sum += ipow(x, 2 * k) * (bernoulli[k - 1] / (static_cast<double>(n + 2 * k) * fact));
  }
  const double dn = static_cast<double>(n);
  return (1.0 - x * (dn / (2.0 * dn + 2.0))) + dn * sum;
}

// Clears the error pair, then picks the method. Negative x goes to the series for every order
// because debye_k refuses it. Orders 1 to 4 take any x >= 0, while higher orders have only the
// series and stop at 2*pi.
double debye_dp(int n, double x) {
  init_err_mathgen();
  if (n <= 0) {
    brtl::set_error(err_mathgen, err_mathgen_mess, "The order for Debye function was ZERO!");
    return 0.0;
  }
  if (x < 0.0) {
    if (std::fabs(x) > twopi) {
      brtl::set_error(err_mathgen, err_mathgen_mess, "The argument is negative and less than 2Pi");
      return 0.0;
    }
    return debyen(n, x);
  }
  switch (n) {
    case 1: return debye1(x);
    case 2: return debye2(x);
    case 3: return debye3(x);
    case 4: return debye4(x);
    default: break;
  }
  if (x > twopi) {
    brtl::set_error(err_mathgen, err_mathgen_mess, "The argument was greater then 2Pi and the order >= 5!");
    return 0.0;
  }
  return debyen(n, x);
}

float debye_sp(int n, float x) {
  const double r = debye_dp(n, static_cast<double>(x));
  // Tested before the cast, since converting a double outside the range of float is undefined. An
  // error from debye_dp arrives as 0 and passes through with its error pair intact.
  if (r > 3.4028234663852886E38) {
    brtl::set_error(err_mathgen, err_mathgen_mess,
                    "The value is greater than huge value for real case! in Debye Function");
    return 0.0f;
  }
  return static_cast<float>(r);
}

}  // namespace BRTL_Math_General
