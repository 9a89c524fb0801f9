/*
 * Handles the mouse in the graphs of a whole series: zooming the contour map and turning the 3D
 * views. A left drag on the contour map selects an x range and a range of profiles; the grid is
 * rebuilt for them before the map is drawn, and a right press asks for the whole series again. The
 * y axis holds either profile numbers or temperatures, and the latter are looked up to get profile
 * numbers. In the 3D views each move while a button is held steps the two angles and redraws.
 * g_box and g_turn keep the gesture's state between messages.
 */
#include "mouse/mouse_series.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_predicates.h"
#include "brtl_format.h"
#include "data_io/profile_store.h"
#include "graphics/contour_grid.h"
#include "graphics/graph_contour.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_draw.h"
#include "mouse/mouse_general.h"
#include "shell/menu_states.h"

namespace vireo2006 {

namespace {

constexpr float click_extent = 0.02f;  // plot units of x; a narrower box is a click

// Positions are graphics units. The corner is where the box was last drawn, which the next step
// needs to remove it.
struct ContourBox {
  int zooming = 0;
  float anchor_x = 0, anchor_y = 0, corner_x = 0, corner_y = 0;
};
ContourBox g_box;

// The last position serves to tell the direction of a move; its length is not used.
struct Turning {
  bool on = false;
  float last_x = 0, last_y = 0;
};
Turning g_turn;

// The colour is left to the caller, who sets it after this call.
void rubber(bool on) {
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1200, 800);
  kit::IGrPlotMode(on ? 3 : 0);
  kit::IGrFillPattern(draw::FillOutline);
}

// Leaves hi above lo, so the axis scale never collapses: an empty vector gives 0 to 1, and {5, 5}
// gives 5 to 6.
void range_of(const std::vector<float>& v, float& lo, float& hi) {
  lo = v.empty() ? 0.0f : *std::min_element(v.begin(), v.end());
  hi = v.empty() ? 1.0f : *std::max_element(v.begin(), v.end());
  if (!(hi > lo)) hi = lo + 1.0f;
}

// The label text itself decides how y is read, so rewording it without "Patt" would turn profile
// numbers into temperatures.
bool pattern_axis() {
  return std::string_view(plot().Contour_Y_Label.trimmed()).find("Patt") != std::string_view::npos;
}

// Shows the error itself and returns false; the caller then has to settle which limits remain in
// force.
bool build_grid(float x1, float x2, int first, int last) {
  int status = 0;
  std::string message;
  Make_Contour_Grid(x1, x2, first, last, status, message, graph_mode() == "graph2dcontour_log" ? "log" : "");
  if (status != 0) BRTL_IO_Messages::Show_Error_Message("ERROR: " + std::string(brtl::trim_right(message)));
  return status == 0;
}

// The profile whose temperature the index search finds for t.
int profile_at_temperature(float t) {
  const ProfileStore& s = store();
  std::vector<float> temps;
  // Pushed in profile order, so the 1-based position found in the vector is also the profile
  // number.
  for (int k = 1; k <= s.num_profiles; ++k) temps.push_back(s.pattern(k).T_Sample);
  return temps.empty() ? 0 : BRTL_Math_General::locate_r(temps, s.num_profiles, t);
}

void redraw_turned() {
  const PlotState& p = plot();
  // The line view needs the data ranges as well; the surface view is given just the two angles.
  if (graph_mode() == "graph3d")
    Plot_Graph3D(store().num_profiles, p.Xdata_Min, p.Xdata_Max, p.Ydata_Min, p.Ydata_Max, p.Rotation_3D,
                 p.Elevation_3D);
  else
    Plot_Graph3DSurf(p.Rotation_3D, p.Elevation_3D);
}

}  // namespace

