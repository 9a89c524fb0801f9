// Presentation graphics on the recorded drawing.

#include "pg/pg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "brtl_text.h"
#include "draw.h"
#include "pg/pg_internal.h"

namespace pg {

namespace {

// One instance holds the settings that the calls of this module share. Both area and key are
// fractions of the caller's world units, in the order left, bottom, right, top; units holds the
// plot's limits in data values in the same order, and either pair may run backwards.
struct Plot {
  float area[4] = {0.1f, 0.1f, 0.9f, 0.9f};
  float units[4] = {0, 0, 1, 1};
  bool xlog = false;
  bool ylog = false;
  int kind = KindLine;
  int nsets = 1;
  int nvalues = 0;
  std::vector<SetStyle> sets = std::vector<SetStyle>(2);  // index 0 unused
  float x_angle = 0;
  float y_angle = 0;
  bool y_axis_set = false;
  float y_axis_x = 0;
  bool x_axis_set = false;
  float x_axis_y = 0;
  float key[4] = {0.85f, 0.5f, 0.95f, 0.85f};
  std::vector<double> x_ticks, y_ticks;  // the caller's major ticks
  float polar_rmax = 1;
};

// Built at the first call and kept for the life of the program. A reference to the Plot stays good
// through reset, which assigns into it, but one to an entry of sets does not survive a growth of
// that table.
Plot& plot() {
  static Plot p;
  return p;
}

// Sets count from 1 and anything lower is taken as 1. An unknown set grows the table with default
// styles: set 5 on a fresh plot resizes it from 2 to 6 entries. Growth can move the entries, so
// the drawing routines copy the style instead of holding the reference.
SetStyle& set_of(int set) {
  Plot& p = plot();
  if (set < 1) set = 1;
  if (static_cast<std::size_t>(set) >= p.sets.size()) p.sets.resize(static_cast<std::size_t>(set) + 1);
  return p.sets[static_cast<std::size_t>(set)];
}

// Plot value to the scale's linear coordinate: identity, or ln with values at
// or below zero at the lower limit.
double scaled(double v, bool log, double lo) {
  if (!log) return v;
  // Written as a negated test so that a NaN also lands on the lower limit. The limit itself must
  // be above zero for the logarithm to exist.
  if (!(v > 0)) return std::log(lo);
  return std::log(v);
}

double sx(double v) {
  const Plot& p = plot();
  // The units may be reversed, so the lower limit is the smaller of the two and not simply the
  // first.
  return scaled(v, p.xlog, std::min(p.units[0], p.units[2]));
}
double sy(double v) {
  const Plot& p = plot();
  return scaled(v, p.ylog, std::min(p.units[1], p.units[3]));
}

// The plot area in the caller's world units: left, bottom, right, top.
struct Box {
  double l, b, r, t;
};
// Reversed world units give a box with r below l or t below b. The callers work out a sign from
// that, so that "outwards" still points away from the plot.
Box world_box() {
  const draw::State& s = draw::state();
  const Plot& p = plot();
  // In single precision, as the caller computes its frame.
  float U0 = s.units[0], U1 = s.units[1], U2 = s.units[2], U3 = s.units[3];
  // With world units 0 to 200 and an area from 0.1 to 0.9, the box runs from 20 to 180.
  return {U0 + p.area[0] * (U2 - U0), U1 + p.area[1] * (U3 - U1), U0 + p.area[2] * (U2 - U0),
          U1 + p.area[3] * (U3 - U1)};
}

// Character height and width of the current font in the caller's units.
double char_h() {
  const draw::State& s = draw::state();
  // The font size is a fraction of the span of the units; the absolute value keeps it positive
  // when they are reversed.
  return s.font_height * std::abs(s.units[3] - s.units[1]);
}
double char_w() {
  const draw::State& s = draw::state();
  return s.font_width * std::abs(s.units[2] - s.units[0]);
}

void note_set(const char* what, int set, int n) {
  // Reads like "pg line set 2 points 500", where the number is what the caller passed, before any
  // reduction.
  draw::note(std::string("pg ") + what + " set " + std::to_string(set) + " points " +
             std::to_string(n));
}

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

std::string label_of(double v, int decimals) {
  if (std::abs(v) < 1e-300) v = 0;
  char buf[64];
  // Steps of ten and more arrive with negative decimals, which count as none.
  std::snprintf(buf, sizeof buf, "%.*f", std::max(0, decimals), v);
  std::string s = buf;
  // Zeros are dropped only behind a decimal point; without this test "100" would shrink to "1".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A small negative value can round to zero: -0.04 with one decimal prints "-0.0", is cut to "-0"
  // above and becomes "0" here.
  if (s == "-0" || (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos))
    s.erase(0, 1);
  return s;
}

// Powers 0 to 4 are written out, the others in short form: 2 gives "100", 5 gives "1E5" and -1
// gives "1E-1".
std::string decade_label(int k) {
  if (k < 0 || k > 4) return "1E" + std::to_string(k);
  return label_of(std::pow(10.0, k), 0);
}

}  // namespace

namespace detail {

// Runs f with the plot area as the whole drawing area and the given limits as its units. The
// caller's state is copied first and put back at the end, also when the area or the units are
// refused and f does not run.
void in_plot_area(double x0, double y0, double x1, double y1, bool keep_proportions,
                  const std::function<void()>& f) {
  const draw::State saved = draw::state();
  const Plot& p = plot();
  float fa[4];
  // The plot's area lies within the caller's own: for a caller's area from 0.5 to 1 and a plot
  // edge at 0.1, the edge lands at 0.55.
  fa[0] = saved.area[0] + p.area[0] * (saved.area[2] - saved.area[0]);
  fa[1] = saved.area[1] + p.area[1] * (saved.area[3] - saved.area[1]);
  fa[2] = saved.area[0] + p.area[2] * (saved.area[2] - saved.area[0]);
  fa[3] = saved.area[1] + p.area[3] * (saved.area[3] - saved.area[1]);
  if (keep_proportions) {
    // Widen the units to the area's shape in pixels.
    double aw = std::abs(fa[2] - fa[0]) * std::max(1, draw::target_width());
    double ah = std::abs(fa[3] - fa[1]) * std::max(1, draw::target_height());
    double fw = x1 - x0, fh = y1 - y0;
    // The axis with room to spare is widened equally on both sides, so the middle stays put.
    // Limits 2 by 2 in an area of 400 by 200 pixels give 1 < 2, a growth of (2 * 400 / 200 - 2) /
    // 2 = 1 on each side, and a width of 4.
    if (fw / fh < aw / ah) {
      double grow = (fh * aw / ah - fw) / 2;
      x0 -= grow;
      x1 += grow;
    } else {
      double grow = (fw * ah / aw - fh) / 2;
      y0 -= grow;
      y1 += grow;
    }
  }
  if (draw::set_area(fa[0], fa[1], fa[2], fa[3]) &&
      draw::set_units(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                      static_cast<float>(y1))) {
    // Font sizes are fractions of the area, which has just shrunk, so they are divided by the
    // plot's share of it to keep the letters as large as before: 0.03 in an area 0.8 high becomes
    // 0.0375. The divisors are not zero because set_area refuses equal edges.
    draw::set_font(saved.font_family, saved.font_style,
                   saved.font_width / std::abs(p.area[2] - p.area[0]),
                   saved.font_height / std::abs(p.area[3] - p.area[1]));
    f();
  }
  draw::restore_state(saved);
}

// Inside f the units are the scaled coordinates, logarithms on a log axis, so whatever f draws
// must first go through sx and sy. The clip keeps it within the limits.
void in_plot_units(const std::function<void()>& f) {
  const Plot& p = plot();
  in_plot_area(sx(p.units[0]), sy(p.units[1]), sx(p.units[2]), sy(p.units[3]), false, [&] {
    const draw::State& s = draw::state();
    draw::set_clip(s.units[0], s.units[1], s.units[2], s.units[3]);
    f();
  });
}

float& polar_rmax() { return plot().polar_rmax; }
const float* plot_units() { return plot().units; }
double scaled_x(double v) { return sx(v); }
double scaled_y(double v) { return sy(v); }

}  // namespace detail

using detail::in_plot_units;

// Edges in reverse order are accepted; equal or non-finite ones are refused and leave the old area
// in force.
bool set_area(float x1, float y1, float x2, float y2) {
  if (x1 == x2 || y1 == y2 || !std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) ||
      !std::isfinite(y2))
    return false;
  Plot& p = plot();
  p.area[0] = x1;
  p.area[1] = y1;
  p.area[2] = x2;
  p.area[3] = y2;
  return true;
}

