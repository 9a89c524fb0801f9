/*
 * Serves the pointer in the 2D graph modes: moves update the readout, a left drag draws a rubber
 * box, and a right press restores the full view. zoom_box() carries the gesture from press to
 * release. At the release a box wide enough in x becomes the new window; a narrower one is a
 * click, passed to click_pattern_modes or, in "calculation", to Calc_Click_Action. The unit
 * conversions rest on the ranges of the last drawn graph, so they must run before a redraw changes
 * these.
 */
#include "mouse/mouse_general.h"

#include <algorithm>
#include <cmath>

#include "BRTL_Math_General_predicates.h"
#include "brtl_format.h"
#include "data_io/profile_store.h"
#include "dialogs/spectral_lines.h"
#include "graphics/graph2d.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_draw.h"
#include "mouse/mouse_calc.h"
#include "mouse/reflection_id.h"
#include "preferences/preferences.h"
#include "shell/menu_states.h"

namespace vireo2006 {

namespace {

constexpr float frame_x1 = 180.0f, frame_x2 = 1020.0f, frame_y1 = 120.0f, frame_y2 = 680.0f;
constexpr float click_extent = 0.002f;  // plot units; a smaller drag is a click

// The outline of the box from the anchor to (x, y) in the current drawing
// mode and colour.
void box_to(const ZoomBox& b, float x, float y) {
  kit::IGrFillPattern(draw::FillOutline);
  kit::IGrRectangle(b.anchor_x, b.anchor_y, x, y);
}

// Switching off leaves the colour as it is. In mode 3 a second identical draw removes the first,
// which is how boxes and markers are moved.
void set_rubber(bool on) {
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1200, 800);
  kit::IGrPlotMode(on ? 3 : 0);
  if (on) kit::IGrColour("Yellow");
}

void redraw_view() {
  const PlotState& p = plot();
  if (graph_mode() == "multi_log")
    plot_graph2d(store().num_profiles, p.Xwin_Min, p.Xwin_Max, p.Ywin_Min, p.Ywin_Max, "log");
  else
    plot_graph2d(store().num_profiles, p.Xwin_Min, p.Xwin_Max, p.Ywin_Min, p.Ywin_Max);
}

void readout(float gx, float gy) {
  ZoomBox& b = zoom_box();
  const PlotState& p = plot();
  float x, y;
  graphics_to_plot(gx, gy, x, y);
  // inside_x ignores y, because the spectral markers depend on x alone; inside needs both and is
  // kept for the click at the release.
  b.inside_x = x >= p.Xdrawn_Min && x <= p.Xdrawn_Max;
  if (x >= p.Xdrawn_Min && x <= p.Xdrawn_Max && y >= p.Ydrawn_Min && y <= p.Ydrawn_Max) {
    // N is the 1-based point index in the first profile, and stays 1 when nothing is loaded.
    int n = 1;
    if (store().num_profiles >= 1) {
      const auto& p1 = store().pattern(1);
      // The smaller of the declared count and the real size keeps the lookup within the vector.
      const int np = std::min(p1.Npts, static_cast<int>(p1.X.size()));
      n = BRTL_Math_General::locate_r(p1.X, np, x);
    }
    b.inside = true;
    menu::set_status(2, " N= " + brtl::fmt::edit_i(n, 6));
    menu::set_status(3, " X= " + brtl::fmt::edit_f(x, 12, 4));
    menu::set_status(4, " Y= " + brtl::fmt::edit_f(y, 12, 1));
  } else {
    b.inside = false;
    for (int part : {2, 3, 4}) menu::set_status(part, " ");
  }
}

void click_pattern_modes(float gx, float gy) {
  if (prefs().Refl_Live_Mode) {
    if (store().prf_profile_shown && plot().Show_Reflections)
      ClipBoard_Add_Reflections(last_prf_count(), last_prf_list());
    else
      redraw_view();
  } else {
    // Putting the stored picture back wipes the yellow box that the release has just drawn.
    kit::IGrSelect(kit::GrWindow, 0);
    kit::WBitmapPut(plot_bitmap(), 0, 0);
  }
  if (graph_mode() == "multi") {
    float x, y;
    graphics_to_plot(gx, gy, x, y);
    // Shows 0 when no profile covers the pointer's x.
    menu::set_status(2, "Pointed Pattern " + brtl::fmt::edit_i(Search_Pointed_Pattern(x, y), 4));
  }
}

}  // namespace

void enable_release(bool on) {
  // The middle flag alone is replaced; the other two are read back and passed on unchanged.
  const auto m = menu::mouse();
  menu::set_mouse(m[0], on, m[2]);
}

ZoomBox& zoom_box() {
  static ZoomBox b;
  return b;
}

void graphics_to_plot(float gx, float gy, float& x, float& y) {
  const PlotState& p = plot();
  // With a drawn x range of 10 to 110, gx = 600 is halfway along the frame and gives 60. A
  // position outside the frame is extrapolated, not clamped, so callers test the range themselves.
  x = p.Xdrawn_Min + (gx - frame_x1) / (frame_x2 - frame_x1) * (p.Xdrawn_Max - p.Xdrawn_Min);
  y = p.Ydrawn_Min + (gy - frame_y1) / (frame_y2 - frame_y1) * (p.Ydrawn_Max - p.Ydrawn_Min);
}

