// X-space conversions of the visible patterns, the excluded regions and
// the plot limits, and the single-value helpers of the result readers.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "calculations/calculations.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::calculations {

namespace vp = vireo::vireo_params;

namespace {

// Rewrites X values in place from one unit to another: scattering angle, Q, d, energy, time of
// flight or Q over 4 pi. A conversion that needs a wavelength or coefficient per pattern first
// makes sure it is known, asking the user if not; then the points of the visible patterns are
// converted, then the excluded regions, then the plot limits. Points use their own pattern's
// constant, while regions and limits belong to no pattern and borrow that of one chosen pattern.
// Conversions that turn large values into small ones also swap the bounds.
constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;
constexpr double four_pi = 12.566370614359172;
constexpr double inv_four_pi = 0.07957747154594767;
constexpr float tiny = 1.0e-6f;
constexpr float substitute = 99.0f;

using Map = std::function<float(float, int)>;  // value, pattern -> converted value

// Calculated patterns are stored after the loaded ones, so with 3 loaded and 1 calculated the
// slots run from 1 to 4.
int slots() { return vp::nb_patterns + vp::nb_result_patterns; }
bool visible(int n) { return n >= 1 && n <= static_cast<int>(vp::trace_pattern.size()) && vp::trace_pattern[n - 1]; }

// Both indices count from 1 and each pattern owns a block of Max_Points values: with blocks of
// 1000, point 1 of pattern 2 is element 1000. The bounds are not checked here.
float& x_at(int i, int n) { return vp::X[static_cast<std::size_t>(n - 1) * vp::Max_Points + (i - 1)]; }

// A pattern out of range gives 0, the same value as a wavelength not yet known, so callers need a
// single test against tiny.
float lambda(int n) {
  readers::ensure_arrays();
  return n >= 1 && n <= static_cast<int>(readers::longueur_d_onde.size()) ? readers::longueur_d_onde[n - 1] : 0.0f;
}
float coefficient(int n) { return n >= 1 && n <= static_cast<int>(vp::p1.size()) ? vp::p1[n - 1] : 0.0f; }

// The 0 for no visible pattern is not a valid index; callers raise it to 1 before using it.
int first_visible() {
  for (int n = 1; n <= slots(); ++n)
    if (visible(n)) return n;
  return 0;
}

// The wavelength of the first visible pattern, lambda(1) when none is.
float lambda_first_visible() { return lambda(std::max(first_visible(), 1)); }

// The smallest known wavelength of all patterns when two or more are
// loaded, else lambda(1).  Wavelengths never asked for (0) are passed over.
float lambda_smallest() {
  if (vp::nb_patterns < 2) return lambda(1);
  float best = 0.0f;
  for (int n = 1; n <= slots(); ++n) {
    const float w = lambda(n);
    // A best of 0 means none found yet. Wavelengths 0, 1.54 and 1.23 leave 1.23, since the 0 fails
    // the test against tiny.
    if (w >= tiny && (best == 0.0f || w < best)) best = w;
  }
  return best == 0.0f ? lambda(1) : best;
}

// With single-crystal data only pattern 1 and as many further slots as there are result patterns
// are checked, instead of every slot.
int check_range() { return vp::prf_single_crystal ? 1 + vp::nb_result_patterns : slots(); }

// Must run before any point is converted: a false result lets the caller leave with all X values
// still in the old unit. Wavelengths typed before a refusal stay stored.
bool wavelength_check(int last) {
  for (int n = 1; n <= last; ++n) {
    if (!visible(n)) continue;
    if (lambda(n) < tiny) {
      select_longueurdonde(n);
      if (!vp::wave_ok) {
        conversion_refused = true;
        return false;
      }
    } else {
      // Also set when nothing had to be asked, so a refusal left from an earlier conversion does
      // not linger.
      vp::wave_ok = true;
    }
  }
  return true;
}

bool coefficient_check(int last) {
  for (int n = 1; n <= last; ++n) {
    if (!visible(n)) continue;
    if (!vp::coef_ok) {
      dialog_box_coefficient(n);
      // sycos is the divisor used by calcul_tof, so it receives the coefficient as it stands after
      // the dialog.
      vp::sycos = coefficient(n);
      if (!vp::coef_ok) {
        conversion_refused = true;
        return false;
      }
    }
  }
  return true;
}

// The pattern number is passed to the map with each value, which lets one map pick a different
// wavelength or coefficient for each pattern.
void convert_pattern(int n, const Map& f) {
  for (int i = 1; i <= vp::nombre_de_points[n - 1]; ++i) x_at(i, n) = f(x_at(i, n), n);
}

void convert_points(const Map& f) {
  for (int n = 1; n <= slots(); ++n)
    if (visible(n)) convert_pattern(n, f);
}

// Both bounds of every excluded region; a reversing map takes the new lower
// bound from the old upper one.
void convert_regions(const std::function<float(float)>& f, bool reversed) {
  for (int k = 0; k < vp::nb_excluded_regions && k < 100; ++k) {
    float& lo = vp::angle_min_zone_exclue[k];
    float& hi = vp::angle_max_zone_exclue[k];
    // Both results are taken before either bound is written, because lo and hi refer to the stored
    // values and a reversal needs both old ones.
    const float a = f(lo), b = f(hi);
    lo = reversed ? b : a;
    hi = reversed ? a : b;
  }
}

// The plot, data and saved limits change together; one left behind would still be in the old unit.
void set_limits(float lo, float hi) {
  vp::plot_xmin = vp::data_xmin = vp::plot_xmin_saved = lo;
  vp::plot_xmax = vp::data_xmax = vp::plot_xmax_saved = hi;
}

void convert_limits(const std::function<float(float)>& f, bool reversed, bool order) {
  float lo = f(vp::plot_xmin), hi = f(vp::plot_xmax);
  if (reversed) std::swap(lo, hi);
  // Substituted values can upset the order even after the reversal. For d limits 0 and 0.05 going
  // to Q, f gives 99 and about 125.7, the reversal makes them 125.7 and 99, and this swap restores
  // 99 to 125.7.
  if (order && lo > hi) std::swap(lo, hi);
  set_limits(lo, hi);
}

float raise_to(float v, float floor) { return v < floor ? floor : v; }

// c / v, or the substitute when v is at or below 1e-6 in magnitude.
float reciprocal(double c, float v) { return std::fabs(v) > tiny ? static_cast<float>(c / v) : substitute; }

// Multiplying by pi / 360 halves the angle and turns it into radians. An angle of 60 at wavelength
// 1.5 gives 4 pi * 0.5 / 1.5, about 4.19; zero and negative angles give 0.
float q_of_2theta(float tt, float w) {
  if (tt <= tiny || w < tiny) return 0.0f;
  return static_cast<float>(four_pi * std::sin(tt * pi / 360.0) / w);
}
float two_theta_of_q(float q, float w) {
  float tt = 0;
  bragg_get_2theta(static_cast<float>(w * q / four_pi), tt);
  return tt;
}
// Bounds and limits are raised to 0.1 degree before conversion; points at
// or below 0.1 degree in magnitude get the substitute.
float d_bound_of_2theta(float tt, float w) { return static_cast<float>(w / (2.0 * std::sin(tt * pi / 360.0))); }
float d_of_2theta(float tt, float w) { return std::fabs(tt) <= 0.1f ? substitute : d_bound_of_2theta(tt, w); }
// A d near zero gives 180 directly, and a d of half the wavelength or less gives 180 through
// bragg_get_2theta. With d and wavelength both 1.5 the sine is 0.5 and the result 60.
float two_theta_of_d(float d, float w) {
  if (std::fabs(d) <= tiny) return 180.0f;
  float tt = 0;
  bragg_get_2theta(static_cast<float>(w / (2.0 * d)), tt);
  return tt;
}
float times(float v, double c) { return static_cast<float>(c * v); }
// A coefficient near zero gives 0 rather than a division by almost nothing.
float divided(float v, float c) { return std::fabs(c) > tiny ? static_cast<float>(v * (1.0 / c)) : 0.0f; }

// One real in an item-list dialog: the typed value after OK, none else.
std::optional<float> ask_real(const std::string& title, const std::string& label, float current) {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, label);
  realwin::set_dialog_item(items, 15, macros::transf_variable_text_formate(current));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  // Cleared before the dialog opens, so both a cancel and an unreadable number leave it at 0.
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box(title, items) != 1) return std::nullopt;
  // The edit field is the second item set above, hence index 1; the order of those calls must stay
  // in step with it.
  auto v = read_dialog_real(items[1].text);
  if (v) vp::dialog_confirmed = 1;
  return v;
}

}  // namespace