bool set_units(float x1, float y1, float x2, float y2) {
  Plot& p = plot();
  if (!(x1 != x2) || !(y1 != y2) || !std::isfinite(x1) || !std::isfinite(x2) ||
      !std::isfinite(y1) || !std::isfinite(y2))
    return false;
  // This looks at the scale flags as they stand now, so set_scales has to come first for the
  // limits of a log axis to be checked here.
  if (p.xlog && (x1 <= 0 || x2 <= 0)) return false;
  if (p.ylog && (y1 <= 0 || y2 <= 0)) return false;
  p.units[0] = x1;
  p.units[1] = y1;
  p.units[2] = x2;
  p.units[3] = y2;
  // Axis positions and ticks belong to the old limits and are dropped. Calls that set them must
  // therefore follow set_units; a refused call leaves them alone.
  p.y_axis_set = p.x_axis_set = false;
  p.x_ticks.clear();
  p.y_ticks.clear();
  return true;
}

void set_scales(bool x_log, bool y_log) {
  plot().xlog = x_log;
  plot().ylog = y_log;
}

void new_plot(int kind, int nsets, int nvalues) {
  Plot& p = plot();
  p.kind = kind;
  p.nsets = std::max(1, nsets);
  p.nvalues = std::max(0, nvalues);
  // Makes the table long enough for the last set. Styles given earlier are kept, since nothing
  // here clears them.
  set_of(p.nsets);
}

