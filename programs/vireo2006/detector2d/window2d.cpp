/*
 * Runs the 2-D detector mode: it registers the dialogs and the toolbar, opens the window and turns
 * kit messages into changes of the shared det2d() state. Graphics2D_Main enters the mode, passes
 * messages to Handle_2D_Message until that returns false, and then leaves. Panel buttons, field
 * changes, toolbar commands and mouse events have separate handlers, which first set the state
 * (numor, frame, zone, Plot_Kind, Child_Kind) and then mostly call Redraw_2D, which picks the
 * drawing from it. Dialog calls act on the selected dialog, so select_panel is called again after
 * work that may have selected another one.
 */
#include "detector2d/window2d.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "BRTL_Geometry_SXTAL_detector.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "data_io/numor_files.h"
#include "data_io/store_aliases.h"
#include "detector2d/contour_data.h"
#include "detector2d/data_set.h"
#include "detector2d/picture2d.h"
#include "detector2d/recip_grid.h"
#include "detector2d/surface3d.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "preferences/preferences_dialog.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

namespace {

namespace qnl = BRTL_QNL_Instrm_Data;
namespace fs = std::filesystem;
using F = kit::Field;
using K = kit::FieldKind;

// Messages from the data panel arrive with win equal to dialog_panel; Handle_2D_Message tests for
// that before it calls the panel's handlers.
constexpr int dialog_panel = 165, dialog_progress = 166, dialog_ub = 181, toolbar_2d = 30107;

// The numor and frame controls enabled after a read.
const std::vector<int> numor_controls = {2023, 2017, 2019, 2021, 1585, 2022, 2016, 2018, 2020,
                                         2024, 1586, 1587, 1588, 1641, 1589, 1596, 1591, 1590};

// Lets register_2d_resources do its work once, however often the mode is entered.
bool g_registered = false;

// Rubber band of the mouse selections, in plot units.
bool g_band = false;
// The anchor (g_ax, g_ay) is set at button down, and the end (g_ex, g_ey) follows the pointer. The
// band is erased by drawing it a second time at the same place, so the end may change only after
// draw_band has erased the old one.
float g_ax = 0, g_ay = 0, g_ex = 0, g_ey = 0;

void states(const std::vector<int>& ids, int state) {
  for (int id : ids) kit::WDialogFieldState(id, state);
}

void check(int id, bool on) { kit::WMenuSetState(id, kit::ItemChecked, on ? 1 : 0); }

void select_panel() {
  // With the panel not loaded nothing is selected, and the previous selection stays in force.
  if (kit::WDialogLoaded(dialog_panel)) kit::WDialogSelect(dialog_panel);
}

// The instrument module's message names a file whose path made it too
// long by its bare name: the box gives the path again.
std::string with_path(const std::string& message, const std::string& file) {
  const std::string path(brtl::trim(file));
  const std::string head = "Error in file: ";
  const std::string bare = head + std::filesystem::path(path).filename().string();
  if (bare.size() < head.size() + path.size() && message.rfind(bare, 0) == 0 && message.size() > bare.size() &&
      (message[bare.size()] == ',' || message[bare.size()] == ':'))
    return head + path + message.substr(bare.size());
  return message;
}

int current_year_of_clock() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year counts from 1900, so 106 stands for 2006.
  return tm.tm_year + 1900;
}

// The detector geometry by instrument name, or the instrument file's.
void set_numor_geometry() {
  const Det2DState& s = det2d();
  Apply_Numor_Orientation();
  if (s.Use_Instrm_File) return;  // Apply_Numor_Orientation took the instrument's
  // The comparison is case-sensitive and knows just the spellings listed; a name that matches none
  // of them takes the last branch.
  const std::string& n = s.Instrm_Name;
  if (n == "lannernew" || n == "LannerNEW" || n == "Lannernew")
    BRTL_Geometry_SXTAL::Set_Detector_Geometry(488.0f, 1.0f, 1.0f, 128, 128, 2);
  else if (n == "buzzard" || n == "Buzzard")
    BRTL_Geometry_SXTAL::Set_Detector_Geometry(760.0f, 2.5f, 1.56f, 640, 256, 3);
  else
    BRTL_Geometry_SXTAL::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
}

std::array<float, 4> frame_angles(const qnl::SXTAL_NUMOR_TYPE& n, int f) {
  // phi, chi, omega, gamma of the numor, the scanned ones from the frame.
  std::array<float, 4> a{n.Angles[0], n.Angles[1], n.Angles[2], n.Angles[3]};
  const std::string scan(n.Scan_Type.trimmed());
  // A row or frame that the table does not hold gives 0 instead of a read outside it.
  auto tab = [&](int row) { return n.TMC_Ang.contains(row, f) ? n.TMC_Ang(row, f) : 0.0f; };
  // Row 4 holds the scanned angle of an omega or phi scan. For a q-scan rows 4 to 7 hold gamma,
  // omega, chi and phi, the reverse of the order in a. Other scan types keep the numor's fixed
  // angles.
  if (scan == "omega") a[2] = tab(4);
  else if (scan == "phi") a[0] = tab(4);
  else if (scan == "q-scan") a[3] = tab(4), a[2] = tab(5), a[1] = tab(6), a[0] = tab(7);
  return a;
}

std::string angles_text(const qnl::SXTAL_NUMOR_TYPE& n, int f) {
  const auto a = frame_angles(n, f);
  // The array is printed backwards, so the text reads gamma, omega, chi, phi.
  return brtl::fmt::format_line("(4f12.4)", {a[3], a[2], a[1], a[0]});
}

std::string reflection_text(const qnl::SXTAL_NUMOR_TYPE& n) {
  if (std::string(n.Scan_Type.trimmed()) == "q-scan")
    return brtl::fmt::format_line("(2(a,3f5.1),a)", {" => Q-scan: (", n.HMin[0], n.HMin[1], n.HMin[2], ") --> (",
                                                      n.HMax[0], n.HMax[1], n.HMax[2], ")"});
  // Outside a q-scan the start indices stand for the reflection and are rounded: 1.98 shows as 2.
  return brtl::fmt::format_line("(a,3i4,a)", {" ===> hkl: (", brtl::nint(n.HMin[0]), brtl::nint(n.HMin[1]),
                                              brtl::nint(n.HMin[2]), ")"});
}

void show_frame_state() {
  Det2DState& s = det2d();
  // The omega scan and the projection show no single frame, so the frame field and its buttons
  // keep what their own commands set.
  if (s.Plot_Kind == 1 || s.Projection_On) return;
  select_panel();
  const bool first = s.Current_Frame <= 1, last = s.Current_Frame >= s.N_Frames;
  states({2022, 2016}, first ? kit::FieldDisabled : kit::FieldEnabled);
  states({2018, 2020}, !first && last ? kit::FieldDisabled : kit::FieldEnabled);
  kit::WDialogPutInteger(1586, s.Current_Frame);
  // A plane of the reciprocal grid has no motor angles, so the angles field is written for
  // detector frames only.
  if (!s.Recip_Mode)
    if (const auto* n = s.current_numor()) kit::WDialogPutString(1589, angles_text(*n, s.Current_Frame));
}

void show_numor_info() {
  Det2DState& s = det2d();
  const auto* n = s.current_numor();
  // With no numor current, the panel keeps its earlier texts.
  if (!n) return;
  select_panel();
  kit::WDialogPutString(1587, n->Header.trimmed());
  kit::WDialogPutString(1588, n->Title.trimmed());
  kit::WDialogPutString(1641, reflection_text(*n));
  // In reciprocal space the frame count is the number of grid planes held in N_Frames; on the
  // detector it is the numor's own count.
  if (s.Recip_Mode) {
    kit::WDialogPutInteger(1596, s.N_Frames);
  } else {
    kit::WDialogPutString(1589, angles_text(*n, s.Current_Frame));
    kit::WDialogPutInteger(1596, n->NFrames);
    kit::WDialogPutReal(1591, n->Wave);
    kit::WDialogPutString(1590, n->Scan_Type.trimmed());
  }
  // Geometry and orientation are shared by the whole mode, so they are set again for the numor now
  // shown; readout computes h, k, l from them.
  if (s.Detector_Known) set_numor_geometry();
}

