/*
 * Turns mouse messages into changes of the chosen profiles' data: an offset by the dragged arrow,
 * or a scaling of one axis by the ratio of two pointer values. Enter_Profile_Mouse_Mode must run
 * first, as it sets the move mode, stores the selection and resets the drag states kept between
 * messages. Presses and moves only update those states and draw on the plot. The release leaves
 * the mode, works out the numbers, asks for confirmation, and only then calls Offset_Profiles or
 * one of the Scale_Profiles functions before the plot is refreshed.
 */
#include "mouse/mouse_shift.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_IO_Messages.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "data_io/profile_store.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_boxes.h"
#include "kit_dialog.h"
#include "kit_draw.h"
#include "mouse/mouse_general.h"
#include "shell/menu_states.h"

namespace vireo2006 {

namespace {

// The plot frame in the 1200 by 800 units that window_units sets. The mark lines run from edge to
// edge of it, so these values hold only while those units are in force.
constexpr float frame_x1 = 180.0f, frame_x2 = 1020.0f, frame_y1 = 120.0f, frame_y2 = 680.0f;
constexpr float reference_tolerance = 0.02f;
constexpr const char* cr = "\r";

// Outlives the single message: filled on entering a mode and handed out by reference through
// mouse_selection.
std::vector<int> g_selection;

// Drags draw with stored pointer positions, so this has to come before any arrow or mark line;
// otherwise they would be placed in whatever units the last plot left behind.
void window_units() {
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1200, 800);
}

// Takes plot units, not graphics units, so callers convert with graphics_to_plot first. Points
// exactly on a limit count as inside.
bool inside_drawn(float x, float y) {
  const PlotState& p = plot();
  return x >= p.Xdrawn_Min && x <= p.Xdrawn_Max && y >= p.Ydrawn_Min && y <= p.Ydrawn_Max;
}

void readout(float x, float y, bool inside) {
  menu::set_status(3, inside ? " X= " + brtl::fmt::edit_f(x, 12, 4) : std::string(" "));
  menu::set_status(4, inside ? " Y= " + brtl::fmt::edit_f(y, 12, 1) : std::string(" "));
}

// The file names of the selected profiles, one a line.
std::string selected_names(const std::vector<int>& selection) {
  std::string r;
  // Profiles are numbered from 1 and the selection from 0, and the shorter of the two sets the
  // end. With three profiles and a selection of 1, 0, 1, the names of profiles 1 and 3 are listed.
  const int n = std::min(store().num_profiles, static_cast<int>(selection.size()));
  for (int p = 1; p <= n; ++p)
    if (selection[static_cast<std::size_t>(p - 1)] == 1) r += std::string(store().info(p).file_name.trimmed()) + cr;
  return r;
}

// The box's answer is fetched from the kit in a separate call straight after it, so no other
// dialog call should come between the two. Any button value but 1 counts as a refusal.
bool confirmed(const std::string& text) {
  kit::WMessageBox(kit::OKCancel, kit::QuestionIcon, 1, text, "Confirmation");
  return kit::WInfoDialog(kit::ExitButtonCommon) == 1;
}

// Applies `f` to every selected profile.
template <class F>
void each_selected(const std::vector<int>& selection, F f) {
  // The same bounds as in selected_names, so the profiles changed are the ones the confirmation
  // box listed. `f` gets references into the store and changes the data in place.
  const int n = std::min(store().num_profiles, static_cast<int>(selection.size()));
  for (int p = 1; p <= n; ++p)
    if (selection[static_cast<std::size_t>(p - 1)] == 1) f(store().pattern(p), store().info(p));
}

// Ends the mouse mode as a whole, not just the drag: with Move_Mode at 0 a further operation needs
// Enter_Profile_Mouse_Mode again. Line type, width and plot mode go back to 0, 1 and 0 because the
// drags leave them changed.
void leave_mode() {
  enable_release(false);
  plot().Move_Mode = 0;
  window_units();
  kit::IGrLineType(0);
  kit::IGrLineWidth(1);
  kit::IGrPlotMode(0);
}

// ------------------------------------------------------------- offset

struct OffsetState {
  bool inside = false;
  // 1 between a left press inside the drawn ranges and its release; moves and releases are ignored
  // for the arrow otherwise.
  int dragging = 0;
  float start_x = 0, start_y = 0, end_x = 0, end_y = 0;  // graphics units
};
OffsetState g_offset;

void offset_arrow() { kit::IGrArrow(g_offset.start_x, g_offset.start_y, g_offset.end_x, g_offset.end_y, 1); }

// ------------------------------------------------------------- scaling

// One axis of the scaling: along x the arrow is horizontal and the marks
// vertical lines; along y the other way round.
struct ScaleState {
  bool x_axis = true;
  // `reference` separates the two steps: false until the first click is accepted, then true while
  // the factor is dragged.
  bool reference = false, inside = false;
  int dragging = 0;
  // previous_end is the position of the mark line now on the screen, kept so that the next move
  // can draw over that same line.
  float press_x = 0, press_y = 0, end_x = 0, end_y = 0, previous_end = 0;  // graphics units
  // Sign of the axis value at the second press. It stays fixed during the drag and tells
  // scale_move on which side of 0 the end must remain.
  bool positive_press = false;
  char name() const { return x_axis ? 'X' : 'Y'; }
};
// The brace value goes to x_axis, so that has to stay the first member of ScaleState.
ScaleState g_scale_x{true}, g_scale_y{false};

// The mark line across the frame at graphics position g along the axis.
void mark_line(const ScaleState& s, float g) {
  if (s.x_axis) kit::IGrJoin(g, frame_y1, g, frame_y2);
  else kit::IGrJoin(frame_x1, g, frame_x2, g);
}
void scale_arrow(const ScaleState& s) {
  kit::IGrLineWidth(2);
  kit::IGrArrow(s.press_x, s.press_y, s.end_x, s.end_y, 1);
}

float along(const ScaleState& s, float x, float y) { return s.x_axis ? x : y; }

std::string prompt(const ScaleState& s) {
  return s.reference ? std::string("Select multiply factor to scaling ") + s.name() + "."
                     : std::string("Select pivot reference point to scaling ") + s.name() + ".";
}

// Serves both the right button and the normal end of a scaling. It leaves the press and end
// positions alone, which scale_release still reads afterwards.
void scale_cancel(ScaleState& s) {
  s.dragging = 0;
  s.reference = false;
  menu::set_status(1, " ");
  leave_mode();
}

void scale_move(ScaleState& s, float gx, float gy) {
  const PlotState& p = plot();
  float x, y;
  graphics_to_plot(gx, gy, x, y);
  s.inside = inside_drawn(x, y);
  readout(x, y, s.inside);
  menu::set_status(1, s.inside ? prompt(s) : std::string("Warning, out of plotting zone."));
  if (s.dragging != 1 || !s.reference) return;
  window_units();
  kit::IGrPlotMode(3);
  kit::IGrColour("Yellow");
  // The arrow and mark are repeated at their old place before the end changes. Updating end_x,
  // end_y or previous_end earlier would put this repeat in the wrong place.
  scale_arrow(s);
  kit::IGrLineWidth(1);
  mark_line(s, s.previous_end);
  if (!s.inside) {
    // The window limits may be stored in either order, while std::clamp needs its low bound first;
    // hence the min and max.
    x = std::clamp(x, std::min(p.Xwin_Min, p.Xwin_Max), std::max(p.Xwin_Min, p.Xwin_Max));
    y = std::clamp(y, std::min(p.Ywin_Min, p.Ywin_Max), std::max(p.Ywin_Min, p.Ywin_Max));
  }
  // A reference, so setting v to 0 below changes the x or y that plot_to_graphics then converts.
  float& v = s.x_axis ? x : y;
  const std::string axis(1, s.name());
  // Keeps the end on the press's side of 0, so a drag can't mirror the profiles. After a press at
  // X = 20, a pointer at X = -3 is taken as 0.
  if (s.positive_press && v <= 0.0f) {
    v = 0.0f;
    menu::set_status(1, "Warning, " + axis + " final value can't be lower that " + axis + " ref selected.");
  } else if (!s.positive_press && v >= 0.0f) {
    v = 0.0f;
    menu::set_status(1, "Warning, " + axis + " final value can't be upper that " + axis + " ref selected.");
  }
  plot_to_graphics(x, y, gx, gy);
  // Only the coordinate along the axis follows the pointer; the other stays at the press, which
  // keeps the arrow parallel to the axis.
  if (s.x_axis) s.end_x = gx, s.end_y = s.press_y;
  else s.end_x = s.press_x, s.end_y = gy;
  scale_arrow(s);
  kit::IGrLineWidth(1);
  s.previous_end = along(s, s.end_x, s.end_y);
  mark_line(s, s.previous_end);
}

// Runs once for each step. The first press only opens a drag for the reference; the second also
// records the sign and draws the arrow and mark that scale_move will draw over.
void scale_press(ScaleState& s, float gx, float gy) {
  float x, y;
  graphics_to_plot(gx, gy, x, y);
  if (!inside_drawn(x, y)) return;
  if (!s.reference) {
    enable_release(true);
    s.dragging = 1;
    s.press_x = s.end_x = gx, s.press_y = s.end_y = gy;
    menu::set_status(1, std::string("Select multiply factor to scaling ") + s.name() + ".");
    return;
  }
  const float v = along(s, x, y);
  if (v == 0.0f) {
    // A factor is the ratio to this value: none exists from 0.
    BRTL_IO_Messages::Show_Error_Message(std::string("No scaling factor from ") + s.name() +
                                         " = 0. Select another point!");
    return;
  }
  s.press_x = s.end_x = gx, s.press_y = s.end_y = gy;
  s.previous_end = along(s, gx, gy);
  s.positive_press = v > 0.0f;
  enable_release(true);
  s.dragging = 1;
  window_units();
  kit::IGrPlotMode(0);
  kit::IGrColourN(0);
  kit::IGrLineType(0);
  kit::IGrLineWidth(1);
  mark_line(s, s.previous_end);
  kit::IGrColour("Yellow");
  kit::IGrPlotMode(3);
  scale_arrow(s);
  kit::IGrLineWidth(1);
  mark_line(s, s.previous_end);
}

void scale_release(ScaleState& s, float gx, float gy, const std::vector<int>& selection) {
  float x, y;
  graphics_to_plot(gx, gy, x, y);
  // A release outside the drawn ranges changes nothing, so dragging stays 1.
  if (!inside_drawn(x, y) || s.dragging != 1) return;
  const std::string axis(1, s.name());
  if (!s.reference) {
    s.dragging = 0;
    enable_release(false);
    s.end_x = gx, s.end_y = gy;
    float px, py;
    graphics_to_plot(s.press_x, s.press_y, px, py);
    // Compared in plot units. On a refusal `reference` stays false, so the next press starts the
    // first step again.
    if (std::fabs(s.x_axis ? py - y : px - x) > reference_tolerance) {
      BRTL_IO_Messages::Show_Error_Message("Error selecting " + axis + " ref. Try again!");
      return;
    }
    window_units();
    kit::IGrPlotMode(0);
    kit::IGrColourN(0);
    kit::IGrLineType(1);
    kit::IGrLineWidth(2);
    mark_line(s, along(s, s.end_x, s.end_y));
    kit::IGrLineType(0);
    kit::IGrLineWidth(1);
    s.reference = true;
    return;
  }
  scale_cancel(s);
  float px, py, ex, ey;
  graphics_to_plot(s.press_x, s.press_y, px, py);
  graphics_to_plot(s.end_x, s.end_y, ex, ey);
  // Uses the stored end, not the release position, because scale_move has already limited it. A
  // press at X = 20 and an end at X = 30 give f = 1.5, which takes a point at 40 to 60.
  const float f = along(s, ex, ey) / along(s, px, py);
  if (!std::isfinite(f) || f == 0.0f) {
    // A factor of 0 would put every point of the profiles at 0.
    BRTL_IO_Messages::Show_Error_Message("Scaling " + axis + " by a factor 0 is not possible. Operation cancelled");
    Plot_Refresh();
    return;
  }
  const std::string equation = axis + "' = " + std::string(brtl::trim(brtl::fmt::edit_f(f, 12, 4))) + axis +
                               std::string(brtl::trim(brtl::fmt::edit_f(0.0, 12, 4)));
  const std::string text = "The following profiles will be scaling at " + axis + " according" + cr +
                           "to following equation: " + equation + cr + selected_names(selection);
  if (confirmed(text)) {
    if (s.x_axis) Scale_Profiles_X(selection, f);
    else Scale_Profiles_Y(selection, f);
  }
  // Needed after a refusal too, since the arrow and marks are still on the plot.
  Plot_Refresh();
}

// Button 1 works both steps; button 3 gives up at either of them and leaves the mode.
void scale_mouse(ScaleState& s, int itype, const kit::WIN_MESSAGE& msg, const std::vector<int>& selection) {
  switch (itype) {
    case kit::MouseMove: scale_move(s, msg.world_x, msg.world_y); break;
    case kit::MouseButDown:
      if (msg.value1 == 1) scale_press(s, msg.world_x, msg.world_y);
      else if (msg.value1 == 3) scale_cancel(s);
      break;
    case kit::MouseButUp:
      if (msg.value1 == 1) scale_release(s, msg.world_x, msg.world_y, selection);
      break;
    default: break;
  }
}

}  // namespace

