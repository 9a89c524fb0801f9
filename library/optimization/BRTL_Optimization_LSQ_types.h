// Least-squares records and module state.
//
// A caller describes a fit with an LSQ_CONTROL_TYPE (conditions and
// counters), an LSQ_PARAMS_TYPE (the model parameters, their refinement codes
// and results) and, for curve fits, an LSQ_POINTS_TYPE (observations).  The
// module keeps the result of the most recent fit for the reports: the
// curvature and correlation matrices, the names of the free parameters, the
// last values and shifts of a Marquardt fit and the error pair.
//
// Arrays of the records are zero-based: element [i-1] belongs to model
// parameter i (free parameter j for Free_Names and the free-parameter
// vectors).  The matrices are views over fixed module storage of
// lsq_max_free x lsq_max_free reals: Curvature(i-1, j-1) is element (i, j);
// only the leading N_Free x N_Free block of a run is meaningful.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "BRTL_Math_types.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Optimization_LSQ {

constexpr int lsq_max_params = 3000;  // model parameters of one record
constexpr int lsq_max_free = 3000;    // free parameters of one run

using ParamName = brtl::FString<40>;

struct LSQ_CONTROL_TYPE {
  bool Box_Active = false;
  bool Converged = false;
  int Corr_Max = 50;        // percent
  int Function_Calls = 0;   // kept by the caller's model routine
  int Jacobian_Calls = 0;   // kept by the caller's model routine
  int Max_Cycles = 0;
  int N_Free = 0;
  int Weight_Mode = 0;
  int Print_Interval = 0;
  float Tolerance = 0.0f;
  float Box_Percent = 0.0f;
};

struct LSQ_PARAMS_TYPE {
  int N_Params = 0;
  bool Code_Is_Index = false;
  std::array<float, lsq_max_params> Multiplier{};
  std::array<float, lsq_max_params> Value{};
  std::array<float, lsq_max_params> Std_Dev{};
  std::array<float, lsq_max_params> Derivative{};
  std::array<std::int16_t, lsq_max_params> Code{};
  std::array<ParamName, lsq_max_params> Name{};
};

struct LSQ_POINTS_TYPE {
  int N_Points = 0;
  std::vector<float> X;
  std::vector<float> Y;
  std::vector<float> Sigma;
  std::vector<float> Y_Calc;
};

// ---- Module state ---------------------------------------------------------

namespace detail {
inline float curvature_store[static_cast<std::size_t>(lsq_max_free) * lsq_max_free];
inline float correlation_store[static_cast<std::size_t>(lsq_max_free) * lsq_max_free];
}  // namespace detail

inline const brtl::MatrixView<float> Curvature{detail::curvature_store, lsq_max_free, lsq_max_free};
inline const brtl::MatrixView<float> Correlation{detail::correlation_store, lsq_max_free, lsq_max_free};

// The leading n x n block of a module matrix.
inline brtl::MatrixView<float> leading_block(brtl::MatrixView<float> a, int n) {
  return brtl::MatrixView<float>(a.data(), n, n, a.stride());
}

inline std::array<ParamName, lsq_max_free> Free_Names{};
inline std::array<float, lsq_max_params> New_Values{};
inline std::array<float, lsq_max_params> Shifts{};
// Packed free-parameter values and standard deviations of a Marquardt fit.
inline std::array<float, lsq_max_free> Free_Values{};
inline std::array<float, lsq_max_free> Free_Sigmas{};
// Line in which the Marquardt fits compose their progress and end messages.
inline brtl::FString<180> Fit_Line{};
// Trial copy of the parameter record in CURFIT_V2.
inline LSQ_PARAMS_TYPE Trial_Params{};

inline bool err_lsq = false;
inline brtl::Message err_lsq_mess;

void init_err_lsq();

// Sum of w(i) (y(i) - yc(i))^2 over i = 1..n, divided by the degrees of
// freedom f; 0 for n <= 0.  Single-precision accumulation.
float fchisq(int f, int n, std::span<const float> y, std::span<const float> w, std::span<const float> yc);

// Puts back to its start value (in params.Value) every free parameter of `a`
// (free-parameter order) that moved by more than Box_Percent percent of it;
// start values of magnitude 1.0e-7 or less are not tested.
void box_constraints(std::span<float> a, std::span<float> s, bool& restored, const LSQ_CONTROL_TYPE& c,
                     const LSQ_PARAMS_TYPE& params);

}  // namespace BRTL_Optimization_LSQ