void close_child_plots() {
  Det2DState& s = det2d();
  if (s.Section_Window > 0) kit::WindowCloseChild(s.Section_Window);
  if (s.Surface_Window > 0) kit::WindowCloseChild(s.Surface_Window);
  // The value -1 marks a closed window. Tests for an open child use > 0, so a stale id here would
  // make Redraw_2D draw into a window that is gone.
  s.Section_Window = s.Surface_Window = -1;
  kit::WindowSelect(s.Window_2D);
}

void restore_image_frame() {
  const Det2DState& s = det2d();
  kit::WindowSelect(s.Window_2D);
  kit::IGrSelect(kit::GrWindow, s.Image_Window);
}

void draw_section_into(int window) {
  // Redraw_Omega_Scan does not choose a target itself, so the window must be selected before the
  // call. The caller must also restore the picture pane when it draws into a child.
  kit::IGrSelect(kit::GrWindow, window);
  Redraw_Omega_Scan();
}

// The display space back on the detector: the frames of the current numor,
// the grid's controls off.
void detector_space_view() {
  Det2DState& s = det2d();
  s.Recip_Mode = false, s.Projection_On = false;
  Setup_Frame_Arrays();
  // In reciprocal space N_Frames counted grid planes, so it is taken from the numor again, and the
  // frame restarts at 1 because the old plane number has no meaning here.
  if (const auto* n = s.current_numor()) s.N_Frames = n->NFrames, s.Current_Frame = 1;
  // Button 2016, one frame back, is not in the list: the display stands at frame 1.
  states({2023, 2017, 2019, 2021, 2024, 2022, 2018, 2020, 1653}, kit::FieldEnabled);
  states({1649, 1650, 1651, 1652}, kit::FieldDisabled);
}

void read_numors() {
  Det2DState& s = det2d();
  select_panel();
  kit::WDialogGetInteger(1582, s.Numor_First);
  kit::WDialogGetInteger(1583, s.Numor_Last);
  // A reversed range, such as 10 to 8, gives -1 and is raised to 1 to keep the progress range
  // valid.
  const int total = std::max(s.Numor_Last - s.Numor_First + 1, 1);
  kit::WDialogLoad(dialog_progress);
  kit::WDialogRangeInteger(1595, 1, total);
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  qnl::Init_Err_Instrm_Data();
  const std::string m = Read_Numor_Range([](int n, int) {
    // The progress dialog is selected on each call, so the count reaches it whatever dialog was
    // selected in between.
    kit::WDialogSelect(dialog_progress);
    kit::WDialogPutInteger(1595, n);
  });
  kit::WDialogUnload(dialog_progress);
  select_panel();
  if (!m.empty()) BRTL_IO_Messages::Show_Info_Message(m);
  // A message alone does not end the command: reading goes on to the display unless the error flag
  // is set or no data was loaded.
  if (qnl::err_instrm || !s.Data_Loaded) return;
  kit::WDialogRangeInteger(1585, s.Numor_First, s.Numor_Last);
  // Colours are packed with red in the low byte: 256 * 255 is green. The label turns red (255)
  // when the range is edited, so green means that the numors shown belong to the range.
  kit::WDialogColour(1592, 0 + 256 * 255, -1);
  states(numor_controls, kit::FieldEnabled);
  s.Current_Numor_Index = Find_Numor_Index(s.Current_Numor);
  // Indices count from 1, and 0 means that the numor was not found.
  if (s.Current_Numor_Index == 0) return;
  // The grid shown was built from the numors read before: the view goes
  // back to the detector, where the new numors are (the user builds the
  // grid of the new data by choosing reciprocal space again).
  if (s.Recip_Mode) {
    kit::WDialogPutOption(1648, 1);
    detector_space_view();
  }
  kit::WDialogRangeInteger(1586, 1, std::max(s.N_Frames, 1));
  kit::WindowSelect(s.Window_2D);
  kit::WMenuToolbar(toolbar_2d);
  select_panel();
  // The frame must be settled before Current_Frame is copied into field 1586, or the field and the
  // picture would disagree.
  Numor_Max_Frame();
  kit::WDialogPutInteger(1585, s.Current_Numor);
  states({2023, 2017}, kit::FieldDisabled);
  kit::WDialogPutInteger(1586, s.Current_Frame);
  states({2022, 2016}, kit::FieldDisabled);
  states({1648, 1653, 1654}, kit::FieldEnabled);
  Reset_Toolbar_Checks();
  show_numor_info();
  Redraw_2D();
}

void read_ub_matrix() {
  Det2DState& s = det2d();
  kit::WDialogLoad(dialog_ub);
  // A matrix given by the user goes before the numor's own; with neither, the field stays empty.
  // numor_ub is declared outside the block because ub may still point to it when the text is made.
  const brtl::Mat3f* ub = s.UB_User_Set ? &s.UB_User : nullptr;
  brtl::Mat3f numor_ub{};
  if (!ub && s.Data_Loaded && s.current_numor()) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) numor_ub[i][j] = s.current_numor()->UB[i][j];
    ub = &numor_ub;
  }
  if (ub) kit::WDialogPutString(1655, UB_Text(*ub));
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  // Button 1 is OK. Cancel, or another way out, leaves the matrix unchanged. The text has to be
  // fetched before the dialog is unloaded below.
  if (kit::WInfoDialog(kit::ExitButton) == 1) {
    std::string text;
    kit::WDialogSelect(dialog_ub);
    kit::WDialogGetString(1655, text);
    const std::string m = Read_UB_Text(text);
    if (!m.empty()) BRTL_IO_Messages::Show_Info_Message(m);
  }
  kit::WDialogUnload(dialog_ub);
  select_panel();
}

void view_from_radio() {
  Det2DState& s = det2d();
  int v = 0;
  kit::WDialogGetRadioButton(1649, v);
  // The radio group returns 1, 2 or 3 for H, K or L. Setting the three flags together leaves
  // exactly one true; a value out of range keeps the old view.
  if (v >= 1 && v <= 3) s.View_H = v == 1, s.View_K = v == 2, s.View_L = v == 3;
}

int view_frames() {
  const Det2DState& s = det2d();
  // A view shows planes at a fixed value of its own index, so its frame count is the grid size
  // along that index. With no flag set, the H view is taken.
  return s.View_L ? s.N_Grid_L : s.View_K ? s.N_Grid_K : s.N_Grid_H;
}

void frame_buttons_after_view() {
  // A projection is one picture, so there is nothing to step through. Otherwise the callers have
  // just set frame 1, which is why the step back is disabled.
  if (det2d().Projection_On) {
    states({2022, 2016, 2018, 2020, 2024}, kit::FieldDisabled);
  } else {
    states({2022, 2018, 2020, 2024}, kit::FieldEnabled);
    kit::WDialogFieldState(2016, kit::FieldDisabled);
  }
}

