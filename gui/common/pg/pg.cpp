// Presentation graphics on the recorded drawing.

#include "pg/pg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "draw.h"

namespace pg {

namespace {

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
};

Plot& plot() {
  static Plot p;
  return p;
}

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
  if (!(v > 0)) return std::log(lo);
  return std::log(v);
}

double sx(double v) {
  const Plot& p = plot();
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
Box world_box() {
  const draw::State& s = draw::state();
  const Plot& p = plot();
  // In single precision, as the caller computes its frame.
  float U0 = s.units[0], U1 = s.units[1], U2 = s.units[2], U3 = s.units[3];
  return {U0 + p.area[0] * (U2 - U0), U1 + p.area[1] * (U3 - U1), U0 + p.area[2] * (U2 - U0),
          U1 + p.area[3] * (U3 - U1)};
}

// Character height and width of the current font in the caller's units.
double char_h() {
  const draw::State& s = draw::state();
  return s.font_height * std::abs(s.units[3] - s.units[1]);
}
double char_w() {
  const draw::State& s = draw::state();
  return s.font_width * std::abs(s.units[2] - s.units[0]);
}

// Runs `f` with the drawing narrowed to the plot area in scaled plot units,
// clipped to it, with the font scaled so that characters and markers keep
// their size on the target; the state is restored afterwards.
// The plot area in fractions of the target, inside the drawing area of `s`.
std::array<float, 4> plot_area_of(const draw::State& s) {
  const Plot& p = plot();
  return {s.area[0] + p.area[0] * (s.area[2] - s.area[0]), s.area[1] + p.area[1] * (s.area[3] - s.area[1]),
          s.area[0] + p.area[2] * (s.area[2] - s.area[0]), s.area[1] + p.area[3] * (s.area[3] - s.area[1])};
}

template <class F>
void in_plot_units(F&& f) {
  const draw::State saved = draw::state();
  const Plot& p = plot();
  const auto fa = plot_area_of(saved);
  if (!draw::set_area(fa[0], fa[1], fa[2], fa[3]) ||
      !draw::set_units(static_cast<float>(sx(p.units[0])), static_cast<float>(sy(p.units[1])),
                       static_cast<float>(sx(p.units[2])), static_cast<float>(sy(p.units[3])))) {
    draw::restore_state(saved);
    return;
  }
  draw::set_font(saved.font_family, saved.font_style,
                 saved.font_width / std::abs(p.area[2] - p.area[0]),
                 saved.font_height / std::abs(p.area[3] - p.area[1]));
  draw::set_clip(draw::state().units[0], draw::state().units[1], draw::state().units[2],
                 draw::state().units[3]);
  f();
  draw::restore_state(saved);
}

void note_set(const char* what, int set, int n) {
  draw::note(std::string("pg ") + what + " set " + std::to_string(set) + " points " +
             std::to_string(n));
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string label_of(double v, int decimals) {
  if (std::abs(v) < 1e-300) v = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::max(0, decimals), v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0" || (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos))
    s.erase(0, 1);
  return s;
}

std::string decade_label(int k) {
  if (k < 0 || k > 4) return "1E" + std::to_string(k);
  return label_of(std::pow(10.0, k), 0);
}

}  // namespace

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
  if (p.xlog && (x1 <= 0 || x2 <= 0)) return false;
  if (p.ylog && (y1 <= 0 || y2 <= 0)) return false;
  p.units[0] = x1;
  p.units[1] = y1;
  p.units[2] = x2;
  p.units[3] = y2;
  p.y_axis_set = p.x_axis_set = false;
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
  set_of(p.nsets);
}

int plot_kind() { return plot().kind; }

void set_style(int set, int line_type, int marker_flag, int fill, int line_colour,
               int marker_colour) {
  SetStyle& s = set_of(set);
  s.line_type = line_type;
  s.marker_flag = marker_flag;
  s.fill = fill;
  s.line_colour = line_colour;
  s.marker_colour = marker_colour;
}

void set_marker(int set, int symbol) { set_of(set).marker = symbol; }

SetStyle style(int set) { return set_of(set); }

namespace {

void markers_of(const SetStyle& st, const float* x, const float* y, int n) {
  draw::set_colour(st.marker_colour);
  draw::set_line_type(0);
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) continue;
    draw::marker(static_cast<float>(sx(x[k])), static_cast<float>(sy(y[k])), st.marker);
  }
}

}  // namespace