void plot_to_graphics(float x, float y, float& gx, float& gy) {
  const PlotState& p = plot();
  const float dx = p.Xdrawn_Max - p.Xdrawn_Min, dy = p.Ydrawn_Max - p.Ydrawn_Min;
  // The inverse mapping: x = 60 in a range of 10 to 110 gives 600. An empty range would divide by
  // zero, so it maps to the left or lower side of the frame.
  gx = dx != 0.0f ? frame_x1 + (x - p.Xdrawn_Min) / dx * (frame_x2 - frame_x1) : frame_x1;
  gy = dy != 0.0f ? frame_y1 + (y - p.Ydrawn_Min) / dy * (frame_y2 - frame_y1) : frame_y1;
}

int Search_Pointed_Pattern(float x, float y) {
  const ProfileStore& s = store();
  int best = 0;
  // A start value far above real distances, so the first profile that qualifies normally wins at
  // once.
  float dist = 1.0e30f;
  for (int k = 1; k <= s.num_profiles; ++k) {
    const auto& p = s.pattern(k);
    const int np = std::min({p.Npts, static_cast<int>(p.X.size()), static_cast<int>(p.Y.size())});
    if (np < 1 || x < p.X_Min || x > p.X_Max) continue;
    const int i = BRTL_Math_General::locate_r(p.X, np, x);
    // The lookup is 1-based, hence i - 1. The distance is to that data point, not to a line
    // between points.
    const float d = std::fabs(p.Y[static_cast<std::size_t>(i - 1)] - y);
    // The strict comparison keeps the lower profile number on a tie.
    if (d < dist) dist = d, best = k;
  }
  return best;
}

void MouseMovement_General(int itype, const kit::WIN_MESSAGE& msg) {
  ZoomBox& b = zoom_box();
  PlotState& p = plot();
  const float gx = msg.world_x, gy = msg.world_y;
  const bool calculation = graph_mode() == "calculation";
  switch (itype) {
    case kit::MouseMove:
      readout(gx, gy);
      if (b.state == 1 && spectral_lines().display) {
        if (b.inside_x) {
          set_rubber(true);
          Draw_Spectral_Markers(b.corner_x);
          Draw_Spectral_Markers(gx);
          // corner_x moves only together with a draw, so it names the place where the markers
          // stand and where the next call must remove them.
          b.corner_x = gx, b.corner_y = gy;
        }
      } else if (b.state == 1) {
        set_rubber(true);
        // The old box is removed first; the corner may change only after that.
        box_to(b, b.corner_x, b.corner_y);
        box_to(b, gx, gy);
        b.corner_x = gx, b.corner_y = gy;
      } else if (b.state == 0) {
        float x, y;
        graphics_to_plot(gx, gy, x, y);
        Identify_Reflections(x, y);
      }
      break;
    case kit::MouseButDown:
      if (msg.value1 == 1) {
        enable_release(true);
        b.state = 1;
        // Anchor and corner start equal, so the first move has a box of no size to remove.
        b.anchor_x = b.corner_x = gx;
        b.anchor_y = b.corner_y = gy;
        set_rubber(true);
        if (spectral_lines().display)
          Draw_Spectral_Markers(gx);
        else
          box_to(b, gx, gy);
      } else if (msg.value1 == 3) {
        if (calculation) {
          // The full view gets 5% of the data height above and below: data from 0 to 1000 gives
          // -50 to 1050.
          const float h = p.Ydata_Max - p.Ydata_Min;
          p.Xwin_Min = p.Xdata_Min, p.Xwin_Max = p.Xdata_Max;
          p.Ywin_Min = p.Ydata_Min - 0.05f * h, p.Ywin_Max = p.Ydata_Max + 0.05f * h;
          Plot_Refresh();
        } else {
          Plot_ReMake();
        }
      }
      break;
    case kit::MouseButUp: {
      // Releases without a left press before them are ignored.
      if (msg.value1 != 1 || b.state != 1) break;
      b.state = 0;
      enable_release(false);
      set_rubber(true);
      if (spectral_lines().display) {
        Draw_Spectral_Markers(b.corner_x);  // the markers never zoom
        set_rubber(false);
        break;
      }
      // Removes the rubber box while mode 3 is still on; the final box below is drawn in plain
      // mode.
      box_to(b, b.corner_x, b.corner_y);
      set_rubber(false);
      kit::IGrColour("Yellow");
      box_to(b, gx, gy);
      b.corner_x = gx, b.corner_y = gy;
      float x0, y0, x1, y1;
      graphics_to_plot(b.anchor_x, b.anchor_y, x0, y0);
      graphics_to_plot(b.corner_x, b.corner_y, x1, y1);
      // Width in x alone decides, so a tall but very narrow box is still a click.
      if (std::fabs(x0 - x1) > click_extent) {
        // The box may be dragged in either direction, so both pairs of limits are ordered.
        p.Xwin_Min = std::min(x0, x1), p.Xwin_Max = std::max(x0, x1);
        p.Ywin_Min = std::min(y0, y1), p.Ywin_Max = std::max(y0, y1);
        redraw_view();
        if (calculation) Plot_Refresh();
        break;
      }
      // A click must not change the view, so the window goes back to the ranges on the screen.
      p.Xwin_Min = p.Xdrawn_Min, p.Xwin_Max = p.Xdrawn_Max;
      p.Ywin_Min = p.Ydrawn_Min, p.Ywin_Max = p.Ydrawn_Max;
      if (!calculation) {
        click_pattern_modes(gx, gy);
      } else if (b.inside) {
        float x, y;
        graphics_to_plot(gx, gy, x, y);
        // The edit comes before the refresh, so that the new picture is made from the changed
        // list.
        Calc_Click_Action(x, y);
        Plot_Refresh();
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vireo2006
