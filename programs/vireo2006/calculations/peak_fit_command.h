// The peak-fitting commands of the root window: 40224 "Load PIK/NEW file"
// and 40150 "Start/Repeat Refinement", and the job built from what the
// user marked on the plot.
#pragma once

namespace vireo2006 {

// Clears the job as a new single-pattern plot does (range, peaks, shape,
// asymmetry, d-to-TOF; the wavelengths, ratio, flags and settings stay).
void Reset_Fit_Job();

// The job from the plot's background points (or the view's x limits) and
// picked peaks: range, heights, peak count (at most 400) and, for peaks
// without a width, the mean width of the others.
void Start_Profile_Fitting();

void Peak_Fit_Command(int id);

}  // namespace vireo2006