void scatter_plot(const float* x, const float* y, int n, int set) {
  if (n < 1 || !x || !y) return;
  const SetStyle st = set_of(set);
  note_set("markers", set, n);
  if (st.marker == 0) return;
  in_plot_units([&] { markers_of(st, x, y, n); });
}

void line_plot(const float* x, const float* y, int n, int set) {
  if (n < 1 || !x || !y) return;
  const SetStyle st = set_of(set);
  note_set("line", set, n);
  in_plot_units([&] {
    if (st.line_type >= 0) {
      draw::set_colour(st.line_colour);
      draw::set_line_type(st.line_type);
      std::vector<float> px, py;
      auto flush = [&] {
        if (px.size() >= 2) draw::polyline(px.data(), py.data(), static_cast<int>(px.size()));
        px.clear();
        py.clear();
      };
      for (int k = 0; k < n; ++k) {
        if (!std::isfinite(x[k]) || !std::isfinite(y[k])) {
          flush();
          continue;
        }
        px.push_back(static_cast<float>(sx(x[k])));
        py.push_back(static_cast<float>(sy(y[k])));
      }
      flush();
    }
    if (st.marker_flag != 0 && st.marker != 0) markers_of(st, x, y, n);
  });
}

void error_bars(const float* x, const float* ylow, const float* yhigh, int n) {
  if (n < 1 || !x || !ylow || !yhigh) return;
  draw::note("pg errorbars points " + std::to_string(n));
  in_plot_units([&] {
    const draw::State& s = draw::state();
    float cap = 0.004f * std::abs(s.units[2] - s.units[0]);
    for (int k = 0; k < n; ++k) {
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
  if (lo > hi) std::swap(lo, hi);
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return out;
  if (target < 1) target = 1;
  const double eps = (hi - lo) * 1e-6;
  if (log && lo > 0) {
    int k0 = static_cast<int>(std::floor(std::log10(lo) + 1e-9));
    int k1 = static_cast<int>(std::ceil(std::log10(hi) - 1e-9));
    int majors = 0;
    for (int k = k0; k <= k1; ++k) {
      double v = std::pow(10.0, k);
      if (v >= lo * (1 - 1e-6) && v <= hi * (1 + 1e-6)) ++majors;
    }
    if (majors >= 2 && k1 - k0 <= 400) {
      for (int k = k0; k <= k1; ++k) {
        for (int j = 1; j <= 9; ++j) {
          double v = j * std::pow(10.0, k);
          if (v < lo * (1 - 1e-6) || v > hi * (1 + 1e-6)) continue;
          Tick t;
          t.value = v;
          t.major = j == 1;
          if (t.major) t.label = decade_label(k);
          out.push_back(t);
        }
      }
      return out;
    }
    // Less than a decade shown: a linear graduation of the values.
  }
  double raw = (hi - lo) / target;
  int e = static_cast<int>(std::floor(std::log10(raw)));
  double base = std::pow(10.0, e);
  double m = raw / base;
  int mult = m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10;
  if (mult == 10) {
    mult = 1;
    ++e;
    base *= 10;
  }
  double step = mult * base;
  int minors = mult == 2 ? 4 : 5;
  double minor = step / minors;
  int decimals = -e;
  long long i0 = static_cast<long long>(std::ceil((lo - eps) / minor));
  long long i1 = static_cast<long long>(std::floor((hi + eps) / minor));
  if (i1 - i0 > 100000) return out;
  for (long long i = i0; i <= i1; ++i) {
    Tick t;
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
  double tx = (sx(px) - sx(p.units[0])) / (sx(p.units[2]) - sx(p.units[0]));
  double ty = (sy(py) - sy(p.units[1])) / (sy(p.units[3]) - sy(p.units[1]));
  wx = static_cast<float>(b.l + tx * (b.r - b.l));
  wy = static_cast<float>(b.b + ty * (b.t - b.b));
}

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

namespace {

bool has(std::string_view options, char c) {
  for (char o : options)
    if (std::toupper(static_cast<unsigned char>(o)) == c) return true;
  return false;
}

// The widest number label of the y scale, in world x units.
double widest_y_label() {
  const Plot& p = plot();
  double w = 0;
  for (const Tick& t : graduations(p.units[1], p.units[3], p.ylog))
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
  const double dir = (b.t > b.b ? 1 : -1);
  const double major = 0.015 * std::abs(saved.units[3] - saved.units[1]) * dir;
  const bool inward = has(options, 'I');
  draw::line(static_cast<float>(b.l), static_cast<float>(y0), static_cast<float>(b.r),
             static_cast<float>(y0));
  std::vector<Tick> ticks = graduations(p.units[0], p.units[2], p.xlog);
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
      draw::set_line_type(saved.line_type);
    }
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
  to_world(p.y_axis_set ? p.y_axis_x : p.units[0], p.units[1], wx, wy);
  const double x0 = wx;
  const double dir = (b.r > b.l ? 1 : -1);
  const double major = 0.012 * std::abs(saved.units[2] - saved.units[0]) * dir;
  const bool inward = has(options, 'I');
  draw::line(static_cast<float>(x0), static_cast<float>(b.b), static_cast<float>(x0),
             static_cast<float>(b.t));
  draw::set_justify(draw::JustRight);
  draw::set_text_angle(p.y_angle);
  for (const Tick& t : graduations(p.units[1], p.units[3], p.ylog)) {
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

void title(std::string_view text, std::string_view code) {
  std::string t = trimmed(text);
  if (t.empty() || code.empty()) return;
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
  if (c != 'L' && c != 'C' && c != 'R') return;
  const draw::State saved = draw::state();
  Box b = world_box();
  double dir = b.t > b.b ? 1 : -1;
  double y = b.t + 1.2 * char_h() * dir;
  double x = c == 'L' ? b.l : c == 'R' ? b.r : (b.l + b.r) / 2;
  draw::set_justify(c == 'L' ? draw::JustLeft : c == 'R' ? draw::JustRight : draw::JustCentre);
  draw::set_text_angle(0);
  draw::text(static_cast<float>(x), static_cast<float>(y), t);
  draw::restore_state(saved);
}

void x_label(std::string_view text, std::string_view code) {
  std::string t = trimmed(text);
  if (t.empty() || code.empty()) return;
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
  if (c != 'L' && c != 'C' && c != 'R') return;
  const draw::State saved = draw::state();
  Box b = world_box();
  double dir = b.t > b.b ? 1 : -1;
  // Below the tick marks and the numbers.
  double y = b.b - (0.015 * std::abs(saved.units[3] - saved.units[1]) + 2.6 * char_h()) * dir;
  double x = c == 'L' ? b.l : c == 'R' ? b.r : (b.l + b.r) / 2;
  draw::set_justify(c == 'L' ? draw::JustLeft : c == 'R' ? draw::JustRight : draw::JustCentre);
  draw::set_text_angle(0);
  draw::text(static_cast<float>(x), static_cast<float>(y), t);
  draw::restore_state(saved);
}

void y_label(std::string_view text, std::string_view code) {
  std::string t = trimmed(text);
  if (t.empty() || code.size() < 2) return;
  char where = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
  char how = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
  if ((where != 'T' && where != 'C' && where != 'B') || (how != 'V' && how != 'R' && how != '9'))
    return;
  const draw::State saved = draw::state();
  Box b = world_box();
  double dir = b.r > b.l ? 1 : -1;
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
  if (st.line_type >= 0) {
    draw::set_colour(st.line_colour);
    draw::set_line_type(st.line_type);
    draw::line(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + len),
               static_cast<float>(y));
  }
  if (st.marker != 0 && (st.marker_flag != 0 || st.line_type < 0)) {
    draw::set_colour(st.marker_colour);
    draw::set_line_type(0);
    draw::marker(static_cast<float>(x + len / 2), static_cast<float>(y), st.marker);
  }
  draw::restore_state(saved);
  return x + len + char_w();
}

}  // namespace

void legend_entry(int set, float x, float y, std::string_view text) {
  const draw::State& s = draw::state();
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
  double row = 1.5 * char_h() * (U3 > U1 ? 1 : -1);
  double y = top - row / 2;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    if ((row > 0 && y < bottom) || (row < 0 && y > bottom)) break;
    legend_entry(static_cast<int>(k) + 1, static_cast<float>(x), static_cast<float>(y), labels[k]);
    y -= row;
  }
}

void border() {
  const draw::State saved = draw::state();
  Box b = world_box();
  draw::set_fill(draw::FillOutline);
  draw::rectangle(static_cast<float>(b.l), static_cast<float>(b.b), static_cast<float>(b.r),
                  static_cast<float>(b.t));
  draw::restore_state(saved);
}

void reset() { plot() = Plot{}; }

}  // namespace pg

namespace pg {

namespace {

// The node values of the two triangles of cell (i, j) (0-based) with their
// positions in grid steps: lower-right triangle and upper-left triangle.
struct Tri {
  float x[3], y[3], z[3];
};

template <class F>
void for_each_triangle(const float* z, int nx, int ny, F&& f) {
  const Plot& p = plot();
  const double dx = (p.units[2] - p.units[0]) / static_cast<double>(nx - 1);
  const double dy = (p.units[3] - p.units[1]) / static_cast<double>(ny - 1);
  auto X = [&](int i) { return static_cast<float>(p.units[0] + i * dx); };
  auto Y = [&](int j) { return static_cast<float>(p.units[1] + j * dy); };
  auto Z = [&](int i, int j) { return z[static_cast<std::size_t>(j) * nx + i]; };
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      Tri a{{X(i), X(i + 1), X(i + 1)}, {Y(j), Y(j), Y(j + 1)}, {Z(i, j), Z(i + 1, j), Z(i + 1, j + 1)}};
      Tri b{{X(i), X(i + 1), X(i)}, {Y(j), Y(j + 1), Y(j + 1)}, {Z(i, j), Z(i + 1, j + 1), Z(i, j + 1)}};
      f(a);
      f(b);
    }
}

// The segment where the plane of the triangle meets the level, if any.
bool level_segment(const Tri& t, float level, float s[4]) {
  int n = 0;
  for (int e = 0; e < 3 && n < 2; ++e) {
    const int a = e, b = (e + 1) % 3;
    const float za = t.z[a], zb = t.z[b];
    if (!std::isfinite(za) || !std::isfinite(zb)) return false;
    const bool above_a = za >= level, above_b = zb >= level;
    if (above_a == above_b) continue;
    const float w = (level - za) / (zb - za);
    s[2 * n] = t.x[a] + w * (t.x[b] - t.x[a]);
    s[2 * n + 1] = t.y[a] + w * (t.y[b] - t.y[a]);
    ++n;
  }
  return n == 2;
}

// The part of the triangle where lo <= z < hi (hi may be +inf) as a polygon.
int band_polygon(const Tri& t, float lo, float hi, float* px, float* py) {
  float x[8], y[8], z[8];
  int n = 3;
  for (int k = 0; k < 3; ++k) {
    x[k] = t.x[k];
    y[k] = t.y[k];
    z[k] = t.z[k];
  }
  auto clip = [&](float level, bool keep_above) {
    float ox[8], oy[8], oz[8];
    int m = 0;
    for (int k = 0; k < n; ++k) {
      const int l = (k + 1) % n;
      const bool ink = keep_above ? z[k] >= level : z[k] <= level;
      const bool inl = keep_above ? z[l] >= level : z[l] <= level;
      if (ink && m < 8) {
        ox[m] = x[k];
        oy[m] = y[k];
        oz[m++] = z[k];
      }
      if (ink != inl && m < 8) {
        const float w = (level - z[k]) / (z[l] - z[k]);
        ox[m] = x[k] + w * (x[l] - x[k]);
        oy[m] = y[k] + w * (y[l] - y[k]);
        oz[m++] = level;
      }
    }
    n = m;
    for (int k = 0; k < n; ++k) {
      x[k] = ox[k];
      y[k] = oy[k];
      z[k] = oz[k];
    }
  };
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(z[k])) return 0;
  clip(lo, true);
  if (n >= 3 && std::isfinite(hi)) clip(hi, false);
  for (int k = 0; k < n; ++k) {
    px[k] = x[k];
    py[k] = y[k];
  }
  return n >= 3 ? n : 0;
}

}  // namespace

std::vector<float> contour_segments(const float* z, int nx, int ny, float level) {
  std::vector<float> out;
  if (!z || nx < 2 || ny < 2) return out;
  for_each_triangle(z, nx, ny, [&](const Tri& t) {
    float s[4];
    if (level_segment(t, level, s)) out.insert(out.end(), s, s + 4);
  });
  return out;
}

void contour_lines(const float* z, int nx, int ny, const std::vector<float>& levels) {
  if (!z || nx < 2 || ny < 2 || levels.empty()) return;
  in_plot_units([&] {
    for (std::size_t k = 0; k < levels.size(); ++k) {
      const SetStyle st = set_of(static_cast<int>(k) + 1);
      const std::vector<float> seg = contour_segments(z, nx, ny, levels[k]);
      draw::note("pg contour level " + std::to_string(k + 1) + " segments " + std::to_string(seg.size() / 4));
      draw::set_colour(st.line_colour);
      draw::set_line_type(st.line_type < 0 ? 0 : st.line_type);
      for (std::size_t s = 0; s + 3 < seg.size(); s += 4) draw::line(seg[s], seg[s + 1], seg[s + 2], seg[s + 3]);
    }
  });
}

void contour_fill(const float* z, int nx, int ny, const std::vector<float>& levels) {
  if (!z || nx < 2 || ny < 2 || levels.empty()) return;
  std::vector<std::size_t> order(levels.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return levels[a] < levels[b]; });
  in_plot_units([&] {
    draw::set_fill(draw::FillSolid);
    for (std::size_t r = 0; r < order.size(); ++r) {
      const std::size_t k = order[r];
      const float lo = levels[k];
      const float hi = r + 1 < order.size() ? levels[order[r + 1]] : std::numeric_limits<float>::infinity();
      std::vector<std::vector<float>> polys;
      for_each_triangle(z, nx, ny, [&](const Tri& t) {
        float px[8], py[8];
        const int n = band_polygon(t, lo, hi, px, py);
        if (n == 0) return;
        std::vector<float> v(px, px + n);
        v.insert(v.end(), py, py + n);
        polys.push_back(std::move(v));
      });
      draw::note("pg fill level " + std::to_string(k + 1) + " polygons " + std::to_string(polys.size()));
      draw::set_colour(set_of(static_cast<int>(k) + 1).line_colour);
      for (const auto& v : polys) {
        const int n = static_cast<int>(v.size() / 2);
        draw::polygon(v.data(), v.data() + n, n);
      }
    }
  });
}

