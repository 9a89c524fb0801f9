// The constant-wavelength peak fit of the current job ("Farrow" in its
// listing): Levenberg-Marquardt with analytic derivatives on the
// pseudo-Voigt model, the listing stem_pf.out, the resolution table
// stem_pf.irf (when asked for), farrow_obscalc.xyy in the current folder
// with the single peaks (when asked for), the calculated profile, the
// refined job and a new .pik file.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_record.h"
#include "BRTL_Math_types.h"

namespace vireo2006 {

// Runs the fit on `pattern` (profile 1 of the store).  status: 1 when the
// fit could not start (work arrays, or a job it refuses with a message),
// else unchanged.
void Run_CW_Fit(const std::string& file_name, BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern,
                int& status);

// What both fit runs share: the active peaks of the job, the work arrays
// from the points strictly inside the range (sigma the square root of the
// variance; a variance that gives no sigma of at least 1E-5 gives sigma
// 10), and the engine with the continuation question.
int Active_Fit_Peaks();
int Fill_Fit_Points(const BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern);
int Count_Fit_Points(const BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern);
void Run_LM_With_Continuation(
    const std::function<void(int, int, std::span<const float>, std::span<float>, brtl::MatrixView<float>, int&)>& model,
    int m, float& chi2, std::string& text);
// The refined values of the vector back into the job, the background
// points and the active peaks (time-of-flight or constant-wavelength layout).
void Copy_Refined_Job(bool tof, int npk);
// The calculated profile: the model inside the range, the data outside.
void Store_Calculated_Profile(BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern);

// The plot after a fit, from the fitted points: lower and upper limits
// (ymin - 0.3 range, ymax + 0.05 range), the room below the pattern for one
// row of reflection marks, the calculated, difference and reflection
// switches on, and the fitted profile shown as a profile fit of one phase
// whose npk reflections stand at the refined positions (vector entries
// first + 1 + per (k - 1)), labelled "Peak #" and the number.
void Set_Fit_Plot_State(const BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern, int first, int per,
                        int npk);

// The refined parameters in the Info Window: the global ones under their
// labels, the background heights from entry h0, the peaks of `per`
// entries each (the intensities scaled to at most 10000).  Sets Fit_Done.
void List_Final_Parameters(const std::vector<std::string>& labels, int h0, const std::string& bg_header,
                           const std::string& peak_header, int per);

// Lists the refined parameters in the Info Window.
void List_CW_Final_Parameters(const std::string& scat_var);

// Brent's root finder on [a, b]; ok false when f(a) and f(b) have one sign.
float zbrent(const std::function<float(float)>& f, float a, float b, float tol, bool& ok);

// The pseudo-Voigt mixing rule inverted, and the Thompson-Cox-Hastings
// width relation, for the peak being converted.
float feta(float q, float eta_target);
float fgau(float hg, float h, float hl);

}  // namespace vireo2006
