/*
 * Draws the contour map, the stacked 3D curves and the surface from the shared plot state, profile
 * store and preferences. The two grid plots take the extremes of the grid's axes and values, open
 * a plot, give style sets 1..n their colours and hand matching level lists to the pg routines. The
 * contour plot finishes with captions and a frame, while the stack is projected here by View3D and
 * drawn as plain polylines. Each Plot function starts with new_bitmap and ends with show_bitmap,
 * and all drawing has to happen between the two.
 */
#include "graphics/graph_contour.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data_io/profile_store.h"
#include "graphics/contour_grid.h"
#include "graphics/graph2d.h"
#include "graphics/plot_state.h"
#include "graphics/style_tables.h"
#include "kit_draw.h"
#include "pg/pg.h"
#include "preferences/preferences.h"

namespace vireo2006 {

namespace {

constexpr float page_w = 1200.0f, page_h = 800.0f;
constexpr float xl = 0.15f, yb = 0.15f, xr = 0.85f, yt = 0.85f;

// Gives a range with some width for units and level steps: an empty vector yields 0..1, and a
// constant one is widened upwards, so all values 5 yield 5..6.
void min_max(const std::vector<float>& v, float& lo, float& hi) {
  lo = v.empty() ? 0.0f : *std::min_element(v.begin(), v.end());
  hi = v.empty() ? 1.0f : *std::max_element(v.begin(), v.end());
  if (!(hi > lo)) hi = lo + 1.0f;
}

// n levels evenly inside (zmin, zmax], the sets 1..n graded from colour a
// to colour b.
std::vector<float> graded_levels(float zmin, float zmax, int n, int a, int b, bool from_bottom) {
  std::vector<float> levels;
  for (int i = 0; i < n; ++i) {
    // For z from 0 to 100 and n = 10, from_bottom gives 0, 10, ... 90, starting on zmin itself.
    // Otherwise the steps are elevenths, 9.09 to 90.9, which keeps lines off both extremes.
    const float t = from_bottom ? static_cast<float>(i) / static_cast<float>(n)
                                : static_cast<float>(i + 1) / static_cast<float>(n + 1);
    levels.push_back(zmin + t * (zmax - zmin));
    // Style sets count from 1 while levels count from 0. Dividing by n - 1 lets the first set have
    // exactly colour a and the last exactly b; a single level takes a, as n - 1 would be 0.
    pg::set_style(i + 1, 0, 0, 1, blend_colour(a, b, n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f), 0);
  }
  return levels;
}

void caption_font(int font_code, int style, int size, int colour) {
  kit::IGrColourN(colour);
  font(text_font(font_code, style, size, colour));
}

// Switches from the plot rectangle to the whole page, so anything placed in plot units must be
// drawn before this. The line width is put back to 1, but the page units and colour 0 stay in
// force.
void frame_border() {
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
  kit::IGrLineWidth(2);
  kit::IGrColourN(0);
  pg::border();
  kit::IGrLineWidth(1);
}

}  // namespace

// Blends the three low bytes separately, so no channel carries into its neighbour, and drops
// higher bits. Halfway from 0 to 255 in one byte is 127.5, which lround makes 128.
int blend_colour(int a, int b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  int c = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 255), cb = static_cast<float>((b >> shift) & 255);
    c |= static_cast<int>(std::lround(ca + t * (cb - ca))) << shift;
  }
  return c;
}

// Full turns are not reduced by remainder: 450 becomes 0, not 90, while -90 becomes 270.
float view_rotation(float rotation) {
  if (std::fabs(rotation) >= 360.0f) return 0.0f;
  return rotation < 0.0f ? rotation + 360.0f : rotation;
}

float view_elevation(float elevation) { return std::clamp(elevation, 0.0f, 45.0f); }

