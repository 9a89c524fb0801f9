/*
 * Handles two gestures: moving the 2D view with the pointer, and stretching a band across x that
 * becomes an excluded region. The enter functions set plot().Move_Mode to 1 or 2, and a right
 * press puts it back to 0. Moving the view shifts the window limits step by step and redraws. The
 * band is drawn in plot mode 3, where drawing the same rectangle again removes it; its two edges
 * are turned into plot x at the release and stored.
 */
#include "mouse/mouse_drag.h"

#include <algorithm>
#include <string>

#include "BRTL_IO_Messages.h"
#include "brtl_format.h"
#include "data_io/profile_store.h"
#include "dialogs/excluded_regions.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_draw.h"
#include "kit_menu.h"
#include "mouse/mouse_general.h"
#include "preferences/preferences.h"
#include "shell/menu_states.h"

namespace vireo2006 {

namespace {

constexpr int cursor_hand = 6;

// The last pointer position is held in plot units, so differences can be added straight to the
// window limits.
struct DragState {
  bool dragging = false;
  float last_x = 0, last_y = 0;
};
DragState g_drag;

// selecting is 1 from the left press until end_band, which leaves the edges alone so that the
// release can still read them.
struct BandState {
  int selecting = 0;
  float edge1 = 0, edge2 = 0;  // graphics x
};
BandState g_band;

// The test is strict: a pointer exactly on a limit counts as outside.
bool inside_view(float x, float y) {
  const PlotState& p = plot();
  return x > p.Xwin_Min && x < p.Xwin_Max && y > p.Ywin_Min && y < p.Ywin_Max;
}

// The band's edge for a pointer: inside the frame and not below plot x 0.
float clamped_edge(float gx, float gy) {
  const PlotState& p = plot();
  float x, y;
  // The tests need plot units, but the edge is returned in graphics units because the band is
  // drawn in them. The frame runs from 180 to 1020, so a pointer at 1100 normally gives 1020.
  graphics_to_plot(gx, gy, x, y);
  float edge = gx;
  if (x < 0.0f) {
    float g0, unused;
    plot_to_graphics(0.0f, y, g0, unused);
    edge = g0;
  } else if (x < p.Xdrawn_Min) {
    edge = 180.0f;
  }
  if (x > p.Xdrawn_Max) edge = 1020.0f;
  return edge;
}

// The band spans the full frame height, 120 to 680, so only the x edges vary.
void draw_band() {
  kit::IGrFillPattern(2, 3, 1);
  kit::IGrRectangle(g_band.edge1, 120.0f, g_band.edge2, 680.0f);
}

// Selects the root window with the 1200 by 800 units of the pointer positions; without them the
// band would be drawn at the wrong place or scale.
void window_units() {
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1200, 800);
}

// Ends the mode as well as the band: command 40110 is available again, and fill and plot mode
// return to plain drawing.
void end_band() {
  g_band.selecting = 0;
  menu::set_enabled(40110, true);
  enable_release(false);
  plot().Move_Mode = 0;
  window_units();
  kit::IGrFillPattern(draw::FillOutline);
  kit::IGrPlotMode(0);
}

void store_region(float x1, float x2) {
  ProfileStore& s = store();
  if (s.num_profiles == 1) {
    PRF_INFO_ADD_TYPE& e = s.info(1);
    if (e.num_excluded >= MAX_EXCLUDED) {
      BRTL_IO_Messages::Show_Error_Message("Profile No " + std::string(e.file_name.trimmed()) +
                                           "has too much number of Excluded Regions");
      return;
    }
    // The old count is the free slot: with two regions stored, the new one goes to index 2 and the
    // count becomes 3.
    const auto k = static_cast<std::size_t>(e.num_excluded++);
    // The band may have been dragged leftwards, so the ends are ordered here.
    e.excluded_low[k] = std::min(x1, x2);
    e.excluded_high[k] = std::max(x1, x2);
  } else if (s.num_profiles > 1) {
    int status = 0;
    std::string message;
    Insert_ExclReg(x1, x2, status, message);
    // A cancelled insertion is the user's choice and stays silent.
    if (status == -1 && brtl::trim(message) != "Cancelled") BRTL_IO_Messages::Show_Error_Message(message);
  }
}

}  // namespace