// Blank text counts as 0, not as an error, so callers that need a real value must refuse 0
// themselves. The whole text has to be a number: "1.54 A" is refused for its tail, and "nan" or an
// overflowing "1e50" for not being finite.
std::optional<float> read_dialog_real(std::string_view text) {
  std::string t(brtl::trim(text));
  if (t.empty()) return 0.0f;
  char* end = nullptr;
  const float v = std::strtof(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> read_dialog_int(std::string_view text) {
  std::string t(brtl::trim(text));
  if (t.empty()) return 0;
  // std::from_chars does not accept a leading plus sign, so it is removed first. An overflow sets
  // ec, and "12.5" stops at the point; both give none.
  if (t[0] == '+') t.erase(0, 1);
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

// wave_ok is true afterwards only if a new wavelength above 0.1 was stored. During a command file
// no dialog may open, so a missing wavelength counts as refused.
void select_longueurdonde(int pattern) {
  readers::ensure_arrays();
  vp::wave_ok = false;
  if (vp::command_file_running) return;
  const auto v = ask_real("Vireo: wavelength", "Wavelength of pattern #" + std::to_string(pattern) + " (A):",
                          lambda(pattern));
  if (!v || *v <= 0.1f || pattern < 1 || pattern > static_cast<int>(readers::longueur_d_onde.size())) return;
  readers::longueur_d_onde[pattern - 1] = *v;
  vp::wave_ok = true;
}

void dialog_box_coefficient(int pattern) {
  vp::coef_ok = false;
  if (vp::command_file_running) return;
  const auto v = ask_real("Vireo: conversion coefficient",
                          "Coefficient p1 of pattern #" + std::to_string(pattern) + ":", coefficient(pattern));
  // The sign is free here, unlike for a wavelength; just values near zero, which could not be
  // divided by, are refused.
  if (!v || std::fabs(*v) < tiny || pattern < 1 || pattern > static_cast<int>(vp::p1.size())) return;
  vp::p1[pattern - 1] = *v;
  vp::coef_ok = true;
}

// s is the sine of half the angle. The arcsine is formed as atan(s / sqrt(1 - s * s)), so
// magnitudes of 1 or more are kept out of the root and give 180. For s = 0.5 the arctangent is 30
// degrees and the result 60.
void bragg_get_2theta(float s, float& two_theta) {
  if (s * s < 1.0f) {
    const float r = std::sqrt(1.0f - s * s);
    const float a = std::atan(s / r);
    two_theta = static_cast<float>(2.0 * a * 180.0 / pi);
  } else {
    two_theta = 180.0f;
  }
}

void decalage_angulaire(float tt, float& shift) {
  // The cosine takes half of tt (pi / 360), the sine the whole of it (pi / 180).
  shift = static_cast<float>(vp::zero_shift + vp::sycos * std::cos(tt * pi / 360.0) +
                             vp::sysin * std::sin(tt * pi / 180.0));
}

// Solves tof = zero_shift + sycos * d + sysin * d * d with t = sycos * d, which becomes m * t * t
// + t + h = 0. For zero_shift 0, sycos 10, sysin 1 and tof 200, m is 0.01, h is -200 and r is 3;
// the roots are 100 and -200, so t is 100 and d is 10. Where no solution is found both outputs
// stay 0.
void calcul_tof(float tof, float& t, float& d) {
  t = d = 0.0f;
  if (tof < 0.1f || std::fabs(vp::sycos) <= tiny) return;
  const float m = vp::sysin / (vp::sycos * vp::sycos);
  const float h = vp::zero_shift - tof;
  // With almost no quadratic term the division by 2 * m would blow up, so the linear equation is
  // used.
  if (std::fabs(m) <= 1.0e-4f) {
    t = tof - vp::zero_shift;
  } else {
    const float disc = 1.0f - 4.0f * m * h;
    if (disc < 0.0f) return;
    const float r = std::sqrt(disc);
    float u = (r - 1.0f) / (2.0f * m), w = (-1.0f - r) / (2.0f * m);
    // The root of larger magnitude is kept and the other recomputed from their product h / m,
    // because subtracting nearly equal numbers would cost the smaller one its digits.
    if (std::fabs(u) > std::fabs(w)) {
      w = (h / m) / u;
    } else if (w != 0.0f) {
      u = (h / m) / w;
    }
    t = u > 0.0f ? u : w;
  }
  d = t / vp::sycos;
}

void passage_2theta_q() {
  if (!wavelength_check(slots())) return;
  convert_points([](float x, int n) { return q_of_2theta(x, lambda(n)); });
  const float w = lambda_first_visible();
  convert_regions([w](float b) { return std::max(q_of_2theta(b, w), 0.0f); }, false);
  convert_limits([w](float b) { return q_of_2theta(b, w); }, false, false);
}

void passage_q_2theta() {
  if (!wavelength_check(check_range())) return;
  convert_points([](float x, int n) { return two_theta_of_q(x, lambda(n)); });
  // The smallest wavelength keeps an upper limit within reach: Q = 10 needs a sine above 1 at 1.54
  // and would become 180, but at 0.7 it gives about 68 degrees.
  const float w1 = lambda(1), ws = lambda_smallest();
  convert_regions([w1](float b) { return two_theta_of_q(b, w1); }, false);
  convert_limits([ws](float b) { return two_theta_of_q(b, ws); }, false, false);
}

void passage_2theta_d() {
  if (!wavelength_check(slots())) return;
  convert_points([](float x, int n) { return d_of_2theta(x, lambda(n)); });
  const float w1 = lambda(1), wv = lambda_first_visible();
  // d falls as the angle grows, hence the reversal: at wavelength 1.5 a region from 20 to 60
  // degrees becomes 1.5 to about 4.32.
  convert_regions([w1](float b) { return d_bound_of_2theta(raise_to(b, 0.1f), w1); }, true);
  convert_limits([wv](float b) { return d_bound_of_2theta(raise_to(b, 0.1f), wv); }, true, true);
}

void passage_d_2theta() {
  if (!wavelength_check(slots())) return;
  convert_points([](float x, int n) { return two_theta_of_d(x, lambda(n)); });
  const float w1 = lambda(1), ws = lambda_smallest();
  convert_regions([w1](float b) { return two_theta_of_d(b, w1); }, true);
  convert_limits([ws](float b) { return two_theta_of_d(b < tiny ? 0.0f : b, ws); }, true, false);
}

// 2 pi / x is its own inverse, so one function serves both directions and needs no wavelength.
void passage_d_q_q_d() {
  convert_points([](float x, int) { return reciprocal(two_pi, x); });
  convert_regions([](float b) { return reciprocal(two_pi, b); }, true);
  convert_limits([](float b) { return reciprocal(two_pi, b < tiny ? 0.0f : b); }, true, true);
}

void passage_q_energy() {
  if (!coefficient_check(check_range())) return;
  convert_points([](float x, int n) { return static_cast<float>(coefficient(n) * x / two_pi); });
  const float c = coefficient(1);
  convert_regions([c](float b) { return static_cast<float>(c * b / two_pi); }, false);
  convert_limits([c](float b) { return static_cast<float>(c * b / two_pi); }, false, false);
}

void passage_energy_q() {
  if (!coefficient_check(check_range())) return;
  auto q = [](float e, float c) { return std::fabs(c) > tiny ? static_cast<float>(two_pi * e / c) : 0.0f; };
  convert_points([q](float x, int n) { return q(x, coefficient(n)); });
  const float c = coefficient(1);
  convert_regions([q, c](float b) { return q(b, c); }, false);
  convert_limits([q, c](float b) { return q(b, c); }, false, false);
}

void passage_energy_d_d_energy() {
  if (!coefficient_check(check_range())) return;
  // Points at or below zero are kept as they are, whereas bounds near zero become 99. The formula
  // is its own inverse and serves both directions.
  convert_points([](float x, int n) { return x > 0.0f ? static_cast<float>(coefficient(n) / x) : x; });
  const float c = coefficient(1);
  convert_regions([c](float b) { return reciprocal(c, b); }, true);
  convert_limits([c](float b) { return reciprocal(c, b < tiny ? 0.0f : b); }, true, true);
}

namespace {

// The time-of-flight pair: each visible pattern is asked for a missing
// coefficient just before its own conversion.
void tof_conversion(bool to_tof) {
  for (int n = 1; n <= slots(); ++n) {
    if (!visible(n)) continue;
    if (std::fabs(coefficient(n)) < tiny) dialog_box_coefficient(n);
    if (!vp::coef_ok) return;
    // Read after the dialog, which may just have stored it.
    const float c = coefficient(n);
    convert_pattern(n, [c, to_tof](float x, int) { return to_tof ? times(x, c) : divided(x, c); });
  }
  const float c1 = coefficient(1), cv = coefficient(std::max(first_visible(), 1));
  convert_regions([c1, to_tof](float b) { return to_tof ? times(b, c1) : divided(b, c1); }, false);
  convert_limits([cv, to_tof](float b) { return to_tof ? times(b, cv) : divided(b, cv); }, false, false);
}

}  // namespace

// Only the linear term is applied; the zero shift and the quadratic term of calcul_tof play no
// part.
void passage_d_tof() { tof_conversion(true); }
void passage_tof_d() { tof_conversion(false); }

void passage_q_stl() {
  auto f = [](float b) { return times(b, inv_four_pi); };
  convert_points([f](float x, int) { return f(x); });
  convert_regions(f, false);
  convert_limits(f, false, false);
}

void passage_stl_q() {
  auto f = [](float b) { return times(b, four_pi); };
  convert_points([f](float x, int) { return f(x); });
  convert_regions(f, false);
  convert_limits(f, false, false);
}

// 0.5 / x is its own inverse: 0.25 gives 2, and 2 gives 0.25 again. A value near zero becomes 99.
void passage_stl_d_d_stl() {
  auto f = [](float b) { return reciprocal(0.5, b); };
  convert_points([f](float x, int) { return f(x); });
  convert_regions(f, true);
  convert_limits(f, true, true);
}

}  // namespace vireo::calculations
