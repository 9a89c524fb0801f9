/*
 * Turns the loaded profiles into the shared plot state and draws the graph that the mode word asks
 * for. Plot_ReMake resets windows, tick rows, menu states and mode from the profile store, then
 * draws. Focus_Y_Range refits the y window and tick rows to the points inside the x window and
 * leaves the drawing to its caller, while Plot_Refresh draws from the state as it stands.
 * Plot_Window_Resized tries the kept 2D record first and falls back to Plot_Refresh.
 */
#include "graphics/plot_engine.h"

#include <algorithm>
#include <cmath>

#include "data_io/profile_store.h"
#include "graphics/calc_overlays.h"
#include "graphics/graph2d.h"
#include "graphics/graph_contour.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_state.h"
#include "preferences/preferences.h"
#include "shell/menu_states.h"
#include "draw.h"

namespace vireo2006 {

void render_frame();  // graph2d_draw.cpp

void Plot_Frame_Create() { render_frame(); }

namespace {

// Takes the first and last x of each non-empty pattern as its ends, so X must ascend. The last
// index is bounded by both Npts and the array size. With no usable pattern lo stays above hi.
void plain_x_range(float& lo, float& hi) {
  const ProfileStore& s = store();
  lo = highest_real, hi = -highest_real;
  for (int k = 1; k <= s.num_profiles; ++k) {
    const auto& p = s.pattern(k);
    if (p.Npts < 1 || p.X.empty()) continue;
    lo = std::min(lo, p.X.front());
    hi = std::max(hi, p.X[std::min(p.X.size(), static_cast<std::size_t>(p.Npts)) - 1]);
  }
}

// Splits the zone into 8 units per phase plus 20. A row is 7 units tall with a gap of 1, its
// heights counted from Tick_Base_Y. With 2 phases and h and zone 0.36 the unit is 0.01: row 1 runs
// from 0.26 to 0.19, row 2 from 0.18 to 0.11.
void tick_rows(float h, float unit_zone) {
  PlotState& ps = plot();
  ps.Tick_Unit = unit_zone / (8.0f * static_cast<float>(ps.Prf_Phases) + 20.0f);
  for (int i = 1; i <= std::min(ps.Prf_Phases, 16); ++i) {
    ps.Tick_Top[static_cast<std::size_t>(i - 1)] = h - static_cast<float>(8 * i + 2) * ps.Tick_Unit;
    ps.Tick_Bottom[static_cast<std::size_t>(i - 1)] = h - static_cast<float>(8 * i + 9) * ps.Tick_Unit;
  }
}

}  // namespace

void Xrange_Inside_Side_Regions(float& x_low, float& x_high) {
  const ProfileStore& s = store();
  x_low = highest_real, x_high = -highest_real;
  for (int k = 1; k <= s.num_profiles; ++k) {
    const auto& p = s.pattern(k);
    const auto& e = s.info(k);
    float a = p.X_Min, b = p.X_Max;
    const int ne = std::min(e.num_excluded, MAX_EXCLUDED);
    // A region that starts at or below the current low end, or at zero or less, lifts that end to
    // its top. This is one pass in list order, so adjoining regions chain when listed ascending:
    // from X_Min 10, (0, 12) gives 12 and (12, 14) then gives 14.
    for (int r = 0; r < ne; ++r) {
      const float lo = e.excluded_low[static_cast<std::size_t>(r)], hi = e.excluded_high[static_cast<std::size_t>(r)];
      if (lo <= 0.0f || lo <= a) a = std::max(a, hi);
    }
    // The high end drops to the start of a region that reaches it; a region wholly above leaves b
    // alone because of the min.
    for (int r = 0; r < ne; ++r) {
      const float lo = e.excluded_low[static_cast<std::size_t>(r)], hi = e.excluded_high[static_cast<std::size_t>(r)];
      if (b <= hi) b = std::min(b, lo);
    }
    x_low = std::min(x_low, a);
    x_high = std::max(x_high, b);
  }
}

void Set_Plot_X_Limits() {
  PlotState& ps = plot();
  plain_x_range(ps.Xdata_Min, ps.Xdata_Max);
  if (prefs().Ignore_Excl_Sides) {
    float a, b;
    Xrange_Inside_Side_Regions(a, b);
    // When the regions leave nothing between them, the plain range stays in force.
    if (a < b) ps.Xdata_Min = a, ps.Xdata_Max = b;
  }
  // The view is reset along with the data range, so a zoom in x ends here.
  ps.Xwin_Min = ps.Xdata_Min;
  ps.Xwin_Max = ps.Xdata_Max;
}

void Plot_ReMake() {
  // The rebuild belongs to the 2D modes; the commands that lead here are
  // disabled in the others, so a call there changes nothing.
  const std::string mode = graph_mode();
  // Mode "calculation" is turned away here as well, although is_2d_mode counts it as 2D.
  if (mode != "none" && mode != "single" && !is_multi_mode()) return;
  ProfileStore& s = store();
  PlotState& ps = plot();
  if (s.num_profiles == 0) {
    Plot_Frame_Create();
    return;
  }
  Set_Plot_X_Limits();
  ps.Ydata_Min = highest_real, ps.Ydata_Max = -highest_real;
  for (int k = 1; k <= s.num_profiles; ++k) {
    ps.Ydata_Min = std::min(ps.Ydata_Min, s.pattern(k).Y_Min);
    ps.Ydata_Max = std::max(ps.Ydata_Max, s.pattern(k).Y_Max);
  }
  float r = ps.Ydata_Max - ps.Ydata_Min;
  // Margins of 5 %: y from 0 to 1000 gives a window of -50 to 1050. The tick figures below reuse
  // r, giving a tick base of -140 and a profile minimum of -200.
  if (r > 0.0f) {
    ps.Ywin_Max = ps.Ydata_Max + 0.05f * r;
    ps.Ywin_Min = ps.Ydata_Min - 0.05f * r;
  } else {
    // All y equal: a window of height 1 around the value.
    r = 1.0f;
    ps.Ywin_Max = ps.Ydata_Max + 0.5f;
    ps.Ywin_Min = ps.Ydata_Min - 0.5f;
  }
  ps.Contour_First = 1;
  ps.Contour_Last = s.num_profiles;
  ps.Tick_Zone_Height = 0.14f * r;
  ps.Tick_Base_Y = ps.Ydata_Min - 0.14f * r;
  ps.Ywin_Min_Prf = ps.Ydata_Min - 0.2f * r;
  menu::set_enabled(40016, true);

  s.prf_profile_shown = false;
  s.prf_profile_index = 0;
  for (int k = 1; k <= s.num_profiles; ++k)
    if (s.info(k).file_kind == "PRF" || s.info(k).file_kind == "MONO") {
      s.prf_profile_index = k;
      s.prf_profile_shown = true;
      break;
    }
  if (s.prf_profile_shown) {
    ps.Ywin_Min = ps.Ywin_Min_Prf;
    // The cap of 16 is the size of Tick_Top and Tick_Bottom.
    ps.Prf_Phases = std::min(s.info(s.prf_profile_index).num_phases, 16);
    if (ps.Prf_Phases > 0) tick_rows(ps.Tick_Zone_Height, ps.Tick_Zone_Height);
  }

  ps.Mixed_Xspace = false;
  const auto& sv1 = s.pattern(1).Scattering_Variable;
  for (int k = 2; k <= s.num_profiles; ++k)
    if (!(s.pattern(k).Scattering_Variable == sv1)) {
      menu::set_enabled(40042, false);
      menu::set_enabled(40043, false);
      ps.Mixed_Xspace = true;
      break;
    }
  s.mixed_scat_var = ps.Mixed_Xspace;
  if (!ps.Mixed_Xspace) {
    if (sv1 == "2theta") {
      menu::set_enabled(40042, true);
    } else if (sv1 == "TOF") {
      menu::set_enabled(40043, true);
    } else {
      menu::set_enabled(40042, false);
      menu::set_enabled(40043, false);
    }
  }

  const bool log = mode == "multi_log";
  if (s.num_profiles == 1) {
    Set_Plot_Mode_Calculation(0);
    Set_Plot_Mode_Single();
    lists().peak_list.np = 0;
    lists().Background_Points.np = 0;
    lists().NHKLGen_Lines = 0;
    if (s.prf_profile_shown)
      for (int id : {40024, 40095, 40099, 40154, 40215}) menu::set_enabled(id, false);
  } else if (log) {
    Set_Plot_Mode_Multi("log");
  } else {
    Set_Plot_Mode_Multi();
  }
  // The log window runs from 0 to the natural log of the top, held at 1 or more: a top of 1050
  // gives about 6.96.
  if (log)
    plot_graph2d(s.num_profiles, ps.Xwin_Min, ps.Xwin_Max, 0.0f, std::max(std::log(ps.Ywin_Max), 1.0f), "log");
  else
    plot_graph2d(s.num_profiles, ps.Xwin_Min, ps.Xwin_Max, ps.Ywin_Min, ps.Ywin_Max);
}

void Focus_Y_Range() {
  const ProfileStore& s = store();
  PlotState& ps = plot();
  // Starts inverted, so a window without points, or with equal y throughout, fails the test after
  // the loop and leaves the limits as they were.
  float top = ps.Ydata_Min, bottom = ps.Ydata_Max;
  for (int k = 1; k <= s.num_profiles; ++k) {
    const auto& p = s.pattern(k);
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(p.Npts, 0)), p.X.size(), p.Y.size()});
    for (std::size_t i = 0; i < n; ++i)
      if (ps.Xwin_Min < p.X[i] && p.X[i] < ps.Xwin_Max) {
        top = std::max(top, p.Y[i]);
        bottom = std::min(bottom, p.Y[i]);
      }
  }
  if (!(bottom < top)) return;
  const float r = top - bottom;
  ps.Ywin_Min = bottom - 0.05f * r;
  ps.Ywin_Max = top + 0.05f * r;
  if (!s.prf_profile_shown) return;
  // Here the zone is taken from the widened window, not from the data: points from 0 to 1000 give
  // R 1100, h 154, a tick base of -204 and a profile minimum of -270.
  const float R = ps.Ywin_Max - ps.Ywin_Min;
  const float h = 0.14f * R;
  ps.Tick_Base_Y = ps.Ywin_Min - h;
  ps.Ywin_Min_Prf = ps.Ywin_Min - 0.2f * R;
  if (ps.Prf_Phases > 0) tick_rows(h, h);
  // The floor follows what is shown: the full profile minimum for the difference curve, the bottom
  // of the last tick row for ticks alone, and otherwise the plain 5 % margin.
  if (ps.Show_Ydif)
    ps.Ywin_Min = ps.Ywin_Min_Prf;
  else if (ps.Show_Reflections && ps.Prf_Phases > 0)
    ps.Ywin_Min = ps.Tick_Base_Y + ps.Tick_Bottom[static_cast<std::size_t>(ps.Prf_Phases - 1)];
}

