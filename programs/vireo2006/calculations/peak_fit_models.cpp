/*
 * Computes the calculated pattern of the two peak-fit kinds, with analytic derivatives, and turns
 * it into weighted residuals or a Jacobian for the least-squares engine. Both kinds share one
 * residual driver, which unpacks the free values into a work vector and calls a point model for
 * each observation in order. Point 1 fills a per-peak table from the vector; later points reuse
 * it, so a change of parameters takes effect only through a new pass from point 1. Each point then
 * adds the background polyline and the peaks whose window contains it. The tables and job data are
 * globals, so evaluations must not overlap.
 */
#include "calculations/peak_fit_models.h"

#include <algorithm>
#include <cmath>

#include "BRTL_IO_Messages.h"
#include "BRTL_PowderProfiles_Finger.h"
#include "BRTL_TOF_Profile_Functions.h"
#include "brtl_format.h"

namespace vireo2006 {
namespace {

namespace pf = BRTL_PowderProfiles_Finger;
namespace tp = BRTL_TOF_Profile_Functions;

constexpr float to_rad = 0.5f / 57.29578f;  // half of 2theta, in radians

// First peak parameter (0-based) of the constant-wavelength and the
// time-of-flight layouts.
int cw_first_peak(int nbac) { return nbac + 9; }
int tof_first_peak(int nbac) { return nbac + 6; }

int nbac() { return Fit_Job.Nbac; }

// Caglioti width of a component at theta (radians) with its factors.
float cw_width(float U, float V, float W, float Z, float dG, float theta, std::array<float, 4>& dH) {
  const float t = std::tan(theta);
  const float c = std::cos(theta);
  // The dH factors are the slopes of this root by U, V and W, for example t squared / (2 hc). At
  // theta 45 degrees t is 1, so with hc = 0.2 all three are 2.5.
  const float hc = std::sqrt((U * t + V) * t + W);
  // The factors divide by hc, so a vanishing width gets zero slopes instead of huge ones.
  if (hc <= 1.0e-4f) {
    dH[0] = dH[1] = dH[2] = 0.0f;
  } else {
    dH[0] = t * t * 0.5f / hc;
    dH[1] = t * 0.5f / hc;
    dH[2] = 0.5f / hc;
  }
  dH[3] = Z > 1.0e-6f ? 1.0f / c : 0.0f;
  // dG enters with slope 1 and needs no factor; callers use the profile's width derivative for it
  // directly.
  return hc + Z / c + dG;
}

// Fills cw_peaks from the current values. CW_Profile_Point reads these entries for every point of
// the pass, so npk must not exceed max_fit_peaks.
void cw_peak_tables(const LSQ_VECTOR_TYPE& v, int npk) {
  const auto& p = v.Value;
  const float r = p[0], U = p[3], V = p[4], W = p[5], Z = p[6], eta0 = p[7], X = p[8];
  const bool two = two_wavelengths(Fit_Job.Inst);
  const int first = cw_first_peak(nbac());
  for (int k = 0; k < npk; ++k) {
    const auto b = static_cast<std::size_t>(first + 4 * k);
    const float p1 = p[b], I = p[b + 1], dG = p[b + 2], dE = p[b + 3];
    const auto K = static_cast<std::size_t>(k);
    // The refined intensity is the total of both components: I = 300 with r = 0.5 gives I1 = 200
    // and I2 = 100.
    cw_peaks.I1[K] = I / (1.0f + r);
    const float theta = p1 * to_rad;
    cw_peaks.H1[K] = cw_width(U, V, W, Z, dG, theta, cw_peaks.dH1[K]);
    cw_peaks.e1[K] = eta0 + X * p1 + dE;
    // Bragg's law for the same lattice spacing: sin(theta2) = Lambda_Ratio * sin(theta).
    const float s2 = two ? Fit_Job.Lambda_Ratio * std::sin(theta) : 0.0f;
    // The second wavelength reflects only where its sin(theta2) is below 1.
    cw_peaks.has_second[K] = two && std::fabs(s2) < 1.0f;
    if (cw_peaks.has_second[K]) {
      const float theta2 = std::asin(s2);
      // Back from theta in radians to 2theta in degrees; the factor is 2 * 57.29578.
      cw_peaks.p2[K] = theta2 * 114.59156f;
      // Slope of p2 by p1, from differentiating the Bragg relation; it carries the second
      // component's position derivative over to the one refined position.
      cw_peaks.dp2[K] = Fit_Job.Lambda_Ratio * std::cos(theta) / std::cos(theta2);
      cw_peaks.H2[K] = cw_width(U, V, W, Z, dG, theta2, cw_peaks.dH2[K]);
      cw_peaks.e2[K] = eta0 + X * cw_peaks.p2[K] + dE;
      cw_peaks.I2[K] = cw_peaks.I1[K] * r;
    } else {
      cw_peaks.p2[K] = p1;
      cw_peaks.dp2[K] = two ? 0.0f : 1.0f;
      cw_peaks.H2[K] = 0.0f;
      cw_peaks.e2[K] = 0.0f;
      cw_peaks.I2[K] = 0.0f;
      cw_peaks.dH2[K] = {};
    }
  }
}

// Background with its derivatives into the vector (heights start at `hb`).
float background_with(float x, LSQ_VECTOR_TYPE& v, int hb, bool der) {
  int j0 = 0;
  float w0 = 0.0f, w1 = 0.0f;
  const float bg = background_at(x, std::span<const float>(v.Value.data() + hb, static_cast<std::size_t>(nbac())),
                                 j0, w0, w1);
  // The background is linear in its heights, so the interpolation weights are the derivatives.
  // They are added, so the caller must have cleared the array first.
  if (der && nbac() > 0) {
    v.Derivative[static_cast<std::size_t>(hb + j0)] += w0;
    if (nbac() > 1) v.Derivative[static_cast<std::size_t>(hb + j0 + 1)] += w1;
  }
  return bg;
}

// The iteration line of an evaluation at or below the best chi-square.
void iteration_line(float chi2, float& best) {
  // The negated test also turns away a NaN chi-square. Function_Calls therefore counts the
  // reported evaluations, not all of them.
  if (!(chi2 <= best)) return;
  ++Fit_Settings.Function_Calls;
  std::string text = brtl::fmt::format_line("(A,I6,A,F16.6)", {" => Iteration number: ", Fit_Settings.Function_Calls,
                                                          "  Chi2=", chi2});
  BRTL_IO_Messages::Show_Info_Window(brtl::trim_right(text));
  best = chi2;
}

using PointModel = void (*)(int, float, float&, LSQ_VECTOR_TYPE&, bool);

void cw_point(int i, float x, float& y, LSQ_VECTOR_TYPE& v, bool der) { CW_Profile_Point(i, x, y, v, der); }
void tof_point(int i, float x, float& y, LSQ_VECTOR_TYPE& v, bool der) {
  if (der) TOF_Profile_Point_Der(i, x, y, v, true);
  else TOF_Profile_Point(i, x, y, v);
}

// iflag 1 fills fvec and the calculated pattern, iflag 2 fills fjac; any other value only
// refreshes the work vector.
void residuals(PointModel model, LSQ_VECTOR_TYPE& work, float& best, int m, int n, std::span<const float> x,
               std::span<float> fvec, brtl::MatrixView<float> fjac, int iflag) {
  // A fresh copy on each call gives the fixed parameters their job values and codes again.
  work = Fit_Vector;
  const int np = Fit_Vector.N_Params;
  std::size_t k = 0;
  // Free values are packed in vector order: with codes 0, 1, 0, 1, x[0] goes to Value[1] and x[1]
  // to Value[3]. The Jacobian columns below must follow the same order.
  for (int j = 0; j < np && k < x.size(); ++j)
    if (work.Code[static_cast<std::size_t>(j)] != 0) work.Value[static_cast<std::size_t>(j)] = x[k++];
  auto& pts = Fit_Points;
  if (iflag == 1) {
    double sum = 0.0;
    for (int i = 0; i < m; ++i) {
      const auto I = static_cast<std::size_t>(i);
      model(i + 1, pts.x[I], pts.ycalc[I], work, false);
      fvec[I] = (pts.y[I] - pts.ycalc[I]) / pts.sigma[I];
      sum += static_cast<double>(fvec[I]) * fvec[I];
    }
    // The run refuses a fit with as many free parameters as points.
    if (m > n) iteration_line(static_cast<float>(sum / (m - n)), best);
  } else if (iflag == 2) {
    for (int i = 0; i < m; ++i) {
      const auto I = static_cast<std::size_t>(i);
      // The model value goes to a local, so a Jacobian pass leaves ycalc as the last residual pass
      // wrote it.
      float yc = 0.0f;
      model(i + 1, pts.x[I], yc, work, true);
      int c = 0;
      // The residual is (y - ycalc) / sigma, hence the minus sign in each column.
      for (int j = 0; j < np && c < n; ++j)
        if (work.Code[static_cast<std::size_t>(j)] != 0)
          fjac(i, c++) = -work.Derivative[static_cast<std::size_t>(j)] / pts.sigma[I];
    }
    ++Fit_Settings.Jacobian_Calls;
  }
}

}  // namespace

float background_at(float x, std::span<const float> heights, int& j0, float& w0, float& w1) {
  const auto& b = lists().Background_Points.x;
  const int nb = static_cast<int>(heights.size());
  j0 = 0;
  w0 = 1.0f;
  w1 = 0.0f;
  // Without heights the weights mean nothing; background_with skips them by testing nbac().
  if (nb <= 0) return 0.0f;
  if (nb == 1) return heights[0];
  // The last segment is the default, so an x beyond the final abscissa lands there. The search
  // relies on ascending abscissae.
  int j = nb - 2;
  for (int q = 0; q < nb - 1; ++q)
    if (b[static_cast<std::size_t>(q)] <= x && x <= b[static_cast<std::size_t>(q + 1)]) {
      j = q;
      break;
    }
  if (x < b[0]) j = 0;
  const auto J = static_cast<std::size_t>(j);
  const float d = b[J + 1] - b[J];
  // With abscissae 10 and 20, heights 100 and 200 and x = 12.5, t is 0.25, the weights are 0.75
  // and 0.25 and the result is 125. A segment of zero length takes its left height.
  float t = d != 0.0f ? (x - b[J]) / d : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  j0 = j;
  w0 = 1.0f - t;
  w1 = t;
  return heights[J] + (heights[J + 1] - heights[J]) * t;
}

void CW_Profile_Point(int i, float x, float& y, LSQ_VECTOR_TYPE& v, bool der, float* peaks_only) {
  const int nb = nbac();
  const int first = cw_first_peak(nb);
  // The clamp keeps the peak index inside the fixed-size tables, even for a vector too short to
  // hold a peak.
  const int npk = std::clamp(cw_peak_count(v.N_Params, nb), 0, max_fit_peaks);
  if (i == 1) cw_peak_tables(v, npk);
  if (der) std::fill_n(v.Derivative.begin(), v.N_Params, 0.0f);
  const float bg = background_with(x, v, 9, der);
  if (i >= 1 && i <= Fit_Points.size()) Fit_Points.bgr[static_cast<std::size_t>(i - 1)] = bg;
  if (Use_Asymmetry && !pf::prof_tables_ready) pf::init_prof_val();

  const bool two = two_wavelengths(Fit_Job.Inst);
  const float S_L = v.Value[1], D_L = v.Value[2], r = v.Value[0];
  auto& d = v.Derivative;
  // The two components are summed apart because the derivative by the ratio needs the second sum
  // on its own.
  float sum = 0.0f, sum2 = 0.0f;
  for (int k = 0; k < npk; ++k) {
    const auto K = static_cast<std::size_t>(k);
    const auto b = static_cast<std::size_t>(first + 4 * k);
    const float p1 = v.Value[b];
    float P[2] = {0.0f, 0.0f};
    for (int c = 0; c < (cw_peaks.has_second[K] ? 2 : 1); ++c) {
      const float pos = c == 0 ? p1 : cw_peaks.p2[K];
      const float H = c == 0 ? cw_peaks.H1[K] : cw_peaks.H2[K];
      const float In = c == 0 ? cw_peaks.I1[K] : cw_peaks.I2[K];
      // q is the distance in half-widths, so the limit of 80 means 40 FWHM to each side: 4 degrees
      // for H = 0.1. The negated tests also skip a NaN q, as from H = 0 with x on the peak.
      const float q = 2.0f * (x - pos) / H;
      if (c == 0 ? !(std::fabs(q) < 80.0f) : !(std::fabs(q) <= 80.0f)) continue;
      const float eta = c == 0 ? std::max(cw_peaks.e1[K], 1.0e-6f) : cw_peaks.e2[K];
      float dpos = 0, dH = 0, deta = 0, dS = 0, dD = 0, prof = 0;
      pf::prof_val(eta, H, S_L, D_L, x, pos, dpos, dH, deta, dS, dD, prof, Use_Asymmetry, Use_HPS);
      P[c] = prof;
      if (c == 0) sum += In * prof;
      else sum2 += In * prof;
      if (!der) continue;
      const auto& wf = c == 0 ? cw_peaks.dH1[K] : cw_peaks.dH2[K];
      // Chain rule from the profile's own derivatives to the parameters. Terms are added because
      // both components feed the same peak entries, and the shared entries collect from every peak
      // in range.
      d[b] += In * dpos * (c == 0 ? 1.0f : cw_peaks.dp2[K]);
      d[b + 2] += In * dH;
      d[b + 3] += In * deta;
      for (int u = 0; u < 4; ++u) d[static_cast<std::size_t>(3 + u)] += In * dH * wf[static_cast<std::size_t>(u)];
      d[7] += In * deta;
      // Eta is eta0 + X * position, so its slope by X is the component's own position.
      d[8] += In * deta * pos;
      d[1] += In * dS;
      d[2] += In * dD;
    }
    if (der) {
      const float I = v.Value[b + 1];
      d[b + 1] = I != 0.0f ? (cw_peaks.I1[K] * P[0] + cw_peaks.I2[K] * P[1]) / I : (P[0] + r * P[1]) / (1.0f + r);
    }
  }
  // Differentiating 1 / (1 + r) and r / (1 + r) gives the ratio's derivative as sum2 / r - peaks /
  // (1 + r).
  const float peaks = sum + sum2;
  // With one wavelength the ratio derivative is 0; the run refuses a
  // ratio of 0 with two wavelengths.
  if (der) d[0] = two && r != 0.0f ? sum2 / r - peaks / (1.0f + r) : 0.0f;
  y = bg + peaks;
  if (peaks_only) *peaks_only = peaks;
}

namespace {

// Per-peak Gaussian variance from the shared sigma terms, with its slopes by those three terms;
// filled at point 1 and reused by later points.
struct TOF_PEAK_TABLE {
  std::array<float, max_fit_peaks> s2{};
  std::array<std::array<float, 3>, max_fit_peaks> ds2{};
};
TOF_PEAK_TABLE tof_peaks;

void tof_point_impl(int i, float x, float& y, LSQ_VECTOR_TYPE& v, bool der) {
  const int nb = nbac();
  const int first = tof_first_peak(nb);
  const int npk = std::clamp(tof_peak_count(v.N_Params, nb), 0, max_fit_peaks);
  const auto& p = v.Value;
  if (i == 1) {
    // The Lorentzian part is switched on for the whole pass if any eta term is noticeably non-zero
    // or has code 1, so one such peak turns it on for all.
    bool lor = std::fabs(p[5]) > 1.0e-5f || v.Code[5] == 1;
    for (int k = 0; k < npk && !lor; ++k) {
      const auto e = static_cast<std::size_t>(first + 6 * k + 5);
      lor = std::fabs(p[e]) > 1.0e-5f || v.Code[e] == 1;
    }
    tp::tof_lorentzian_on = lor;
    for (int k = 0; k < npk; ++k) {
      const auto K = static_cast<std::size_t>(k);
      const float dd = p[static_cast<std::size_t>(first + 6 * k)] / Fit_Job.D2tof;
      const float d2 = dd * dd;
      // A polynomial in d squared, where d is the flight time over D2tof. For d = 2 it is 16 *
      // p[2] + 4 * p[3] + p[4], with slopes 16, 4 and 1.
      tof_peaks.s2[K] = (p[2] * d2 + p[3]) * d2 + p[4];
      tof_peaks.ds2[K] = tof_peaks.s2[K] > 1.0e-4f ? std::array<float, 3>{d2 * d2, d2, 1.0f}
                                                   : std::array<float, 3>{0.0f, 0.0f, 0.0f};
    }
  }
  if (der) std::fill_n(v.Derivative.begin(), v.N_Params, 0.0f);
  const float bg = background_with(x, v, 6, der);
  auto& d = v.Derivative;
  float sum = 0.0f;
  for (int k = 0; k < npk; ++k) {
    const auto K = static_cast<std::size_t>(k);
    const auto b = static_cast<std::size_t>(first + 6 * k);
    const float T = p[b], I = p[b + 1];
    const float dt = x - T;
    const float alpha = p[0] + p[b + 3];
    const float beta = p[1] + p[b + 4];
    // Variance to FWHM by sqrt(8 ln 2): a variance of 4 gives about 4.71. The absolute value keeps
    // the root real when a negative shift outweighs the shared part.
    const float G = 2.35482f * std::sqrt(std::fabs(p[b + 2] + tof_peaks.s2[K]));
    const float eta = p[5] + p[b + 5];
    // The window uses the decay constant of the side x lies on: beta after the peak, alpha before
    // it. With e = 0.1 and G = 6 it reaches 15 * (13.86 + 6), about 298 time units.
    const float e = dt > 0.0f ? beta : alpha;
    if (!(std::fabs(dt) <= 15.0f * (1.3862944f / e + G))) continue;
    float P = 0.0f;
    tp::TOF_DERIVATIVES_TYPE td;
    tp::tof_jorgensen_vondreele(dt, alpha, beta, G, eta, P, der ? &td : nullptr);
    sum += I * P;
    if (!der) continue;
    // Alpha is a shared value plus the peak's shift, so both receive the same derivative; beta,
    // sigma and eta follow the same pattern.
    d[0] += I * td.alfa;
    d[b + 3] += I * td.alfa;
    d[1] += I * td.beta;
    d[b + 4] += I * td.beta;
    for (int u = 0; u < 3; ++u) d[static_cast<std::size_t>(2 + u)] += I * td.sigma * tof_peaks.ds2[K][static_cast<std::size_t>(u)];
    d[b + 2] += I * td.sigma;
    d[5] += I * td.eta;
    d[b + 5] += I * td.eta;
    // dt is x - T, so the slope by the position T has the opposite sign.
    d[b] += -I * td.dt;
    d[b + 1] += P;
  }
  y = bg + sum;
}

}  // namespace

void TOF_Profile_Point(int i, float x, float& y, LSQ_VECTOR_TYPE& v) { tof_point_impl(i, x, y, v, false); }
void TOF_Profile_Point_Der(int i, float x, float& y, LSQ_VECTOR_TYPE& v, bool derivatives) {
  tof_point_impl(i, x, y, v, derivatives);
}

// Binds the shared driver to this kind's model, work vector and best chi-square. iflag goes on by
// value, so the engine's flag comes back unchanged.
void CW_Residuals(int m, int n, std::span<const float> x, std::span<float> fvec, brtl::MatrixView<float> fjac,
                  int& iflag) {
  residuals(cw_point, CW_Work_Vector, Best_Chi2_CW, m, n, x, fvec, fjac, iflag);
}

void TOF_Residuals(int m, int n, std::span<const float> x, std::span<float> fvec, brtl::MatrixView<float> fjac,
                   int& iflag) {
  residuals(tof_point, TOF_Work_Vector, Best_Chi2_TOF, m, n, x, fvec, fjac, iflag);
}

}  // namespace vireo2006
