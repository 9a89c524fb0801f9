// The mouse picking before an interactive fit: the range, a straight
// background and the peaks, clicked on the plot (constant wavelength: top
// and half-height point of each peak; time of flight: its top only).
#include "fitting/fit_picking.h"

#include <cmath>
#include <string>

#include "fitting/farrow.h"
#include "fitting/fit_state.h"
#include "fitting/tof_fit.h"
#include "plotting/plotting.h"
#include "realwin_draw.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"

namespace vireo::fit_picking {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace cw = vireo::cw_diffraction_pv;
namespace td = vireo::tof_diffraction;

namespace {

constexpr int red = 255;

// The background line of the two first clicks.
float slope = 0, intercept = 0;

void status(const std::string& text) {
  new_status();
  menu_module::status_bar[0].text = text;
  realwin::set_status_bar(menu_module::status_bar);
}

// The conversion hands its result back through an argument; returning it lets the drawing calls
// below take data coordinates in place.
float px(float x) {
  float p = 0;
  pl::get_coord_pixel("X", x, p);
  return p;
}
float py(float y) {
  float p = 0;
  pl::get_coord_pixel("Y", y, p);
  return p;
}

// The ranges are refreshed from the plot limits before the conversion. x and y are filled even
// when the answer is false; a point on the frame's edge counts as inside.
bool clicked(const realwin::MouseEvent& e, float& x, float& y) {
  pl::x_range = pl::x_max_plot - pl::x_min_plot;
  pl::y_range = pl::y_max_plot - pl::y_min_plot;
  pl::get_position_curseur("X", e.x, x);
  pl::get_position_curseur("Y", e.y, y);
  return x >= pl::x_frame_min && x <= pl::x_frame_max && y >= pl::y_frame_min && y <= pl::y_frame_max;
}

// The line through the two background clicks; two clicks at one abscissa
// give a flat line at their mean height.
void background_line(float x1, float y1, float x2, float y2) {
  // Clicks at (10, 100) and (20, 140) give slope 4 and intercept 60.
  if (x2 != x1) {
    slope = (y2 - y1) / (x2 - x1);
    intercept = y1 - x1 * slope;
  } else {
    slope = 0;
    intercept = 0.5f * (y1 + y2);
  }
}

float last_x = 0, last_y = 0;  // the previous drawing position (portions)

void mark(float x, float y) {
  realwin::new_pen(red);
  realwin::new_brush(red);
  pl::trace_symbole(px(x), py(y), 5, 2.5f, red);
}

// The vertical bar from the background line (clipped at the frame bottom)
// up to a peak top.
void peak_bar(float x, float y) {
  const float base = std::max(slope * x + intercept, pl::y_frame_min);
  realwin::draw_line(px(x), py(base), px(x), py(y));
}

// A left click: returns false when refused.
bool left_click(const realwin::MouseEvent& e, bool tof) {
  const int n = vp::nb_peaks_fit;
  // The number this click will have if accepted. It is stored only after the checks, so a refused
  // click does not shift the sequence.
  const int c = vp::nb_clicks_fit + 1;
  // At constant wavelength a peak takes two clicks, so with n peaks complete the next top is click
  // 2n + 3: 3, 5, 7. In time of flight each click from the third on is a top.
  const bool peak_click = tof ? c >= 3 : (c >= 3 && c == 2 * n + 3);
  if (peak_click && n >= max_picked_peaks) {
    realwin::message_box("!! Maximum peaks number = 15 !!", "Vireo message: Profile fitting procedure", 0);
    return false;
  }
  float x = 0, y = 0;
  if (!clicked(e, x, y)) return false;
  vp::nb_clicks_fit = c;
  realwin::restart_autopaint();
  mark(x, y);
  if (c == 1) {
    if (tof) {
      // The time-of-flight background positions are filled from index 1, the constant-wavelength
      // ones from 0.
      td::tof_init = td::tof_bac_pos[1] = x;
      td::tof_vs.Value[6] = y;
    } else {
      cw::ang_init = cw::bac_pos[0] = x;
      cw::vs_pv(10) = y;
    }
    status("Mouse: Left : select right background / Right: cancel");
  } else if (c == 2) {
    float x1, y1;
    if (tof) {
      td::tof_fin = td::tof_bac_pos[2] = x;
      td::tof_vs.Value[7] = y;
      x1 = td::tof_bac_pos[1];
      y1 = td::tof_vs.Value[6];
      status("Mouse: Left: select intensity and position / Right: cancel");
    } else {
      cw::ang_fin = cw::bac_pos[1] = x;
      cw::vs_pv(11) = y;
      x1 = cw::bac_pos[0];
      y1 = cw::vs_pv(10);
      status("Mouse: Left : select intensity / Right: cancel");
    }
    // Joins the two background clicks; last_x and last_y still hold the first one, as they are
    // updated at the end of this function.
    realwin::draw_line(last_x, last_y, px(x), py(y));
    // Has to be set before the first peak click, since peak heights are measured from this line.
    background_line(x1, y1, x, y);
  } else if (tof) {
    // One click per peak: its top.
    const int j = 9 + 6 * n;
    // j counts from 1 and each peak has six cells: the first peak puts its position in Value[8]
    // and its height in Value[9], the second in Value[14] and Value[15].
    td::tof_vs.Value[static_cast<std::size_t>(j - 1)] = x;
    td::tof_vs.Value[static_cast<std::size_t>(j)] = y - (slope * x + intercept);
    if (!pl::auto_search_on) status("Mouse: Left: select intensity and position / Right: cancel");
    peak_bar(x, y);
    vp::nb_peaks_fit = n + 1;
  } else if (c == 2 * n + 3) {
    // Four cells per peak after the background: with two background points the first peak starts
    // at 12, the second at 16. The peak count is not raised here, so the next click falls into the
    // half-height branch and finds the same j.
    const int j = cw::nbac + 10 + 4 * n;
    cw::vs_pv(j) = x;
    cw::vs_pv(j + 1) = y - (slope * x + intercept);
    if (!pl::auto_search_on) status("Mouse: Left : select Fwhm / Right: cancel");
    peak_bar(x, y);
  } else {
    // A point at half height: the FWHM, drawn as a bar symmetric about the peak.
    const int j = cw::nbac + 10 + 4 * n;
    const float pos = cw::vs_pv(j);
    // Either flank will do: a peak at 30.0 clicked at 30.1 gives 0.2, and the mirror point falls
    // at 29.9.
    const float fwhm = 2.0f * std::fabs(pos - x);
    cw::vs_pv(j + 2) = fwhm;
    // Kept per peak as well, because the right click averages these widths and multiplies the
    // heights by them.
    cw::pv_fwhm[static_cast<std::size_t>(n)] = fwhm;
    const float mirror = x > pos ? x - fwhm : x + fwhm;
    mark(mirror, y);
    realwin::draw_line(px(mirror), py(y), px(x), py(y));
    // The peak counts only now, with both clicks made; a top without its half-height point is left
    // out of the fit.
    vp::nb_peaks_fit = n + 1;
    status("Mouse: Left : select intensity / Right: cancel");
  }
  realwin::end_autopaint();
  last_x = px(x);
  last_y = py(y);
  return true;
}

void right_click(bool tof) {
  status(" ");
  general_status_bar();
  realwin::set_status_bar(menu_module::status_bar);
  // Without a complete peak the right click cancels: it leaves the fit mode and redraws the plot
  // without the marks.
  if (vp::nb_peaks_fit == 0) {
    pl::mode_profile_fit = false;
    vp::fit_done = false;
    general_status_bar();
    realwin::set_status_bar(menu_module::status_bar);
    pl::dessin();
    return;
  }
  if (tof) {
    // The time-of-flight heights and positions go to the fit as picked, without the conversion
    // done below for constant wavelength.
    if (pl::mode_profile_fit) td::tof_farrow_procedure();
    return;
  }
  const int n = vp::nb_peaks_fit;
  float mean = 0;
  for (int k = 0; k < n; ++k) mean += cw::pv_fwhm[static_cast<std::size_t>(k)];
  mean /= static_cast<float>(n);
  // Several peaks share one width through the constant term W of FWHM**2: widths 0.2 and 0.4 give
  // the mean 0.3 and W = 0.09. A single peak has W = 0 and carries its width in its own cell, set
  // in the loop below.
  cw::vs_pv(6) = n > 1 ? mean * mean : 0.0f;
  for (int k = 1; k <= n; ++k) {
    const int j = cw::nbac + 10 + 4 * (k - 1);
    const float fwhm = cw::pv_fwhm[static_cast<std::size_t>(k - 1)];
    // Height times width replaces the height in the same cell: 200 with a width of 0.2 becomes 40.
    cw::vs_pv(j + 1) *= fwhm;
    cw::vs_pv(j + 2) = n == 1 ? fwhm : 0.0f;
  }
  pl::mode_add_peaks = false;
  if (pl::mode_profile_fit) cw::cwl_farrow_procedure("");
}

// The number of background points is set on each event, before the click is handled, because the
// cells of the constant-wavelength peaks are counted from it.
void farrow_proc(const realwin::MouseEvent& e, bool tof) {
  if (tof)
    td::tof_nbac = 2;
  else
    cw::nbac = 2;
  if (e.event == realwin::mouse_left_click)
    left_click(e, tof);
  else if (e.event == realwin::mouse_right_click)
    right_click(tof);
  else if (e.event == realwin::mouse_move)
    pl::affichage_coordonnees(e.x, e.y);
}

}  // namespace

void cwl_farrow_proc(const realwin::MouseEvent& e) { farrow_proc(e, false); }
void tof_farrow_proc(const realwin::MouseEvent& e) { farrow_proc(e, true); }
// The kind of data is looked up at each event, so one registered handler serves both fits.
void profile_fit_proc(const realwin::MouseEvent& e) { farrow_proc(e, pl::data_tof); }

void profile_fit_command() {
  const int p = pl::current_pattern;
  const bool known = p >= 1 && p <= static_cast<int>(vp::data_file.size());
  if (known && p <= static_cast<int>(vp::Jqx_format.size())) cw::inst = vp::Jqx_format[static_cast<std::size_t>(p - 1)];
  // A pattern with format code 100 counts as already set up, so the command goes to the fit
  // procedure without any picking.
  if (known && vp::data_file[static_cast<std::size_t>(p - 1)].code == 100) vp::fit_done = true;
  if (vp::x_space != 1 && vp::x_space != 6 && vp::x_space != 7) {
    realwin::message_box("=> Plot in 2Theta space !", "Vireo message: Farrow not available", 0);
    return;
  }
  // With a finished set-up or an automatic search the peaks are already there, so the counters
  // must not be reset.
  if (vp::fit_done || pl::auto_search_on) {
    if (pl::data_tof)
      td::tof_farrow_procedure();
    else
      cw::cwl_farrow_procedure("");
    return;
  }
  // Both counters restart together: the meaning of a click and the cells it fills are worked out
  // from the two.
  vp::nb_peaks_fit = vp::nb_clicks_fit = 0;
  pl::mode_background = pl::mode_selected_points = pl::mode_integration = false;
  pl::mode_add_peaks = pl::mode_remove_peaks = false;
  pl::mode_profile_fit = true;
  status("Mouse: Left: select left background / Right: Valid & exit");
  pl::dessin();
}

}  // namespace vireo::fit_picking
