// The instrumental resolution of the plotting program: the IRF file, its
// kind (IRESO), the six resolution reals, the table of kinds 4 and 8, the
// wavelength of the data and the description read from the file; the
// reader, the IRESO dialog, the description window, and the resolution
// curves built from that state (Caglioti width, Gaussian, Lorentzian and
// total widths against 2theta).
//
// The embedded fits take the values read through `fit_links`: each fit
// hands over its own parameter cells; until it does, the stand-in cells of
// this file receive them, so the reader never needs a fit to be present.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fitting/fit_state.h"

namespace vireo::calculations {

// Resolution state (lives for the whole run).
inline std::string irf_file;
// -2, -1, 1, 2, 3: analytic kinds; 4 and 8: a table; 5: time of flight;
// 0: none.
inline int ireso = 0;
inline float u_inst = 0, v_inst = 0, w_inst = 0, x_inst = 0, y_inst = 0, z_inst = 0;
// The table of kinds 4 and 8 (at most `max_ireso_4_points` points).
constexpr int max_ireso_4_points = 100;
inline std::vector<float> X_IRESO_4, HG_IRESO_4, HL_IRESO_4;
inline int nb_points_ireso_4 = 0;
inline bool irf_defined = false;
// Wavelength of the data read from a WAVE line.
// (One state with the wavelengths the fits use.)
inline float& wave_lambda1 = vireo::vireo_params::wave_lambda1;
inline float& wave_lambda2 = vireo::vireo_params::wave_lambda2;
inline float& wave_ratio = vireo::vireo_params::wave_ratio;

// What the file described, shown by the description window.
struct IrfDescription {
  std::string jobt, thrg, cthm, rkk, geom, prof, tofrg, twoth, d2tof;
  std::array<float, 2> asym{};   // S_L, D_L
  std::array<float, 3> sigma{};  // Sig2, Sig1, Sig0
  std::array<float, 3> gamma{};  // Gamma2, Gamma1, Gamma0
  std::array<float, 4> alfbe{};  // Alpha0, Beta0, Alpha1, Beta1
  std::array<float, 4> alfbt{};
  bool has_wave = false, has_jobt = false, has_thrg = false, has_cthm = false, has_rkk = false, has_geom = false,
       has_prof = false, has_asym = false, has_tofrg = false, has_d2tof = false, has_twoth = false;
};
inline IrfDescription irf;
// Multi-bank time-of-flight data and the bank chosen (set by the readers).
inline bool multi_bank = false;
inline int bank_number = 1;
// The description window (0: none).
inline int irf_window = 0;

// The cells of the embedded fits that a read fills, each addressed as the
// fits number them (1-based).  Unset links use the stand-ins below.
struct FitLinks {
  std::function<float&(int)> cw_value;    // constant wavelength: 2 S_L, 3 D_L, 4 U, 5 V, 6 W, 7 Z, 8 Eta0, 9 X
  std::function<std::int16_t&(int)> cw_code;  // its refinement flags 1 to 9
  std::function<void()> cw_clear_dgamma;  // D-gamma of every peak set to 0
  std::function<float&(int)> tof_value;   // time of flight: 3 Sig-2, 4 Sig-1, 5 Sig-0
  std::function<float&()> tof_dtt1;
  // The fit's range (ang_init, ang_fin), which the Caglioti dialog starts
  // from when the fit refines U, V, W and Z.
  std::function<std::pair<float, float>()> cw_range;
};
inline FitLinks fit_links;
inline std::array<float, 10> cw_value_standin{};
inline std::array<std::int16_t, 10> cw_code_standin{};
inline std::array<float, 6> tof_value_standin{};
inline float tof_dtt1_standin = 0;
float& cw_value(int i);
std::int16_t& cw_code(int i);
float& tof_value(int i);
float& tof_dtt1();

// The chain of the "Select and read IRF file" command: file dialog, IRESO
// dialog, read ("yes": with the description window); a mode beginning with
// "calc" also draws the resolution curves.
void select_irf_file(std::string_view mode);
// The IRESO dialog; on OK `ireso` and the data kind flags are set.
void select_ireso_value();
// Reads `irf_file` as `ireso` says; `answer` "yes" shows the description.
// `lecture_ok` (the store's success flag) tells the outcome.
void read_irf_file(std::string_view answer);
// The wavelength of a WAVE line's text; sets `lecture_ok`.
void read_wave(std::string_view text);
void write_irf_info();

// Resolution curves.
inline bool caglioti_curve_on = false, irf_curves_on = false;
inline int diffractometer_preset = 0;
// FWHM from the Caglioti U, V, W, Z of the fit (cells 4 to 7); a negative
// square gives -0.1 after its message.
void caglioti_formula(float two_theta, float& fwhm);
// Instrumental HG and HL at one angle for `ireso` -2, -1 and 1; -1 reads the
// target eta from the TCH cell `eta_cur`.  A failure gives hg = -0.1.
void calcul_hg_hl(float two_theta, float& hg, float& hl);
// Integral breadth of a Voigt function from its Gaussian and Lorentzian
// integral breadths.
void calcul_beta(float beta_g, float beta_l, float& beta);
// Total pseudo-Voigt FWHM from HG and HL (the TCH polynomial).
float tch_total_width(float hg, float hl);
void fwhm_calculation();
void irf_calculation();
// The range dialogs of the curves; each sets `dialog_ok`.
void dialog_box_caglioti_params(float& min, float& max);
void dialog_box_irf_hg_hl(float& min, float& max, int kind);
void dialog_box_irf_ireso_4(float& min, float& max);

}  // namespace vireo::calculations
