#include "preferences/startup_config.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "BRTL_IO_Messages.h"
#include "brtl_env.h"
#include "brtl_system.h"
#include "brtl_remembered.h"
#include "brtl_units.h"
#include "preferences/preferences.h"
#include "preferences/replace_file.h"
#include "shell/menu_states.h"

namespace vireo2006 {
namespace fs = std::filesystem;

StartupConfig& config() {
  static StartupConfig c;
  return c;
}

namespace {

std::string current_folder() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

bool folder_exists(std::string_view name) {
  if (brtl::trim(name).empty()) return false;
  std::error_code ec;
  return fs::is_directory(brtl::sys::to_path(name), ec);
}

bool file_exists(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

void change_folder(std::string_view name) {
  std::error_code ec;
  fs::current_path(brtl::sys::to_path(name), ec);  // a folder that is gone leaves the current one
}

// A Linux default command when its program is on the search path, else the
// given fallback.
std::string_view present_or(std::string_view cmd, std::string_view fallback) {
  return command_available(cmd) ? cmd : fallback;
}

std::string_view first_word(std::string_view s) {
  s = brtl::trim(s);
  return s.substr(0, s.find(' '));
}

}  // namespace

bool command_available(std::string_view command) {
  const std::string_view w = first_word(command);
  if (w.empty()) return false;
  if (w.find('/') != std::string_view::npos) return file_exists(fs::path(std::string(w)));
  return !brtl::sys::find_program(w).empty();
}

void init_configure() {
  StartupConfig& c = config();
  c = StartupConfig{};
  c.Web_Site = "https://ondrel.example.org/";
  c.Download_Page = "https://ondrel.example.org/download/";
  Preferences& p = prefs();
  p.Win_Width = 800;
  p.Win_Height = 500;
  p.Window_Back_Colour = rgb(130, 200, 130);
  p.Window_Draw_Colour = rgb(0, 0, 255);
  p.Save_Recent_Files = true;

  // This build runs on Linux.
  c.OS_Tag = "LINU";
  c.Path_Sep = '/';
  c.Line_End = "\r\n";
  const std::string_view xdg = "xdg-open";
  p.Text_Editor = "gedit";
  c.File_Explorer = present_or("gnome-open", xdg);
  p.Web_Navigator = present_or("firefox", xdg);
  p.PDF_Reader = present_or("acroread", xdg);
  p.CIF_Viewer = "";
  p.PS_Viewer = "";
  p.Compression_Program = "gzip -dc";
  c.Terminal = present_or("xterm", "x-terminal-emulator");
  {
    std::string prefix;
    for (const std::string& w : brtl::sys::terminal_prefix()) prefix += (prefix.empty() ? "" : " ") + w;
    p.Console_Prefix = prefix;
  }
  p.Refinement_Exe = "wjqx2k";
  c.Quillet_Exe = "quillet";
  c.Studio_Exe = "jqx_studio";
  c.Gvantle_Exe = "gvantle";
  c.Gcorvane_Exe = "gcorvane";
  c.Gavotte_Exe = "gavotte";
  c.Pelkin_Exe = "pelkin06";
  c.Ostrum_Exe = "ostrum";
  c.Marlow_Exe = "marlow90";
  c.Haulier_Exe = "Haulier";
  c.Garganey_Exe = "garganey15";
  c.Quenby_Exe = "Quenby";

  c.Start_Folder = current_folder();
  // "vrio", the character before the last "." of the version text and the
  // two after it.
  const std::string v(c.Version_Text.trimmed());
  const auto dot = v.rfind('.');
  if (dot != std::string::npos && dot >= 1)
    c.Settings_File_Name = "vrio" + v.substr(dot - 1, 1) + v.substr(dot + 1, 2) + ".set";
  c.Recent_File_Name = "vireo.mlf";
  for (auto& r : c.Recent_Files) r = "-";
}

void Locate_Suite_Folders() {
  StartupConfig& c = config();
  Preferences& p = prefs();
  if (!folder_exists(p.Suite_Folder.view())) {
    const std::string ondrel = brtl::env::get("ONDREL").value_or("");
    p.Suite_Folder = folder_exists(ondrel) ? ondrel : std::string();
  }
  // Without HOME there is no user folder (nothing is read or written there).
  const std::string home = brtl::env::get("HOME").value_or("");
  c.User_Folder = home.empty() ? std::string() : home + c.Path_Sep + ".qxz";
  {
    std::error_code ec;
    if (!home.empty()) fs::create_directories(brtl::sys::to_path(c.User_Folder.view()), ec);
  }
  c.Last_Refinement_File = "";
  c.Refinement_Run_File = "";
  c.Last_Folder = "";
  if (p.Suite_Folder.trimmed().empty()) return;
  for (auto* f : {&p.Suite_Folder, &c.User_Folder}) {
    std::string t(f->trimmed());
    if (!t.empty() && (t.back() == c.Path_Sep || t.back() == '\\')) t.pop_back();
    *f = t;
  }
  const fs::path user = brtl::sys::to_path(c.User_Folder.view());
  if (file_exists(user / "tjqx.set")) {
    brtl::units::InputFile in(user / "tjqx.set");
    if (!in) return;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 132) line.resize(132);
      if (line.empty() || line[0] == '!' || line[0] == ' ') continue;
      if (brtl::upper(line.substr(0, 5)) != "LASTD") continue;
      const auto eq = line.find('=');
      c.Last_Folder = eq == std::string::npos ? line : line.substr(eq + 1);
      if (!c.Last_Folder.trimmed().empty()) change_folder(brtl::trim(c.Last_Folder.view()));
      break;
    }
  } else if (file_exists(user / "vireo.dir")) {
    brtl::units::InputFile in(user / "vireo.dir");
    if (!in) return;
    // Saved again at exit: the program's own memory (a save at the window
    // replaces it).
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    c.Last_Folder = line;
    if (!c.Last_Folder.trimmed().empty()) change_folder(brtl::trim(c.Last_Folder.view()));
  }
  if (file_exists(user / "ondrel.dir")) {
    brtl::units::InputFile in(user / "ondrel.dir");
    if (!in) return;
    std::string l1, l2;
    std::getline(in, l1);
    const bool has2 = static_cast<bool>(std::getline(in, l2));
    for (auto* l : {&l1, &l2})
      if (!l->empty() && l->back() == '\r') l->pop_back();
    if (l2.size() > 132) l2.resize(132);
    if (!has2 || brtl::trim(l2).empty())
      c.Last_Refinement_File = "";
    else if (l2.find(c.Path_Sep) != std::string::npos)
      c.Last_Refinement_File = l2;
    else
      c.Last_Refinement_File = std::string(brtl::trim(l1)) + std::string(brtl::trim(l2));
  }
}