// z must hold nx * ny values, as no size is checked here. A kind outside 1 to 5 draws nothing.
void Draw_Contour_Kinds(const float* z, int nx, int ny, float zmin, float zmax) {
  Preferences& p = prefs();
  switch (p.Contour_Kind) {
    case 1:
    case 2: {  // contour lines, fine or gross
      const int n = p.Contour_Kind == 1 ? 20 : 10;
      pg::new_plot(8, n, nx * ny);
      const auto levels = graded_levels(zmin, zmax, n, p.Contour_Min_Colour, p.Contour_Max_Colour, false);
      kit::IGrLineWidth(1);
      pg::contour_lines(z, nx, ny, levels.data(), n);
      break;
    }
    case 3:
    case 4: {  // graded fill, granulated or smooth
      const int n = p.Contour_Kind == 3 ? 10 : 40;
      pg::new_plot(8, n, nx * ny);
      // Fills start their levels at zmin, so even the lowest values lie at or above a level.
      const auto levels = graded_levels(zmin, zmax, n, p.Contour_Min_Colour, p.Contour_Max_Colour, true);
      pg::contour_fill(z, nx, ny, levels.data(), n);
      break;
    }
    case 5: {  // the user's colour classes
      // The class count is taken from the clamping call because it divides the z range and limits
      // the index into Custom_Colours.
      const int g = Clamp_Contour_Classes();
      pg::new_plot(8, g, nx * ny);
      std::vector<float> levels;
      for (int i = 1; i <= g; ++i) {
        pg::set_style(i, 4, 0, 0, p.Custom_Colours[static_cast<std::size_t>(i - 1)], 0);
        // These levels end on zmax instead of starting on zmin: four classes over 0..100 give 25,
        // 50, 75 and 100.
        levels.push_back(zmin + static_cast<float>(i) * (zmax - zmin) / static_cast<float>(g));
      }
      pg::contour_fill(z, nx, ny, levels.data(), g);
      kit::IGrColourN(p.ScaleY_Colour);
      // The key borrows the y scale's font. Sizes are thousandths of the picture with letters
      // twice as high as wide, so size 20 gives 0.016 by 0.032.
      kit::WGrTextFont(styles::font_code(p.ScaleY_Font), styles::text_style_code(p.ScaleY_Style),
                       0.8f * static_cast<float>(p.ScaleY_Size) / 1000.0f,
                       1.6f * static_cast<float>(p.ScaleY_Size) / 1000.0f);
      // The key stands in the margin right of the plot rectangle, which ends at 0.85, and shares
      // its height.
      pg::set_key_area(0.87f, yb, 0.99f, yt);
      pg::key(contour_key_labels(g));
      break;
    }
    default:
      break;
  }
}

void Plot_Graph2D_Contour(float x1, float x2, int first, int last) {
  PlotState& ps = plot();
  Preferences& p = prefs();
  // The arguments are only recorded for other code; the picture itself spans the whole grid, whose
  // limits are worked out below.
  ps.Xdrawn_Min = x1, ps.Xdrawn_Max = x2;
  ps.Contour_Drawn_First = first, ps.Contour_Drawn_Last = last;
  new_bitmap();
  pg::set_area(xl, yb, xr, yt);
  pg::set_scales(false, false);
  kit::IGrBackgroundColourN(p.Contour_Back_Colour);
  kit::IGrAreaClear();
  kit::IGrColourN(p.Contour_Fore_Colour);
  kit::IGrFillPattern(draw::FillSolid);
  // Fills the plot rectangle, 180,120 to 1020,680 in page units, with the foreground colour. It
  // has to come before the contours, which it would otherwise cover.
  kit::IGrRectangle(xl * page_w, yb * page_h, xr * page_w, yt * page_h);

  const int nx = static_cast<int>(ps.Contour_X.size()), ny = static_cast<int>(ps.Contour_Y.size());
  float gx1, gx2, gy1, gy2, zmin, zmax;
  min_max(ps.Contour_X, gx1, gx2);
  min_max(ps.Contour_Y, gy1, gy2);
  min_max(ps.Contour_Z, zmin, zmax);
  // Contours need at least two points each way and one z value per grid point.
  const bool grid_ok = nx >= 2 && ny >= 2 && ps.Contour_Z.size() == static_cast<std::size_t>(nx) * ny;
  // The units are set even for an unusable grid. An empty one has ranges 0..1, so scales and
  // captions still appear, just without contours.
  const bool units_ok = pg::set_units(gx1, gy1, gx2, gy2);
  const float* z = ps.Contour_Z.data();
  if (grid_ok && units_ok) {
    Draw_Contour_Kinds(z, nx, ny, zmin, zmax);
  }

  // Title position 1 means no title.
  if (p.Title_Position != 1) {
    caption_font(p.Title_Font, p.Title_Style, p.Title_Size, p.Title_Colour);
    std::string t(p.Title_Contour.trimmed());
    if (graph_mode() == "graph2dcontour_log") t += " (Log-Scale)";
    pg::title(t, styles::title_position_code(p.Title_Position));
  }
  kit::IGrLineWidth(1);
  // The stored label only selects between two fixed words: one containing "Patt" shows as
  // "Pattern", and anything else, an empty label included, as "Temperature".
  const bool patterns = std::string_view(ps.Contour_Y_Label.trimmed()).find("Patt") != std::string_view::npos;
  // The axes cross at the grid's lower left corner, gx1, gy1.
  Draw_Contour_Captions(store().x_axis_label.trimmed(), patterns ? "Pattern" : "Temperature", units_ok, gx1, gy1);
  frame_border();
  show_bitmap();
}

