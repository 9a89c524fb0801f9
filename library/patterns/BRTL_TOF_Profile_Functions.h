// Time-of-flight peak shapes at the offset Delta = t - t0 from the peak:
// the Gaussian and the pseudo-Voigt convolved with back-to-back
// exponentials, and the Ikeda-Carpenter moderator pulse convolved with a
// pseudo-Voigt, with their partial derivatives for least squares.  The
// shapes take and return single precision and compute in double.  The
// special functions behind them (erfc, its derivative, exp(z)E1(z)) are
// public too.
#pragma once

#include <complex>

namespace BRTL_TOF_Profile_Functions {

// When true the pseudo-Voigt shapes add their Lorentzian part; when false
// they return the Gaussian part alone (eta derivative 0).  Set by callers.
inline bool tof_lorentzian_on = false;

// Partial derivatives of a profile value.  tof_jorgensen fills the first
// five fields, tof_jorgensen_vondreele six, tof_ikeda_carpenter all seven;
// the others are left as they were.
struct TOF_DERIVATIVES_TYPE {
  float alfa = 0.0f;
  float beta = 0.0f;
  float dt = 0.0f;     // by Delta
  float sigma = 0.0f;  // by sigma^2
  float gamma = 0.0f;  // by the FWHM H
  float eta = 0.0f;
  float kappa = 0.0f;
};

// erfc(x) by the Chebyshev-fitted approximation (fractional error below
// 1.2E-7) and its derivative -(2/sqrt(pi)) exp(-x^2).
double derfcc(double x);
float erfcc(float x);
double derfccp(double x);
float erfccp(float x);

// exp(z) E1(z) for complex z (power series for |z| <= 10, or Re z <= 0 and
// |z| < 20; continued fraction otherwise).  z = 0 gives 1E300.
std::complex<double> expi_e1(std::complex<double> z);

// Gaussian of variance sigma2 convolved with back-to-back exponentials of
// rise alfa and decay beta.
void tof_jorgensen(float dt, float alfa, float beta, float sigma2, float& tof_peak,
                   TOF_DERIVATIVES_TYPE* deriv = nullptr);

// Pseudo-Voigt of FWHM gamma and Lorentzian fraction eta convolved with
// back-to-back exponentials.
void tof_jorgensen_vondreele(float dt, float alfa, float beta, float gamma, float eta, float& tof_peak,
                             TOF_DERIVATIVES_TYPE* deriv = nullptr);

// Ikeda-Carpenter moderator pulse (wavelength lambda = wl_factor1 * wl_factor2, in
// angstrom; kappa the moderator temperature as an energy in meV) convolved
// with a pseudo-Voigt.
void tof_ikeda_carpenter(float dt, float wl_factor1, float alfa, float beta, float gamma, float eta, float kappa,
                         float wl_factor2, float& tof_peak, TOF_DERIVATIVES_TYPE* deriv = nullptr);

}  // namespace BRTL_TOF_Profile_Functions
