/*
 * Runs the main window: sets up menus and toolbars, then fetches one message at a time and hands
 * it to the menu, dialog and mouse handlers, which read it from the shared g_message. The state's
 * plane_mode and lattice_mode choose the picture, and with neither set the title screen shows.
 * Commands change the state, regenerate reflections or spots where needed, set the plot units and
 * then draw, in that order. The 3-D picture also has an off-screen bitmap of the window's size.
 * Read_Last_Directory must run before Read_Command_Line and Write_Last_Directory, which both use
 * the start folder it records.
 */
#include "shell.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_3D_core.h"
#include "brtl_env.h"
#include "cellchange.h"
#include "cellfind.h"
#include "resources/dialogs.h"
#include "settings.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_remembered.h"
#include "brtl_units.h"
#include "brtl_text.h"
#include "draw.h"
#include "export/hardcopy.h"
#include "input.h"
#include "kit_boxes.h"
#include "kit_dialog.h"
#include "kit_editor.h"
#include "kit_files.h"
#include "kit_menu.h"
#include "kit_process.h"
#include "kit_test.h"
#include "lattice.h"
#include "plot.h"
#include "profile.h"

namespace orrery {

namespace fs = std::filesystem;

namespace {

// The message being handled. Dispatch_Messages overwrites it for each new one; the circles dialog
// fetches into a message of its own and leaves this one alone.
kit::WIN_MESSAGE g_message;

void enable(int id, bool on) { kit::WMenuSetState(id, kit::ItemEnabled, on ? 1 : 0); }
void check(int id, bool on) { kit::WMenuSetState(id, kit::ItemChecked, on ? 1 : 0); }
// The mark on a command is also the record of some modes: the 2D, 3D, view, cell and mouse
// commands ask it what a click should do. A mark must therefore change together with the state
// flag it stands for.
bool checked(int id) { return kit::WMenuGetState(id, kit::ItemChecked) == 1; }
// A toggle button: flips its check and gives the new state.
bool toggle(int id) {
  const bool on = !checked(id);
  check(id, on);
  return on;
}

// The commands that draw the 2-D picture only: off in the 3-D mode.
constexpr int kPlaneOnly[] = {CmdCircles, CmdIObs, CmdICalc, CmdIDiff, CmdAbsences, CmdResCircles};
void plane_commands(bool on) {
  for (int id : kPlaneOnly) enable(id, on);
}

bool has_observed() { return S().obs_reflections.NRef >= 1; }

void window_size(int& w, int& h) {
  // Window 0 stays selected as the drawing target after the call.
  draw::select_window(0);
  w = draw::target_width();
  h = draw::target_height();
}

void destroy_bitmap() {
  State& s = S();
  // Handle 0 stands for no bitmap, so a second call does nothing.
  if (s.lattice_bitmap > 0) draw::bitmap_destroy(s.lattice_bitmap);
  s.lattice_bitmap = 0;
}

void create_bitmap() {
  int w = 0, h = 0;
  window_size(w, h);
  // The old bitmap goes first, since its handle is about to be overwritten.
  destroy_bitmap();
  // At least 1 by 1, even when the window reports no size. The new bitmap holds no picture yet, so
  // each caller draws the lattice right after.
  S().lattice_bitmap = draw::bitmap_create(std::max(w, 1), std::max(h, 1));
}

void start_drag(bool pixel_too) {
  State& s = S();
  // Button-up reports are wanted for the length of a drag only; the MouseButUp case switches them
  // off again.
  kit::WMessageEnable(kit::MouseButUp, true);
  s.drag_start_world[0] = g_message.world_x;
  s.drag_start_world[1] = g_message.world_y;
  // Turning the lattice is measured in pixels and moving it in world units, so a 3-D drag needs
  // both starting points. The drag in the profile window uses world units alone.
  if (pixel_too) {
    s.drag_start_pixel[0] = g_message.x;
    s.drag_start_pixel[1] = g_message.y;
  }
  s.drag_active = true;
}

// The first lattice point within 5 world units of the pointer, as shown in
// the layer; false when none is that near.
bool point_near(float wx, float wy, Vec3i& hkl) {
  const State& s = S();
  // The count and the two arrays may differ in length, so the loop stops at the shortest.
  const int n = std::min<int>({s.lattice_reflections.NRef, static_cast<int>(s.lattice_reflections.Ref.size()),
                               static_cast<int>(s.lattice_xyz.size())});
  for (int i = 0; i < n; ++i) {
    // The test is a square of 5 units each way, not a distance, and the first hit in list order
    // wins even if a later point is nearer. Positions are stored unscaled, hence the factor
    // plot_scale.
    if (std::fabs(wx - s.lattice_xyz[i][0] * s.plot_scale) <= 5.0f &&
        std::fabs(wy - s.lattice_xyz[i][1] * s.plot_scale) <= 5.0f) {
      hkl = s.lattice_reflections.Ref[i].H;
      // In an axis view the index along that axis is replaced by the layer shown: in the c* view
      // at layer 2, a hit on 1 3 0 is reported as 1 3 2.
      if (s.view_direction >= 1 && s.view_direction <= 3)
        hkl[s.view_direction - 1] = s.layer_index[s.view_direction - 1];
      return true;
    }
  }
  return false;
}

void undo_zoom() {
  State& s = S();
  // zoom_factor is the product of the steps Mouse_Move applied to these axes, so one division
  // takes them off again: two steps of 1.1 make 1.21. A factor of 0 cannot be divided by and is
  // just reset to 1.
  if (s.zoom_factor != 0.0f)
    for (CellAxes& c : s.display_axes)
      for (Vec3f& v : c)
        for (float& x : v) x /= s.zoom_factor;
  s.zoom_factor = 1.0f;
}

// Makes the reflections or spots anew before drawing, while redraw_current draws what is already
// there. On the title screen neither does anything.
void replot() {
  if (S().plane_mode)
    Replot_Plane();
  else if (S().lattice_mode)
    Replot_Lattice();
}

void redraw_current() {
  draw::select_window(0);
  if (S().plane_mode)
    Draw_Reciprocal_Plane();
  else if (S().lattice_mode)
    Draw_Reciprocal_Lattice_3D();
}

void plane_then_draw(const Vec3f& u1, const Vec3f& u2) {
  // A refused plane returns before the units are changed or anything is drawn.
  if (!Generate_Plane_Reflections(u1, u2, S().d_min)) return;
  Set_Plot_Units();
  Draw_Reciprocal_Plane();
}

// direction must be 1, 2 or 3, as it indexes the tables. The plane is spanned by the two other
// axes: direction 3, the c* view, takes 1 0 0 and 0 1 0.
void axis_view(int direction) {
  State& s = S();
  static const int ids[3] = {CmdViewA, CmdViewB, CmdViewC};
  static const Vec3f bases[3][2] = {{{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}}};
  s.plane_basis = {bases[direction - 1][0], bases[direction - 1][1]};
  s.view_direction = direction;
  for (int i = 0; i < 3; ++i) check(ids[i], i == direction - 1);
  check(CmdViewUser, false);
  // The user view switches these three commands off, so an axis view has to bring them back.
  enable(CmdUp, true);
  enable(CmdDown, true);
  enable(CmdCell, true);
  plane_then_draw(s.plane_basis[0], s.plane_basis[1]);
}

// Print and the exports: the picture of the mode shown.
void hard_copy(hardcopy::Device device, const std::string& file, const std::string& printer = {}) {
  State& s = S();
  hardcopy::Options options;
  options.landscape = true;
  options.printer = printer;
  std::string message;
  bool ok = true;
  // The 3-D picture is written from the drawing list kept with its bitmap, so it needs no new
  // drawing.
  if (s.lattice_mode && draw::bitmap_exists(s.lattice_bitmap)) {
    ok = hardcopy::write(draw::list_of_bitmap(s.lattice_bitmap), device, file, options, message);
  } else {
    // The plane's units were fitted to the window's drawing area: the page
    // takes a picture of that size, so that the plane keeps its aspect.
    draw::select_window(0);
    options.width = std::max(draw::target_width(), 1);
    options.height = std::max(draw::target_height(), 1);
    // Drawing on the page alters the drawing state. It is saved before begin and put back after
    // end, so that the window goes on with its own.
    const draw::State saved = draw::state();
    hardcopy::begin(device, file, options);
    Draw_Reciprocal_Plane();
    ok = hardcopy::end(message);
    draw::restore_state(saved);
  }
  draw::select_window(0);
  if (!ok) BRTL_IO_Messages::Show_Error_Message(message);
}

// The report of the cell determination, in the program's text window too:
// a program started from a desktop has no terminal for standard output.
void show_determination() {
  const std::vector<std::string>& report = Determination_Report();
  if (report.empty()) {
    BRTL_IO_Messages::Show_Info_Window(" => No unit cell could be determined from the spots");
  } else {
    // An empty report line goes out as one blank, so the info window is not handed an empty text.
    for (const std::string& line : report) BRTL_IO_Messages::Show_Info_Window(line.empty() ? " " : line);
  }
  // Later text output belongs to the main window again, not to the info window.
  kit::WindowSelect(0);
}

void open_editor(const std::string& file) {
  int handle = 0;
  kit::WindowOpenChild(handle, {.flags = 128, .title = "Orrery ASCII Editor"});
  kit::WEditFile(brtl::trim_right(file), 0, kit::FontFixed);
  // Selects the main window again, which would otherwise leave the editor's child window as the
  // current one.
  kit::WindowSelect(0);
}

// The 3-D flags, toolbar and mouse mode.
void switch_to_lattice() {
  // The two mode flags are set as a pair, because drawing, mouse and repaint code test them to
  // pick the picture. The spots are left to the caller.
  State& s = S();
  s.plane_mode = false;
  s.lattice_mode = true;
  kit::WMenuToolbar(0, 2);
  kit::WMenuToolbar(30103, 2);
  plane_commands(false);
  check(CmdRotXY, true);
  s.mouse_rotate_xy = true;
}

// The cell axes, the scale and a new bitmap for the spots just made, then
// the picture; observed reflections switch the spots on.
void show_lattice(bool check_observed_kind) {
  State& s = S();
  Set_Reciprocal_Axes();
  Set_Plot_Units();
  create_bitmap();
  // With check_observed_kind a newly opened file also gets the I_Obs mark. three_d_command passes
  // false, so the kind of intensity chosen in 2-D keeps its mark.
  if (has_observed()) {
    s.show_intensities = true;
    check(CmdObserved, true);
    if (check_observed_kind) check(CmdIObs, true);
  }
  Draw_Reciprocal_Lattice_3D();
}

void enter_plane_mode() {
  State& s = S();
  enable(CmdClose, true);
  enable(CmdPrint, true);
  enable(Cmd2D, true);
  enable(Cmd3D, true);
  check(Cmd2D, true);
  check(Cmd3D, false);
  // The 2-D picture is drawn straight to the window, so the bitmap of the 3-D mode is given up.
  destroy_bitmap();
  s.lattice_mode = false;
  kit::WMenuToolbar(30102, 2);
  plane_commands(true);
  check(CmdViewC, true);
  enable(CmdEdAngles, false);
  Show_Cell(s.cells[0]);
  Show_Space_Group(s.space_group);
  s.plane_mode = true;
  // A new file starts in the c* view: basis, direction 3 and the mark set above have to agree.
  s.plane_basis = {Vec3f{1, 0, 0}, Vec3f{0, 1, 0}};
  s.view_direction = 3;
  Generate_Plane_Reflections(s.plane_basis[0], s.plane_basis[1], s.d_min);
  // An error raised while generating ends here, before index ranges and plot units are taken from
  // the reflections.
  if (s.input_error) return;
  Find_Index_Ranges();
  Set_Plot_Units();
  if (has_observed()) {
    s.show_intensities = true;
    check(CmdObserved, true);
    check(CmdIObs, true);
  }
  draw::select_window(0);
  Draw_Reciprocal_Plane();
}

void enter_lattice_mode() {
  State& s = S();
  enable(CmdClose, true);
  enable(CmdPrint, true);
  // A file that opens in 3-D has its 2D command switched off, so two_d_command serves files that
  // opened as a plane and were switched to 3-D.
  enable(Cmd2D, false);
  enable(Cmd3D, true);
  check(Cmd3D, true);
  switch_to_lattice();
  Show_Cell(s.cells[0]);
  Show_Space_Group(s.space_group);
  // The spots come from the diffraction planes or from measured angles, depending on the file.
  // Either way they must exist before show_lattice sets the units and draws.
  if (s.ed_mode) {
    enable(CmdEdAngles, true);
    s.show_intensities = true;
    Generate_ED_Spots(s.ed_planes, s.ed_plane_count, s.d_min);
  } else {
    Angles_To_Spots();
  }
  show_lattice(true);
}

void open_command() {
  State& s = S();
  // The file is read over a copy of the job: a refused file changes nothing
  // (values, lists, names), and the previous job goes on as it was.
  State previous = s;
  // Comes after the copy because it already overwrites the file name and the stem, which a refused
  // file has to give back too.
  Select_Input_File();
  if (brtl::trim(s.input_file_name).empty()) return;  // cancelled: nothing read, the picture stays
  try {
    Read_Input_File();
  } catch (...) {  // no memory for the new job: the old one stays
    s = std::move(previous);
    // Passed on to the allocation guard around Menu_Command, after the old job is back in place.
    throw;
  }
  if (s.input_error) {
    s = std::move(previous);
    // Set after the restore, which has just brought back the flag of the old job.
    s.input_error = true;
    return;
  }
  // A new file replaces what an open one left: the bitmap and the view checks.
  destroy_bitmap();
  for (int id : {CmdViewA, CmdViewB, CmdViewUser}) check(id, false);
  for (int id : {CmdUp, CmdDown, CmdCell}) enable(id, true);
  // Exports and prints take their file name from this stem through export_name.
  s.plot_file_name = s.input_stem;
  // Code -1 opens the file as a 2-D plane, every other code as a 3-D lattice.
  if (s.geometry_code == -1)
    enter_plane_mode();
  else
    enter_lattice_mode();
}

void close_command() {
  State& s = S();
  s.input_file_name.clear();
  s.plot_file_name.clear();
  enable(CmdClose, false);
  enable(CmdPrint, false);
  check(Cmd2D, false);
  check(Cmd3D, false);
  enable(Cmd2D, false);
  enable(Cmd3D, false);
  kit::WMenuToolbar(0, 2);
  // Parts 2, 4 and 6 show the cell, the space group and the indices. The captions in parts 1, 3
  // and 5 stay.
  for (int part : {2, 4, 6}) kit::WindowOutStatusBar(part, " ");
  // Released while the state still holds its handle, ahead of Reset_State.
  destroy_bitmap();
  Reset_Plot_Area();
  Reset_State();
  Show_Title_Screen();
}

void user_direction() {
  State& s = S();
  for (int id : {CmdViewA, CmdViewB, CmdViewC, CmdCell}) check(id, false);
  check(CmdViewUser, true);
  // A user axis has no layer index to step through, so Up and Down are switched off until an axis
  // view returns.
  enable(CmdUp, false);
  enable(CmdDown, false);
  if (s.cell_shown[0]) {
    s.cell_shown[0] = false;
    check(CmdCell, false);
  }
  enable(CmdCell, false);
  // Result 0 means that basis_u1 and basis_u2 are new. They are whole numbers, while the plane
  // generator takes real vectors, hence the conversion. For the other results the plane held is
  // drawn again.
  if (Ask_Zone_Axis() == 0) {
    auto real = [](const Vec3i& v) { return Vec3f{float(v[0]), float(v[1]), float(v[2])}; };
    s.plane_basis = {real(s.basis_u1), real(s.basis_u2)};
    plane_then_draw(s.plane_basis[0], s.plane_basis[1]);
    return;
  }
  Set_Plot_Units();
  Draw_Reciprocal_Plane();
}

void mouse_mode(int id) {
  State& s = S();
  // A click on the mode in force is ignored, so a mode is left by choosing another and not by
  // switching it off.
  if (checked(id)) return;
  s.mouse_rotate_xy = id == CmdRotXY;
  s.mouse_rotate_z = id == CmdRotZ;
  s.mouse_translate = id == CmdTranslate;
  s.mouse_zoom = id == CmdZoom;
  // Flags and marks are both derived from the same id, which keeps the four modes exclusive.
  for (int b : {CmdRotXY, CmdRotZ, CmdTranslate, CmdZoom}) check(b, b == id);
}

void three_d_command() {
  if (checked(Cmd3D)) return;
  // The spots are made while marks and flags still say 2-D, so a refusal leaves nothing to undo.
  if (!Generate_Lattice_3D()) return;  // refused: the 2-D picture stays
  check(Cmd2D, false);
  check(Cmd3D, true);
  switch_to_lattice();
  show_lattice(false);
}

void two_d_command() {
  State& s = S();
  if (checked(Cmd2D)) return;
  destroy_bitmap();
  s.plane_mode = true;
  s.lattice_mode = false;
  check(Cmd2D, true);
  check(Cmd3D, false);
  kit::WMenuToolbar(0, 2);
  kit::WMenuToolbar(30102, 2);
  plane_commands(true);
  if (has_observed()) {
    s.show_intensities = true;
    check(CmdObserved, true);
  }
  Reset_Plot_Area();
  // plane_basis is not touched by the 3-D mode, so the plane seen before the switch comes back.
  plane_then_draw(s.plane_basis[0], s.plane_basis[1]);
}

// Turns a vector by the mouse: about y, x or z.
void turn_all(int axis, float degrees, int keys) {
  // keys chooses what turns: 4 the spots with the reference and display axes, 5 the display axes
  // alone, 6 the spots with the reference axes. Other values turn nothing.
  State& s = S();
  auto turn = [&](Vec3f& v) {
    v = axis == 0 ? BRTL_Math_3D::rotate_ox(v, degrees) : axis == 1 ? BRTL_Math_3D::rotate_oy(v, degrees)
                                                                   : BRTL_Math_3D::rotate_oz(v, degrees);
  };
  const bool spots = keys == 4 || keys == 6;
  const bool reference = keys == 4 || keys == 6;
  const bool display = keys == 4 || keys == 5;
  if (!spots && !display) return;
  if (spots)
    for (int i = 0; i < s.spots.spot_count && i < static_cast<int>(s.spots.spot_xyz.size()); ++i) {
      Vec3f v{s.spots.spot_xyz[i][0], s.spots.spot_xyz[i][1], s.spots.spot_xyz[i][2]};
      turn(v);
      s.spots.spot_xyz[i][0] = v[0], s.spots.spot_xyz[i][1] = v[1], s.spots.spot_xyz[i][2] = v[2];
    }
  for (int c = 0; c < s.cell_count && c < 3; ++c) {
    // Spots turn regardless, but the axes of a cell follow only when its moved flag is set, which
    // lets the user hold one cell still against the spots.
    if (!s.cell_moved[c]) continue;
    if (reference)
      for (Vec3f& v : s.reference_axes[c]) turn(v);
    if (display)
      for (Vec3f& v : s.display_axes[c]) turn(v);
  }
}

}  // namespace

// Gives the shared message itself, not a copy, so a caller can fill it in before calling a handler
// such as Menu_Command.
kit::WIN_MESSAGE& current_message() { return g_message; }

// Must run before Open_Main_Window, which asks for menu 30001 and toolbar 30101 by number.
void Register_Resources() {
  using kit::MenuItem;
  // The id is what Menu_Command switches on. A toolbar button with the same id runs the same
  // command, so each command needs its code once.
  auto item = [](int id, std::string text, std::string hint = {}, std::string acc = {}) {
    MenuItem m;
    m.id = id;
    m.text = std::move(text);
    m.hint = std::move(hint);
    m.accelerator = std::move(acc);
    m.checkable = true;
    return m;
  };
  auto popup = [](std::string text, std::vector<MenuItem> items) {
    MenuItem m;
    m.text = std::move(text);
    m.items = std::move(items);
    return m;
  };
  MenuItem sep;
  sep.separator = true;
  kit::MenuResource menu;
  menu.id = 30001;
  menu.items = {
      popup("File", {item(CmdOpen, "Open", {}, "Ctrl+O"), item(CmdEditInput, "Edit input QBF file"),
                     item(CmdEditAny, "Open a file in editor"), item(CmdClose, "Close"), sep,
                     item(CmdPrint, "Print", "Print current plot"),
                     popup("Export Plot", {item(CmdExportPs, "PostScript File", "Export current plot to PostScript File"),
                                           item(CmdExportEmf, "Enhanced Windows Metafile",
                                                "Export current Plot to EMF file")}),
                     sep, item(CmdExit, "Exit", "Exit of the Orrery Program")}),
      popup("View", {popup("Direction", {item(CmdViewA, "a*"), item(CmdViewB, "b*"), item(CmdViewC, "c*")}), sep,
                     popup("Intensities", {item(CmdIObs, "I_Obs"), item(CmdLevels, "Visualise above/below a level"),
                                           item(CmdICalc, "I_Calc"), item(CmdIDiff, "( I_Obs - I_Calc)")}),
                     sep, item(CmdListRefl, "List Reflections")}),
      popup("Settings", {item(CmdCircles, "Resolucion circles", "Set resolution circles"),
                         item(CmdCells, "Change Unit Cells"), item(CmdDynamicCell, "Dynamic Change of Unit Cell"),
                         item(CmdGroup, "Change Space Group"), item(CmdDmin, "Change d_min"),
                         item(CmdXyzLimits, "Setting Limits in XYZ"), item(CmdEdAngles, "Change ED-planes angles")}),
      popup("Calculations", {item(CmdTolerances, "Tolerances for Indexing"),
                             item(CmdDetermineCell, "Determine Unit Cell")}),
      popup("Help", {item(CmdAbout, "About Orrery"), item(CmdHelp, "Orrery Help", {}, "F1")}),
  };
  kit::WMenuRegister(menu);
  Register_Dialogs();

  auto button = [](int id, std::string label, std::string tip) {
    kit::ToolbarButton b;
    b.id = id;
    b.label = std::move(label);
    b.tooltip = std::move(tip);
    b.checkable = true;
    return b;
  };
  kit::ToolbarButton bar;
  bar.separator = true;
  kit::WToolbarRegister({30101,
                         {button(CmdOpen, "Open", "Open Data File"), button(CmdClose, "Close", "Close Data File"), bar,
                          button(CmdEditInput, "Edit", "Edit input file"), bar, button(CmdPrint, "Print", "Print Plot"),
                          bar, button(Cmd2D, "2D", "2D Visualization"), button(Cmd3D, "3D", "3D Visualization"), bar,
                          button(CmdHelpButton, "?", "Help"), bar, button(CmdExit, "Exit", "Exit of the Orrery Program")},
                         24});
  kit::WToolbarRegister({30102,
                         {button(CmdViewA, "a*", "View in a*"), button(CmdViewB, "b*", "View in b*"),
                          button(CmdViewC, "c*", "View in c*"), bar, button(CmdViewUser, "uvw", "View on User choice"),
                          bar, button(CmdUp, "Up", "Up direction"), button(CmdDown, "Dn", "Down direction"), bar,
                          button(CmdResCircles, "Res", "Active the resolution circles"), bar,
                          button(CmdObserved, "Obs", "Observed reflections"),
                          button(CmdAbsences, "Abs", "Show the Systematic abscenses"), bar,
                          button(CmdCell, "Cell", "Plot reciprocal cell")},
                         24});
  kit::WToolbarRegister({30103,
                         {button(CmdObserved, "Obs", "Observed reflections"), button(CmdCell, "Cell", "Plot reciprocal cell"),
                          bar, button(CmdRotXY, "XY", "Rotation on X or Y axis"), button(CmdRotZ, "Z", "Rotation on Z axis"),
                          bar, button(CmdTranslate, "Move", "Traslation"), button(CmdCentre, "Ctr", "Locate new center"),
                          bar, button(CmdZoom, "Zoom", "Zoom")},
                         24});
  kit::DialogResource about;
  // Fields 1180, 1181 and 1179 are registered without text; Show_About fills them each time the
  // box opens.
  about.id = 122;
  about.title = "About...";
  about.fields = {{.id = 1215, .kind = kit::FieldKind::Label, .text = "Orrery"},
                  {.id = 1180, .kind = kit::FieldKind::Text},
                  {.id = 1181, .kind = kit::FieldKind::Text},
                  {.id = 1179, .kind = kit::FieldKind::Text},
                  {.id = 1, .kind = kit::FieldKind::PushButton, .text = "OK"}};
  kit::WDialogRegister(about);
}

void Open_Main_Window() {
  kit::WInitialise();
  // The sizes use whole-number division: a 1920 by 1080 screen gives a window of 1536 by 864, a
  // 1024 by 768 one gives 1024 by 614. If either number is not positive, the defaults of
  // MainWindow stand.
  int sw = kit::WInfoScreen(kit::ScreenWidth), sh = kit::WInfoScreen(kit::ScreenHeight);
  kit::MainWindow spec;
  spec.flags = 0;
  // Eight tenths of the screen; a screen of 1024 px or less (or a larger
  // font, which leaves fewer of them) is taken across, so that the cell of
  // the status bar shows its six values whole.
  if (sw > 0 && sh > 0) spec.width = sw <= 1024 ? sw : sw * 8 / 10, spec.height = sh * 8 / 10;
  spec.title = "Orrery Program";
  kit::WindowOpen(spec);
  kit::WindowSelect(0);
  kit::WMenu(30001);
  kit::WMenuToolbar(30101, 1);
  // Parts 1, 3 and 5 get their captions once, here; Show_Cell, Show_Space_Group and Show_Hkl write
  // into parts 2, 4 and 6.
  kit::WindowStatusBarParts({900, 5000, 720, 850, 290, 600, -1});
  kit::WindowOutStatusBar(1, "Cell Parameters:");
  kit::WindowOutStatusBar(3, "Space group:");
  kit::WindowOutStatusBar(5, "HKL:");
  // Stands for no profile window. 0 would not do, since that is the main window's number and the
  // mouse cases compare against it.
  S().profile_window = -1;
}

// Repeats the present plane after a setting has changed; the basis and the view direction stay.
void Replot_Plane() {
  State& s = S();
  if (!Generate_Plane_Reflections(s.plane_basis[0], s.plane_basis[1], s.d_min)) return;
  Set_Plot_Units();
  Draw_Reciprocal_Plane();
}

void Replot_Lattice() {
  State& s = S();
  // Comes first because the ED and the angle branches both pass rotated_reference to their
  // generators.
  Update_Reference_Basis();
  if (s.ed_mode) {
    if (!Generate_ED_Spots(s.ed_planes, s.ed_plane_count, s.d_min, s.rotated_reference)) return;
  } else if (s.angles_mode) {
    Angles_To_Spots(s.rotated_reference);
  } else if (!Generate_Lattice_3D()) {
    return;
  }
  Set_Plot_Units();
  // The bitmap is made anew at the window's present size, and the drawing after it fills it.
  create_bitmap();
  Draw_Reciprocal_Lattice_3D();
}

// Takes the command number from g_message.value1. quit_requested is cleared on entry and set by
// Exit alone, and Dispatch_Messages tests it after the call.
void Menu_Command() {
  State& s = S();
  s.quit_requested = 0;
  const int id = g_message.value1;
  // The kit's window for text and the drawing target are selected separately; a child window may
  // have held either since the last command.
  kit::WindowSelect(0);
  draw::select_window(0);
  switch (id) {
    case CmdAbout: Show_About(); break;
    case CmdOpen: open_command(); break;
    case CmdExportPs: hard_copy(hardcopy::Device::PostScript, export_name(".ps")); break;
    case CmdExportEmf: hard_copy(hardcopy::Device::Emf, export_name(".emf")); break;
    case CmdPrint: {
      // The printer is the user's choice in the kit's printer dialog; under
      // test the page goes to a PDF file in the kit's print folder.
      std::string printer;
      if (!kit::WSelectPrinter(printer)) break;
      std::string file;
      if (kit::WTestMode()) {
        // Without a print folder the PDF goes to the current folder. Outside test mode file stays
        // empty and the chosen printer is what counts.
        const std::string folder = kit::test::print_folder();
        file = (folder.empty() ? fs::path(export_name(".pdf")) : fs::path(folder) / export_name(".pdf")).string();
      }
      hard_copy(hardcopy::Device::Printer, file, printer);
      break;
    }
    case CmdClose: close_command(); break;
    case CmdCircles:
      Edit_Resolution_Circles();
      Draw_Reciprocal_Plane();
      break;
    case CmdIObs:
    case CmdICalc:
    case CmdIDiff:
      // 0 is observed, 1 calculated, 2 their difference. The marks follow the same id, so exactly
      // one of the three is set.
      s.intensity_kind = id == CmdIObs ? 0 : id == CmdICalc ? 1 : 2;
      for (int b : {CmdIObs, CmdICalc, CmdIDiff}) check(b, b == id);
      Draw_Reciprocal_Plane();
      break;
    case CmdEditAny: {
      std::string name;
      if (!kit::WSelectFile("All files|*.*|", kit::MustExist, name, "Editing-a-File")) break;
      if (brtl::trim(name).empty()) break;
      open_editor(name);
      break;
    }
    case CmdEditInput:
      if (!brtl::trim(s.input_file_name).empty()) open_editor(s.input_file_name);
      break;
    case CmdDmin: {
      const bool cancelled = Edit_Resolution_Limits();
      // Taken off before the replot, so that the display axes are back at their own length when
      // new spots are made.
      undo_zoom();
      if (!cancelled) replot();
      break;
    }
    case CmdXyzLimits: {
      const bool cancelled = Edit_XYZ_Limits();
      undo_zoom();
      if (!cancelled) replot();
      break;
    }
    case CmdCells:
    case CmdTolerances:
    case CmdLevels:
    case CmdGroup: {
      // Four dialogs with one ending. Accepted means a replot even when a typed value was refused,
      // since the other values may have changed.
      const bool cancelled = id == CmdCells        ? Edit_Unit_Cells()
                             : id == CmdTolerances ? Edit_Indexing_Tolerances()
                             : id == CmdLevels     ? Edit_Intensity_Levels()
                                                   : Edit_Space_Group();
      if (!cancelled) replot();
      break;
    }
    case CmdDynamicCell:
      Open_Cell_Change_Dialog();
      break;
    case CmdEdAngles:
      Show_ED_Plane_Angles();
      s.ed_angles_dialog_open = true;
      break;
    case CmdViewA:
    case CmdViewB:
    case CmdViewC:
      if (!checked(id)) axis_view(id == CmdViewA ? 1 : id == CmdViewB ? 2 : 3);
      break;
    case CmdViewUser:
      // The uvw button works as a switch: a second click goes back to the c* view.
      if (checked(CmdViewUser))
        axis_view(3);
      else
        user_direction();
      break;
    case CmdUp:
    case CmdDown:
      if (s.view_direction >= 1 && s.view_direction <= 3) {
        // The layer stops at the ends of the index range: at layer 3 with hkl_max 3, Up leaves it
        // at 3. The user view, direction 4, has no layer and is just drawn again.
        const int v = s.view_direction - 1;
        s.layer_index[v] = id == CmdUp ? std::min(s.layer_index[v] + 1, s.hkl_max[v])
                                       : std::max(s.layer_index[v] - 1, s.hkl_min[v]);
      }
      Draw_Reciprocal_Plane();
      break;
    case CmdObserved:
      s.show_intensities = toggle(CmdObserved);
      // This button is on both the 2-D and the 3-D toolbar, so the redraw goes by the mode. The
      // absences and circles commands are off in 3-D and draw the plane directly.
      redraw_current();
      break;
    case CmdAbsences:
      s.show_absences = toggle(CmdAbsences);
      Draw_Reciprocal_Plane();
      break;
    case CmdResCircles:
      s.show_resolution_circles = toggle(CmdResCircles);
      Draw_Reciprocal_Plane();
      break;
    case CmdCell:
      if (!checked(CmdCell)) {
        check(CmdCell, true);
        s.show_reciprocal_cell = true;
        // In 3-D the button also shows the first cell and opens dialog 106, where cells are chosen
        // for drawing and moving. In 2-D the flag alone decides.
        if (s.lattice_mode) {
          s.cell_shown[0] = true;
          s.cells_dialog_open = true;
          Show_Cell_Settings();
        }
      } else {
        check(CmdCell, false);
        s.show_reciprocal_cell = false;
        if (s.lattice_mode) {
          s.cell_shown[0] = false;
          s.cells_dialog_open = false;
        }
      }
      redraw_current();
      break;
    case Cmd3D: three_d_command(); break;
    case Cmd2D: two_d_command(); break;
    case CmdExit: s.quit_requested = 1; break;
    case CmdRotXY:
    case CmdRotZ:
    case CmdTranslate:
    case CmdZoom: mouse_mode(id); break;
    case CmdCentre:
      // Puts the picture back in the centre and the mouse back to turning about X and Y. The
      // rotation and the zoom reached so far stay.
      s.mouse_rotate_xy = true;
      s.mouse_rotate_z = s.mouse_translate = s.mouse_zoom = false;
      check(CmdRotXY, true);
      for (int b : {CmdRotZ, CmdTranslate, CmdZoom}) check(b, false);
      s.view_offset[0] = s.view_offset[1] = 0.0f;
      Draw_Reciprocal_Lattice_3D();
      break;
    case CmdDetermineCell: {
      bool found = false;
      Determine_Unit_Cell(found);
      // The report tells the outcome whether or not a cell was found, so found is not needed here.
      show_determination();
      break;
    }
    default:
      // Help, List Reflections and the commands of the dialogs still to come.
      break;
  }
}

// In 3-D a drag turns, moves or zooms the lattice. In 2-D the pointer picks the reflection shown
// in the status bar, and a drag turns its profile.
void Mouse_Move() {
  State& s = S();
  const kit::WIN_MESSAGE& m = g_message;
  if (s.lattice_mode) {
    if (!s.drag_active) return;
    const int dx = m.x - s.drag_start_pixel[0], dy = m.y - s.drag_start_pixel[1];
    int w = 0, h = 0;
    window_size(w, h);
    // A drag across the whole window is half a turn: 200 pixels in a window 800 wide give 45
    // degrees. The lower bound of 1 avoids a division by zero.
    const float tx = 180.0f * dx / std::max(w, 1), ty = 180.0f * dy / std::max(h, 1);
    const int keys = m.value2;
    if (s.mouse_rotate_xy) {
      // Sideways motion turns about y and up-and-down motion about x, so the lattice follows the
      // pointer. A slanting move does both, y first.
      if (dx != 0 && s.show_intensities) turn_all(1, tx, keys);
      if (dy != 0 && s.show_intensities) turn_all(0, ty, keys);
    }
    if (s.mouse_rotate_z && dx != 0 && s.show_intensities) turn_all(2, tx, keys);
    if (s.mouse_translate && s.plot_scale != 0.0f) {
      // The offset is kept in unscaled units, so the motion is divided by plot_scale, which the
      // test above keeps from being zero.
      s.view_offset[0] += (m.world_x - s.drag_start_world[0]) / s.plot_scale;
      s.view_offset[1] += (m.world_y - s.drag_start_world[1]) / s.plot_scale;
    }
    if (s.mouse_zoom && s.show_intensities) {
      // Display only: the spots the cell search works on keep their length.
      const float f = dy > 0 ? 0.9f : dy == 0 ? 1.0f : 1.1f;
      for (CellAxes& c : s.display_axes)
        for (Vec3f& v : c)
          for (float& x : v) x *= f;
      // The running product is what lets undo_zoom take all steps off later.
      s.zoom_factor *= f;
    }
    Draw_Reciprocal_Lattice_3D();
    // The start follows the pointer, so the next message measures new motion only; otherwise each
    // turn would repeat the whole drag so far.
    s.drag_start_pixel[0] = m.x;
    s.drag_start_pixel[1] = m.y;
    s.drag_start_world[0] = m.world_x;
    s.drag_start_world[1] = m.world_y;
    return;
  }
  if (s.plane_mode) {
    Vec3i h{};
    if (point_near(m.world_x, m.world_y, h)) {
      // With no point near, the last one found stays in hover_hkl, and a drag keeps showing its
      // profile.
      s.hover_hkl = h;
      Show_Hkl(h);
    }
    if (s.drag_active) {
      // Each message turns the profile by a fixed 2 degrees: the direction of the motion counts,
      // not its length.
      s.profile_rotation += m.world_x - s.drag_start_world[0] > 0 ? 2.0f : -2.0f;
      s.profile_rotation = std::fmod(s.profile_rotation, 360.0f);
      s.profile_elevation += m.world_y - s.drag_start_world[1] > 0 ? 2.0f : -2.0f;
      // The elevation stops at 0 and 45 degrees, while the rotation wraps round at a full turn.
      s.profile_elevation = std::clamp(s.profile_elevation, 0.0f, 45.0f);
      s.drag_start_world[0] = m.world_x;
      s.drag_start_world[1] = m.world_y;
      Show_Reflection_Profile(s.hover_hkl, 1);
    }
  }
}

// Needs the main window open. Starts from an empty state on the title screen, with the commands
// that need a file switched off, and returns when Dispatch_Messages does.
void Message_Loop() {
  S().quit_requested = 0;
  Reset_State();
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WMessageEnable(kit::MouseMove, true);
  Reset_Plot_Area();
  Show_Title_Screen();
  for (int id : {CmdClose, CmdPrint, Cmd2D, Cmd3D}) enable(id, false);
  Dispatch_Messages();
}

// The field number alone chooses the action, not the dialog, so the modeless dialogs must not
// share field numbers that mean different things.
void Dialog_Field_Changed() {
  State& s = S();
  const kit::WIN_MESSAGE& m = g_message;
  if (m.value1 != m.value2) return;
  // The same limit as in the routines that fill the grid, so that no row beyond it is ticked.
  const int rows = std::clamp(s.ed_plane_count, 0, ed_grid_rows);
  switch (m.value1) {
    case 1035:
    case 1036: Read_Cell_Flags(m.value1); break;
    case 1046: Read_Cell_Ranges(); break;
    case 1043:
      Read_ED_Plane_Angles();
      break;
    case 1047: {
      kit::WDialogSelect(DlgEdAngles);
      int on = 0;
      kit::WDialogGetCheckBox(1047, on);
      if (on == 1) {
        // Boxes 1047, every plane on, and 1048, one plane on, exclude each other, so setting one
        // clears the other.
        kit::WDialogPutCheckBox(1048, 0);
        for (int r = 1; r <= rows; ++r) kit::WGridPutCellCheckBox(1043, 3, r, 1);
      }
      // Comes after the grid has been changed, because it takes the active flags from the grid and
      // then makes the spots.
      Read_ED_Plane_Angles();
      break;
    }
    case 1048: {
      kit::WDialogSelect(DlgEdAngles);
      int on = 0;
      kit::WDialogGetCheckBox(1048, on);
      if (on == 1) {
        kit::WDialogPutCheckBox(1047, 0);
        // All rows are cleared first and then the plane numbered in field 1049 is ticked: with 3
        // typed, plane 3 alone stays on. A number that does not read or is out of range leaves
        // every plane off.
        for (int r = 1; r <= rows; ++r) kit::WGridPutCellCheckBox(1043, 3, r, 0);
        int n = 0;
        kit::WInfoError();
        kit::WDialogGetInteger(1049, n);
        // Only a plane of the list can be kept.
        if (kit::WInfoError() == kit::ErrorNone && n >= 1 && n <= rows)
          kit::WGridPutCellCheckBox(1043, 3, n, 1);
      }
      Read_ED_Plane_Angles();
      break;
    }
    case 1050: {
      // The typed group is built first: the limits rewrite the group field.
      int result = -1;
      std::string message;
      Apply_Cell_Change(result, message);
      Apply_Crystal_System_Limits();
      break;
    }
    // Fields not listed here belong to the cell change dialog, which handles them itself.
    default: Cell_Change_Field_Changed(m.value1); break;
  }
  // The picture of the mode shown (the 2-D mode has no off-screen bitmap).
  redraw_current();
}

// Every command, dialog change and turn of the picture allocates from the
// numbers of the file and the dialogs: one that cannot get its memory ends
// with a box, and the program goes on.
constexpr std::string_view command_work = "carry out the command";

// Returns on the Exit command, on closing the main window, or when a test has no more messages.
// Each of these ways switches off the mouse and field reports first.
void Dispatch_Messages() {
  State& s = S();
  auto stop_reporting = [] {
    kit::WMessageEnable(kit::MouseMove, false);
    kit::WMessageEnable(kit::FieldChanged, false);
  };
  for (;;) {
    int type = 0;
    // Emptied before each fetch, so that no value of the previous message is taken for part of the
    // new one.
    g_message = kit::WIN_MESSAGE{};
    kit::WMessage(type, g_message);
    const kit::WIN_MESSAGE& m = g_message;
    switch (type) {
      case kit::NoMessage:
        if (kit::WTestMode()) {  // a test ran out of messages: end as on a close request
          stop_reporting();
          return;
        }
        break;
      case kit::MenuSelect:
        kit::WGuardAllocation(command_work, Menu_Command);
        if (s.quit_requested == 1) {
          stop_reporting();
          return;
        }
        break;
      case kit::PushButton:
        // These three buttons close the dialog they were pressed in, and m.win is the number of
        // that dialog.
        if (m.value1 == 1 || m.value1 == 2 || m.value1 == 1037) {
          kit::WDialogUnload(m.win);
          // 112 is DlgEdAngles and 106, below, DlgCellSettings. The open flags must follow, since
          // the dialog can be closed here as well as by a command.
          if (m.win == 112) s.ed_angles_dialog_open = false;
          if (m.win == 106) {
            s.cells_dialog_open = false;
            check(CmdCell, false);
            s.show_reciprocal_cell = false;
            // Without the dialog the user could not release a cell held still, so the cells in use
            // follow the mouse again.
            for (int c = 0; c < s.cell_count && c < 3; ++c) s.cell_moved[c] = true;
          }
        } else if (m.value1 == 1066) {
          kit::WGuardAllocation(command_work, [] {
            // The cell search asked for from a dialog. Indices are written into the grid of dialog
            // 112 only after a cell was found, as they come from it.
            bool found = false;
            Determine_Unit_Cell(found);
            show_determination();
            if (found)
              Show_ED_Plane_Indices();
            else
              BRTL_IO_Messages::Show_Error_Message(" Problem! The unit cell has not been determined! ");
          });
        }
        break;
      case kit::FieldChanged: kit::WGuardAllocation(command_work, Dialog_Field_Changed); break;
      case kit::MouseButDown:
        if (m.value1 == 1) {
          if (s.lattice_mode) {
            start_drag(true);
          } else if (s.plane_mode) {
            // In 2-D only the profile window is dragged. The press also selects the point under
            // the pointer, or 0 0 0 when none is near.
            if (m.win == s.profile_window) start_drag(false);
            Vec3i h{};
            s.selected_hkl = point_near(m.world_x, m.world_y, h) ? h : Vec3i{};
          }
        } else if (m.value1 == 3) {
          // Button 3 drags in 3-D like button 1. In 2-D it shows the profile of the reflection
          // last selected with button 1.
          if (s.lattice_mode)
            start_drag(true);
          else if (s.plane_mode)
            Show_Reflection_Profile(s.selected_hkl);
        }
        break;
      case kit::MouseButUp:
        // The counterpart of start_drag: ends the drag and the button-up reports it switched on.
        if (s.lattice_mode || (s.plane_mode && m.win == s.profile_window)) {
          kit::WMessageEnable(kit::MouseButUp, false);
          s.drag_active = false;
        }
        break;
      case kit::MouseMove: kit::WGuardAllocation(command_work, Mouse_Move); break;
      case kit::Expose:
        // Uncovering the window draws the plane again, but in 3-D the finished bitmap is simply
        // copied back.
        draw::select_window(0);
        if (s.plane_mode)
          Draw_Reciprocal_Plane();
        else if (s.lattice_mode)
          draw::put_bitmap(s.lattice_bitmap, 0, 0);
        else
          Show_Title_Screen();
        break;
      case kit::Resize:
        // Child windows need nothing here. For the main window the 2-D units are fitted to the new
        // size, and the 3-D mode needs a bitmap of that size before it draws.
        if (m.win != 0) break;
        if (s.plane_mode) {
          Set_Plot_Units();
          Draw_Reciprocal_Plane();
        } else if (s.lattice_mode) {
          create_bitmap();
          Draw_Reciprocal_Lattice_3D();
        } else {
          Show_Title_Screen();
        }
        break;
      case kit::CloseRequest:
        if (m.win == 0) {
          stop_reporting();
          return;
        }
        if (m.win == s.profile_window) {
          kit::WindowCloseChild(m.win);
          // Back to -1, so that a later window with the same number is not taken for the profile.
          s.profile_window = -1;
        } else {
          BRTL_IO_Messages::Close_Info_Window();
        }
        break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------- settings

std::string settings_file_name() {
  // Without HOME the path is relative, .qxz/orreq.set under the current folder.
  const std::string home(brtl::trim(brtl::env::get("HOME").value_or("")));
  return (fs::path(home) / ".qxz" / "orreq.set").string();
}

void Read_Last_Directory() {
  State& s = S();
  s.settings_path = settings_file_name();
  std::error_code ec;
  // Recorded before a remembered folder is made current: Read_Command_Line resolves relative
  // folders against it, and Write_Last_Directory returns to it.
  s.start_folder = fs::current_path(ec).string();
  // Only a file is read: a device or a FIFO in its place would give lines
  // without end.  A FIFO is not written back either (that open waits for a
  // reader): it is told and left alone.
  if (fs::is_fifo(brtl::sys::to_path(s.settings_path), ec)) {
    s.settings_fault = brtl::units::input_refusal(s.settings_path);
    brtl::units::note_input_fault(s.settings_fault);
    return;
  }
  // No settings file yet is the normal first run, so it ends quietly.
  if (!fs::is_regular_file(brtl::sys::to_path(s.settings_path), ec)) return;
  brtl::units::InputFile in(brtl::sys::to_path(s.settings_path), std::ios::binary);
  if (!in) return;
  // The program's own settings, saved again (a save at the window
  // replaces them).
  std::string line;
  std::vector<std::string> folders;
  while (std::getline(in, line)) {
    // A file with CR LF line ends leaves the CR on the line; it would become part of the folder's
    // name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string l(brtl::adjustl(line));
    if (l.empty() || l[0] == '!') continue;
    // Five letters in lower case decide, so LastDirectory and LASTDIR both match. From
    // "LastDirectory = /data/run1" the value is /data/run1.
    std::string head = l.substr(0, 5);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head != "lastd") continue;
    const std::size_t eq = l.find('=');
    const std::string value(brtl::trim(eq == std::string::npos ? l : l.substr(eq + 1)));
    // Folders are gathered first and entered after the whole file has read without a fault.
    if (!value.empty()) folders.push_back(value);
  }
  // A file cut by a NUL byte is no settings file: none of it is used.
  s.settings_fault = in.fault();
  if (!s.settings_fault.empty()) return;
  // Entered in file order, so the last one that can be entered wins. A folder that is gone sets ec
  // and is passed over.
  for (const std::string& value : folders) fs::current_path(brtl::sys::to_path(value), ec);
}

// Reading only stores the text of the fault, so the caller can choose the moment for the box.
void Tell_Settings_Fault() {
  const State& s = S();
  if (!s.settings_fault.empty())
    BRTL_IO_Messages::Show_Error_Message(s.settings_fault + "\rThe settings file is left as it is");
}

void Write_Last_Directory() {
  State& s = S();
  s.settings_path = settings_file_name();
  const fs::path target = brtl::sys::to_path(s.settings_path);
  std::error_code ec, made;
  // This error has its own code, made, because the next call overwrites ec, and the message below
  // needs the reason.
  fs::create_directories(target.parent_path(), made);
  s.last_folder = fs::current_path(ec).string();
  // Written beside the old file and put in its place, so that a failed
  // write leaves the old settings; a failure is the run's write fault (the
  // program ends with status 1 naming the file).  A settings folder that
  // cannot be written (read-only) remembers no folder: said, the run's
  // status kept.
  // The folder's name is free text ("/data/Fe at inf K" holds no number).
  brtl::units::MarkedText text;
  text.add("! Last Working Directory \n  LastDirectory = ").add_text(brtl::trim_right(s.last_folder)).add("\n   \n");
  if (!s.settings_fault.empty()) {
    // The refused file is kept for the user to look at.
  } else if (const std::string passed = brtl::sys::not_remembered(target, "the last working folder");
             !passed.empty()) {
    BRTL_IO_Messages::Show_Warning_Message(passed);
  } else if (std::string why; !brtl::sys::replace_file(target, text.str(), brtl::sys::Written::Data, text.parts(), &why)) {
    // A windowed run that ends with status 1 says why in a box (a folder
    // that could not be made: why it could not).
    if (made) why = made.message();
    brtl::units::note_write_failure(target.string(), why);
    BRTL_IO_Messages::Show_Error_Message("The settings file " + target.string() + " cannot be written (" + why + ")");
  }
  // Done whether or not the file was written, and after last_folder was taken, since it changes
  // the current folder.
  if (!brtl::trim(s.start_folder).empty()) fs::current_path(brtl::sys::to_path(s.start_folder), ec);
}

namespace {
// The longest input file name (without its folder) and command-line path
// the program keeps.
constexpr std::size_t max_input_name = 150;
constexpr std::size_t max_argument = 512;
}  // namespace

// Splits the argument into a folder to enter and a name kept as the stem: runs/quartz enters runs
// and keeps quartz. Without an argument the stem is left empty.
void Read_Command_Line(int argc, char** argv) {
  State& s = S();
  s.input_stem.clear();
  if (argc < 2 || !argv[1]) return;
  std::string arg = argv[1];
  if (arg.size() > max_argument) {
    // Cut, it would name another folder and file: nothing is taken from it.
    BRTL_IO_Messages::Show_Error_Message("The path " + arg + " is longer than " + std::to_string(max_argument) +
                                         " characters: Orrery does not take it");
    return;
  }
  // Both kinds of slash count as separators. A bare name is kept whole and the current folder
  // stays.
  const std::size_t sep = arg.find_last_of("/\\");
  if (sep == std::string::npos) {
    s.input_stem = arg;
    return;
  }
  const std::string folder = arg.substr(0, sep);
  s.input_stem = arg.substr(sep + 1);
  // A folder of the user's shell: a relative one is taken against the
  // folder Orrery was started in, not the remembered one the settings made
  // current.
  if (!brtl::trim(folder).empty()) brtl::sys::enter_argument_folder(folder, brtl::sys::to_path(s.start_folder));
}

// Answers through input_file_name and input_stem. Both empty means that there is nothing to open,
// which is how open_command recognises a cancel.
void Select_Input_File() {
  State& s = S();
  std::error_code ec;
  std::string buffer = (fs::current_path(ec) / "*.qbf").string();
  const bool ok = kit::WSelectFile("Orrery File|*.qbf|", kit::PromptOn | kit::DirChange, buffer, "Orrery Files");
  s.input_file_name.clear();
  if (!ok || kit::WInfoDialog(kit::ExitButtonCommon) != 1) {
    s.input_stem.clear();
    return;
  }
  const std::size_t sep = buffer.find_last_of("/\\");
  // Only the name is kept, without its folder; this relies on the DirChange flag, with which the
  // kit makes the chosen folder current.
  std::string name(brtl::trim_right(sep == std::string::npos ? buffer : buffer.substr(sep + 1)));
  if (name.size() > max_input_name) {
    // Cut, the name would be that of another file: the file is not opened.
    BRTL_IO_Messages::Show_Error_Message("The name of the file " + buffer + " is longer than " +
                                         std::to_string(max_input_name) + " characters: Orrery cannot open it");
    s.input_stem.clear();
    return;
  }
  s.input_file_name = name;
  if (!s.input_file_name.empty()) {
    // Cut at the last dot: a.b.qbf gives the stem a.b.
    const std::size_t dot = s.input_file_name.rfind('.');
    s.input_stem = dot == std::string::npos ? s.input_file_name : s.input_file_name.substr(0, dot);
  }
}

void Show_Cell(const CRYSTAL_CELL_TYPE& c) {
  kit::WindowOutStatusBar(2, brtl::trim_right(brtl::fmt::format_line(
                                 "(3f12.4,3f8.2)", {c.Cell[0], c.Cell[1], c.Cell[2], c.Ang[0], c.Ang[1], c.Ang[2]})));
}

void Show_Space_Group(const SPACE_GROUP_TYPE& g) {
  kit::WindowSelect(0);
  // The Hermann-Mauguin symbol is preferred, then the Hall symbol; Unknown shows when both are
  // blank.
  std::string text = "Unknown";
  if (!g.HM_Symbol.trimmed().empty())
    text = g.HM_Symbol.str();
  else if (!g.Hall_Symbol.trimmed().empty())
    text = g.Hall_Symbol.str();
  kit::WindowOutStatusBar(4, text);
}

std::string hkl_status_text(const Vec3i& h) {
  std::string t;
  for (int i = 0; i < 3; ++i) {
    if (i) t += "  ";
    // Each index loses its padding and two blanks go between them: 1, -1, 0 becomes "1  -1  0".
    t += std::string(brtl::trim(brtl::fmt::edit_i(h[i], 5)));
  }
  return t;
}

void Show_Hkl(const Vec3i& h) { kit::WindowOutStatusBar(6, hkl_status_text(h)); }

void Show_About() {
  kit::WDialogLoad(122);
  kit::WDialogPutString(1215, "Orrery");
  kit::WDialogPutString(1180, "02.00");
  kit::WDialogPutString(1181, "June - 2013");
  kit::WDialogPutString(1179, "Reciprocal space of crystals, in 2-D and 3-D");
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  kit::WDialogUnload(122);
}

std::string export_name(std::string_view extension) {
  std::string stem(brtl::trim(S().plot_file_name));
  // With no file open the stem is empty and the name becomes orrery plus the extension. The name
  // has no folder added, so a plain stem is written to the current folder.
  if (stem.empty()) stem = "orrery";
  return stem + std::string(extension);
}

}  // namespace orrery
