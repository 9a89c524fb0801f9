// The Thompson-Cox-Hastings widths of a pseudo-Voigt peak: the residuals of
// the two TCH relations and Brent's bracketing root finder.
#pragma once

#include <functional>

namespace vireo::cw_diffraction_pv {

// Targets the residuals read; callers store them before solving.
inline float eta_cur = 0, tch_fwhm = 0, tch_hl = 0;

// eta_cur - eta(q), q = HL / H.
float feta(float q);
// tch_fwhm - (the TCH total width of Gaussian hg and Lorentzian tch_hl).
float fgau(float hg);
// The root of `func` in [x1, x2] to the absolute tolerance `tol`; sets
// `lecture_ok` (0 with a message when the root is not bracketed; a residual
// within 3e-8 of zero at an end counts as a root there).
float zbrent(const std::function<float(float)>& func, float x1, float x2, float tol);

}  // namespace vireo::cw_diffraction_pv
