// The user programs of the settings (with the preparation of EXPO, the
// McMaille template check and the instrument programs whose result is read
// back), executables, scripts and command files chosen by the user, and the
// suite's indexing programs.

#include <cctype>
#include <filesystem>
#include <fstream>

#include "BRTL_String_Utilities_words.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "runs/common.h"
#include "runs/runs.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::runs {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

using namespace detail;

namespace {

std::vector<std::string> read_lines(const std::string& file, bool& ok) {
  std::vector<std::string> lines;
  brtl::units::InputFile in(brtl::sys::to_path(file));
  ok = static_cast<bool>(in);
  for (std::string l; in && std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  ok = ok && !in.bad();
  return lines;
}

// The EXPO settings file gets the working folder (and, for the older
// layout, the input and output names); every line is kept, however many.
bool prepare_expo(const std::string& settings_file, bool expo2004) {
  bool ok = false;
  std::vector<std::string> lines = read_lines(settings_file, ok);
  if (!ok) {
    file_error(settings_file, "\"READ line\" error");
    return false;
  }
  // The program's settings, brought up to date here: no input of the run.
  brtl::units::not_an_input(settings_file);
  const std::string folder(brtl::trim(vp::working_folder));
  if (lines.size() < 4) lines.resize(4);
  if (expo2004) {
    lines[3] = folder;
  } else {
    lines[1] = folder;
    lines[2] = "expo.in";
    lines[3] = "expo.out";
  }
  // Every line is a folder's or a file's name: free text.
  std::string text;
  std::vector<brtl::units::TextPart> names;
  for (const std::string& l : lines) {
    text += std::string(brtl::trim_right(l)) + '\n';
    names.push_back({static_cast<long long>(names.size() + 1), 0});
  }
  std::string why;
  if (!brtl::sys::replace_file(brtl::sys::to_path(settings_file), text, brtl::sys::Written::Data, names, &why)) {
    file_error(settings_file, "! " + settings_file + " cannot be written" + macros::write_reason(settings_file, why) + " !");
    return false;
  }
  return true;
}

// The plot of a pattern file written by a program: the store reset, the
// file read with its format code, the menus and the plot.
void read_and_plot(const std::string& file, int code, bool menus) {
  reinitialisation();
  vp::data_file_name = file;
  vp::format_code = code;
  readers::lecture_fichier();
  if (menus) modification_menus();
  if (readers::read_ok) {
    plotting::zoom_on = plotting::keep_plot_limits = false;
    vp::powder_toolbar_active = true;
    plotting::dessin();
  }
}

// A suite program of built-in slot b with an optional file (no waiting);
// a console program is asked for its arguments first.
void start_builtin(int b, const std::string& setting, const std::string& file) {
  std::vector<std::string> argv = program_words(setting);
  if (argv.empty()) return;
  const int slot = vp::program_slot[static_cast<std::size_t>(b)];
  const bool console = console_mode(slot);
  if (console && !get_dos_arguments(slot, argv)) return;
  if (!file.empty()) argv.push_back(file);
  if (console || suite_console_program(argv)) in_terminal(argv);
  start(argv, false);
}

// A file dialog in the working folder; the folder of the choice becomes
// the working folder.
bool choose(std::string& file, const std::string& title, const std::string& filter) {
  if (!realwin::get_open_file_name(file, title, work_folder(), filter, true)) return false;
  std::string name, folder;
  macros::get_name_directory(file, name, folder);
  if (!folder.empty()) vp::working_folder = folder;
  return true;
}

}  // namespace

void run_progr(int i) {
  if (i < 1 || i > 12) return;
  const std::size_t k = static_cast<std::size_t>(i - 1);
  const std::string p(brtl::trim(vp::user_progr[k]));
  if (p.empty() || p == "=!@") return;
  std::vector<std::string> argv = program_words(p);
  if (argv.empty()) return;
  const std::size_t sep = p.find_last_of("/\\");
  const std::string name = macros::l_case(sep == std::string::npos ? p : p.substr(sep + 1));
  const std::string program_folder = sep == std::string::npos ? std::string() : p.substr(0, sep + 1);
  // 1. The summing program finds the current multi-detector file here.
  if (begins(name, "brenlax") && !brtl::trim(vp::vireo_folder).empty()) {
    const std::string exchange = (brtl::sys::to_path(vp::vireo_folder) / "petrel_mpd.tmp").string();
    brtl::units::OutputFile out(brtl::sys::to_path(exchange), std::ios::trunc);
    if (!out) return file_error(exchange, "\"OPEN file\" error");
    if (vp::format_code == 7 && vp::pattern_count > 0) out.text(brtl::trim(vp::data_file_name)) << '\n';  // free text
  }
  // 2. EXPO: its settings file gets the working folder.
  if (begins(name, "expo") && !begins(name, "expo2009")) {
    const bool expo2004 = begins(name, "expo2004");
    const std::string settings_file =
        program_folder.empty() ? std::string(expo2004 ? "expo2004.cfg" : "sirware.cfg")
                               : (brtl::sys::to_path(program_folder) / (expo2004 ? "expo2004.cfg" : "sirware.cfg")).string();
    std::error_code ec;
    if (fs::is_regular_file(brtl::sys::to_path(settings_file), ec) && !prepare_expo(settings_file, expo2004)) return;
    // Started in its own folder; a program given without one is not started.
    if (!program_folder.empty()) {
      last_no_wait = true;
      start(argv, false, true, brtl::sys::to_path(program_folder).string());
    }
    return;
  }
  // 3. Arguments by the run mode.
  const int slot = i + 10;
  const std::string& mode = vp::version[static_cast<std::size_t>(slot - 1)];
  const char m = mode.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(mode[0])));
  if (m == 'W') {
    get_dos_arguments(slot, argv);
    if (!arguments_ok && vp::nb_dos_arg[static_cast<std::size_t>(slot - 1)] > 3) return;
  } else if (m == 'D') {
    if (!get_dos_arguments(slot, argv)) return;
    if (begins(macros::u_case(vp::user_progr_name[k]), "MCMAILLE")) {
      test_mcmaille_files();
      if (!io_ok) return;
    }
  } else {
    run_arguments = {};
  }
  // 4. A refinement program: its profile file is shown after the run.
  if (begins(macros::l_case(brtl::adjustl(vp::user_progr_help[k])), "ondrel")) {
    last_is_refinement = true;
    last_no_wait = false;
    if (!start(argv, true)) return;
    if (m == 'D') {
      const std::string& a = run_arguments[0];
      if (brtl::trim(a).empty()) return;
      vp::data_file_name = in_working_folder(a.substr(0, a.find('.')) + ".PRF");
      trace_dernier_fichier_prf();
    } else {
      get_dernier_fichier_pcr();
      if (io_ok) trace_dernier_fichier_prf();
    }
    return;
  }
  last_is_refinement = false;
  // 5. The summing and adding programs hand their result over.
  if (begins(name, "brenlax") || begins(name, "quorrel")) {
    last_no_wait = false;
    if (!start(argv, true)) return;
    if (brtl::trim(vp::vireo_folder).empty()) return;
    const std::string exchange = (brtl::sys::to_path(vp::vireo_folder) / "sum_dat.tmp").string();
    bool ok = false;
    const std::vector<std::string> lines = read_lines(exchange, ok);
    int code = 7;
    const bool quorrel = begins(name, "quorrel");
    if (!ok || lines.empty() || brtl::trim(lines[0]).empty() ||
        (quorrel && (lines.size() < 2 || !BRTL_String_Utilities::detail::read_free_int(brtl::trim(lines[1]), code))))
      return file_error(exchange, "\"READ line\" error");
    return read_and_plot(std::string(brtl::trim(lines[0])), code, true);
  }
  // 6-7. The INEL program and the peak program.
  if (begins(name, "inel") || begins(name, "tavelo")) {
    last_no_wait = false;
    if (!start(argv, true)) return;
    const std::string a(brtl::trim(run_arguments[0]));
    if (a.empty()) return;
    if (begins(name, "inel")) return read_and_plot(in_working_folder(a + ".uxd"), 9, true);
    const std::size_t dot = a.find('.');
    return read_and_plot(in_working_folder((dot == std::string::npos ? a + "." : a.substr(0, dot + 1)) + "txt"), 2,
                         false);
  }
  // 8. Any other program.
  last_no_wait = true;
  start(argv, false);
}

