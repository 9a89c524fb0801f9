// The constant-wavelength peak fit of the current job ("Farrow" in its
// listing): Levenberg-Marquardt with analytic derivatives on the
// pseudo-Voigt model, the listing stem_pf.out, the resolution table
// stem_pf.irf (when asked for), farrow_obscalc.xyy in the current folder
// with the single peaks (when asked for), the calculated profile, the
// refined job and a new .pik file.
#pragma once

#include <functional>
#include <string>

#include "BRTL_Diffraction_Patterns_record.h"

namespace vireo2006 {

// Runs the fit on `pattern` (profile 1 of the store).  status: 1 when the
// fit could not start (work arrays, or a job it refuses with a message),
// else unchanged.
void Run_CW_Fit(const std::string& file_name, BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern,
                int& status);

// Lists the refined parameters in the Info Window.
void List_CW_Final_Parameters(const std::string& scat_var);

// Brent's root finder on [a, b]; ok false when f(a) and f(b) have one sign.
float zbrent(const std::function<float(float)>& f, float a, float b, float tol, bool& ok);

// The pseudo-Voigt mixing rule inverted, and the Thompson-Cox-Hastings
// width relation, for the peak being converted.
float feta(float q, float eta_target);
float fgau(float hg, float h, float hl);

}  // namespace vireo2006
