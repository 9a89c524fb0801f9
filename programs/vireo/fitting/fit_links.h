// Where the resolution reader, the peak search and the readers meet the
// embedded fits: the cells the resolution file fills, the start of a fit
// from the automatic peak search, and the diffractometer choice before it.
#pragma once

namespace vireo::fit_links {

// Points the resolution reader at the cells of both fits (parameters 2 to
// 9 and their flags, the D-gamma of the peaks, the fit range; Sig-2, Sig-1,
// Sig-0 and the d to TOF coefficient) and gives the time-of-flight fit its
// resolution-file reader; links already given are kept.
void connect();

// The resolution state taken from the settings: the parameters of "MY
// RESOLUTION PARAMETERS" (defined when they were read), the resolution
// code and the file of "MY IRF FILE".
void resolution_from_settings();
// At start-up and when a settings file is loaded: the resolution state from
// the settings, and the resolution file they name read (without its
// window) unless it is of time of flight, which the time-of-flight fit
// reads for its bank.
void resolution_at_start();

// Puts the fit start prepared by the last automatic peak search into the
// constant-wavelength fit; false when the search prepared none.
bool load_search_fit_start();

// The diffractometer dialog: a preset of U, V, W for the fit started from a
// search (8: the values typed in).  Sets `diffractometer_preset` (0 on
// Cancel or an unreadable value).
void dialog_box_diffractometer();

// True when the data format has an instrument code in the job files.
bool format_has_job_code(int format_code);

}  // namespace vireo::fit_links
