/*
 * Converts a profile in place between 2theta, time of flight, d, Q and s. Each public converter
 * supplies a formula and says whether it reverses the order of x; the shared convert step then
 * carries points, limits, reflections and excluded regions over together. The converters trust the
 * caller that x is in the source unit, and they leave Scattering_Variable untouched, so the caller
 * has to update it and must not convert twice.
 */
#include "data_io/xspace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_core.h"
#include "brtl_format.h"

namespace vireo2006 {
namespace {

constexpr double two_pi = 6.283185307179586;

// Only the first n values turn round, so spare elements behind the points stay put; a shorter or
// empty array is reversed over its own length.
template <typename T>
void reverse_n(std::vector<T>& v, std::size_t n) {
  std::reverse(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

// With no points the limits stay inverted, minimum at the largest float and maximum at its
// negative.
void set_limits(DIFFRACTION_PATTERN_TYPE& p) {
  const float big = std::numeric_limits<float>::max();
  const std::size_t n = static_cast<std::size_t>(std::max(p.Npts, 0));
  p.X_Min = big;
  p.X_Max = -big;
  p.Y_Min = big;
  p.Y_Max = -big;
  for (std::size_t i = 0; i < std::min(n, p.X.size()); ++i) {
    p.X_Min = std::min(p.X_Min, p.X[i]);
    p.X_Max = std::max(p.X_Max, p.X[i]);
  }
  for (std::size_t i = 0; i < std::min(n, p.Y.size()); ++i) {
    p.Y_Min = std::min(p.Y_Min, p.Y[i]);
    p.Y_Max = std::max(p.Y_Max, p.Y[i]);
  }
}

// Drops excluded regions with a limit <= 0 (examined from the last one
// down, so that a deletion never moves a region still to be examined).
void validate_regions(PRF_INFO_ADD_TYPE& e) {
  for (int k = std::min(e.num_excluded, MAX_EXCLUDED); k >= 1; --k) {
    const auto i = static_cast<std::size_t>(k - 1);
    // Written as a positive test so that a NaN limit also fails and the region is dropped.
    if (e.excluded_low[i] > 0.0f && e.excluded_high[i] > 0.0f) continue;
    std::string msg = "The excluded region No. " + brtl::fmt::format("(i3)", {k}).front() + " of\r" +
                      std::string(e.file_name.trimmed()) + " contains an invalid value.\r" +
                      "This excluded region will be deleted";
    BRTL_IO_Messages::Show_Error_Message(msg);
    // Closes the gap: if region 2 of 3 is dropped, region 3 moves into its place and the count
    // becomes 2.
    for (int j = k; j < e.num_excluded; ++j) {
      e.excluded_low[static_cast<std::size_t>(j - 1)] = e.excluded_low[static_cast<std::size_t>(j)];
      e.excluded_high[static_cast<std::size_t>(j - 1)] = e.excluded_high[static_cast<std::size_t>(j)];
    }
    --e.num_excluded;
  }
}

// The common steps: map the points (unless done by the caller), restore the
// ascending order, limits, reflections, excluded regions.
template <typename Map>
void convert(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e, Map map, bool decreasing, bool validate,
             bool points_done = false) {
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(p.Npts, 0)), p.X.size());
  if (!points_done)
    for (std::size_t i = 0; i < n; ++i) p.X[i] = map(p.X[i]);
  // Reversal follows the mapping and takes the intensities along, so every y stays with its x.
  if (decreasing) Reverse_Profile_Points(p);
  set_limits(p);
  const std::size_t nr = std::min(static_cast<std::size_t>(std::max(e.num_reflections, 0)), e.refl_position.size());
  // Reflections are mapped but not reordered, which keeps each position at the index of its label,
  // code and phase.
  for (std::size_t j = 0; j < nr; ++j) e.refl_position[j] = map(e.refl_position[j]);
  // Has to come before the regions are mapped, as the check concerns limits in the source unit,
  // where a zero angle would divide by zero.
  if (validate) validate_regions(e);
  for (int k = 0; k < std::min(e.num_excluded, MAX_EXCLUDED); ++k) {
    const auto i = static_cast<std::size_t>(k);
    const float lo = map(e.excluded_low[i]);
    const float hi = map(e.excluded_high[i]);
    // A decreasing map swaps the ends: d from 1 to 2 becomes Q from 6.28 to 3.14, stored as low
    // 3.14 and high 6.28.
    e.excluded_low[i] = decreasing ? hi : lo;
    e.excluded_high[i] = decreasing ? lo : hi;
  }
}

}  // namespace

// Inverts t = a*d + b*d*d. With u = a*d this is c*u*u + u - t = 0, where c = b/(a*a); a negligible
// quadratic term leaves t / a. For a = 2, b = 4, t = 6: c = 1, r = 5, the roots are 2 and -3, and
// d = 2 / 2 = 1.
float tof_to_d(float t, float a, float b) {
  if (std::fabs(b) <= 1.0e-6f) return t / a;
  const float c = b / (a * a);
  if (std::fabs(c) <= 1.0e-6f) return t / a;
  const float r = std::sqrt(1.0f + 4.0f * c * t);
  float u1 = (r - 1.0f) / (2.0f * c);
  float u2 = (-1.0f - r) / (2.0f * c);
  // The root smaller in size may have lost digits by subtracting nearly equal numbers, so it is
  // recomputed from the product of the roots, -t/c.
  if (std::fabs(u1) <= std::fabs(u2))
    u1 = (-t / c) / u2;
  else
    u2 = (-t / c) / u1;
  // Prefers the first root and takes the other when the first is not positive.
  if (u1 <= 0.0f) u1 = u2;
  return u1 / a;
}

void Reverse_Profile_Points(DIFFRACTION_PATTERN_TYPE& p) {
  const std::size_t n = static_cast<std::size_t>(std::max(p.Npts, 0));
  reverse_n(p.X, n);
  reverse_n(p.Y, n);
  reverse_n(p.Sigma, n);
  reverse_n(p.Y_Calc, n);
  reverse_n(p.Background, n);
  reverse_n(p.Point_Status, n);
  reverse_n(p.Contributions, n);
}

void Convert_2theta_To_D(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) {
  const float lambda = p.Wavelengths[0];
  auto map = [lambda](float tt) { return lambda / (2.0f * BRTL_Math_General::sind_sp(0.5f * tt)); };
  // Points from the last to the first: an angle <= 0 repeats the d of the
  // point after it.  A last point at or below 0 has no point after it; it
  // takes the d of the nearest point with a positive angle (the pattern
  // keeps its value when it has none).
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(p.Npts, 0)), p.X.size());
  if (n > 0) {
    std::size_t last_pos = n;
    // Finds the starting value for trailing angles at or below 0: for x = 10, -1 both points get
    // the d of 10.
    for (std::size_t i = n; i-- > 0;)
      if (p.X[i] > 0.0f) {
        last_pos = i;
        break;
      }
    float next = last_pos < n ? map(p.X[last_pos]) : p.X[n - 1];
    // Going backwards, x = -1, 0, 10, 20 gives d(10), d(10), d(10), d(20).
    for (std::size_t i = n; i-- > 0;) {
      if (p.X[i] > 0.0f) next = map(p.X[i]);
      p.X[i] = next;
    }
  }
  // The points are already mapped, because their rule depends on neighbours; convert still applies
  // map to reflections and regions.
  convert(p, e, map, true, true, true);
}