void contour_graphics_to_plot(float gx, float gy, float& x, float& y) {
  const PlotState& p = plot();
  float x1, x2, y1, y2;
  // The scale comes from the grid's own coordinates, not from the drawn ranges. The frame is 840
  // by 560 units: with grid y from 1 to 15, gy = 400 is halfway and gives 8.
  range_of(p.Contour_X, x1, x2);
  range_of(p.Contour_Y, y1, y2);
  x = x1 + (gx - 180.0f) / 840.0f * (x2 - x1);
  y = y1 + (gy - 120.0f) / 560.0f * (y2 - y1);
}

void MouseMovement_graph2dcontour(int itype, const kit::WIN_MESSAGE& msg) {
  PlotState& p = plot();
  const int n = store().num_profiles;
  const float gx = msg.world_x, gy = msg.world_y;
  switch (itype) {
    case kit::MouseMove: {
      float x, y;
      contour_graphics_to_plot(gx, gy, x, y);
      // On a profile axis y is already a number, possibly fractional; on a temperature axis it has
      // to be looked up.
      const float number = pattern_axis() ? y : static_cast<float>(profile_at_temperature(y));
      if (x >= p.Xdrawn_Min && x <= p.Xdrawn_Max && number >= 1.0f && number <= static_cast<float>(n)) {
        menu::set_status(3, " X= " + brtl::fmt::edit_f(x, 12, 4));
        // Adding 0.5 before the cut rounds to the nearest profile: 3.6 shows as 4.
        menu::set_status(4, " Pattern: " + brtl::fmt::edit_i(static_cast<int>(number + 0.5f), 3));
      } else {
        menu::set_status(3, " ");
        menu::set_status(4, " ");
      }
      if (g_box.zooming == 1) {
        rubber(true);
        kit::IGrColour("Yellow");
        // Removes the box at its old corner, then the next line draws it at the pointer.
        kit::IGrRectangle(g_box.anchor_x, g_box.anchor_y, g_box.corner_x, g_box.corner_y);
        kit::IGrRectangle(g_box.anchor_x, g_box.anchor_y, gx, gy);
        g_box.corner_x = gx, g_box.corner_y = gy;
      }
      break;
    }
    case kit::MouseButDown:
      if (msg.value1 == 1) {
        enable_release(true);
        g_box.zooming = 1;
        g_box.anchor_x = g_box.corner_x = gx;
        g_box.anchor_y = g_box.corner_y = gy;
        rubber(true);
        // The width holds until the release sets it back to 1, so that removing a box covers the
        // same pixels as drawing it.
        kit::IGrLineWidth(2);
        kit::IGrColour("Yellow");
        kit::IGrRectangle(gx, gy, gx, gy);
      } else if (msg.value1 == 3) {
        Set_Plot_X_Limits();
        if (!build_grid(p.Xdata_Min, p.Xdata_Max, 1, n)) {
          Plot_Graph2D_Contour(p.Xwin_Min, p.Xwin_Max, 1, n);
        } else {
          // The limits are stored only once the grid exists, so a failed build leaves the old ones
          // in place.
          p.Xwin_Min = p.Xdata_Min, p.Xwin_Max = p.Xdata_Max;
          p.Contour_First = 1, p.Contour_Last = n;
          Plot_Graph2D_Contour(p.Xwin_Min, p.Xwin_Max, p.Contour_First, p.Contour_Last);
        }
      }
      break;
    case kit::MouseButUp: {
      if (msg.value1 != 1 || g_box.zooming != 1) break;
      g_box.zooming = 0;
      enable_release(false);
      rubber(true);
      kit::IGrColour("Yellow");
      // Still in mode 3, so this removes the rubber box; the next one is drawn in plain mode.
      kit::IGrRectangle(g_box.anchor_x, g_box.anchor_y, g_box.corner_x, g_box.corner_y);
      rubber(false);
      kit::IGrRectangle(g_box.anchor_x, g_box.anchor_y, gx, gy);
      g_box.corner_x = gx, g_box.corner_y = gy;
      kit::IGrLineWidth(1);
      float x0, y0, x1, y1;
      // Both corners are converted before a new grid is built, since the conversion reads the
      // current grid.
      contour_graphics_to_plot(g_box.anchor_x, g_box.anchor_y, x0, y0);
      contour_graphics_to_plot(g_box.corner_x, g_box.corner_y, x1, y1);
      int first, last;
      if (pattern_axis()) {
        // Rounded to whole profiles: a box from y = 2.4 to 5.6 selects profiles 2 to 6.
        first = static_cast<int>(std::min(y0, y1) + 0.5f);
        last = static_cast<int>(std::max(y0, y1) + 0.5f);
      } else {
        // The lower lookup is raised to at least 1, and an upper one that finds nothing stands for
        // the last profile.
        first = std::max(profile_at_temperature(std::min(y0, y1)), 1);
        last = profile_at_temperature(std::max(y0, y1));
        if (last <= 0) last = n;
      }
      if (std::fabs(x0 - x1) > click_extent) {
        // The box may reach beyond the frame, so profiles are held to 1..n and x to the drawn
        // range.
        p.Contour_First = std::max(1, first), p.Contour_Last = std::min(n, last);
        p.Xwin_Min = std::max(p.Xdrawn_Min, std::min(x0, x1));
        p.Xwin_Max = std::min(p.Xdrawn_Max, std::max(x0, x1));
        if (!build_grid(p.Xwin_Min, p.Xwin_Max, p.Contour_First, p.Contour_Last)) {
          // When the grid cannot be built, the limits of the map on the screen come back, so the
          // redraw below shows the former selection.
          p.Xwin_Min = p.Xdrawn_Min, p.Xwin_Max = p.Xdrawn_Max;
          p.Contour_First = p.Contour_Drawn_First, p.Contour_Last = p.Contour_Drawn_Last;
        }
      } else {
        // A click changes no limits; the redraw below takes the box off the screen.
        p.Xwin_Min = p.Xdrawn_Min, p.Xwin_Max = p.Xdrawn_Max;
        p.Contour_First = p.Contour_Drawn_First, p.Contour_Last = p.Contour_Drawn_Last;
      }
      Plot_Graph2D_Contour(p.Xwin_Min, p.Xwin_Max, p.Contour_First, p.Contour_Last);
      break;
    }
    default:
      break;
  }
}

