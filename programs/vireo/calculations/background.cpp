// Background points chosen automatically or with the mouse, the background
// curve under the current pattern (linear or cubic spline) and the pattern
// less that curve.
#include <algorithm>
#include <cmath>
#include <vector>

#include "brtl_text.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "calculations/peak_search.h"
#include "plotting/plotting.h"
#include "readers/scans.h"
#include "shell/math_utils.h"

namespace vireo::calculations {

using namespace detail;
namespace pl = vireo::plotting;

namespace {

int current() {
  const int p = readers::current_pattern;
  return p >= 1 && p <= vp::nb_patterns ? p : 1;
}

void automatic_background_search() {
  background_search_on = true;
  auto_background = true;
  automatic_search();
  if (vp::nb_patterns == 2) pl::dessin();
  set_item_state(417, realwin::item_enabled);
  log("   . automatic background points selection");
}

}  // namespace

void background_points_selection() {
  if (pl::nb_background_points != 0) return;
  int type = 1;
  background_type_box(type);
  if (!dialog_ok) return;
  if (type == 1) {
    pl::auto_search_on = false;
    dialog_ok = false;
    dialog_box_background_threshold();
    if (!dialog_ok) {
      background_search_on = false;
      auto_background = false;
      return;
    }
    automatic_background_search();
    return;
  }
  start_background_picking();
}

void start_background_picking() {
  pl::mode_selected_points = pl::mode_profile_fit = pl::mode_integration = false;
  pl::nb_selected_points = 0;
  pl::mode_background = true;
  pl::general_status_layout();
  pl::dessin();
  pl::auto_search_on = false;
  background_search_on = true;
  auto_background = false;
  log("   . background points selection");
}

void remove_background_contribution() {
  if (pl::nb_background_points == 0) automatic_background_search();
  // The curve replaces the last pattern, which must hold the points and
  // not be the data themselves.
  if (pl::nb_background_points == 0 || vp::nb_patterns < 2 || vp::nb_patterns == current()) {
    box(" You have to select background points before !", "Vireo message:");
    log(" =>  You have to select background points before !");
    return;
  }
  if (!auto_background) {
    pl::draw_last_only_bg = false;
    const int last = vp::nb_patterns;
    const int n = std::min(pl::nb_background_points, vp::nombre_de_points[last - 1]);
    pl::background_X.assign(static_cast<std::size_t>(n), 0.0f);
    pl::background_Y.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 1; i <= n; ++i) pl::background_X[i - 1] = x(i, last), pl::background_Y[i - 1] = y(i, last);
    pl::nb_background_points = n;
    pl::x_min_plot = pl::xmin_all, pl::x_max_plot = pl::xmax_all;
    pl::y_min_plot = pl::ymin_all, pl::y_max_plot = pl::ymax_all;
    pl::zoom_on = false;
    pl::mode_background = false;
    pl::general_status_layout();
  }
  int type = 1;
  interpolation_type_box(type);
  if (!dialog_ok) return;
  interpolate_background_points(type);
  data_moins_background();
  pl::dessin();
  modification_menus();
}

void interpolate_background_points(int type) {
  const int nb = std::min({pl::nb_background_points, static_cast<int>(pl::background_X.size()),
                           static_cast<int>(pl::background_Y.size())});
  if (nb < 1) return;
  // Mouse-picked points come in click order: the curve takes them by x.
  std::vector<std::pair<float, float>> pts;
  for (int k = 0; k < nb; ++k) pts.emplace_back(pl::background_X[k], pl::background_Y[k]);
  std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<float> bx, by;
  for (const auto& [px, py] : pts) bx.push_back(px), by.push_back(py);
  // One point: a flat line (the spline needs two).
  const bool spline = type == 2 && nb >= 2;
  std::vector<float> y2(bx.size(), 0.0f);
  if (spline) math::derivee_seconde(bx.data(), by.data(), nb, y2.data());
  const int c = current(), last = vp::nb_patterns;
  const int n = vp::nombre_de_points[c - 1];
  for (int i = 1; i <= n; ++i) {
    const float t = x(i, c);
    float v = by[0];
    if (spline) {
      math::splint(bx.data(), by.data(), nb, y2.data(), t, v);
    } else if (t > bx[nb - 1]) {
      v = by[nb - 1];
    } else if (t > bx[0]) {
      int k = 0;
      while (k + 1 < nb && bx[k + 1] < t) ++k;
      const float h = bx[k + 1] - bx[k];
      v = h != 0.0f ? by[k] + (by[k + 1] - by[k]) * (t - bx[k]) / h : by[k + 1];
    }
    x(i, last) = t;
    y(i, last) = v;
  }
  log(type == 2 ? "   . background points determination by Spline interpolation"
                : "   . background points determination by linear interpolation");
  vp::data_file[last - 1].title = type == 2 ? "background (spline interpol.)" : "background (linear interpol.)";
  vp::data_file[last - 1].code = 1;
  vp::nombre_de_points[last - 1] = n;
  vp::trace_pattern[last - 1] = true;
  vp::PlotStyle& st = vp::set_pattern[last - 1];
  st.color = 128 * 256, st.marker = 5, st.size = 0.0f, st.style = 1;
  vp::pattern[last - 1] = st;
  pl::nb_background_points = 0;
}

void data_moins_background() {
  const int c = current(), L = vp::nb_patterns, R = L + 1;
  if (!room_for_result("Vireo message:")) return;
  set_result_flag(true);
  ++vp::plotted_count;
  const int n = vp::nombre_de_points[c - 1];
  const bool sig = c <= static_cast<int>(readers::sigma.size()) && readers::sigma[c - 1] && sigma_columns();
  for (int i = 1; i <= n; ++i) {
    x(i, R) = x(i, c);
    y(i, R) = y(i, c) - y(i, L);
    if (sig) s(i, R) = std::sqrt(s(i, c) * s(i, c) + std::max(y(i, L), 0.0f));
  }
  if (R <= static_cast<int>(readers::sigma.size())) readers::sigma[R - 1] = sig;
  set_result(n, "data - background");
  result_label = "data - background";
  vp::data_file[R - 1].title = "data - background";
  vp::data_file[R - 1].code = 1;
  vp::trace_pattern[R - 1] = true;
  vp::PlotStyle& st = vp::pattern[R - 1];
  st.color = 128 * 65536, st.marker = 5, st.size = 0.0f, st.style = 1;
  vp::set_pattern[R - 1] = st;
  log("   . data - background calculation");
}

}  // namespace vireo::calculations
