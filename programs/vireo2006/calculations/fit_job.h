// The peak-fitting job of the embedded fits: the fitted range, the global
// profile parameters with their refinement flags, the wavelengths or the
// d-to-TOF coefficient, and the least-squares records of the job (settings
// and parameter vector).  The background points and peaks of the job are
// the plot's lists (graphics/plot_state.h).
//
// Names used by the fitting code for the library's least-squares records:
//   LSQ_SETTINGS_TYPE = LSQ_CONTROL_TYPE, LSQ_VECTOR_TYPE = LSQ_PARAMS_TYPE.
// Vector entry k (1-based) is element [k-1] of the record's arrays.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BRTL_Optimization_LSQ_types.h"
#include "brtl_bounds.h"
#include "brtl_text.h"
#include "graphics/plot_state.h"

namespace vireo2006 {

using LSQ_SETTINGS_TYPE = BRTL_Optimization_LSQ::LSQ_CONTROL_TYPE;
using LSQ_VECTOR_TYPE = BRTL_Optimization_LSQ::LSQ_PARAMS_TYPE;

inline constexpr int max_fit_peaks = MAX_POINT_LIST;  // 400
inline constexpr int max_pik_background = 120;

// The bounds of the values of a fitting job, from their meaning and so
// that each fits the field the refined job is written in with a blank
// before it; the job file and the resolution file give values within them.
// Constant wavelength: x is 2theta in degrees, a d-spacing in angstroms or
// a reciprocal-lattice coordinate (F10.4 of the range holds -999 to 9999);
// time of flight: microseconds from 0 to 10 s (F14.4).
struct FitBounds {
  double x_lo, x_hi;   // range ends, background x, peak positions
  double intensity;    // |peak intensity|, |background height|
  double width;        // |shift of the FWHM or sigma|, |U V W Z|, |sig-2 sig-1 sig-0|
  double decay;        // |alpha beta| and their shifts (time of flight)
};
inline constexpr FitBounds cw_fit_bounds{-999.0, 9999.0, 9999999.0, 1.0e4, 0.0};
inline constexpr FitBounds tof_fit_bounds{0.0, 1.0e7, 9999999.0, 1.0e6, 1.0e3};
inline constexpr double max_fit_mixing = 10.0;     // |eta|, |X| and the shifts of eta
inline constexpr double max_fit_asymmetry = 1.0;   // S_L and D_L, ratios to the detector distance
inline constexpr double max_ka_ratio = 10.0;       // Ka2/Ka1 intensity ratio
inline constexpr double max_d2tof = 999999.0;      // d-to-TOF coefficient, microseconds per angstrom (F14.6)

struct FIT_JOB_TYPE {
  brtl::FString<150> Title;
  float X_Init = 0.0f, X_Fin = 0.0f;
  float Y_Init = 0.0f, Y_Fin = 0.0f;
  std::int32_t Nbac = 0;
  std::int32_t Npeak = 0;
  std::int32_t Ncycles = 30;
  std::int32_t Inst = 0;  // 1 (or 3): the K-alpha doublet; 0 (or 2): one wavelength
  float Lambda1 = 0.0f, Lambda2 = 0.0f;
  float Lambda_Ratio = 0.0f;
  float D2tof = 0.0f;
  float Ka_Ratio = 0.0f;
  std::int32_t Ka_Ratio_Flag = 0;
  std::array<float, 2> Asym{};
  std::array<std::int32_t, 2> Asym_Flag{};
  std::array<float, 6> Shape{};
  std::array<std::int32_t, 6> Shape_Flag{};
  std::array<std::int32_t, MAX_POINT_LIST> Bg_Flag{};
  bool Pik_Loaded = false;
  bool Fit_Done = false;
  bool Make_Irf = false;
  bool Plot_Peaks = false;
};

inline FIT_JOB_TYPE Fit_Job;

// The fitting job and the plot's picking are one state; the names the
// mouse, the peak search and the fits use for it:
//   the range ends clicked on the plot   = Fit_Job.X_Init, Y_Init, X_Fin, Y_Fin
//     (lists().Init_Set and Fin_Set tell whether they are set)
//   the peaks clicked or found           = lists().Picked_Peaks, counted by
//     Picked_Count() (Picked_Peaks.count); their marks lists().Peak_Marks
//   the size of the job                  = Fit_Job.Npeak, set from the count
//     when the job is made (Start_Profile_Fitting, the dialogs, the reader)
//   the cycles of the job                = Fit_Job.Ncycles
inline std::int32_t& Picked_Count() { return lists().Picked_Peaks.count; }
inline LSQ_SETTINGS_TYPE Fit_Settings;
inline LSQ_VECTOR_TYPE Fit_Vector;

// The work arrays of a run: one entry per fitted point.
struct FIT_POINTS_TYPE {
  std::vector<float> x, y, sigma, weight, ycalc, bgr;
  int size() const { return static_cast<int>(x.size()); }
  void resize(std::size_t n) {
    for (auto* v : {&x, &y, &sigma, &weight, &ycalc, &bgr}) v->assign(n, 0.0f);
  }
};
inline FIT_POINTS_TYPE Fit_Points;

// Entry k (1-based) of the job's vector: value, refinement code and
// standard deviation.
inline float fit_value(int k) { return Fit_Vector.Value[static_cast<std::size_t>(k - 1)]; }
inline int fit_code(int k) { return Fit_Vector.Code[static_cast<std::size_t>(k - 1)]; }
inline float fit_sd(int k) { return Fit_Vector.Std_Dev[static_cast<std::size_t>(k - 1)]; }

// The rule above and below the program line of the fit listings.
inline constexpr const char* listing_rule = "            ------------------------------------ ";

// The two wavelengths of the constant-wavelength model are on when Inst,
// its bit of value 2 cleared, is 1.
inline bool two_wavelengths(std::int32_t inst) { return (inst & ~2) == 1; }

// A pair of wavelengths makes a doublet when they differ (by 1E-6 A or
// more); its second component is then placed by the ratio Lambda2/Lambda1.
inline bool wavelengths_differ(float lambda1, float lambda2) { return !(std::fabs(lambda1 - lambda2) < 1.0e-6f); }

// What is wrong with the wavelengths of a job, empty when they are taken:
// each is 0 (none) or a wavelength, and a doublet needs a first
// wavelength to give its ratio.
inline std::string wavelength_pair_fault(float lambda1, float lambda2) {
  for (const float lambda : {lambda1, lambda2})
    if (std::string f = brtl::bounds::wavelength_fault(lambda); !f.empty()) return f;
  if (wavelengths_differ(lambda1, lambda2) && lambda1 == 0.0f)
    return "first wavelength is 0 while the second is " + brtl::short_number(lambda2) +
           " A: the two give no ratio";
  return {};
}

}  // namespace vireo2006
