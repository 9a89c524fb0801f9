// The axis mapping between data values and window portions, the cursor
// read-out of the status bar and the mouse handler of the zoom mode.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "brtl_text.h"

#include "brtl_format.h"
#include "calculations/calculations.h"
#include "kit.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;

namespace {

// Pads with blanks and never shortens: max keeps a text that is already longer than n.
std::string padded(std::string t, std::size_t n) {
  t.resize(std::max(t.size(), n), ' ');
  return t;
}

// The frame edges themselves count as outside, so a cursor exactly on the border gives an empty
// read-out.
bool outside(float x, float y) {
  return x <= x_frame_min || x >= x_frame_max || y <= y_frame_min || y >= y_frame_max;
}

// The coordinate fields depend on the status bar layout: 2 and 3 in layout 3, 5 and 6 in layout 6.
// In other layouts, or with window 0 closed, nothing is written.
void write_status(const std::string& x_text, const std::string& y_text, bool y_too) {
  if (status_layout != 3 && status_layout != 6) return;
  if (!kit::WindowHandleOpen(0)) return;
  const int first = status_layout == 3 ? 2 : 5;
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(first, x_text);
  if (y_too) kit::WindowOutStatusBar(first + 1, y_text);
}

// The modification time of a file as the profile reader stores it (0 when
// it cannot be read).
long long file_time(const std::string& name) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(name, ec);
  return ec ? 0 : static_cast<long long>(t.time_since_epoch().count());
}

// A profile file rewritten by a running refinement is read again and shown.
// The new time is kept first, so a file that fails to read is not read again
// until it changes once more.
void follow_profile_file() {
  if (vp::nb_patterns < 1) return;
  // Copied rather than referenced, because the load below may replace the entries of data_file
  // while the name and code are still needed.
  const vp::DataFileInfo file = vp::data_file[0];
  const long long t = file_time(file.name);
  // Zero means the time could not be read, for instance while the file is being replaced; the next
  // mouse move tries again.
  if (t == 0 || t == readers::prf_file_time) return;
  readers::prf_file_time = t;
  // What the read clears first, put back when it fails: the patterns shown
  // stay in the store (the reader puts their points back itself).
  struct Kept {
    int patterns = vp::pattern_count, files = readers::nb_files, main = readers::main_pattern, space = vp::x_space;
    vp::Loaded loaded = vp::loaded;
    bool qfw = vp::qfw_loaded, prf = readers::prf_loaded, jana = readers::jana_loaded, rietan = readers::rietan_loaded,
         debvin = vp::debvin_loaded, cif = readers::cif_loaded, xnd = vp::xnd_loaded, xnd_hkl = vp::xnd_with_hkl,
         rietveld = vp::rietveld_loaded;
  } const kept;
  vp::data_file_name = file.name;
  // An entry without a code is read as format 101, the Ondrel PRF file.
  vp::format_code = file.code != 0 ? file.code : 101;
  readers::load_result_family();
  readers::prf_file_time = t;
  // On success the new state stays and the plot is redrawn. On failure the state is put back
  // without a redraw, so the picture on screen stays as it was.
  if (vp::lecture_ok) {
    dessin();
    return;
  }
  vp::pattern_count = kept.patterns, readers::nb_files = kept.files, readers::main_pattern = kept.main;
  vp::x_space = kept.space, vp::loaded = kept.loaded;
  vp::qfw_loaded = kept.qfw, readers::prf_loaded = kept.prf, readers::jana_loaded = kept.jana;
  readers::rietan_loaded = kept.rietan, vp::debvin_loaded = kept.debvin, readers::cif_loaded = kept.cif;
  vp::xnd_loaded = kept.xnd, vp::xnd_with_hkl = kept.xnd_hkl, vp::rietveld_loaded = kept.rietveld;
}

std::string without_leading_blanks(const std::string& t) { return std::string(brtl::trim(t)); }

}  // namespace

// Portions grow downwards, so Y is subtracted from frame_bottom. Y is held to the frame but X is
// not, and callers test X themselves. With frame_left 0.1, x_scale 0.01 and x_frame_min 10, x = 30
// gives 0.3. Another axis name leaves `portion` unchanged.
void get_coord_pixel(std::string_view axis, float value, float& portion) {
  if (axis == "X") portion = (value - x_frame_min) * x_scale + frame_left;
  else if (axis == "Y") portion = std::clamp(frame_bottom - (value - y_frame_min) * y_scale, frame_top, frame_bottom);
}

