#include <filesystem>
#include <string>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "hkl_quickview/hkl_gen.h"
#include "kit.h"
#include "kit_menu.h"
#include "brtl_system.h"
#include "preferences/preferences.h"
#include "preferences/reset.h"
#include "preferences/startup_config.h"
#include "shell/menu_states.h"
#include "draw.h"
#include "mouse/reflection_id.h"
#include "shell/resources.h"
#include "hkl_quickview/quickview_prf.h"
#include "shell/outside_programs.h"
#include "shell/root_window.h"
#include "vireo2006.h"

namespace vireo2006 {

namespace {

// Argument 1 without surrounding double quotes, left-justified.
std::string start_file(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return {};
  std::string f = argv[1];
  if (f.size() > 256) f.resize(256);
  if (!f.empty() && f.front() == '"') f.front() = ' ';
  const std::size_t last = brtl::len_trim(f);
  if (last > 0 && f[last - 1] == '"') f[last - 1] = ' ';
  return std::string(brtl::trim(f));
}

// A window dimension in pixels, argument 2 or 3: one whole number of at
// most max_window_size (beyond any screen).  Any other text (a word, two
// numbers in one argument, a size no screen has) leaves `value` as the
// preference gave it.
constexpr int max_window_size = 100000;
void read_dimension(const char* arg, int& value) {
  if (!arg) return;
  const std::string text = std::string(arg).substr(0, 30);
  int v = value;
  if (brtl::fmt::read_list(text, {v}) != brtl::fmt::read_ok || !brtl::bounds::numbers_after(text, 1).empty() ||
      v > max_window_size)
    return;
  value = v;
}

void open_start_file(const std::string& file) {
  std::error_code ec;
  std::filesystem::current_path(brtl::sys::to_path(config().Start_Folder.view()), ec);
  if (file.rfind('.') == std::string::npos) {
    kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1, "ERROR: Unkown Data File format", "Vireo-2006");
    return;
  }
  // The file opened and drawn as a command of the menu is: where its
  // memory cannot be had, a box, and the program goes on (the drawing of a
  // large pattern aborted it, status 134).
  bool opened = false;
  if (!kit::WGuardAllocation("carry out this command on the data read", [&] { opened = Open_Start_File(file); })) return;
  if (opened) Guarded_Drawing([] { Plot_ReMake(); });
}

}  // namespace

int vireo2006_main(int argc, char** argv) {
  const std::string file = start_file(argc, argv);
  kit::WInitialise();
  menu::reset();
  install_kit_dialogs();
  init_configure();
  StartupConfig& c = config();
  {
    std::error_code ec;
    c.Start_Folder = std::filesystem::current_path(ec).string();
  }
  Locate_Suite_Folders();
  Set_Default_Preferences();
  const std::string settings = startup_settings_file();
  bool failed = false;
  std::string message;
  if (!settings.empty()) {
    Read_Settings_File(settings, failed, message);
    if (failed) Set_Default_Preferences();
  }
  int width = prefs().Win_Width, height = prefs().Win_Height;
  if (argc > 3) {
    read_dimension(argv[2], width);
    read_dimension(argv[3], height);
  }

  register_resources();
  kit::WindowOpen({.flags = 39,
                   .width = width,
                   .height = height,
                   .title = std::string(c.Program_Title.trimmed()) + " " + std::string(c.Version_Text.trimmed()) +
                            "-2012"});
  kit::WindowSelect(0);
  // Every mouse routine reads the pointer in the page units of the plot,
  // whatever was drawn on the window last.
  draw::set_window_pointer_units(0, 0, 0, 1200, 800);
  kit::WMenu(root_menu);
  kit::WMenuToolbar(toolbar_none, 1);
  kit::WindowStatusBarParts({4500, 1500, 1500, 1500, -1});
  Read_Directory_File();
  Update_Recent_Files();

  if (settings.empty())
    kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1,
                     "WARNING: No preferences file.\rDefault preferences will be used\r"
                     "Go to <Options> menu, click on <Preferences>\rand then on <Save global preferences>",
                     "Loading preferences file");
  else if (failed)
    kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1,
                     "ERROR: loading preferences file.\r" + std::string(brtl::trim(message)) +
                         "\rDefault preferences will be used",
                     "Loading preferences file");

  Plot_Frame_Create();
  Clear_All_Profiles();
  Set_Plot_Mode_None();
  Plot_Frame_Create();
  kit::WindowSelect(0);
  if (!file.empty()) open_start_file(file);

  while (!exit_requested()) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    if (itype == kit::NoMessage && kit::WTestMode()) {
      // A test ran out of queued messages: end as the user would.
      Run_Command(40005);
      break;
    }
    const int window = msg.win;
    if (window == 0) Ihand_WinRoot(itype, msg);
    else if (window == dialog_clipboard) Ihand_ClipBoard(itype, msg);
    else if (window == dialog_hklgen) Ihand_DlgHKLGen(itype, msg);
    else if (window == text_window_handle()) Ihand_WinText(itype, msg);
    else if (QVPRF_Active() && window == qvprf_handle()) ihand_winqvprf(itype, msg);
  }
  return 0;
}

}  // namespace vireo2006
