// The Jorgensen-Von Dreele model sum of the time-of-flight fit.
#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_TOF_Profile_Functions.h"
#include "tof_diffraction.h"

namespace vireo::tof_diffraction {

namespace tp = BRTL_TOF_Profile_Functions;

namespace {

// All parameters of the pass (refined ones from the engine's vector) and
// the derivatives of the current point, zero-based like tof_vs.
std::array<float, lsq::lsq_max_params> work{};
std::array<float, lsq::lsq_max_params> dwork{};

float& W(int m) { return work[static_cast<std::size_t>(m - 1)]; }
float V(int m) { return tof_vs.Value[static_cast<std::size_t>(m - 1)]; }
int C(int m) { return tof_vs.Code[static_cast<std::size_t>(m - 1)]; }

// The straight background between the background points: the interval
// that holds x (the first match, ends included), else the first
// interval's heights over the whole span.  `h(m)` gives parameter m.
// Returns the value, the lower height's parameter in `lo` and the fraction
// f (the derivatives are 1 - f by lo and f by lo + 1).  Fewer than two
// points, or points that coincide, keep the value finite: one point is a
// flat background, a span of 0 takes the lower height.
template <typename H>
float background(float x, H h, int& lo, float& f) {
  lo = 7;
  f = 0;
  if (tof_nbac <= 0) {
    lo = 0;
    return 0;
  }
  if (tof_nbac == 1) return h(7);
  int i = 0;
  for (int k = 1; k < tof_nbac && i == 0; ++k)
    if (tof_bac_pos[k] <= x && x <= tof_bac_pos[k + 1]) i = k;
  float x0, span;
  if (i > 0) {
    lo = 6 + i;
    x0 = tof_bac_pos[i];
    span = tof_bac_pos[i + 1] - x0;
  } else {
    x0 = tof_bac_pos[1];
    span = tof_bac_pos[tof_nbac] - x0;
  }
  f = span != 0 ? (x - x0) / span : 0.0f;
  return h(lo) + (h(lo + 1) - h(lo)) * f;
}

bool eta_in_play(float value, int code) { return std::fabs(value) > 1e-5f || code == 1; }

struct PeakShape {
  float dt, h, alfa, beta, eta;
  bool inside;
};

// Distance, width, rates and mixing of peak k (first parameter j) at x from
// the parameter source p, and whether x lies in its window.
template <typename P>
PeakShape peak_shape(float x, int k, int j, P p) {
  PeakShape s;
  s.dt = x - p(j);
  s.h = 2.35482f * std::sqrt(std::fabs(p(j + 2) + tof_peak_sig2[static_cast<std::size_t>(k)]));
  s.alfa = p(1) + p(j + 3);
  s.beta = p(2) + p(j + 4);
  s.eta = p(6) + p(j + 5);
  const float w = x <= p(j) ? s.alfa : s.beta;
  s.inside = std::fabs(s.dt) <= 15.0f * (1.3862944f / w + s.h);
  return s;
}

}  // namespace

int tof_peak_count() {
  tof_first_peak = tof_nbac + 7;
  return std::max(0, (tof_vs.N_Params - tof_first_peak + 6) / 6);
}

void set_nampar(int nbac, int npeak) {
  for (auto& n : tof_vs.Name) n = "";
  static const char* const global[6] = {"Global-alpha", "Global-beta", "Global-Sig-2",
                                        "Global-Sig-1", "Global-Sig-0", "Global-eta"};
  for (int m = 0; m < 6; ++m) tof_vs.Name[static_cast<std::size_t>(m)] = global[m];
  for (int i = 1; i <= nbac && 6 + i <= lsq::lsq_max_params; ++i)
    tof_vs.Name[static_cast<std::size_t>(5 + i)] = "background_" + std::to_string(i);
  static const char* const per_peak[5] = {"Bragg_Pos_", "Intensity_", "Shf_Sigma_", "Shf_Alpha_", "Shf__Beta_"};
  const int first = nbac + 7;
  for (int k = 1; k <= npeak; ++k)
    for (int s = 0; s < 5; ++s) {
      const int m = first + 6 * (k - 1) + s;
      if (m > lsq::lsq_max_params) return;
      tof_vs.Name[static_cast<std::size_t>(m - 1)] = per_peak[s] + std::to_string(k);
    }
}

void sum_jorgensen_vondreele_peaks(int iv, float x, float& ycalc, std::span<const float> a,
                                   std::optional<std::span<float>> der) {
  const int np = std::clamp(tof_vs.N_Params, 0, lsq::lsq_max_params);
  const int npeak = std::min(tof_peak_count(), max_tof_peaks);
  if (iv == 1) {
    bool lor = eta_in_play(V(6), C(6));
    work.fill(0.0f);
    std::size_t next = 0;
    for (int m = 1; m <= np; ++m) W(m) = C(m) == 0 ? V(m) : (next < a.size() ? a[next++] : V(m));
    for (int k = 1; k <= npeak; ++k) {
      const int j = tof_first_peak + 6 * (k - 1);
      const auto K = static_cast<std::size_t>(k);
      tof_peak_int[K] = W(j + 1);
      if (eta_in_play(W(j + 5), C(j + 5))) lor = true;
      const float d = W(j) / tof_dtt1;
      const float d2 = d * d, d4 = d2 * d2;
      tof_peak_sig2[K] = W(5) + W(4) * d2 + W(3) * d4;
      const bool flat = tof_peak_sig2[K] <= 1e-4f;
      tof_dvar_sig2[K] = flat ? 0.0f : d4;
      tof_dvar_sig1[K] = flat ? 0.0f : d2;
      tof_dvar_sig0[K] = flat ? 0.0f : 1.0f;
    }
    tp::tof_lorentzian_on = lor;
  }
  const bool want = der.has_value();
  if (want) std::fill_n(dwork.begin(), np, 0.0f);

  int lo;
  float f;
  const float bg = background(x, [](int m) { return W(m); }, lo, f);
  float sum = 0;
  tp::TOF_DERIVATIVES_TYPE d;
  for (int k = 1; k <= npeak; ++k) {
    const int j = tof_first_peak + 6 * (k - 1);
    const PeakShape s = peak_shape(x, k, j, [](int m) { return W(m); });
    if (!s.inside) continue;
    float omega;
    tp::tof_jorgensen_vondreele(s.dt, s.alfa, s.beta, s.h, s.eta, omega, want ? &d : nullptr);
    const float I = tof_peak_int[static_cast<std::size_t>(k)];
    sum += I * omega;
    if (!want) continue;
    auto D = [](int m) -> float& { return dwork[static_cast<std::size_t>(m - 1)]; };
    const float sv = I * d.sigma;
    D(1) += I * d.alfa;
    D(2) += I * d.beta;
    D(3) += sv * tof_dvar_sig2[static_cast<std::size_t>(k)];
    D(4) += sv * tof_dvar_sig1[static_cast<std::size_t>(k)];
    D(5) += sv * tof_dvar_sig0[static_cast<std::size_t>(k)];
    D(6) += I * d.eta;
    D(j) -= I * d.dt;
    D(j + 1) += omega;
    D(j + 2) += sv;
    D(j + 3) += I * d.alfa;
    D(j + 4) += I * d.beta;
    D(j + 5) += I * d.eta;
  }
  ycalc = sum + bg;
  if (!want) return;
  if (lo >= 7) {
    dwork[static_cast<std::size_t>(lo - 1)] += 1.0f - f;
    if (tof_nbac >= 2) dwork[static_cast<std::size_t>(lo)] += f;
  }
  std::span<float> out = *der;
  std::size_t n = 0;
  for (int m = 1; m <= np && n < out.size(); ++m)
    if (C(m) != 0) out[n++] = dwork[static_cast<std::size_t>(m - 1)];
}

void tof_sub_profile_jorgensen_vondreele(int n, std::span<const float> x, int npk, std::span<float> ysub) {
  const int npeak = std::min({tof_peak_count(), npk, max_tof_peaks});
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  for (int k = 1; k <= npeak; ++k) {
    const int j = tof_first_peak + 6 * (k - 1);
    for (std::size_t i = 0; i < un && i < x.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(k - 1) * un + i;
      if (at >= ysub.size()) return;
      int lo;
      float f;
      const float bg = background(x[i], V, lo, f);
      const PeakShape s = peak_shape(x[i], k, j, V);
      float omega = 0;
      if (s.inside) tp::tof_jorgensen_vondreele(s.dt, s.alfa, s.beta, s.h, s.eta, omega);
      ysub[at] = tof_peak_int[static_cast<std::size_t>(k)] * omega + bg;
    }
  }
}

float backa_tof(float x) {
  int lo;
  float f;
  return background(x, V, lo, f);
}

}  // namespace vireo::tof_diffraction
