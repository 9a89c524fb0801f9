/*
 * Samples a series of profiles into one rectangular grid for the contour map and surface, and
 * keeps the colour class settings in range. All checks come before the plot state is touched, and
 * the finished arrays are moved in together. Row positions are sample temperatures when these run
 * one way through all loaded profiles, otherwise profile numbers.
 */
#include "graphics/contour_grid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "preferences/preferences.h"

namespace vireo2006 {

namespace {

bool grid_xspace(std::string_view word) {
  static constexpr std::array<std::string_view, 5> words{"2theta", "TOF", "mono", "Distance", "Lambda"};
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The temperatures of all loaded profiles rise or fall throughout (the
// first pair may be equal on the falling side).
bool monotonic_temperatures(const ProfileStore& s) {
  const int n = s.num_profiles;
  if (n < 2) return false;
  const auto t = [&](int k) { return s.pattern(k).T_Sample; };
  // The first pair sets the direction and later pairs must follow it strictly: 300, 300, 290
  // passes as falling, while 290, 290, 300 fails.
  const bool falling = t(2) <= t(1);
  for (int k = 3; k <= n; ++k)
    if (falling ? !(t(k) < t(k - 1)) : !(t(k) > t(k - 1))) return false;
  return true;
}

}  // namespace

void Make_Contour_Grid(float x_low, float x_high, int first, int last, int& status, std::string& message,
                       std::string_view scale) {
  // Set first, so that each early return below reports failure with just a message.
  status = -1;
  const ProfileStore& s = store();
  if (!grid_xspace(s.present_xspace.trimmed())) {
    message = "Graphic type not permitted in present xspace";
    return;
  }
  const int n = s.num_profiles;
  for (int k = 1; k < n; ++k)
    if (s.pattern(k).X.size() != s.pattern(k + 1).X.size()) {
      message = "X Size mismatch data";
      return;
    }
  // Comparing neighbours is enough to show that all profiles share one x grid, which lets profile
  // 1 supply the x values for the whole series.
  for (int k = 1; k < n; ++k)
    if (s.pattern(k).X != s.pattern(k + 1).X) {
      message = "X-values of different patterns are not equal ";
      return;
    }
  // Points strictly inside the window, on profile 1 (0-based j1..j2).
  long j1 = 0, j2 = -1;
  if (n >= 1) {
    const std::vector<float>& x = s.pattern(1).X;
    const long m = static_cast<long>(x.size());
    // The two scans rely on ascending x. For x = 10, 11, ..., 20 and a window of 11 to 15, j1 is 2
    // and j2 is 4, which gives 3 points. If no point qualifies, nx is not positive and the minimum
    // of 10 refuses it.
    j1 = m;
    for (long j = 0; j < m; ++j)
      if (x[static_cast<std::size_t>(j)] > x_low) {
        j1 = j;
        break;
      }
    for (long j = m - 1; j >= 0; --j)
      if (x[static_cast<std::size_t>(j)] < x_high) {
        j2 = j;
        break;
      }
  }
  const long nx = j2 - j1 + 1;
  const long ny = static_cast<long>(last) - first + 1;
  if (ny < 4) {
    message = "Data points along Y < 4";
    return;
  }
  if (nx < 10) {
    message = "Data points along X < 10";
    return;
  }
  // A range outside the loaded profiles would read records that hold no
  // pattern: refuse it as too few profiles.
  if (first < 1 || last > n) {
    message = "Data points along Y < 4";
    return;
  }
  // The earlier tests compared X alone; Y must also reach index j2, or the copy below would read
  // past its end.
  for (int k = first; k <= last; ++k)
    if (static_cast<long>(s.pattern(k).Y.size()) <= j2) {
      message = "X Size mismatch data";
      return;
    }

  PlotState& ps = plot();
  std::vector<float> gx(static_cast<std::size_t>(nx)), gy(static_cast<std::size_t>(ny));
  std::vector<float> gz(static_cast<std::size_t>(nx * ny));
  const std::vector<float>& x = s.pattern(1).X;
  for (long j = 0; j < nx; ++j) gx[static_cast<std::size_t>(j)] = x[static_cast<std::size_t>(j1 + j)];
  // Judged over all loaded profiles, not just first..last, so one stray temperature outside the
  // range switches the axis to profile numbers.
  const bool temps = monotonic_temperatures(s);
  for (long k = 0; k < ny; ++k)
    gy[static_cast<std::size_t>(k)] =
        temps ? s.pattern(first + static_cast<int>(k)).T_Sample : static_cast<float>(first + k);
  const Preferences& p = prefs();
  for (long k = 0; k < ny; ++k) {
    const std::vector<float>& y = s.pattern(first + static_cast<int>(k)).Y;
    for (long j = 0; j < nx; ++j) {
      float v = y[static_cast<std::size_t>(j1 + j)];
      // Raising to 1 first keeps the logarithm at 0 or above: 0.2 becomes 1 and then 0. The
      // saturation limit is applied afterwards, so on a logarithmic grid it is compared with the
      // logarithm.
      if (!scale.empty()) v = std::log(std::max(v, 1.0f));
      if (p.Saturation_On) v = std::min(v, p.Saturation_Value);
      // Each profile fills one run of nx values: with nx = 10, point 3 of row 2 is at index 23.
      gz[static_cast<std::size_t>(j + k * nx)] = v;
    }
  }
  ps.Contour_X = std::move(gx);
  ps.Contour_Y = std::move(gy);
  ps.Contour_Z = std::move(gz);
  ps.Contour_Y_Label = temps ? "Temperature" : "Pattern";
  status = 0;
}

int Clamp_Contour_Classes() {
  Preferences& p = prefs();
  p.Contour_Levels = std::clamp(p.Contour_Levels, 3, 50);
  const int g = std::clamp(p.Contour_Granularity, 4, 20);
  // Rounds down to a multiple of 4, so 19 becomes 16. The lower clamp of 4 keeps the result from
  // reaching 0.
  p.Contour_Granularity = g - g % 4;
  return p.Contour_Granularity;
}

std::vector<std::string> contour_key_labels(int g) {
  std::vector<std::string> labels;
  for (int i = 1; i <= g; ++i) {
    std::string t = std::to_string(i);
    // The first class is tested before the last, so g = 1 gives just "1 Min"; g below 1 gives an
    // empty list.
    if (i == 1) t += " Min";
    else if (i == g) t += " Max";
    labels.push_back(t);
  }
  return labels;
}

}  // namespace vireo2006