void step_frame(int button) {
  Det2DState& s = det2d();
  switch (button) {
    case 2022: s.Current_Frame = 1; break;
    case 2016: s.Current_Frame = std::max(s.Current_Frame - 1, 1); break;
    // N_Frames can be 0; the inner max keeps the upper limit at 1, so the frame number does not
    // fall below 1.
    case 2018: s.Current_Frame = std::min(s.Current_Frame + 1, std::max(s.N_Frames, 1)); break;
    case 2020: s.Current_Frame = std::max(s.N_Frames, 1); break;
    case 2024:
      if (s.Recip_Mode) {
        s.Current_Frame = 1;
        float best = 0;
        bool any = false;
        // Searches the whole grid, not just the plane shown. The flag any accepts the first point
        // whatever its sign, so a grid of negative values still gives its largest, and the strict
        // comparison keeps the first of equal values. With the largest value at h = 4, k = 7, l =
        // 2, the K view goes to frame 7.
        for (int l = 1; l <= s.N_Grid_L; ++l)
          for (int k = 1; k <= s.N_Grid_K; ++k)
            for (int h = 1; h <= s.N_Grid_H; ++h)
              if (!any || s.grid(h, k, l) > best) {
                best = s.grid(h, k, l), any = true;
                s.Current_Frame = s.View_L ? l : s.View_K ? k : h;
              }
      } else {
        Numor_Max_Frame();
      }
      break;
    default: return;
  }
  show_frame_state();
  // The child plots belong to the frame just left. Closing them first sets their ids to -1, so the
  // Redraw_2D below does not draw into them again.
  close_child_plots();
  Redraw_2D();
}

void show_numor() {
  Det2DState& s = det2d();
  select_panel();
  kit::WDialogPutInteger(1585, s.Current_Numor);
  // Must come before show_frame_state and show_numor_info, which both write values that depend on
  // the frame.
  Numor_Max_Frame();
  show_frame_state();
  show_numor_info();
  close_child_plots();
  Redraw_2D();
}

void step_numor(int button) {
  Det2DState& s = det2d();
  auto find = [&] {
    s.Current_Numor_Index = Find_Numor_Index(s.Current_Numor);
    return s.Current_Numor_Index > 0;
  };
  // Find_Numor_Index is tried on Current_Numor itself, so the search overwrites both values; they
  // are kept to be put back when nothing is found.
  const int keep_numor = s.Current_Numor, keep_index = s.Current_Numor_Index;
  bool found = false;
  switch (button) {
    case 2023:
      s.Current_Numor = s.Numor_First;
      found = find();
      // The first numor of the range may be missing: the first loaded one.
      for (; !found && s.Current_Numor < s.Numor_Last;) ++s.Current_Numor, found = find();
      break;
    case 2021:
      s.Current_Numor = s.Numor_Last;
      found = find();
      for (; !found && s.Current_Numor > s.Numor_First;) --s.Current_Numor, found = find();
      break;
    case 2017:
      // Looks back over at most 11 numbers and stops at the start of the range: from 105 with a
      // range starting at 100 it tries 104 down to 100, and then 100 again until the tries run
      // out.
      for (int tries = 0; tries < 11 && !found; ++tries) {
        s.Current_Numor = std::max(s.Current_Numor - 1, s.Numor_First);
        found = find();
      }
      if (!found) {
        s.Current_Numor = s.Numor_First;
        BRTL_IO_Messages::Show_Error_Message(
            "Searched Numor is not loaded in the list, change the range and re-start reading!");
      }
      break;
    case 2019:
      // The search forward has no limit of tries but the end of the range. At the last numor the
      // loop does not run, so the numor shown is kept.
      while (!found && s.Current_Numor < s.Numor_Last) {
        ++s.Current_Numor;
        found = find();
      }
      break;
    default: return;
  }
  if (!found) {
    // Nothing loaded that way: the numor shown stays.
    s.Current_Numor = keep_numor, s.Current_Numor_Index = keep_index;
    if (const auto* n = s.current_numor()) s.N_Frames = n->NFrames;
    return;
  }
  select_panel();
  // The ends are those of the range asked for, not of the numors loaded.
  const bool at_first = s.Current_Numor <= s.Numor_First, at_last = s.Current_Numor >= s.Numor_Last;
  states({2023, 2017}, at_first ? kit::FieldDisabled : kit::FieldEnabled);
  states({2019, 2021}, at_last ? kit::FieldDisabled : kit::FieldEnabled);
  show_numor();
}

// Page units 0..1200 x 0..800 of the pane to the plot units of record 1 (or
// of the omega scan's record 2).
void to_plot(const kit::WIN_MESSAGE& msg, float& x, float& y) {
  const Det2DState& s = det2d();
  const PlotRecord& r = s.Plot_Records[s.Plot_Kind == 1 ? 1 : 0];
  // With an area from 0.1 to 0.9 and limits from 1 to 33, world_x = 600 gives px = 0.5, fx = 0.5
  // and x = 17. Nothing is clipped: a pointer outside the axes gives a value beyond the limits,
  // which Point_In_View then rejects.
  const float px = msg.world_x / 1200.0f, py = msg.world_y / 800.0f;
  // The lower bound keeps an area of no width from causing a division by zero.
  const float fx = (px - r.area[0]) / std::max(r.area[1] - r.area[0], 1e-6f);
  const float fy = (py - r.area[2]) / std::max(r.area[3] - r.area[2], 1e-6f);
  x = r.pres[0] + fx * (r.pres[1] - r.pres[0]);
  y = r.pres[2] + fy * (r.pres[3] - r.pres[2]);
}

void draw_band() {
  const Det2DState& s = det2d();
  const PlotRecord& r = s.Plot_Records[0];
  // The way back from plot units to page units, for record 1.
  auto page = [&](float x, float y, float& px, float& py) {
    px = 1200.0f * (r.area[0] + (x - r.pres[0]) / (r.pres[1] - r.pres[0]) * (r.area[1] - r.area[0]));
    py = 800.0f * (r.area[2] + (y - r.pres[2]) / (r.pres[3] - r.pres[2]) * (r.area[3] - r.area[2]));
  };
  float ax, ay, ex, ey;
  page(g_ax, g_ay, ax, ay);
  page(g_ex, g_ey, ex, ey);
  kit::IGrSelect(kit::GrWindow, s.Image_Window);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1200, 800);
  // In this mode a second drawing of the same shape removes the first, which is how
  // Mouse_Handler_2D moves and erases the band. Mode 0 must be restored, or later plots would be
  // drawn in this mode too.
  kit::IGrPlotMode(3);
  kit::IGrColour("Yellow");
  // Select_Mode 0 marks a zone with a rectangle; otherwise the band is the line of a cross
  // section.
  if (s.Select_Mode == 0) {
    kit::IGrFillPattern(draw::FillOutline);
    kit::IGrRectangle(ax, ay, ex, ey);
  } else {
    kit::IGrJoin(ax, ay, ex, ey);
  }
  kit::IGrPlotMode(0);
}

