// The HPGL file of the plot: the plotter frame, the frame with its
// graduations, the curves, markers and error bars, and the texts, all with
// pen 1 and unrotated.

#include <algorithm>
#include <cmath>
#include <string>

#include "brtl_codepage.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/exports.h"
#include "exports/plot_view.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "shell/macros.h"
#include "realwin_window.h"
#include "shell/state_aliases.h"

namespace vireo::exports {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace rd = vireo::readers;

namespace {

// The document being built. The drawing routines append to it through record, and hpgl_document
// empties it at the start and hands it over at the end.
std::string out;

void record(std::string_view s) {
  out.append(s);
  out.push_back('\n');
}

// NaN would pass through std::clamp unchanged, so it is replaced before the limits are applied.
// Infinities become 0 too, not the nearest limit.
float finite(float v) { return std::isfinite(v) ? v : 0.0f; }
// Plotter coordinates outside what the field holds are brought to its ends.
std::string coordinate(float v) { return brtl::fmt::edit_f(std::clamp(finite(v), -9999.0f, 99999.0f), 6, 0); }
// The limits are the widest values that fit six characters with two decimals.
std::string size_field(float v) { return brtl::fmt::edit_f(std::clamp(finite(v), -99.99f, 999.99f), 6, 2); }

// Moves with the pen up; ligne_hp then draws from wherever the pen stands. A separate stroke
// therefore needs this call first, while a polyline needs it only once.
void positionnement_hp(float x, float y) { record(" PU" + coordinate(x) + "," + coordinate(y)); }
void ligne_hp(float x, float y) { record(" PD" + coordinate(x) + "," + coordinate(y)); }
// A label in the Windows-1252 bytes of the file, from the program's UTF-8.
void ecrire_hp_bytes(std::string_view bytes) { record(" LB " + std::string(brtl::trim(bytes)) + "\x03;"); }
// The label starts at the current pen position, so the pen must be placed beforehand. Text already
// in Windows-1252 goes to ecrire_hp_bytes directly, or it would be converted twice.
void ecrire_hp(std::string_view text) { ecrire_hp_bytes(brtl::cp1252::from_utf8(text)); }
// The direction stays in force for all later labels until the other direction is recorded.
void horizontal_text() { record(" DI1.0000, 0.0000; "); }
void vertical_text() { record(" DI0.0000, 1.0000; "); }

// Linear mapping from data to plotter units: x_frame_min falls on hp_x0. Valid only after
// plotter_frame has set the origin and scale.
float map_x(float x) { return hp_x0 + (x - pl::x_frame_min) * hp_x_scale; }
float map_y(float y) { return hp_y0 + (y - pl::y_frame_min) * hp_y_scale; }
// Both comparisons fail for NaN, so such a point counts as outside.
bool inside_x(float px) { return px >= hp_x0 && px <= hp_x1; }

using view::Axis;
Axis x_axis() { return view::x_axis(hp_width); }
Axis y_axis() { return view::y_axis(hp_height); }

// Adds the minor ticks between the frame's edges and the first and last graduations, where
// trace_cadre_hp draws none; s is the distance between graduations. With five subdivisions, s 1000
// and the first graduation at 2100 in a frame starting at 1500, ticks fall at 1900, 1700 and 1500,
// and 1300 is left out.
void draw_hp_extra_minor_tics(std::string_view axis, float s) {
  if (axis != "x" && axis != "y") return;
  const bool x = axis == "x";
  const Axis a = x ? x_axis() : y_axis();
  // The span divides below, so an empty axis is left alone.
  if (a.span == 0.0f) return;
  const float lo = x ? hp_x0 : hp_y0, hi = x ? hp_x1 : hp_y1;
  const float n = static_cast<float>(a.minor);
  auto tick = [&](float m) {
    if (x) {
      if (pl::frame_side_bottom) positionnement_hp(m, hp_y0), ligne_hp(m, hp_y0 + 40);
      if (pl::frame_side_top) positionnement_hp(m, hp_y1), ligne_hp(m, hp_y1 - 40);
    } else {
      if (pl::frame_side_left) positionnement_hp(hp_x0, m), ligne_hp(hp_x0 + 80, m);
      if (pl::frame_side_right) positionnement_hp(hp_x1, m), ligne_hp(hp_x1 - 80, m);
    }
  };
  const float r0 = (a.first - a.min) / a.span, r1 = (a.last - a.min) / a.span;
  for (int k = 1; k < a.minor; ++k) {
    const float m = lo + r0 * a.length - static_cast<float>(k) / n * s;
    if (m >= lo) tick(m);
  }
  for (int k = 1; k < a.minor; ++k) {
    const float m = lo + r1 * a.length + static_cast<float>(k) / n * s;
    if (m > hi) return;
    tick(m);
  }
}

// Draws the outline, then each axis with its ticks or grid lines and labels. The horizontal
// direction and character size recorded here also serve the x legend, written later by
// ecrire_texte_hp.
void trace_cadre_hp() {
  const vp::Settings& st = vp::settings;
  positionnement_hp(hp_x0, hp_y0);
  ligne_hp(hp_x0, hp_y1);
  ligne_hp(hp_x1, hp_y1);
  ligne_hp(hp_x1, hp_y0);
  ligne_hp(hp_x0, hp_y0);
  horizontal_text();
  record(" SI 0.285, 0.375");

  const Axis xa = x_axis();
  const int xd = xa.decimals(1, 4);
  const float xs = xa.position(1) - xa.position(0);
  for (int i = 0; i <= xa.n; ++i) {
    const float t = hp_x0 + xa.position(i);
    // Without a grid a graduation is two short ticks on opposite sides; with one, a single line
    // across the frame replaces both.
    if (!st.grid_x) {
      positionnement_hp(t, hp_y0), ligne_hp(t, hp_y0 + 80);
      positionnement_hp(t, hp_y1), ligne_hp(t, hp_y1 - 80);
    } else {
      positionnement_hp(t, hp_y0), ligne_hp(t, hp_y1);
    }
    if (pl::write_x_grad) {
      const std::string label = view::graduation_label(xa.value(i), xd);
      // Shifts the start left by 100 units per character: a four-character label begins 400 units
      // before its graduation.
      positionnement_hp(t - 100.0f * static_cast<float>(label.size()), hp_y0 - 500);
      ecrire_hp(label);
    }
    // Minor ticks are counted back from graduation i towards the previous one, so graduation 0 has
    // none. Five subdivisions give four ticks.
    if (xa.minor != 1 && i > 0)
      for (int k = 1; k < xa.minor; ++k) {
        const float m = t - static_cast<float>(k) / static_cast<float>(xa.minor) * xs;
        positionnement_hp(m, hp_y0), ligne_hp(m, hp_y0 + 40);
        positionnement_hp(m, hp_y1), ligne_hp(m, hp_y1 - 40);
      }
  }
  if (xa.minor != 1 && pl::x_extra_minor && st.frame_features[3] != 0) draw_hp_extra_minor_tics("x", xs);

  const Axis ya = y_axis();
  const int yd = ya.decimals(1, 8);
  const float ys = ya.position(1) - ya.position(0);
  for (int i = 0; i <= ya.n; ++i) {
    const float t = hp_y0 + ya.position(i);
    if (!st.grid_y) {
      positionnement_hp(hp_x0, t), ligne_hp(hp_x0 + 80, t);
      positionnement_hp(hp_x1 - 80, t), ligne_hp(hp_x1, t);
    } else {
      positionnement_hp(hp_x0, t), ligne_hp(hp_x1, t);
    }
    const float v = ya.value(i);
    // A negative graduation keeps its tick and loses only its label, unless the setting asks for
    // it.
    if (pl::write_y_grad && (v >= 0.0f || st.write_y_negative_graduations)) {
      const std::string label = view::graduation_label(v, yd);
      // Longer labels start further left, so that they end at about the same distance from the
      // axis.
      positionnement_hp(hp_x0 - 250 - 100.0f * static_cast<float>(label.size()), t - 50);
      ecrire_hp(label);
    }
    if (ya.minor != 1 && i > 0)
      for (int k = 1; k < ya.minor; ++k) {
        const float m = t - static_cast<float>(k) / static_cast<float>(ya.minor) * ys;
        positionnement_hp(hp_x0, m), ligne_hp(hp_x0 + 40, m);
        positionnement_hp(hp_x1 - 40, m), ligne_hp(hp_x1, m);
      }
  }
  if (ya.minor != 1 && pl::y_extra_minor && st.frame_features[4] != 0) draw_hp_extra_minor_tics("y", ys);
}

// Draws one marker centred on (x, y), with a half-width of 20 units per unit of size. Circle and
// wedge start from the centre, the two rectangles from the lower left corner with sides of 2r. An
// unknown marker draws nothing.
void trace_symbole_hp(float x, float y, int marker, float size, int style) {
  const float r = 20.0f * size;
  auto plus = [&] {
    positionnement_hp(x - r, y), ligne_hp(x + r, y);
    positionnement_hp(x, y - r), ligne_hp(x, y + r);
  };
  auto cross = [&] {
    positionnement_hp(x - r, y - r), ligne_hp(x + r, y + r);
    positionnement_hp(x - r, y + r), ligne_hp(x + r, y - r);
  };
  switch (marker) {
    case 1: plus(); break;
    case 2: cross(); break;
    case 3: plus(), cross(); break;
    case 4: positionnement_hp(x, y), record(" CI " + size_field(r) + ";"); return;
    case 5: positionnement_hp(x, y), record(" WG " + size_field(r) + ", 0, 360; "); return;
    case 6: positionnement_hp(x - r, y - r), record(" ER" + size_field(2 * r) + "," + size_field(2 * r)); break;
    case 7: positionnement_hp(x - r, y - r), record(" RR" + size_field(2 * r) + "," + size_field(2 * r)); break;
    case 8: positionnement_hp(x, y - 2 * r), ligne_hp(x, y + 2 * r); break;
    default: return;
  }
  // For a joined curve the pen goes back to the data point after the strokes.
  if (style == 1) positionnement_hp(x, y);
}

// The common filter for markers, curves and error bars: it passes on the point's number, counted
// from 1, and its plotter position. Skipped points and those outside the X range are dropped,
// while Y is held to the frame, so a point mapped to 7000 is drawn at 6500.
template <class F>
void each_drawn_point(int ip, F f) {
  for (int j = 1; j <= vp::nombre_de_points[ip - 1]; ++j) {
    if (view::skipped(j, ip)) continue;
    const float x = map_x(view::x_of(j, ip));
    if (!inside_x(x)) continue;
    f(j, x, std::clamp(map_y(view::y_of(j, ip)), hp_y0, hp_y1));
  }
}

void plot_hp() {
  for (int ip : view::drawn_patterns()) {
    const vp::PlotStyle c = view::curve_record(ip);
    // A size of practically zero means no markers.
    if (std::fabs(c.size) > 1.0e-5f)
      each_drawn_point(ip, [&](int, float x, float y) { trace_symbole_hp(x, y, c.marker, c.size, c.style); });
    if (c.style == 1) {
      // The first point is reached with the pen up, so the curve is not tied to the previous
      // stroke. Points left out in the middle are bridged by a straight line.
      bool first = true;
      each_drawn_point(ip, [&](int, float x, float y) {
        if (first) positionnement_hp(x, y);
        else ligne_hp(x, y);
        first = false;
      });
    } else if (c.style == 4) {
      each_drawn_point(ip, [&](int, float x, float y) { positionnement_hp(x, y), ligne_hp(x, hp_y0); });
    }
  }
  // Error bars come in a second pass, after the curves of all patterns.
  if (!vp::error_bars) return;
  rd::ensure_arrays();
  for (int ip : view::drawn_patterns()) {
    // Without sigmas per pattern, only pat_last gets bars, and they are read from column 1.
    if (!vp::sigma_arays && ip != pl::pat_last) continue;
    if (ip - 1 >= static_cast<int>(rd::sigma.size()) || !rd::sigma[ip - 1]) continue;
    each_drawn_point(ip, [&](int j, float x, float y) {
      // A length needs the scale but not the origin, since y is already mapped.
      const float e = hp_y_scale * view::sig_of(j, vp::sigma_arays ? ip : 1);
      positionnement_hp(x, y - e), ligne_hp(x, y + e);
      positionnement_hp(x - 25, y + e), ligne_hp(x + 25, y + e);
      positionnement_hp(x - 25, y - e), ligne_hp(x + 25, y - e);
    });
  }
}

void trace_zero_difference_hp() {
  if (pl::diff_first_point < 1 || pl::diff_last_point < 1 || vp::nb_patterns < 3) return;
  // Equals map_y(-difference_shift). With shift 200, y_frame_min -500 and scale 2, the line lies
  // 600 units above hp_y0.
  const float y = hp_y0 - (pl::difference_shift + pl::y_frame_min) * hp_y_scale;
  positionnement_hp(map_x(view::x_of(pl::diff_first_point, 3)), y);
  ligne_hp(map_x(view::x_of(pl::diff_last_point, 3)), y);
}

void ecrire_texte_hp() {
  const std::string x_legend(brtl::trim_right(rd::x_legend));
  if (!brtl::trim(x_legend).empty()) {
    positionnement_hp(hp_x0 + 0.75f * hp_width, hp_y0 - 1000);
    ecrire_hp(x_legend);
  }
  const std::string y_legend(brtl::trim_right(rd::y_legend));
  if (!brtl::trim(y_legend).empty()) {
    const float x = pl::write_x_grad ? hp_x0 - 1500 : hp_x0 - 500;
    // Counted after conversion, so that an accented letter counts as one character and not as its
    // UTF-8 bytes.
    const std::size_t length = brtl::cp1252::from_utf8(y_legend).size();
    positionnement_hp(x, hp_y0 + 0.9f * hp_height - 75.0f * static_cast<float>(length));
    vertical_text();
    ecrire_hp(y_legend);
  }
  if (!brtl::trim(pl::plot_title).empty()) {
    // The Y legend may have left the vertical direction in force.
    horizontal_text();
    // Cutting at 48 after the conversion cannot split a character. Half the width is then
    // estimated at 125 units per character to centre the title.
    const std::string title(brtl::trim_right(brtl::cp1252::from_utf8(pl::plot_title).substr(0, 48)));
    const float half = std::floor(125.0f * static_cast<float>(title.size()) / 2.0f);
    positionnement_hp(hp_x0 + 0.5f * hp_width - half, hp_y1 + 0.075f * hp_height);
    ecrire_hp_bytes(title);
  }
  if (pl::write_file_names) {
    if (view::any_profile()) {
      positionnement_hp(hp_x1 - 2200, hp_y1 - 400);
      ecrire_hp(view::profile_file_name() + ":");
    }
    int k = 0;
    for (int ip : view::drawn_patterns()) {
      // k is raised before use, so the first name sits 750 units below the top edge and the next
      // one 1000.
      positionnement_hp(hp_x1 - 2000, hp_y1 - 500 - 250.0f * static_cast<float>(++k));
      ecrire_hp(view::legend_name(ip));
    }
  }
  // The test receives a data position and maps it first, so labels obey the same X limits as the
  // points.
  for (const view::ReflectionLabel& l : view::reflection_labels([](float x) { return inside_x(map_x(x)); })) {
    positionnement_hp(map_x(l.x), map_y(l.y));
    vertical_text();
    ecrire_hp(l.text);
  }
}

// The frame and scales must already be set by plotter_frame. The initialisation record comes
// first, because it resets the plotter and selects the pen for everything after it.
std::string hpgl_document() {
  out.clear();
  record(" IN; PS4;SP1;RO 0;");
  trace_cadre_hp();
  plot_hp();
  if (pl::zero_diff_line) trace_zero_difference_hp();
  if (pl::horiz_line_on) {
    const float y = map_y(pl::horiz_line_y);
    positionnement_hp(hp_x0, y);
    ligne_hp(map_x(pl::x_frame_max), y);
  }
  if (pl::vert_line_on) {
    const float x = map_x(pl::vert_line_x);
    positionnement_hp(x, hp_y0);
    ligne_hp(x, map_y(pl::y_frame_max));
  }
  if (pl::single_crystal_prf && pl::plot_f2calc_f2obs && pl::draw_diagonal) {
    positionnement_hp(hp_x0, hp_y0);
    ligne_hp(hp_x1, hp_y1);
  }
  ecrire_texte_hp();
  // Moves the buffer out without copying; the clear at the start makes it usable again for the
  // next export.
  return std::move(out);
}

// The plotter frame: 9000 units wide at the default frame fraction 0.7,
// 5300 high, centred on x 6000.
void plotter_frame() {
  // At fraction 0.7 the frame runs from 1500 to 10500; at 0.35 it is 4500 wide, from 3750 to 8250.
  const float fw = pl::frame_width, fh = pl::frame_height;
  hp_width = 9000.0f * fw * 1.4285715f;
  hp_height = 5300;
  hp_x0 = 6000.0f - hp_width / 2.0f;
  hp_x1 = hp_x0 + hp_width;
  hp_y0 = 1200;
  hp_y1 = 6500;
  // Dividing by the frame fraction turns the screen scale into a share of the frame: 0.007 at 0.7
  // gives 0.01, or 90 units per data unit. A zero fraction gives scale 0 instead of a division by
  // zero.
  hp_x_scale = fw != 0.0f ? pl::x_scale / fw * hp_width : 0.0f;
  hp_y_scale = fh != 0.0f ? pl::y_scale / fh * 5300.0f : 0.0f;
}

}  // namespace

bool write_hpgl_file(const std::string& path, std::string& message) {
  plotter_frame();
  std::string name, folder;
  macros::get_name_directory(path, name, folder);
  return view::write_whole_file(path, name, hpgl_document(), message);
}

void create_hpgl_file() {
  plotter_frame();
  std::string path, bare, message;
  // A cancelled dialog ends the export with nothing written or logged.
  if (!view::choose_file("Select a file name to save as .HGL file:", "HPGL file|*.HGL;*.HPGL|", ".HGL", path, bare))
    return;
  // After a failed write the user gets the writer's message, and neither the log line nor the
  // viewer follows.
  if (!view::write_whole_file(path, bare, hpgl_document(), message)) {
    view::report(message);
    return;
  }
  vp::message_answer = realwin::message_box("HPGL " + bare + " file has been created", "Vireo message:", 0);
  view::log(" > Save current plot as a HPGL file: " + bare);
  launch_appli("HGL");
}

}  // namespace vireo::exports