std::vector<int>& mouse_selection() { return g_selection; }

// All three states are reset, whatever the mode, so a drag or an accepted reference from an
// earlier operation can't carry over.
void Enter_Profile_Mouse_Mode(int move_mode, std::vector<int> selection) {
  g_selection = std::move(selection);
  g_offset = OffsetState{};
  g_scale_x = ScaleState{true};
  g_scale_y = ScaleState{false};
  plot().Move_Mode = move_mode;
  if (move_mode == 5) menu::set_status(1, "Select pivot reference point to scaling X");
  else if (move_mode == 4) menu::set_status(1, "Select pivot reference point to scaling Y");
}

void Offset_Profiles(const std::vector<int>& selection, float dx, float dy) {
  each_selected(selection, [&](DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) {
    for (float& x : p.X) x += dx;
    for (float& y : p.Y) y += dy;
    p.X_Min += dx, p.X_Max += dx, p.Y_Min += dy, p.Y_Max += dy;
    // num_excluded is capped at the array size before it is used as a loop end. The regions are x
    // ranges, so dy doesn't touch them.
    for (int k = 0; k < std::min(e.num_excluded, MAX_EXCLUDED); ++k) {
      e.excluded_low[static_cast<std::size_t>(k)] += dx;
      e.excluded_high[static_cast<std::size_t>(k)] += dx;
    }
  });
}