void readout(float x, float y) {
  Det2DState& s = det2d();
  kit::WindowSelect(s.Window_2D);
  if (!Point_In_View(x, y)) {
    // Blanks the four parts, so no values of an earlier position remain once the pointer leaves
    // the axes.
    for (int part = 1; part <= 4; ++part) kit::WindowOutStatusBar(part, " ");
    return;
  }
  auto trim = [](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  // In the omega scan x is the frame and y the intensity, so no pixel is looked up.
  if (s.Plot_Kind == 1) {
    kit::WindowOutStatusBar(1, trim(brtl::fmt::format_line("(a,i8)", {" Numor= ", s.Current_Numor})));
    kit::WindowOutStatusBar(2, trim(brtl::fmt::format_line("(a,i4)", {" Frame= ", brtl::nint(x)})));
    kit::WindowOutStatusBar(3, trim(brtl::fmt::format_line("(a,f10.2)", {" Int= ", y})));
    return;
  }
  kit::WindowOutStatusBar(3, trim(brtl::fmt::format_line("(a,f10.4)", {" X= ", x})));
  kit::WindowOutStatusBar(4, trim(brtl::fmt::format_line("(a,f10.4)", {" Y= ", y})));
  int i, j;
  if (s.Recip_Mode) {
    // The axes of a grid hold h, k or l values, so the index is searched for; on the detector the
    // plot unit is the pixel number and rounding is enough.
    i = s.Contour_X.empty() ? 1 : BRTL_Math_General::locate_rb(s.Contour_X, x);
    j = s.Contour_Y.empty() ? 1 : BRTL_Math_General::locate_rb(s.Contour_Y, y);
  } else {
    i = brtl::nint(x), j = brtl::nint(y);
  }
  // The inner max keeps the clamp range valid when no picture is there, and the clamp keeps
  // positions at the very edge inside the array.
  i = std::clamp(i, 1, std::max(s.Contour_NX, 1)), j = std::clamp(j, 1, std::max(s.Contour_NY, 1));
  const float v = s.Contour_Array.empty() ? 0.0f : s.contour(i, j);
  kit::WindowOutStatusBar(2, trim(brtl::fmt::format_line("(a,f10.2)", {" Int= ", v})));
  const auto* n = s.current_numor();
  // h, k, l need the detector geometry and a numor. Without them part 1 keeps its text, while the
  // other parts are already written.
  if (!s.Detector_Known || !n) return;
  brtl::Vec3f hkl{};
  if (s.Recip_Mode) {
    const std::vector<float>& a = s.View_L ? s.Grid_L : s.View_K ? s.Grid_K : s.Grid_H;
    // The third index is the value of the plane shown, or 0 when the frame lies outside the axis.
    const float q = s.Current_Frame >= 1 && s.Current_Frame <= static_cast<int>(a.size())
                        ? a[static_cast<std::size_t>(s.Current_Frame - 1)]
                        : 0.0f;
    // The index held fixed goes into its own place: in the K view x = 1, y = 2 and a plane at 0.5
    // give (1, 0.5, 2).
    hkl = s.View_L ? brtl::Vec3f{x, y, q} : s.View_K ? brtl::Vec3f{x, q, y} : brtl::Vec3f{q, x, y};
  } else {
    const int px = std::clamp(brtl::nint(x), 1, std::max(s.Det_NX, 1));
    const int py = std::clamp(brtl::nint(y), 1, std::max(s.Det_NY, 1));
    brtl::Vec3f z{};
    BRTL_Geometry_SXTAL::Pixel_Frame_To_Angles(px, py, s.Current_Frame, *n, z);
    const auto& m = qnl::Current_Orient.UBinv;
    // The vector z that the pixel and frame lead to is multiplied by the inverse UB matrix. This
    // uses the shared orientation, not the matrix in the numor, so set_numor_geometry must have
    // run for the numor shown.
    for (int r = 0; r < 3; ++r) hkl[r] = m[r][0] * z[0] + m[r][1] * z[1] + m[r][2] * z[2];
  }
  kit::WindowOutStatusBar(1, trim(brtl::fmt::format_line("(a,3f10.3)", {" Last (h,k,l)-real :", hkl[0], hkl[1], hkl[2]})));
}

void full_zone() {
  Det2DState& s = det2d();
  Det2DState& p = s;
  // The zone is kept in plot units: index values in reciprocal space, pixel numbers on the
  // detector. Missing axes give 0 to 1, so the zone still has a width.
  if (s.Recip_Mode) {
    p.Zone_X1 = s.Contour_X.empty() ? 0 : s.Contour_X.front();
    p.Zone_X2 = s.Contour_X.empty() ? 1 : s.Contour_X.back();
    p.Zone_Y1 = s.Contour_Y.empty() ? 0 : s.Contour_Y.front();
    p.Zone_Y2 = s.Contour_Y.empty() ? 1 : s.Contour_Y.back();
  } else {
    p.Zone_X1 = 1, p.Zone_X2 = static_cast<float>(s.Det_NX), p.Zone_Y1 = 1, p.Zone_Y2 = static_cast<float>(s.Det_NY);
  }
}

void zone_from_band(float x0, float y0, float x1, float y1) {
  Det2DState& s = det2d();
  Det2DState& p = s;
  const PlotRecord& r = s.Plot_Records[0];
  // A band up to 0.02 plot units wide counts as a click and takes the whole view. The height is
  // not tested, so an upright line counts as a click as well.
  if (std::fabs(x1 - x0) > 0.02f) {
    const float ylo = s.Recip_Mode ? (s.Contour_Y.empty() ? r.pres[2] : s.Contour_Y.front()) : 1.0f;
    const float yhi = s.Recip_Mode ? (s.Contour_Y.empty() ? r.pres[3] : s.Contour_Y.back())
                                   : static_cast<float>(s.Det_NY);
    // Sorting lets the band be drawn in any direction: from 40 back to 12 gives 12 to 40. Columns
    // are limited to the view shown, rows to the full detector or grid axis.
    p.Zone_X1 = std::max(r.pres[0], std::min(x0, x1));
    p.Zone_X2 = std::min(r.pres[1], std::max(x0, x1));
    p.Zone_Y1 = std::max(ylo, std::min(y0, y1));
    p.Zone_Y2 = std::min(yhi, std::max(y0, y1));
  } else {
    p.Zone_X1 = r.pres[0], p.Zone_X2 = r.pres[1], p.Zone_Y1 = r.pres[2], p.Zone_Y2 = r.pres[3];
  }
}

// Lists the data folder into the range fields: "Numor initial:" and "Numor
// final:", the limits of the two read spins and, with `preset`, their
// values (the first numor and the numor of the middle file).
void list_numor_fields(bool preset) {
  Det2DState& s = det2d();
  int middle = 0;
  // When the listing fails, the fields and their limits stay as they were.
  if (!List_Numor_Files(&middle)) return;
  select_panel();
  // A folder without numbered files leaves Dir_Last at 0 or below: the two fields show 0 and the
  // read range is not touched.
  const bool numbers = s.Dir_Last > 0;
  kit::WDialogPutInteger(1580, numbers ? s.Dir_First : 0);
  kit::WDialogPutInteger(1581, std::max(s.Dir_Last, 0));
  if (!numbers) return;
  states({1582, 1583, 1584}, kit::FieldEnabled);
  kit::WDialogRangeInteger(1582, s.Dir_First, s.Dir_Last);
  kit::WDialogRangeInteger(1583, s.Dir_First, s.Dir_Last);
  // The limits follow the folder in both cases, but without preset the range typed by the user is
  // left alone.
  if (!preset) return;
  kit::WDialogPutInteger(1582, s.Dir_First);
  kit::WDialogPutInteger(1583, middle > 0 ? middle : s.Dir_Last);
}

// "Search": the numor of field 1620 in the data base, by year and cycle
// when both are chosen; its folder becomes the data folder and the read
// range that numor alone.
void search_numor() {
  Det2DState& s = det2d();
  select_panel();
  // These defaults are the "nothing chosen" entries: 1 in the year list and 8, the dashes, in the
  // cycle list.
  int numor = 0, year_entry = 1, cycle = 8;
  kit::WDialogGetInteger(1620, numor);
  kit::WDialogGetMenu(1626, year_entry);
  kit::WDialogGetMenu(1627, cycle);
  int year = -1;
  if (year_entry > 1) {
    std::string t;
    kit::WDialogGetMenuText(1626, t);
    // The last two characters of the entry give the year, so 2006 becomes 6.
    year = t.size() >= 2 ? std::atoi(t.substr(t.size() - 2).c_str()) : -1;
  }
  if (cycle == 8) cycle = -1;
  // Year and cycle count together or not at all: one without the other is refused below. With
  // neither, Uncompress_Numor is called without them.
  const bool none = year == -1 && cycle == -1, both = year_entry > 1 && year >= 0 && cycle > 0;
  if (!none && !both) {
    BRTL_IO_Messages::Show_Info_Message("Please, Select a Year and the Reactor cycle on the respective list!!");
    return;
  }
  qnl::Get_Instrm_Data_Directory();
  qnl::Init_Err_Instrm_Data();
  std::string path;
  kit::WCursorShape(kit::CursorBusy);
  // Comes before the call, which blocks until it has an answer in path; the busy cursor stands for
  // that time.
  wait_for_decompression_in_window();
  if (both) qnl::Uncompress_Numor(numor, s.Instrm_Name, path, year, cycle);
  else qnl::Uncompress_Numor(numor, s.Instrm_Name, path);
  kit::WCursorShape(kit::CursorArrow);
  select_panel();
  // An empty path is the sign of failure. The module's own message is used if it set one, and the
  // search fields go back to their defaults.
  if (path.empty()) {
    BRTL_IO_Messages::Show_Error_Message(qnl::err_instrm ? std::string(qnl::err_instrm_mess.trimmed())
                                                         : std::string("Given Numor not found! Please check it!"));
    qnl::Init_Err_Instrm_Data();
    kit::WDialogPutInteger(1620, 1);
    kit::WDialogPutOption(1626, 1);
    kit::WDialogPutOption(1627, 8);
    return;
  }
  const fs::path file(path);
  s.Data_Directory = file.parent_path().string();
  kit::WDialogPutString(1579, s.Data_Directory);
  List_Numor_Files();
  // An expanded copy is named after the instrument, not the number: it is
  // listed under the numor searched.
  const std::string name = file.filename().string();
  // The file list and the numor list are parallel: position n of one belongs to position n of the
  // other. That is why both grow together, and why the number is replaced at the position of the
  // name found.
  const auto it = std::find(s.Dir_File_List.begin(), s.Dir_File_List.end(), name);
  if (it == s.Dir_File_List.end()) {
    s.Dir_File_List.push_back(name);
    s.Dir_Numor_List.push_back(numor);
  } else {
    s.Dir_Numor_List[static_cast<std::size_t>(it - s.Dir_File_List.begin())] = numor;
  }
  select_panel();
  states({1582, 1583, 1584}, kit::FieldEnabled);
  kit::WDialogRangeInteger(1582, numor, numor);
  kit::WDialogRangeInteger(1583, numor, numor);
  kit::WDialogPutInteger(1582, numor);
  kit::WDialogPutInteger(1583, numor);
}

}  // namespace

