// General mathematics: module error state, comparison tolerances and degree
// trigonometry.
#pragma once

#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Math_General {

// Module error pair.
inline bool err_mathgen = false;
inline brtl::Message err_mathgen_mess;
// The row echelon routines set this pair but do not clear it, so call this before them to
// recognise a new failure.
void init_err_mathgen();

// Comparison tolerances: a test fails only when the tolerance is smaller than
// the absolute difference.
inline float epss = 1.0E-5f;
// Also the absolute zero threshold of the single-precision tridiagonal reduction and iteration, so
// changing it affects the eigenvalue routines.
inline double ep_ss = 1.0E-12;

inline constexpr double to_rad = 0.017453292519943295;
inline constexpr double to_deg = 57.29577951308232;

void set_epsg_sp(float eps);
void set_epsg_dp(double eps);
// The argument type picks the tolerance: set_epsg(1E-4f) changes epss, set_epsg(1E-4) changes
// ep_ss.
inline void set_epsg(float eps) { set_epsg_sp(eps); }
inline void set_epsg(double eps) { set_epsg_dp(eps); }
// Resets epss alone; ep_ss keeps its current value.
void set_epsg_default();
float epss_val();
double ep_ss_val();

float cosd_sp(float x);
double cosd_dp(double x);
float sind_sp(float x);
double sind_dp(double x);
float tand_sp(float x);
double tand_dp(double x);
// Arguments beyond +-1, as rounding can produce, give the end values: acosd_sp(1.5f) is 0,
// asind_sp(-1.5f) is -90.
float acosd_sp(float x);
double acosd_dp(double x);
float asind_sp(float x);
double asind_dp(double x);
float atand_sp(float x);
double atand_dp(double x);
// y comes first: atan2d_sp(1, -1) is 135.
float atan2d_sp(float y, float x);
double atan2d_dp(double y, double x);

inline float cosd(float x) { return cosd_sp(x); }
inline double cosd(double x) { return cosd_dp(x); }
inline float sind(float x) { return sind_sp(x); }
inline double sind(double x) { return sind_dp(x); }
inline float tand(float x) { return tand_sp(x); }
inline double tand(double x) { return tand_dp(x); }
inline float acosd(float x) { return acosd_sp(x); }
inline double acosd(double x) { return acosd_dp(x); }
inline float asind(float x) { return asind_sp(x); }
inline double asind(double x) { return asind_dp(x); }
inline float atand(float x) { return atand_sp(x); }
inline double atand(double x) { return atand_dp(x); }
inline float atan2d(float y, float x) { return atan2d_sp(y, x); }
inline double atan2d(double y, double x) { return atan2d_dp(y, x); }

}  // namespace BRTL_Math_General
