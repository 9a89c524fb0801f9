// The OpenGL model window: menu 30002, the observer, light, scale and
// information dialogs, the spin, saving the model as .w3d.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_write_reason.h"
#include "graphics/export_plot.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_boxes.h"
#include "kit_colour.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "kit_draw.h"
#include "kit_files.h"
#include "kit_menu.h"
#include "kit_opengl.h"
#include "kit_process.h"
#include "kit_w3d.h"
#include "model3d/gl_loop.h"
#include "model3d/model3d.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"
#include "shell/resources.h"
#include "shell/root_window.h"

namespace vireo2006 {

namespace {

// -1 while the window is closed. Draw_3D_Scene, Close_Model3D_Window and the status texts of
// Draw_Eye_Sketch test it first.
int g_window = -1;
// Colours are packed as red + 256 * green + 65536 * blue, so this is a light grey. The parameter
// of the same name in draw_sketch hides it there.
constexpr int background = 192 + 256 * 192 + 65536 * 192;
// The position in this table is the Render_Method value: entry 4 is 40054, which Model3D_Command
// turns back into 4 by subtracting 40050.
constexpr int render_ids[6] = {40050, 40051, 40052, 40053, 40054, 40055};

// Two decimals with the padding trimmed, cut to ten characters; a distance of 20 reads 20.00.
std::string f82(float v) {
  std::string s(brtl::trim(brtl::fmt::edit_f(v, 8, 2)));
  if (s.size() > 10) s.resize(10);
  return s;
}

// The paint routine handed to the kit when the window opens. It reads the view on each call, so a
// moved eye or light or a new edge colour needs just a redraw. The scales and the material colour
// go into the model itself and need Build_3D_Model.
void paint() {
  const Model3DView& v = view3d();
  kit::W3dLight(v.Light_X, v.Light_Y, v.Light_Z);
  kit::W3dEye(v.Eye_X, v.Eye_Y, v.Eye_Z);
  kit::W3dRender(v.Render_Method, v.Edge_Colour, background);
}

// The x, y and z of a position into the three texts of its dialog.
void put_position(int dialog, std::array<int, 3> fields, std::array<float, 3> xyz) {
  kit::WDialogSelect(dialog);
  for (std::size_t k = 0; k < 3; ++k) kit::WDialogPutString(fields[k], f82(xyz[k]));
}

// The top and side views of the position (rotation r, elevation e) in a
// 300 x 100 picture put into the dialog's bitmap field.
void draw_sketch(int dialog, int field, int background, int mark, float r, float e) {
  const Model3DView& v = view3d();
  constexpr int blue = 65536 * 255;
  int bmp = 0;
  kit::WBitmapCreate(bmp, 300, 100);
  // Drawing goes to the bitmap from here until the window is selected again at the end.
  kit::IGrSelect(kit::GrBitmap, bmp);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 300, 100);
  kit::IGrFillPattern(draw::FillSolid);
  kit::IGrColourN(background);
  kit::IGrRectangle(0, 0, 300, 100);
  kit::IGrFillPattern(draw::FillOutline);
  kit::IGrColourN(0);
  kit::IGrRectangle(0, 0, 150, 100);
  kit::IGrRectangle(150, 0, 300, 100);
  kit::IGrJoin(75, 5, 75, 95);
  kit::IGrJoin(20, 50, 130, 50);
  kit::WGrTextFont(101, 0, 0.04f, 0.16f);
  kit::IGrCharOut(135, 60, "+X");
  kit::IGrCharOut(100, 10, "+Z");
  kit::IGrCharOut(205, 90, "+Y");
  kit::IGrCharOut(205, 10, "-Y");
  kit::IGrCircle(75, 50, 40);
  kit::IGrArc(225, 50, 40, 270, 180);
  // Each box is 12 by 8 and centred in its view: 69 + 6 = 75 and 219 + 6 = 225, both at height 50.
  for (const float x0 : {69.0f, 219.0f}) {  // the model in the two views
    kit::IGrFillPattern(draw::FillSolid);
    kit::IGrColourN(v.Material_Colour);
    kit::IGrRectangle(x0, 46, x0 + 12, 54);
    kit::IGrFillPattern(draw::FillOutline);
    kit::IGrColourN(blue);
    kit::IGrRectangle(x0, 46, x0 + 12, 54);
  }
  const float rr = r * 0.017453292f, er = e * 0.017453292f;
  // The top view subtracts the cosine because +Z points down in the picture. For rotation -45 and
  // elevation 22.5 the marks fall at about (46.7, 21.7) and (262.0, 65.3). The distance plays no
  // part, so a mark stays on its circle of radius 40.
  const float marks[2][2] = {{75.0f + 40.0f * std::sin(rr), 50.0f - 40.0f * std::cos(rr)},
                             {225.0f + 40.0f * std::cos(er), 50.0f + 40.0f * std::sin(er)}};
  for (const auto& m : marks) {
    kit::IGrFillPattern(draw::FillSolid);
    kit::IGrColourN(mark);
    kit::IGrCircle(m[0], m[1], 5);
    kit::IGrFillPattern(draw::FillOutline);
    kit::IGrColourN(blue);
    kit::IGrCircle(m[0], m[1], 5);
  }
  kit::WDialogSelect(dialog);
  kit::WDialogPutImage(field, bmp);
  kit::WBitmapDestroy(bmp);
  // Without this, later drawing calls would still be aimed at the bitmap just destroyed.
  kit::IGrSelect(kit::GrWindow, g_window);
}

}  // namespace