void register_2d_resources() {
  if (g_registered) return;
  g_registered = true;
  std::vector<F> f;
  auto add = [&](int id, K kind, const std::string& text, double mn = 0, double mx = 100) {
    F x;
    x.id = id, x.kind = kind, x.text = text, x.min = mn, x.max = mx;
    // The buttons of the groups stand under their fields, inside the pane.
    x.in_form = id == 1658 || id == 1628 || id == 1578 || id == 1584;
    f.push_back(x);
  };
  add(1001, K::Group, "Instrument Selection");
  add(1577, K::Menu, "");
  add(1656, K::CheckBox, "Load instrument settings");
  add(1657, K::String, "");
  add(1658, K::PushButton, "...");
  add(1056, K::Group, "Searching by Numor (QNL)");
  add(1620, K::Integer, "Numor:");
  add(1626, K::Menu, "Year:");
  add(1627, K::Menu, "Cycle:");
  add(1628, K::PushButton, "Search");
  add(1019, K::Group, "Data Directory");
  add(1579, K::String, "");
  add(1578, K::PushButton, "Folder...");
  add(1580, K::Integer, "Numor initial:");
  add(1581, K::Integer, "Numor final:");
  add(1055, K::Group, "Numor Information");
  add(1582, K::Spin, "Read Numors from:", 0, 999999);
  add(1583, K::Spin, "to:", 0, 999999);
  add(1584, K::PushButton, "Read");
  add(1592, K::Label, "  loaded  ");
  add(1585, K::Spin, "Display Numor", 0, 999999);
  add(2023, K::PushButton, "|<");
  add(2017, K::PushButton, "<-");
  add(2019, K::PushButton, "->");
  add(2021, K::PushButton, ">|");
  add(1586, K::Spin, "Display Frames", 0, 999999);
  add(2022, K::PushButton, "<<");
  add(2016, K::PushButton, "<");
  add(2018, K::PushButton, ">");
  add(2020, K::PushButton, ">>");
  add(2024, K::PushButton, "^");
  add(1587, K::String, "Header:");
  add(1588, K::String, "Title:");
  add(1641, K::String, "Reflection:");
  add(1589, K::String, "Angles:");
  add(1596, K::Integer, "N. Frames:");
  add(1590, K::String, "Scan Type:");
  add(1591, K::Real, "Wavelength:");
  add(1648, K::Menu, "");
  add(1649, K::Radio, "H-View");
  add(1650, K::Radio, "K-View");
  add(1651, K::Radio, "L-View");
  // Joins K-View and L-View, the two fields just added, to the group of H-View, so that the three
  // exclude one another and 1649 can be read as 1 to 3. No add may come between those two and this
  // line.
  f[f.size() - 2].group = 1649, f[f.size() - 1].group = 1649;
  add(1652, K::PushButton, "Accept View");
  add(1653, K::PushButton, "Projection");
  add(1654, K::PushButton, "Read UB-matrix");
  add(1597, K::PushButton, "Preferences");
  kit::WDialogRegister({dialog_panel, "", 0, 0, f});
  kit::WDialogRegister({dialog_progress, "Reading Numors...", 0, 0,
                        {F{.id = 1595, .kind = K::Progress, .text = ""},
                         F{.id = 1601, .kind = K::Label, .text = "0%        50%        100%"}}});
  // The ids 1 and 2 of the buttons are what read_ub_matrix gets back as the exit button.
  kit::WDialogRegister(
      {dialog_ub, "Reading UB-Matrix", 520, 260,
       {F{.id = 1660, .kind = K::Label, .text = "Busing-Levy UB-matrix (you may paste the matrix from an editor)"},
        F{.id = 1655, .kind = K::Text, .editable = true},
        F{.id = 1661, .kind = K::Label,
          .text = "The components of a*, b* and c* with respect to Cartesian axes are the columns of the matrix"},
        F{.id = 1, .kind = K::PushButton, .text = "OK"}, F{.id = 2, .kind = K::PushButton, .text = "Cancel"}}});
  // The kit is told only that a button can be checked. That the scales, or the plot kinds, exclude
  // one another is the work of Toolbar_Handler.
  auto b = [](int id, const char* label, const char* tip) {
    return kit::ToolbarButton{.id = id, .label = label, .tooltip = tip, .checkable = true};
  };
  kit::WToolbarRegister({toolbar_2d,
                         {b(40181, "Sec", "Cross Section Plot"), b(40182, "3D", "3D Plot"),
                          kit::ToolbarButton{.separator = true}, b(40183, "Lin", "Linear intensity scale"),
                          b(40184, "Sqrt", "Root square intensity scale"),
                          b(40185, "Log", "Logarithimic intensity scale"), kit::ToolbarButton{.separator = true},
                          b(40186, "Rect", "rectangle select"), b(40187, "Line", "line select"),
                          kit::ToolbarButton{.separator = true}, b(40189, "Cont", "Contour Plot"),
                          b(40190, "Omega", "Omega Scan")}});
}