int plot_kind() { return plot().kind; }

void set_style(int set, int line_type, int marker_flag, int fill, int line_colour,
               int marker_colour) {
  SetStyle& s = set_of(set);
  // A negative line type means no line: line_plot then draws only the markers, if they are
  // flagged.
  s.line_type = line_type;
  s.marker_flag = marker_flag;
  s.fill = fill;
  s.line_colour = line_colour;
  s.marker_colour = marker_colour;
}

void set_marker(int set, int symbol) { set_of(set).marker = symbol; }

// Returned by value, so the result stays usable when the table grows later.
SetStyle style(int set) { return set_of(set); }

namespace {

// The set's markers, once per pixel they land on.
void markers_of(const SetStyle& st, const float* x, const float* y, int n) {
  draw::set_colour(st.marker_colour);
  // line_plot may have left the set's own line type in force, which must not carry over to the
  // symbols.
  draw::set_line_type(0);
  const Plot& p = plot();
  const detail::Points& r = detail::reduced(1, x, y, n, st.marker, p.xlog, p.ylog, [&](detail::Points& out) {
    // On linear scales the data values already are the units, so the two scaled copies are needed
    // only when an axis is logarithmic.
    if (!p.xlog && !p.ylog) return detail::reduce_markers(x, y, n, out.x, out.y);
    std::vector<float> px(static_cast<std::size_t>(n)), py(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      px[k] = static_cast<float>(sx(x[k]));
      py[k] = static_cast<float>(sy(y[k]));
    }
    detail::reduce_markers(px.data(), py.data(), n, out.x, out.y);
  });
  draw::markers(r.x.data(), r.y.data(), static_cast<int>(r.x.size()), st.marker);
}

}  // namespace

void scatter_plot(const float* x, const float* y, int n, int set) {
  if (n < 1 || !x || !y) return;
  const SetStyle st = set_of(set);
  // Noted before the test of the symbol, so a set without a marker still leaves its record.
  note_set("markers", set, n);
  if (st.marker == 0) return;
  in_plot_units([&] { markers_of(st, x, y, n); });
}

