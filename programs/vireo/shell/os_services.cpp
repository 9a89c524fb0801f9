// Operating-system services: programs and the editor started from argument
// vectors, the terminal, file lists, blank-line removal, the folder
// variables, the clock and the system family.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "runs/runs.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"

namespace vireo {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

namespace {

// Returns an owned string, since brtl::trim yields text that may be only a view into the argument.
std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }

void start_and_remember(std::vector<std::string> argv) { runs::start(argv, false); }

}  // namespace

// Splits the setting into words, adds the file when one is given, and starts the result. A null
// file starts the program with its own options only. The slot is clamped to 1 to 22 for the
// console test, so a number outside that range is judged as the nearest slot.
void execute(int slot, std::string_view program, const std::string* file) {
  // A program setting may hold options after the program; its name is
  // the suite's as every start of a setting maps it.
  std::vector<std::string> argv = runs::program_words(program);
  // A blank setting gives no words, and then nothing is started and nothing is said.
  if (argv.empty()) return;
  // The file name goes in as one argument of its own, so blanks inside a path do not split it.
  if (file) argv.push_back(trimmed(*file));
  // A console program runs in a terminal, started with its arguments.
  if (runs::console_mode(std::clamp(slot, 1, 22)) || runs::suite_console_program(argv)) runs::in_terminal(argv);
  // The terminal wrapping above has to come first, because the vector is moved away here.
  start_and_remember(std::move(argv));
}

// Starts the editor of the settings on one file, by the same steps as execute but without the
// console test.
void edition_fichier(std::string_view file) {
  std::vector<std::string> argv = runs::program_words(vp::settings.prog_edit);
  if (argv.empty()) return;
  argv.push_back(trimmed(file));
  start_and_remember(std::move(argv));
}

// A terminal of its own, as the console programs get, running the user's
// shell in the working folder.
void open_dos_window() {
  const std::optional<std::string> shell = brtl::env::get("SHELL");
  // An unset SHELL and an empty one both fall back to /bin/sh, so the vector always has a program
  // to run.
  std::vector<std::string> argv = {shell && !shell->empty() ? *shell : "/bin/sh"};
  runs::in_terminal(argv);
  realwin::spawn(argv, work_folder());
}

// Writes the names of the current folder's files with one extension to data_<extension>.buf.
// global_success tells only whether the dialog was confirmed: it is already true when no file
// matches or the list cannot be written.
void create_buffer_file() {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "Enter files extension:");
  realwin::set_dialog_item(items, 11, "");
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("Vireo: create buffer file", items) != 1) {
    vp::global_success = false;
    return;
  }
  vp::global_success = true;
  // Takes the first 16 characters typed, then the part before any semicolon, and brings it to the
  // form "*.ext". Typing ".dat;xy" gives ".dat", then "*.dat", the suffix "dat" and the list
  // data_dat.buf; typing "dat" ends the same way.
  std::string ext = brtl::adjustl(items[1].text.substr(0, 16));
  ext = std::string(brtl::trim(ext.substr(0, ext.find(';'))));
  if (!ext.empty() && ext[0] == '.') ext = "*" + ext;
  if (ext.substr(0, 2) != "*.") ext = "*." + ext;
  const std::string suffix = ext.substr(2);
  const std::string list_name = "data_" + suffix + ".buf";
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path folder = fs::current_path(ec);
  // The error_code forms end the loop on a folder error instead of throwing, and the names found
  // up to then are kept.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string n = it->path().filename().string();
    const std::string want = "." + macros::l_case(suffix);
    // Both sides are in lower case, so RUN1.DAT matches "dat". The size must be strictly greater,
    // which leaves out a file named just ".dat".
    if (n.size() > want.size() && macros::l_case(n.substr(n.size() - want.size())) == want) names.push_back(n);
  }
  // A directory iterator gives no fixed order, so the sort is what makes the list the same from
  // run to run.
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    realwin::message_box(" no data file with " + ext + " extension in the current folder !", "Vireo", 0);
    return;
  }
  {
    brtl::units::OutputFile out(folder / list_name, std::ios::trunc);
    for (const std::string& n : names) out.text(n) << '\n';  // a file's name is free text
    // A list that could not be written is said with the system's reason,
    // never as created (the run's status fails with it).
    if (!out.close()) {
      const std::string why = brtl::units::write_failure_reason((folder / list_name).string());
      realwin::message_box(" " + list_name + " buffer file cannot be written" + (why.empty() ? "" : ": " + why) + " !",
                           "Vireo", 0);
      return;
    }
  }
  realwin::message_box(brtl::fmt::format_line("(a,i4,a,a,a)", {" data.buf buffer file has been created (",
                                                               static_cast<int>(names.size()),
                                                               " with files extension = ", ext, ")."}),
                       "Vireo", 0);
  if (realwin::message_box("Edit buffer file ?", "", 36) == 6) edition_fichier((folder / list_name).string());
}

