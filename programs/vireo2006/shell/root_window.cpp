/*
 * Carries out the commands and events of the root window. Ihand_WinRoot takes the kit's messages:
 * a menu selection goes to Run_Command, anything else to window_event, both inside a guard against
 * failed allocations. Run_Command filters the id, offers it to the outside-program and calculation
 * handlers, and then uses its own switch, whose cases typically change the profile store or the
 * plot state and redraw afterwards. The modules behind it ask questions and change menus through
 * hooks; install_kit_dialogs connects those hooks to real dialogs and to window 0, so it belongs
 * before the first command.
 */
#include "shell/root_window.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "BRTL_IO_Messages.h"
#include "data_io/data_files.h"
#include "data_io/profile_gate.h"
#include "data_io/export_files.h"
#include "data_io/peak_files.h"
#include "data_io/buffer_files.h"
#include "data_io/open_files.h"
#include "data_io/profile_store.h"
#include "data_io/raw_files.h"
#include "data_io/xspace_all.h"
#include "dialogs/excluded_regions.h"
#include "dialogs/playing.h"
#include "dialogs/profile_arith.h"
#include "dialogs/profile_lists.h"
#include "dialogs/spectral_lines.h"
#include "brtl_format.h"
#include "graphics/contour_grid.h"
#include "graphics/graph2d.h"
#include "graphics/graph_contour.h"
#include "graphics/export_plot.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "detector2d/window2d.h"
#include "hkl_quickview/hkl_gen.h"
#include "data_io/numor_files.h"
#include "model3d/model3d.h"
#include "hkl_quickview/quickview_prf.h"
#include "generic_graphs/generic_graphs.h"
#include "kit.h"
#include "mouse/mouse_calc.h"
#include "mouse/mouse_drag.h"
#include "mouse/mouse_general.h"
#include "mouse/mouse_series.h"
#include "mouse/mouse_shift.h"
#include "kit_dialog.h"
#include "kit_files.h"
#include "kit_menu.h"
#include "calculations/calc_commands.h"
#include "calculations/calc_common.h"
#include "preferences/preferences.h"
#include "preferences/preferences_dialog.h"
#include "preferences/reset.h"
#include "preferences/startup_config.h"
#include "shell/menu_states.h"
#include "shell/outside_programs.h"
#include "shell/resources.h"
#include "shell/user_dialogs.h"
#include "calculations/peak_fit_command.h"

