// The mouse picking before an interactive fit and the fit menu command
// that starts it.
#pragma once

#include "realwin_draw.h"

namespace vireo::fit_picking {

// Peaks one picking takes.
constexpr int max_picked_peaks = 15;

// The mouse handlers of the picking: constant wavelength, time of flight,
// and the one the plot registers (by the kind of the data).
void cwl_farrow_proc(const realwin::MouseEvent& e);
void tof_farrow_proc(const realwin::MouseEvent& e);
void profile_fit_proc(const realwin::MouseEvent& e);

// The "Profile fitting" command: after a fit its dialog again, else a new
// picking.
void profile_fit_command();

}  // namespace vireo::fit_picking