void Enter_Drag_Mode() {
  kit::WCursorShape(cursor_hand);
  // The two commands swap: 40113 is available while the mode is on, 40105 while it is off.
  menu::set_enabled(40113, true);
  menu::set_enabled(40105, false);
  plot().Move_Mode = 1;
}

void Leave_Drag_Mode() {
  kit::WCursorShape(kit::CursorArrow);
  menu::set_enabled(40113, false);
  menu::set_enabled(40105, true);
  plot().Move_Mode = 0;
  // Without this, a drag cut short by leaving the mode would still count as under way on the next
  // entry.
  g_drag.dragging = false;
}

void Enter_Excluded_Mode() {
  menu::set_enabled(40110, false);
  plot().Move_Mode = 2;
}

void MouseMovement_DragPlot(int itype, const kit::WIN_MESSAGE& msg) {
  float x, y;
  graphics_to_plot(msg.world_x, msg.world_y, x, y);
  PlotState& p = plot();
  switch (itype) {
    case kit::MouseButDown:
      if (msg.value1 == 1 && inside_view(x, y)) {
        enable_release(true);
        g_drag.dragging = true;
        g_drag.last_x = x, g_drag.last_y = y;
      } else if (msg.value1 == 3) {
        Leave_Drag_Mode();
      }
      break;
    case kit::MouseButUp:
      enable_release(false);
      g_drag.dragging = false;
      break;
    case kit::MouseMove:
      if (g_drag.dragging && inside_view(x, y)) {
        // A pointer going from x = 10 to 12 gives dx = -1: the window slides left, so the curve
        // follows the pointer to the right, by half the step.
        const float dx = (g_drag.last_x - x) * 0.5f, dy = (g_drag.last_y - y) * 0.5f;
        p.Xwin_Min += dx, p.Xwin_Max += dx;
        p.Ywin_Min += dy, p.Ywin_Max += dy;
        Plot_Refresh();
      }
      // Updated on moves outside the view too, so that a drag coming back in goes on from there
      // without a jump.
      g_drag.last_x = x, g_drag.last_y = y;
      break;
    default:
      break;
  }
}

void MouseMovement_SelExclReg(int itype, const kit::WIN_MESSAGE& msg) {
  const float gx = msg.world_x, gy = msg.world_y;
  const PlotState& p = plot();
  switch (itype) {
    case kit::MouseMove: {
      float x, y;
      graphics_to_plot(gx, gy, x, y);
      if (x >= p.Xdrawn_Min && x <= p.Xdrawn_Max && y >= p.Ydrawn_Min && y <= p.Ydrawn_Max) {
        menu::set_status(3, " X= " + brtl::fmt::edit_f(x, 12, 4));
        menu::set_status(4, " Y= " + brtl::fmt::edit_f(y, 12, 1));
      } else {
        menu::set_status(3, " ");
        menu::set_status(4, " ");
      }
      if (g_band.selecting == 1) {
        window_units();
        kit::IGrPlotMode(3);
        kit::IGrColour("Yellow");
        // This draw removes the old band, so it must come before edge2 changes; otherwise a stale
        // strip would stay on the screen.
        draw_band();
        g_band.edge2 = clamped_edge(gx, gy);
        draw_band();
      }
      break;
    }
    case kit::MouseButDown:
      if (msg.value1 == 1) {
        enable_release(true);
        g_band.selecting = 1;
        window_units();
        kit::IGrColour("Yellow");
        // Both edges start equal, which gives the first move a band to remove.
        g_band.edge1 = g_band.edge2 = clamped_edge(gx, gy);
        kit::IGrPlotMode(3);
        draw_band();
      } else if (msg.value1 == 3) {
        end_band();
      }
      break;
    case kit::MouseButUp: {
      if (msg.value1 != 1 || g_band.selecting != 1) break;
      end_band();
      float x1, x2, unused;
      // The edges are converted before the redraw, while the drawn ranges they were picked against
      // still hold.
      graphics_to_plot(g_band.edge1, gy, x1, unused);
      graphics_to_plot(g_band.edge2, gy, x2, unused);
      store_region(x1, x2);
      if (prefs().Ignore_Excl_Sides) Plot_ReMake();
      else Plot_Refresh();
      break;
    }
    default:
      break;
  }
}

}  // namespace vireo2006
