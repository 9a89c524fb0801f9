// The automatic fit of the single peak in view.
#pragma once

#include <string>

namespace vireo::cw_diffraction_pv {

// `anode`: empty or "CMD" one wavelength; ending in "CU", "MO", "CO" or "FE"
// a Ka1/Ka2 doublet of that anode (any other text a doublet of the
// wavelengths set before).  False when no fit was started (no pattern, or
// fewer than three points in the view); cwl_results_written tells whether
// the fit wrote its results.
bool fit_single_peak_procedure(const std::string& anode);

}  // namespace vireo::cw_diffraction_pv
