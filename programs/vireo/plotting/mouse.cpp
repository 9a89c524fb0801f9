// The axis mapping between data values and window portions, the cursor
// read-out of the status bar and the mouse handler of the zoom mode.

#include <algorithm>
#include <cmath>
#include <string>

#include "brtl_format.h"
#include "calculations/calculations.h"
#include "kit.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;

namespace {

std::string padded(std::string t, std::size_t n) {
  t.resize(std::max(t.size(), n), ' ');
  return t;
}

bool outside(float x, float y) {
  return x <= x_frame_min || x >= x_frame_max || y <= y_frame_min || y >= y_frame_max;
}

void write_status(const std::string& x_text, const std::string& y_text, bool y_too) {
  if (status_layout != 3 && status_layout != 6) return;
  if (!kit::WindowHandleOpen(0)) return;
  const int first = status_layout == 3 ? 2 : 5;
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(first, x_text);
  if (y_too) kit::WindowOutStatusBar(first + 1, y_text);
}

}  // namespace

void get_coord_pixel(std::string_view axis, float value, float& portion) {
  if (axis == "X") portion = (value - x_frame_min) * x_scale + frame_left;
  else if (axis == "Y") portion = std::clamp(frame_bottom - (value - y_frame_min) * y_scale, frame_top, frame_bottom);
}

void get_position_curseur(std::string_view axis, float portion, float& value) {
  if (axis == "X" && x_scale != 0.0f) value = (portion - frame_left) / x_scale + x_frame_min;
  else if (axis == "Y" && y_scale != 0.0f) value = (frame_bottom - portion) / y_scale + y_frame_min;
}

std::string readout_x(float px, float py) {
  float x = 0, y = 0;
  get_position_curseur("X", px, x);
  get_position_curseur("Y", py, y);
  if (outside(x, y)) return padded("X = ", 64);
  const float w = readers::common_wavelength;
  if (vp::x_space == 1 && data_2theta && readers::same_wavelength && w > 1.0e-6f) {
    const float d = x <= 0.1f ? 99.0f : static_cast<float>(w / (2.0 * std::sin(x * 3.141592653589793 / 360.0)));
    return padded("2Th = " + brtl::fmt::edit_f(x, 12, 5) + " (\xC2\xB0)  [d=" + brtl::fmt::edit_f(d, 10, 5) +
                      " A (wl = " + brtl::fmt::edit_f(w, 10, 5) + " A)]",
                  64);
  }
  return padded("X = " + brtl::fmt::edit_f(x, 12, 5), 64);
}

std::string readout_y(float px, float py) {
  float x = 0, y = 0;
  get_position_curseur("X", px, x);
  get_position_curseur("Y", py, y);
  if (outside(x, y)) return padded("Y = ", 64);
  std::string t = "Y = " + brtl::fmt::edit_g(y, 12, 5);
  if (vp::y_log) t += " / I = " + brtl::fmt::edit_g(std::exp(y), 12, 5);
  else if (vp::y_sqrt) t += " / I = " + brtl::fmt::edit_g(y * y, 12, 5);
  return padded(t, 64);
}

void affichage_coordonnees(float px, float py) {
  write_status(readout_x(px, py), readout_y(px, py), !vp::y_q2);
}

void general_status_layout() {
  general_status_bar();
  realwin::set_status_bar(menu_module::status_bar);
  status_layout = 6;
}

void mouse_zoom(const realwin::MouseEvent& e) {
  switch (e.event) {
    case realwin::mouse_box: {
      box_zoom_busy = true;
      get_position_curseur("X", e.left, x_min_plot);
      get_position_curseur("X", e.right, x_max_plot);
      get_position_curseur("Y", e.bottom, y_min_plot);
      get_position_curseur("Y", e.top, y_max_plot);
      if (single_crystal_prf && plot_f2calc_f2obs) {
        y_min_plot = std::min(x_min_plot, y_min_plot);
        y_max_plot = std::max(x_max_plot, y_max_plot);
        x_min_plot = y_min_plot;
        x_max_plot = y_max_plot;
      }
      macros::test_min_max(x_min_plot, x_max_plot, y_min_plot, y_max_plot, xmin_all, xmax_all, ymin_all, ymax_all);
      zoom_on = true;
      box_zoom_busy = false;
      x_grad_automatic = y_grad_automatic = true;
      x_start_auto = x_end_auto = y_start_auto = y_end_auto = true;
      dessin();
      break;
    }
    case realwin::mouse_right_click:
      zoom_on = focus_on = false;
      init_grad();
      general_status_layout();
      if (vp::rietveld_loaded) calculations::position_y3y4();
      dessin();
      break;
    case realwin::mouse_move:
      affichage_coordonnees(e.x, e.y);
      break;
    default:
      break;
  }
}

}  // namespace vireo::plotting