// The dialog's texts and sketch come first and do not depend on the window; the status bar needs
// an open one. The X, Y and Z shown are stored values, so Update_Eye_Position must have run after
// a change of angle or distance.
void Draw_Eye_Sketch() {
  const Model3DView& v = view3d();
  put_position(dialog_observer, {1268, 1269, 1270}, {v.Eye_X, v.Eye_Y, v.Eye_Z});
  draw_sketch(dialog_observer, 1311, 194 + 256 * 162 + 65536 * 156, 255 + 256 * 50 + 65536 * 50, v.Eye_Rotation,
              v.Eye_Elevation);
  if (g_window < 0) return;
  kit::WindowSelect(g_window);
  kit::WindowOutStatusBar(3, " Rotation : " + f82(v.Eye_Rotation));
  kit::WindowOutStatusBar(4, " Elevation : " + f82(v.Eye_Elevation));
}

// Works like Draw_Eye_Sketch but writes nothing to the status bar. Update_Light_Position must have
// run first.
void Draw_Light_Sketch() {
  const Model3DView& v = view3d();
  put_position(dialog_light, {1271, 1272, 1293}, {v.Light_X, v.Light_Y, v.Light_Z});
  draw_sketch(dialog_light, 1045, 100 + 256 * 162 + 65536 * 80, 220 + 256 * 220 + 65536 * 220, v.Light_Rotation,
              v.Light_Elevation);
}

namespace {

// The observer (eye) or light dialog: the sliders move the position while
// the dialog is open.
void position_dialog(bool eye) {
  Model3DView& v = view3d();
  const int id = eye ? dialog_observer : dialog_light;
  kit::WDialogLoad(id);
  if (eye) {
    // The sliders take whole numbers, so an elevation of 22.5 is shown as 22. The view itself
    // keeps 22.5 until that slider is moved.
    kit::WDialogPutTrackbar(1265, static_cast<int>(v.Eye_Rotation));
    kit::WDialogPutTrackbar(1262, static_cast<int>(v.Eye_Distance));
    kit::WDialogPutTrackbar(1263, static_cast<int>(v.Eye_Elevation));
    Update_Eye_Position();
  } else {
    kit::WDialogPutTrackbar(1258, static_cast<int>(v.Light_Elevation));
    kit::WDialogPutTrackbar(1259, static_cast<int>(v.Light_Rotation));
    Update_Light_Position();
  }
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  eye ? Draw_Eye_Sketch() : Draw_Light_Sketch();
  // Field messages are needed just while this loop runs, and are turned off again after it.
  kit::WMessageEnable(kit::FieldChanged, true);
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    if (itype == kit::NoMessage && kit::WTestMode()) break;
    if (itype == kit::CloseRequest && m.win == id) break;
    if (itype == kit::PushButton && m.win == id && (m.value1 == 2 || m.value1 == 1257)) break;
    // Everything but a change reported with the same field number twice is dropped here. That
    // includes messages of the model window and its timer, so menu commands, dragging and a
    // running spin have no effect until the dialog closes.
    if (itype != kit::FieldChanged || m.win != id || m.value1 != m.value2) continue;
    kit::WDialogSelect(id);
    int value = 0;
    kit::WDialogGetTrackbar(m.value1, value);
    const float f = static_cast<float>(value);
    if (eye) {
      // The same limit that Drag_Eye keeps, just short of the poles. The slider's own range of -89
      // to 89 lies inside it.
      if (m.value1 == 1263) v.Eye_Elevation = std::clamp(f, -89.9f, 89.9f);
      else if (m.value1 == 1265) v.Eye_Rotation = f;
      else if (m.value1 == 1262) v.Eye_Distance = f;
      // The order matters: the sketch prints the X, Y and Z computed here, and the scene redrawn
      // below uses them too.
      Update_Eye_Position();
      Draw_Eye_Sketch();
    } else {
      if (m.value1 == 1258) v.Light_Elevation = f;
      else if (m.value1 == 1259) v.Light_Rotation = f;
      Update_Light_Position();
      Draw_Light_Sketch();
    }
    Draw_3D_Scene();
  }
  kit::WDialogUnload(id);
  kit::WMessageEnable(kit::FieldChanged, false);
}