void MouseMovement_graph3d(int itype, const kit::WIN_MESSAGE& msg) {
  PlotState& p = plot();
  switch (itype) {
    case kit::MouseButDown:
      enable_release(true);
      // The button is not checked, so either one starts a turn.
      g_turn.on = true;
      g_turn.last_x = msg.world_x, g_turn.last_y = msg.world_y;
      break;
    case kit::MouseButUp:
      enable_release(false);
      g_turn.on = false;
      break;
    case kit::MouseMove:
      if (!g_turn.on) break;
      if (msg.world_x > g_turn.last_x) {
        // A message turns by one step however far the pointer went. The limit is tested before the
        // step: 179 goes to 180 and stays there.
        if (p.Rotation_3D < 180.0f) p.Rotation_3D += 1.0f;
      } else if (p.Rotation_3D > -180.0f) {
        p.Rotation_3D -= 1.0f;
      }
      if (msg.world_y > g_turn.last_y) {
        // Elevation works the same way between 0 and 45.
        if (p.Elevation_3D < 45.0f) p.Elevation_3D += 1.0f;
      } else if (p.Elevation_3D > 0.0f) {
        p.Elevation_3D -= 1.0f;
      }
      menu::set_status(3, " Rotation : " + brtl::fmt::edit_f(p.Rotation_3D, 8, 2));
      menu::set_status(4, " Elevation : " + brtl::fmt::edit_f(p.Elevation_3D, 8, 2));
      // Direction is measured from the previous message, not from the press, so reversing the
      // pointer reverses the turn at once.
      g_turn.last_x = msg.world_x, g_turn.last_y = msg.world_y;
      redraw_turned();
      break;
    default:
      break;
  }
}

}  // namespace vireo2006
