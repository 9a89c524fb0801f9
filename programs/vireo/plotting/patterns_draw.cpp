// Drawing of the patterns inside the frame: lines, bars, filled areas and
// markers, excluded regions, Bragg ticks, error bars and the user's lines.

#include <algorithm>
#include <cmath>
#include <vector>

#include "calculations/calculations.h"
#include "pixel_columns.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;

namespace {

// Index of point i of pattern n, both from 1, in the X and Y stores: at(3, 2) is Max_Points + 2.
// The point comes first here, while readers::at takes the pattern first.
std::size_t at(int i, int n) { return static_cast<std::size_t>(n - 1) * vp::Max_Points + (i - 1); }

bool profile_plot() { return vp::loaded.prf_file || vp::loaded.jana_file || vp::loaded.rietveld_file; }

struct Features {
  int colour = 0, marker = 0, style = 1;
  float size = 0, pen_width = 0.001f;
};

// One unit of pen width is 0.001 of the window and a width below 1 is raised to 1, so settings 0
// and 1 both give 0.001 and 3 gives 0.003.
Features get_plot_features(int p) {
  const vp::PlotStyle& s = drawn_style(p);
  return {s.color, s.marker, s.style, s.size, 0.001f * static_cast<float>(std::max(s.pen_width, 1))};
}

// Not clamped, unlike y_portion: callers drop points with inside_x, while a y beyond the axis is
// drawn along the frame edge.
float x_portion(float x) { return (x - x_frame_min) * x_scale + frame_left; }
float y_portion(float y) { return std::clamp(frame_bottom - (y - y_frame_min) * y_scale, frame_top, frame_bottom); }
bool inside_x(float xp) { return xp >= frame_left && xp <= frame_right; }

// The window's size in pixels, for thinning what a pixel cannot show.
struct Pixels {
  // These sizes stay in use when the window reports no positive pixel size, which also avoids a
  // division by zero. A pixel of 0.001 portions gives a width of 1000.
  float w = 1200, h = 800;
  Pixels() {
    const float px = realwin::x_pixel_to_portion(1), py = realwin::y_pixel_to_portion(1);
    if (px > 0) w = 1.0f / px;
    if (py > 0) h = 1.0f / py;
  }
};

// A curve drawn as runs of one pen: a pen change starts a new run at the
// previous kept point, so that segment takes the new pen.  Within one
// pixel column only the first, lowest, highest and last points are kept
// (the column shows the same strokes).
class Runs {
 public:
  // The colour starts at -1, for which flush draws nothing, so pen must be called before the
  // points are to appear.
  Runs(int style, float width, const Pixels& px) : line_style_(style), width_(width), w_(px.w) {}
  void pen(int colour, int style) {
    // An unchanged pen returns at once; callers can therefore set it for each point without
    // cutting the curve into short runs.
    if (colour == colour_ && style == line_style_) return;
    // The pending column is written out under the old pen first, so that the last point kept by
    // flush is really the latest one.
    column_.close(x_, y_);
    flush(true);
    colour_ = colour, line_style_ = style;
  }
  // Points whose x rounds to the same pixel go to the same column. column_ holds them back until
  // the column changes or is closed, so x_ and y_ lag behind the points added.
  void point(float x, float y) { column_.add(std::lround(x * w_), x, y, x_, y_); }
  void flush(bool keep_last = false) {
    column_.close(x_, y_);
    if (!x_.empty() && colour_ >= 0) {
      realwin::new_pen(colour_, line_style_, width_);
      // A run of one point becomes a line of zero length, since a polyline needs two points.
      if (x_.size() == 1)
        realwin::draw_line(x_[0], y_[0], x_[0], y_[0]);
      else
        realwin::draw_polyline(x_, y_);
    }
    if (keep_last && !x_.empty()) {
      // Copied first, because assign must not be given a reference to an element of the vector it
      // overwrites.
      const float lx = x_.back(), ly = y_.back();
      x_.assign(1, lx), y_.assign(1, ly);
    } else {
      x_.clear(), y_.clear();
    }
  }

