/*
 * Draws peak sticks or the background polyline with its marks over the plot, in the units of the
 * current view. Each overlay enters the clipped plot rectangle, draws, and then restores the full
 * area, since the area, units, clip and line width are shared drawing state.
 */
#include "graphics/calc_overlays.h"

#include <algorithm>

#include "draw.h"
#include "graphics/plot_state.h"
#include "kit_draw.h"
#include "preferences/preferences.h"

namespace vireo2006 {

namespace {

// The plot rectangle with the view as units, clipped; false when the view
// is empty.
bool enter_plot(float x1, float x2, float y1, float y2) {
  // The negated comparisons also turn away NaN limits. Nothing has been changed at that point, so
  // leave_plot is needed only after a true result.
  if (!(x2 > x1) || !(y2 > y1)) return false;
  kit::IGrArea(0.15f, 0.15f, 0.85f, 0.85f);
  kit::IGrUnits(x1, y1, x2, y2);
  draw::set_clip(x1, y1, x2, y2);
  return true;
}

void leave_plot() {
  draw::clear_clip();
  kit::IGrLineWidth(1);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1200, 800);
}

// Limits a stored count to the list's capacity, so the drawing loops stay inside its arrays.
int listed(const PKB_TYPE& l) { return std::clamp(l.np, 0, MAX_POINT_LIST); }

}  // namespace

void Draw_Background_Mark(float x, float y, float s) {
  kit::IGrFillPattern(draw::FillSolid);
  kit::IGrColourN(rgb(128, 128, 0));
  kit::IGrEllipse(x, y, 1.2f * s, 0.75f);
  // Drawn second, so the larger olive disc shows as a rim around it.
  kit::IGrColourN(rgb(0, 0, 200));
  kit::IGrEllipse(x, y, s, 0.75f);
}

void Draw_Peak_Sticks(float x1, float x2, float y1, float y2) {
  const PKB_TYPE& l = lists().peak_list;
  const int n = listed(l);
  if (n < 1 || !enter_plot(x1, x2, y1, y2)) return;
  kit::IGrColourN(rgb(0, 0, 0));
  kit::IGrLineWidth(2);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) kit::IGrJoin(l.x[i], y1, l.x[i], l.y[i]);
  leave_plot();
}

void Draw_Background_Points(float x1, float x2, float y1, float y2) {
  const PKB_TYPE& l = lists().Background_Points;
  const int n = listed(l);
  if (n < 2 || !enter_plot(x1, x2, y1, y2)) return;
  // Mark size follows the view width: a view from 10 to 110 gives s = 0.5 and an olive radius of
  // 0.6.
  const float s = 0.005f * (x2 - x1);
  kit::IGrColourN(rgb(0, 0, 255));
  kit::IGrLineWidth(2);
  kit::IGrPolyLine(l.x.data(), l.y.data(), n);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) Draw_Background_Mark(l.x[i], l.y[i], s);
  leave_plot();
}

void Draw_Point_Overlays() {
  const PlotState& p = plot();
  if (graph_mode() != "calculation") return;
  if (p.Calc_Kind == 2) Draw_Peak_Sticks(p.Xwin_Min, p.Xwin_Max, p.Ywin_Min, p.Ywin_Max);
  if (p.Calc_Kind == 3) Draw_Background_Points(p.Xwin_Min, p.Xwin_Max, p.Ywin_Min, p.Ywin_Max);
}

}  // namespace vireo2006