// The inverse of get_coord_pixel, without its clamp, so a cursor outside the frame gives a value
// outside the axis limits. With a zero scale `value` is left unchanged, which is why callers set
// it to 0 first.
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
  // The d value needs one wavelength common to the patterns and an axis in 2theta; otherwise the
  // plain X read-out is used.
  if (vp::x_space == 1 && data_2theta && readers::same_wavelength && w > 1.0e-6f) {
    // Up to 0.1 degrees d is shown as 99, which avoids the division by a zero sine. At 2theta = 60
    // the sine is 0.5 and d equals the wavelength.
    const float d = x <= 0.1f ? 99.0f : static_cast<float>(w / (2.0 * std::sin(x * 3.141592653589793 / 360.0)));
    // The degree sign is two bytes in UTF-8 and padded counts bytes, so this text comes out one
    // visible character shorter than 64.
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
  // On a transformed axis y is the plotted value, so the intensity is recovered by the inverse:
  // exp for the natural logarithm, the square for the root. A plotted root of 20 gives I = 400.
  if (vp::y_log) t += " / I = " + brtl::fmt::edit_g(std::exp(y), 12, 5);
  else if (vp::y_sqrt) t += " / I = " + brtl::fmt::edit_g(y * y, 12, 5);
  return padded(t, 64);
}

void affichage_coordonnees(float px, float py) {
  // With y_q2 set, the Y field is not written and keeps its earlier content.
  write_status(readout_x(px, py), readout_y(px, py), !vp::y_q2);
}

// Takes window portions like affichage_coordonnees, but also writes the two texts inside the plot
// and fills both status fields whatever y_q2 is.
void affichage_coordonnees_point(float px, float py) {
  float x = 0, y = 0;
  get_position_curseur("X", px, x);
  get_position_curseur("Y", py, y);
  std::string xt = "X = ", yt = "Y = ";
  if (!outside(x, y)) {
    xt += without_leading_blanks(brtl::fmt::edit_f(x, 12, 5));
    yt += without_leading_blanks(brtl::fmt::edit_g(y, 12, 5));
    if (vp::y_log) yt += " / I = " + without_leading_blanks(brtl::fmt::edit_g(std::exp(y), 12, 5));
    else if (vp::y_sqrt) yt += " / I = " + without_leading_blanks(brtl::fmt::edit_g(y * y, 12, 5));
  }
  // The fixed width lets a shorter text cover what remains of a longer one in the status bar.
  xt = padded(xt, 48), yt = padded(yt, 48);
  write_status(xt, yt, true);
  const int colour = vp::settings.text_colors[1], background = vp::settings.plot_color;
  realwin::write_text(brtl::trim_right(xt), frame_left + 0.025f, frame_top + 0.025f, colour, background);
  realwin::write_text(vp::y_linear ? yt : std::string(brtl::trim_right(yt)), frame_left + 0.025f, frame_top + 0.045f,
                      colour, background);
}

void locked_cursor_routine(float px, float /*py*/) {
  const int cp = std::clamp(current_pattern, 1, std::max(vp::nb_patterns, 1));
  // The locked point is stored as an extra one-point pattern after the loaded ones. Slot 0 means
  // that the store is full: the point is then drawn but not stored.
  const int slot = vp::nb_patterns + 1 <= vp::Max_Patterns ? vp::nb_patterns + 1 : 0;
  const vp::PlotStyle current = drawn_style(cp);
  // The locked point: a filled circle in red, or blue on a red pattern.
  // A pattern drawn without markers still shows its locked point.
  const float size = std::fabs(current.size) > 1.0e-5f ? current.size : 2.5f;
  const vp::PlotStyle lock{current.color == 0xFF ? 0xFF0000 : 0xFF, 5, size, current.style, current.pen_width};
  bool found = false;
  float lx = 0, ly = 0;
  // There is no break, so among several points within a quarter of pick_tol_x the last one wins.
  // readers::at takes the pattern first and the point second, the reverse of at() in
  // patterns_draw.cpp.
  for (int i = 1; i <= vp::nombre_de_points[static_cast<std::size_t>(cp - 1)]; ++i) {
    float xp = 0;
    get_coord_pixel("X", vp::X[readers::at(cp, i)], xp);
    if (std::fabs(px - xp) > 0.25f * pick_tol_x) continue;
    found = true;
    lx = vp::X[readers::at(cp, i)], ly = vp::Y[readers::at(cp, i)];
  }
  // Leaving here, before start_direct_draw, keeps the start and end calls paired and the previous
  // lock on screen.
  if (!found) return;
  if (slot != 0) {
    vp::X[readers::at(slot, 1)] = lx, vp::Y[readers::at(slot, 1)] = ly;
    slot_conversion(slot, cp);
    drawn_style(slot) = lock;
  }
  // The previous point drawn again as the pattern shows it, then the new
  // one, outside the recorded picture (the first lock is drawn at once).
  realwin::start_direct_draw();
  float hx = 0, hy = 0;
  for (int k = 0; k < nb_highlighted && k < static_cast<int>(highlighted_x.size()); ++k) {
    get_coord_pixel("X", highlighted_x[static_cast<std::size_t>(k)], hx);
    get_coord_pixel("Y", highlighted_y[static_cast<std::size_t>(k)], hy);
    // The old symbol is erased by drawing it in the background colour, then the pattern's own
    // marker is put back if it has one. The highlighted points are kept as data values, so their
    // portions follow a zoom made in between.
    highlight_symbol(hx, hy, lock.marker, lock.size, vp::settings.plot_color);
    if (std::fabs(current.size) > 1.0e-5f) highlight_symbol(hx, hy, current.marker, current.size, current.color);
  }
  get_coord_pixel("X", lx, hx);
  get_coord_pixel("Y", ly, hy);
  highlight_symbol(hx, hy, lock.marker, lock.size, lock.color);
  affichage_coordonnees_point(hx, hy);
  realwin::end_direct_draw();
  highlighted_x = {lx}, highlighted_y = {ly}, highlighted_phase.clear();
  nb_highlighted = 1;
}

