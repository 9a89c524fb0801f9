// The classic Marquardt (gradient-expansion) curve fit.
//
// CURFIT_V1 / CURFIT_V2: one cycle.  The curvature matrix and the gradient
// are built from the model's derivatives at the current parameters, then
// damped steps with a growing lambda are tried until one does not raise
// chi-square.  ifail: 0 success, 1 no step accepted, 2 singular matrix (the
// module error pair tells which parameter).  A call with lambda below 1e-20
// moves nothing and gives chi-square and standard deviations.
//
// marquardt_fit_v1 / marquardt_fit_v2: a complete fit of at most Max_Cycles
// cycles with its listings on unit lun, progress lines in the caller's text
// lines (or on standard output), optional box constraints, and the final
// report (info_lsq_output).  A text line has the length of its std::string;
// a line that finds no room left in the caller's array goes to standard
// output instead.
//
// Model functions:
//   V1: model(i, x(i), yc(i), p, der): p the free-parameter values; with der
//       the derivatives with respect to them as well.
//   V2: model(i, X(i), Y_Calc(i), q, calder): q a parameter record; with
//       calder true the derivatives go to q.Derivative of the model
//       parameters.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "BRTL_Optimization_LSQ_types.h"

namespace BRTL_Optimization_LSQ {

using CurfitModelV1 =
    std::function<void(int i, float x, float& y, std::span<const float> p, std::optional<std::span<float>> der)>;
using CurfitModelV2 = std::function<void(int i, float x, float& y, LSQ_PARAMS_TYPE& q, bool calder)>;

void CURFIT_V1(const CurfitModelV1& model, std::span<const float> x, std::span<const float> y, std::span<float> w,
               int nobs, const LSQ_CONTROL_TYPE& c, std::span<float> a, std::span<float> sa, float& fl,
               std::span<float> yc, float& chi2, int& ifail, int& nt);

void CURFIT_V2(const CurfitModelV2& model, LSQ_POINTS_TYPE& pts, const LSQ_CONTROL_TYPE& c, LSQ_PARAMS_TYPE& vs,
               float& fl, float& chi2, int& ifail, int& nt);

void marquardt_fit_v1(const CurfitModelV1& model, std::span<const float> x, std::span<const float> y,
                      std::span<float> w, std::span<float> yc, int nobs, LSQ_CONTROL_TYPE& c, LSQ_PARAMS_TYPE& vs,
                      int lun, float& chi2, std::optional<std::span<std::string>> text = std::nullopt);

void marquardt_fit_v2(const CurfitModelV2& model, LSQ_POINTS_TYPE& pts, LSQ_CONTROL_TYPE& c, LSQ_PARAMS_TYPE& vs,
                      int lun, float& chi2, std::optional<std::span<std::string>> text = std::nullopt);

void output_cyc(int icyc, int lun, float chi2, const LSQ_PARAMS_TYPE& vs);

}  // namespace BRTL_Optimization_LSQ