void scale_dialog() {
  Model3DView& v = view3d();
  kit::WDialogLoad(dialog_scale3d);
  kit::WDialogPutReal(1308, v.Scale_X, "(F4.2)");
  kit::WDialogPutReal(1309, v.Scale_Y, "(F4.2)");
  kit::WDialogPutReal(1310, v.Scale_Z, "(F4.2)");
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  // Button 1 is OK. After Cancel the factors and the model stay as they were.
  if (kit::WInfoDialog(kit::ExitButtonCommon) == 1) {
    float s[3] = {v.Scale_X, v.Scale_Y, v.Scale_Z};
    kit::WDialogGetReal(1308, s[0]);
    kit::WDialogGetReal(1309, s[1]);
    kit::WDialogGetReal(1310, s[2]);
    bool ok = true;
    // One bad factor rejects all three: 1, 1 and 6 changes nothing. The limits 0.2 and 5.0 are
    // themselves allowed.
    for (float x : s) ok = ok && x >= 0.2f && x <= 5.0f;
    if (ok) {
      v.Scale_X = s[0], v.Scale_Y = s[1], v.Scale_Z = s[2];
      // The factors are worked into the vertices, so a redraw alone would not show them. An X
      // factor of 2 widens the model from 3 to 6 units.
      Build_3D_Model();
      Draw_3D_Scene();
    } else {
      BRTL_IO_Messages::Show_Error_Message("Invalid value. Try again.");
    }
  }
  kit::WDialogUnload(dialog_scale3d);
}

void Save_3D_Model() {
  kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1,
                   "This option saves the image to the disk as a file with extension .w3d. The file can be "
                   "visualized with the utility: Vellum. From Vellum you can change the orientation and save the "
                   "image in various formats",
                   "Information");
  std::string name;
  // Cancelling the file choice ends the command with nothing written.
  if (!kit::WSelectFile(w3d_filter, kit::SaveDialog | kit::PromptOn, name, "Save 3D model file")) return;
  // The extension is replaced or added: both run.dat and run become run.w3d.
  const std::string file = w3d_file_name(name);
  if (!kit::W3dSave(file)) {
    // The reason is looked up after the failed save; when there is none, the message goes out
    // without the brackets.
    const std::string why = brtl::units::write_failure_reason(file);
    BRTL_IO_Messages::Show_Error_Message("The model file " + file + " cannot be written" +
                                         (why.empty() ? std::string() : " (" + why + ")"));
  }
}

// The model drawn flat on the page with the program stamp: on Linux and Mac
// into a PostScript file chosen in a save dialog, on Windows to the printer.
void Print_3D_Model() {
  std::string name;
  if (!Choose_Print_Device(name)) return;
  const Model3DView& v = view3d();
  kit::IGrHardCopyFile(name);
  // These options are set before output starts with "S", and they match the page units of 1200 by
  // 800 used below.
  kit::IGrHardCopyOptions(2, 1200);
  kit::IGrHardCopyOptions(3, 800);
  kit::IGrHardCopy("S");
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1200, 800);
  // This drawing does not go through paint, so the light and eye are set here as well.
  kit::W3dLight(v.Light_X, v.Light_Y, v.Light_Z);
  kit::W3dEye(v.Eye_X, v.Eye_Y, v.Eye_Z);
  kit::W3dDrawPage(v.Render_Method, v.Edge_Colour, 0, 0, 1200, 800);
  Stamp_Program_Name();
  kit::IGrHardCopy("E");
  kit::IGrSelect(kit::GrWindow, 0);
  // The result is asked for after "E" has ended the output, and a failure is reported with the
  // kit's own text.
  std::string message;
  if (!kit::IGrHardCopyResult(message)) BRTL_IO_Messages::Show_Error_Message(message);
}