void general_status_layout() {
  general_status_bar();
  realwin::set_status_bar(menu_module::status_bar);
  // write_status reads this number to find the coordinate fields, so it must change together with
  // the bar.
  status_layout = 6;
}

void mouse_zoom(const realwin::MouseEvent& e) {
  switch (e.event) {
    case realwin::mouse_box: {
      box_zoom_busy = true;
      get_position_curseur("X", e.left, x_min_plot);
      get_position_curseur("X", e.right, x_max_plot);
      // The bottom edge of the box has the larger portion but the smaller data value, so it gives
      // the minimum.
      get_position_curseur("Y", e.bottom, y_min_plot);
      get_position_curseur("Y", e.top, y_max_plot);
      // Both axes take the range that covers the two selections: x from 2 to 8 and y from 3 to 10
      // give 2 to 10 on both. The y limits are merged first because the x limits are then copied
      // from them.
      if (single_crystal_prf && plot_f2calc_f2obs) {
        y_min_plot = std::min(x_min_plot, y_min_plot);
        y_max_plot = std::max(x_max_plot, y_max_plot);
        x_min_plot = y_min_plot;
        x_max_plot = y_max_plot;
      }
      // The limits are checked against the full data range before dessin uses them.
      macros::test_min_max(x_min_plot, x_max_plot, y_min_plot, y_max_plot, xmin_all, xmax_all, ymin_all, ymax_all);
      zoom_on = true;
      box_zoom_busy = false;
      x_grad_automatic = y_grad_automatic = true;
      x_start_auto = x_end_auto = y_start_auto = y_end_auto = true;
      dessin();
      break;
    }
    case realwin::mouse_right_click:
      draw_partial = zoom_on = focus_on = false;
      // The pop-up menu of the last pick is gone with its choice; its items
      // are no longer shown.
      popup_count = 0;
      init_grad();
      general_status_layout();
      if (vp::rietveld_loaded) calculations::position_y3y4();
      dessin();
      break;
    case realwin::mouse_left_click:
      pick_reflexions(e.x, e.y);
      break;
    case realwin::mouse_move: {
      // The lock applies with exactly one pattern on screen; the read-out is then written by
      // locked_cursor_routine for the data point and not for the cursor.
      const bool locked = nb_on_screen() == 1 && vp::settings.locked_cursor;
      if (!locked) affichage_coordonnees(e.x, e.y);
      float x = 0;
      get_position_curseur("X", e.x, x);
      // The free read-out above has already been blanked for a cursor outside the frame; the steps
      // below need an x inside it.
      if (x < x_frame_min || x > x_frame_max) break;
      if (vp::loaded.prf_file) {
        // Runs before the reflection look-up, since a reload can change the number of patterns and
        // the axis scales.
        follow_profile_file();
        int n = 0;
        if (vp::nb_patterns >= 4) affichage_hkl("move", n, e.x, e.y);
      }
      if (locked) locked_cursor_routine(e.x, e.y);
      break;
    }
    default:
      break;
  }
}

}  // namespace vireo::plotting
