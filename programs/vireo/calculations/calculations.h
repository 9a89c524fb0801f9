// The calculations on loaded patterns: sums, differences, averages and
// coefficients, the derivative, smoothing and Fourier filtering, the
// centroid, the wavelength change and the normalisation.  A calculated
// curve goes into the result slot, pattern `pattern_count` + 1, and
// `calculation_result` says whether that slot holds a curve.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vireo::calculations {

// State of the calculations beside the store (sized by `ensure_state`).
inline std::vector<float> total_coef_mult_X, total_coef_mult_Y;
inline std::string result_label;  // at most 128 characters
inline int smoothing_iterations = 1;
inline int fourier_window = 0;
// The plot's X limits and the data's X range, the frame's X edges, the Y
// limits and those the unzoom returns to, and the excluded regions.
inline float plot_xmin = 0, plot_xmax = 0, data_xmin = 0, data_xmax = 0, frame_xmin = 0, frame_xmax = 0;
inline float plot_ymin = 0, plot_ymax = 0, plot_ymin_saved = 0, plot_ymax_saved = 0;
inline bool zoom_active = false;
inline int nb_excluded_regions = 0;
inline std::vector<float> angle_min_zone_exclue, angle_max_zone_exclue;
inline int centroid_window = 0;
// True when the last dialog was closed with OK and its values were taken.
inline bool dialog_ok = false;

void ensure_state();
// The result slot and whether it is in use.
int result_slot();
int nb_result_patterns();

// Arithmetic between patterns.
void addition();
void moyenne();
void soustraction(std::string_view mode);
// Asks the X and Y coefficients of pattern n; sets dialog_ok.
void enter_coef(int n);
// Command 604: the coefficients of every displayed pattern applied.
void multiply_patterns();
void multiplication_x(float factor);

// Derivative, smoothing and Fourier filtering of `current_pattern`.
void calcul_derivative();
void calcul_smoothing();
void calcul_fourier_filtering();
// The integer dialog: keyword "iterations" (0-100) or "points in window"
// (0-1000); sets dialog_ok.
void dialog_box_enter_integer(std::string_view keyword, int& value);
// y holds mmax values, the first n the data; false when the padded length
// exceeds mmax (reported, y unchanged).
bool smooft(std::vector<float>& y, int n, float pts, int mmax);
void realft(float* data, int n, int isign);
void fourier(float* data, int nn, int isign);

// The centroid of the highest peak of the current pattern in the frame.
struct Segment {
  float x1, y1, x2, y2;
  int colour;  // red + 256 green + 65536 blue
};
struct CentroidResult {
  bool ok = false;
  float centroid = 0, intensity = 0, integrated = 0, fwhm = 0, xmax = 0, imax = 0, background = 0;
  std::vector<Segment> marks;     // in data coordinates, drawn over the patterns
  std::vector<std::string> lines; // the results window's twelve lines
};
CentroidResult calcul_centroide();
// The wavelength dialog for pattern n: sets its wavelength and dialog_ok.
void select_longueurdonde(int n, bool new_wavelength);
void change_wave_length();
void data_normalization();
float get_ymax_zoom(int n);
void calcul_extrema();

// The commands 512, 601-608, 610 and 1008; false for another id.
bool calculation_command(int id);
// The centroid of the last command 610 (its marks for the plot).
inline CentroidResult last_centroid;

}  // namespace vireo::calculations