namespace vireo2006 {

namespace {

// Raised by exit_sequence, cleared by install_kit_dialogs and reported by exit_requested. Raising
// it does not itself end the program.
bool g_exit = false;

// Every command id that the command table gives an action.
const std::vector<int>& table_commands() {
  // This list decides between two kinds of refusal in Run_Command: an id listed here but not built
  // gets the "not available" box, while an id that is in neither list is ignored without a word.
  static const std::vector<int> ids = {
      40014, 40016, 40015, 40157, 40212, 40211, 40210, 40208, 40209, 40009, 40044, 40122, 40030, 40169, 40179,
      40155, 40019, 40038, 40067, 40068, 40069, 40070, 40005, 40027, 40226, 40028, 40125, 40031, 40227, 40022,
      40106, 40109, 40133, 40116, 40118, 40119, 40136, 40137, 40021, 40111, 40105, 40113, 40141, 40149, 40124,
      40115, 40036, 40026, 40102, 40023, 40025, 40037, 40110, 40151, 40034, 40158, 40033, 40042, 40043, 40017,
      40089, 40081, 40087, 40088, 40100, 40123, 40101, 40162, 40163, 40020, 40090, 40095, 40099, 40194, 40225,
      40224, 40146, 40150, 40096, 40097, 40092, 40180, 40147, 40093, 40094, 40010, 40098, 40160, 40177, 40191,
      40138, 40139, 40159, 40148, 40144, 40145, 40002, 40154, 40220, 40221, 40216, 40217, 40218, 40219, 40222,
      40104, 40107, 40108, 40117, 40121, 40128, 40129, 40130, 40132, 40134, 40135, 40142, 40156, 40161, 40178,
      40188, 40192, 40193, 40197, 40207, 40213, 40076, 40079, 40080, 40082, 40084, 40085, 40086, 40018};
  return ids;
}

// Run_Command tests this list before anything else, so these ids do not reach its switch. An id
// added here also needs a case in view_command.
const std::vector<int> view_commands = {40106, 40109, 40133, 40116, 40118, 40119, 40136, 40137, 40021};

void not_available(int id) {
  kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1,
                   "\"" + command_text(id) + "\": not available in this build", "Vireo-2006");
}

// The view commands move the view window of the 2D modes.
void view_command(int id) {
  if (!is_2d_mode()) return;  // disabled there; a request that still comes is ignored
  PlotState& p = plot();
  // Width and height are taken before a limit moves, so both limits shift by the same amount and
  // the window keeps its size. With a window from 10 to 30, w is 20 and "Right" gives 12 to 32.
  const float w = p.Xwin_Max - p.Xwin_Min, h = p.Ywin_Max - p.Ywin_Min;
  switch (id) {
    case 40106: p.Xwin_Min -= 0.1f * w, p.Xwin_Max -= 0.1f * w; break;
    case 40109: p.Xwin_Min += 0.1f * w, p.Xwin_Max += 0.1f * w; break;
    // Puts the left edge on the first data point and keeps the width: with data starting at 5, a
    // window from 10 to 30 becomes 5 to 25.
    case 40133: p.Xwin_Min = p.Xdata_Min, p.Xwin_Max = p.Xdata_Min + w; break;
    case 40116: {
      // The old right edge is saved because the next line overwrites it, and the left edge has to
      // move by the same distance. With data ending at 100, a window from 10 to 30 becomes 80 to
      // 100.
      const float old = p.Xwin_Max;
      p.Xwin_Max = p.Xdata_Max;
      p.Xwin_Min += p.Xdata_Max - old;
      break;
    }
    // "Go Up" lowers the y limits, so the curves appear to climb in the picture; "Go Down" is the
    // reverse.
    case 40118: p.Ywin_Min -= 0.05f * h, p.Ywin_Max -= 0.05f * h; break;
    case 40119: p.Ywin_Min += 0.05f * h, p.Ywin_Max += 0.05f * h; break;
    // Contracting the graph widens the window by a tenth in all: 10 to 30 becomes 9 to 31.
    // Expanding takes a tenth of the width at that moment, so the two do not cancel exactly: 9 to
    // 31 goes to 10.1 to 29.9.
    case 40136: p.Xwin_Min -= 0.05f * w, p.Xwin_Max += 0.05f * w; break;
    case 40137: p.Xwin_Min += 0.05f * w, p.Xwin_Max -= 0.05f * w; break;
    case 40021: Focus_Y_Range(); break;
    default: return;
  }
  Plot_Refresh();
}

void copy_profile() {
  ProfileStore& s = store();
  if (s.num_profiles < 1) return;
  // The source is profile 1, whatever else is loaded. The result is the number of the new profile,
  // and 0 means that the store had no room.
  const int n = Append_Profile_Copy(1);
  if (n == 0) {
    BRTL_IO_Messages::Show_Error_Message(full_store_message);
    return;
  }
  // The title is made from the file name of profile 1, so a copy of a.dat is titled "Copy of
  // a.dat", while the copy's own file name becomes the marker "<copy>".
  s.pattern(n).Title = "Copy of " + std::string(s.info(1).file_name.trimmed());
  s.info(n).file_name = "<copy>";
  s.info(n).file_kind = "COPY";
}


void exit_sequence() {
  StartupConfig& c = config();
  std::error_code ec;
  // With the error-code overload a current folder that can't be determined gives an empty path
  // instead of an exception, so the exit goes on. The folder and the recent files are written
  // before the window closes, and both ways out, the menu command and the close request, pass
  // through here.
  c.Last_Folder = std::filesystem::current_path(ec).string();
  Save_Last_Folder(c.Last_Folder.trimmed());
  if (prefs().Save_Recent_Files) Save_Directory_File();
  kit::WindowClose();
  g_exit = true;
}

// The grid over the view window for the contour and surface commands;
// false (with the message shown) when it cannot be built.
bool contour_grid(int first, int last, bool log) {
  // The x range is that of the view window; first and last are profile numbers. The graph commands
  // call this before they switch the plot mode, so that a grid that cannot be built leaves the
  // present mode in force.
  const PlotState& p = plot();
  int status = 0;
  std::string message;
  Make_Contour_Grid(p.Xwin_Min, p.Xwin_Max, first, last, status, message, log ? "log" : "");
  if (status != 0) BRTL_IO_Messages::Show_Error_Message("ERROR: " + message);
  return status == 0;
}

// The profile-choice step of the offset and scaling commands: the dialog
// chooses the profiles and either changes them by its numbers or leaves
// the work to the mouse mode (3 offset, 5 scaling x, 4 scaling y).
void profile_choice(int id) {
  bool manual = false;
  int status = 0;
  std::string message;
  std::vector<int> selection;
  // Run_Command sends three ids here, so the last branch stands for 40115, the scaling of y.
  if (id == 40149) Offset_Align_Dialog(manual, selection, status, message);
  else if (id == 40124) Scale_X_Dialog(manual, selection, status, message);
  else Scale_Y_Dialog(manual, selection, status, message);
  if (status != 0) {
    // Cancelling also arrives as a non-zero status and is told apart by its message alone. It is
    // the one outcome of that kind that shows no box.
    if (brtl::trim(message) != "Cancelled") BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
    else Plot_Refresh();
    return;
  }
  // These numbers are the Move_Mode values by which window_event picks the mouse handler. The
  // selection is moved away here; the handlers get theirs from mouse_selection().
  if (manual) Enter_Profile_Mouse_Mode(id == 40149 ? 3 : id == 40124 ? 5 : 4, std::move(selection));
  Plot_Refresh();
}

// The calculation modes of the peak detection, the background points and
// the profile fitting, and the insert/delete switches of their mouse edits.
// Set by "Clear all" of the profile fitting; the next "Enable" starts from
// empty fitting peaks.
bool fitting_cleared = false;

// Calculation mode 1 is the profile fitting, 2 the peak detection, 3 the background, and 0
// switches them off. Cases that break end in a redraw; the insert and delete choices return early,
// because they change just the cursor and the status line.
void calc_edit_command(int id) {
  EditSwitches& e = edit_switches();
  constexpr int cursor_cross = 3;
  // Shared by the "Disabled" commands of the peaks and the background. The arrow is put back
  // because the insert and delete commands leave a cross as the cursor.
  auto leave = [] {
    Set_Plot_Mode_Calculation(0);
    Set_Plot_Mode_Single();
    kit::WCursorShape(kit::CursorArrow);
    menu::set_status(1, " ");
  };
  switch (id) {
    case 40095:
      if (fitting_cleared) {
        Reset_Fit_Peaks();
        fitting_cleared = false;
      }
      // The clicks inside the range add peaks unless a switch was chosen.
      if (!e.peak_insert && !e.peak_delete) e.peak_insert = true;
      Set_Plot_Mode_Calculation(1);
      menu::set_status(1, "Select the range for fitting procedure on two Background points");
      break;
    case 40099:
      // Automatic detection is unticked along with the fitting, so the menu does not show it as
      // active after the mode has gone.
      if (menu::checked(40194)) menu::set_checked(40194, false);
      Set_Plot_Mode_Calculation(0);
      Set_Plot_Mode_Single(0);
      lists().Fit_Overlay_Skip = false;
      store().prf_profile_shown = false;
      BRTL_IO_Messages::Close_Info_Window();
      menu::set_status(1, " ");
      break;
    case 40096:
      // Peak detection starts with neither switch set, so an earlier "Insert peak" or "Delete
      // peak" does not carry over. Enabling the fitting above differs: it keeps such a choice and
      // falls back on inserting.
      e.peak_insert = e.peak_delete = false;
      Set_Plot_Mode_Calculation(2);
      menu::set_status(1, "Peaks allocation: ");
      break;
    case 40138:
      e.background_insert = e.background_delete = false;
      Set_Plot_Mode_Calculation(3);
      menu::set_status(1, "Background allocation: ");
      break;
    case 40097: case 40139: leave(); break;
    // The list is emptied by setting its count to 0, and the mark for automatically found peaks
    // goes with it, as it would otherwise describe peaks that are no longer listed.
    case 40147: lists().peak_list.np = 0, lists().Peaks_Auto_Found = false; break;
    case 40146:
      // Clear all of the profile fitting: the fit results appended after
      // profile 1 go, and the fitting starts again from its range.
      if (menu::checked(40194)) menu::set_checked(40194, false);
      if (store().num_profiles > 1) store().num_profiles = 1;
      store().prf_profile_shown = false;
      lists().Peaks_Auto_Found = false;
      BRTL_IO_Messages::Close_Info_Window();
      Reset_Fit_Peaks();  // background-point and peak counts 0
      menu::set_status(1, "Select the range for fitting procedure on two Background points");
      fitting_cleared = true;
      break;
    case 40148: lists().Background_Points.np = 0; break;
    case 40093: case 40094:
      // Both switches are set from the id in one step, so exactly one of them is on: 40093 gives
      // insert true and delete false. The background pair below works the same way.
      e.peak_insert = id == 40093, e.peak_delete = id == 40094;
      kit::WCursorShape(cursor_cross);
      menu::set_status(1, id == 40093 ? "Peaks allocation: Insert peak" : "Peaks allocation: Delete peak");
      return;
    case 40144: case 40145:
      e.background_insert = id == 40144, e.background_delete = id == 40145;
      kit::WCursorShape(cursor_cross);
      menu::set_status(1, id == 40144 ? "Background allocation: Insert point" : "Background allocation: Delete point");
      return;
    default:
      return;
  }
  Plot_Refresh();
}

void show_view_angles() {
  const PlotState& p = plot();
  // Reads the angles from the plot state, so it has to follow the code that sets them; the 3D
  // commands call it after drawing.
  menu::set_status(3, " Rotation : " + brtl::fmt::edit_f(p.Rotation_3D, 8, 2));
  menu::set_status(4, " Elevation : " + brtl::fmt::edit_f(p.Elevation_3D, 8, 2));
}

// A 2-D graph shows its read-outs where the 3-D graphs show their angles:
// clear those parts so that no angle of a graph left stays there.
void clear_view_angles() {
  menu::set_status(3, " ");
  menu::set_status(4, " ");
}

}  // namespace

