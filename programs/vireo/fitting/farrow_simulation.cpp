// Simulation of a constant-wavelength job: simple pseudo-Voigt peaks on the
// job's background, written to profile.som and one file per peak.

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_numeric.h"
#include "fitting/farrow.h"
#include "brtl_units.h"

namespace vireo::cw_diffraction_pv {

namespace {
constexpr float deg_rad = 0.017453292f;
constexpr float pi = 3.14159265f;
constexpr float ln2 = 0.693147181f;
}  // namespace

void calcul_fwhm(float two_theta, int k, float& fwhm) {
  const float th = 0.5f * two_theta * deg_rad;
  const float t = std::tan(th);
  const float r = (vs_pv(4) * t + vs_pv(5)) * t + vs_pv(6);
  // A negative radicand is refused before a simulation starts; here it
  // counts as 0 so that the value stays finite.
  fwhm = std::sqrt(std::max(r, 0.0f)) + vs_pv(7) / std::cos(th) + vs_pv(k + 2);
}

void calcul_eta(float two_theta, int k, float& eta) { eta = vs_pv(8) + vs_pv(9) * two_theta + vs_pv(k + 3); }

void calcul_pv_function(float two_theta, int k, float fwhm, float eta, float& y) {
  const float d = two_theta - vs_pv(k);
  const float h = fwhm;
  const float r = d * d / (h * h);
  const float l = (2.0f / (pi * h)) / (1.0f + 4.0f * r);
  const float g = (2.0f / h) * std::sqrt(ln2 / pi) * std::exp(-4.0f * ln2 * r);
  y = eta * l + (1.0f - eta) * g;
}

void determination_nombre_de_points(int& n) {
  float hmin = 999999.0f;
  for (int j = 1; j <= npeak; ++j) {
    const int k = peak_index(j);
    float h = 0;
    calcul_fwhm(vs_pv(k), k, h);
    hmin = std::min(hmin, h);
  }
  n = hmin > 0.0f ? 20 * brtl::int_trunc((ang_fin - ang_init) / hmin) : 0;
  n = std::max(n, 0);
}

void cwl_profile_simulation() {
  brtl::units::OutputFile som("profile.som", std::ios::trunc);
  std::vector<std::unique_ptr<brtl::units::OutputFile>> per;
  if (npeak > 1)
    for (int j = 1; j <= npeak; ++j)
      per.push_back(std::make_unique<brtl::units::OutputFile>("profile_" + std::to_string(j) + ".sim",
                                                    std::ios::trunc));
  int n = 0;
  determination_nombre_de_points(n);
  auto line = [](float x, float y) { return brtl::fmt::format_line("(2f15.5)", {x, y}) + "\n"; };
  for (int i = 1; i <= n; ++i) {
    const float tt = n > 1 ? ang_init + (ang_fin - ang_init) * static_cast<float>(i - 1) / static_cast<float>(n - 1)
                           : ang_init;
    const float b = backa_cwl(tt);
    float s = 0;
    for (int j = 1; j <= npeak; ++j) {
      const int k = peak_index(j);
      calcul_fwhm(tt, k, tch_fwhm);
      calcul_eta(tt, k, eta_cur);
      float c = 0;
      if (tch_fwhm > 0.0f) calcul_pv_function(tt, k, tch_fwhm, eta_cur, c);
      c *= vs_pv(k + 1);
      s += c;
      if (npeak != 1) *per[static_cast<std::size_t>(j - 1)] << line(tt, b + c);
    }
    som << line(tt, b + s);
  }
  // The files are closed here, so that the next simulation writes them anew.
  for (auto& f : per) f->close();
  som.close();
}

}  // namespace vireo::cw_diffraction_pv