void line_plot(const float* x, const float* y, int n, int set) {
  if (n < 1 || !x || !y) return;
  const SetStyle st = set_of(set);
  note_set("line", set, n);
  in_plot_units([&] {
    // The line comes before the markers, so the symbols lie on top of it.
    if (st.line_type >= 0) {
      draw::set_colour(st.line_colour);
      draw::set_line_type(st.line_type);
      // A value that is not finite stays so: the polyline breaks there.
      // The line is drawn through what each pixel column shows of it.
      const Plot& p = plot();
      const detail::Points& r = detail::reduced(2, x, y, n, 0, p.xlog, p.ylog, [&](detail::Points& out) {
        // On linear scales the values are the units (a value that is not
        // finite breaks the line all the same).
        if (!p.xlog && !p.ylog) return detail::reduce_line(x, y, n, out.x, out.y);
        std::vector<float> px(static_cast<std::size_t>(n)), py(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
          const bool ok = std::isfinite(x[k]) && std::isfinite(y[k]);
          // One bad coordinate spoils both, which breaks the line at that point. Without the test
          // a NaN on a log axis would be pulled to the lower limit and joined up. A finite value
          // at or below zero does go to that limit and does not break the line.
          px[k] = ok ? static_cast<float>(sx(x[k])) : std::numeric_limits<float>::quiet_NaN();
          py[k] = ok ? static_cast<float>(sy(y[k])) : std::numeric_limits<float>::quiet_NaN();
        }
        detail::reduce_line(px.data(), py.data(), n, out.x, out.y);
      });
      draw::polyline(r.x.data(), r.y.data(), static_cast<int>(r.x.size()));
    }
    if (st.marker_flag != 0 && st.marker != 0) markers_of(st, x, y, n);
  });
}

void error_bars(const float* x, const float* ylow, const float* yhigh, int n) {
  if (n < 1 || !x || !ylow || !yhigh) return;
  draw::note("pg errorbars points " + std::to_string(n));
  in_plot_units([&] {
    const draw::State& s = draw::state();
    // Half the width of a cap, as a share of the scaled x span, so the caps are equally wide all
    // along a log axis.
    float cap = 0.004f * std::abs(s.units[2] - s.units[0]);
    for (int k = 0; k < n; ++k) {
      // A bar missing any of its three values is left out whole; the others are still drawn.
      if (!std::isfinite(x[k]) || !std::isfinite(ylow[k]) || !std::isfinite(yhigh[k])) continue;
      float px = static_cast<float>(sx(x[k]));
      float lo = static_cast<float>(sy(ylow[k]));
      float hi = static_cast<float>(sy(yhigh[k]));
      draw::line(px, lo, px, hi);
      draw::line(px - cap, lo, px + cap, lo);
      draw::line(px - cap, hi, px + cap, hi);
    }
  });
}

// ---------------------------------------------------------------- graduations

std::vector<Tick> graduations(double lo, double hi, bool log, int target) {
  std::vector<Tick> out;
  // Reversed limits give the same ticks, in rising order. Equal or non-finite limits give an empty
  // list.
  if (lo > hi) std::swap(lo, hi);
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return out;
  if (target < 1) target = 1;
  const double eps = (hi - lo) * 1e-6;
  if (log && lo > 0) {
    // The small offsets absorb rounding in log10: a limit of 1000 that came out a hair under 3
    // would otherwise floor to 2 and add an empty decade.
    int k0 = static_cast<int>(std::floor(std::log10(lo) + 1e-9));
    int k1 = static_cast<int>(std::ceil(std::log10(hi) - 1e-9));
    int majors = 0;
    for (int k = k0; k <= k1; ++k) {
      double v = std::pow(10.0, k);
      if (v >= lo * (1 - 1e-6) && v <= hi * (1 + 1e-6)) ++majors;
    }
    // Two powers of ten must lie within the limits for decade ticks. From 1 to 1000 there are
    // four; from 2 to 50 only 10 fits, so the linear branch below serves the log axis too.
    if (majors >= 2 && k1 - k0 <= 400) {
      for (int k = k0; k <= k1; ++k) {
        for (int j = 1; j <= 9; ++j) {
          double v = j * std::pow(10.0, k);
          if (v < lo * (1 - 1e-6) || v > hi * (1 + 1e-6)) continue;
          Tick t;
          t.value = v;
          // The power of ten itself is major and labelled; its multiples 2 to 9 are minor ticks
          // without text.
          t.major = j == 1;
          if (t.major) t.label = decade_label(k);
          out.push_back(t);
        }
      }
      return out;
    }
    // Less than a decade shown: a linear graduation of the values.
  }
  // The wanted step is rounded to 1, 2 or 5 times a power of ten. For 0 to 10 with a target of 5,
  // raw is 2, giving a step of 2, minor ticks every 0.5 and 21 ticks in all, with labels at 0, 2,
  // 4, 6, 8 and 10.
  double raw = (hi - lo) / target;
  int e = static_cast<int>(std::floor(std::log10(raw)));
  double base = std::pow(10.0, e);
  double m = raw / base;
  int mult = m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10;
  // Ten units are one of the next power, and the exponent must follow because the decimals come
  // from it: 0 to 40 with a target of 5 gives raw 8, then a step of 10 with e = 1.
  if (mult == 10) {
    mult = 1;
    ++e;
    base *= 10;
  }
  double step = mult * base;
  // A step of 2 splits into four parts of 0.5, while 1 and 5 split into five parts of 0.2 and 1,
  // so minor ticks fall on round values.
  int minors = mult == 2 ? 4 : 5;
  double minor = step / minors;
  // A step of 0.2 has e = -1 and so one decimal.
  int decimals = -e;
  long long i0 = static_cast<long long>(std::ceil((lo - eps) / minor));
  long long i1 = static_cast<long long>(std::floor((hi + eps) / minor));
  // Guards the loop against a huge count; the caller gets an empty list.
  if (i1 - i0 > 100000) return out;
  for (long long i = i0; i <= i1; ++i) {
    Tick t;
    // Multiplying the index, instead of adding up steps, keeps rounding errors from growing and
    // puts the tick at zero exactly on zero. Majors are whole multiples of the step wherever the
    // axis starts.
    t.value = static_cast<double>(i) * minor;
    t.major = i % minors == 0;
    if (t.major) t.label = label_of(t.value, decimals);
    out.push_back(t);
  }
  return out;
}

