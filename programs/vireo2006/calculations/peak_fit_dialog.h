// Dialog 170: the starting values and refinement flags of a
// constant-wavelength fitting job, optionally from a resolution file; on
// OK the job becomes the parameter vector Fit_Vector with its codes and
// names.
#pragma once

namespace vireo2006 {

inline constexpr int dialog_cw_fit = 170;
inline constexpr int dialog_tof_fit = 178;

void register_fit_dialogs();

// failed: true when cancelled or when the job is refused.
void CW_Fit_Dialog(bool& failed);

// Dialog 178, the time-of-flight twin (vector in the time-of-flight layout).
void TOF_Peak_Fit_Dialog(bool& failed);
void Set_TOF_Parameter_Names(int nbac, int npeak);

// The names of the constant-wavelength vector for nbac background points
// and npeak peaks.
void Set_CW_Parameter_Names(int nbac, int npeak);

}  // namespace vireo2006