void Add_Recent_File(std::string_view path) {
  auto& r = config().Recent_Files;
  const brtl::FString<200> name(path);
  if (r[0] == name) return;
  for (std::size_t k = 1; k < r.size(); ++k)
    if (r[k] == name) {
      r[k] = r[0];
      r[0] = name;
      return;
    }
  for (std::size_t k = r.size() - 1; k >= 1; --k) r[k] = r[k - 1];
  r[0] = name;
}

void Update_Recent_Files() {
  const auto& r = config().Recent_Files;
  for (std::size_t n = 0; n < r.size(); ++n) {
    const int id = recent_file_commands[n];
    const std::string num = std::to_string(n + 1) + ". ";
    if (r[n] == "-") {
      menu::set_text(id, num + "<Empty>");
      menu::set_enabled(id, false);
    } else {
      menu::set_text(id, num + std::string(r[n].trimmed()));
      menu::set_enabled(id, true);
    }
  }
}

std::string recent_list_path() {
  const StartupConfig& c = config();
  return std::string(c.Start_Folder.trimmed()) + c.Path_Sep + std::string(c.Recent_File_Name.trimmed());
}

void Read_Directory_File() {
  const fs::path p = brtl::sys::to_path(recent_list_path());
  if (!file_exists(p)) return;
  brtl::units::InputFile in(p);
  if (!in) return;
  // Saved again at exit: the program's own memory (a save at the window
  // replaces it).
  std::string line;
  for (auto& entry : config().Recent_Files) {
    if (!std::getline(in, line)) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    entry = brtl::trim(line);
  }
}

namespace {
// The files written at exit: one that cannot be written is the run's write
// fault (named on standard error, status 1), the old file left whole.
// Their lines are names of files and folders: free text.  A file that
// cannot be written (a full disk) is the run's write fault, said in a box
// with the system's reason before the window goes.
bool save_at_exit(const fs::path& file, const std::vector<std::string>& lines) {
  std::vector<brtl::units::TextPart> names;
  for (std::size_t k = 1; k <= lines.size(); ++k) names.push_back({static_cast<long long>(k), 0});
  std::string why;
  if (replace_text_file(file, lines, LineBytes::AsGiven, names, &why)) return true;
  brtl::units::note_write_failure(file.string(), why);
  BRTL_IO_Messages::Show_Error_Message("The file " + file.string() + " cannot be written (" + why + ")");
  return false;
}
}  // namespace

bool Save_Directory_File() {
  std::vector<std::string> lines;
  for (const auto& e : config().Recent_Files) lines.emplace_back(e.trimmed());
  return save_at_exit(brtl::sys::to_path(recent_list_path()), lines);
}

bool Save_Last_Folder(std::string_view folder) {
  const StartupConfig& c = config();
  if (c.User_Folder.trimmed().empty()) return false;
  // A settings folder that cannot be written (read-only) remembers no
  // folder: said, the run's status kept.
  const fs::path file = brtl::sys::to_path(c.User_Folder.view()) / "vireo.dir";
  if (const std::string passed = brtl::sys::not_remembered(file, "the last working folder"); !passed.empty()) {
    BRTL_IO_Messages::Show_Warning_Message(passed);
    return false;
  }
  return save_at_exit(file, {std::string(brtl::trim_right(folder))});
}

}  // namespace vireo2006
