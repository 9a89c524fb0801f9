// The time-of-flight peak fit of the current job ("Wigeon" in its
// listing): back-to-back exponentials convolved with a pseudo-Voigt, the
// listing stem_pf.out, the calculated profile, the refined job and a new
// .pik file under the first free name.
#pragma once

#include <string>

#include "BRTL_Diffraction_Patterns_record.h"

namespace vireo2006 {

// status: 0 at the start; 1 when the fit could not start (a job it refuses
// with a message).
void Run_TOF_Peak_Fit(const std::string& file_name, BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern,
                      int& status);

void List_TOF_Final_Parameters();

}  // namespace vireo2006
