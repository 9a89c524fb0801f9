// Inside of the presentation graphics: shared by its sources only.
#pragma once

#include <functional>
#include <vector>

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

// What a target's pixels show of many points, in the world units of the
// drawing state now (the selected target, its area, units and clip).
// reduce_line: a curve cut to the first, lowest, highest and last point of
// each pixel column (in their order), which strokes the same pixels; the
// points beyond the visible box across x, in a row, count as one column; a
// point that is not finite stays as one break.  reduce_markers: the points
// whose markers land on a pixel no earlier marker took, and that can reach
// into the visible box.
void reduce_line(const float* x, const float* y, int n, std::vector<float>& ox, std::vector<float>& oy);
void reduce_markers(const float* x, const float* y, int n, std::vector<float>& ox, std::vector<float>& oy);

// A reduction kept for the redraws: `make` fills the points for the values
// (x, y) of a call of kind `what` (the marker symbol and the scales beside
// them) unless the same values were reduced in the same frame before (the
// drawing state, the target's size, the plot units); the last eight stay.
struct Points {
  std::vector<float> x, y;
};
const Points& reduced(int what, const float* x, const float* y, int n, int symbol, bool xlog, bool ylog,
                      const std::function<void(Points&)>& make);
// Drops the kept reductions (reset).
void forget_reductions();

}  // namespace pg::detail