void Draw_Contour_Captions(std::string_view x_label, std::string_view y_label, bool scales, float x_axis_at,
                           float y_axis_at) {
  const Preferences& p = prefs();
  kit::IGrLineWidth(1);
  caption_font(p.LabelX_Font, p.LabelX_Style, p.LabelX_Size, p.LabelX_Colour);
  pg::x_label(x_label, styles::title_position_code(p.LabelX_Position));
  caption_font(p.LabelY_Font, p.LabelY_Style, p.LabelY_Size, p.LabelY_Colour);
  pg::y_label(y_label, styles::y_label_position_code(p.LabelY_Position));
  // Without valid units there is nothing to number the axes with, so only the labels are drawn.
  if (!scales) return;
  pg::set_scale_angles(0, 0);
  caption_font(p.ScaleX_Font, p.ScaleX_Style, p.ScaleX_Size, p.ScaleX_Colour);
  // The positions go crosswise: the x axis is placed by a y value, and the y axis below by an x
  // value.
  pg::set_x_axis_at(y_axis_at);
  pg::x_scale("TN");
  caption_font(p.ScaleY_Font, p.ScaleY_Style, p.ScaleY_Size, p.ScaleY_Colour);
  pg::set_y_axis_at(x_axis_at);
  pg::y_scale("TN");
}

namespace {

// An oblique view of a box: u across (0..1), v into the depth (0..1) and
// w up (0..1), turned by the rotation about the vertical and tilted by the
// elevation, placed in the plot rectangle of the page.
struct View3D {
  float cr, sr, se, ce;
  // The box turns about its centre, which sits at page x 600. Without rotation u = 0 lands at 435
  // and u = 1 at 765.
  float x(float u, float v) const { return 600.0f + 330.0f * ((u - 0.5f) * cr - (v - 0.5f) * sr); }
  float y(float u, float v, float w) const {
    // Points farther back are drawn higher on the page, which gives the impression of depth.
    const float depth = (u - 0.5f) * sr + (v - 0.5f) * cr;
    return 330.0f + 200.0f * w * ce + 160.0f * depth * se;
  }
};

View3D make_view(float rotation, float elevation) {
  const float r = view_rotation(rotation) * 3.14159265f / 180.0f;
  const float e = view_elevation(elevation) * 3.14159265f / 180.0f;
  // The added 0.35 keeps the floor open at elevation 0, where the depth still spreads over 160 *
  // 0.35 = 56 page units instead of shrinking to a line.
  return {std::cos(r), std::sin(r), std::sin(e) + 0.35f, std::cos(e)};
}

}  // namespace

