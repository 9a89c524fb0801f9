// Starting programs: the words of a program setting, the file-argument
// dialogs, the start in the working folder and the repeat button.

#include <algorithm>
#include <filesystem>

#include "brtl_system.h"
#include "brtl_text.h"
#include "realwin_window.h"
#include "runs/common.h"
#include "runs/runs.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::runs {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

void reset_state() {
  npatt = 0;
  multi_pattern = false;
  last_is_refinement = last_no_wait = last_copies_new = false;
  qod_file_name.clear();
  nb_seq_reflections = current_seq_reflection = nb_seq_distances = current_seq_distance = 0;
  seq_hkl_quantity = "intensity";
  seq_distance_labels.clear();
  seq_reflection_labels.clear();
  nb_data_files = 0;
  seq_hkl_plot = seq_dist_plot = x_is_file_order = false;
  skip_background_parameters = true;
}

namespace {

// The words of a setting whose program path holds blanks ("my tools/quillet
// -x"): the longest start of it, ended at a blank, that is a path naming a
// file is the program, the words after it its options.  Empty when no such
// start exists (a quoted program, a bare name, a path not found).
std::vector<std::string> path_with_blanks(std::string_view setting) {
  const std::string whole(brtl::trim(setting));
  if (whole.find_first_of("\"'") != std::string::npos) return {};
  std::vector<std::size_t> ends{whole.size()};
  for (std::size_t i = whole.size(); i-- > 0;)
    if (whole[i] == ' ' || whole[i] == '\t') ends.push_back(i);
  for (const std::size_t end : ends) {
    const std::string program(brtl::trim_right(std::string_view(whole).substr(0, end)));
    // A program without a blank splits from its options as ever.
    if (program.find_first_of(" \t") == std::string::npos) break;
    std::error_code ec;
    if (program.find_first_of("/\\") == std::string::npos || !fs::is_regular_file(brtl::sys::to_path(program), ec))
      continue;
    std::vector<std::string> words{program};
    for (std::string& w : brtl::sys::command_words(std::string_view(whole).substr(end))) words.push_back(std::move(w));
    return words;
  }
  return {};
}

}  // namespace

std::vector<std::string> program_words(std::string_view setting) {
  if (std::vector<std::string> words = path_with_blanks(setting); !words.empty()) return words;
  std::vector<std::string> words = brtl::sys::command_words(setting);
  if (words.empty()) return words;
  std::string& program = words[0];
  const std::string name = macros::l_case(program);
  if (name == "notepad" || name == "notepad.exe" || name == "write" || name == "wordpad") {
    program = "xdg-open";
  } else if (program.find('/') == std::string::npos && program.find('\\') == std::string::npos) {
    program = brtl::sys::suite_program_name(program);
  }
  return words;
}

std::vector<std::string> program_of_setting(std::string_view setting) {
  const std::string whole(brtl::trim(setting));
  if (whole.empty()) return {};
  // The program's own name is mapped as program_words maps a first word.
  if (whole.find_first_of(" \t") == std::string::npos) return program_words(whole);
  return {whole};
}

bool suite_console_program(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  const std::string name = fs::path(argv[0]).filename().string();
  return name == "pelkin06" || name == "marlow90";
}

void in_terminal(std::vector<std::string>& argv) {
  std::vector<std::string> prefix = brtl::sys::terminal_prefix();
  argv.insert(argv.begin(), prefix.begin(), prefix.end());
}

bool console_mode(int slot) {
  if (slot < 1 || slot > static_cast<int>(vp::version.size())) return false;
  const std::string& v = vp::version[static_cast<std::size_t>(slot - 1)];
  return !v.empty() && (v[0] == 'D' || v[0] == 'd');
}

using namespace detail;

namespace {

// The program's file name in lower case (its first word, without folder).
std::string program_name(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  std::string w = words[0];
  const std::size_t sep = w.find_last_of("/\\");
  if (sep != std::string::npos) w = w.substr(sep + 1);
  return macros::l_case(w);
}

}  // namespace