 private:
  int colour_ = -1, line_style_ = 0;
  float width_, w_;
  std::vector<float> x_, y_;
  draw::PixelColumn column_;
};

void draw_lines(int p, const Features& f) {
  const int plot_color = vp::settings.plot_color;
  const bool regions = vp::nb_excluded_regions != 0;
  // Pattern styles 2 and 3 become pen styles 1 and 2; the others are drawn solid.
  const int dash = f.style == 2 ? 1 : f.style == 3 ? 2 : 0;
  const bool prf_curve = profile_plot();
  Runs runs(dash, f.pen_width, Pixels());
  runs.pen(f.colour, dash);
  bool previous_excluded = false;
  int kept = 0;
  for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) {
    bool excluded = false;
    if (regions) {
      excluded = zone_exclue(i, p);
      // The pen changes just when the point before was not excluded. With points 3 and 4 excluded,
      // the segments 2-3, 3-4 and 4-5 take the excluded pen and the normal one returns with
      // segment 5-6, so both edges of the region belong to it.
      if (!previous_excluded) {
        if (!excluded) runs.pen(f.colour, 0);
        else runs.pen(!show_excluded || prf_curve ? plot_color : vp::settings.excluded_color, 0);
      }
      // Updated before the frame test below, so points outside the frame still count when the next
      // one chooses its pen.
      previous_excluded = excluded;
    }
    const float xp = x_portion(vp::X[at(i, p)]);
    if (!inside_x(xp)) continue;
    runs.point(xp, y_portion(vp::Y[at(i, p)]));
    // Records the first and last point inside the frame as the ends of the zero line of the
    // difference curve. The first is set while it is still 0, so it survives later points and
    // passes.
    if (prf_curve && (p == 3 || vp::loaded.prf_file || vp::loaded.jana_file)) {
      if (diff_first_point == 0) diff_first_point = i;
      diff_last_point = i;
    }
    ++kept;
  }
  if (kept > 0) runs.flush();
}

// Each bar rises from the frame bottom to the clamped value: a value below the axis minimum gives
// a bar of no height, one above the maximum stops at the top.
void draw_bars(int p, const Features& f) {
  const bool regions = vp::nb_excluded_regions != 0;
  realwin::new_pen(f.colour, 0, f.pen_width);
  bool previous_excluded = false;
  for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) {
    if (regions) {
      const bool excluded = zone_exclue(i, p);
      if (!previous_excluded)
        realwin::new_pen(!excluded ? f.colour : !show_excluded ? vp::settings.plot_color : vp::settings.excluded_color, 0,
                         f.pen_width);
      previous_excluded = excluded;
    }
    const float xp = x_portion(vp::X[at(i, p)]);
    if (!inside_x(xp)) continue;
    realwin::draw_line(xp, frame_bottom, xp, y_portion(vp::Y[at(i, p)]));
  }
}

// x_min_pat1 and x_max_pat1 are the x limits of pattern 1; they matter just for the ticks, pattern
// 4 of a profile plot.
void draw_markers(int p, const Features& f, float x_min_pat1, float x_max_pat1) {
  const bool regions = vp::nb_excluded_regions != 0;
  const bool ticks = profile_plot() && p == 4;
  const Pixels px;
  long last_px = -1, last_py = -1;
  int last_colour = -1;
  for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) {
    const bool excluded = regions && zone_exclue(i, p);
    const float x = vp::X[at(i, p)];
    const float xp = x_portion(x);
    if (!inside_x(xp)) continue;
    int colour = f.colour;
    if (excluded) colour = !show_excluded ? vp::settings.plot_color : vp::settings.excluded_color;
    if (ticks) {
      // A tick before the range is skipped but one after it ends the loop, which relies on the
      // ticks being in ascending x.
      if (!vp::settings.tics_out_of_range) {
        if (x < x_min_pat1) continue;
        if (x > x_max_pat1) break;
      }
      // The phase number of the reflection selects the style entry whose colour is used. A missing
      // or out-of-range phase keeps the colour chosen above.
      if (vp::settings.colored_tics && i <= static_cast<int>(vp::H_ref_phase.size())) {
        const int phase = vp::H_ref_phase[i - 1];
        if (phase >= 1 && phase <= static_cast<int>(vp::pattern.size())) colour = vp::pattern[phase - 1].color;
      }
    }
    const float yp = y_portion(vp::Y[at(i, p)]);
    // A marker on the pixel of the one before it, in its colour, shows nothing new.
    const long kx = std::lround(xp * px.w), ky = std::lround(yp * px.h);
    // Just the marker drawn last is compared, so equal pixels further apart in the list are drawn
    // again. The colour is part of the test because a tick of another phase on the same pixel must
    // still appear.
    if (kx == last_px && ky == last_py && colour == last_colour) continue;
    last_px = kx, last_py = ky, last_colour = colour;
    realwin::new_pen(colour, 0, f.pen_width);
    trace_symbole(xp, yp, f.marker, f.size, colour);
  }
}

