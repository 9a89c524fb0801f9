// The constant-wavelength peak profile: a pseudo-Voigt (Gaussian and
// Lorentzian of one FWHM mixed by the Lorentzian fraction eta) made
// asymmetric by axial divergence.  The asymmetry is set by two ratios, S_L
// (sample half-height / radius) and D_L (detector half-height / radius), and
// computed by Gauss-Legendre integration of the symmetric profile over the
// scattering angles 2phi that axially divergent rays bring into the peak.
// Angles are degrees; arithmetic is single precision.
//
// Module state: the Gauss-Legendre tables (filled once by init_prof_val)
// and a per-peak cache shared by prof_val and calc_pseudo_voigt.  The
// routines are therefore for one thread at a time.
#pragma once

#include <array>
#include <span>

namespace BRTL_PowderProfiles_Finger {

// Gauss-Legendre tables: rule i (0-based here) of nterms[i] points keeps its
// nterms[i]/2 positive abscissae, ascending, and their weights at
// elements fstterm[i]+1 ... fstterm[i]+nterms[i]/2; element 0 is 0.
inline constexpr int n_rules = 14;
inline constexpr std::array<int, n_rules> nterms = {6, 10, 20, 40, 60, 80, 100, 150, 200, 300, 400, 600, 800, 1000};
inline constexpr std::array<int, n_rules> fstterm = {0, 3, 8, 18, 38, 68, 108, 158, 233, 333, 483, 683, 983, 1383};
inline std::array<float, 1884> xp{};
inline std::array<float, 1884> wp{};
inline bool prof_tables_ready = false;

// The per-peak quantities of the last asymmetric peak evaluated.
struct Prof_Cache {
  float asym1 = 0, asym2 = 0, twoth0 = 0;  // key: S_L, D_L and 2theta0 as passed
  float cstwoth0 = 0;                      // cos 2theta0
  float S = 0, D = 0, SpD = 0;             // working ratios and their sum
  float twophimin = 0;                     // degrees
  float twophiinfl = 0;                    // degrees
  float cstwophiinfl = 0;
  int ngt = 0, ngt2 = 0, fstgt = 0;  // rule size N, N/2, offset start - N/2
  float A = 0, KS = 0, KD = 0;       // normalisation and its partial terms
  // The sub-peaks of the integration (2 per positive node, 2*ngt2 in all):
  // position 2phi (degrees), weight W*w_j, the share u = (1 - x)/2 of the
  // motion of 2phi_min in the position's (the rest follows 2theta0), and
  // the derivatives of the weight by the working ratios S and D and by
  // 2theta0 (index 0, 1, 2); sumW is the sum of the weights and sum_dW its
  // derivatives; dmin_dsd and dmin_dt0 those of 2phi_min by S (or D) and by
  // 2theta0.
  std::array<double, 1000> sub_pos{};  // double: the offsets to the point are formed from it
  std::array<float, 1000> sub_om{}, sub_u{};
  std::array<std::array<float, 1000>, 3> sub_dom{};
  float sumW = 0;
  std::array<float, 3> sum_dW{};
  float dmin_dsd = 0, dmin_dt0 = 0;
};
inline Prof_Cache prof_cache{};

// Fills the abscissa and weight tables and sets prof_tables_ready.
void init_prof_val();

// Profile value and its derivatives at 2theta = twoth of the peak at
// twoth0.  The derivatives by the position, S_L and D_L are those of the
// quadrature that gives the value (its nodes and weights move with them);
// those by the FWHM and eta are exact as they stand.  With use_hps the ratios arrive as (D+S) in asym1 and (D-S) in
// asym2 and their derivatives are returned for that form.  A call with the
// asymmetry on and a zero working ratio D (both ratios 0, say) returns the
// symmetric profile with zero asymmetry derivatives.
void prof_val(float eta, float gamma, float asym1, float asym2, float twoth, float twoth0, float& dprdt,
              float& dprdg, float& dprde, float& dprds, float& dprdd, float& profval, bool use_asym,
              bool use_hps);

// y(i) = profile at x(i) (no derivatives); y must hold at least x.size()
// values.  Asymmetry on when |S_L| + |D_L| >= 1E-5, the sum-and-difference
// form when |D_L| < 1E-5.
void calc_pseudo_voigt(std::span<const float> x, std::span<float> y, float twoth0, float eta, float fwhm,
                       float asym1, float asym2);

// Single-peak shapes of unit area (no module state).
void gaussian(float x, float x0, float gamma, float& dgdt, float& dgdg, float& gauss);
void lorentzian(float x, float x0, float gamma, float& dldt, float& dldg, float& lorentz);
void psvoigtian(float x, float x0, float eta, float gamma, float& dprdt, float& dprdg, float& dprde,
                float& psvoigt);

// Angular integrals of the axial-divergence weight (angles in radians).
float dfunc_int(float twopsi, float twoth);
float extra_int(float twopsi);

}  // namespace BRTL_PowderProfiles_Finger
