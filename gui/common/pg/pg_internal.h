// Inside of the presentation graphics: shared by its sources only.
#pragma once

#include <functional>

namespace pg::detail {

// Runs `f` with the drawing narrowed to the plot area, in scaled plot units
// (logarithms on a log scale), clipped to it, with the font scaled so that
// characters and markers keep their size; the state is restored afterwards.
void in_plot_units(const std::function<void()>& f);
// The plot area (fractions of the drawing area) and units (x1, y1, x2, y2),
// and a value on the scale of each axis.
const float* plot_area();
const float* plot_units();
double scaled_x(double v);
// The radius that fills the plot area of polar charts (start 1).
float& polar_rmax();
double scaled_y(double v);

}  // namespace pg::detail