void Convert_TOF_To_D(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) {
  // For time of flight the two wavelength slots hold the linear and quadratic coefficients, not
  // wavelengths.
  const float a = p.Wavelengths[0], b = p.Wavelengths[1];
  convert(p, e, [a, b](float t) { return tof_to_d(t, a, b); }, false, true);
}

void Convert_D_To_2theta(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) {
  const float lambda = p.Wavelengths[0];
  // Bragg's law solved for the angle; a larger d gives a smaller angle, hence the reversal.
  convert(p, e, [lambda](float d) { return 2.0f * BRTL_Math_General::asind_sp(lambda / (2.0f * d)); }, true, false);
}

void Convert_D_To_TOF(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) {
  const float a = p.Wavelengths[0], b = p.Wavelengths[1];
  convert(p, e, [a, b](float d) { return d * (b * d + a); }, false, false);
}

namespace {
// 2 pi / x is its own inverse, so one function serves d to Q and Q to d; one_over does the same
// for s. The division is done in double and rounded once.
float two_pi_over(float x) { return static_cast<float>(two_pi / static_cast<double>(x)); }
float one_over(float x) { return 1.0f / x; }
}  // namespace

void Convert_D_To_Q(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) { convert(p, e, two_pi_over, true, false); }
void Convert_Q_To_D(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) { convert(p, e, two_pi_over, true, false); }
void Convert_D_To_S(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) { convert(p, e, one_over, true, false); }
void Convert_S_To_D(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) { convert(p, e, one_over, true, false); }
// Q and s differ by the factor 2 pi alone, so the order of the points holds and nothing is
// reversed.
void Convert_S_To_Q(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) {
  convert(p, e, [](float s) { return static_cast<float>(two_pi * static_cast<double>(s)); }, false, false);
}
void Convert_Q_To_S(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) {
  convert(p, e, [](float q) { return static_cast<float>(static_cast<double>(q) / two_pi); }, false, false);
}

}  // namespace vireo2006