void Plot_Graph3D(int n, float x1, float x2, float y1, float y2, float rotation, float elevation) {
  const Preferences& p = prefs();
  const ProfileStore& s = store();
  new_bitmap();
  pg::set_area(xl, yb, xr, yt);
  kit::IGrBackgroundColourN(p.Back_Colour_3D);
  kit::IGrAreaClear();
  n = std::clamp(n, 0, s.num_profiles);
  std::size_t m = 0;
  for (int k = 1; k <= s.num_profiles; ++k) {
    const auto& pk = s.pattern(k);
    // A profile counts only as many points as its Npts and both arrays can supply, with a negative
    // Npts taken as 0.
    const std::size_t c = std::min({static_cast<std::size_t>(std::max(pk.Npts, 0)), pk.X.size(), pk.Y.size()});
    // All curves share one length, the shortest among all loaded profiles and not just the first
    // n: 500, 480 and 510 points give 480.
    m = k == 1 ? c : std::min(m, c);
  }
  const View3D v = make_view(rotation, elevation);
  kit::IGrColourN(1);
  kit::WGrTextFont(draw::state().font_family, draw::state().font_style, 0.013333f, 0.04f);
  kit::IGrCharJustify(draw::JustCentre);
  kit::IGrCharOut(0.5f * page_w, 0.92f * page_h, p.Title_3D.trimmed());
  // The axes of the box.
  kit::IGrLineWidth(1);
  kit::IGrJoin(v.x(0, 0), v.y(0, 0, 0), v.x(1, 0), v.y(1, 0, 0));
  kit::IGrJoin(v.x(0, 0), v.y(0, 0, 0), v.x(0, 1), v.y(0, 1, 0));
  kit::IGrJoin(v.x(0, 0), v.y(0, 0, 0), v.x(0, 0), v.y(0, 0, 1));
  kit::IGrCharOut(v.x(0.5f, -0.12f), v.y(0.5f, -0.12f, 0) - 30.0f, "Patterns");
  const std::string x_title(s.x_axis_label.trimmed());
  const float x_title_at = v.x(-0.12f, 0.5f);
  kit::IGrCharOut(x_title_at, v.y(-0.12f, 0.5f, 0) - 30.0f, x_title);
  // The intensity title stands left of the vertical axis and of the x
  // title's left end (the depth axis can run up beside the vertical one),
  // so that the two titles never cross.  Turned upright, the title is as
  // wide as its line is high: half of that lies on each side of its centre
  // line, and a line's height is a fixed part of the picture's height, so
  // its width in page units follows the picture's proportions.
  const float line_height = 1.25f * 0.04f * static_cast<float>(std::max(draw::target_height(), 1)) * page_w /
                            static_cast<float>(std::max(draw::target_width(), 1));
  const float gap = 0.5f * line_height + 0.3f * draw::text_width("M");
  const float left_of_x_title = x_title_at - 0.5f * draw::text_width(x_title) - gap;
  // The outer max has the last word: it keeps the upright title on the page even when the x title
  // leaves too little room.
  const float intensity_at = std::max(std::min(v.x(0, 0) - std::max(40.0f, gap), left_of_x_title), gap);
  kit::IGrCharRotate(90);
  kit::IGrCharOut(intensity_at, v.y(0, 0, 0.5f), "Intensity (arb. units)");
  kit::IGrCharRotate(0);
  kit::IGrCharJustify(draw::JustLeft);
  const float dx = x2 - x1, dy = y2 - y1;
  // Zero ranges would divide by zero below. Negative ones are allowed and simply reverse the axis.
  if (m > 0 && dx != 0.0f && dy != 0.0f) {
    std::vector<float> px(m), py(m);
    // From the back to the front, so the nearer curves cover the farther.
    for (int k = n; k >= 1; --k) {
      const auto& pk = s.pattern(k);
      // Curves are spread evenly across the box: five stand at 0, 0.25, 0.5, 0.75 and 1, a single
      // one at 0.
      const float u = n > 1 ? static_cast<float>(k - 1) / static_cast<float>(n - 1) : 0.0f;
      for (std::size_t j = 0; j < m; ++j) {
        // Points outside the ranges are moved to the box's faces, not left out, so each curve
        // keeps m points.
        const float vv = std::clamp((pk.X[j] - x1) / dx, 0.0f, 1.0f);
        const float w = std::clamp((pk.Y[j] - y1) / dy, 0.0f, 1.0f);
        px[j] = v.x(u, vv), py[j] = v.y(u, vv, w);
      }
      kit::IGrColourN(profile_slot(k).Line_Colour);
      kit::IGrPolyLine(px.data(), py.data(), static_cast<int>(m));
    }
  }
  kit::IGrColourN(1);
  show_bitmap();
}

