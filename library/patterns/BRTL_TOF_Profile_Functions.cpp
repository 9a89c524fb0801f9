// Time-of-flight peak shapes and their special functions.
#include "BRTL_TOF_Profile_Functions.h"

#include <cmath>

namespace BRTL_TOF_Profile_Functions {

namespace {

using cplx = std::complex<double>;

constexpr double sig_from_h2 = 0.18033688011112042;  // sigma^2 = c H^2, c = 1/(8 ln 2)
// Twice sig_from_h2. From sigma^2 = c H^2, d(sigma^2)/dH = two_c H, which turns a derivative by H
// into one by sigma^2.
constexpr double two_c = 0.36067376022224085;
constexpr double two_over_pi = 0.6366197723675814;
constexpr double sqrt_pi = 1.7724538509055159;
constexpr double two_over_sqrtpi = 1.128379167096;

// The fit is evaluated at |x| and reflected by erfc(-x) = 2 - erfc(x). The constants are cast to
// T, so the float version works in single precision throughout.
template <typename T>
T erfc_cheb(T x) {
  const T z = std::fabs(x);
  const T t = T(1) / (T(1) + T(0.5) * z);
  const T r =
      t * std::exp(-z * z - T(1.26551223) +
                   t * (T(1.00002368) +
                        t * (T(0.37409196) +
                             t * (T(0.09678418) +
                                  t * (T(-0.18628806) +
                                       t * (T(0.27886807) +
                                            t * (T(-1.13520398) +
                                                 t * (T(1.48851587) + t * (T(-0.82215223) + t * T(0.17087277))))))))));
  return x < T(0) ? T(2) - r : r;
}

// exp(u) * f without forming an exponential beyond about exp(500): u is
// split into n equal parts and the factor exp(u/n) applied n times.
double exp_times(double u, double f) {
  // Splitting starts near u = 500, where 0.003 u rounds to 2; u = 1000 gives three factors of
  // exp(333.3). A negative u rounds to zero or less and takes one plain exponential.
  long n = std::lround(0.003 * u);
  if (n < 2) n = 1;
  const double e = std::exp(u / static_cast<double>(n));
  // f goes in before the remaining factors, so that a tiny erfc value holds the running product
  // down; exp(u) formed first would overflow above u of about 709.
  double r = e * f;
  for (long i = 1; i < n; ++i) r *= e;
  return r;
}

// exp(u) erfc(y), overflow-safe.  Past y = 27 erfc(y) underflows while the
// product need not (u grows like y^2): there it is exp(u - y^2) times the
// asymptotic series of exp(y^2) erfc(y).
double exp_erfc(double u, double y) {
  if (y < 27.0) return exp_times(u, derfcc(y));
  // At y = 27, w is 1458 and the first correction about 0.0007, so three terms suffice. The
  // callers' u and y make u - y^2 equal to -dt^2 / (2 sigma^2), which is never positive.
  const double w = 2.0 * y * y;
  return std::exp(u - y * y) / (sqrt_pi * y) * (1.0 - 1.0 / w + 3.0 / (w * w) - 15.0 / (w * w * w));
}

// exp(u) erfc'(y) = -(2/sqrt(pi)) exp(u - y^2), overflow-safe; past y = 27
// formed from the exponent directly, as exp(-y^2) underflows.
double exp_erfcp(double u, double y) {
  if (y < 27.0) return exp_times(u, derfccp(y));
  return -two_over_sqrtpi * std::exp(u - y * y);
}

// y exp(u) erfc(y) + exp(u) erfc'(y) / 2, the rate derivative's core.  For
// large y the two terms nearly cancel (to 1/(2 y^2) of each), which would
// magnify the 1E-7 error of erfc a hundredfold and more; from y = 5 on it
// is -exp(u - y^2) / sqrt(pi) times the asymptotic series
// 1/(2y^2) - 3/(2y^2)^2 + 15/(2y^2)^3 - ..., summed to its smallest term.
double rate_core(double u, double y, double E, double dE) {
  if (y < 5.0) return y * E + 0.5 * dE;
  const double iw = 0.5 / (y * y);
  double term = iw, sum = term;
  for (int n = 2; n <= 30; ++n) {
    // The ratio of successive terms is -(2n - 1) iw. At y = 5, iw is 0.02 and the ratio passes 1
    // in size at n = 26 (51 * 0.02 = 1.02), where the terms would begin to grow.
    const double next = -term * (2.0 * n - 1.0) * iw;
    if (std::fabs(next) >= std::fabs(term)) break;
    term = next;
    sum += term;
    if (std::fabs(term) < 1e-16 * sum) break;
  }
  return -std::exp(u - y * y) / sqrt_pi * sum;
}

// The Gaussian part shared by the two back-to-back shapes.
struct Jorg {
  // u and y belong to the exponential of rate a, v and z to that of rate b. Eu and Ev are exp(u)
  // erfc(y) and exp(v) erfc(z), dEu and dEv the same with erfc', and N is their common factor.
  double N, Eu, Ev, dEu, dEv, g, S, u, v, y, z;
  // The rate derivatives' cores (for the derivatives only).
  double Ku() const { return rate_core(u, y, Eu, dEu); }
  double Kv() const { return rate_core(v, z, Ev, dEv); }
};

// Needs s2 > 0, as g divides, and a + b nonzero. The terms of b are those of a with dt reversed.
// For a = 2, b = 1, s2 = 0.5, dt = 0.5: g = 1, u = 2, y = 1.5, v = -0.25, z = 0, N = 1/3.
Jorg jorgensen_terms(double dt, double a, double b, double s2) {
  Jorg j;
  j.u = 0.5 * a * (a * s2 + 2.0 * dt);
  j.v = 0.5 * b * (b * s2 - 2.0 * dt);
  j.g = std::sqrt(2.0 * s2);
  j.y = (a * s2 + dt) / j.g;
  j.z = (b * s2 - dt) / j.g;
  j.N = a * b / (2.0 * (a + b));
  j.Eu = exp_erfc(j.u, j.y);
  j.Ev = exp_erfc(j.v, j.z);
  j.dEu = exp_erfcp(j.u, j.y);
  j.dEv = exp_erfcp(j.v, j.z);
  j.S = 2.0 / (j.g * j.g * j.g);
  return j;
}

}  // namespace

double derfcc(double x) { return erfc_cheb<double>(x); }
float erfcc(float x) { return erfc_cheb<float>(x); }
double derfccp(double x) { return -two_over_sqrtpi * std::exp(-x * x); }
float erfccp(float x) { return -1.1283792f * std::exp(-x * x); }

cplx expi_e1(cplx z) {
  const double r = std::abs(z);
  // The logarithm diverges at z = 0; a large finite number keeps infinities out of the callers'
  // sums.
  if (r == 0.0) return {1e300, 0.0};
  // The series is kept out to |z| = 20 in the left half-plane because the continued fraction
  // converges slowly near the negative real axis, the cut of E1.
  if (r <= 10.0 || (z.real() <= 0.0 && r < 20.0)) {
    cplx s(1.0, 0.0), c(1.0, 0.0);
    for (int k = 1; k <= 150; ++k) {
      const double k1 = k + 1.0;
      // Each term follows from the last: c is (-z)^k / ((k + 1)(k + 1)!), so -z/4 at k = 1 and
      // z^2/18 at k = 2.
      c = -c * static_cast<double>(k) * z / (k1 * k1);
      s += c;
      if (std::abs(c) <= std::abs(s) * 1e-15) break;
    }
    const cplx e1 = -0.5772156649015328 - std::log(z) + z * s;
    return std::exp(z) * e1;
  }
  cplx q(0.0, 0.0);
  // Evaluated from the innermost level outwards, with a fixed depth of 120 and no convergence
  // test.
  for (int k = 120; k >= 1; --k) {
    const double dk = k;
    q = dk / (1.0 + dk / (z + q));
  }
  cplx res = 1.0 / (z + q);
  // On the cut the fraction stays real. The term -i pi exp(z) gives the value on the upper side,
  // the one that -log(z) gives in the series for an imaginary part of +0.
  if (z.real() <= 0.0 && std::fabs(z.imag()) <= 1e-9) res -= cplx(0.0, M_PI) * std::exp(z);
  return res;
}

void tof_jorgensen(float dt, float alfa, float beta, float sigma2, float& tof_peak, TOF_DERIVATIVES_TYPE* deriv) {
  const double a = alfa, b = beta, s2 = sigma2, d = dt;
  const Jorg j = jorgensen_terms(d, a, b, s2);
  const double omega = j.N * (j.Eu + j.Ev);
  tof_peak = static_cast<float>(omega);
  if (!deriv) return;
  // Where the peak has vanished, the five derivatives are set to zero, so a reused structure keeps
  // none from an earlier point.
  if (omega <= 1e-30) {
    deriv->alfa = deriv->beta = deriv->dt = deriv->sigma = deriv->gamma = 0.0f;
    return;
  }
  const double ddt = j.N * (a * j.Eu - b * j.Ev + (j.dEu - j.dEv) / j.g);
  // The first term is the change of N, as dN/da = 2 N^2 / a^2: for a = 2, b = 1 both sides are
  // 1/18. The second uses du/da = g y and dy/da = g/2.
  const double dal = j.N * (2.0 * omega / (a * a) + j.g * j.Ku());
  const double dbe = j.N * (2.0 * omega / (b * b) + j.g * j.Kv());
  const double dsg =
      0.5 * j.N * (a * a * j.Eu + b * b * j.Ev + j.dEu * j.S * (a * s2 - d) + j.dEv * j.S * (b * s2 + d));
  deriv->alfa = static_cast<float>(dal);
  deriv->beta = static_cast<float>(dbe);
  deriv->dt = static_cast<float>(ddt);
  deriv->sigma = static_cast<float>(dsg);
  deriv->gamma = static_cast<float>(2.0 * dsg * std::sqrt(sig_from_h2 * s2));
}

void tof_jorgensen_vondreele(float dt, float alfa, float beta, float gamma, float eta, float& tof_peak,
                             TOF_DERIVATIVES_TYPE* deriv) {
  const double a = alfa, b = beta, h = gamma, et = eta, d = dt;
  const double s2 = sig_from_h2 * h * h;
  const Jorg j = jorgensen_terms(d, a, b, s2);
  const double omg = j.N * (j.Eu + j.Ev);
  double oml = 0.0, P = 0.0, Q = 0.0, M = 0.0, R = 0.0;
  // Read once, so that the value and the derivatives of one call use the same setting.
  const bool lor = tof_lorentzian_on;
  if (lor) {
    const cplx fp = expi_e1(cplx(a * d, 0.5 * a * h));
    const cplx fq = expi_e1(cplx(-b * d, 0.5 * b * h));
    P = -two_over_pi * fp.imag();
    Q = -two_over_pi * fq.imag();
    M = -two_over_pi * fp.real();
    R = -two_over_pi * fq.real();
    oml = j.N * (P + Q);
    tof_peak = static_cast<float>((1.0 - et) * omg + et * oml);
  } else {
    tof_peak = static_cast<float>(omg);
  }
  if (!deriv) return;
  double gdt = 0, gal = 0, gbe = 0, gh = 0;
  // Only the Gaussian derivatives drop out here; the Lorentzian's long tails still count where the
  // Gaussian has vanished.
  if (omg > 1e-30) {
    gdt = j.N * (a * j.Eu - b * j.Ev + (j.dEu - j.dEv) / j.g);
    gal = j.N * (2.0 * omg / (a * a) + j.g * j.Ku());
    gbe = j.N * (2.0 * omg / (b * b) + j.g * j.Kv());
    gh = sig_from_h2 * j.N * h *
         (a * a * j.Eu + b * b * j.Ev + j.dEu * j.S * (a * s2 - d) + j.dEv * j.S * (b * s2 + d));
  }
  double fdt = gdt, fal = gal, fbe = gbe, fh = gh, fet = 0.0;
  if (lor) {
    // The derivative of exp(z) E1(z) is itself minus 1/z. The 1/z parts do not appear because they
    // cancel between the two exponentials in ldt and lh, and are real, so without effect, in lal
    // and lbe.
    const double ldt = j.N * (a * P - b * Q);
    const double lal = j.N * (2.0 * oml / (a * a) + d * P + 0.5 * h * M);
    const double lbe = j.N * (2.0 * oml / (b * b) - d * Q + 0.5 * h * R);
    const double lh = 0.5 * j.N * (a * M + b * R);
    fdt = (1.0 - et) * gdt + et * ldt;
    fal = (1.0 - et) * gal + et * lal;
    fbe = (1.0 - et) * gbe + et * lbe;
    fh = (1.0 - et) * gh + et * lh;
    fet = oml - omg;
  }
  deriv->alfa = static_cast<float>(fal);
  deriv->beta = static_cast<float>(fbe);
  deriv->dt = static_cast<float>(fdt);
  deriv->gamma = static_cast<float>(fh);
  deriv->eta = static_cast<float>(fet);
  // The whole derivative by H, Lorentzian part included, rescaled to sigma^2. This needs a nonzero
  // h.
  deriv->sigma = static_cast<float>(fh / (two_c * h));
}

void tof_ikeda_carpenter(float dt, float wl_factor1, float alfa, float beta, float gamma, float eta, float kappa,
                         float wl_factor2, float& tof_peak, TOF_DERIVATIVES_TYPE* deriv) {
  constexpr double k = 0.05;
  const double a = alfa, b = beta, h = gamma, et = eta, kap = kappa, d = dt;
  const double lam = static_cast<double>(wl_factor1) * static_cast<double>(wl_factor2);
  const double s2 = sig_from_h2 * h * h;
  // R lies between 0 and 1 for a positive kappa and grows with it: kappa = 25 and lam = 2 give
  // exp(-0.818), about 0.44.
  const double R = std::exp(-81.799 / (kap * lam * lam));
  const double g = std::sqrt(2.0 * s2);

  // The pulse is a sum of four exponentials. beta must differ from the three rates made from alfa,
  // since the differences a1b, a2b and ab are divisors below.
  const double rate[4] = {a * (1.0 - k), a * (1.0 + k), a, b};
  const double da_dalfa[4] = {1.0 - k, 1.0 + k, 1.0, 0.0};
  const double da_dbeta[4] = {0.0, 0.0, 0.0, 1.0};
  const double a1b = rate[0] - b, a2b = rate[1] - b, ab = a - b;
  double c[4], dc_da[4], dc_db[4], dc_dR[4];
  c[0] = 1.0 - R * rate[0] / a1b;
  c[1] = 1.0 - R * rate[1] / a2b;
  c[2] = -2.0 * (1.0 - R * a / ab);
  // With this term the four coefficients sum to zero for any R. For a = 1, b = 0.5, R = 1 they are
  // -1.1111, -0.9091, 2 and 0.0202.
  c[3] = 2.0 * R * a * a * b * k * k / (a1b * ab * a2b);
  // The dc_da entries already hold the factor 1 - k or 1 + k of their rate; the sums at the end
  // apply da_dalfa to the shape derivatives only.
  dc_da[0] = R * (1.0 - k) * b / (a1b * a1b);
  dc_db[0] = -R * rate[0] / (a1b * a1b);
  dc_dR[0] = -rate[0] / a1b;
  dc_da[1] = R * (1.0 + k) * b / (a2b * a2b);
  dc_db[1] = -R * rate[1] / (a2b * a2b);
  dc_dR[1] = -rate[1] / a2b;
  dc_da[2] = -2.0 * R * b / (ab * ab);
  dc_db[2] = 2.0 * R * a / (ab * ab);
  dc_dR[2] = 2.0 * a / ab;
  dc_da[3] = c[3] * (2.0 / a - (1.0 - k) / a1b - 1.0 / ab - (1.0 + k) / a2b);
  dc_db[3] = c[3] * (1.0 / b + 1.0 / a1b + 1.0 / ab + 1.0 / a2b);
  dc_dR[3] = 2.0 * a * a * b * k * k / (a1b * ab * a2b);

  // erfc'(y) exp(u) = -(2/sqrt(pi)) exp(u - y^2) = -(2/sqrt(pi)) exp(-Delta^2/(2 sigma^2)) for every rate.
  const double dE = -2.0 / sqrt_pi * std::exp(-d * d / (2.0 * s2));
  double E[4], dEdr[4], dEdH[4], dEdt[4];
  double omg = 0.0;
  for (int i = 0; i < 4; ++i) {
    const double r = rate[i];
    const double y = (r * s2 - d) / g;
    const double u = 0.5 * r * (r * s2 - 2.0 * d);
    E[i] = exp_erfc(u, y);
    // Here du/dt = -r and dy/dt = -1/g. The next line uses du/dr = y g and dy/dr = g/2.
    dEdt[i] = -r * E[i] - dE / g;
    dEdr[i] = y * g * E[i] + 0.5 * g * dE;
    const double dEds2 = 0.5 * r * r * E[i] + dE * (r / g - (r * s2 - d) / (g * g * g));
    dEdH[i] = dEds2 * 2.0 * sig_from_h2 * h;
    omg += c[i] * E[i];
  }
  // With k = 0.05 this is 99.75 a; it makes up for the near cancellation of the terms of the three
  // close rates.
  const double Dn = 0.25 * a * (1.0 - k * k) / (k * k);
  const bool lor = tof_lorentzian_on;
  double L[4] = {0, 0, 0, 0}, dLdr[4] = {0, 0, 0, 0}, dLdH[4] = {0, 0, 0, 0}, dLdt[4] = {0, 0, 0, 0};
  double oml = 0.0;
  if (lor) {
    for (int i = 0; i < 4; ++i) {
      const double r = rate[i];
      const cplx z(-r * d, 0.5 * r * h);
      const cplx f = expi_e1(z);
      const cplx fp = f - 1.0 / z;  // d/dz [exp(z) E1(z)]
      L[i] = -two_over_pi * f.imag();
      dLdt[i] = -two_over_pi * (fp * (-r)).imag();
      dLdr[i] = -two_over_pi * (fp * cplx(-d, 0.5 * h)).imag();
      dLdH[i] = -two_over_pi * (fp * cplx(0.0, 0.5 * r)).imag();
      oml += c[i] * L[i];
    }
  }
  const double value = lor ? Dn * ((1.0 - et) * omg + et * oml) : Dn * omg;
  tof_peak = static_cast<float>(value);
  if (!deriv) return;
  // A negligible or negative Gaussian sum loses its weight in the derivatives, though not in the
  // value. val_for_d follows the same rule, so the alfa derivative stays consistent with the
  // others.
  const double wg = (omg > 1e-35) ? (lor ? 1.0 - et : 1.0) : 0.0;
  const double wl = lor ? et : 0.0;
  double sdt = 0, sal = 0, sbe = 0, sh = 0, sR = 0;
  for (int i = 0; i < 4; ++i) {
    sdt += c[i] * (wg * dEdt[i] + wl * dLdt[i]);
    sh += c[i] * (wg * dEdH[i] + wl * dLdH[i]);
    const double part = wg * E[i] + wl * L[i];
    const double dpart_dr = wg * dEdr[i] + wl * dLdr[i];
    sal += dc_da[i] * part + c[i] * da_dalfa[i] * dpart_dr;
    sbe += dc_db[i] * part + c[i] * da_dbeta[i] * dpart_dr;
    sR += dc_dR[i] * part;
  }
  const double dR_dkappa = R * 81.799 / (kap * kap * lam * lam);
  // D depends on alfa: d(D*X)/dalfa = value/alfa + D dX/dalfa.
  const double val_for_d = (omg > 1e-35) ? value : (lor ? Dn * et * oml : 0.0);
  deriv->dt = static_cast<float>(Dn * sdt);
  deriv->alfa = static_cast<float>(val_for_d / a + Dn * sal);
  deriv->beta = static_cast<float>(Dn * sbe);
  deriv->gamma = static_cast<float>(Dn * sh);
  deriv->eta = static_cast<float>(lor ? Dn * (oml - omg) : 0.0);
  deriv->kappa = static_cast<float>(Dn * sR * dR_dkappa);
  deriv->sigma = static_cast<float>(Dn * sh / (two_c * h));
}

}  // namespace BRTL_TOF_Profile_Functions