// ---------------------------------------------------------------- scales

void set_scale_angles(float x_angle, float y_angle) {
  plot().x_angle = x_angle;
  plot().y_angle = y_angle;
}

// Holds until the next successful set_units, after which the scale is back at the left limit.
void set_y_axis_at(float x) {
  plot().y_axis_set = true;
  plot().y_axis_x = x;
}

void set_x_axis_at(float y) {
  plot().x_axis_set = true;
  plot().x_axis_y = y;
}

void to_world(float px, float py, float& wx, float& wy) {
  const Plot& p = plot();
  Box b = world_box();
  // The share of the axis is taken in scaled coordinates: on a log axis from 1 to 100 the value 10
  // gives ln 10 / ln 100 = 0.5, the middle of the box. Values beyond the limits are not held back
  // and land outside it.
  double tx = (sx(px) - sx(p.units[0])) / (sx(p.units[2]) - sx(p.units[0]));
  double ty = (sy(py) - sy(p.units[1])) / (sy(p.units[3]) - sy(p.units[1]));
  wx = static_cast<float>(b.l + tx * (b.r - b.l));
  wy = static_cast<float>(b.b + ty * (b.t - b.b));
}

// The inverse of to_world; the two must change together. The exponential undoes the natural
// logarithm of scaled.
void from_world(float wx, float wy, float& px, float& py) {
  const Plot& p = plot();
  Box b = world_box();
  double tx = (wx - b.l) / (b.r - b.l);
  double ty = (wy - b.b) / (b.t - b.b);
  double lx = sx(p.units[0]) + tx * (sx(p.units[2]) - sx(p.units[0]));
  double ly = sy(p.units[1]) + ty * (sy(p.units[3]) - sy(p.units[1]));
  px = static_cast<float>(p.xlog ? std::exp(lx) : lx);
  py = static_cast<float>(p.ylog ? std::exp(ly) : ly);
}

void set_x_ticks(const std::vector<double>& values) { plot().x_ticks = values; }
void set_y_ticks(const std::vector<double>& values) { plot().y_ticks = values; }

namespace {

// The ticks of an axis: the caller's, or the graduation.
std::vector<Tick> ticks_of(const std::vector<double>& user, double lo, double hi, bool log) {
  // An empty list of the caller's means automatic ticks. Given ticks are all major, keep their
  // order and are not checked against the limits.
  if (user.empty()) return graduations(lo, hi, log);
  std::vector<Tick> out;
  for (double v : user) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", std::abs(v) < 1e-300 ? 0.0 : v);
    out.push_back({v, true, buf});
  }
  return out;
}

