// Shifts and offsets of the stored curves, and the difference and
// reflection-marker rows of a Rietveld plot.

#include <algorithm>
#include <cmath>

#include "calculations/calculations.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::calculations {

namespace vp = vireo::vireo_params;

namespace {

// Patterns lie one after another in blocks of Max_Points, and both numbers start at 1: at(1, 1) is
// 0 and at(3, 2) is Max_Points + 2.
std::size_t at(int i, int n) { return static_cast<std::size_t>(n - 1) * vp::Max_Points + (i - 1); }

// Any axis other than "X" moves Y, so callers check the name first.
void move_pattern(std::string_view axis, float amount, int n) {
  auto& values = axis == "X" ? vp::X : vp::Y;
  for (int i = 1; i <= vp::nombre_de_points[n - 1]; ++i) values[at(i, n)] += amount;
}

bool inside_window(int i, int n) {
  const float x = vp::X[at(i, n)];
  return vp::plot_xmin < x && x < vp::plot_xmax && (vp::nb_excluded_regions == 0 || !test_zone_exclue(i, n));
}

}  // namespace

// Both ends of a region belong to it; at most 100 regions are looked at.
bool test_zone_exclue(int point, int pattern) {
  const float x = vp::X[at(point, pattern)];
  for (int k = 0; k < vp::nb_excluded_regions && k < 100; ++k)
    if (x >= vp::angle_min_zone_exclue[k] && x <= vp::angle_max_zone_exclue[k]) return true;
  return false;
}

// Pattern 1 stays and pattern k moves by (k - 1) * step. Hidden patterns are not moved but still
// count: with a step of 10 and pattern 2 hidden, pattern 3 moves by 20. The stored values change,
// so repeated calls add up.
void shift_calc(std::string_view axis, float step) {
  if (axis != "X" && axis != "Y") return;
  float m = 1.0f;
  for (int k = 2; k <= vp::nb_patterns + vp::nb_result_patterns; ++k, m += 1.0f)
    if (vp::trace_pattern[k - 1]) move_pattern(axis, m * step, k);
}

void offset_calc(std::string_view axis, float offset, int pattern) {
  if ((axis != "X" && axis != "Y") || pattern < 1 || pattern > static_cast<int>(vp::nombre_de_points.size())) return;
  move_pattern(axis, offset, pattern);
}

void position_y3y4() {
  vp::diff_zero = 0.0f;
  const int n1 = vp::nombre_de_points[0];
  // Reversed limits are replaced by the extent of pattern 1.
  if (vp::plot_xmin > vp::plot_xmax && n1 > 0) {
    const auto first = vp::X.begin() + static_cast<long>(at(1, 1));
    const auto [lo, hi] = std::minmax_element(first, first + n1);
    vp::plot_xmin = *lo;
    vp::plot_xmax = *hi;
  }
  // Rebuilding the difference removes the offset added at the end of the previous call, so offsets
  // do not accumulate.
  for (int i = 1; i <= n1; ++i) vp::Y[at(i, 3)] = vp::Y[at(i, 1)] - vp::Y[at(i, 2)];

  float ymax = -1.0e9f, ymin = 1.0e9f;
  double sum = 0.0;
  int count = 0;
  for (int k = 1; k <= 2; ++k) {
    for (int i = 1; i <= n1; ++i) {
      if (!inside_window(i, k)) continue;
      ymax = std::max(ymax, vp::Y[at(i, k)]);
      ymin = std::min(ymin, vp::Y[at(i, k)]);
      sum += vp::Y[at(i, 3)];
      ++count;
    }
  }
  // Nothing of the curves in the window: the rows stay where they are.
  if (count == 0 || vp::settings.tics_shift == 0.0f) return;
  const float range = ymax - ymin;
  // With intensities from 0 to 1000 and tics_shift 20, base is -50 and row 50, which puts the
  // markers of phase 1 at -110.
  const float base = ymin - 0.05f * range;
  const float mean = static_cast<float>(sum / count);
  const float row = range / vp::settings.tics_shift;

  if (!vp::prf_single_crystal && !vp::debvin_loaded && !(vp::xnd_loaded && !vp::xnd_with_hkl)) {
    const int slot = vp::qfw_loaded ? 5 : 4;
    for (int j = 1; j <= vp::nombre_de_points[slot - 1]; ++j) {
      const int p = j <= static_cast<int>(vp::H_ref_phase.size()) ? vp::H_ref_phase[j - 1] : 1;
      vp::Y[at(j, slot)] = (p == 1 || vp::prf_gr) ? base - 1.2f * row
                                                  : base - 1.2f * static_cast<float>(p) * vp::settings.tics_interval * row;
    }
  }

  const float top = base - static_cast<float>(vp::nb_phases + 1) * vp::settings.tics_interval * row;
  float dev = 0.0f;
  for (int i = 1; i <= vp::nombre_de_points[2]; ++i)
    if (inside_window(i, 3)) dev = std::max(dev, std::fabs(vp::Y[at(i, 3)] - mean));
  // Lowering by dev as well keeps the largest excursion in the window below the markers: with top
  // -200, mean 0 and dev 30 the row moves by -230 and peaks no higher than -200.
  for (int i = 1; i <= vp::nombre_de_points[2]; ++i) vp::Y[at(i, 3)] += top - dev;
}

}  // namespace vireo::calculations