void surface_3d(const float* z, int nx, int ny, float zlo, float zhi, float azimuth, float elevation,
                const std::vector<float>& levels) {
  if (!z || nx < 2 || ny < 2) return;
  const double az = azimuth * M_PI / 180.0, el = elevation * M_PI / 180.0;
  const double zr = (zhi > zlo) ? zhi - zlo : 1.0;
  // Node (u, v, w) in unit cube coordinates to the projected plane.
  auto project = [&](double u, double v, double w, float& X, float& Y) {
    const double cu = u - 0.5, cv = v - 0.5, cw = w - 0.5;
    const double xr = cu * std::cos(az) + cv * std::sin(az);
    const double yr = -cu * std::sin(az) + cv * std::cos(az);
    X = static_cast<float>(xr);
    Y = static_cast<float>(cw * std::cos(el) + yr * std::sin(el));
  };
  const draw::State saved = draw::state();
  const Plot& p = plot();
  const auto fa = plot_area_of(saved);
  if (!draw::set_area(fa[0], fa[1], fa[2], fa[3]) || !draw::set_units(-0.9f, -0.9f, 0.9f, 0.9f)) {
    draw::restore_state(saved);
    return;
  }
  auto node = [&](int i, int j, float& X, float& Y) {
    const float v = z[static_cast<std::size_t>(j) * nx + i];
    project(i / double(nx - 1), j / double(ny - 1), std::isfinite(v) ? (v - zlo) / zr : 0.0, X, Y);
  };
  draw::note("pg surface " + std::to_string(nx) + " x " + std::to_string(ny));
  std::vector<float> px, py;
  for (int j = 0; j < ny; ++j) {
    px.assign(static_cast<std::size_t>(nx), 0);
    py.assign(static_cast<std::size_t>(nx), 0);
    for (int i = 0; i < nx; ++i) node(i, j, px[i], py[i]);
    draw::polyline(px.data(), py.data(), nx);
  }
  for (int i = 0; i < nx; ++i) {
    px.assign(static_cast<std::size_t>(ny), 0);
    py.assign(static_cast<std::size_t>(ny), 0);
    for (int j = 0; j < ny; ++j) node(i, j, px[j], py[j]);
    draw::polyline(px.data(), py.data(), ny);
  }
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const std::vector<float> seg = contour_segments(z, nx, ny, levels[k]);
    draw::set_colour(set_of(static_cast<int>(k) + 1).line_colour);
    const double w = (levels[k] - zlo) / zr;
    for (std::size_t s = 0; s + 3 < seg.size(); s += 4) {
      float X1, Y1, X2, Y2;
      const double u1 = (seg[s] - p.units[0]) / (p.units[2] - p.units[0]);
      const double v1 = (seg[s + 1] - p.units[1]) / (p.units[3] - p.units[1]);
      const double u2 = (seg[s + 2] - p.units[0]) / (p.units[2] - p.units[0]);
      const double v2 = (seg[s + 3] - p.units[1]) / (p.units[3] - p.units[1]);
      project(u1, v1, w, X1, Y1);
      project(u2, v2, w, X2, Y2);
      draw::line(X1, Y1, X2, Y2);
    }
  }
  draw::restore_state(saved);
}

}  // namespace pg
