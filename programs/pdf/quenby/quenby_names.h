// The second set of names under which the refinement program knows the
// engine's record and report, the refinable vectors and the restraint
// lists.  Every one stands for the library's or the program's own name.
#pragma once

#include "BRTL_Optimization_LSQ_reports.h"
#include "BRTL_Optimization_LSQ_types.h"
#include "BRTL_Parameter_Codes_state.h"
#include "quenby_refine.h"

namespace PDF_REFINEMENT_MOD = Quenby;

namespace Quenby {

using LSQ_CONDITIONS_TYPE = BRTL_Optimization_LSQ::LSQ_CONTROL_TYPE;
using DIST_RESTRAINT_TYPE = BRTL_Parameter_Codes::DISTANCE_RESTRAINT_TYPE;
using ANGLE_RESTRAINT_TYPE = BRTL_Parameter_Codes::ANGLE_RESTRAINT_TYPE;

inline auto& Refined_Values = BRTL_Parameter_Codes::Refinable_Values;
inline auto& Refined_Shifts = BRTL_Parameter_Codes::Refinable_Shifts;
inline auto& Refined_Sigmas = BRTL_Parameter_Codes::Refinable_Sigmas;
inline auto& Refined_Names = BRTL_Parameter_Codes::Refinable_Names;
inline auto& Num_Refined = BRTL_Parameter_Codes::Num_Refinable;
inline auto& Dist_Restraint_List = BRTL_Parameter_Codes::Distance_Restraints;
inline auto& Angle_Restraint_List = BRTL_Parameter_Codes::Angle_Restraints;
inline auto& Codes_Error = BRTL_Parameter_Codes::err_codes;
inline auto& Codes_Error_Message = BRTL_Parameter_Codes::err_codes_mess;

inline void Info_LSQ_Correlations(float chi2, int unit, const LSQ_CONDITIONS_TYPE& c, std::span<const float> v,
                                  std::span<const float> sv, std::span<const std::string> names) {
  BRTL_Optimization_LSQ::info_lsq_lm_v(chi2, unit, c, v, sv, names);
}

}  // namespace Quenby