void Enter_2D_Mode(int current_year) {
  // Must come first: the window opened below takes dialog_panel as its dialog.
  register_2d_resources();
  Det2DState& s = det2d();
  kit::WindowOpenChild(s.Window_2D, {.flags = 7, .width = 1000, .height = 650, .title = "Graphics in 2D",
                                     .dialog = dialog_panel});
  // The picture is drawn in the main window itself, so both names hold one id.
  s.Image_Window = s.Window_2D;
  kit::WDialogSelect(dialog_panel);
  kit::WDialogPutMenu(1577, instrument_choices(), 1);
  kit::WDialogPutMenu(1627, {"1", "2", "3", "4", "5", "6", "7", "----"}, 8);
  kit::WDialogPutMenu(1648, {"Detector Space", "Reciprocal Space"}, s.Recip_Mode ? 2 : 1);
  // Disables the controls that need an instrument or data; choosing an instrument in field 1577
  // begins to enable them again.
  Fill_Year_List(current_year);
  states({1657, 1658}, s.Use_Instrm_File ? kit::FieldEnabled : kit::FieldDisabled);
  kit::WindowSelect(s.Window_2D);
  kit::WindowStatusBarParts({4500, 2500, 1500, -1});
  Reset_Plot_Record(1);
  // The page is 1200 by 800 units; to_plot and draw_band convert with the same two numbers.
  s.Plot_Records[0].units = {0, 1200, 0, 800};
  // det2d() outlives the window, so what an earlier stay in the mode left behind is cleared. While
  // Plot_Done is false, an Expose paints the banner and the mouse is ignored.
  s.Plot_Done = false;
  s.Plot_Kind = s.Child_Kind = s.Intensity_Scale = s.Select_Mode = 0;
  s.Section_Window = s.Surface_Window = -1;
  g_band = false;
  Draw_Banner_2D();
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WMessageEnable(kit::MouseButDown, true);
  kit::WMessageEnable(kit::MouseButUp, true);
  kit::WMessageEnable(kit::MouseMove, true);
}

void Reset_Toolbar_Checks() {
  // Marks contour plot, linear scale and rectangle. This changes the marks alone, not the matching
  // fields of det2d().
  check(40189, true), check(40190, false), check(40181, false), check(40182, false);
  check(40183, true), check(40185, false), check(40184, false), check(40186, true), check(40187, false);
}

void Menu_To_Mode_Vars() {
  Det2DState& s = det2d();
  auto on = [](int id) { return kit::WMenuGetState(id, kit::ItemChecked) != 0; };
  for (auto [id, kind] : {std::pair{40189, 0}, {40181, 1}, {40182, 2}})
    if (on(id)) s.Plot_Kind = kind;
  for (auto [id, scale] : {std::pair{40183, 0}, {40185, 1}, {40184, 2}})
    if (on(id)) s.Intensity_Scale = scale;
  for (auto [id, mode] : {std::pair{40186, 0}, {40187, 1}})
    if (on(id)) s.Select_Mode = mode;
}

// The sense is turned round: keep = true means that the values in the range fields are not preset.
void List_Numor_Files_Keep(bool keep) { list_numor_fields(!keep); }

void Redraw_Omega_Scan() {
  // The data must be computed before the plot, which goes to whatever window the caller selected.
  // Plot_Done then opens the picture to mouse and repaint.
  Compute_Section_Data();
  Plot_Section();
  det2d().Plot_Done = true;
}

void Draw_Title_Screen() { Draw_Banner_2D(); }

void Fill_Year_List(int current_year) {
  select_panel();
  // A year of 0 or less means the year of the computer's clock.
  kit::WDialogPutMenu(1626, Year_List(current_year > 0 ? current_year : current_year_of_clock()), 1);
  states({1620, 1626, 1627, 1628, 1579, 1578, 1582, 1583, 1584, 1648, 1649, 1650, 1651, 1652, 1653, 1654},
         kit::FieldDisabled);
  states(numor_controls, kit::FieldDisabled);
}

void UB_Dialog_Copy() { read_ub_matrix(); }

void Redraw_2D() {
  Det2DState& s = det2d();
  kit::WindowSelect(s.Window_2D);
  if (s.Plot_Kind == 0) {
    Contour_Plot_2D();
  } else if (s.Plot_Kind == 1) {
    draw_section_into(s.Image_Window);
  }
  // The cross section is drawn after the main picture. It moves the drawing target to the child
  // window, so restore_image_frame has to follow, or the next drawing would land in the child.
  if (s.Child_Kind == 1 && s.Section_Window > 0) {
    kit::WindowSelect(s.Section_Window);
    draw_section_into(s.Section_Window);
  }
  if (s.Child_Kind == 1) restore_image_frame();
  // Stands last because Surface_3D_Plot runs its own message loop: with a surface on show, this
  // call returns after that window is closed.
  if (s.Child_Kind == 2 && s.Surface_Window > 0) Surface_3D_Plot();
}

// A command that allocates from the numbers of a numor or an instrument
// file and cannot have the memory ends alone, with a box; the 2-D mode goes on.
constexpr std::string_view kCommandWork = "carry out this command on the data read";

bool Handle_2D_Message(int itype, const kit::WIN_MESSAGE& msg) {
  Det2DState& s = det2d();
  switch (itype) {
    case kit::MenuSelect:
      // The allocation guard wraps the whole command, so a failure ends the command and the
      // message loop goes on.
      if (msg.win == s.Window_2D) kit::WGuardAllocation(kCommandWork, [&] { Toolbar_Handler(msg.value1); });
      break;
    case kit::PushButton:
      if (msg.win == dialog_panel) kit::WGuardAllocation(kCommandWork, [&] { Data_Panel_Handler(msg.value1); });
      break;
    case kit::MouseButDown:
    case kit::MouseMove:
    case kit::MouseButUp:
      Mouse_Handler_2D(itype, msg);
      break;
    case kit::Expose:
    case kit::Resize:
      // The section window is drawn again on a resize only; its Expose messages end here and do
      // not reach the picture pane.
      if (msg.win == s.Section_Window && s.Section_Window > 0) {
        if (itype == kit::Resize) draw_section_into(s.Section_Window);
        break;
      }
      if (msg.win != s.Image_Window) break;
      if (!s.Plot_Done) {
        Draw_Banner_2D();
      } else if (s.Plot_Kind == 0) {
        const PlotRecord& r = s.Plot_Records[0];
        // Repaints with the limits held in record 1 rather than with the zone, so the part of the
        // picture on show stays the same.
        Draw_Contour_Image(r.pres[0], r.pres[1], r.pres[2], r.pres[3]);
      } else {
        draw_section_into(s.Image_Window);
      }
      break;
    case kit::CloseRequest:
      // Returning false is what ends the loop of Graphics2D_Main; closing a child plot just clears
      // its id.
      if (msg.win == s.Window_2D) return false;
      if (msg.win == s.Section_Window) {
        kit::WindowCloseChild(s.Section_Window);
        s.Section_Window = -1;
      } else if (msg.win == s.Surface_Window) {
        kit::WindowCloseChild(s.Surface_Window);
        s.Surface_Window = -1;
      }
      break;
    case kit::FieldChanged:
      if (msg.win == dialog_panel) kit::WGuardAllocation(kCommandWork, [&] { Data_Panel_Field_Changed(msg); });
      break;
    default:
      break;
  }
  return true;
}

void Leave_2D_Mode() {
  Det2DState& s = det2d();
  // The children go first, while Window_2D is still open, because close_child_plots ends by
  // selecting it.
  close_child_plots();
  BRTL_IO_Messages::Show_Info_Message(" Leaving 2D mode");
  kit::WindowCloseChild(s.Window_2D);
  s.Window_2D = s.Image_Window = -1;
  kit::WBitmapDestroy(s.Plot_Bitmap);
  kit::WMessageEnable(kit::MouseButUp, false);
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WindowSelect(0);
  Update_Recent_Files();
  Set_Plot_Mode_None();
  Plot_Frame_Create();
}

void Graphics2D_Main() {
  Enter_2D_Mode();
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    if (itype == kit::NoMessage && kit::WTestMode()) break;  // a test that queued no close
    if (!Handle_2D_Message(itype, msg)) break;
  }
  // Both ways out of the loop lead here, so the window and the bitmap are released in either case.
  Leave_2D_Mode();
}

