// The axial-divergence pseudo-Voigt profile: Gauss-Legendre tables, the
// symmetric shapes, the per-peak normalisation and the integration over the
// divergent sub-peaks.
#include "BRTL_PowderProfiles_Finger.h"
#include "brtl_numeric.h"

#include <algorithm>
#include <cmath>

namespace BRTL_PowderProfiles_Finger {

namespace {

constexpr float pi_f = 3.14159265f;
constexpr float half_pi_f = 1.5707964f;
constexpr float to_rad = 0.017453292f;
constexpr float to_deg = 57.29578f;
constexpr double to_rad_d = M_PI / 180.0;
constexpr double to_deg_d = 180.0 / M_PI;

// The positive nodes (ascending) and weights of the n-point Gauss-Legendre
// rule on [-1, 1], by Newton iteration on the Legendre polynomial in double
// precision, stored rounded to single precision.
void fill_rule(int n, int first) {
  const int h = n / 2;
  for (int i = 1; i <= h; ++i) {
    long double z = std::cos(3.14159265358979323846264338327950288L * (i - 0.25L) / (n + 0.5L));
    long double pp = 0.0L;
    for (int it = 0; it < 100; ++it) {
      long double p1 = 1.0L, p2 = 0.0L;
      for (int j = 1; j <= n; ++j) {
        const long double p3 = p2;
        p2 = p1;
        p1 = ((2.0L * j - 1.0L) * z * p2 - (j - 1.0L) * p3) / j;
      }
      pp = n * (z * p1 - p2) / (z * z - 1.0L);
      const long double z1 = z;
      z = z1 - p1 / pp;
      if (std::fabs(z - z1) <= 1e-19L) break;
    }
    // Recompute the derivative at the converged node for the weight.
    long double p1 = 1.0L, p2 = 0.0L;
    for (int j = 1; j <= n; ++j) {
      const long double p3 = p2;
      p2 = p1;
      p1 = ((2.0L * j - 1.0L) * z * p2 - (j - 1.0L) * p3) / j;
    }
    pp = n * (z * p1 - p2) / (z * z - 1.0L);
    // i = 1 is the largest node: ascending order puts it last.
    const int idx = first + h + 1 - i;
    xp[idx] = static_cast<float>(z);
    wp[idx] = static_cast<float>(2.0L / ((1.0L - z * z) * pp * pp));
  }
}

// The symmetric shapes at the offset dx = x - x0.
inline void gaussian_at(float dx, float gamma, float& dgdt, float& dgdg, float& gauss) {
  if (std::fabs(dx) / gamma > 6.0f) {
    dgdt = dgdg = gauss = 0.0f;
    return;
  }
  const float v = 1.6651093f * dx / gamma;
  const float u = v * v;
  gauss = 0.93943727f * std::exp(-u) / gamma;
  dgdt = 5.545178f * dx * gauss / (gamma * gamma);
  dgdg = (2.0f * u - 1.0f) * gauss / gamma;
}

inline void lorentzian_at(float dx, float gamma, float& dldt, float& dldg, float& lorentz) {
  const float q = gamma * gamma + 4.0f * dx * dx;
  lorentz = 0.63661975f * gamma / q;
  dldt = 5.092958f * gamma * dx / (q * q);
  dldg = 0.63661975f * (4.0f * dx * dx - gamma * gamma) / (q * q);
}

template <bool Derivs>
inline void psv_at(float dx, float eta, float gamma, float& dprdt, float& dprdg, float& dprde, float& p) {
  float dgdt, dgdg, g, dldt, dldg, l;
  gaussian_at(dx, gamma, dgdt, dgdg, g);
  lorentzian_at(dx, gamma, dldt, dldg, l);
  p = (1.0f - eta) * g + eta * l;
  if constexpr (Derivs) {
    dprdt = (1.0f - eta) * dgdt + eta * dldt;
    dprdg = (1.0f - eta) * dgdg + eta * dldg;
  }
  dprde = l - g;
}

template <bool Derivs>
inline void psv(float x, float x0, float eta, float gamma, float& dprdt, float& dprdg, float& dprde, float& p) {
  psv_at<Derivs>(x - x0, eta, gamma, dprdt, dprdg, dprde, p);
}

// Recomputes the cached per-peak quantities for (asym1, asym2, twoth0).
void set_peak(float asym1, float asym2, float twoth0, bool use_hps) {
  Prof_Cache& c = prof_cache;
  c.asym1 = asym1;
  c.asym2 = asym2;
  c.twoth0 = twoth0;
  const float rad = static_cast<float>(static_cast<double>(twoth0) * M_PI / 180.0);
  const float c0 = std::cos(rad);
  const float s0 = std::sin(rad);
  c.cstwoth0 = c0;
  float S, D;
  if (use_hps || asym2 < 0.0002f) {
    S = 0.5f * (asym1 - asym2);
    D = 0.5f * (asym1 + asym2);
  } else {
    S = asym1;
    D = asym2;
  }
  c.S = S;
  c.D = D;
  c.SpD = S + D;
  const bool equal = std::fabs(S - D) <= 0.0002f;

  // Inflection angle.
  const float ci = c0 * std::sqrt((S - D) * (S - D) + 1.0f);
  float infl_rad;
  if (std::fabs(ci) > 1.0f || std::fabs(c0) >= std::fabs(ci)) {
    infl_rad = twoth0 * to_rad;
  } else {
    infl_rad = std::acos(ci);
  }
  c.cstwophiinfl = std::cos(infl_rad);

  // Smallest angle reached by divergent rays.
  const float cm = c0 * std::sqrt((S + D) * (S + D) + 1.0f);
  float min_rad;
  if (std::fabs(cm) <= 1.0f) {
    min_rad = std::acos(cm);
  } else if (cm > 0.0f) {
    min_rad = 0.0f;
  } else {
    min_rad = pi_f;
  }
  c.twophimin = min_rad * to_deg;

  float sinfl;
  if (std::fabs(S) <= 1e-6f || std::fabs(D) <= 1e-6f || equal) {
    c.twophiinfl = twoth0;
    sinfl = s0;
  } else {
    c.twophiinfl = infl_rad * to_deg;
    sinfl = std::sin(infl_rad);
  }

  const float dm = dfunc_int(min_rad, rad);
  auto e = [](float t) { return 0.25f * (std::log(std::fabs(1.0f + t)) - std::log(std::fabs(t - 1.0f))); };
  const float smin = std::sin(min_rad);
  if (equal) {
    c.A = (half_pi_f - dm) - (1.0f / D) * (e(s0) - e(smin));
    c.KS = (0.5f / D) * (half_pi_f - dm);
    c.KD = c.KS - c.A / D;
  } else {
    const float di = dfunc_int(c.twophiinfl * to_rad, rad);
    c.A = (S + D) * (0.5f / D) * (di - dm) - (1.0f / D) * (e(sinfl) - e(smin)) +
          (std::min(S, D) / D) * (half_pi_f - di);
    const float p = (0.5f / D) * (di - dm);
    const float r = (0.5f / D) * (pi_f - dm - di);
    if (S > D) {
      c.KS = p;
      c.KD = r - c.A / D;
    } else {
      c.KS = r;
      c.KD = p - c.A / D;
    }
  }

  // The sub-peaks: everything but the pseudo-Voigt depends on the peak only.
  // Their positions and weights are differentiated along with them (by S,
  // D and 2theta0), so that the profile derivatives are those of this very
  // quadrature: the nodes move with 2phi_min and the weights with the
  // ratios and the cosines.  The region boundary and the rule size are
  // held fixed.  The geometry is formed in double precision: near 2phi_min
  // the weight (S+D)a - 1 cancels, and near back reflection the single
  // precision cosines make the weights jitter with the ratios by parts in
  // a thousand, which no derivative can follow.
  const double t0d = twoth0;
  const double c0d = std::cos(t0d * to_rad_d), s0d = std::sin(t0d * to_rad_d);
  const double spd = static_cast<double>(S) + D, smd = static_cast<double>(S) - D;
  const double Rs = std::sqrt(spd * spd + 1.0);
  const double cmd = c0d * Rs;
  double md, dmin_dsd = 0.0, dmin_dt0 = 0.0;  // 2phi_min (degrees) and its derivatives
  if (std::fabs(cmd) <= 1.0) {
    md = std::acos(cmd) * to_deg_d;
    const double root = std::sqrt(std::max(1e-30, 1.0 - cmd * cmd));
    dmin_dsd = -to_deg_d * c0d * spd / Rs / root;
    dmin_dt0 = s0d * Rs / root;
  } else {
    md = cmd > 0.0 ? 0.0 : 180.0;
  }
  // The rule follows the extent 2theta0 - 2phi_min, taken in double
  // precision like the nodes it places; a position far outside the pattern
  // (a fit that runs away) takes the rule of that end, never an undefined
  // conversion.
  const int k = brtl::int_trunc((t0d - md) * 1000.0);
  int i = n_rules - 1;
  for (int r = 0; r < n_rules - 1; ++r) {
    if (k <= nterms[r]) {
      i = r;
      break;
    }
  }
  c.ngt = nterms[i];
  c.ngt2 = nterms[i] / 2;
  c.fstgt = fstterm[i] - c.ngt2;
  double infld = t0d;
  if (!(std::fabs(S) <= 1e-6f || std::fabs(D) <= 1e-6f || equal)) {
    const double cid = c0d * std::sqrt(smd * smd + 1.0);
    if (!(std::fabs(cid) > 1.0 || std::fabs(c0d) >= std::fabs(cid))) infld = std::acos(cid) * to_deg_d;
  }
  const double c0abs = std::fabs(c0d);
  const double c0sq = c0d * c0d;
  const double halfsum = (t0d + md) * 0.5;
  const double halfdiff = (t0d - md) * 0.5;
  const double inflreach = std::fabs(infld - md);
  const double minSD = std::min(S, D);
  const double dmin[2] = {S < D ? 1.0 : 0.0, S < D ? 0.0 : 1.0};  // d min(S, D) by S, D
  const double dc0[3] = {0.0, 0.0, -s0d * to_rad_d};
  const double sgn_c0 = c0d < 0.0 ? -1.0 : 1.0;
  const int first = c.fstgt + c.ngt2;
  double sumW = 0.0;
  double sum_dW[3] = {0.0, 0.0, 0.0};
  int m = 0;
  for (int j = 1; j <= c.ngt - c.ngt2; ++j) {
    const double xj = xp[first + j];
    const double wj = wp[first + j];
    for (int side = 0; side < 2; ++side, ++m) {
      const double xs = side == 0 ? xj : -xj;
      const double tphi = halfsum + xs * halfdiff;
      double cs = std::cos(tphi * to_rad_d);
      const bool clamped = std::fabs(cs) < 1e-15;
      if (clamped) cs = 1e-15;
      const double d2 = cs * cs - c0sq;
      const double r2 = std::sqrt(std::max(d2, 0.0));
      const double a = d2 > 1e-5 ? c0abs / r2 : 0.0;
      const bool region1 = std::fabs(tphi - md) <= inflreach;
      const double W = region1 ? std::fabs((spd * a - 1.0) / cs) : 2.0 * minSD * a / cs;
      const double om = W * wj;
      sumW += om;
      c.sub_pos[m] = tphi;
      c.sub_om[m] = static_cast<float>(om);
      c.sub_u[m] = static_cast<float>(0.5 * (1.0 - xs));
      // Derivatives of the cosine and of a by the ratios (S and D move the
      // node alike) and by 2theta0; then of the weight (S and D differ only
      // through min(S, D)).  2phi lies in [0, 180], so sin 2phi >= 0.
      const double u = 0.5 * (1.0 - xs);
      const double sin_phi = std::sqrt(std::max(0.0, 1.0 - cs * cs));
      const double dcs_dphi = clamped ? 0.0 : -sin_phi * to_rad_d;
      const double dcs_sd = dcs_dphi * u * dmin_dsd;
      const double dcs_t0 = dcs_dphi * (u * dmin_dt0 + (1.0 - u));
      double da_sd = 0.0, da_t0 = 0.0;
      if (d2 > 1e-5) {
        const double ir = 1.0 / r2, ir3 = ir * ir * ir;
        da_sd = -c0abs * cs * dcs_sd * ir3;
        da_t0 = sgn_c0 * dc0[2] * ir - c0abs * (cs * dcs_t0 - c0d * dc0[2]) * ir3;
      }
      const double ics = 1.0 / cs;
      double dW[3];
      if (region1) {
        const double f = (spd * a - 1.0) * ics;
        const double sg = f < 0.0 ? -1.0 : 1.0;
        dW[0] = dW[1] = sg * ((a + spd * da_sd) - f * dcs_sd) * ics;
        dW[2] = sg * (spd * da_t0 - f * dcs_t0) * ics;
      } else {
        const double common = 2.0 * minSD * (da_sd - a * dcs_sd * ics) * ics;
        dW[0] = common + 2.0 * dmin[0] * a * ics;
        dW[1] = common + 2.0 * dmin[1] * a * ics;
        dW[2] = 2.0 * minSD * (da_t0 - a * dcs_t0 * ics) * ics;
      }
      for (int q = 0; q < 3; ++q) {
        c.sub_dom[q][m] = static_cast<float>(dW[q] * wj);
        sum_dW[q] += dW[q] * wj;
      }
    }
  }
  c.sumW = static_cast<float>(sumW);
  for (int q = 0; q < 3; ++q) c.sum_dW[q] = static_cast<float>(sum_dW[q]);
  c.dmin_dsd = static_cast<float>(dmin_dsd);
  c.dmin_dt0 = static_cast<float>(dmin_dt0);
}

// Working ratio D for the given arguments (as the per-peak set-up forms it).
inline float working_D(float asym1, float asym2, bool use_hps) {
  return (use_hps || asym2 < 0.0002f) ? 0.5f * (asym1 + asym2) : asym2;
}

template <bool Derivs>
void eval(float eta, float gamma, float asym1, float asym2, float twoth, float twoth0, float& dprdt, float& dprdg,
          float& dprde, float& dprds, float& dprdd, float& profval, bool use_asym, bool use_hps) {
  // Symmetric peak: no asymmetry asked, a peak at 90 degrees, or a zero
  // working ratio D, for which the normalisation is undefined (0.5/D).
  if (!use_asym || std::fabs(twoth0 - 90.0f) < 0.4f || std::fabs(working_D(asym1, asym2, use_hps)) < 1e-6f) {
    psv<Derivs>(twoth, twoth0, eta, gamma, dprdt, dprdg, dprde, profval);
    dprds = 0.0f;
    dprdd = 0.0f;
    return;
  }
  Prof_Cache& c = prof_cache;
  if (std::fabs(c.asym2 - asym2) > 1e-6f || std::fabs(c.asym1 - asym1) > 1e-6f ||
      std::fabs(c.twoth0 - twoth0) > 1e-6f) {
    set_peak(asym1, asym2, twoth0, use_hps);
  }
  // The offset of each sub-peak, ((2theta + 2theta0) - 2phi) - 2theta0,
  // is formed in double precision: in single precision 2theta + 2theta0
  // and 2phi move in steps of a float unit, and the value with them.
  const double tt = twoth;
  const float sumW = c.sumW;
  float sumP = 0, sumG = 0, sumE = 0;
  // Sums for d(omega P)/dq, q = S, D, 2theta0: the weights move (sumQ) and
  // the sub-peak positions move, by u d2phi_min/dq + (1 - u) d2theta0/dq
  // (sumT and sumTU; dP/d2phi is the position derivative of psv).
  float sumQ[3] = {0, 0, 0}, sumT = 0, sumTU = 0;
  const int nsub = 2 * (c.ngt - c.ngt2);
  for (int m = 0; m < nsub; ++m) {
    float t, g, e, p;
    psv_at<Derivs>(static_cast<float>(tt - c.sub_pos[m]), eta, gamma, t, g, e, p);
    const float om = c.sub_om[m];
    sumP += om * p;
    if constexpr (Derivs) {
      sumG += om * g;
      sumE += om * e;
      const float omt = om * t;
      sumT += omt;
      sumTU += omt * c.sub_u[m];
      for (int q = 0; q < 3; ++q) sumQ[q] += c.sub_dom[q][m] * p;
    }
  }
  if constexpr (Derivs) {
    sumQ[0] += c.dmin_dsd * sumTU;
    sumQ[1] += c.dmin_dsd * sumTU;
    sumQ[2] += c.dmin_dt0 * sumTU + (sumT - sumTU);
  }
  float dq[3] = {0, 0, 0};
  if (std::fabs(sumW) <= 1e-6f) {
    profval = 0.0f;
    if constexpr (Derivs) {
      dprdt = dprdg = dprde = 0.0f;
    }
  } else {
    const float V = sumP / sumW;
    profval = V;
    if constexpr (Derivs) {
      // V = sum(omega P) / sum(omega): quotient rule for the three
      // quantities the weights depend on; the FWHM and eta enter P alone.
      for (int q = 0; q < 3; ++q) dq[q] = (sumQ[q] - V * c.sum_dW[q]) / sumW;
      dprdt = dq[2];
      dprdg = sumG / sumW;
      dprde = sumE / sumW;
    }
  }
  if constexpr (Derivs) {
    // Back to the caller's ratios wherever S and D were formed as
    // (sum - difference)/2 and (sum + difference)/2.
    if (use_hps || asym2 < 0.0002f) {
      dprds = 0.5f * (dq[0] + dq[1]);
      dprdd = 0.5f * (dq[1] - dq[0]);
    } else {
      dprds = dq[0];
      dprdd = dq[1];
    }
  }
}

}  // namespace

void init_prof_val() {
  xp[0] = 0.0f;
  wp[0] = 0.0f;
  for (int i = 0; i < n_rules; ++i) fill_rule(nterms[i], fstterm[i]);
  prof_tables_ready = true;
}

void gaussian(float x, float x0, float gamma, float& dgdt, float& dgdg, float& gauss) {
  gaussian_at(x - x0, gamma, dgdt, dgdg, gauss);
}

void lorentzian(float x, float x0, float gamma, float& dldt, float& dldg, float& lorentz) {
  lorentzian_at(x - x0, gamma, dldt, dldg, lorentz);
}

void psvoigtian(float x, float x0, float eta, float gamma, float& dprdt, float& dprdg, float& dprde,
                float& psvoigt) {
  psv<true>(x, x0, eta, gamma, dprdt, dprdg, dprde, psvoigt);
}

float dfunc_int(float twopsi, float twoth) {
  if (std::fabs(twopsi - twoth) < 1e-5f) return half_pi_f;
  const float s = std::sin(twoth);
  const float t = std::sin(twopsi);
  const float a = std::min(1.0f, (t - s * s) / std::fabs((t - 1.0f) * s));
  const float b = std::max(-1.0f, -(s * s + t) / std::fabs((t + 1.0f) * s));
  return 0.5f * (std::asin(a) - std::asin(b));
}

float extra_int(float twopsi) {
  const float t = std::sin(twopsi);
  return 0.25f * (std::log(std::fabs(t + 1.0f)) - std::log(std::fabs(t - 1.0f)));
}

void prof_val(float eta, float gamma, float asym1, float asym2, float twoth, float twoth0, float& dprdt,
              float& dprdg, float& dprde, float& dprds, float& dprdd, float& profval, bool use_asym,
              bool use_hps) {
  eval<true>(eta, gamma, asym1, asym2, twoth, twoth0, dprdt, dprdg, dprde, dprds, dprdd, profval, use_asym,
             use_hps);
}

void calc_pseudo_voigt(std::span<const float> x, std::span<float> y, float twoth0, float eta, float fwhm,
                       float asym1, float asym2) {
  if (x.empty()) return;
  const bool use_asym = std::fabs(asym1) + std::fabs(asym2) >= 1e-5f;
  const bool use_hps = std::fabs(asym2) < 1e-5f;
  float t, g, e, s, d;
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    eval<false>(eta, fwhm, asym1, asym2, x[i], twoth0, t, g, e, s, d, y[i], use_asym, use_hps);
  }
}

}  // namespace BRTL_PowderProfiles_Finger
