#include "BRTL_Math_General_core.h"

#include <cmath>

namespace BRTL_Math_General {

void init_err_mathgen() { brtl::clear_error(err_mathgen, err_mathgen_mess); }

void set_epsg_sp(float eps) { epss = eps; }
void set_epsg_dp(double eps) { ep_ss = eps; }
void set_epsg_default() { epss = 1.0E-5f; }
float epss_val() { return epss; }
double ep_ss_val() { return ep_ss; }

// The single-precision direct functions are evaluated wholly in double
// precision; only the result is rounded.
float cosd_sp(float x) { return static_cast<float>(std::cos(static_cast<double>(x) * to_rad)); }
double cosd_dp(double x) { return std::cos(x * to_rad); }
float sind_sp(float x) { return static_cast<float>(std::sin(static_cast<double>(x) * to_rad)); }
double sind_dp(double x) { return std::sin(x * to_rad); }
float tand_sp(float x) { return static_cast<float>(std::tan(static_cast<double>(x) * to_rad)); }
double tand_dp(double x) { return std::tan(x * to_rad); }

// Arguments outside [-1, 1] map to the ends of the range; a value that is not
// a number fails the comparison and gives not-a-number.
double acosd_dp(double x) {
  if (std::fabs(x) > 1.0) return x > 0.0 ? 0.0 : 180.0;
  return std::acos(x) * to_deg;
}
double asind_dp(double x) {
  if (std::fabs(x) > 1.0) return x > 0.0 ? 90.0 : -90.0;
  return std::asin(x) * to_deg;
}
double atand_dp(double x) { return std::atan(x) * to_deg; }
double atan2d_dp(double y, double x) { return std::atan2(y, x) * to_deg; }

// The single-precision inverse functions evaluate the inverse in single
// precision, then scale in double and round.
float acosd_sp(float x) {
  if (std::fabs(x) > 1.0f) return x > 0.0f ? 0.0f : 180.0f;
  return static_cast<float>(static_cast<double>(std::acos(x)) * to_deg);
}
float asind_sp(float x) {
  if (std::fabs(x) > 1.0f) return x > 0.0f ? 90.0f : -90.0f;
  return static_cast<float>(static_cast<double>(std::asin(x)) * to_deg);
}
float atand_sp(float x) { return static_cast<float>(static_cast<double>(std::atan(x)) * to_deg); }
float atan2d_sp(float y, float x) { return static_cast<float>(static_cast<double>(std::atan2(y, x)) * to_deg); }

}  // namespace BRTL_Math_General