void Data_Panel_Handler(int button) {
  Det2DState& s = det2d();
  select_panel();
  switch (button) {
    case 2016: case 2018: case 2020: case 2022: case 2024:
      step_frame(button);
      break;
    case 2017: case 2019: case 2021: case 2023:
      step_numor(button);
      break;
    case 1658: {
      std::string file;
      // Cancelling the choice of a file leaves the instrument and the panel unchanged.
      if (!kit::WSelectFile("all files|*.*|", 0, file, "Open instrument file")) return;
      qnl::Init_Err_Instrm_Data();
      // A refused file leaves the instrument as it was.
      const qnl::DIFFRACTOMETER_TYPE before = qnl::Current_Instrm;
      qnl::Read_Current_Instrm(file);
      select_panel();
      // A refusal is said once, with the file's path.  With no instrument
      // file held before, the mode goes on with the instrument of the list
      // (the box unticked), so no later step blames a detector of no pixels.
      auto refuse = [&](const std::string& message) {
        qnl::Current_Instrm = before;
        BRTL_IO_Messages::Show_Error_Message(with_path(message, file));
        if (before.Np_Horiz < 1 || before.Np_Vert < 1) {
          s.Use_Instrm_File = false;
          kit::WDialogPutCheckBox(1656, 0);
          states({1657, 1658}, kit::FieldDisabled);
        }
      };
      if (qnl::err_instrm) {
        // The text is copied before Init_Err_Instrm_Data resets the error state that it comes
        // from.
        const std::string message(qnl::err_instrm_mess.trimmed());
        qnl::Init_Err_Instrm_Data();
        refuse(message);
      } else if (qnl::Current_Instrm.Np_Horiz < 1 || qnl::Current_Instrm.Np_Vert < 1) {
        // The 2-D mode needs the detector's size: a file without it is
        // no instrument of this mode.
        refuse("Error in file: " + std::string(brtl::trim(file)) +
               ": no DIM_XY, DIM_XZ or DIM_XZP line gives the size of the detector");
      } else {
        kit::WDialogPutString(1657, file);
        // With the box unticked the file is read and named, but the frame arrays keep the size
        // they have.
        if (s.Use_Instrm_File) Setup_Frame_Arrays();
      }
      break;
    }
    case 1578: {
      std::string folder;
      kit::WDialogGetString(1579, folder);
      if (!kit::WSelectDir(0, folder, "Select Data Directory")) return;
      qnl::Init_Err_Instrm_Data();
      qnl::Set_Instrm_Directory(folder, s.Instrm_Name);
      select_panel();
      if (qnl::err_instrm) {
        BRTL_IO_Messages::Show_Error_Message(qnl::err_instrm_mess.tstr());
        qnl::Init_Err_Instrm_Data();
        return;
      }
      // Read back from the instrument module, so state and field show the folder it holds rather
      // than the one typed.
      s.Data_Directory = std::string(qnl::Instrm_Directory.trimmed());
      kit::WDialogPutString(1579, s.Data_Directory);
      list_numor_fields(true);
      break;
    }
    case 1584:
      read_numors();
      break;
    case 1628:
      search_numor();
      break;
    case 1654:
      read_ub_matrix();
      break;
    case 1597:
      plot().Graph_Mode = "graph_2dcontour";
      Preferences_Dialog();
      if (s.Plot_Done) Redraw_2D();
      break;
    case 1652:
      // The order matters: the radio buttons set the view, the view gives the number of planes,
      // and the redraw uses both. The frame returns to 1 since the old number counted planes of
      // another index.
      view_from_radio();
      s.N_Frames = std::max(view_frames(), 1);
      s.Current_Frame = 1;
      select_panel();
      kit::WDialogPutInteger(1586, 1);
      kit::WDialogPutInteger(1596, s.N_Frames);
      frame_buttons_after_view();
      Redraw_2D();
      break;
    case 1653:
      // Switched first, because the frame count and frame_buttons_after_view depend on the new
      // value.
      s.Projection_On = !s.Projection_On;
      if (s.Recip_Mode) view_from_radio();
      s.Current_Frame = 1;
      if (s.Projection_On) {
        s.N_Frames = 1;
      } else {
        const auto* n = s.current_numor();
        // Leaving the projection restores the count: planes of the view in reciprocal space,
        // frames of the numor on the detector, or 1 with no numor.
        s.N_Frames = s.Recip_Mode ? std::max(view_frames(), 1) : (n ? n->NFrames : 1);
      }
      select_panel();
      kit::WDialogPutInteger(1586, 1);
      kit::WDialogPutInteger(1596, s.N_Frames);
      frame_buttons_after_view();
      // Has to follow frame_buttons_after_view, which has just disabled 2024 for the projection.
      if (s.Projection_On) kit::WDialogFieldState(2024, kit::FieldEnabled);
      Redraw_2D();
      break;
    default:
      break;
  }
}

void Data_Panel_Field_Changed(const kit::WIN_MESSAGE& msg) {
  Det2DState& s = det2d();
  if (msg.value2 != 0 && msg.value1 != msg.value2) return;  // a focus move
  select_panel();
  switch (msg.value1) {
    case 1577: {
      int entry = 1;
      kit::WDialogGetMenu(1577, entry);
      Select_Instrument(entry);
      // Without a known detector the search and folder fields remain disabled.
      if (!s.Detector_Known) break;
      states({1620, 1626, 1627, 1628, 1579, 1578}, kit::FieldEnabled);
      qnl::Init_Err_Instrm_Data();
      qnl::Set_Instrm_Directory(std::nullopt, s.Instrm_Name);
      select_panel();
      // An error is reported but does not end the step: the folder that the module holds is still
      // shown and listed.
      if (qnl::err_instrm) {
        BRTL_IO_Messages::Show_Error_Message(std::string(qnl::err_instrm_mess.trimmed()) +
                                             " An instrument file should be given!");
        qnl::Init_Err_Instrm_Data();
      }
      s.Data_Directory = std::string(qnl::Instrm_Directory.trimmed());
      kit::WDialogPutString(1579, s.Data_Directory);
      list_numor_fields(true);
      break;
    }
    case 1648: {
      int entry = 1;
      kit::WDialogGetMenu(1648, entry);
      if (entry == 1) {
        detector_space_view();
      } else if (entry == 2) {
        s.Recip_Mode = true, s.Projection_On = false;
        // With no data read yet there is no grid to build; the mode is set and the controls are
        // enabled all the same.
        if (s.Data_Loaded && s.current_numor()) {
          // The grid is built from the geometry and orientation of the current numor, so they are
          // put in place first.
          if (s.Detector_Known) set_numor_geometry();
          const std::string m = Build_Recip_Grid(std::cout);
          // A grid that could not be built puts both the mode and the menu back to detector space,
          // so the panel does not claim a view that is not there.
          if (!m.empty()) {
            BRTL_IO_Messages::Show_Error_Message(m);
            s.Recip_Mode = false;
            kit::WDialogPutOption(1648, 1);
            break;
          }
          s.Current_Frame = 1;
          s.N_Frames = std::max(view_frames(), 1);
          kit::WDialogPutInteger(1596, s.N_Frames);
        }
        states({1649, 1650, 1651, 1652, 1653, 1579, 1578}, kit::FieldEnabled);
        // The grid is built from the numors read together, so stepping from one numor to another
        // has no meaning here.
        states({2023, 2017, 2019, 2021}, kit::FieldDisabled);
        kit::WDialogPutInteger(1586, s.Current_Frame);
      } else {
        s.Recip_Mode = false;
        break;
      }
      // In reciprocal space the redraw needs a grid; with none built, the old picture stays.
      if (s.current_numor() && (!s.Recip_Mode || !s.Grid_Counts.empty())) Redraw_2D();
      break;
    }
    case 1582:
    case 1583:
      // Red: the numors in memory no longer match the range. The display controls are disabled
      // until the next read, and the call with false keeps the numbers just typed.
      kit::WDialogColour(1592, 255, -1);
      kit::WDialogFieldState(1584, kit::FieldEnabled);
      list_numor_fields(false);
      states(numor_controls, kit::FieldDisabled);
      break;
    case 1656: {
      int on = 0;
      kit::WDialogGetCheckBox(1656, on);
      s.Use_Instrm_File = on != 0;
      states({1657, 1658}, on ? kit::FieldEnabled : kit::FieldDisabled);
      break;
    }
    default:
      break;
  }
}