void select_exe_file_to_run(std::string_view kind) {
  struct Kind {
    const char* kind;
    const char* filter;
    const char* title;
    const char* log;
  };
  static const Kind kinds[] = {
      {"exe", "executable file|*|", "Select an .EXE file to run", "> Selected and launch .EXE file:"},
      {"bat", "script file|*.sh;*.bat|", "Select a script .bat file to run", "> Selected and launch .bat file:"},
      {"cmd", "Vireo command file|*.cmd|", "Select a Vireo .CMD command file to run",
       "> Selected and run Vireo command file .CMD:"}};
  const Kind* k = nullptr;
  for (const Kind& c : kinds)
    if (kind == c.kind) k = &c;
  if (!k) return;
  std::string file;
  if (!choose(file, k->title, k->filter)) return;
  std::vector<std::string> argv;
  if (kind == "bat") {
    argv = {"/bin/sh", file};
  } else if (kind == "cmd") {
    // A second Vireo runs the command file.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const std::string own(brtl::trim(own_executable));
    argv = {!own.empty() ? own : ec ? std::string("vireo") : self.string(), file};
  } else {
    argv = {file};
  }
  log(k->log);
  log(std::string(10, ' ') + file);
  last_no_wait = true;
  last_is_refinement = false;
  start(argv, false);
}