// The menu passes positive steps, so choosing a speed also resets the direction; command 40074
// must follow to turn the other way. The timer has number 1, the one Run_Gl_Loop listens for.
void start_spin(float step) {
  view3d().Spin_Step = step;
  kit::WMessageEnable(kit::TimerExpired, true);
  kit::WMessageTimer(30, 1);
}

// Checks one render item and clears the other five, so the menu shows a single choice.
void check_render(int method) {
  for (int k = 0; k < 6; ++k) kit::WMenuSetState(render_ids[k], kit::ItemChecked, k == method ? 1 : 0);
}

void restore_root() {
  // The stored mode name decides which setter runs. A name not listed here runs none of them, but
  // the recent files and the plot are still refreshed.
  const std::string mode(plot().Graph_Mode.trimmed());
  if (mode == "multi") Set_Plot_Mode_Multi();
  else if (mode == "multi_log") Set_Plot_Mode_Multi("log");
  else if (mode == "graph2dcontour" || mode == "graph_2dcontour") Set_Plot_Mode_Contour();
  else if (mode == "graph2dcontour_log") Set_Plot_Mode_Contour_Log();
  else if (mode == "graph3d") Set_Plot_Mode_Graph3d();
  else if (mode == "graph3dsurf") Set_Plot_Mode_Graph3dSurf();
  Update_Recent_Files();
  Plot_Refresh();
}

// The pointer in the window's page units 1200 by 800, y up.
void page_units(int px, int py, float& x, float& y) {
  // At least 1 each way, so an area of zero size cannot cause a division by zero.
  const int w = std::max(kit::WglWidth(), 1), h = std::max(kit::WglHeight(), 1);
  x = static_cast<float>(px) * 1200.0f / static_cast<float>(w);
  // Pixels count downwards and page units upwards, hence h - py. In an area of 800 by 600, pixel
  // (400, 150) becomes (600, 600).
  y = static_cast<float>(h - py) * 800.0f / static_cast<float>(h);
}

}  // namespace

int model3d_window() { return g_window; }

// Does nothing while the window is closed. The paint routine is not called here by name; it was
// given to the kit in Open_Model3D_Window.
void Draw_3D_Scene() {
  if (g_window < 0) return;
  kit::WindowSelect(g_window);
  kit::WglSwapBuffers();
}

// Serves as the menu handler of Run_Gl_Loop. Command 40041 alone returns false and so ends the
// loop; an unknown id is ignored and the window stays open.
bool Model3D_Command(int id) {
  Model3DView& v = view3d();
  switch (id) {
    case 40032:
      kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1,
                       "This option is not working presently, please use the W3D option. ", "Information");
      break;
    case 40223: Save_3D_Model(); break;
    case 40039: Print_3D_Model(); break;
    case 40041: return false;
    case 40050: case 40051: case 40052: case 40053: case 40054: case 40055:
      v.Render_Method = id - 40050;
      check_render(v.Render_Method);
      Draw_3D_Scene();
      break;
    case 40046: position_dialog(false); break;
    case 40047: position_dialog(true); break;
    case 40062: scale_dialog(); break;
    case 40061:
      // The contour grid is smoothed in place, so each use adds to the earlier ones, including the
      // pass made when the window opened. The model must then be rebuilt from the new heights.
      Smooth_3D_Grid();
      Build_3D_Model();
      Draw_3D_Scene();
      break;
    case 40063: case 40048: {
      // The chooser works on a copy, so cancelling it leaves the view's colour alone.
      int colour = id == 40063 ? v.Material_Colour : v.Edge_Colour;
      if (!kit::WSelectColour(colour)) break;
      (id == 40063 ? v.Material_Colour : v.Edge_Colour) = colour;
      Build_3D_Model();
      Draw_3D_Scene();
      break;
    }
    case 40040: start_spin(5.0f); break;
    case 40060: start_spin(2.0f); break;
    case 40071: start_spin(1.0f); break;
    // Taking the absolute value first makes a repeated choice harmless: the sign is set, not
    // flipped. These two commands keep the speed and do not start a stopped spin.
    case 40073: v.Spin_Step = std::fabs(v.Spin_Step); break;
    case 40074: v.Spin_Step = -std::fabs(v.Spin_Step); break;
    // A period of 0 stops timer 1; the step is kept.
    case 40059: kit::WMessageTimer(0, 1); break;
    case 40078:
      kit::WDialogLoad(dialog_info3d);
      kit::WDialogPutInteger(1246, kit::W3dInfo(1));
      kit::WDialogPutInteger(1261, kit::W3dInfo(2));
      kit::WDialogPutInteger(1312, kit::W3dInfo(3));
      kit::WDialogPutInteger(1313, kit::W3dInfo(4));
      kit::WDialogShow(-1, -1, 0, kit::Modal);
      kit::WDialogUnload(dialog_info3d);
      break;
    case 40066: Show_About(); break;
    case 40065: {
      // The browser preference's words, then the address: no shell.
      std::vector<std::string> argv;
      std::vector<std::string> argv0 = brtl::sys::command_words(prefs().Web_Navigator.view());
      argv = std::move(argv0);
      // The address is added as a single argument, and left out when blank. With no browser words
      // and no address the list is empty and nothing is started.
      if (brtl::len_trim(config().Web_Site.view()) > 0) argv.push_back(config().Web_Site.tstr());
      if (!argv.empty()) kit::IOsCommand(argv, kit::ProcReportFailure);
      break;
    }
    default: break;
  }
  return true;
}

