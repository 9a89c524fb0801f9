// The viewers of the settings file, of sections of the instruction file
// and of the suite's user's guides, the guide opened in the editor and the
// about box.
#include <filesystem>
#include <fstream>
#include <string>

#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "plotting/plotting.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

namespace {

// Shows text files in scrolling windows: the settings file, a section of the instruction file and
// the user's guides. It also starts the editor on a guide and shows the about box. Each viewer
// keeps its window in a shared variable and closes the earlier one before opening the next, so
// repeated calls do not pile up windows. Paths are built from the program folders, and files are
// checked for existence before they are opened. This check takes an error code, so a path that
// cannot be examined counts as absent instead of throwing.
bool exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// Folder and relative name, or the name alone for a blank folder.
std::string in_folder(std::string_view folder, std::string_view name) {
  // A folder of blanks counts as none, leaving a name relative to the current directory. The
  // result is cut to 256 characters.
  const std::string f(brtl::trim(folder));
  return (f.empty() ? std::string(name) : (fs::path(f) / name).string()).substr(0, 256);
}

// A text window showing the lines of a file.
int file_viewer(const std::string& title, const std::string& path, float l, float t, float w, float h) {
  const int window = realwin::create_text_window(title, l, t, w, h);
  brtl::units::InputFile in(path);
  for (std::string line; std::getline(in, line);) {
    // Files with Windows line ends keep a carriage return after getline where the platform does
    // not translate them, and it would otherwise be passed on to the window.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    realwin::write_scroll_line(window, line);
  }
  return window;
}

// Matches the start of the line after leading blanks, with case respected, so "  ABC def" matches
// the key "ABC". An empty key matches nothing: as an end key it lets the section run to the end of
// the file.
bool key_line(const std::string& line, std::string_view key) {
  const std::string left = brtl::adjustl(line);
  return !key.empty() && left.compare(0, key.size(), key) == 0;
}

// The window is passed by reference so that the caller's variable receives the new one. The old
// window is closed first, even when the file turns out to be absent and only a message follows.
void guide_viewer(int& window, const std::string& path, const std::string& prefix, float top,
                  const std::string& caption) {
  close_window(window);
  if (!exists(path)) {
    realwin::message_box(path + " does not exist ", caption, 0);
    return;
  }
  window = file_viewer(prefix + path, path, 0.4f, top, 0.57f, 0.4f);
}

}  // namespace

void vireo_set() {
  close_window(settings_window);
  if (exists(vp::settings_file)) {
    settings_window = file_viewer("Vireo.set: " + vp::settings_file, vp::settings_file, 0.5f, 0.05f, 0.47f, 0.5f);
    return;
  }
  realwin::message_box("Vireo setting file (vireo.set) does not exist. Default parameters values will be used",
                       "Vireo message:", 0);
  settings_window = realwin::create_text_window("Vireo settings:", 0.5f, 0.05f, 0.47f, 0.5f);
  // Six columns, right-justified, keep the numbers of the three array lines aligned.
  auto i6 = [](int v) { return brtl::fmt::format_line("(i6)", {v}); };
  for (const std::string& l :
       {std::string("!"), std::string("! dimensions of arrays"),
        " Max_Patterns = " + i6(vp::Max_Patterns) + "! max. number of patterns",
        " Max_Points   = " + i6(vp::Max_Points) + "! max. number of data points",
        " Max_Refl     = " + i6(vp::Max_Refl) + "! max. number of Bragg reflexions", std::string("!"),
        std::string("! Sigma arrays: ") + (vp::settings.sigma_arrays ? "Y" : "N"), std::string("!")})
    realwin::write_scroll_line(settings_window, l);
}

// Shows the part of the instruction file from the line with the start key, which is included, up
// to the line with the end key, which is not. An absent file only closes the window, without a
// message.
void vireo_ins_text(std::string_view start_key, std::string_view end_key) {
  const std::string path = in_folder(vp::vireo_folder, "docs/vireo.ins");
  if (!exists(path)) {
    close_window(ins_window);
    return;
  }
  close_window(ins_window);
  brtl::units::InputFile in(path);
  if (!in) return;
  ins_window = realwin::create_text_window("Vireo.ins: " + path, 0.4f, 0.05f, 0.57f, 0.4f);
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The cut comes before the key test, so a key is found only within the first 120 characters.
    line = line.substr(0, 120);
    if (!found) {
      if (!key_line(line, start_key)) continue;
      // The end key is tested only from the following line on. The same key may therefore serve as
      // both: its first occurrence opens the section and the next one closes it.
      found = true;
    } else if (key_line(line, end_key)) {
      break;
    }
    realwin::write_scroll_line(ins_window, brtl::trim_right(line));
  }
}

// Only ondrel.ins is looked up under the Ondrel folder; other names use the Vireo folder. With a
// blank folder the bare name is used, without the docs part.
void edit_user_guide(std::string_view name) {
  const std::string folder = name == "ondrel.ins" ? vp::ondrel_folder : vp::vireo_folder;
  const std::string path =
      brtl::trim(folder).empty() ? std::string(name) : in_folder(folder, "docs/" + std::string(name));
  if (!exists(path)) {
    realwin::message_box(path + " does not exist", "Vireo message:", 0);
    return;
  }
  // The editor starts with the guide as its argument (no command processor).
  edition_fichier(path);
}

void text_about_vireo() {
  std::string text(30, ' ');
  text += std::string("Vireo [") + release_date + "]\n\n";
  text += "Plotting, conversion and fitting of powder diffraction patterns,\n";
  text += "profiles of Rietveld refinements and microstructure results.\n\n";
  text += "Part of the Ondrel Suite.";
  text = text.substr(0, 1024);
  realwin::message_box(text, "About Vireo:", 0);
  // The log entry is written after the message box call, with a blank line on either side to set
  // it apart.
  if (vp::settings.log_switch) {
    write_log_file(" ");
    write_log_file(brtl::trim_right(text));
    write_log_file(" ");
  }
}

// Takes its folder from the ONDREL environment variable, not from the stored folder that
// edit_user_guide uses. When the variable is unset, the relative path docs/ondrel.ins is tried,
// and a message follows if it is not there.
void ondrel_ins_affichage() {
  std::string root(brtl::trim(brtl::env::get("ONDREL").value_or("")));
  while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  guide_viewer(ondrel_guide_window, in_folder(root, "docs/ondrel.ins"), "Ondrel user's guide: ", 0.05f,
               "Vireo message:");
}

void winpelkin_ins_affichage() {
  // Without a program folder nothing happens at all: guide_viewer is not reached, so a guide
  // already on screen stays open. The two viewers below do the same.
  if (brtl::trim(vp::vireo_folder).empty()) return;
  guide_viewer(pelkin_guide_window, in_folder(vp::vireo_folder, "docs/wpelkin04.ins"), "WinPELKIN04 user's guide: ",
               0.0f, "Vireo message:");
}

void marlow_ins_affichage() {
  if (brtl::trim(vp::vireo_folder).empty()) return;
  guide_viewer(marlow_guide_window, in_folder(vp::vireo_folder, "docs/marlow.ins"), "WinMARLOW90 user's guide: ",
               0.0f, "Vireo message");
}

void tilwen_ins_affichage() {
  if (brtl::trim(vp::vireo_folder).empty()) return;
  guide_viewer(tilwen_guide_window, in_folder(vp::vireo_folder, "docs/tilwen.ins"), "Tilwen user's guide: ", 0.0f,
               "Vireo message");
}

}  // namespace vireo::plotting