void calcul_pelkin() {
  std::string file = pelkin_input_file;
  if (!choose(file, "Select PELKIN input file:", "PELKIN input files|*.PKN;*.PKN04;*.in|")) return;
  pelkin_input_file = file;
  start_builtin(3, vp::settings.prog_pelkin, file);
}

void calcul_marlow() {
  std::string file = marlow_input_file;
  if (!choose(file, "Select MARLOW input file:", "MARLOW input files|*.INP|")) return;
  marlow_input_file = file;
  start_builtin(5, vp::settings.prog_marlow, file);
}

void calcul_garganey() {
  std::string file = garganey_input_file;
  if (!choose(file, "Select Garganey input file:", "Garganey input files|*.Garganey|")) return;
  garganey_input_file = file;
  // The program reads its input from this file of the folder it runs in.
  const std::string input = in_working_folder("garganey_inp.dat");
  if (!realwin::copy_file(file, input)) return file_error(input, "! " + file + " cannot be copied to " + input + " !");
  start_builtin(6, vp::settings.prog_garganey, "");
}

void calcul_tilwen() { start_builtin(4, vp::settings.prog_tilwen, ""); }

void test_mcmaille_files() {
  static const char* const templates[] = {"cub.hkl", "hex.hkl", "mon.hkl", "ort.hkl", "rho.hkl", "tet.hkl", "tri.hkl"};
  io_ok = true;
  for (const char* t : templates) {
    const std::string path = brtl::sys::with_separator(brtl::trim(vp::working_folder)) + t;
    std::error_code ec;
    mcmaille_hkl_exist(path, fs::is_regular_file(brtl::sys::to_path(path), ec));
    if (!io_ok) return;
  }
}

void mcmaille_hkl_exist(const std::string& path, bool exists) {
  const std::size_t sep = path.find_last_of("/\\");
  if (sep == std::string::npos) {
    io_ok = false;
    return;
  }
  if (!exists) {
    realwin::message_box("! " + path.substr(sep + 1) + " file is missing in the current directory!",
                         "Vireo message: launching McMaille", 0);
    io_ok = false;
    return;
  }
  io_ok = true;
}

}  // namespace vireo::runs