void Toolbar_Handler(int command) {
  Det2DState& s = det2d();
  kit::WindowSelect(s.Window_2D);
  switch (command) {
    case 40181:
      if (s.Plot_Kind == 1) return;
      // The check mark is the state of the switch: if it is set, this press turns the plot off.
      if (kit::WMenuGetState(40181, kit::ItemChecked)) {
        s.Child_Kind = 0, s.Select_Mode = 0;
        check(40181, false), check(40186, true), check(40187, false);
        if (s.Section_Window > 0) kit::WindowCloseChild(s.Section_Window);
        s.Section_Window = -1;
        kit::WindowSelect(s.Window_2D);
      } else {
        // Only the mode changes here. The window opens in Mouse_Handler_2D when the user has drawn
        // a line across the picture.
        s.Child_Kind = 1, s.Select_Mode = 1;
        check(40181, true), check(40182, false), check(40186, false), check(40187, true);
      }
      break;
    case 40182:
      if (s.Plot_Kind == 1) return;
      if (kit::WMenuGetState(40182, kit::ItemChecked)) {
        s.Child_Kind = 0;
        check(40182, false);
        if (s.Surface_Window > 0) kit::WindowCloseChild(s.Surface_Window);
        s.Surface_Window = -1;
        kit::WindowSelect(s.Window_2D);
      } else {
        // As with the cross section, the window waits for a selection, here a rectangle, so
        // Select_Mode returns to 0.
        s.Child_Kind = 2, s.Select_Mode = 0;
        check(40181, false), check(40182, true), check(40186, true), check(40187, false);
      }
      break;
    case 40183:
    case 40185:
    case 40184:
      // The scale numbers do not follow the order of the buttons: 0 is linear, 1 logarithmic and 2
      // square root.
      s.Intensity_Scale = command == 40183 ? 0 : command == 40185 ? 1 : 2;
      check(40183, command == 40183), check(40185, command == 40185), check(40184, command == 40184);
      Redraw_2D();
      break;
    case 40189:
      s.Plot_Kind = 0, s.Child_Kind = 0, s.Select_Mode = 0;
      check(40189, true), check(40190, false), check(40181, false), check(40182, false);
      check(40186, true), check(40187, false);
      if (const auto* n = s.current_numor(); n && !s.Recip_Mode) s.N_Frames = n->NFrames;
      if (!s.Recip_Mode) Numor_Max_Frame();
      // Works only after Plot_Kind has been set to 0 above, since it returns at once while the
      // omega scan is on.
      show_frame_state();
      select_panel();
      states({1586, 2024}, kit::FieldEnabled);
      show_numor_info();
      Redraw_2D();
      break;
    case 40190:
      if (!s.current_numor()) return;
      s.Plot_Kind = 1, s.Child_Kind = 0, s.Select_Mode = 0;
      check(40189, false), check(40190, true), check(40181, false), check(40182, false);
      check(40186, true), check(40187, false);
      close_child_plots();
      select_panel();
      if (const auto* n = s.current_numor()) s.N_Frames = n->NFrames;
      s.Current_Frame = 1;
      kit::WDialogPutInteger(1586, 1);
      // The scan plots intensity against all the frames, so choosing one is switched off; the
      // contour button enables the controls again.
      states({2022, 2016, 2018, 2020, 2024, 1586}, kit::FieldDisabled);
      Redraw_2D();
      break;
    default:
      break;
  }
}

bool Point_In_View(float x, float y) {
  const Det2DState& s = det2d();
  const PlotRecord& r = s.Plot_Records[s.Plot_Kind == 1 ? 1 : 0];
  // The limits of a record may run downwards, so they are sorted before the test. Points on the
  // border count as inside.
  const float x1 = std::min(r.pres[0], r.pres[1]), x2 = std::max(r.pres[0], r.pres[1]);
  const float y1 = std::min(r.pres[2], r.pres[3]), y2 = std::max(r.pres[2], r.pres[3]);
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

void Mouse_Handler_2D(int itype, const kit::WIN_MESSAGE& msg) {
  Det2DState& s = det2d();
  // The right button in a child plot closes it.
  for (int* child : {&s.Section_Window, &s.Surface_Window}) {
    // The second test keeps a message whose window is -1 from matching a child that is closed.
    if (msg.win != *child || *child <= 0) continue;
    if (itype == kit::MouseButDown && msg.value1 == 3) {
      kit::WindowCloseChild(*child);
      *child = -1;
    }
    // Other mouse events in a child end here, as their positions do not belong to the axes of the
    // picture.
    return;
  }
  if (msg.win != s.Image_Window || !s.Plot_Done) return;
  float x, y;
  to_plot(msg, x, y);
  if (itype == kit::MouseMove) {
    if (g_band) {
      // Erases the band at its old end, then moves the end and draws again. Changing g_ex or g_ey
      // before the first call would leave the old band on the picture.
      draw_band();
      g_ex = x, g_ey = y;
      draw_band();
    }
    readout(x, y);
    return;
  }
  if (itype == kit::MouseButDown) {
    if (msg.value1 == 1 && Point_In_View(x, y)) {
      g_band = true;
      g_ax = g_ex = x, g_ay = g_ey = y;
      draw_band();
    } else if (msg.value1 == 3 && s.Plot_Kind == 0) {
      // The right button undoes a zoom: the zone becomes the full detector or grid again.
      full_zone();
      Draw_Contour_Image(s.Zone_X1, s.Zone_X2, s.Zone_Y1, s.Zone_Y2);
    }
    return;
  }
  if (itype != kit::MouseButUp || !g_band) return;
  // Erases the band at the end last drawn, which may differ from the point of release, and does so
  // before anything new is drawn.
  draw_band();
  g_band = false;
  // Letting go outside the axes drops the selection; zone and section stay as they were.
  if (!Point_In_View(x, y)) return;
  if (s.Plot_Kind == 1) {
    draw_section_into(s.Image_Window);
    return;
  }
  if (s.Child_Kind == 1) {
    for (int k = 0; k < 50; ++k) {
      // The 50 points divide the line into 49 equal steps: k = 0 gives the anchor and k = 49 gives
      // t = 1, the point of release.
      const float t = static_cast<float>(k) / 49.0f;
      s.Section_Points[static_cast<std::size_t>(k)] = {g_ax + t * (x - g_ax), g_ay + t * (y - g_ay)};
    }
    if (s.Section_Window <= 0) {
      kit::WindowOpenChild(s.Section_Window, {.width = 280, .height = 220, .title = "Cross Section"});
      // A window that did not open leaves -1, so Redraw_2D passes over it.
      if (s.Section_Window <= 0) s.Section_Window = -1;
    }
    Redraw_2D();
    return;
  }
  // Must come before the redraw, because the surface is built from the zone limits in det2d().
  zone_from_band(g_ax, g_ay, x, y);
  kit::WindowSelect(s.Window_2D);
  if (s.Child_Kind == 2) {
    if (s.Surface_Window <= 0) {
      kit::WindowOpenChild(s.Surface_Window, {.width = 220, .height = 280, .title = "3D Plot"});
      if (s.Surface_Window <= 0) s.Surface_Window = -1;
    }
    Redraw_2D();
    return;
  }
  Draw_Contour_Image(s.Zone_X1, s.Zone_X2, s.Zone_Y1, s.Zone_Y2);
}

}  // namespace vireo2006