// The options may be in either case, but c must be a capital, since only the option letters are
// converted.
bool has(std::string_view options, char c) {
  for (char o : options)
    if (std::toupper(static_cast<unsigned char>(o)) == c) return true;
  return false;
}

// The widest number label of the y scale, in world x units.
double widest_y_label() {
  const Plot& p = plot();
  double w = 0;
  // Measured in the current font, over the same ticks that y_scale labels.
  for (const Tick& t : ticks_of(p.y_ticks, p.units[1], p.units[3], p.ylog))
    if (t.major) w = std::max(w, static_cast<double>(draw::text_width(t.label)));
  return w;
}

}  // namespace

void x_scale(std::string_view options) {
  const Plot& p = plot();
  const draw::State saved = draw::state();
  Box b = world_box();
  float wx, wy;
  to_world(p.units[0], p.x_axis_set ? p.x_axis_y : p.units[1], wx, wy);
  const double y0 = wy;
  // Minus one when the world's y runs downwards, so that outward ticks and numbers still lie below
  // the plot.
  const double dir = (b.t > b.b ? 1 : -1);
  const double major = 0.015 * std::abs(saved.units[3] - saved.units[1]) * dir;
  const bool inward = has(options, 'I');
  draw::line(static_cast<float>(b.l), static_cast<float>(y0), static_cast<float>(b.r),
             static_cast<float>(y0));
  std::vector<Tick> ticks = ticks_of(p.x_ticks, p.units[0], p.units[2], p.xlog);
  draw::set_justify(draw::JustCentre);
  draw::set_text_angle(p.x_angle);
  for (const Tick& t : ticks) {
    to_world(static_cast<float>(t.value), p.units[1], wx, wy);
    double len = t.major ? major : major / 2;
    if (has(options, 'T')) {
      double y2 = inward ? y0 + len : y0 - len;
      draw::line(wx, static_cast<float>(y0), wx, static_cast<float>(y2));
    }
    if (t.major && has(options, 'G')) {
      draw::set_line_type(1);
      draw::line(wx, static_cast<float>(b.b), wx, static_cast<float>(b.t));
      // Back to the caller's line type at once, or the next tick would be drawn in the style of
      // the grid.
      draw::set_line_type(saved.line_type);
    }
    // The numbers keep clear of a full major tick even when ticks point inwards or are absent, so
    // their place does not depend on the options.
    if (t.major && has(options, 'N'))
      draw::text(wx, static_cast<float>(y0 - std::abs(major) * dir - 0.9 * char_h() * dir),
                 t.label);
  }
  draw::restore_state(saved);
}

void y_scale(std::string_view options) {
  const Plot& p = plot();
  const draw::State saved = draw::state();
  Box b = world_box();
  float wx, wy;
  // Only wx matters here; the axis stands at the left limit unless set_y_axis_at moved it.
  to_world(p.y_axis_set ? p.y_axis_x : p.units[0], p.units[1], wx, wy);
  const double x0 = wx;
  const double dir = (b.r > b.l ? 1 : -1);
  const double major = 0.012 * std::abs(saved.units[2] - saved.units[0]) * dir;
  const bool inward = has(options, 'I');
  draw::line(static_cast<float>(x0), static_cast<float>(b.b), static_cast<float>(x0),
             static_cast<float>(b.t));
  // The numbers end at the axis side, so longer ones grow away from the plot.
  draw::set_justify(draw::JustRight);
  draw::set_text_angle(p.y_angle);
  for (const Tick& t : ticks_of(p.y_ticks, p.units[1], p.units[3], p.ylog)) {
    to_world(p.units[0], static_cast<float>(t.value), wx, wy);
    double len = t.major ? major : major / 2;
    if (has(options, 'T')) {
      double x2 = inward ? x0 + len : x0 - len;
      draw::line(static_cast<float>(x0), wy, static_cast<float>(x2), wy);
    }
    if (t.major && has(options, 'G')) {
      draw::set_line_type(1);
      draw::line(static_cast<float>(b.l), wy, static_cast<float>(b.r), wy);
      draw::set_line_type(saved.line_type);
    }
    if (t.major && has(options, 'N'))
      draw::text(static_cast<float>(x0 - std::abs(major) * dir - 0.5 * char_w() * dir), wy,
                 t.label);
  }
  draw::restore_state(saved);
}

