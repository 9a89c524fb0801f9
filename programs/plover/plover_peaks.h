// Normalised peak shapes of constant-wavelength powder diffraction.
//
// Every value function gives the height, at the distance x from the peak
// centre, of a peak of unit area; widths are full widths at half maximum in
// the unit of x.  The derivative forms (_Der) give the same value and, when
// dpar is not empty, fill dpar[0] = d value / dx and dpar[k] = d value /
// d par[k-1] for k = 1..n, in the order of par (dpar needs 1 + n elements).
// The side of an asymmetric peak is chosen by x: x = 0 belongs to the right
// side (x >= 0).
//
// Widths that are not positive, and parameters that make a denominator zero
// (alpha + beta = 0 of the back-to-back exponential, alpha = beta of the
// Ikeda-Carpenter function), give a value of 0 and zero derivatives.
#pragma once

#include <span>

namespace plover::peak_shapes {

// Constants of the shapes (single precision, the values given).
inline constexpr float cG = 0.93943727f;   // 2 sqrt(ln 2 / pi)
inline constexpr float a_G = 2.7725887f;   // 4 ln 2
inline constexpr float cL = 0.63661975f;   // 2 / pi
inline constexpr float s0 = 2.128934f;     // side area of a split pseudo-Voigt:
inline constexpr float s1 = 1.0126586f;    //   0.25 H (s0 + s1 eta) per unit height
inline constexpr float eta_floor = 1.0e-6f;

// par: alpha, beta.  N exp(alpha x) for x < 0, N exp(-beta x) for x >= 0,
// N = alpha beta / (alpha + beta).
float Peak_Back_To_Back(float x, std::span<const float> par);
// par: alpha.  0 for x < 0, alpha exp(-alpha x) for x >= 0.
float Peak_Exponential(float x, std::span<const float> par);
// par: H.
float Peak_Gaussian(float x, std::span<const float> par);
// par: H.  1/H for -H/2 <= x <= H/2, 0 outside.
float Peak_Hat(float x, std::span<const float> par);
// par: alpha, beta, R.
float Peak_Ikeda_Carpenter(float x, std::span<const float> par);
// par: H.
float Peak_Lorentzian(float x, std::span<const float> par);
// par: H, eta.  (1 - eta) Gaussian + eta Lorentzian of the same H.
float Peak_Pseudo_Voigt(float x, std::span<const float> par);
// par: H1, H2, eta1, eta2 (left side x < 0, right side x >= 0).
float Peak_Split_Pseudo_Voigt(float x, std::span<const float> par);
// par: HG, HL; the pseudo-Voigt of the Thompson-Cox-Hastings H and eta.
float Peak_TCH_Pseudo_Voigt(float x, std::span<const float> par);

void Peak_Back_To_Back_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});
void Peak_Exponential_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});
void Peak_Gaussian_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});
void Peak_Hat_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});
void Peak_Ikeda_Carpenter_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});
void Peak_Lorentzian_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});
void Peak_Pseudo_Voigt_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});
void Peak_Split_Pseudo_Voigt_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});
void Peak_TCH_Pseudo_Voigt_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// Peak_Pseudo_Voigt(x[k] - centre; H, eta) into values[k] for every k (the
// shorter of the two spans): the values of one peak over a run of points,
// its width factors computed once.
void Pseudo_Voigt_Values(std::span<const float> x, float centre, float H, float eta, std::span<float> values);

// Thompson-Cox-Hastings: total FWHM H and mixing eta (raised to eta_floor)
// of a Gaussian width HG and a Lorentzian width HL.  H = 0 gives eta_floor.
void TCH_Fwhm_Eta(float HG, float HL, float& H, float& eta);

}  // namespace plover::peak_shapes