int Open_Model3D_Window() {
  // The menu and dialogs must be registered before WMenu and the dialog loads ask for them by
  // number.
  register_model3d_resources();
  const StartupConfig& c = config();
  int h = -1;
  kit::WindowOpenChild(h, {.width = 800,
                           .height = 600,
                           .title = std::string(c.Program_Title.trimmed()) + " " + std::string(c.Version_Text.trimmed())});
  // On failure g_window is left untouched, so the drawing functions keep treating the window as
  // closed.
  if (h < 0) return -1;
  g_window = h;
  kit::WindowSelect(h);
  kit::WindowStatusBarParts({4500, 1500, 1500, 1500, -1});
  kit::WMenu(menu_model3d);
  // Render methods 1 and 5 stay in the menu but cannot be chosen.
  kit::WMenuSetState(40051, kit::ItemEnabled, 0);
  kit::WMenuSetState(40055, kit::ItemEnabled, 0);
  kit::WindowOutStatusBar(5, "Model 3D");
  kit::WglSelectWindow(h, paint);
  return h;
}

void Model3D_Main() {
  const int h = Open_Model3D_Window();
  if (h < 0) return;
  // The view is reset before the build because the model takes its scales and material colour from
  // it. The reset also computes the eye and light positions that paint reads. The check mark comes
  // after the window opens because it belongs to that window's menu.
  Reset_3D_View();
  check_render(view3d().Render_Method);
  Smooth_3D_Grid();
  Build_3D_Model();
  Draw_3D_Scene();

  Model3DView& v = view3d();
  GlLoopHandlers loop;
  loop.menu = Model3D_Command;
  loop.press = [&](int x, int y) {
    // The press is stored in page units as the start of the drag; Drag_Eye measures its first turn
    // from it and then moves it along.
    page_units(x, y, v.Last_X, v.Last_Y);
    v.Dragging = true;
  };
  loop.drag = [](int x, int y) {
    float px = 0.0f, py = 0.0f;
    page_units(x, y, px, py);
    Drag_Eye(px, py);
  };
  loop.wheel = Wheel_Eye;
  loop.timer = Spin_Tick;
  loop.redraw = Draw_3D_Scene;
  Run_Gl_Loop(h, loop);
  v.Dragging = false;
  // Closing selects the root window, so it must come before restore_root sets the mode and draws
  // the plot there.
  Close_Model3D_Window();
  restore_root();
}

void Close_Model3D_Window() {
  // A second call finds -1 and returns.
  if (g_window < 0) return;
  // The timer is stopped first, so it does not go on ticking for a window that is gone.
  kit::WMessageTimer(0, 1);
  kit::WindowCloseChild(g_window);
  g_window = -1;
  kit::WindowSelect(0);
}

