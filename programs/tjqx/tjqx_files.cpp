// The code file and the working folder, the file-kind menu items, the text
// editor, the browser and the document opener.
#include <filesystem>
#include <iostream>

#include "brtl_system.h"
#include "brtl_text.h"
#include "kit.h"
#include "tjqx.h"

namespace tjqx {

namespace {

namespace fs = std::filesystem;

// Cuts blanks at the right end only; callers that must lose leading blanks too pass the text
// through brtl::trim first.
std::string trim(std::string_view s) { return std::string(brtl::trim_right(s)); }

struct Kind {
  const char* pattern;
  int item;
};
// Ties a file pattern to the menu item it enables. update_file_kind_menu walks the whole table, so
// a new kind needs only its row here, and the order of rows has no effect.
const Kind file_kinds[] = {
    {"*.atm", 40029}, {"*.bac", 40017}, {"*.bsr", 40032}, {"*.bvs", 40036},  {"*.qbf", 40035}, {"*.cif", 40034},
    {"*.mcif", 40135}, {"*.col", 40039}, {"*.cor", 40022}, {"*.dat", 40019}, {"*.dic", 40126}, {"*.xys", 40059},
    {"*.dis", 40030}, {"*.flts", 40048}, {"*.fou", 40042}, {"*.fsq", 40041}, {"*.qod", 40051}, {"*.hkl", 40038},
    {"*.inp", 40031}, {"*.int", 40027}, {"*.irf", 40020}, {"*.mic", 40023}, {"*.mrg", 40057}, {"*.out", 40024},
    {"*.pcr", 40018}, {"*.pks", 40056}, {"*.prf", 40052}, {"*.red", 40037}, {"*.rej", 40040}, {"*.sat", 40065},
    {"*.shp", 40021}, {"*.smb", 40033}, {"*.sub", 40026}, {"*.sum", 40025}, {"*.sup", 40066}, {"*.sym", 40028},
    {"*.tpcr", 40131}};

// For display only: a word with a blank is put in quotes, but quotes inside a word are not
// escaped, so the result must not be split back into arguments.
std::string shown(const std::vector<std::string>& argv) {
  std::string t;
  for (const auto& a : argv) {
    if (!t.empty()) t += ' ';
    t += a.find(' ') != std::string::npos ? "\"" + a + "\"" : a;
  }
  return t;
}

}  // namespace

std::string short_folder(const std::string& folder, std::size_t limit) {
  const std::string f = trim(folder);
  if (f.size() < limit) return f;
  // Keeps the first 5 and the last 67 characters, 75 with the dots: a folder name of 200
  // characters loses 128 from its middle.
  return f.substr(0, 5) + "..." + f.substr(f.size() - 67);
}

// Splits the chosen path at its last separator and makes it the current code. Without a separator
// it returns false before any state is changed.
bool take_code_file(const std::string& chosen, bool upper_type) {
  Toolbar_State& s = state();
  const std::size_t sep = chosen.rfind(s.path_separator);
  if (sep == std::string::npos) return false;
  s.working_folder = chosen.substr(0, sep + 1);
  if (s.working_folder.size() > 512) s.working_folder.resize(512);
  s.code_file = chosen.substr(sep + 1);
  // The last dot divides name and type: "/data/ab.c.pcr" gives the folder "/data/" with its
  // separator, the name "ab.c" and the type "pcr", or "PCR" with upper_type. The type holds at
  // most 5 characters.
  const std::size_t dot = s.code_file.rfind('.');
  s.code_name = dot == std::string::npos ? s.code_file : s.code_file.substr(0, dot);
  s.code_type = dot == std::string::npos ? std::string() : s.code_file.substr(dot + 1, 5);
  if (upper_type) s.code_type = brtl::upper(s.code_type);
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(2, short_folder(s.working_folder));
  kit::WindowOutStatusBar(4, s.code_name.empty() ? " " : s.code_name);
  kit::WindowOutStatusBar(6, s.code_type.empty() ? " " : s.code_type);
  return true;
}

// Enables an item when at least one file matches its pattern. run_refinement calls this at its
// end, as a run can leave new files.
void update_file_kind_menu() {
  kit::WindowSelect(0);
  for (const Kind& k : file_kinds)
    kit::WMenuSetState(k.item, kit::ItemEnabled, kit::IOsDirCount("", k.pattern) >= 1 ? 1 : 0);
}

void select_suite_file() {
  std::string file;
  if (kit::WSelectFile("Input Control Files (*.pcr)|*.pcr|Skerry Input Files (*.flts)|*.flts|General Input Files "
                       "(*.qbf)|*.qbf|Cristallographic Information Files (*.cif)|*.cif|Input Corvane Files "
                       "(*.smb)|*.smb|Fennet Input Files (*.inp)|*.inp|General Output Information (*.out)|*.out|",
                       0, file, "Select Ondrel Suite Files"))
    take_code_file(file, true);
}

void select_file_of_kind(std::string_view filter) {
  std::string file;
  if (kit::WSelectFile(filter, 0, file, "Select Ondrel Suite Files")) take_code_file(file, true);
}

// The working folder and code_file keep their values; only the name and type are emptied.
void clear_code_file() {
  Toolbar_State& s = state();
  s.code_name.clear();
  s.code_type.clear();
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(4, " ");
  kit::WindowOutStatusBar(6, " ");
}

std::vector<std::string> editor_argv(std::string_view editor, std::string_view file) {
  const std::string e = trim(brtl::trim(editor));
  std::vector<std::string> argv;
  if (e.empty()) return argv;
  if (e.find('"') != std::string::npos || e.find('\'') != std::string::npos) {
    argv = brtl::sys::command_words(e);
  } else {
    // Without quotes the program's path may hold blanks, so it ends only at the first " -":
    // "/opt/my ed/ed -n" gives "/opt/my ed/ed" and then the option. A path that itself holds " -"
    // has to be quoted.
    const std::size_t opt = e.find(" -");
    argv.push_back(e.substr(0, opt));
    if (opt != std::string::npos)
      for (auto& w : brtl::sys::command_words(e.substr(opt))) argv.push_back(w);
  }
  const std::string f = trim(brtl::trim(file));
  if (!f.empty()) argv.push_back(f);
  return argv;
}

void edit_file(std::string_view file) {
  Toolbar_State& s = state();
  if (trim(s.editor).empty()) {
    // One editor window at a time: while it is open, a further call returns without loading its
    // file.
    if (s.editor_window >= 1 && kit::WindowHandleOpen(s.editor_window)) return;
    int h = 0;
    kit::WindowOpenChild(h, {.title = "Ondrel Suite Editor"});
    s.editor_window = h;
    kit::WindowSelect(h);
    kit::WEditFile(trim(file), 0, kit::FontFixed);
    kit::WindowSelect(0);
    return;
  }
  const std::vector<std::string> argv = editor_argv(s.editor, file);
  std::cout << "Prog_Editor: " << shown(argv) << std::endl;
  start_command(argv, 0);
}

void open_in_browser(std::string_view target) {
  const Toolbar_State& s = state();
  if (trim(s.browser).empty()) return;
  // Unlike in editor_argv, the setting is always split into words, so a browser path with blanks
  // needs quotes.
  std::vector<std::string> argv = brtl::sys::command_words(brtl::trim_right(s.browser));
  argv.push_back(trim(target));
  start_command(argv, 0);
}

void open_document(std::string_view path) {
  const Toolbar_State& s = state();
  const std::string p = trim(path);
  std::error_code ec;
  // With ec a failed check does not throw; it counts as a file that is not there.
  const bool there = fs::exists(brtl::sys::to_path(p), ec);
  if (s.os_word == "MACO") {
    if (!there)
      kit::IOsCommand({"osascript", "-e",
                       "display dialog \"File not found:\\n" + p + "\" buttons {\"Okay\"} default button 1 with icon 2"},
                      kit::ProcBlocked);
    else
      kit::IOsCommand({"open", p}, kit::ProcBlocked);
    return;
  }
  if (!there) {
    std::cout << "File not found: " << p << std::endl;
    return;
  }
  kit::IOsCommand({"xdg-open", p}, kit::ProcBlocked);
}

}  // namespace tjqx