bool get_dos_arguments(int slot, std::vector<std::string>& words) {
  run_arguments = {};
  arguments_ok = false;
  if (slot < 1 || slot > static_cast<int>(vp::nb_dos_arg.size())) return false;
  int n = vp::nb_dos_arg[static_cast<std::size_t>(slot - 1)];
  // The INEL program and the peak program have filters of their own; the
  // INEL program takes its data and calibration files.
  const std::string name = program_name(words);
  const bool inel = begins(name, "inel"), peak = begins(name, "tavelo") || begins(name, "taveol");
  if (inel) n = 2;
  if (n <= 0) {
    arguments_ok = true;
    return true;
  }
  if (n > static_cast<int>(run_arguments.size())) {
    realwin::message_box("! " + (words.empty() ? std::string() : words[0]) + ": " + std::to_string(n) +
                             " file arguments asked in the settings file, at most 3 can be given !",
                         "Vireo message:", 0);
    return false;
  }
  std::string user_name;
  if (slot > 10) user_name = macros::u_case(vp::user_progr_name[static_cast<std::size_t>(slot - 11)]);
  const bool cut = begins(user_name, "INEL") || begins(user_name, "MCMAILLE");
  std::string shown;
  for (const std::string& w : words) shown += (shown.empty() ? "" : " ") + w;
  for (int a = 1; a <= n; ++a) {
    std::string filter = "All files|*|";
    if ((inel || peak) && a == 1) filter = "Raw INEL data file|*.dat|";
    if (inel && a == 2) filter = "INEL calibration file|*.cal|";
    std::string file;
    if (!realwin::get_open_file_name(file, "Select argument " + std::to_string(a) + " for " + shown + ":",
                                     work_folder(), filter, true)) {
      run_arguments = {};
      arguments_ok = false;
      return false;
    }
    std::string bare, folder;
    macros::get_name_directory(file, bare, folder);
    if (!folder.empty()) vp::working_folder = folder;
    if (cut) bare = bare.substr(0, bare.find('.'));
    run_arguments[static_cast<std::size_t>(a - 1)] = bare;
  }
  arguments_ok = true;
  for (int a = 0; a < n; ++a) words.push_back(run_arguments[static_cast<std::size_t>(a)]);
  return true;
}

bool start(const std::vector<std::string>& argv, bool wait, bool report, std::string_view folder) {
  if (argv.empty() || argv[0].empty()) return false;
  // A start without waiting is repeated as it is; the refinement runs set
  // their own repeat flags.
  last_no_wait = !wait;
  if (!wait) last_is_refinement = last_copies_new = false;
  vp::redo_argv = argv;
  vp::redo_folder = folder.empty() ? work_folder() : std::string(folder);
  std::string shown;
  for (const std::string& a : argv) shown += (shown.empty() ? "\"" : " \"") + a + "\"";
  vp::redo_command = shown.substr(0, 256);
  update_toolbar_redo(vp::redo_command);
  return realwin::spawn(vp::redo_argv, vp::redo_folder, wait, report);
}

void redo() {
  if (vp::redo_argv.empty()) return;
  if (last_copies_new && !last_new_file.empty() && !last_pcr_file.empty()) {
    // The refinement would run the old job again: nothing is started.
    if (!realwin::copy_file(last_new_file, last_pcr_file)) {
      realwin::message_box(last_new_file + " cannot be copied to " + last_pcr_file + ": the refinement is not started",
                           "Vireo message:", 0);
      return;
    }
    if (vp::settings.copy_new_to_pcr_box)
      realwin::message_box("Ondrel input file .NEW is copied to .PCR file before launching Ondrel", "Vireo message:", 0);
  }
  const bool started = realwin::spawn(vp::redo_argv, vp::redo_folder, !last_no_wait);
  // As after the first start: nothing is plotted after an abnormal end.
  if (started && last_is_refinement && waiting_box() >= 0) after_ondrel();
}

}  // namespace vireo::runs
