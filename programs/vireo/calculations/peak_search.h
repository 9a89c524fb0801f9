// The automatic search of peaks and background points in the part of a
// pattern on screen, the background subtraction, the integration between
// picked limits, the crystallinity rate and the linear fit; the small
// dialogs they open.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fitting/fit_state.h"

namespace vireo::calculations {

// Search settings (the thresholds live in the settings record).
inline int doublet_search = 1;  // 1 single peaks, 2 Cu, 3 Mo, 4 Co, 5 Fe doublets
// Kalpha1 and Kalpha2 wavelengths of the anodes (angstrom).
inline std::array<float, 2> ka_cu{1.540598f, 1.544390f}, ka_mo{0.709319f, 0.713609f}, ka_co{1.788996f, 1.792850f},
    ka_fe{1.936042f, 1.939980f};
inline bool background_search_on = false;
inline float prf_search_offset = 0;
inline float search_step = 0;  // half the mean step of the last searched range
inline bool auto_background = false;

// What a peak search hands to the constant-wavelength fit as its start.
struct SearchFitStart {
  float ang_init = 0, ang_fin = 0;
  int nbac = 0;
  std::vector<float> bac_pos;  // nbac positions
  std::vector<float> vs_pv;    // 1-based: 9 globals, nbac background values, 4 per peak
  std::vector<int> vs_code;
  int nb_peaks_fit = 0;
  int jobt = 2;
  float lambda1 = 0, lambda2 = 0, rla = 1.0f;
  int cont = 0, inte = 0;
  int pattern = 0;  // the pattern searched
  bool prepared = false;
};
inline SearchFitStart search_fit_start;

void automatic_search();
// The fit start from the search's lists: nbg background points, npk peaks.
void prepare_search_fit(float ang_init, float ang_fin, int nbg, int npk);
void recherche_du_bruit_de_fond(const std::vector<float>& x, const std::vector<float>& y, int n,
                                const std::vector<float>& d1, int nd, int& nb);
void new_recherche_de_pics(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& d1,
                           const std::vector<float>& d2, int n, int& npk, int nbg);
void bruit_de_fond_pic(int npk, int nbg);
void verif_intensite(const std::vector<float>& x, const std::vector<float>& y, int n, int& npk);
void search_doublets(int& npk);

// Dialogs; each sets `dialog_ok`.
void dialog_box_peak_thresholds();
void dialog_box_background_threshold();
// "Fit all points ?": true for Yes.
bool fit_all_points_dialog_box();
// One check box per point of the current pattern; `fit_point` follows.
void fit_points_dialog_box();
inline std::vector<int> fit_point;
void background_type_box(int& type);
void interpolation_type_box(int& type);

// Background subtraction (menu commands 621 and 622).
void background_points_selection();
void remove_background_contribution();
void interpolate_background_points(int type);
// The mouse picks background points from the next redraw on.
void start_background_picking();
void data_moins_background();

// Integration, crystallinity and linear fit.
inline int integration_window = 0, linear_fit_window = 0;
// The current data's format has a code in the fits' job files (set by the
// pattern readers).
inline bool& pik_format = vireo::vireo_params::pik_format;
inline bool ass_plot = false, linear_fit_shown = false;
// The integration results file of the "&Integration" command, when open.
inline std::string integration_results_file;
inline bool integration_results_open = false;
void calcul_integration(int& i1, int& i2);
void crystallinity_procedure();
void crystallinity_rate();
void linear_fit();
// False when no point takes part (the coefficients are then left at 0).
bool line_fit(const std::vector<float>& x, const std::vector<float>& y, int n, float& intercept, float& slope,
              float& chi2);
void affichage_info_linear_fit(float intercept, float slope, float chi2);
// Registers the integration and crystallinity routines with the picking.
void register_calculation_hooks();

}  // namespace vireo::calculations
