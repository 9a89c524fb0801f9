// Presentation graphics: 2D line and marker plots with scales, axes,
// captions and legend entries, drawn through the recorded drawing (draw.h).
//
// A plot lives in the plot area, a rectangle given in fractions of the
// current drawing area (set_area), with plot units (set_units) on linear or
// logarithmic scales (set_scales).  Data sets 1..nsets have a style each
// (set_style, set_marker).  Everything is drawn into the selected target of
// draw.h in the current colours and fonts of draw.h, so a program sets the
// colour and font before each call, as it does for plain drawing.
//
// Data are drawn with the drawing area narrowed to the plot area and the
// world units set to the plot units (the logarithm of the values on a log
// scale), so a dump shows data points in the units of the data; a note
// "# pg line set N points M" (or "markers", "errorbars") precedes each data
// set.  The drawing state is restored after each call; axes, scales and
// captions are drawn in the world units of the caller.
//
// Logarithmic scales: a value v is placed at ln(v); values at or below zero
// are placed at the lower edge of the axis.  The graduations sit at powers
// of ten, numbered 10^k as "1E<k>" (k < 0 or k > 4) or plainly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pg {

// Plot kinds.
constexpr int KindLine = 6;
constexpr int KindMarkers = 7;

// Plot area in fractions of the drawing area of draw.h (left, bottom,
// right, top).  Start: 0.1, 0.1, 0.9, 0.9.  Refused (false) when empty.
bool set_area(float x1, float y1, float x2, float y2);
// Plot units: x1..x2 across, y1..y2 up.  Refused (false) when x1 == x2 or
// y1 == y2, or a log axis gets a limit at or below zero.
bool set_units(float x1, float y1, float x2, float y2);
// Linear (false) or logarithmic (true) scale per axis.  Start: linear.
void set_scales(bool x_log, bool y_log);

// Starts a plot of a kind with nsets data sets of nvalues values each; the
// styles of the sets are kept from the previous plot where they exist.
void new_plot(int kind, int nsets, int nvalues);
int plot_kind();

// Style of data set `set` (1-based): line type of draw.h (-1: no line);
// marker flag (0: markers only on marker plots, other values: line plots
// show the markers too); fill (kept for bars); line colour; marker colour.
struct SetStyle {
  int line_type = 0;
  int marker_flag = 0;
  int fill = 0;
  int line_colour = 0;
  int marker_colour = 0;
  int marker = 0;  // marker symbol of draw::marker (0: none)
};
void set_style(int set, int line_type, int marker_flag, int fill, int line_colour,
               int marker_colour);
void set_marker(int set, int symbol);
SetStyle style(int set);

// The data of the current set (the set numbered by `set`, default 1):
// markers of the set's symbol in its marker colour (scatter_plot); a
// polyline in its line colour and line type, with the markers when its
// marker flag says so (line_plot).  Points with a value that is not finite
// break the line.  n < 1 draws nothing.
void scatter_plot(const float* x, const float* y, int n, int set = 1);
void line_plot(const float* x, const float* y, int n, int set = 1);
// Vertical error bars from ylow to yhigh at each x, in the current colour,
// with short caps.
void error_bars(const float* x, const float* ylow, const float* yhigh, int n);

// Captions in the current colour and font of draw.h.  Title above the plot
// area and x caption below the x scale at a code letter: "L" left, "C"
// centre, "R" right ("N" or another letter: nothing).  The y caption beside
// the y scale at a two-letter code: first letter "T" top, "C" centre, "B"
// bottom; second "V" upright, "R" rotated a quarter turn anticlockwise,
// "9" a quarter turn clockwise ("--": nothing).
void title(std::string_view text, std::string_view code);
void x_label(std::string_view text, std::string_view code);
void y_label(std::string_view text, std::string_view code);

// Angles (degrees) of the scale numbers of the x and y scale.  Start 0.
void set_scale_angles(float x_angle, float y_angle);
// The y axis stands at plot x (start: the left edge); the x axis at plot y
// (start: the bottom edge).
void set_y_axis_at(float x);
void set_x_axis_at(float y);
// Major ticks at the caller's values instead of the automatic graduation
// (an empty list: automatic again; no minor ticks then).  Numbered with up
// to six significant digits.  Kept until set_units or reset.
void set_x_ticks(const std::vector<double>& values);
void set_y_ticks(const std::vector<double>& values);
// The scales: the axis line and, by the option letters, "T" tick marks with
// minor ticks, "N" numbers, "G" grid lines across the plot area, "I" ticks
// inward (else outward).  Current colour and font.
void x_scale(std::string_view options);
void y_scale(std::string_view options);

