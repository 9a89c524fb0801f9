// Graduations of both axes, the frame's data limits and scales, and the
// drawing of the frame, its ticks and labels.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "plotting/plotting.h"
#include "shell/macros.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;

namespace {

// Chooses the graduations of both axes and draws the frame, ticks and labels from them.
// new_graduations hands the shared plotting variables of each axis to graduate, which settles
// step, count and end values, and then derives the frame limits and scales. new_trace_cadre reads
// those results, so the graduations have to be up to date before it runs. It places major ticks,
// minor ticks and labels in one pass per axis and leaves the minor ticks outside the first and
// last graduation to draw_extra_minor_tics. This constant is the tolerance for rounding in the
// float comparisons.
constexpr float epsilon = 1.0e-6f;

// Lets one routine serve both axes. The reference members are the shared plotting variables
// themselves, so graduate writes its results straight into them; the plain members are copies that
// are only read. It is filled by position, so the order of the members must match the two lists in
// new_graduations.
struct Axis {
  bool& automatic;
  int& count;
  bool start_auto, end_auto;
  float start_user, end_user, view_min, view_max;
  float& step;
  float& first;
  float& last;
  float& frame_min;
  float& frame_max;
};

// Takes one of three ways. A manual count divides the range evenly, two automatic ends leave
// everything to graduations_automatiques, and the rest combines the automatic step with the given
// ends. A manual setting with a count of 0 or less falls through to the last two.
void graduate(Axis a) {
  if (!a.automatic && a.count > 0) {
    const float s = a.start_auto ? a.view_min : a.start_user;
    const float e = a.end_auto ? a.view_max : a.end_user;
    // From 10 to 60 with a count of 5, the step is 10. Nothing is rounded here, so the labels may
    // need decimals.
    a.step = (e - s) / static_cast<float>(a.count);
    a.first = s, a.last = e;
  } else if (a.start_auto && a.end_auto) {
    graduations_automatiques(a.view_min, a.view_max, a.step, a.count, a.first, a.last);
  } else {
    // One end given: the automatic step of the view, counted from the given
    // start, or up to the given end.
    float first = 0, last = 0;
    // Only the step is kept as it comes; the count is worked out again below, since a given start
    // need not lie on a round value. For a view from 15 to 78 with 15 given, the step is 10 and
    // the automatic end 80, so seven intervals are counted and the last graduation becomes 85.
    graduations_automatiques(a.view_min, a.view_max, a.step, a.count, first, last);
    const float lo = a.start_auto ? first : a.start_user;
    const float hi = a.end_auto ? last : a.end_user;
    a.first = lo;
    a.count = 0;
    while (a.step > 0 && lo + static_cast<float>(a.count) * a.step < hi - epsilon * std::fabs(hi) && a.count < 1000)
      ++a.count;
    // Keeps at least one interval, even when the step is not positive or the given ends are
    // reversed.
    a.count = std::max(a.count, 1);
    a.last = a.end_auto ? lo + static_cast<float>(a.count) * a.step : hi;
  }
  // An automatic end widens the frame to the outer graduation, while a given end keeps the limit
  // of the view.
  a.frame_min = a.start_auto ? a.first : a.view_min;
  a.frame_max = a.end_auto ? a.last : a.view_max;
}

// The decimals the labels of an axis need (at most 4) and the label text.
int label_decimals(float first, float step, int count) {
  // The most demanding tick decides for the whole axis, so all its labels carry the same number of
  // decimals.
  int d = 0;
  for (int k = 0; k <= count; ++k) d = std::max(d, macros::determ_format(first + static_cast<float>(k) * step, 4));
  return d;
}

float width_of(int units) { return 0.001f * static_cast<float>(units); }
float length_of(int units) { return 0.0025f * static_cast<float>(units); }

// A size of 0 or less counts as 12, which gives a height of 0.024.
float font_height(const vp::Settings::Font& f) { return 0.002f * static_cast<float>(f.size > 0 ? f.size : 12); }

}  // namespace

// Without decimals the value is rounded to the nearest integer, so 19.999998 is labelled 20 rather
// than cut to 19.
std::string tick_label(float v, int decimals) {
  if (decimals <= 0) return std::to_string(brtl::nint(v));
  std::string t(brtl::trim(brtl::fmt::edit_f(v, 16, decimals)));
  // A value that rounds to zero is labelled without a sign ("-0.00" from
  // -1e-9 on a scan from -0.05 to 0.05).
  if (!t.empty() && t[0] == '-' && t.find_first_not_of("-0.") == std::string::npos) t.erase(0, 1);
  return t;
}