// ---------------------------------------------------------------- captions

namespace {

// A caption along the x direction at a code letter, `gap` world units above
// the plot area's top or below its bottom.
void caption_x(std::string_view text, std::string_view code, bool above, double gap) {
  std::string t = trimmed(text);
  if (t.empty() || code.empty()) return;
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
  // An unknown code letter draws nothing and reports nothing.
  if (c != 'L' && c != 'C' && c != 'R') return;
  const draw::State saved = draw::state();
  Box b = world_box();
  double dir = b.t > b.b ? 1 : -1;
  double y = above ? b.t + gap * dir : b.b - gap * dir;
  double x = c == 'L' ? b.l : c == 'R' ? b.r : (b.l + b.r) / 2;
  draw::set_text_angle(0);
  // A caption wider than its room keeps its start: where centred or
  // right-justified it would begin before the target's left edge, it
  // begins half a character inside that edge and only its end is cut.
  const double xdir = saved.units[2] > saved.units[0] ? 1 : -1;
  const double span = saved.area[2] - saved.area[0];
  // Extends the units back to the target's left edge: with an area from 0.2 to 0.7 and units 0 to
  // 100, that edge is at 0 - 0.2 * 100 / 0.5 = -40.
  const double left = span != 0 ? saved.units[0] - saved.area[0] * (saved.units[2] - saved.units[0]) / span : b.l;
  const double width = draw::text_width(t);
  const double start = c == 'L' ? x : c == 'R' ? x - width * xdir : x - width / 2 * xdir;
  const double first = left + 0.5 * char_w() * xdir;
  // The factor xdir turns the comparison round for reversed units. Such a caption becomes
  // left-justified at the new start, as its old justification would shift it again.
  if (c != 'L' && (start - first) * xdir < 0) {
    x = first;
    c = 'L';
  }
  draw::set_justify(c == 'L' ? draw::JustLeft : c == 'R' ? draw::JustRight : draw::JustCentre);
  draw::text(static_cast<float>(x), static_cast<float>(y), t);
  draw::restore_state(saved);
}

}  // namespace

void title(std::string_view text, std::string_view code) {
  // Uses the font in force at the call, so the font has to be set before the title.
  caption_x(text, code, true, 1.2 * char_h());
}

void x_label(std::string_view text, std::string_view code) {
  // Below the tick marks and the numbers.
  const draw::State& s = draw::state();
  caption_x(text, code, false, 0.015 * std::abs(s.units[3] - s.units[1]) + 2.6 * char_h());
}

void y_label(std::string_view text, std::string_view code) {
  std::string t = trimmed(text);
  // Two letters are needed: the first places the label along the axis, the second gives its
  // direction.
  if (t.empty() || code.size() < 2) return;
  char where = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
  char how = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
  if ((where != 'T' && where != 'C' && where != 'B') || (how != 'V' && how != 'R' && how != '9'))
    return;
  const draw::State saved = draw::state();
  Box b = world_box();
  double dir = b.r > b.l ? 1 : -1;
  // The first term repeats the major tick length of y_scale; a change there has to be made here
  // too, or the label moves onto the numbers.
  double gap = 0.012 * std::abs(saved.units[2] - saved.units[0]) + widest_y_label() + char_w();
  double x = b.l - gap * dir;
  double y = where == 'T' ? b.t : where == 'B' ? b.b : (b.b + b.t) / 2;
  if (how == 'V') {
    draw::set_text_angle(0);
    draw::set_justify(draw::JustRight);
  } else {
    // Rotated: the middle of the letters a character height further out.
    x -= 0.6 * char_h() * dir;
    draw::set_text_angle(how == 'R' ? 90.f : -90.f);
    // Text turned by 90 degrees runs upwards, so at the top it must end at the corner and at the
    // bottom begin there. Turned the other way it runs downwards and the two swap.
    bool towards_top = (how == 'R');
    draw::set_justify(where == 'C' ? draw::JustCentre
                      : (where == 'T') == towards_top ? draw::JustRight
                                                      : draw::JustLeft);
  }
  draw::text(static_cast<float>(x), static_cast<float>(y), t);
  draw::restore_state(saved);
}

