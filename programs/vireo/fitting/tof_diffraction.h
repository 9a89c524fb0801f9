// The embedded time-of-flight peak fit: its module state, the Jorgensen-Von
// Dreele model sum with its derivatives, the single-peak curves, the
// background, and (tof_fit.cpp) the fit command, the job-file reader and
// the run.
//
// Parameter numbers below are 1-based as in the listings; the record
// `tof_vs` is the least-squares module's, zero-based: parameter m is
// tof_vs.Value[m - 1].
//   1 Global-alpha, 2 Global-beta, 3 Sig-2, 4 Sig-1, 5 Sig-0, 6 Global-eta,
//   7 .. 6 + tof_nbac the background heights,
//   then per peak k from tof_first_peak + 6(k - 1): position, intensity,
//   shifts of the Gaussian variance, of alpha, of beta and of eta.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "BRTL_Optimization_LSQ_types.h"

namespace vireo::tof_diffraction {

namespace lsq = BRTL_Optimization_LSQ;

// Background points of a job (the parameter vector holds 3000 values).
constexpr int max_tof_background = 60;
// Peaks that fit in the parameter vector beside two background points.
constexpr int max_tof_peaks = (lsq::lsq_max_params - 6 - 2) / 6;

inline lsq::LSQ_PARAMS_TYPE tof_vs{};
inline int tof_nbac = 0;
inline int tof_first_peak = 7;
inline std::array<float, max_tof_background + 1> tof_bac_pos{};  // [1..tof_nbac]
inline float tof_dtt1 = 0;
inline std::string tof_code;

// Job header.
inline std::string tof_title;
inline float tof_init = 0, tof_fin = 0;
inline int tof_npeak = 0, tof_inst = 0, tof_jobt = 0, tof_cont = 0;
// Conditions of the fit (constr, reached, corrmax, icyc, npvar, iw, percent).
inline lsq::LSQ_CONTROL_TYPE tof_cond{};

// Per-peak tables of the last model pass, [1..npeak].
inline std::array<float, max_tof_peaks + 1> tof_peak_int{}, tof_peak_sig2{}, tof_dvar_sig2{}, tof_dvar_sig1{},
    tof_dvar_sig0{};

// Number of peaks of the current vector.
int tof_peak_count();

// Names of the parameters (all 3000 blanked first).
void set_nampar(int nbac, int npeak);

// The model routine of the least-squares engine: point iv (1 starts a pass)
// at TOF x; `a` the refined values in parameter order; `der` their
// derivatives when asked.
void sum_jorgensen_vondreele_peaks(int iv, float x, float& ycalc, std::span<const float> a,
                                   std::optional<std::span<float>> der);

// Every peak alone on the background at the n abscissas x: column k of
// ysub (ysub[(k - 1) n + i - 1]) for k = 1 .. min(npeak, npk); from the
// stored values and the tables of the last pass.
void tof_sub_profile_jorgensen_vondreele(int n, std::span<const float> x, int npk, std::span<float> ysub);

// The background of the stored values at the TOF x.
float backa_tof(float x);

}  // namespace vireo::tof_diffraction