// Divides the range into about ten parts and rounds the step up to 1, 2, 3 or 4 times a power of
// ten. From 0 to 2500 the raw step is 250, the power 100 and the ratio 2.5, so the step becomes
// 300 and nine intervals end at 2700. The first graduation is rounded down to a multiple of the
// power, not of the step.
void graduations_automatiques(float vmin, float vmax, float& step, int& count, float& first, float& last) {
  step = 0.1f * (vmax - vmin);
  // Written as a negated comparison so that NaN lands here too, along with equal and reversed
  // limits. The logarithm below needs a positive, finite step.
  if (!(step > 0.0f) || !std::isfinite(step)) {
    // No range to divide: one interval of the given width.
    step = 1.0f, count = 1, first = vmin, last = vmin + 1.0f;
    return;
  }
  int e = static_cast<int>(std::lround(std::log10(step)));
  int k = 0;
  // Small ranges are multiplied by ten until the power is at least 10, and the results are divided
  // back at the end. For 0 to 1, two rounds give 0 to 100 with a step of 10, which returns as 0.1.
  // The limit of 40 rounds ends the loop for extremely small ranges.
  while (e < 1 && k < 40) {
    ++k;
    vmin *= 10.0f, vmax *= 10.0f;
    step = 0.1f * (vmax - vmin);
    e = static_cast<int>(std::lround(std::log10(step)));
  }
  const float p = std::pow(10.0f, static_cast<float>(e));
  const float r = step / p;
  float m = std::trunc(r);
  // Rounds up only for a real remainder, so a ratio that exceeds a whole number merely through
  // float rounding does not push the step to the next multiple.
  if (r - m > epsilon) m += 1.0f;
  step = m * p;
  first = p * std::floor(vmin / p);
  count = 0;
  while (first + static_cast<float>(count) * step < vmax && count < 1000) ++count;
  last = first + static_cast<float>(count) * step;
  if (k > 0) {
    const float f = std::pow(10.0f, static_cast<float>(k));
    step /= f, first /= f, last /= f;
  }
}

void new_graduations() {
  graduate({x_grad_automatic, nb_x_grad, x_start_auto, x_end_auto, x_grad_start_user, x_grad_end_user, x_min_plot,
            x_max_plot, x_grad_step, x_grad_first, x_grad_last, x_frame_min, x_frame_max});
  graduate({y_grad_automatic, nb_y_grad, y_start_auto, y_end_auto, y_grad_start_user, y_grad_end_user, y_min_plot,
            y_max_plot, y_grad_step, y_grad_first, y_grad_last, y_frame_min, y_frame_max});
  const float dx = x_frame_max - x_frame_min, dy = y_frame_max - y_frame_min;
  // A frame without extent gets a scale of 0 instead of a division by zero.
  x_scale = dx != 0.0f ? frame_width / dx : 0.0f;
  y_scale = dy != 0.0f ? frame_height / dy : 0.0f;
}

