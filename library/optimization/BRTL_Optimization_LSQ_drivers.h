// Levenberg-Marquardt drivers: the core run on the free parameters of a
// parameter record (LM_DER analytic, LM_DIF numerical derivatives) or of a
// plain vector (LM_DERV analytic, LM_DIFV numerical), followed by the
// curvature matrix from the final QR factor, its inversion for standard
// deviations and correlations (Tikhonov regularisation through the SVD in the
// vector drivers), and one line of text telling the outcome.
//
// text: the caller's fixed-length text (its size() is the declared length),
// filled with the outcome line, cut or padded to that length.
// residuals (optional): receives the final residuals (at most m of them).
// unit (LM_DIF, optional): open text unit for the diagnostic listing.
//
// The model routines are those of the core (BRTL_Optimization_LSQ_minpack.h)
// in single precision.  A record's free parameters are numbered as follows:
// Code_Is_Index false: the non-zero codes in model order; true: Code(i) = j
// names the free parameter j that drives parameter i by Multiplier(i).
#pragma once

#include <optional>
#include <span>
#include <string>

#include "BRTL_Optimization_LSQ_minpack.h"
#include "BRTL_Optimization_LSQ_types.h"

namespace BRTL_Optimization_LSQ {

void LM_DER(const LmderModel<float>& model, int m, LSQ_CONTROL_TYPE& control, LSQ_PARAMS_TYPE& params,
            float& chi2, bool flag, std::string& text, std::optional<std::span<float>> residuals = std::nullopt);

void LM_DERV(const LmderModel<float>& model, int m, LSQ_CONTROL_TYPE& control, std::span<float> x,
             std::span<float> sx, float& chi2, bool flag, std::string& text,
             std::optional<std::span<float>> residuals = std::nullopt);

void LM_DIF(const LmdifModel<float>& model, int m, LSQ_CONTROL_TYPE& control, LSQ_PARAMS_TYPE& params,
            float& chi2, std::string& text, std::optional<std::span<float>> residuals = std::nullopt,
            std::optional<int> unit = std::nullopt);

void LM_DIFV(const LmdifModel<float>& model, int m, LSQ_CONTROL_TYPE& control, std::span<float> x,
             std::span<float> sx, float& chi2, std::string& text,
             std::optional<std::span<float>> residuals = std::nullopt);

}  // namespace BRTL_Optimization_LSQ