void register_model3d_resources() {
  using kit::MenuItem;
  // The ids given to this helper are the case labels of Model3D_Command; a new item needs a case
  // there. Just the render methods are checkable.
  auto cmd = [](int id, const char* text, bool check = false) {
    MenuItem m;
    m.id = id, m.text = text, m.checkable = check;
    return m;
  };
  auto sub = [](const char* text, std::vector<MenuItem> items) {
    MenuItem m;
    m.text = text, m.items = std::move(items);
    return m;
  };
  kit::MenuResource menu{menu_model3d, {}};
  menu.items = {
      sub("&File", {cmd(40032, "Save as..."), cmd(40223, "Save as W3D file"), cmd(40039, "Print...(low quality)"),
                    cmd(40041, "Exit 3D OpenGL Model")}),
      sub("&Render Method", {cmd(40050, "Wireframe", true), cmd(40051, "Wireframe / Hidden lines", true),
                             cmd(40052, "Solid / unlit", true), cmd(40053, "Lit / Flat shading", true),
                             cmd(40054, "Lit / Gouraud shading", true), cmd(40055, "Lit / Phong shading", true)}),
      sub("&Options", {cmd(40046, "Light position"), cmd(40047, "View position"), cmd(40062, "Scale factor"),
                       cmd(40061, "LowPass Filter"), cmd(40063, "Color of model material"),
                       cmd(40048, "Color of edge lines")}),
      sub("&Spin", {cmd(40040, "High"), cmd(40060, "Medium"), cmd(40071, "Low"), cmd(40073, "Clockwise"),
                    cmd(40074, "Anti Clockwise"), cmd(40059, "Stop")}),
      sub("&Help", {cmd(40078, "Info model"), cmd(40066, "About..."), cmd(40065, "Vireo-2006 Web Site")})};
  kit::WMenuRegister(menu);

  auto field = [](int id, kit::FieldKind kind, std::string text, double lo = 0, double hi = 100) {
    kit::Field f;
    f.id = id, f.kind = kind, f.text = std::move(text), f.min = lo, f.max = hi;
    return f;
  };
  using kit::FieldKind;
  // The field numbers here are the ones position_dialog and Draw_Eye_Sketch use, so a change must
  // be made in both places.
  kit::DialogResource obs{dialog_observer, "Vireo 3D Obs. Control", 0, 0, {}};
  obs.fields = {field(1263, FieldKind::Trackbar, "Ang. Elevation (-90 .. +90)", -89, 89),
                field(1265, FieldKind::Trackbar, "Ang. Rotation (-180 .. +180)", -180, 180),
                field(1262, FieldKind::Trackbar, "Distance (2 .. 30)", 2, 30),
                field(1268, FieldKind::Label, "X"),
                field(1269, FieldKind::Label, "Y"),
                field(1270, FieldKind::Label, "Z"),
                field(1311, FieldKind::Label, ""),
                field(1257, FieldKind::PushButton, "Close Obs. Control")};
  kit::WDialogRegister(obs);
  // There is no distance slider here, so this dialog changes the light's angles but leaves
  // Light_Distance as it is.
  kit::DialogResource light{dialog_light, "Vireo 3D Light Control", 0, 0, {}};
  light.fields = {field(1258, FieldKind::Trackbar, "Elevation (-90 .. +90)", -89, 89),
                  field(1259, FieldKind::Trackbar, "Rotation (-180 .. +180)", -180, 180),
                  field(1271, FieldKind::Label, "X"),
                  field(1272, FieldKind::Label, "Y"),
                  field(1293, FieldKind::Label, "Z"),
                  field(1045, FieldKind::Label, ""),
                  field(1257, FieldKind::PushButton, "Close Light Control")};
  kit::WDialogRegister(light);
  // The ranges in these labels are just text; scale_dialog does the checking.
  kit::DialogResource scale{dialog_scale3d, "Scaling model 3D", 0, 0, {}};
  scale.fields = {field(1308, FieldKind::Real, "X Axis (Right/Left) 0.2-5.0"),
                  field(1309, FieldKind::Real, "Y Axis (Up/Down) 0.2-5.0"),
                  field(1310, FieldKind::Real, "Z Axis (Front/Back) 0.2-5.0"), field(1, FieldKind::PushButton, "OK"),
                  field(2, FieldKind::PushButton, "Cancel")};
  kit::WDialogRegister(scale);
  kit::DialogResource info{dialog_info3d, "Info model", 0, 0, {}};
  info.fields = {field(1246, FieldKind::Integer, "Vertices :"), field(1261, FieldKind::Integer, "Facets :"),
                 field(1312, FieldKind::Integer, "Max. Vertices :"), field(1313, FieldKind::Integer, "Max. Facets :"),
                 field(1, FieldKind::PushButton, "OK")};
  kit::WDialogRegister(info);
}

}  // namespace vireo2006