// The graduation of an axis from lo to hi (either order): major ticks at
// 1, 2 or 5 times a power of ten, with about `target` intervals, and minor
// ticks between them; on a log scale the powers of ten (with the minor
// ticks 2..9 times each).  Labels in the shortest exact form of the value.
struct Tick {
  double value = 0;
  bool major = false;
  std::string label;  // empty for minor ticks
};
std::vector<Tick> graduations(double lo, double hi, bool log, int target = 5);

// Clipping of the drawing of draw.h to the plot area in the caller's world
// units, and back.
void clip_to_plot();
void clip_off();

// Conversion between plot units and the caller's world units.
void to_world(float px, float py, float& wx, float& wy);
void from_world(float wx, float wy, float& px, float& py);

// A legend entry: a short sample of the set's line (or its marker, or, for
// a set with a fill, a box filled in its line colour) and the text, starting
// at (x, y) in the caller's world units.
void legend_entry(int set, float x, float y, std::string_view text);
// A key of labels, one per data set 1..n, stacked from the top of the key
// area (fractions of the drawing area: left, bottom, right, top).
void set_key_area(float x1, float y1, float x2, float y2);
void key(const std::vector<std::string>& labels);

// Contours of a grid of nx x ny values over the plot units (node (i, j) at
// x1 + i (x2 - x1) / (nx - 1), y1 + j (y2 - y1) / (ny - 1); z[i + nx j]).
// contour_lines: the lines of each level k (1-based) in the line type and
// line colour of set k, joined into polylines; a value that is not finite
// leaves its cells out.  contour_fill: the region where level k <= z <
// level k+1 (the last level: z >= it) filled in the line colour of set k;
// below the first level nothing is filled.  Levels in ascending order; nx
// or ny below 2 draws nothing.
void contour_lines(const float* z, int nx, int ny, const float* levels, int nlevels);
void contour_fill(const float* z, int nx, int ny, const float* levels, int nlevels);

// Gridding of scattered points (x[k], y[k]) with values v[k], k < n, onto
// nx x ny nodes laid out as for the contours over x1..x2 and y1..y2 (one
// node column or row sits at x1 or y1).  A node takes the mean of the
// values of the points with |x - node x| <= half_x and |y - node y| <=
// half_y, each weighted by the inverse square of its distance in units of
// the half-widths (a point on the node gives its value alone); a node with
// no such point gets `missing`.  z[i + nx j] as for the contours; the
// caller gives nx * ny values of room.  nx or ny below 1 fills nothing.
void grid_points(const float* x, const float* y, const float* v, int n, float x1, float y1, float x2,
                 float y2, int nx, int ny, float half_x, float half_y, float missing, float* z);

// A surface of a grid as for the contours, seen from `elevation` degrees
// above the grid's plane (90: from straight above) with the grid turned by
// `azimuth` degrees about the vertical; z from zmin to zmax rises to half
// the side of the base.  The projection fills the plot area with its
// proportions kept.  Cells are drawn from the back to the front, filled in
// the line colour of the set of their level band (levels as for
// contour_fill; below the first level, and without levels, in white) and
// outlined in the current colour.  Refused when zmax <= zmin.
void surface(const float* z, int nx, int ny, float zmin, float zmax, float elevation,
             float azimuth, const float* levels = nullptr, int nlevels = 0);

// Charts.  bars: the n values of data set `set` (of `nsets` sets shown
// side by side) as bars across the x range of the plot units, value k in
// the k-th of n equal slots, each bar from zero (or the lower y limit when
// that is above zero) to its value, filled in the set's line colour and
// outlined in the current colour.
void bars(const float* values, int n, int set, int nsets);
// A pie of n segments in the middle of the plot area: segment k spans its
// share of the total of the positive values, anticlockwise from
// `start_angle` degrees (0: to the right), filled in the line colour of set
// k and outlined in the current colour.  No positive value: nothing.
void pie(const float* values, int n, float start_angle = 90);
// Polar charts: radius 0..rmax fills the plot area's smaller side, angles
// in degrees anticlockwise from the right.  polar_frame draws circles at
// the radius graduation (numbered with "N") and radial lines every 30
// degrees; polar_plot the markers of a set at (angle, radius).
void set_polar_units(float rmax);
void polar_frame(std::string_view options);
void polar_plot(const float* angle, const float* radius, int n, int set = 1);

// The border of the plot area in the current colour and line width.
void border();

// Back to the start state (tests).
void reset();

}  // namespace pg
