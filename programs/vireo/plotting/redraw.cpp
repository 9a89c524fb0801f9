// The one redraw of the plot window, the data extrema and the view.

#include <algorithm>
#include <cmath>

#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "shell/shell.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;

namespace {

// Rebuilds the whole plot window from the stored patterns. dessin is the entry: it fixes the
// drawing order, recomputes the data extrema and the view unless a zoom or focus holds them, sets
// the frame, and has plot_patterns paint background, data, axes and texts. It then arms the mouse
// handler for the current mode. The order matters, because for_each_pattern reads the pat_first,
// pat_last and pat_step that dessin sets, and calcul_extrema leaves the limits and sigma_max that
// dessin widens afterwards.
int drawn_slots() { return vp::nb_patterns + vp::nb_result_patterns; }
// Point i and pattern n both count from 1, and a pattern owns a block of Max_Points floats: point
// 1 of pattern 2 lands at index Max_Points.
std::size_t at(int i, int n) { return static_cast<std::size_t>(n - 1) * vp::Max_Points + (i - 1); }
bool square_plot() { return single_crystal_prf && plot_f2calc_f2obs; }

// Ten per cent on the left, then ten per cent of the widened range on the right.
void widen(float& lo, float& hi) {
  // hi is computed from the lowered lo, so the order counts: 0..100 becomes -10..111, not
  // -10..110.
  lo -= 0.1f * (hi - lo);
  hi += 0.1f * (hi - lo);
}

template <class F>
void for_each_pattern(F f) {
  // The sign of the step picks the end test, so three slots run 1, 2, 3 upward or 3, 2, 1
  // downward. The step must not be 0.
  for (int p = pat_first; pat_step > 0 ? p <= pat_last : p >= pat_last; p += pat_step) f(p);
}

}  // namespace

bool zone_exclue(int point, int pattern) {
  return vp::nb_excluded_regions != 0 && calculations::test_zone_exclue(point, pattern);
}

// Bounds start inverted (1e9 and -1e9), so the first accepted point replaces both, and a pattern
// without one stays recognisable by max < min.
void calcul_extrema() {
  xmin_all = 1.0e9f, xmax_all = -1.0e9f, ymin_all = 1.0e9f, ymax_all = -1.0e9f;
  for_each_pattern([](int p) {
    float& x0 = vp::Xmin[p - 1];
    float& x1 = vp::Xmax[p - 1];
    float& y0 = vp::Ymin[p - 1];
    float& y1 = vp::Ymax[p - 1];
    x0 = 1.0e9f, x1 = -1.0e9f, y0 = 1.0e9f, y1 = -1.0e9f;
    if (!vp::trace_pattern[p - 1]) return;
    for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) {
      if (!show_excluded && zone_exclue(i, p)) continue;
      const float x = vp::X[at(i, p)], y = vp::Y[at(i, p)];
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
    }
  });
  for_each_pattern([](int p) {
    if (!vp::trace_pattern[p - 1]) return;
    xmin_all = std::min(xmin_all, vp::Xmin[p - 1]);
    xmax_all = std::max(xmax_all, vp::Xmax[p - 1]);
    ymin_all = std::min(ymin_all, vp::Ymin[p - 1]);
    ymax_all = std::max(ymax_all, vp::Ymax[p - 1]);
  });
  // With no drawn point the x bounds are still inverted; a fixed -10..130 gives the axis a usable
  // span.
  if (xmax_all < xmin_all) xmin_all = -10.0f, xmax_all = 130.0f;
  if (!keep_plot_limits) {
    x_min_plot = xmin_all, x_max_plot = xmax_all, y_min_plot = ymin_all, y_max_plot = ymax_all;
    if (square_plot()) {
      // Both axes take the union of the two ranges: x in 0..50 and y in 2..60 give 0..60 on each.
      x_min_plot = y_min_plot = std::min(xmin_all, ymin_all);
      x_max_plot = y_max_plot = std::max(xmax_all, ymax_all);
    }
  }
  macros::test_min_max(x_min_plot, x_max_plot, y_min_plot, y_max_plot, xmin_all, xmax_all, ymin_all, ymax_all);
  macros::test_min_max(xmin_all, xmax_all, ymin_all, ymax_all, xmin_all, xmax_all, ymin_all, ymax_all);
  // Inverted full limits mean not yet set. Once filled they no longer pass this test, so later
  // calls leave them alone here.
  if (x_max_full < x_min_full) {
    x_min_full = x_min_plot, x_max_full = x_max_plot, y_min_full = y_min_plot, y_max_full = y_max_plot;
  }
  if (y_max_full < y_min_full) y_min_full = y_min_plot, y_max_full = y_max_plot;
  if (vp::error_bars) {
    sigma_max = -1.0e9f;
    readers::ensure_arrays();
    auto scan = [](int p, int column) {
      for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) sigma_max = std::max(sigma_max, readers::sigY[at(i, column)]);
    };
    if (vp::settings.sigma_arrays) {
      for_each_pattern([&](int p) {
        if (vp::trace_pattern[p - 1] && readers::sigma[p - 1]) scan(p, p);
      });
    } else if (pat_last >= 1) {
      scan(pat_last, 1);
    }
    // With nothing scanned sigma_max is still -1e9, and dessin would subtract that from ymin_all
    // and ruin the range.
    if (sigma_max < 0.0f) sigma_max = 0.0f;
  }
}