void draw_error_bars() {
  // Called before `sigma` and `sigY` are indexed in the lambda below.
  readers::ensure_arrays();
  auto bars = [](int p) {
    if (!readers::sigma[p - 1] || !vp::trace_pattern[p - 1]) return;
    const vp::PlotStyle& s = vp::pattern[p - 1];
    // With sigma_arrays each pattern has its own column of deviations; otherwise column 1 is the
    // one in use and it serves pat_last alone.
    const int column = vp::settings.sigma_arrays ? p : 1;
    const float width = 0.001f * static_cast<float>(std::max(s.pen_width, 1));
    realwin::new_pen(s.color, 0, width);
    bool previous_excluded = false;
    for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) {
      if (vp::nb_excluded_regions != 0) {
        const bool excluded = zone_exclue(i, p);
        if (!previous_excluded)
          realwin::new_pen(!excluded ? s.color : !show_excluded ? vp::settings.plot_color : vp::settings.excluded_color,
                           0, width);
        previous_excluded = excluded;
      }
      const float xp = x_portion(vp::X[at(i, p)]);
      if (!inside_x(xp)) continue;
      // The deviation is a length and not a position, so it is multiplied by the scale without the
      // frame offset.
      plot_error_bar(xp, y_portion(vp::Y[at(i, p)]), y_scale * readers::sigY[at(i, column)]);
    }
  };
  if (vp::settings.sigma_arrays) {
    for (int p = pat_first; pat_step > 0 ? p <= pat_last : p >= pat_last; p += pat_step) bars(p);
  } else if (pat_last >= 1) {
    bars(pat_last);
  }
}

}  // namespace

// Returns a reference into the store, so an assignment through it changes the style itself, as the
// locked cursor does. In profile plots the first four patterns take their style from PRF_pattern.
vp::PlotStyle& drawn_style(int p) {
  const bool prf = profile_plot() && p <= 4 && p <= static_cast<int>(vp::PRF_pattern.size());
  return prf ? vp::PRF_pattern[p - 1] : vp::pattern[p - 1];
}

void trace_des_points() {
  // If pattern 1 has no points the limits stay reversed, and with tics_out_of_range off no tick
  // passes the range test in draw_markers.
  float x_min_pat1 = 3.4e38f, x_max_pat1 = -3.4e38f;
  for (int i = 1; i <= vp::nombre_de_points[0]; ++i) {
    x_min_pat1 = std::min(x_min_pat1, vp::X[at(i, 1)]);
    x_max_pat1 = std::max(x_max_pat1, vp::X[at(i, 1)]);
  }
  // pat_step may be negative, so the end test depends on its sign. The order matters, because
  // later patterns are painted over earlier ones.
  for (int p = pat_first; pat_step > 0 ? p <= pat_last : p >= pat_last; p += pat_step) {
    if (p < 1 || p > static_cast<int>(vp::trace_pattern.size()) || !vp::trace_pattern[p - 1]) continue;
    const Features f = get_plot_features(p);
    // The area under the curve is filled with the background before the curve is drawn, which
    // covers the patterns painted so far behind it.
    if (!show_hidden_parts) gestion_parties_cachees(p);
    if (f.style >= 1 && f.style <= 3) draw_lines(p, f);
    else if (f.style == 4) draw_bars(p, f);
    else if (f.style == 5) gestion_parties_cachees(p);
    if (std::fabs(f.size) > 1.0e-5f) draw_markers(p, f, x_min_pat1, x_max_pat1);
    // Clears the ends recorded by draw_lines when the zero line is switched off;
    // trace_zero_difference then returns without drawing.
    if (profile_plot() && p == 3 && !zero_diff_line) diff_first_point = diff_last_point = 0;
  }
  if (draw_3d_lines) trace_3dlines();
  if (vp::error_bars) draw_error_bars();
}