void Plot_Graph3DSurf(float rotation, float elevation) {
  const PlotState& ps = plot();
  const Preferences& p = prefs();
  new_bitmap();
  pg::set_area(xl, yb, xr, yt);
  kit::IGrBackgroundColourN(p.Surface_Back_Colour);
  kit::IGrColourN(0);
  kit::IGrAreaClear();
  const int nx = static_cast<int>(ps.Contour_X.size()), ny = static_cast<int>(ps.Contour_Y.size());
  float gx1, gx2, gy1, gy2, zmin, zmax;
  min_max(ps.Contour_X, gx1, gx2);
  min_max(ps.Contour_Y, gy1, gy2);
  min_max(ps.Contour_Z, zmin, zmax);
  // The visible kinds: graded colour bands (smooth or coarse), one colour,
  // or the bare lattice.
  int bands = 0;
  switch (p.Surface_Kind) {
    case 1: bands = 32; break;
    case 2: bands = 1; break;
    case 3: bands = 8; break;
    case 4: bands = 16; break;
    default: bands = 0; break;
  }
  // The bare lattice has no bands, but the plot is still opened with one style set.
  pg::new_plot(8, std::max(bands, 1), nx * ny);
  std::vector<float> levels;
  for (int i = 0; i < bands; ++i) {
    // Each level is the lower edge of its band: eight bands over 0..80 start at 0, 10, ... 70.
    levels.push_back(zmin + static_cast<float>(i) * (zmax - zmin) / static_cast<float>(bands));
    pg::set_style(i + 1, 0, 0, 1,
                  bands > 1 ? blend_colour(p.Surface_Min_Colour, p.Surface_Max_Colour,
                                           static_cast<float>(i) / static_cast<float>(bands - 1))
                            : p.Surface_Min_Colour,
                  0);
  }
  // The size checks come first, so units are set only for a complete grid. If any test fails, the
  // titles are still drawn.
  if (nx >= 2 && ny >= 2 && ps.Contour_Z.size() == static_cast<std::size_t>(nx) * ny &&
      pg::set_units(gx1, gy1, gx2, gy2)) {
    kit::IGrColourN(p.Surface_Lattice_Colour);
    kit::IGrLineWidth(1);
    // The 20 degrees added turn the permitted elevation of 0..45 into 20..65. A null level list
    // goes with a count of 0 for the bare lattice.
    pg::surface(ps.Contour_Z.data(), nx, ny, zmin, zmax, view_elevation(elevation) + 20.0f, view_rotation(rotation),
                levels.empty() ? nullptr : levels.data(), static_cast<int>(levels.size()));
  }
  // The texts below are placed in page units, so the plot's own area and units must be replaced
  // first.
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
  kit::IGrColour("Blue");
  kit::WGrTextFont(103, 0, 0.02f, 0.04f);
  kit::IGrCharJustify(draw::JustCentre);
  kit::IGrCharOut(0.5f * page_w, 0.92f * page_h, p.Title_Surface.trimmed());
  kit::IGrColour("Black");
  kit::WGrTextFont(101, 0, 0.02f, 0.04f);
  kit::IGrCharOut(0.5f * page_w, 0.06f * page_h, store().x_axis_label.trimmed());
  kit::IGrCharOut(0.08f * page_w, 0.5f * page_h, ps.Contour_Y_Label.trimmed());
  kit::IGrCharOut(0.5f * page_w, 0.87f * page_h, "Intensity (arb. units)");
  kit::IGrCharJustify(draw::JustLeft);
  show_bitmap();
}

}  // namespace vireo2006
