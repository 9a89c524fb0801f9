#include "tessor_launch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_command_state.h"
#include "tessor_state.h"
#include "brtl_units.h"

namespace tessor {

namespace {

// Runs the command's words and the target, waits, and shows the program's
// standard output on the screen.  A program that cannot be started is
// reported on the screen and in the log.
void run_with_target(std::string_view command, std::string_view target) {
  std::vector<std::string> argv = command_words(brtl::trim_right(command));
  std::string t(brtl::trim_right(target));
  if (!t.empty()) argv.push_back(t);
  RUN_PROGRAM(argv);
}

}  // namespace

brtl::sys::RunResult RUN_PROGRAM(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
  if (argv.empty()) return {};
  std::filesystem::path out = brtl::sys::unique_temp_file("tessor-run");
  brtl::sys::RunResult r = brtl::sys::run_program(argv, out.empty() ? std::filesystem::path("/dev/null") : out, folder);
  if (!out.empty()) {
    // The screen of the program, copied as it is (no file of the user's).
    brtl::units::InputFile in(out, std::ios::in, brtl::units::InputFile::binary);
    std::string line;
    std::FILE* f = screen_stream();
    while (std::getline(in, line)) {
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fflush(f);
    std::error_code ec;
    std::filesystem::remove(out, ec);
  }
  if (!r.started) {
    WRITE_INFO("");
    WRITE_INFO("  !! Unable to start " + argv[0] + " : " + r.error + " !!");
    WRITE_INFO("");
  }
  return r;
}

void LAUNCH_BROWSER(std::string_view target) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "launch_browser");
  if (BROWSER.trimmed().empty() || BROWSER.view()[0] == '?') {
    WRITE_INFO("");
    WRITE_INFO("    Please define a browser in the " + std::string(brtl::trim_right(TESSOR_ini.view())) +
               " setting file !!");
    WRITE_INFO("");
    return;
  }
  run_with_target(BROWSER.view(), target);
}

bool LAUNCH_PDFLATEX(std::string_view file, const std::filesystem::path& folder) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "launch_pdflatex");
  // Without a console dialogue: a LaTeX error ends the run with a failure
  // status instead of waiting for an answer.
  std::vector<std::string> argv = command_words(brtl::trim_right(PDFLATEX.view()));
  if (argv.empty()) return false;
  argv.push_back("-interaction=nonstopmode");
  argv.push_back("-halt-on-error");
  argv.emplace_back(brtl::trim_right(file));
  const int runs = brtl::trim_right(file) == "tessor_manual.tex" ? 2 : 1;
  for (int i = 0; i < runs; ++i) {
    brtl::sys::RunResult r = RUN_PROGRAM(argv, folder);
    if (!r.started || r.exit_status != 0) return false;
  }
  return true;
}

void LAUNCH_VIREO(std::string_view file) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "launch_vireo");
  std::string exe(brtl::trim_right(Vireo_exe.view()));
  std::string f(brtl::trim_right(file));
  if (exe.empty() || f.empty()) return;
  RUN_PROGRAM({exe, f});
}

void EDIT_A_FILE() {
  if (!EDITOR_exist) {
    WRITE_INFO("");
    WRITE_INFO("  No editor defined in the TESSOR.ini setting file .");
    WRITE_INFO("");
    return;
  }
  run_with_target(EDITOR.view(), resolve_file_name(file_to_edit.view()));
}

}  // namespace tessor
