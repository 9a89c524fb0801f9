// Bar, pie and polar charts of the presentation graphics.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "draw.h"
#include "pg/pg.h"
#include "pg/pg_internal.h"

namespace pg {

namespace {

// Runs `f` in units that are equally long across and up, with the origin in
// the middle of the plot area and its smaller half-side `half` units long.
void in_square_units(float half, const std::function<void()>& f) {
  // The box handed over is square; keeping the proportions widens it to the shape of the plot
  // area, so circles drawn in these units stay round.
  detail::in_plot_area(-half, -half, half, half, true, f);
}

}  // namespace

void bars(const float* values, int n, int set, int nsets) {
  if (!values || n < 1 || set < 1 || nsets < 1 || set > nsets) return;
  draw::note("pg bars set " + std::to_string(set) + " points " + std::to_string(n));
  // Taken before the callback runs, since the callback changes the current colour for the fill.
  const draw::Rgb outline = draw::state().colour;
  const SetStyle st = style(set);
  detail::in_plot_units([&] {
    const draw::State& s = draw::state();
    const float x0 = s.units[0], x1 = s.units[2];
    // Units 2..10 up give a base of 2, units -5..10 a base of 0; the inner min allows for limits
    // given in descending order.
    const float base = std::max(std::min(s.units[1], s.units[3]), 0.f);
    const float slot = (x1 - x0) / n;
    // A tenth of the slot stays free at either end and the sets share the rest: x 0..10 with n 5
    // and nsets 2 gives slots of 2 and bars 0.8 wide, starting at 0.2 and 1.0 in the first slot.
    const float width = 0.8f * slot / nsets;
    for (int k = 0; k < n; ++k) {
      // Leaves the slot empty; later bars keep their places.
      if (!std::isfinite(values[k])) continue;
      float left = x0 + k * slot + 0.1f * slot + (set - 1) * width;
      draw::set_fill(draw::FillSolid);
      draw::set_colour(st.line_colour);
      draw::rectangle(left, base, left + width, values[k]);
      draw::set_fill(draw::FillOutline);
      draw::set_colour(outline);
      draw::rectangle(left, base, left + width, values[k]);
    }
  });
}

void pie(const float* values, int n, float start_angle) {
  if (!values || n < 1) return;
  double total = 0;
  for (int k = 0; k < n; ++k)
    if (values[k] > 0) total += values[k];
  if (!(total > 0)) return;
  draw::note("pg pie segments " + std::to_string(n));
  const draw::Rgb outline = draw::state().colour;
  // A radius of 1 in a half-side of 1.1 leaves a margin round the pie.
  in_square_units(1.1f, [&] {
    double a = start_angle;
    for (int k = 0; k < n; ++k) {
      // Skipped without turning the angle, but still counted by k, so later segments keep the
      // colour of their own set.
      if (!(values[k] > 0)) continue;
      double sweep = 360.0 * values[k] / total;
      // The segment as a polygon: the centre and points every degree or so.
      int steps = std::max(2, static_cast<int>(std::ceil(sweep)));
      // The centre is the first vertex, so a sweep of 90 degrees gives 92 vertices; the minimum of
      // two steps keeps a thin segment from shrinking to a bare triangle.
      std::vector<float> x{0}, y{0};
      for (int i = 0; i <= steps; ++i) {
        double t = (a + sweep * i / steps) * M_PI / 180;
        x.push_back(static_cast<float>(std::cos(t)));
        y.push_back(static_cast<float>(std::sin(t)));
      }
      draw::set_fill(draw::FillSolid);
      draw::set_colour(style(k + 1).line_colour);
      draw::polygon(x.data(), y.data(), static_cast<int>(x.size()));
      draw::set_fill(draw::FillOutline);
      draw::set_colour(outline);
      draw::polygon(x.data(), y.data(), static_cast<int>(x.size()));
      a += sweep;
    }
  });
}

void set_polar_units(float rmax) {
  // A refused radius leaves the earlier one in force.
  if (std::isfinite(rmax) && rmax > 0) detail::polar_rmax() = rmax;
}

void polar_frame(std::string_view options) {
  const bool numbers = options.find_first_of("Nn") != std::string_view::npos;
  in_square_units(detail::polar_rmax() * 1.1f, [&] {
    for (int k = 0; k < 12; ++k) {
      double t = k * 30 * M_PI / 180;
      draw::line(0, 0, static_cast<float>(detail::polar_rmax() * std::cos(t)), static_cast<float>(detail::polar_rmax() * std::sin(t)));
    }
    draw::set_justify(draw::JustLeft);
    for (const Tick& t : graduations(0, detail::polar_rmax(), false)) {
      // The graduation starts at zero, where a circle would have no extent.
      if (!t.major || t.value <= 0) continue;
      draw::circle(0, 0, static_cast<float>(t.value));
      if (numbers) draw::text(static_cast<float>(t.value), 0, t.label);
    }
  });
}

void polar_plot(const float* angle, const float* radius, int n, int set) {
  if (!angle || !radius || n < 1) return;
  const SetStyle st = style(set);
  draw::note("pg polar set " + std::to_string(set) + " points " + std::to_string(n));
  // The note above is written even for a set without a marker.
  if (st.marker == 0) return;
  in_square_units(detail::polar_rmax() * 1.1f, [&] {
    draw::set_colour(st.marker_colour);
    for (int k = 0; k < n; ++k) {
      double t = angle[k] * M_PI / 180;
      draw::marker(static_cast<float>(radius[k] * std::cos(t)),
                   static_cast<float>(radius[k] * std::sin(t)), st.marker);
    }
  });
}

}  // namespace pg