// ---------------------------------------------------------------- clipping, legend, border

void clip_to_plot() {
  Box b = world_box();
  // Set on the caller's own state with no restore here, so it outlasts this call until clip_off.
  draw::set_clip(static_cast<float>(b.l), static_cast<float>(b.b), static_cast<float>(b.r),
                 static_cast<float>(b.t));
}

void clip_off() { draw::clear_clip(); }

namespace {

// A style sample of a set at (x, y), `len` world units long; returns the x
// where the text starts.
double sample(int set, double x, double y, double len) {
  const SetStyle st = set_of(set);
  const draw::State saved = draw::state();
  draw::set_justify(draw::JustLeft);
  // A filled set shows a solid box in place of its line.
  if (st.fill != 0) {
    double hh = 0.4 * char_h();
    draw::set_colour(st.line_colour);
    draw::set_fill(draw::FillSolid);
    draw::rectangle(static_cast<float>(x), static_cast<float>(y - hh), static_cast<float>(x + len),
                    static_cast<float>(y + hh));
  } else if (st.line_type >= 0) {
    draw::set_colour(st.line_colour);
    draw::set_line_type(st.line_type);
    draw::line(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + len),
               static_cast<float>(y));
  }
  // A set without a line shows its symbol even when the marker flag is off, as scatter_plot does
  // not look at that flag either.
  if (st.marker != 0 && (st.marker_flag != 0 || st.line_type < 0)) {
    draw::set_colour(st.marker_colour);
    draw::set_line_type(0);
    draw::marker(static_cast<float>(x + len / 2), static_cast<float>(y), st.marker);
  }
  draw::restore_state(saved);
  // The same for every kind of sample, even an empty one, so the texts of a key line up.
  return x + len + char_w();
}

}  // namespace

void legend_entry(int set, float x, float y, std::string_view text) {
  const draw::State& s = draw::state();
  // Keeps its sign, so the sample follows the direction of reversed x units.
  double len = 0.04 * (s.units[2] - s.units[0]);
  double tx = sample(set, x, y, len);
  const draw::State saved = draw::state();
  draw::set_justify(draw::JustLeft);
  draw::set_text_angle(0);
  draw::text(static_cast<float>(tx), y, text);
  draw::restore_state(saved);
}

void set_key_area(float x1, float y1, float x2, float y2) {
  Plot& p = plot();
  p.key[0] = x1;
  p.key[1] = y1;
  p.key[2] = x2;
  p.key[3] = y2;
}

void key(const std::vector<std::string>& labels) {
  const draw::State& s = draw::state();
  const Plot& p = plot();
  double U0 = s.units[0], U1 = s.units[1], U2 = s.units[2], U3 = s.units[3];
  double x = U0 + p.key[0] * (U2 - U0);
  double top = U1 + p.key[3] * (U3 - U1);
  double bottom = U1 + p.key[1] * (U3 - U1);
  // Signed, so that taking it from y moves down the page either way round.
  double row = 1.5 * char_h() * (U3 > U1 ? 1 : -1);
  double y = top - row / 2;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    // Entries stop once the middle of a row passes the bottom edge, and the remaining labels are
    // left out. With units 0 to 1, a key from 0.5 to 0.85 and letters 0.04 high, rows are 0.06
    // apart from 0.82 down to 0.52, so six fit.
    if ((row > 0 && y < bottom) || (row < 0 && y > bottom)) break;
    // The first label belongs to set 1, since entry 0 of the style table is not used.
    legend_entry(static_cast<int>(k) + 1, static_cast<float>(x), static_cast<float>(y), labels[k]);
    y -= row;
  }
}

void border() {
  const draw::State saved = draw::state();
  Box b = world_box();
  // Outline only, so that a border drawn last does not cover the plot.
  draw::set_fill(draw::FillOutline);
  draw::rectangle(static_cast<float>(b.l), static_cast<float>(b.b), static_cast<float>(b.r),
                  static_cast<float>(b.t));
  draw::restore_state(saved);
}

void reset() {
  // Puts back every default, including the style table, which shrinks to set 1.
  plot() = Plot{};
  detail::forget_reductions();
}

}  // namespace pg
