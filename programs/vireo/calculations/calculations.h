// Pattern calculations of the plotting program: the X-space conversions of
// the visible patterns (in place, with the excluded regions and the plot
// limits), the single-value helpers of the result readers, and the shifts,
// offsets and lower rows of a Rietveld plot.
#pragma once

#include <optional>
#include <string_view>

namespace vireo::calculations {

// Conversions between neighbouring X spaces.  Those that need a wavelength
// report through `wave_ok`, those that need `p1` through `coef_ok`.
// Points with no finite image get a substitute value: 99.0 for a reciprocal
// of a value at or below 1e-6 in magnitude (d, Q, sin(theta)/lambda, energy
// and the plot limits or region bounds of 0), 180 degrees for a d of 0, 0
// for an energy or time of flight divided by a coefficient of 0.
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

}  // namespace vireo::calculations
