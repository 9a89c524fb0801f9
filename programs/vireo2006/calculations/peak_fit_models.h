// The models of the embedded peak fits and their least-squares callbacks.
//
// Constant wavelength (vector layout: 1 Ka2/Ka1 ratio, 2 S_L, 3 D_L, 4..6
// U V W, 7 Z, 8 Eta0, 9 X, 9+i background height i, then per peak
// position, intensity, FWHM shift, eta shift): a background polyline plus
// pseudo-Voigt peaks with an optional K-alpha2 component.  Time of flight
// (1 alpha, 2 beta, 3..5 Sig-2 Sig-1 Sig-0, 6 eta, 6+i background, then per
// peak TOF, intensity, sigma, alpha, beta and eta shifts): a background
// polyline plus back-to-back exponential pseudo-Voigt peaks.
//
// The residual routines have the form of the library's Levenberg-Marquardt
// engine; they copy the job's vector (Fit_Vector) into a working copy,
// put the engine's free values into it and evaluate the points of
// Fit_Points in order.  Per-peak widths, mixings, positions and
// intensities are worked out once per evaluation, at point 1; a peak adds
// work only inside its window.  The state is the program thread's.
#pragma once

#include <array>
#include <span>

#include "BRTL_Math_types.h"
#include "calculations/fit_job.h"

namespace vireo2006 {

// Switches of the constant-wavelength profile, set by the run.
inline bool Use_Asymmetry = false;
inline bool Use_HPS = false;

// Lowest reduced chi-square seen since the program started, per fit kind.
inline float Best_Chi2_CW = 1.0e30f;
inline float Best_Chi2_TOF = 1.0e30f;

// Working copies of the vector of each fit kind.
inline LSQ_VECTOR_TYPE CW_Work_Vector;
inline LSQ_VECTOR_TYPE TOF_Work_Vector;

// Per-peak quantities of the last constant-wavelength evaluation (peak k is
// element [k-1]): K-alpha1 intensity, FWHM and eta, K-alpha2 position,
// intensity, FWHM and eta, and whether the peak has a K-alpha2 component
// at all (with two wavelengths, unless the second one's Bragg angle does
// not exist: Lambda2/Lambda1 sin(theta) of 1 or more, near backscattering).
// A peak without it has I2, H2 and its factors 0 and p2 = p1.
struct CW_PEAK_TABLE {
  std::array<float, max_fit_peaks> I1{}, H1{}, e1{}, p2{}, I2{}, H2{}, e2{}, dp2{};
  std::array<std::array<float, 4>, max_fit_peaks> dH1{}, dH2{};  // dH/dU, dV, dW, dZ
  std::array<bool, max_fit_peaks> has_second{};
};
inline CW_PEAK_TABLE cw_peaks;

// The number of peaks in a vector of np entries of the kind.
inline int cw_peak_count(int np, int nbac) { return (np - 9 - nbac) / 4; }
inline int tof_peak_count(int np, int nbac) { return (np - 6 - nbac) / 6; }

// Background polyline at x over the job's background abscissae, with the
// indices (0-based, into the heights) and weights of the two heights used.
// A point outside the points' span takes the nearest end segment's value
// at that end; with one point the background is its height.
float background_at(float x, std::span<const float> heights, int& j0, float& w0, float& w1);

// Model value at abscissa x of point i (1 starts an evaluation).  With
// `derivatives` the vector's derivative array receives the derivatives by
// every parameter; `peaks_only` receives the peak sum.  The background of
// point i goes into Fit_Points.bgr when i is within its size.
void CW_Profile_Point(int i, float x, float& y, LSQ_VECTOR_TYPE& vector, bool derivatives = false,
                      float* peaks_only = nullptr);
void TOF_Profile_Point(int i, float x, float& y, LSQ_VECTOR_TYPE& vector);
void TOF_Profile_Point_Der(int i, float x, float& y, LSQ_VECTOR_TYPE& vector, bool derivatives = true);

void CW_Residuals(int m, int n, std::span<const float> x, std::span<float> fvec, brtl::MatrixView<float> fjac,
                  int& iflag);
void TOF_Residuals(int m, int n, std::span<const float> x, std::span<float> fvec, brtl::MatrixView<float> fjac,
                   int& iflag);

}  // namespace vireo2006
