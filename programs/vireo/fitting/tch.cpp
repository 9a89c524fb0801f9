// The TCH width solver.

#include "fitting/tch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::cw_diffraction_pv {

namespace vp = vireo::vireo_params;

// The residuals are summed in double precision: in single precision the
// coefficients of eta(1) sum to 0.99999994, and the pure Lorentzian end
// would not count as a root.
float feta(float q) {
  const double x = q;
  return static_cast<float>(eta_cur - (1.36603 - 0.47719 * x + 0.11116 * x * x) * x);
}

float fgau(float hg) {
  const double g = hg, l = tch_hl;
  const double s = std::pow(g, 5) + 2.69269 * std::pow(g, 4) * l + 2.42843 * std::pow(g, 3) * l * l +
                   4.47163 * g * g * std::pow(l, 3) + 0.07842 * g * std::pow(l, 4) + std::pow(l, 5);
  return static_cast<float>(tch_fwhm - std::pow(s, 0.2));
}

float zbrent(const std::function<float(float)>& func, float x1, float x2, float tol) {
  constexpr int itmax = 100;
  constexpr float eps = 3.0e-8f;
  float a = x1, b = x2, fa = func(a), fb = func(b);
  // A residual within EPS of zero at an end is a root there (rounding of
  // the width at the pure Gaussian or Lorentzian end).
  const bool end_root = std::fabs(fa) < eps || std::fabs(fb) < eps;
  if (!end_root && ((fa > 0 && fb > 0) || (fa < 0 && fb < 0))) {
    const char* text = " Wrong values to apply T.C.H. formulae !!";
    realwin::message_box(text, "Vireo message:", 0);
    if (vp::logging) write_log_file(std::string(" => ") + text);
    vp::lecture_ok = false;
  } else {
    vp::lecture_ok = true;
  }
  float c = b, fc = fb, d = 0, e = 0;
  for (int iter = 0; iter < itmax; ++iter) {
    if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
      c = a, fc = fa;
      d = b - a, e = d;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    const float tol1 = 2.0f * eps * std::fabs(b) + 0.5f * tol;
    const float xm = 0.5f * (c - b);
    if (std::fabs(xm) < tol1 || std::fabs(fb) < eps) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const float s = fb / fa;
      float p = 0, q = 0;
      if (std::fabs(a - c) < eps) {
        p = 2.0f * xm * s;
        q = 1.0f - s;
      } else {
        q = fa / fc;
        const float r = fb / fc;
        p = s * (2.0f * xm * q * (q - r) - (b - a) * (r - 1.0f));
        q = (q - 1.0f) * (r - 1.0f) * (s - 1.0f);
      }
      if (p > 0) q = -q;
      p = std::fabs(p);
      if (2.0f * p < std::min(3.0f * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = xm, e = d;
      }
    } else {
      d = xm, e = d;
    }
    a = b, fa = fb;
    b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
    fb = func(b);
  }
  return b;
}

}  // namespace vireo::cw_diffraction_pv