const std::vector<int>& unbuilt_commands() {
  // Worked out once, at the first call, as the table's ids that command_built turns down, in the
  // order of the table.
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (int id : table_commands())
      if (!command_built(id)) v.push_back(id);
    return v;
  }();
  return ids;
}

bool command_built(int id) {
  // Run_Command turns an id down before its switch unless it is found here or in the calculation
  // module's own list. A new case therefore needs its id in this set as well, or it is not
  // reached.
  static const std::set<int> built = {40014, 40019, 40038, 40067, 40068, 40069, 40070, 40005, 40027, 40226,
                                      40106, 40109, 40133, 40116, 40118, 40119, 40136, 40137, 40021, 40111,
                                      40102, 40018, 40042, 40043, 40017, 40089, 40081, 40087, 40088,
                                      40208, 40209, 40002, 40010, 40098, 40160, 40177, 40191, 40157,
                                      40016, 40015, 40009, 40028, 40125, 40031, 40227, 40044, 40122, 40105, 40113, 40110,
                                      40154, 40037, 40025, 40023, 40220, 40221, 40216, 40217, 40218, 40219,
                                      40222, 40158, 40149, 40124, 40115, 40141, 40026, 40036,
                                      40095, 40099, 40096, 40097, 40093, 40094, 40147, 40138, 40139, 40144,
                                      40145, 40148, 40034, 40151, 40033, 40210, 40211, 40212, 40022, 40169,
                                      // programs of the suite, runs, documents and text windows
                                      40117, 40129, 40134, 40108, 40142, 40188, 40193, 40192, 40178, 40197,
                                      40207, 40135, 40161, 40076, 40082, 40121, 40084, 40156, 40085, 40086,
                                      40130, 40079, 40080, 40128, 40132, 40107, 40104, 40225, 40213,
                                      40030, 40179, 40155,
                                      // the peak fitting
                                      40224, 40150, 40194, 40146};
  const auto& calc = calculation_commands();
  return built.count(id) > 0 || std::find(calc.begin(), calc.end(), id) != calc.end();
}

