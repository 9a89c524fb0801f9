// The constant-wavelength embedded fit: a sum of pseudo-Voigt peaks with
// axial-divergence asymmetry, each optionally doubled into a Ka1/Ka2 pair,
// on a piecewise-linear background; its state (module cw_diffraction_pv),
// the model routines handed to the library's Marquardt engine, the run,
// the fit command and the job-file reader, the result files, the result
// window, the final plot, the parameter dialog and the simulation.
//
// Parameter vector (1-based, `vs_pv(m)`): 1 Ka2/Ka1 ratio R, 2 S_L, 3 D_L,
// 4 U, 5 V, 6 W, 7 Z, 8 Eta0, 9 X; 10 ... 9 + nbac the background values;
// then 4 per peak k from nbac + 10 + 4 (k - 1): position, intensity,
// D-gamma, D-eta.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BRTL_Optimization_LSQ_types.h"
#include "fitting/fit_state.h"
#include "fitting/tch.h"

namespace vireo::cw_diffraction_pv {

inline constexpr int max_pv_peaks = 100;
inline constexpr int max_bac = 100;
inline constexpr int max_params = BRTL_Optimization_LSQ::lsq_max_params;  // 3000
// Peaks up to which the single-peak curves are computed.
inline constexpr int max_sub_peaks = 15;

// The engine's records: state vector and conditions.
inline BRTL_Optimization_LSQ::LSQ_PARAMS_TYPE vs;
inline BRTL_Optimization_LSQ::LSQ_CONTROL_TYPE cond;

// 1-based views of the state vector.
inline int& vs_np() { return vs.N_Params; }
inline float& vs_pv(int m) { return vs.Value[static_cast<std::size_t>(m - 1)]; }
inline float& vs_spv(int m) { return vs.Std_Dev[static_cast<std::size_t>(m - 1)]; }
inline std::int16_t& vs_code(int m) { return vs.Code[static_cast<std::size_t>(m - 1)]; }
// Index of the position of peak k (1-based).
inline int peak_index(int k);

// Job header.
inline std::string fit_title;
inline float ang_init = 0, ang_fin = 0;
inline int nbac = 0, npeak = 0, inte = 1, inst = 0, jobt = 1, cont = 0, irf_flag = 0;
inline float lambda1 = 0, lambda2 = 0;
// lambda2 / lambda1; 1 / (1 + R).
inline float rla = 1, cnorm = 1;
inline bool use_asym = false, use_hps = false;
inline float caglioti_fwhm = 0;
inline std::array<float, max_bac> bac_pos{};
// The stem of the result files: the data file up to its last ".", or "qvz".
inline std::string fit_code;

inline int peak_index(int k) { return nbac + 10 + 4 * (k - 1); }

// Per-peak tables of the last evaluation pass (index k - 1 for peak k).
using PeakTable = std::array<float, max_pv_peaks>;
inline PeakTable pv_fwhm{}, pv_eta{}, pv_fwhm2{}, pv_eta2{}, pv_int1{}, pv_int2{}, pv_pos2{}, dpos2_dpos1{};
inline PeakTable dfwhm_du{}, dfwhm_dv{}, dfwhm_dw{}, dfwhm_dz{}, deta_dx{};
inline PeakTable dfwhm2_du{}, dfwhm2_dv{}, dfwhm2_dw{}, dfwhm2_dz{}, deta2_dx{};
// Work vectors: the full parameter vector of the pass, the derivatives by
// every parameter at the current point, the copy of cwl_sub_profile.
inline std::array<float, max_params> pv_all{}, der_all{}, pv_all_sub{};

// The model kept finite: a negative Caglioti radicand gives a root of 0,
// a Ka2 line beyond 180 degrees (rla sin(theta) > 1) stands at 180.
// Counted per pass so that the listing can say so.
inline int negative_radicands = 0, ka2_beyond_180 = 0;

// The run data of the last run (kept until the next one).
struct RunData {
  std::vector<float> x, y, w, yc;
  std::vector<float> ysub;  // nobs x npeak, column-major (peak k at (k-1)*nobs)
  int nobs = 0;
  float chi2 = 0;
};
inline RunData run;

// Fills vs.Name.
void set_nampar(int nbac, int npeak);
// The model routine of the engine (see BRTL_Optimization_LSQ_marquardt.h);
// i = 1 starts a pass.
void sum_pv_peaks(int i, float x, float& ycalc, std::span<const float> values, std::optional<std::span<float>> der);
// Column k of ysub (n x npk, column-major) receives background plus peak k.
void cwl_sub_profile(int n, std::span<const float> x, int npk, std::span<float> ysub);
// Background of the current vs_pv at x.
float backa_cwl(float x);

// The checks of a job before it runs: an empty text when it can run, else
// the reason (more than 100 peaks or background points, a negative
// Caglioti radicand or a Ka2 line beyond 180 degrees at a peak's starting
// position, a simulated peak without a positive FWHM).
std::string check_cwl_job();

// The run (ierr 1 when it ends without a valid chi-square or refuses the job).
void cwl_profile_fitting(int& ierr);
// Whether the last run wrote its results (.REF, .RST rows), and why not
// when it did not for want of a chi-square (said in a box unless in batch
// mode; a command file says it).
inline bool cwl_results_written = false;
inline std::string cwl_no_results_reason;
// The fit command; "fit_auto_single_peak" selects the single-peak mode.
void cwl_farrow_procedure(const std::string& text);
// Reads a PIK or NEW job file (chosen in the file dialog) and runs its jobs.
void cwl_profile_fitting_start(int& ierr);
// The same on a named job file and, for fits of measured data, a named
// data file (the command-file and test entry); returns false when nothing
// was taken.
bool cwl_profile_fitting_file(const std::string& job_file, const std::string& data_file, int& ierr);

// The job file and the profile file of a fit; false when either could not
// be written (the fault is the run's, with its reason).
bool cwl_output_files(int n, std::span<const float> x, std::span<const float> yobs, std::span<const float> ycalc,
                      int inst, float chi2);
// The result window and the .REF, .IRF, .RST and .IPC lines.
int cwl_qfw_output_window(float chi2, int n, std::span<const float> yobs, std::span<const float> ycalc,
                          std::span<const float> w);
// The final plot of the fit.
void cwl_fit_final_plot(std::span<const float> x, std::span<const float> y, std::span<const float> yc,
                        std::span<const float> ysub, int nobs, int& ierr);

// The parameter dialog (55 + 10 n items for n peaks).
void cwl_dialog_box_farrow_parameters();

// Pseudo-Voigt simulation of a job (types 3 and 4).
void cwl_profile_simulation();
void determination_nombre_de_points(int& n);
void calcul_fwhm(float two_theta, int k, float& fwhm);
void calcul_eta(float two_theta, int k, float& eta);
void calcul_pv_function(float two_theta, int k, float fwhm, float eta, float& y);

}  // namespace vireo::cw_diffraction_pv
