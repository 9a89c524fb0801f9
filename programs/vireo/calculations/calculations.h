// Pattern calculations of the plotting program: the X-space conversions of
// the visible patterns (in place, with the excluded regions and the plot
// limits), the single-value helpers of the result readers, and the shifts,
// offsets and lower rows of a Rietveld plot.
//
// Also the calculations on loaded patterns: sums, differences, averages and
// coefficients, the derivative, smoothing and Fourier filtering, the
// centroid, the wavelength change and the normalisation.  A calculated
// curve goes into the result slot, pattern `pattern_count` + 1, and
// `calculation_result` says whether that slot holds a curve.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plotting/plotting.h"

namespace vireo::calculations {

// Conversions between neighbouring X spaces.  Those that need a wavelength
// report through `wave_ok`, those that need `p1` through `coef_ok`.
// Points with no finite image get a substitute value: 99.0 for a reciprocal
// of a value at or below 1e-6 in magnitude (d, Q, sin(theta)/lambda, energy
// and the plot limits or region bounds of 0), 180 degrees for a d of 0, 0
// for an energy or time of flight divided by a coefficient of 0.
// `conversion_refused` is raised when a wavelength or coefficient that a
// conversion asked for was refused (nothing was converted then).
inline bool conversion_refused = false;
void passage_2theta_q();
void passage_q_2theta();
void passage_2theta_d();
void passage_d_2theta();
void passage_d_q_q_d();
void passage_q_energy();
void passage_energy_q();
void passage_energy_d_d_energy();
void passage_d_tof();
void passage_tof_d();
void passage_q_stl();
void passage_stl_q();
void passage_stl_d_d_stl();

void bragg_get_2theta(float sin_theta, float& two_theta);
void decalage_angulaire(float two_theta, float& shift);
// TOF = zero_shift + sycos d + sysin d^2 solved for t = sycos d and d; a
// time of flight with no real root (1 - 4 m h < 0) gives 0 and 0.
void calcul_tof(float tof, float& t, float& d);

// The dialogs the conversions open: the wavelength of a pattern (accepted
// above 0.1 angstrom; sets `wave_ok`) and its coefficient `p1` (accepted
// when not 0; sets `coef_ok`).
void select_longueurdonde(int pattern);
void dialog_box_coefficient(int pattern);
// A number typed in a dialog's edit box, free format; a blank box reads as
// 0; none when the text is no number.
std::optional<float> read_dialog_real(std::string_view text);
std::optional<int> read_dialog_int(std::string_view text);

// Whether point `point` of pattern `pattern` lies in an excluded region
// (both ends inclusive).
bool test_zone_exclue(int point, int pattern);

void shift_calc(std::string_view axis, float step);
void offset_calc(std::string_view axis, float offset, int pattern);
void position_y3y4();


// State of the calculations beside the store (sized by `ensure_state`).
inline std::vector<float> total_coef_mult_X, total_coef_mult_Y;
inline std::string result_label;  // at most 128 characters
inline int smoothing_iterations = 1;
inline int fourier_window = 0;
// The frame's X edges, the Y limits and those the unzoom returns to, and
// whether the plot is zoomed, as the centroid and the normalisation use
// them: the plot window's own variables under the names of these parts.
inline float& frame_xmin = plotting::x_frame_min;
inline float& frame_xmax = plotting::x_frame_max;
inline float& plot_ymin = plotting::y_min_plot;
inline float& plot_ymax = plotting::y_max_plot;
inline float& plot_ymin_saved = plotting::y_min_full;
inline float& plot_ymax_saved = plotting::y_max_full;
inline bool& zoom_active = plotting::zoom_on;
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
// The difference of the first two displayed patterns into the result slot;
// false (with its box) when no point of the first has a partner in the
// second, or the difference was not asked for.
bool soustraction(std::string_view mode);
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
// (0-1000), or "only_one_file" (a held pattern's number); sets dialog_ok.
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
void change_wave_length();
void data_normalization();
float get_ymax_zoom(int n);
void calcul_extrema();

// The commands 512, 601-608, 610 and 1008; false for another id.
bool calculation_command(int id);
// The centroid of the last command 610 (its marks for the plot).
inline CentroidResult last_centroid;

}  // namespace vireo::calculations