// Writes a copy beside the chosen file, without the lines that are empty or blank; the chosen file
// is only read.
void remove_empty_lines() {
  std::string file;
  if (!realwin::get_open_file_name(file, "Select a particular file:", work_folder(), "All files|*|", true)) return;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return;
  const fs::path in_path(file);
  const std::string stem = in_path.filename().string();
  const std::size_t dot = stem.rfind('.');
  // The suffix goes before the last dot: "a.b.dat" becomes "a.b_noemptylines.dat", and "run"
  // becomes "run_noemptylines".
  const std::string out_name =
      dot == std::string::npos ? stem + "_noemptylines" : stem.substr(0, dot) + "_noemptylines" + stem.substr(dot);
  const fs::path out_path = in_path.parent_path() / out_name;
  {
    // The inner block ends the life of both files before the message below names the result.
    brtl::units::InputFile in(in_path);
    brtl::units::OutputFile out(out_path, std::ios::trunc);
    if (!in || !out) return;
    std::string line;
    while (std::getline(in, line)) {
      // Lines ending in CR LF keep their CR after getline; it goes first so that a line holding
      // nothing else counts as empty.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // At most 256 characters of a line are looked at and copied.
      line = line.substr(0, 256);
      // The lines copied are the user's text, not judged as numbers.
      if (!brtl::trim(line).empty()) out.text(brtl::trim_right(line)) << '\n';
    }
  }
  realwin::message_box(out_path.string() + " has been created (all empty lines have been removed).", "Vireo", 0);
}

void get_environment_variables() {
  // Stores one variable and returns its line for the dialog. An unset variable and a blank one are
  // treated alike: the folder is cleared and marked unknown, so no earlier value stays.
  auto folder = [](const char* name, std::string& store, bool& known) {
    const auto v = brtl::env::get(name);
    std::string value = v ? std::string(brtl::trim(*v)) : std::string();
    if (value.empty()) {
      store.clear();
      known = false;
      return std::string(" ") + name + ":  not defined";
    }
    // Drops one closing separator, "/opt/vireo/" becoming "/opt/vireo", but keeps a lone "/" since
    // it is the root folder.
    if (value.size() > 1 && (value.back() == '\\' || value.back() == '/')) value.pop_back();
    store = value;
    known = true;
    return std::string(" ") + name + ":   " + value;
  };
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, folder("VIREO", vp::vireo_folder, vp::vireo_folder_known));
  realwin::set_dialog_item(items, 2, folder("ONDREL", vp::ondrel_folder, vp::ondrel_folder_known));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::dialog_box("Vireo message: Environment variables:", items);
}

// Seconds since local midnight, with milliseconds: 01:02:03.500 gives 3600 + 120 + 3 + 0.5 =
// 3723.5. The value starts again at 0 each midnight, so a difference taken across it is negative.
// Late in the day a float resolves only about 0.008 s.
float get_time() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return 3600.0f * static_cast<float>(tm.tm_hour) + 60.0f * static_cast<float>(tm.tm_min) +
         static_cast<float>(tm.tm_sec) + 0.001f * static_cast<float>(ms);
}

void get_operating_system() { realwin::message_box("Your operating system is Linux", "Vireo message: OS Information", 0); }

// Sets the argument count of one slot from the end of its version text: "dos (2)" gives 2. Only a
// single character between the parentheses is recognised, so "(12)" gives 0, as does a non-digit.
// A text starting with "w" leaves the count as it was.
void windows_or_dos_version(int slot) {
  if (slot < 1 || slot > 22) return;
  // Slots count from 1 and the arrays from 0.
  const std::size_t i = static_cast<std::size_t>(slot - 1);
  const std::string v = macros::l_case(vp::version[i]);
  if (!v.empty() && v[0] == 'w') return;
  const std::string t(brtl::trim_right(v));
  const std::size_t L = t.size();
  if (L > 2 && t[L - 3] == '(' && t[L - 1] == ')') {
    const char c = t[L - 2];
    const int n = c >= '0' && c <= '9' ? c - '0' : 0;
    // Kept as written: a start refuses more arguments than it can take.
    vp::nb_dos_arg[i] = n;
    return;
  }
  vp::nb_dos_arg[i] = 0;
}

// Takes working_folder from the first line of tjqx.set that holds the key. With no folder known,
// no readable file or no such line, working_folder stays as it was.
void get_tjqx_working_directory() {
  if (brtl::trim(vp::ondrel_folder).empty()) return;
  brtl::units::InputFile in(fs::path(vp::ondrel_folder) / "tjqx.set");
  std::string line;
  while (in && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = brtl::adjustl(line);
    const std::size_t k = t.find("LastDirectory =");
    if (k == std::string::npos) continue;
    // 15 is the length of "LastDirectory =", so the value starts right after the equals sign.
    vp::working_folder = std::string(brtl::trim(t.substr(k + 15)));
    return;
  }
}

}  // namespace vireo
