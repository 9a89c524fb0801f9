// Start-up, the main window, the log, the status bar, exit and reset.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "brtl_format.h"
#include "brtl_remembered.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "calculations/calculations.h"
#include "exports/data_exports.h"
#include "kit_test.h"
#include "plotting/plotting.h"
#include "readers/pgf_files.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "realwin_text.h"
#include "runs/runs.h"
#include "fitting/fit_links.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/command_file.h"
#include "shell/command_line.h"
#include "shell/vireo_params.h"
#include "vireo.h"

namespace vireo {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;
using realwin::StatusItem;
using realwin::StatusKind;

namespace {

std::string clock_line() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return brtl::fmt::format_line("(a,i2.2,a,i2.2,a,i4.4,4x,a,i2.2,a,i2.2,a,i2.2)",
                                {" Date: ", tm.tm_mday, "/", tm.tm_mon + 1, "/", tm.tm_year + 1900, " Time: ",
                                 tm.tm_hour, ":", tm.tm_min, ":", tm.tm_sec});
}

// A line the user must see though the log cannot be written: in the log
// window, and on the standard error of a run without a display.
void tell(const std::string& line) {
  if (!realwin::window_exists(vp::log_window)) vp::log_window = realwin::create_text_window("Log file:");
  realwin::write_scroll_line(vp::log_window, line);
  if (command_file_without_display) std::fprintf(stderr, "vireo:%s\n", line.c_str());
}

void append_log(const std::string& line) {
  // A log whose folder refuses to be written (a shared install) is passed
  // over: the program goes on, and the run is no failure for it.  Where
  // anything else stops it (a full disk) its failed write is the run's
  // fault, said once with the system's reason.
  const std::string& log = vp::log_file_path;
  if (!log.empty() && (brtl::sys::output_can_be_opened(log, true) || brtl::sys::folder_refusal(log).empty())) {
    static std::string told;
    errno = 0;
    brtl::units::OutputFile out(log, std::ios::app);
    out.mark_listing();
    std::string why;
    if (!out) {
      why = brtl::units::last_open_failure();
    } else {
      out << line << '\n';
      if (!out.close()) why = "Error writing file " + log + ": " + std::strerror(errno != 0 ? errno : EIO);
    }
    if (!why.empty() && told != log) tell(" " + why + ": the log is not kept");
    if (!why.empty()) told = log;
  }
  if (!realwin::window_exists(vp::log_window)) vp::log_window = realwin::create_text_window("Log file:");
  realwin::write_scroll_line(vp::log_window, line);
}

}  // namespace

int write_log_file(std::string_view text) {
  const std::string t(brtl::trim_right(text));
  if (t.empty()) {
    append_log(" ");
  } else if (t[0] == '>') {
    append_log(" ");
    append_log(t);
  } else {
    append_log(t);
  }
  return 0;
}

void log_when_on(std::string_view text) {
  if (vp::settings.log_switch) write_log_file(text);
}

void write_log_header() {
  const std::string stars = " " + std::string(42, '*');
  auto framed = [](std::string_view text) {
    // " *" then the text centred up to the closing "*" in column 43.
    const std::size_t inner = 40;
    const std::size_t left = (inner - text.size()) / 2;
    return " *" + std::string(left, ' ') + std::string(text) + std::string(inner - left - text.size(), ' ') + "*";
  };
  write_log_file(" ");
  write_log_file(" ");
  for (const std::string& l : {stars, framed("Vireo"), std::string(" *  a graphic tool for powder diffraction *"),
                               framed("the Ondrel Suite developers"), framed("Ondrel Suite laboratories"), stars})
    write_log_file(l);
  write_log_file(" ");
  write_log_file(clock_line());
  write_log_file(" ");
}

int general_status_bar() {
  menu_module::status_bar = {{StatusKind::date, 0.1f, ""},      {StatusKind::time, 0.1f, ""},
                             {StatusKind::num_lock, 0.1f, ""},  {StatusKind::caps_lock, 0.1f, ""},
                             {StatusKind::text, 0.3f, " "},     {StatusKind::text, 0.3f, " "}};
  return 0;
}

int new_status() {
  menu_module::status_bar = {{StatusKind::text, 0.5f, "Mouse: Left : select point / Right: Valid & exit"},
                             {StatusKind::text, 0.25f, " "},
                             {StatusKind::text, 0.25f, " "}};
  return 0;
}

int clear_status() {
  menu_module::status_bar = {{StatusKind::text, 0.5f, " "}, {StatusKind::text, 0.25f, " "}, {StatusKind::text, 0.25f, " "}};
  return 0;
}

int introduction_proc(int) {
  realwin::start_autopaint(vp::settings.screen_color);
  const int colour = vp::settings.text_color;
  realwin::write_text("Vireo,", 0.5f, 0.3f, 0.09f, true, colour);
  realwin::write_text("a graphic tool for powder diffraction", 0.5f, 0.5f, 0.04f, true, colour);
  realwin::write_text(std::string("[Version: ") + release_date + "]", 0.5f, 0.7f, 0.03f, false, colour);
  return 0;
}