// Draws with y growing downwards: ticks on the bottom side go to smaller y and those on the top
// side to larger y, so both point into the frame.
void new_trace_cadre() {
  const vp::Settings& s = vp::settings;
  // Entry 0 is the line width of the frame. Entries 1 and 2 are the widths of the major ticks in x
  // and y, 3 and 4 those of the minor ticks, and 5 to 8 the matching lengths in the same order. A
  // width of 0 leaves that element out.
  const auto& ff = s.frame_features;
  const int frame_color = s.frame_color;
  const float xr = x_max_plot - x_min_plot, yr = y_max_plot - y_min_plot;
  // The number is that of the parts between two major ticks, so 5 draws four minor ticks and 1
  // draws none. The floor of 1 also keeps it usable as a divisor.
  x_minor_nb = std::max(x_minor_nb, 1), y_minor_nb = std::max(y_minor_nb, 1);

  realwin::new_pen(frame_color, 0, width_of(ff[0]));
  if (ff[0] != 0) {
    if (frame_side_top) realwin::draw_line(frame_left, frame_top, frame_right, frame_top);
    if (frame_side_right) realwin::draw_line(frame_right, frame_top, frame_right, frame_bottom);
    if (frame_side_bottom) realwin::draw_line(frame_right, frame_bottom, frame_left, frame_bottom);
    if (frame_side_left) realwin::draw_line(frame_left, frame_bottom, frame_left, frame_top);
  }

  // X axis.
  const int xd = label_decimals(x_grad_first, x_grad_step, nb_x_grad);
  const auto& xfont = s.fonts[3];
  auto x_pos = [&](int k) {
    // With both ends automatic the frame runs exactly from the first to the last graduation, so
    // equal shares of its width are enough. Otherwise the value is placed within the view: 20 in a
    // view from 10 to 60 lies at a fifth of the width.
    if (x_start_auto && x_end_auto) return nb_x_grad > 0 ? static_cast<float>(k) * frame_width / static_cast<float>(nb_x_grad) : 0.0f;
    return xr != 0.0f ? ((x_grad_first + static_cast<float>(k) * x_grad_step) - x_min_plot) / xr * frame_width : 0.0f;
  };
  const float x_spacing = x_pos(1) - x_pos(0);
  for (int k = 0; k <= nb_x_grad; ++k) {
    const float x = frame_left + x_pos(k);
    if (ff[1] != 0) {
      realwin::new_pen(frame_color, 0, width_of(ff[1]));
      if (s.grid_x) {
        realwin::draw_line(x, frame_bottom, x, frame_top);
      } else {
        if (frame_side_bottom) realwin::draw_line(x, frame_bottom, x, frame_bottom - length_of(ff[5]));
        if (frame_side_top) realwin::draw_line(x, frame_top, x, frame_top + length_of(ff[5]));
      }
    }
    // Minor ticks are set backwards from the current major tick, so the first one has none to draw
    // and each interval is filled once.
    if (k >= 1 && x_minor_nb != 1 && ff[3] != 0) {
      realwin::new_pen(frame_color, 0, width_of(ff[3]));
      for (int j = 1; j < x_minor_nb; ++j) {
        const float xm = x - static_cast<float>(j) / static_cast<float>(x_minor_nb) * x_spacing;
        if (frame_side_bottom) realwin::draw_line(xm, frame_bottom, xm, frame_bottom - length_of(ff[7]));
        if (frame_side_top) realwin::draw_line(xm, frame_top, xm, frame_top + length_of(ff[7]));
      }
    }
    if (write_x_grad) {
      const std::string t = tick_label(x_grad_first + static_cast<float>(k) * x_grad_step, xd);
      realwin::select_font(xfont.face, font_height(xfont), xfont.italic, xfont.bold);
      // Centres the label by counting 0.01 for each character: "100" starts 0.015 to the left of
      // its tick.
      realwin::write_text(t, x - 0.01f * static_cast<float>(t.size()) * 0.5f, frame_bottom + 0.02f, 0);
    }
  }
  if (x_minor_nb != 1 && x_extra_minor && ff[3] != 0) draw_extra_minor_tics("x", x_spacing);

  // Y axis.
  const int yd = label_decimals(y_grad_first, y_grad_step, nb_y_grad);
  const auto& yfont = s.fonts[4];
  // Starts at the frame and moves left with each label, ending at the start of the label that
  // reaches furthest out.
  y_labels_left = frame_left;
  auto y_pos = [&](int k) {
    if (y_start_auto && y_end_auto) return nb_y_grad > 0 ? static_cast<float>(k) * frame_height / static_cast<float>(nb_y_grad) : 0.0f;
    return yr != 0.0f ? ((y_grad_first + static_cast<float>(k) * y_grad_step) - y_min_plot) / yr * frame_height : 0.0f;
  };
  const float y_spacing = y_pos(1) - y_pos(0);
  for (int k = 0; k <= nb_y_grad; ++k) {
    const float pos = y_pos(k), y = frame_bottom - pos;
    const float v = y_grad_first + static_cast<float>(k) * y_grad_step;
    if (write_y_grad && (v >= 0.0f || s.write_y_negative_graduations)) {
      const std::string t = tick_label(v, yd);
      realwin::select_font(yfont.face, font_height(yfont), yfont.italic, yfont.bold);
      // The estimate from the characters' count is too narrow for the wide
      // digits of some faces: the label never ends under the frame line.
      const float measured = frame_left - 0.01f - realwin::get_text_extent(t);
      // Without measure_labels the position further left wins. Four characters at size 12 give an
      // estimate of 0.044 left of the frame, used unless the measured text needs more.
      const float x = measure_labels ? measured
                                     : std::min(measured, frame_left - 0.02f - 0.0005f * static_cast<float>(t.size()) *
                                                                               static_cast<float>(yfont.size));
      y_labels_left = std::min(y_labels_left, x);
      realwin::write_text(t, x, frame_bottom - pos - 0.015f, 0);
    }
    if (ff[2] != 0) {
      realwin::new_pen(frame_color, 0, width_of(ff[2]));
      if (s.grid_y) {
        realwin::draw_line(frame_left, y, frame_right, y);
      } else {
        if (frame_side_left) realwin::draw_line(frame_left, y, frame_left + length_of(ff[6]), y);
        if (frame_side_right) realwin::draw_line(frame_right, y, frame_right - length_of(ff[6]), y);
      }
    }
    if (k >= 1 && y_minor_nb != 1 && ff[4] != 0) {
      realwin::new_pen(frame_color, 0, width_of(ff[4]));
      for (int j = 1; j < y_minor_nb; ++j) {
        const float ym = frame_bottom - (pos - static_cast<float>(j) / static_cast<float>(y_minor_nb) * y_spacing);
        if (frame_side_left) realwin::draw_line(frame_left, ym, frame_left + length_of(ff[8]), ym);
        if (frame_side_right) realwin::draw_line(frame_right, ym, frame_right - length_of(ff[8]), ym);
      }
    }
  }
  if (y_minor_nb != 1 && y_extra_minor && ff[4] != 0) draw_extra_minor_tics("y", y_spacing);
}