bool exit_requested() { return g_exit; }

void Show_About() {
  const StartupConfig& c = config();
  // The dialog has to be loaded before its labels can be filled, and filled before it is shown.
  // Being modal, it holds the program here until it is closed, and then it is unloaded.
  kit::WDialogLoad(dialog_about);
  kit::WDialogPutString(1230, c.Program_Title.trimmed());
  kit::WDialogPutString(1231, std::string(c.Version_Text.trimmed()) + " " + std::string(c.Date_Text.trimmed()));
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  kit::WDialogUnload(dialog_about);
}


namespace {

std::string lower_extension(const std::string& name) {
  // Takes what follows the last dot, so "scan.01.DAT" gives "dat", and a name without a dot gives
  // an empty string. A dot in a folder name counts too: "run.d/scan" gives "d/scan", which matches
  // none of the known extensions.
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = brtl::lower(name.substr(dot + 1));
  if (ext.size() > 6) ext.resize(6);
  return ext;
}

}  // namespace

// True means that the file was handed to a reader, not that the reading succeeded. An unknown
// extension gives false silently; "gsa" gives false after a message.
bool Open_Start_File(std::string_view path) {
  const std::string name(brtl::trim(path));
  const std::string ext = lower_extension(name);
  // A CIF too, read as File > Open reads it: one without a profile (a
  // structure's) is said, not left without a word.
  static const std::set<std::string> data = {"dat", "xys", "xy", "uxd", "xrdml", "csv", "xye", "udf", "cif"};
  if (data.count(ext)) {
    Open_Data_Files(name);
    return true;
  }
  if (ext == "prf" || ext == "qfw") {
    Open_Prf_File(name);
    return true;
  }
  if (ext == "gsa") kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1, gsa_start_message, "Vireo-2006");
  return false;
}

