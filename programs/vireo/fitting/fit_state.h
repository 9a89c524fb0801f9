// The state that the embedded fits (constant wavelength and time of
// flight), their dialogs, the mouse picking before a fit and the plot
// share.  Part of the program's global store.
#pragma once

#include <string>

namespace vireo::vireo_params {

// When set, a fit run shows no message boxes and draws no final plot.
inline bool batch_mode = false;
// Peaks of the fit set-up, mouse clicks of the picking, items of the
// parameter dialog.
inline int nb_peaks_fit = 0, nb_clicks_fit = 0, nb_dialog_items = 0;
// A finished set-up (the dialog then starts from the fitted values); the
// parameter dialog ended with its resolution-file button.
inline bool fit_done = false, irf_reload_dialog = false;
// A job-file run, and of which kind.
inline bool pik_mode = false, pik_mode_cwl = false, pik_mode_tof = false;
// 1 when the data format has a code in the job file.
inline bool pik_format = false;
inline std::string pik_file;
// Output of the resolution table (.IRF) and of the intrinsic profile
// components (.IPC).
inline bool irf_on = false, irf_on_saved = false, ipc_on = false, ipc_existed = false;
// The data of the fit: file and format code; the file the data-file dialog
// chose last, the bare name of the current data file and the last one read.
inline std::string fit_data_file, chosen_data_file, current_file, last_data_file;
inline int fit_data_format = 0;
// The wavelengths of the fit (A) and the Ka2/Ka1 intensity ratio.
inline float wave_lambda1 = 1.540560f, wave_lambda2 = 1.544390f, wave_ratio = 0.5f;
inline float fit_ymin = 0, fit_ymax = 0, fit_yrange = 0;
// Ranges fitted so far (they share the arrays of the excluded regions).
inline int nb_zones_fitted = 0;
// The result window of the fits (0 when none) and the refinement window.
inline int fit_result_window = 0, refinement_window = 0;
// The general tolerance.
inline constexpr float epsilon = 1.0e-6f;

}  // namespace vireo::vireo_params