void effacer_ecran() {
  vp::nav_flag = vp::hkl_flag = vp::prf_flag = vp::dist_flag = true;
  modif_powder_toolbar();
  modif_toolbar("hkl");
  modif_toolbar("prf");
  modif_toolbar("dist");
  set_powder_toolbar();
}

std::string work_folder() {
  if (!brtl::trim(vp::working_folder).empty()) return std::string(brtl::trim(vp::working_folder));
  std::error_code ec;
  return fs::current_path(ec).string();
}

void write_folder_file(bool at_exit) {
  if (brtl::trim(vp::vireo_folder).empty()) return;
  std::error_code ec;
  const fs::path path = fs::absolute(fs::path(vp::vireo_folder) / "vireo.dir", ec);
  // A program folder that refuses to be written (a shared install) does
  // not remember the working folder: the log says so once, the run goes
  // on.  Anything else that stops the write (a full disk) is the run's
  // fault, with the system's reason.
  static std::string told;
  auto say_once = [&](const std::string& line) {
    if (told != path.string()) write_log_file(line);
    told = path.string();
  };
  if (const std::string passed = brtl::sys::not_remembered(path, "the working folder"); !passed.empty()) {
    say_once(" " + passed);
    return;
  }
  const std::string last(brtl::trim_right(vp::last_file_name));
  std::string first = work_folder();
  std::string second = last;
  if (at_exit && !last.empty()) {
    std::string name, folder;
    macros::get_name_directory(last, name, folder);
    first = folder.empty() ? first : folder;
    second = name;
  }
  // The folder and the file's name are free text.
  brtl::units::MarkedText text;
  text.add_text(brtl::trim_right(first)).add("\n");
  if (!last.empty()) text.add_text(second).add("\n").add(brtl::fmt::format_line("(i4)", {vp::format_code}) + "\n");
  std::string why;
  if (brtl::sys::replace_file(path, text.str(), brtl::sys::Written::Data, text.parts(), &why)) return;
  brtl::units::note_write_failure(path.string(), why);
  const std::string line = " " + path.string() + " cannot be written (" + why + "): the working folder is not remembered";
  if (told != path.string() && command_file_without_display) std::fprintf(stderr, "vireo:%s\n", line.c_str());
  say_once(line);
  if (at_exit)
    realwin::message_box(" Vireo.dir can not be updated: please check the file properties !!\n" + line, "Vireo message: ",
                         0);
}

int shutdown_check(int window) {
  vp::dialog_confirmed = 1;
  if (window == menu_module::main_window && !vp::settings.skip_exit_message) {
    if (realwin::message_box("Do you really want to quit Vireo?", "Vireo message: ", 36) != 6) {
      vp::dialog_confirmed = 0;
      return 0;
    }
  }
  // No temporary files of fixed names are removed from the current folder:
  // this build writes none there, and a user's files of those names stay.
  if (plotting::nb_background_points != 0) exports::save_background_points();
  if (plotting::nb_selected_points != 0) exports::save_selected_points();
  write_folder_file(true);
  if (vp::pattern_count > 0) readers::save_as_pgf("last");
  if (vp::settings.log_switch) {
    write_log_file("> Quit Vireo");
    write_log_file(clock_line());
    write_log_file(" ");
  }
  return 1;
}

void definition_couleurs() {
  vp::pattern = vp::set_pattern;
  vp::PRF_pattern = vp::set_PRF_pattern;
  vp::QFW_pattern = vp::set_QFW_pattern;
  vp::MIC_pattern = vp::set_MIC_pattern;
}

int init_param() {
  const auto vireo = vp::vireo_folder_known;
  (void)vireo;
  vp::log_file_path = vp::vireo_folder.empty() ? std::string("vireo.log")
                                               : (fs::path(vp::vireo_folder) / "vireo.log").string();
  vp::command_line_mode = vp::command_file_mode = false;
  vp::redo_command.clear();
  vp::redo_argv.clear();
  vp::redo_folder.clear();
  readers::gsas_x_choice = 0;
  // A series of result files starts again with the next one read.
  readers::prf_series_mode = readers::prf_list_made = false;
  readers::series_count = readers::prf_list_index = readers::prf_list_count = readers::cif_block_index = 0;
  readers::pgf_texts_loaded = false;
  calculations::last_centroid = {};
  readers::pgf_text_pattern = 0;
  readers::sc_scan_mode = readers::multi_scan_file = false;
  vp::pattern_count = vp::plotted_count = vp::selected_pattern = 0;
  vp::calculation_result = false;
  vp::global_success = false;
  vp::format_code = 1;
  vp::x_space = 1;
  vp::constant_wavelength = true;
  vp::time_of_flight = vp::energy = false;
  vp::y_linear = true;
  vp::y_log = vp::y_sqrt = vp::y_q2 = false;
  vp::powder_toolbar_active = true;
  vp::data_file_name.clear();
  vp::last_file_name.clear();
  vp::error_bars = false;
  vp::same_for_all = vp::one_pattern = false;
  vp::section_plotted = {};
  vp::nb_sections = 0;
  exports::reset_export_state();
  runs::reset_state();
  return 0;
}