// The order of the tests matters: view commands first, then the refusals, then the handlers of
// other modules, and the switch last.
void Run_Command(int id) {
  if (std::find(view_commands.begin(), view_commands.end(), id) != view_commands.end()) {
    view_command(id);
    return;
  }
  if ((id == 40042 || id == 40043) && store().mixed_scat_var) {
    // No conversion of profiles that came in different x spaces.
    BRTL_IO_Messages::Show_Error_Message(mixed_scat_var_message);
    return;
  }
  if (!command_built(id)) {
    if (std::find(table_commands().begin(), table_commands().end(), id) != table_commands().end()) not_available(id);
    return;
  }
  // Both handlers return true when they have taken the command. They come before the switch, so a
  // case below for an id of theirs would not run.
  if (Outside_Program_Command(id)) return;
  if (Run_Calculation_Command(id)) return;
  PlotState& p = plot();
  switch (id) {
    case 40014:
      Open_Data_Files("");
      Plot_ReMake();
      break;
    case 40038: case 40067: case 40068: case 40069: case 40070: {
      const auto& cmds = recent_file_commands;
      // The position of the id in recent_file_commands is the index into Recent_Files. That list
      // must hold the five ids of these case labels: one that was missing would give an index
      // equal to the list's size.
      const auto k = static_cast<std::size_t>(std::find(cmds.begin(), cmds.end(), id) - cmds.begin());
      Open_File_By_Extension(config().Recent_Files[k].trimmed());
      Plot_ReMake();
      break;
    }
    case 40019:
      // The peaks and profiles go before the frame is drawn, so the new picture already shows the
      // empty state.
      Reset_Fit_Peaks();
      Clear_All_Profiles();
      Set_Plot_Mode_None();
      Plot_Frame_Create();
      break;
    case 40005:
      exit_sequence();
      break;
    case 40027:
      // The flag outlasts this graph: the OpenGL model (40022) builds its grid by it later. The
      // 2D, 3D and contour commands therefore each set it, to false as well as to true.
      p.Graph_Log_Scale = false;
      clear_view_angles();
      Set_Plot_Mode_Multi();
      plot_graph2d(store().num_profiles, p.Xwin_Min, p.Xwin_Max, p.Ywin_Min, p.Ywin_Max);
      break;
    case 40226:
      p.Graph_Log_Scale = true;
      clear_view_angles();
      Set_Plot_Mode_Multi("log");
      plot_graph2d(store().num_profiles, p.Xwin_Min, p.Xwin_Max, p.Ywin_Min, p.Ywin_Max, "log");
      break;
    case 40105:
      Enter_Drag_Mode();
      break;
    case 40113:
      Leave_Drag_Mode();
      break;
    case 40110:
      Enter_Excluded_Mode();
      break;
    case 40044:
      Export_Plot_File();
      break;
    case 40033:
      Preferences_Dialog();
      if (QVPRF_Active() && qvprf_current() > 0) {
        // The Quick View window shows the new colours over its full range.
        const auto f = qvprf_full_range();
        Plot_QVPRF(f[0], f[1], f[2], f[3]);
        // The redraw above was for the Quick View window; window 0 is selected again so that later
        // output goes to the root window.
        kit::WindowSelect(0);
      }
      break;
    case 40122:
      Print_Plot();
      break;
    case 40028:
      Set_Plot_Mode_Graph3d();
      p.Graph_Log_Scale = false;
      // The angles are set anew for each 3D graph, so it opens at the same view whatever the last
      // one was turned to. The height range passed below is that of the data, not of the view
      // window, while x follows the view.
      p.Rotation_3D = 0.0f, p.Elevation_3D = 22.0f;
      Plot_Graph3D(store().num_profiles, p.Xwin_Min, p.Xwin_Max, p.Ydata_Min, p.Ydata_Max, p.Rotation_3D,
                   p.Elevation_3D);
      show_view_angles();
      break;
    case 40125:
      p.Graph_Log_Scale = false;
      // The surface covers all the profiles, from 1 to the last, whereas the contour commands use
      // the range Contour_First to Contour_Last.
      if (!contour_grid(1, store().num_profiles, false)) break;
      Set_Plot_Mode_Graph3dSurf();
      p.Rotation_3D = 0.0f, p.Elevation_3D = 22.0f;
      Plot_Graph3DSurf(p.Rotation_3D, p.Elevation_3D);
      show_view_angles();
      break;
    case 40031:
    case 40227: {
      const bool log = id == 40227;
      p.Graph_Log_Scale = log;
      // The grid comes first and the mode after it: a failure ends the case with the message shown
      // and the mode unchanged.
      if (!contour_grid(p.Contour_First, p.Contour_Last, log)) break;
      clear_view_angles();
      if (log) Set_Plot_Mode_Contour_Log();
      else Set_Plot_Mode_Contour();
      Plot_Graph2D_Contour(p.Xwin_Min, p.Xwin_Max, p.Contour_First, p.Contour_Last);
      break;
    }
    case 40111:
      // The state is flipped first and the tick is then copied from it, so menu and plot cannot
      // disagree after this command.
      p.Centre_Target = !p.Centre_Target;
      menu::set_checked(40111, p.Centre_Target);
      Plot_Refresh();
      break;
    case 40102:
      copy_profile();
      Plot_ReMake();
      break;
    case 40018:
      Show_About();
      break;
    case 40154:
      Open_HKLGen_Tool();
      break;
    case 40169:
      Graphics2D_Main();
      Plot_ReMake();
      break;
    case 40155:
      Generic_Graphs_Window(true);
      break;
    case 40179:
      Generic_Graphs_Window();
      // The generic graphs have a window of their own. Both the current window and the drawing
      // target go back to 0 before the root plot is made again.
      kit::WindowSelect(0);
      kit::IGrSelect(kit::GrWindow, 0);
      Plot_ReMake();
      break;
    case 40030:
      // Greyed before the window opens, so that the menu item cannot be chosen a second time
      // meanwhile.
      menu::set_enabled(40030, false);
      Open_Win_QVPRF();
      break;
    case 40220: case 40221: case 40216: case 40217: case 40218: case 40219: case 40222:
      Spectral_Lines_Command(id);
      break;
    case 40149: case 40124: case 40115:
      profile_choice(id);
      break;
    case 40141: case 40026: case 40036: {
      int status = 0;
      std::string message;
      if (id == 40141) Shift_Profiles(status, message);
      else if (id == 40026) Normalise_Profiles(status, message);
      else Focus_Dialog(status, message);
      if (status != 0 && brtl::trim(message) != "Cancelled") BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
      // Shifting and normalising alter the profiles and end in Plot_ReMake; the focus ends in
      // Plot_Refresh. The redraw also follows a cancel or an error.
      if (id == 40036) Plot_Refresh();
      else Plot_ReMake();
      break;
    }
    case 40158:
      Playing_Control();
      Plot_Refresh();
      break;
    case 40037:
      Delete_Profiles();
      Plot_ReMake();
      break;
    case 40025:
      Sort_Profiles();
      Plot_Refresh();
      break;
    case 40023:
      ShowProfile_Config();
      Plot_Refresh();
      break;
    case 40042: case 40043: case 40017: case 40089: case 40081: {
      // The keys must match the case labels above: at() throws for an id that has no entry.
      static const std::map<int, const char*> targets = {
          {40042, "2theta"}, {40043, "TOF"}, {40017, "d-space"}, {40089, "q-space"}, {40081, "s-space"}};
      bool failed = false;
      std::string message;
      Change_Xspace(targets.at(id), failed, message);
      if (failed) BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
      Plot_ReMake();
      break;
    }
    case 40016: {
      std::string file;
      // A cancelled file choice opens nothing, but the plot is made again in either case.
      if (kit::WSelectFile(prf_files_filter, kit::MustExist, file, prf_files_title)) Open_Prf_File(file);
      Plot_ReMake();
      break;
    }
    case 40015:
      Load_Buffer_File("");
      Plot_ReMake();
      break;
    case 40009:
      Save_Buffer_File();
      break;
    case 40157: {
      std::string file;
      if (kit::WSelectFile(raw_files_filter, kit::MustExist, file, raw_files_title)) Open_Raw_Data_File(file);
      Plot_ReMake();
      break;
    }
    case 40022:
      // The model is started only if its grid could be built. The grid is linear or logarithmic
      // according to the last graph command.
      if (contour_grid(p.Contour_First, p.Contour_Last, p.Graph_Log_Scale)) Model3D_Main();
      break;
    case 40210:
      View_Numor_Header();
      break;
    case 40211:
      Open_Instrument_Numors();
      Plot_ReMake();
      break;
    case 40212:
      Open_Numor_File();
      Plot_ReMake();
      break;
    case 40208:
      Export_Free_Format();
      break;
    case 40209:
      Export_XYS();
      break;
    case 40002: case 40010: {
      static const std::map<int, const char*> formats = {{40010, "FreeFormat"}};
      bool error = false;
      std::string message;
      // The background is split off first, so the lookup in formats is reached with 40010 alone,
      // its single key.
      if (id == 40002)
        Save_Background_File(error, message);
      else
        Save_Peaks_File(formats.at(id), error, message);
      if (error && brtl::trim_right(message) != "Cancelled") BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
      break;
    }
    case 40095: case 40099: case 40096: case 40097: case 40093: case 40094: case 40147: case 40146:
    case 40138: case 40139: case 40144: case 40145: case 40148:
      calc_edit_command(id);
      break;
    case 40034:
      Admin_ExclReg();
      Plot_ReMake();
      break;
    case 40151: {
      int status = 0;
      std::string message;
      Insert_ExclReg(0.0f, 0.0f, status, message);
      // Here -1 is the status that counts as a failure, unlike the profile dialogs above, where a
      // value other than 0 does.
      if (status == -1 && brtl::trim(message) != "Cancelled") BRTL_IO_Messages::Show_Error_Message(message);
      if (prefs().Ignore_Excl_Sides) Plot_ReMake();
      else Plot_Refresh();
      break;
    }
    case 40224:
    case 40150:
    case 40194:
      Peak_Fit_Command(id);
      break;
    case 40087: {
      bool cancelled = false;
      Change_Wavelength(cancelled);
      break;
    }
    case 40088: {
      bool cancelled = false;
      Change_Dtt(cancelled);
      break;
    }
    default:
      break;
  }
}

