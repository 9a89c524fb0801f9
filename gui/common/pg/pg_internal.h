// Inside of the presentation graphics: shared by its sources only.
#pragma once

#include <functional>

namespace pg::detail {

// Runs `f` with the drawing narrowed to the plot area and the world units
// (x0, y0)-(x1, y1), widened to the area's shape when `keep_proportions`,
// with the font scaled so that characters and markers keep their size; the
// state is restored afterwards.  Nothing runs when the units are refused.
void in_plot_area(double x0, double y0, double x1, double y1, bool keep_proportions,
                  const std::function<void()>& f);
// Runs `f` with the drawing narrowed to the plot area, in scaled plot units
// (logarithms on a log scale), clipped to it, with the font scaled so that
// characters and markers keep their size; the state is restored afterwards.
void in_plot_units(const std::function<void()>& f);
// The plot units (x1, y1, x2, y2) and a value on the scale of each axis.
const float* plot_units();
double scaled_x(double v);
// The radius that fills the plot area of polar charts (start 1).
float& polar_rmax();
double scaled_y(double v);

}  // namespace pg::detail