int load_setting_file() {
  std::string name = vp::settings_file;
  if (!realwin::get_open_file_name(name, "Select a Vireo setting file:", work_folder(), "Vireo settings file|*.set|",
                                   true))
    return 0;
  vp::settings_file = name;
  reinitialisation();
  fit_links::resolution_at_start();
  return 0;
}

int reinitialisation() {
  if (!brtl::trim(vp::working_folder).empty() && !brtl::trim(vp::vireo_folder).empty()) write_folder_file(false);
  effacer_ecran();
  read_dimensions();
  vp::deallocate_arrays();
  get_dimensions_arrays();
  if (!vp::allocate_arrays()) brtl::stop(1);
  init_param();
  vp::same_for_all = vp::one_pattern = vp::x_space_by_hand = false;
  read_vireo_set(0);
  definition_couleurs();
  vp::help_files = vp::settings.help;
  general_status_bar();
  realwin::set_status_bar(menu_module::status_bar);
  redefinition_menus();
  set_powder_toolbar();
  return 0;
}

void rw_main() {
  menu_definition();
  general_status_bar();
  powder_toolbar_definition();
  single_crystal_toolbar_definition();
  vp::nav_flag = true;
  const vp::Settings& s = vp::settings;
  menu_module::main_window =
      realwin::create_main_window("Vireo [Ondrel Suite laboratories]", menu_module::menu_bar, menu_module::status_bar,
                                  menu_module::powder_toolbar, s.win_x, s.win_y, s.win_w, s.win_h, introduction_proc,
                                  shutdown_check);
  vp::powder_toolbar_active = true;
  if (s.log_switch) write_log_header();
  if (!vp::command_line_mode) realwin::realwin_loop(rw_control);
}

namespace {

// A display to open windows on: an X or Wayland display, or a platform the
// environment names (the offscreen one of the tests, for instance).
bool display_present() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

void say_on_standard_error(std::string_view text) {
  std::fprintf(stderr, "vireo: %.*s\n", static_cast<int>(text.size()), text.data());
}

// The faults of the settings read at the start, on the standard error or
// in a box.
void say_settings_faults(bool on_standard_error) {
  if (settings_faults_pending.empty()) return;
  const std::string faults = std::move(settings_faults_pending);
  settings_faults_pending.clear();
  if (on_standard_error)
    say_on_standard_error(faults);
  else
    realwin::message_box(faults, "Vireo message:", 0);
}

// Without a display the program runs on the kit's offscreen platform; its
// boxes then write their texts to the standard error instead of waiting
// for an answer that cannot come.
void box_on_standard_error(const std::string& what) {
  const std::string_view unanswered = "message box without a queued answer: ";
  std::string_view text = what;
  if (text.starts_with(unanswered)) text.remove_prefix(unanswered.size());
  say_on_standard_error(text);
}

}  // namespace

namespace {

int run_vireo(int argc, char** argv) {
  const bool display = display_present();
  if (!display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  realwin::initialize_realwin();
  if (!display) kit::test::set_failure_hook(box_on_standard_error);
  command_file_without_display = !display;
  // The settings tell what a command file is; the message of a missing
  // program folder waits until then.
  environment_message_deferred = true;
  environment_message_pending = false;
  settings_faults_pending.clear();
  read_dimensions();
  if (!vp::allocate_arrays() || !vp::allocate_tmp_arrays()) {
    environment_message_deferred = false;
    // The limits' lines that gave the failure are said with it.
    say_settings_faults(!display);
    return 1;
  }
  init_param();
  read_vireo_set(1);
  environment_message_deferred = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc && argv; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  const bool command_file_start = command_file_argument(words);
  if (environment_message_pending) {
    environment_message_pending = false;
    // A command file runs without waiting on a box.
    if (command_file_start || !display)
      say_on_standard_error(environment_message);
    else
      realwin::message_box(environment_message, "Vireo message:", 0);
  }
  say_settings_faults(command_file_start || !display);
  if (!display && !command_file_start) {
    const std::string ext(brtl::trim(vp::settings.command_file_extension));
    say_on_standard_error("no display: the window needs one (set DISPLAY); without a display only a command file (" +
                          ext + ") runs");
    return 1;
  }
  fit_links::connect();
  fit_links::resolution_at_start();
  vp::help_files = vp::settings.help;
  definition_couleurs();
  // A command file whose line failed is not a success.
  if (ligne_commande(words)) return command_file_status();
  if (!vp::command_line_mode) rw_main();
  return 0;
}

}  // namespace

// A file that could not be written during the run (an export's open, write
// or close) ends it with status 1, whatever the window showed.
int vireo_main(int argc, char** argv) { return brtl::units::end_status(run_vireo(argc, argv)); }

}  // namespace vireo
