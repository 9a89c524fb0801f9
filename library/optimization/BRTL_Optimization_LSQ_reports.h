// Reports of a least-squares fit, written to an open text unit: the
// correlations above the run's threshold, the refined parameters with their
// standard deviations and chi-square.  They read the module state the fit
// left (Correlation, Curvature, Free_Names) and turn Correlation into
// correlations in percent in place.
//
//   info_lsq_lm_v    a run of LM_DERV or LM_DIFV (plain vectors): values,
//                    deviations and names of the free parameters given;
//   info_lsq_lm_vs   a run of LM_DER or LM_DIF (a parameter record);
//   info_lsq_output  as info_lsq_lm_vs, preceded by agreement factors and the
//                    final damping factor; with fit_file the observations,
//                    the model and the sigmas also go to LM_fit.xy in the
//                    current folder (replaced).
//
// The agreement factors are those of this report, not the textbook ones:
// Rfact = 100 sum|y - yc| / sum y, Rwfact = 100 sqrt(sum w (y - yc)^2 / sum y)
// and Rex = 100 sqrt((n - N_Free) / sum y): both weighted factors divide by
// the plain sum of the observations, not by sum w y^2.
#pragma once

#include <span>
#include <string>

#include "BRTL_Optimization_LSQ_types.h"

namespace BRTL_Optimization_LSQ {

void info_lsq_lm_v(float chi2, int unit, const LSQ_CONTROL_TYPE& c, std::span<const float> v,
                   std::span<const float> sv, std::span<const std::string> names);

void info_lsq_lm_vs(float chi2, int unit, const LSQ_CONTROL_TYPE& c, const LSQ_PARAMS_TYPE& vs);

void info_lsq_output(float chi2, float lambda, int n, std::span<const float> x, std::span<const float> y,
                     std::span<const float> yc, std::span<const float> w, int unit, const LSQ_CONTROL_TYPE& c,
                     const LSQ_PARAMS_TYPE& vs, bool fit_file = false);

}  // namespace BRTL_Optimization_LSQ