namespace {

// A drawing failed for lack of memory: no redraw until the next command.
bool drawing_short_of_memory = false;

// The window's own events: its picture shown again, drawn at a new size,
// the mouse's work on it.
void window_event(int itype, const kit::WIN_MESSAGE& msg) {
  // A close request takes the same path as File > Exit, so the folder and the recent files are
  // saved then too.
  switch (itype) {
    case kit::Expose:
      Redisplay_Plot();
      break;
    case kit::Resize:
      Plot_Window_Resized();
      break;
    case kit::CloseRequest:
      exit_sequence();
      break;
    case kit::MouseButDown:
    case kit::MouseButUp:
    case kit::MouseMove: {
      const std::string mode = graph_mode();
      // In these three modes Move_Mode chooses the handler: 0 general, 1 dragging the plot, 2
      // choosing an excluded region, 3 offset, 4 scaling y, 5 scaling x. The calculation mode uses
      // the general handler whatever Move_Mode says; the contour and 3D graphs have handlers of
      // their own, and in other modes the mouse does nothing.
      const bool pattern_mode = mode == "single" || mode == "multi" || mode == "multi_log";
      if (mode == "calculation" || (pattern_mode && plot().Move_Mode == 0))
        MouseMovement_General(itype, msg);
      else if (pattern_mode && plot().Move_Mode == 1)
        MouseMovement_DragPlot(itype, msg);
      else if (pattern_mode && plot().Move_Mode == 2)
        MouseMovement_SelExclReg(itype, msg);
      else if (mode == "graph2dcontour" || mode == "graph2dcontour_log")
        MouseMovement_graph2dcontour(itype, msg);
      else if (mode == "graph3d" || mode == "graph3dsurf")
        MouseMovement_graph3d(itype, msg);
      else if (pattern_mode && plot().Move_Mode == 3)
        MouseMovement_OffsetAlign(itype, msg, mouse_selection());
      else if (pattern_mode && plot().Move_Mode == 4)
        MouseMovement_ScaleY(itype, msg, mouse_selection());
      else if (pattern_mode && plot().Move_Mode == 5)
        MouseMovement_ScaleX(itype, msg, mouse_selection());
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool Guarded_Drawing(const std::function<void()>& draw) {
  // The result is true only if draw ran to its end. Take a resize that runs short: the guard
  // reports it, the flag is set and false is returned; the mouse moves after it return false at
  // once without drawing; the next menu command clears the flag, and drawing is tried again.
  if (drawing_short_of_memory) return false;
  drawing_short_of_memory = !kit::WGuardAllocation("draw the data read", draw);
  return !drawing_short_of_memory;
}

// A menu command clears the memory flag before it runs, not after, so that its own drawing is not
// refused because of an earlier failure.
void Ihand_WinRoot(int itype, const kit::WIN_MESSAGE& msg) {
  if (itype == kit::MenuSelect) {
    // A command that cannot have the memory its file's numbers ask for
    // ends alone, with a box; the program goes on as it was.
    drawing_short_of_memory = false;
    // The command id travels in value1 of the message.
    kit::WGuardAllocation("carry out this command on the data read", [&] { Run_Command(msg.value1); });
    return;
  }
  // So does a drawing of the window's (at a new size, the plot dragged or
  // scaled by the mouse) that cannot have the memory of its picture of a
  // large pattern: it aborted the program.  Once: each event after it
  // would give the box again.
  Guarded_Drawing([&] { window_event(itype, msg); });
}

// ---------------------------------------------------------------- kit side

namespace {

// Several files may be chosen at once and come back together in one string; an empty string stands
// for a cancelled choice.
std::string kit_data_files(std::string_view title, std::string_view filter) {
  std::string file;
  if (!kit::WSelectFile(filter, kit::MultiFile | kit::MustExist, file, title)) return {};
  return file;
}

int kit_data_format() {
  kit::WDialogLoad(dialog_format);
  // Reading modes count from 1 and the buttons from 1002: mode 3 preselects 1004, "NLS (Inst. 4)".
  kit::WDialogPutRadioButton(1002 + data_reading_mode() - 1);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  int n = 0;
  const bool ok = kit::WInfoDialog(kit::ExitButton) == 1;
  // The choice is read while the dialog is still loaded, and only after OK. The result is then the
  // position in the radio group; 0 is left free to mean cancelled.
  if (ok) kit::WDialogGetRadioButton(1002, n);
  kit::WDialogUnload(dialog_format);
  return ok ? n : 0;
}

// lambda is both the starting value and the answer. It is read back whichever button closed the
// dialog, so the return value is what tells the caller that the number was accepted.
bool kit_wavelength(std::string_view file, float& lambda) {
  kit::WDialogLoad(dialog_wavelength);
  kit::WDialogPutString(1315, file);
  // A Fortran-style format of eight columns and four decimals: 1.54056 is shown as 1.5406.
  kit::WDialogPutReal(1314, lambda, "(f8.4)");
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  kit::WDialogGetReal(1314, lambda);
  const bool ok = kit::WInfoDialog(kit::ExitButton) == 1;
  kit::WDialogUnload(dialog_wavelength);
  return ok;
}

// Works like kit_wavelength with two numbers: both are read back before the exit button is tested,
// and true stands for OK.
bool kit_dtt(std::string_view file, float& dtt1, float& dtt2) {
  kit::WDialogLoad(dialog_dtt);
  kit::WDialogPutString(1315, file);
  kit::WDialogPutReal(1316, dtt1);
  kit::WDialogPutReal(1317, dtt2);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  kit::WDialogGetReal(1316, dtt1);
  kit::WDialogGetReal(1317, dtt2);
  const bool ok = kit::WInfoDialog(kit::ExitButton) == 1;
  kit::WDialogUnload(dialog_dtt);
  return ok;
}

// Changes of the window state go to the root window.
void sink_command(int id, int kind, int value, std::string_view text) {
  // Requests that come while window 0 is not open are dropped, so other modules can change menu
  // states without checking for a window. Kind 3 sets the item's text and ignores value; the other
  // kinds set a state and ignore text.
  if (!kit::WindowHandleOpen(0)) return;
  kit::WindowSelect(0);
  if (kind == 3)
    kit::WMenuSetString(id, text);
  else
    kit::WMenuSetState(id, kind, value);
}
void sink_toolbars(int main, int second) {
  if (!kit::WindowHandleOpen(0)) return;
  kit::WindowSelect(0);
  // The second argument is the place of the toolbar, so main and second stand side by side instead
  // of replacing one another.
  kit::WMenuToolbar(main, 1);
  kit::WMenuToolbar(second, 2);
}
void sink_status(int part, std::string_view text) {
  if (!kit::WindowHandleOpen(0)) return;
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(part, text);
}
void sink_mouse(bool pressed, bool released, bool moved) {
  // The three mouse messages are switched separately, so a mode can leave out those it has no use
  // for, such as plain movement.
  kit::WMessageEnable(kit::MouseButDown, pressed);
  kit::WMessageEnable(kit::MouseButUp, released);
  kit::WMessageEnable(kit::MouseMove, moved);
}

}  // namespace

// Connects the question hooks and the menu sink to the kit functions above. The sink's functions
// are given by position: command, toolbars, status, mouse. Clearing the exit flag lets a new
// session start after an earlier one has ended.
void install_kit_dialogs() {
  auto& q = ask::questions();
  q.data_files = kit_data_files;
  q.data_format = kit_data_format;
  q.wavelength = kit_wavelength;
  q.dtt = kit_dtt;
  menu::set_sink({sink_command, sink_toolbars, sink_status, sink_mouse});
  g_exit = false;
}

}  // namespace vireo2006