void Plot_Window_Resized() {
  const std::string mode = graph_mode();
  const PlotState& ps = plot();
  const Graph2D* g = kept_graph2d();
  const bool graph2d = mode == "single" || mode == "multi" || mode == "calculation" || mode == "multi_log";
  // The limits are compared exactly, so a changed view, scale or profile count falls through to a
  // full redraw.
  if (graph2d && g && g->n == store().num_profiles && g->log == (mode == "multi_log") && g->x1 == ps.Xwin_Min &&
      g->x2 == ps.Xwin_Max && g->y1 == ps.Ywin_Min && g->y2 == ps.Ywin_Max) {
    redraw_kept_graph2d();
    if (mode == "calculation") {
      draw::select_window(0);
      Draw_Calculation_Overlay();
    }
    return;
  }
  Plot_Refresh();
}

void Plot_Refresh() {
  const std::string mode = graph_mode();
  PlotState& ps = plot();
  const int n = store().num_profiles;
  // The mode picks the limits too: 2D and contour graphs follow the x window, while graph3d takes
  // the whole data range. A word not listed here draws nothing.
  if (mode == "none") {
    Plot_Frame_Create();
  } else if (mode == "single" || mode == "multi") {
    plot_graph2d(n, ps.Xwin_Min, ps.Xwin_Max, ps.Ywin_Min, ps.Ywin_Max);
  } else if (mode == "calculation") {
    plot_graph2d(n, ps.Xwin_Min, ps.Xwin_Max, ps.Ywin_Min, ps.Ywin_Max);
    draw::select_window(0);
    Draw_Calculation_Overlay();
  } else if (mode == "multi_log") {
    plot_graph2d(n, ps.Xwin_Min, ps.Xwin_Max, ps.Ywin_Min, ps.Ywin_Max, "log");
  }
  else if (mode == "graph2dcontour" || mode == "graph2dcontour_log")
    Plot_Graph2D_Contour(ps.Xwin_Min, ps.Xwin_Max, ps.Contour_First, ps.Contour_Last);
  else if (mode == "graph3d")
    Plot_Graph3D(n, ps.Xdata_Min, ps.Xdata_Max, ps.Ydata_Min, ps.Ydata_Max, ps.Rotation_3D, ps.Elevation_3D);
  else if (mode == "graph3dsurf")
    Plot_Graph3DSurf(ps.Rotation_3D, ps.Elevation_3D);
}

}  // namespace vireo2006