void trace_3dlines() {
  // A step of 0 or less would keep the loop from ending, so it is raised to 1.
  const int step = std::max(vp::settings.d3_lines_step, 1);
  if (pat_last < 1) return;
  realwin::new_pen(color_3d_lines, 0, 0.001f * static_cast<float>(width_3d_lines));
  // Each line joins point i of one shown pattern to point i of the next. The number of points is
  // that of pat_last.
  for (int i = 1; i <= vp::nombre_de_points[pat_last - 1]; i += step) {
    std::vector<float> xs, ys;
    for (int p = pat_first; pat_step > 0 ? p <= pat_last : p >= pat_last; p += pat_step) {
      if (!vp::trace_pattern[p - 1]) continue;
      if (!show_excluded && zone_exclue(i, p)) continue;
      const float xp = x_portion(vp::X[at(i, p)]);
      if (!inside_x(xp)) continue;
      xs.push_back(xp);
      ys.push_back(y_portion(vp::Y[at(i, p)]));
    }
    if (xs.size() == 1) realwin::draw_line(xs[0], ys[0], xs[0], ys[0]);
    else if (xs.size() > 1) realwin::draw_polyline(xs, ys);
  }
}

void plot_3d_options(std::string_view direction) {
  const float sign = direction == "-" ? -1.0f : 1.0f;
  const float n = static_cast<float>(std::max(vp::nb_patterns, 1));
  // The step is shared out over the patterns: with 5 patterns, an x range of 100 gives 2 and a y
  // range of 1000 gives 400. A step set by the user is kept as it is, sign included.
  if (!shift_x_user) shift_x_step = sign * 0.1f * x_range_3d / n;
  if (!shift_y_user) shift_y_step = sign * 2.0f * y_range_3d / n;
  // The totals grow with each call, because shift_calc moves data that may have been shifted
  // before.
  shift_x_total += shift_x_step;
  shift_y_total += shift_y_step;
  for (int p = 1; p <= vp::nb_patterns; ++p) vp::pattern[p - 1] = vp::settings.d3;
  if (std::fabs(shift_x_step) >= 1.0e-5f) calculations::shift_calc("X", shift_x_step);
  if (std::fabs(shift_y_step) >= 1.0e-5f) calculations::shift_calc("Y", shift_y_step);
  color_3d_lines = vp::settings.d3.color;
  user_color_set = user_marker_set = user_width_set = user_style_set = true;
  // The "-" direction turns on the filling in trace_des_points, so that nearer curves hide those
  // behind.
  show_hidden_parts = direction != "-";
  write_file_names = false;
}

// The caller sets the pen; `colour` serves the brush of the filled markers. Size 2.5 gives s =
// 0.005 and h = 0.004. An unknown marker, 0 included, draws nothing.
void trace_symbole(float x, float y, int marker, float size, int colour) {
  const float s = 0.002f * size, h = 0.8f * s;
  const int plot_color = vp::settings.plot_color;
  switch (marker) {
    case 1:
      realwin::draw_line(x, y + s, x, y - s);
      realwin::draw_line(x + h, y, x - h, y);
      break;
    case 2:
      realwin::draw_line(x - h, y - s, x + h, y + s);
      realwin::draw_line(x - h, y + s, x + h, y - s);
      break;
    case 3:
      trace_symbole(x, y, 1, size, colour);
      trace_symbole(x, y, 2, size, colour);
      break;
    case 4:
    case 5:
      // The open circle is filled with the background, so the curve does not show through it. The
      // brush is put back to plot_color afterwards, since later shapes expect it.
      realwin::new_brush(marker == 5 ? colour : plot_color);
      realwin::draw_circle(x, y, s);
      realwin::new_brush(plot_color);
      break;
    case 6:
    case 7:
      realwin::new_brush(marker == 7 ? colour : plot_color);
      realwin::draw_rectangle(x - s, y - s, x + s, y + s);
      realwin::new_brush(plot_color);
      break;
    case 8:
      realwin::draw_line(x, y + 2 * s, x, y - 2 * s);
      break;
    default:
      break;
  }
}

