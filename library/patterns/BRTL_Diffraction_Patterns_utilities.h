// Calculations on patterns held in DIFFRACTION_PATTERN_TYPE records: peak
// width, averaging on a common grid, background estimation, noisy-point
// correction, and backgrounds from points and from a polynomial.  Every
// routine clears err_diffpatt / err_diffpatt_mess on entry.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "BRTL_Diffraction_Patterns_record.h"

namespace BRTL_Diffraction_Patterns {

// Full width at half maximum of the peak at x0 (height y_peak over the
// background y_back) from the two half-height crossings, searched up to
// half_range (default 0.5) on either side.  -1 on failure: the peak not
// within the pattern, fewer than 2 points, or a crossing that would need a
// point beyond either end of the pattern.
float Measure_Peak_FWHM(const DIFFRACTION_PATTERN_TYPE& pattern, float x0, float y_peak, float y_back,
                        std::optional<float> half_range = std::nullopt);

// Averages the selected patterns among the first n on a common equidistant
// grid (smallest step, from the smallest X_Min to the largest X_Max), each
// scaled to y_ref (default: the largest Y_Max of the selection) through its
// cubic spline.  Any selection of patterns is averaged; patterns with fewer
// than 2 points do not contribute.
void Average_Patterns_On_Grid(std::span<const DIFFRACTION_PATTERN_TYPE> patterns, int n,
                              std::span<const bool> selected, DIFFRACTION_PATTERN_TYPE& new_pattern,
                              std::optional<float> y_ref = std::nullopt);

// Background under the peaks by n_iter passes of a window mean of half-width
// half_width points (at least 1), never above the data, in x_low..x_high
// (defaults X_Min, X_Max).  Background is overwritten (sized to Npts).
void Estimate_Background(DIFFRACTION_PATTERN_TYPE& pattern, int n_iter, int half_width,
                         std::optional<float> x_low = std::nullopt, std::optional<float> x_high = std::nullopt);

// The name the noisy-point report customarily has.
inline constexpr const char* noisy_points_report_name = "NoisyPoints.inf";

// Replaces isolated spikes of Y by the mean of their two neighbours and
// returns their number in n_noisy.  When report_file is given (a path of
// the caller's choice, e.g. a folder + noisy_points_report_name) the report
// is written there, replacing an existing file; otherwise nothing is
// written.  A report that cannot be opened is an error and Y is unchanged.
void Correct_Noisy_Points(DIFFRACTION_PATTERN_TYPE& pattern, int& n_noisy,
                          const std::string* report_file = nullptr);

// Background at every point by linear interpolation between the n points
// (x ascending, in the units of X) with intensities b.  When x(n) <= X_Max
// the point (X_Max, b(n)) is appended to private copies (the caller's
// arrays are not written).  Points below x(1) take b(1).  Background must be
// sized to Npts.
void Set_Background_Linear(DIFFRACTION_PATTERN_TYPE& pattern, std::span<const float> b, std::span<const float> x,
                           int n);

// Background(i) = sum over j of c(j) (X(i)/x0 - 1)^(j-1); Background is sized
// again to Npts.  n <= 0 gives a zero background.  x0 = 0 is refused.
void SET_BACKGROUND_POLY(DIFFRACTION_PATTERN_TYPE& pattern, float x0, std::span<const float> c, int n);

}  // namespace BRTL_Diffraction_Patterns