// Fits the y limits to the points strictly inside the current x limits, which must be set
// beforehand. With no point inside, the y limits come out inverted at 1e9 and -1e9.
void calcul_yextrema_range() {
  y_min_plot = 1.0e9f, y_max_plot = -1.0e9f;
  for_each_pattern([](int p) {
    if (!vp::trace_pattern[p - 1]) return;
    for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) {
      const float x = vp::X[at(i, p)], y = vp::Y[at(i, p)];
      if (x > x_min_plot && x < x_max_plot) {
        y_min_plot = std::min(y_min_plot, y);
        y_max_plot = std::max(y_max_plot, y);
      }
    }
  });
}

// Returns the view to the extrema last computed, without rescanning the data.
void init_grad() {
  x_min_plot = xmin_all, x_max_plot = xmax_all, y_min_plot = ymin_all, y_max_plot = ymax_all;
  zoom_on = false;
  x_grad_automatic = y_grad_automatic = true;
  x_start_auto = x_end_auto = y_start_auto = y_end_auto = true;
}

void dessin() {
  const int last = std::max(drawn_slots(), 1);
  pat_first = draw_upward ? 1 : last;
  pat_last = draw_upward ? last : 1;
  pat_step = draw_upward ? 1 : -1;
  if (!zoom_on && !focus_on) {
    calcul_extrema();
    if (!vp::lecture_ok) return;
    // The navigation buttons belong to a zoomed view: hidden without one.
    if (vp::nav_flag) modif_powder_toolbar();
    if (mic_file) {
      xmin_all = ymin_all = x_min_plot = y_min_plot = x_min_full = y_min_full = 0.0f;
    } else if (sequence_file) {
      widen(xmin_all, xmax_all);
      x_min_plot = x_min_full = xmin_all;
      x_max_plot = x_max_full = xmax_all;
    }
    // With y in 10..90 and sigma_max 5 the range is first 5..95, so the longest bar fits, and
    // widen then makes it -4..104.9.
    if (vp::error_bars) {
      ymin_all -= sigma_max;
      ymax_all += sigma_max;
      widen(ymin_all, ymax_all);
      y_min_plot = y_min_full = ymin_all;
      y_max_plot = y_max_full = ymax_all;
    }
  } else if (!vp::nav_flag) {
    modif_powder_toolbar();
  }
  // The pairs that step through a series: the profile files of a run or of
  // the folder, the reflections of single-crystal scans (whose data take
  // the single-crystal toolbar).
  if (readers::prf_list_count > 1 || readers::prf_series_mode || readers::series_count > 1) {
    vp::prf_flag = false;
    modif_toolbar("prf");
  }
  if (readers::sc_scan_mode) {
    set_single_crystal_toolbar();
    vp::hkl_flag = false;
    modif_toolbar("hkl");
    set_item_state(220, realwin::item_enabled);
  }
  frame_width = square_plot() ? 0.5f : vp::settings.frame_width;
  frame_left = 0.5f - 0.5f * frame_width;
  frame_right = 0.5f + 0.5f * frame_width;
  // The pick box scales with the frame; affichage_hkl and pick_reflexions compare pointer
  // distances with it.
  pick_tol_x = 0.005f * frame_width;
  pick_tol_y = 0.01f * frame_height;
  new_graduations();
  x_range = x_max_plot - x_min_plot;
  y_range = y_max_plot - y_min_plot;
  if (x_range_3d < 0) x_range_3d = x_range;
  if (y_range_3d < 0) y_range_3d = y_range;

  realwin::start_autopaint(vp::settings.screen_color);
  plot_patterns();

  // The order here must match that of picking_handlers, as the position of the first true flag is
  // the index used below.
  const bool modes[6] = {mode_background, mode_selected_points, mode_integration,
                         mode_profile_fit, mode_add_peaks, mode_remove_peaks};
  int mode = -1;
  for (int k = 0; k < 6 && mode < 0; ++k)
    if (modes[k]) mode = k;
  if (!picking_handlers[0]) register_picking_handlers();
  if (mode >= 0) {
    realwin::set_cursor(realwin::cursor_cross);
    realwin::capture_mouse_events(picking_handlers[static_cast<std::size_t>(mode)], 0x1A00);
  } else {
    realwin::set_cursor(realwin::cursor_arrow);
    realwin::capture_mouse_events(mouse_zoom, 0x9A00);
  }
  realwin::end_autopaint();
  // An open (hkl) list follows the view.
  if (hkl_window > 0 && realwin::window_exists(hkl_window)) liste_hkl();
}

void plot_patterns() {
  const int plot_color = vp::settings.plot_color;
  realwin::new_pen(plot_color);
  realwin::new_brush(plot_color);
  // The background rectangle goes first, as it would cover whatever was drawn before it.
  realwin::draw_rectangle(frame_left, frame_top, frame_right, frame_bottom);
  trace_des_points();
  new_trace_cadre();
  if (square_plot() && draw_diagonal) {
    realwin::new_pen(0xFF, 0, 0.001f);
    realwin::draw_line(frame_left, frame_bottom, frame_right, frame_top);
  }
  if (zero_diff_line) trace_zero_difference();
  if (horiz_line_on) trace_ligne_horizontale();
  if (vert_line_on) trace_ligne_verticale();
  if (calculations::last_centroid.ok) trace_centroid_marks();
  display_legendes();
  display_reflexion_text();
  int on_screen = 0;
  for (int p = 1; p <= drawn_slots(); ++p) on_screen += vp::trace_pattern[p - 1] ? 1 : 0;
  // Too many patterns on screen turn the file names off in the shared flag itself, not just for
  // this redraw; a Rietveld file then overrides the flag with its own setting.
  if (vp::settings.max_write_filenames < on_screen) write_file_names = false;
  if (vp::loaded.rietveld_file) write_file_names = vp::settings.write_prf_filename;
  if (write_file_names) display_file_name();
}

}  // namespace vireo::plotting