// h is the half height in portions, already scaled. The bar is not clamped, so a large deviation
// can run past the frame; the caps are 0.01 wide.
void plot_error_bar(float x, float y, float h) {
  realwin::draw_line(x, y + h, x, y - h);
  realwin::draw_line(x - 0.005f, y + h, x + 0.005f, y + h);
  realwin::draw_line(x - 0.005f, y - h, x + 0.005f, y - h);
}

// Fills the polygon between the curve and the frame bottom, in the pattern's colour for style 5
// and in the background colour when it serves to hide what lies behind.
void gestion_parties_cachees(int p) {
  const Features f = get_plot_features(p);
  std::vector<float> xs, ys;
  for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) {
    if (!show_excluded && zone_exclue(i, p)) continue;
    const float xp = x_portion(vp::X[at(i, p)]);
    if (!inside_x(xp)) continue;
    xs.push_back(xp);
    ys.push_back(y_portion(vp::Y[at(i, p)]));
  }
  // front and back below need at least one point inside the frame.
  if (xs.empty()) return;
  const float x_first = xs.front(), y_first = ys.front(), x_last = xs.back();
  // From the last point the outline goes down to the bottom, back to the first x and up to the
  // first point. The ends were copied beforehand, as insert may move the vector's storage.
  xs.insert(xs.end(), {x_last, x_first, x_first});
  ys.insert(ys.end(), {frame_bottom, frame_bottom, y_first});
  const int fill = f.style == 5 ? f.colour : vp::settings.plot_color;
  realwin::new_brush(fill);
  realwin::new_pen(fill, 0, 0.001f);
  realwin::draw_polygon(xs, ys);
  realwin::new_brush(vp::settings.plot_color);
}

void trace_zero_difference() {
  if (diff_first_point < 1 || diff_last_point < 1) return;
  // This is the height of the data value -difference_shift, the zero of the shifted curve, without
  // the clamp of y_portion. With a shift of 200 and an axis minimum of -500 the line lies 300
  // units above the frame bottom.
  const float y = frame_bottom + (difference_shift + y_frame_min) * y_scale;
  realwin::new_pen(vp::PRF_pattern.size() >= 3 ? vp::PRF_pattern[2].color : 0, 0, 0.001f);
  realwin::draw_line(x_portion(vp::X[at(diff_first_point, 3)]), y, x_portion(vp::X[at(diff_last_point, 3)]), y);
}

// y_portion clamps the value, so a line beyond the y axis lies on the frame edge;
// trace_ligne_verticale has no such limit on its x.
void trace_ligne_horizontale() {
  realwin::new_pen(0, 0, 0.001f);
  const float y = y_portion(horiz_line_y);
  realwin::draw_line(frame_left, y, x_portion(x_frame_max), y);
}

void trace_ligne_verticale() {
  realwin::new_pen(0, 0, 0.001f);
  const float x = x_portion(vert_line_x);
  realwin::draw_line(x, frame_bottom, x, y_portion(y_frame_max));
}

// The marks are kept as data values and converted at each drawing, so they follow a zoom.
void trace_centroid_marks() {
  for (const calculations::Segment& m : calculations::last_centroid.marks) {
    realwin::new_pen(m.colour, 0, 0.002f);
    realwin::draw_line(x_portion(m.x1), y_portion(m.y1), x_portion(m.x2), y_portion(m.y2));
  }
}

}  // namespace vireo::plotting