// Continues the minor ticks before the first and after the last major tick, as far as the frame
// reaches. That space exists when a graduation does not fall on the frame's edge. An axis name
// other than "x" or "y" draws nothing.
void draw_extra_minor_tics(std::string_view axis, float spacing) {
  const auto& ff = vp::settings.frame_features;
  const float xr = x_max_plot - x_min_plot, yr = y_max_plot - y_min_plot;
  if (spacing <= 0.0f || xr == 0.0f || yr == 0.0f) return;
  if (axis == "x") {
    realwin::new_pen(vp::settings.frame_color, 0, width_of(ff[3]));
    const float len = length_of(ff[7]);
    auto tick = [&](float x) {
      if (frame_side_bottom) realwin::draw_line(x, frame_bottom, x, frame_bottom - len);
      if (frame_side_top) realwin::draw_line(x, frame_top, x, frame_top + len);
    };
    const float x0 = frame_left + (x_grad_first - x_min_plot) / xr * frame_width;
    for (int j = 1; j < x_minor_nb; ++j) {
      const float x = x0 - static_cast<float>(j) / static_cast<float>(x_minor_nb) * spacing;
      if (x >= frame_left) tick(x);
    }
    const float x1 = frame_left + (x_grad_last - x_min_plot) / xr * frame_width;
    for (int j = 1; j < x_minor_nb; ++j) {
      const float x = x1 + static_cast<float>(j) / static_cast<float>(x_minor_nb) * spacing;
      // The positions only move further right, so the first one outside ends the work for this
      // axis.
      if (x > frame_right) return;
      tick(x);
    }
  } else if (axis == "y") {
    realwin::new_pen(vp::settings.frame_color, 0, width_of(ff[4]));
    const float len = length_of(ff[8]);
    auto tick = [&](float y) {
      if (frame_side_left) realwin::draw_line(frame_left, y, frame_left + len, y);
      if (frame_side_right) realwin::draw_line(frame_right, y, frame_right - len, y);
    };
    // Measures from the top of the frame, because larger values have smaller y.
    auto y_of = [&](float g) { return frame_top + (y_max_plot - g) / yr * frame_height; };
    for (int j = 1; j < y_minor_nb; ++j) {
      const float y = y_of(y_grad_first) + static_cast<float>(j) / static_cast<float>(y_minor_nb) * spacing;
      // Leaves only this loop; the ticks above the last graduation still have to be drawn.
      if (y > frame_bottom) break;
      tick(y);
    }
    for (int j = 1; j < y_minor_nb; ++j) {
      const float y = y_of(y_grad_last) - static_cast<float>(j) / static_cast<float>(y_minor_nb) * spacing;
      if (y < frame_top) return;
      tick(y);
    }
  }
}

}  // namespace vireo::plotting