void Scale_Profiles_X(const std::vector<int>& selection, float f) {
  each_selected(selection, [&](DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e) {
    for (float& x : p.X) x *= f;
    p.X_Min *= f, p.X_Max *= f;
    // Regions scale with the points to keep covering the same data: with f = 1.5, one from 20 to
    // 22 becomes 30 to 33.
    for (int k = 0; k < std::min(e.num_excluded, MAX_EXCLUDED); ++k) {
      e.excluded_low[static_cast<std::size_t>(k)] *= f;
      e.excluded_high[static_cast<std::size_t>(k)] *= f;
    }
  });
}

void Scale_Profiles_Y(const std::vector<int>& selection, float f) {
  each_selected(selection, [&](DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE&) {
    for (float& y : p.Y) y *= f;
    p.Y_Min *= f, p.Y_Max *= f;
  });
}

void MouseMovement_OffsetAlign(int itype, const kit::WIN_MESSAGE& msg, const std::vector<int>& selection) {
  OffsetState& s = g_offset;
  const PlotState& p = plot();
  float gx = msg.world_x, gy = msg.world_y, x, y;
  graphics_to_plot(gx, gy, x, y);
  switch (itype) {
    case kit::MouseMove:
      s.inside = inside_drawn(x, y);
      readout(x, y, s.inside);
      if (s.dragging != 1) break;
      window_units();
      kit::IGrPlotMode(3);
      kit::IGrColour("Yellow");
      kit::IGrLineWidth(2);
      offset_arrow();
      // Inside the drawn ranges the pointer position is used as it came; only outside is it
      // limited and converted back.
      if (!s.inside) {
        x = std::clamp(x, std::min(p.Xwin_Min, p.Xwin_Max), std::max(p.Xwin_Min, p.Xwin_Max));
        y = std::clamp(y, std::min(p.Ywin_Min, p.Ywin_Max), std::max(p.Ywin_Min, p.Ywin_Max));
        plot_to_graphics(x, y, gx, gy);
      }
      s.end_x = gx, s.end_y = gy;
      offset_arrow();
      break;
    case kit::MouseButDown:
      if (msg.value1 == 1 && inside_drawn(x, y)) {
        enable_release(true);
        s.dragging = 1;
        window_units();
        kit::IGrColour("Yellow");
        s.start_x = s.end_x = gx, s.start_y = s.end_y = gy;
        kit::IGrPlotMode(3);
        kit::IGrLineWidth(2);
        // This first arrow is the one the next move repeats before drawing its own.
        offset_arrow();
      } else if (msg.value1 == 3) {
        s.dragging = 0;
        leave_mode();
      }
      break;
    case kit::MouseButUp: {
      if (msg.value1 != 1 || s.dragging != 1) break;
      s.dragging = 0;
      leave_mode();
      float x0, y0, x1, y1;
      // leave_mode has kept the arrow's ends, so they can still be converted. From (10, 100) to
      // (12.5, 80) the offset is dx = 2.5, dy = -20.
      graphics_to_plot(s.start_x, s.start_y, x0, y0);
      graphics_to_plot(s.end_x, s.end_y, x1, y1);
      const float dx = x1 - x0, dy = y1 - y0;
      // The box shows dx with three decimals and dy with one, but the unrounded values are
      // applied.
      const std::string text = std::string("The following profiles will be shift to") + cr +
                               "the relative position: " + std::string(brtl::trim_right(brtl::fmt::edit_f(dx, 8, 3))) +
                               " , " + std::string(brtl::trim_right(brtl::fmt::edit_f(dy, 8, 1))) + cr +
                               selected_names(selection);
      if (confirmed(text)) Offset_Profiles(selection, dx, dy);
      Plot_Refresh();
      break;
    }
    default: break;
  }
}

void MouseMovement_ScaleX(int itype, const kit::WIN_MESSAGE& msg, const std::vector<int>& selection) {
  scale_mouse(g_scale_x, itype, msg, selection);
}

void MouseMovement_ScaleY(int itype, const kit::WIN_MESSAGE& msg, const std::vector<int>& selection) {
  scale_mouse(g_scale_y, itype, msg, selection);
}

}  // namespace vireo2006
