// The refinement run: the PCR file chosen and prepared, the refinement
// program started and waited for, its status file, the profile file of
// the job plotted, the editors and the structure viewer after the run.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "BRTL_String_Utilities_words.h"
#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "calculations/hkl.h"
#include "plotting/plotting.h"
#include "readers/dialogs.h"
#include "readers/readers.h"
#include "readers/results.h"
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

constexpr const char* info_title = "Vireo message:";

// getline removes only the line feed, so a file with CR LF line ends would keep a carriage return
// that spoils comparisons and names. One is removed at most, and an empty line is left as it is.
std::string without_cr(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The first integer of a text (free format).
bool first_int(std::string_view text, int& v) {
  const std::string t = brtl::adjustl(std::string(text));
  // Only the text up to the first blank, tab or comma is converted: "2, 7 5" gives "2". Without a
  // separator the whole text is taken.
  std::size_t end = t.find_first_of(" \t,");
  return BRTL_String_Utilities::detail::read_free_int(t.substr(0, end), v);
}

// The two lines of the refinement program's folder file.
bool read_folder_file(std::string& folder, std::string& code) {
  brtl::units::InputFile in(brtl::sys::to_path(vp::ondrel_folder_file));
  // The refinement program's memory of its last job, written again here.
  brtl::units::not_an_input(vp::ondrel_folder_file);
  std::string l1, l2;
  // Both lines must be there before either output is assigned, so on failure the caller's strings
  // keep their values.
  if (!in || !std::getline(in, l1) || !std::getline(in, l2)) return false;
  folder = std::string(brtl::trim(without_cr(l1)));
  code = std::string(brtl::trim(without_cr(l2)));
  return true;
}

// The settings' program of built-in slot b (0 the refinement program, 2
// the editor, 7 the PCR editor).
int builtin_slot(int b) { return vp::program_slot[static_cast<std::size_t>(b)]; }

// Starts an editor-like program on a file without waiting; false (with the
// box) when it could not start.
bool start_on_file(const std::string& setting, int slot, const std::string& file, const char* tail) {
  std::vector<std::string> argv = program_words(setting);
  // An empty setting returns false without a box, since there is no command to name.
  if (argv.empty()) return false;
  if (console_mode(slot)) get_dos_arguments(slot, argv);
  argv.push_back(file);
  // Reporting is switched off because the box below names the command; start stores redo_command
  // before it spawns, so the text is there even after a failure.
  if (start(argv, false, false)) return true;
  realwin::message_box("Program can not be launched : Is " + vp::redo_command + tail, "Vireo warning :", 0);
  return false;
}

// The status text of the status file and whether it could be read.
std::string status_file() {
  // The environment variable is read at each call; when it is unset or blank the status file is
  // looked for in the current directory.
  const auto folder = brtl::env::get("ONDREL");
  const std::string f = folder ? std::string(brtl::trim(*folder)) : std::string();
  return f.empty() ? std::string("ondrel.tmp") : (brtl::sys::to_path(f) / "ondrel.tmp").string();
}

// Filled by lecture_ondrel_tmp and read by waiting_box for its message, so it always belongs to
// the latest reading.
std::string status_line;  // the first line of the status file last read

// The header scan of a PCR file: the NPATT line and the job code.  False
// (reported, or silently at the end of the file) when the run cannot go on.
bool scan_header(const std::string& file, int& job) {
  // The name is lower case; the file may be written otherwise.
  brtl::units::InputFile in(brtl::sys::to_path(brtl::sys::resolve_file_name(file)));
  if (!in) {
    file_error(file, "\"OPEN file\" error");
    return false;
  }
  std::string line;
  // The first line is read but not examined; a file without one is reported as a read error.
  if (!std::getline(in, line)) {
    file_error(file, "\"READ line\" error");
    return false;
  }
  // The first line is already behind, so the count starts at 1 and the messages give true line
  // numbers of the file.
  int number = 1;
  while (std::getline(in, line)) {
    ++number;
    line = without_cr(line);
    // These marks count only in the first column; the same text after a blank is taken for the job
    // line.
    if (line.rfind("!", 0) == 0 || line.rfind("W_PAT", 0) == 0) continue;
    if (line.rfind("NPATT", 0) == 0) {
      // The text after the five letters of the keyword is converted, so "NPATT 2 1" sets npatt to
      // 2. The scan then goes on, as the job line is still to come.
      if (!first_int(line.substr(5), npatt)) {
        file_error(file, "! Unreadable NPATT line " + std::to_string(number) + ": " + line + " !");
        return false;
      }
      multi_pattern = true;
      continue;
    }
    // A blank line before the job line ends the scan without a box, and run_ondrel stops there.
    if (brtl::trim(line).empty()) return false;
    // The first line that is neither skipped, NPATT nor blank is the job line; its first integer
    // is the code, and nothing after it is read.
    if (!first_int(line, job)) {
      file_error(file, "! Unreadable job line " + std::to_string(number) + ": " + line + " !");
      return false;
    }
    return true;
  }
  return false;
}

// The data file of the job: the first existing one of the usual names, or
// the user's choice; "" for none; false when the choice was cancelled.
bool find_data_file(const std::string& code, std::string& data) {
  data.clear();
  // The order decides when several files exist: with both job.uxd and job.int present, job.uxd is
  // taken.
  static const char* const endings[] = {".dat", ".uxd", ".int", "1.int", ".acq", ".udf", ".csv", ".xrdml"};
  for (const char* e : endings) {
    const std::string found = brtl::sys::resolve_file_name(in_working_folder(code + e));
    if (exists(found)) {
      // For a "1.int" file the name stays empty though the search succeeds, so the refinement
      // program is started with the job code alone.
      if (std::string_view(e) != "1.int") data = fs::path(found).filename().string();
      return true;
    }
  }
  std::string file;
  if (!realwin::get_open_file_name(file, "Select Ondrel data file", work_folder(),
                                   "data files|*.dat; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|", true))
    return false;
  // A file from another folder moves the working folder there; run_ondrel writes the folder file
  // afterwards and so records the new one.
  std::string folder;
  macros::get_name_directory(file, data, folder);
  if (!folder.empty()) vp::working_folder = folder;
  return true;
}

// Appends a dated copy of the PCR file to the job's history, "job_pcr_history.lst" for the code
// "job". Failures are reported here but do not stop the run, as nothing is returned.
void write_history(const std::string& code, const std::string& pcr) {
  const std::string history = in_working_folder(code + "_pcr_history.lst");
  brtl::units::OutputFile out(brtl::sys::to_path(history), std::ios::app);
  out.mark_listing();
  if (!out) {
    file_error(history, "\"OPEN file\" error");
    return;
  }
  const std::string rule = "!" + std::string(80, '#');
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  // tm_mon counts from 0 and tm_year from 1900, so 2 and 121 are printed as 03 and 2021.
  out << rule << '\n'
      << brtl::fmt::format_line("(a,i2.2,a,i2.2,a,i4,4x,a,i2.2,a,i2.2,a,i2.2)",
                                {"! Date: ", now.tm_mday, "/", now.tm_mon + 1, "/", now.tm_year + 1900, " Time: ",
                                 now.tm_hour, ":", now.tm_min, ":", now.tm_sec})
      << '\n'
      << rule << '\n';
  brtl::units::InputFile in(brtl::sys::to_path(brtl::sys::resolve_file_name(pcr)));
  // If the PCR file cannot be opened the loop is skipped, but the closing rule is still written,
  // so the entry stays delimited.
  if (!in) file_error(pcr, "\"OPEN PCR file\" error");
  // Each line is cut to 256 characters before its trailing blanks go.
  for (std::string line; in && std::getline(in, line);) out << brtl::trim_right(without_cr(line).substr(0, 256)) << '\n';
  out << rule << '\n';
}

}  // namespace

// The steps depend on one another: the folder is settled before the dialog, the PCR name before
// the header scan, the scan before the data file, and the folder file is written before the
// program starts. Any failure or cancelled dialog returns at once, before the program is started.
void run_ondrel() {
  io_ok = true;
  // 1-2. The folder of the last job.
  if (vp::ondrel_folder_known) {
    // A known but absent folder file is no error: the working folder stays as it is. One that
    // exists but has no first line ends the run.
    if (exists(vp::ondrel_folder_file)) {
      brtl::units::InputFile in(brtl::sys::to_path(vp::ondrel_folder_file));
      brtl::units::not_an_input(vp::ondrel_folder_file);
      std::string line;
      if (!std::getline(in, line)) {
        file_error(vp::ondrel_folder_file, "\"READ line\" error");
        return;
      }
      vp::working_folder = std::string(brtl::trim(without_cr(line)));
    }
  } else {
    realwin::message_box("No ONDREL environment variable has been defined:", info_title, 0);
  }
  if (vp::settings.follow_tjqx_folder) get_tjqx_working_directory();
  // 4-5. The PCR file.
  std::string chosen;
  if (!realwin::get_open_file_name(chosen, "Select Ondrel input file", work_folder(), "PCR files|*.PCR;*.NEW|", true))
    return;
  // `name` goes to lower case below for the job's names, while `chosen` keeps the spelling on
  // disk, which the copy of a .new file needs on a case-sensitive file system.
  std::string name, folder;
  macros::get_name_directory(chosen, name, folder);
  if (!folder.empty()) vp::working_folder = folder;
  // 6-7. Lower case; a .new file becomes the job's .pcr file.
  macros::lower_case(name);
  // redo copies only when both names are set, so clearing them keeps it from copying the files of
  // an earlier job.
  last_new_file.clear();
  last_pcr_file.clear();
  // The last three characters are compared without their dot; a shorter name is taken whole, as
  // size() - 3 would wrap around.
  const std::string tail = name.size() >= 3 ? name.substr(name.size() - 3) : name;
  if (tail == "new") {
    // The cut is at the first dot, as for the job code further down: "job.a.new" gives "job.pcr"
    // and the code "job".
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
      realwin::message_box("Incorrect Ondrel input file: " + name + " has no \".\" to give its .pcr file name",
                           info_title, 0);
      return;
    }
    const std::string pcr = name.substr(0, dot + 1) + "pcr";
    // The copy must succeed before anything is remembered; going on after a failure would refine
    // whatever the old .pcr file holds.
    if (!realwin::copy_file(chosen, in_working_folder(pcr))) {
      file_error(in_working_folder(pcr), "! " + chosen + " cannot be copied to " + pcr + " !");
      return;
    }
    // The pair is kept for redo, which copies the .new file over the .pcr file again before each
    // repeat.
    last_new_file = chosen;
    last_pcr_file = in_working_folder(pcr);
    last_copies_new = true;
    pcr_file_name = pcr;
    if (vp::settings.copy_new_to_pcr_box)
      realwin::message_box("Ondrel input file .NEW is copied to .PCR file before launching Ondrel", info_title, 0);
  } else if (tail == "pcr") {
    pcr_file_name = name;
  } else {
    // The last three characters are replaced, so "job.dat" gives "job.pcr". Whether that file
    // exists shows only in scan_header, which reports one it cannot open. The cut at 207
    // characters shortens the message, not the name used.
    const std::string stem = name.substr(0, name.size() - std::min<std::size_t>(3, name.size()));
    realwin::message_box("Incorrect Ondrel input file: the corresponding " + stem.substr(0, 207) +
                             "PCR file will be used",
                         info_title, 0);
    last_copies_new = false;
    // The refinement program reads the PCR file of the job: so does the scan.
    pcr_file_name = stem + "pcr";
  }
  // 8-9. The job code and the header.
  const std::string code = pcr_file_name.substr(0, pcr_file_name.find('.'));
  int job = 0;
  // scan_header sets these two only when it meets an NPATT line, so they are cleared first or a
  // single-pattern job would inherit them.
  multi_pattern = false;
  npatt = 0;
  if (!scan_header(in_working_folder(pcr_file_name), job)) return;
  // 10. The data file.
  std::string data;
  // For job codes 2, 3 and -3, and for several patterns, no data file is looked for: `data` stays
  // empty and is not passed on. Any other code, such as 0, needs a file or the user's choice.
  if (!(job == 2 || job == 3 || job == -3 || multi_pattern) && !find_data_file(code, data)) return;
  // 11. The folder file.
  if (vp::ondrel_folder_known && exists(vp::ondrel_folder_file)) {
    // Only a folder file that already exists is rewritten. The order, folder first and code
    // second, is the one read_folder_file expects after the run.
    brtl::units::OutputFile out(brtl::sys::to_path(vp::ondrel_folder_file), std::ios::trunc);
    if (!out) {
      file_error(vp::ondrel_folder_file, "\"OPEN file\" error");
      return;
    }
    // The folder and the job's code are free text.
    out.text(brtl::trim(vp::working_folder)) << '\n';
    out.text(code) << '\n';
  }
  // 12. The history.
  if (vp::settings.pcr_history) write_history(code, in_working_folder(pcr_file_name));
  // 13-14. The start, waited for.
  // The whole setting (up to its comment) is the program: its folder may
  // hold blanks.
  std::vector<std::string> argv = program_of_setting(vp::settings.prog_ondrel);
  if (argv.empty()) return;
  const int slot = builtin_slot(0);
  if (console_mode(slot)) get_dos_arguments(slot, argv);
  // The job code follows any arguments asked for in console mode, and the data file, if there is
  // one, comes last.
  argv.push_back(code);
  if (!data.empty()) argv.push_back(data);
  // start leaves this flag alone when it waits and clears it when it does not; redo reads it to
  // decide whether the results are shown after a repeat.
  last_is_refinement = true;
  last_no_wait = false;
  if (!start(argv, true, false)) {
    realwin::message_box("Ondrel can not be launched : Is " + vp::redo_command + " really exists?", "Vireo warning :", 0);
    return;
  }
  // Only a negative status stops here, so nothing is plotted after an abnormal end; redo makes the
  // same test.
  if (waiting_box() < 0) return;
  after_ondrel();
}

// Does what the settings ask for after a refinement, for a first run and for redo alike: the plot,
// then an editor, then the structure viewer.
void after_ondrel() {
  // Turns false when the last job cannot be found; that skips the editors but not the viewer at
  // the end.
  bool go_on = true;
  if (vp::settings.after_plot_prf) {
    if (vp::ondrel_folder_known) {
      get_dernier_fichier_pcr();
      if (io_ok)
        trace_dernier_fichier_prf();
      else
        go_on = false;
    } else {
      realwin::message_box("No ONDREL environment variable defined : PRF file cannot be displayed !", info_title, 0);
    }
  }
  if (go_on && io_ok) {
    if (vp::settings.after_edit_pcr || vp::settings.after_edit_new) {
      std::string file(brtl::trim(pcr_file_name));
      if (file.empty()) return;
      // The name is bare when run_ondrel set it and carries the folder once
      // get_dernier_fichier_pcr has rebuilt it, so the working folder is added only to a relative
      // one.
      if (brtl::sys::to_path(file).is_relative()) file = in_working_folder(file);
      const auto missing = [](const std::string& f) {
        realwin::message_box("! " + f + " doesn't exist !", "Vireo_message", 0);
      };
      // This return and those below leave the whole method, so the structure viewer is not started
      // either.
      if (vp::settings.after_edit_pcr && !exists(file)) return missing(file);
      // With both edit settings on, the PCR file must exist but the .new file is the one opened:
      // "job.pcr" becomes "job.new".
      if (vp::settings.after_edit_new) {
        const std::size_t dot = file.rfind('.');
        file = (dot == std::string::npos ? file : file.substr(0, dot)) + ".new";
        if (!exists(file)) return missing(file);
      }
      // The editor is started without waiting, which makes it the command that redo repeats.
      if (!start_on_file(vp::settings.prog_edit, builtin_slot(2), file, " command correct ?")) return;
    } else if (vp::settings.after_quillet) {
      std::string file(brtl::trim(pcr_file_name));
      if (brtl::sys::to_path(file).is_relative()) file = in_working_folder(file);
      if (!start_on_file(vp::settings.prog_quillet, builtin_slot(7), file, " really exists?"))
        return;
    }
  }
  if (vp::settings.after_draw) launch_jqx_studio("auto");
}

// Rebuilds the names of the last job from the folder file and sets io_ok only when that worked, so
// callers must test io_ok before they plot. It does not check that the files exist.
void get_dernier_fichier_pcr() {
  io_ok = false;
  std::string folder, code;
  if (!exists(vp::ondrel_folder_file) || !read_folder_file(folder, code)) return;
  // A folder of 256 characters or more is refused without a box; io_ok is still false at this
  // point.
  if (folder.size() >= 256) return;
  folder = brtl::sys::with_separator(folder);
  pcr_file_name = folder + code + ".pcr";
  io_ok = true;
  const std::size_t dot = pcr_file_name.rfind('.');
  // The dot is always found, as ".pcr" has just been added. Folder "/data" and code "job" give
  // "/data/job.PRF", or "/data/job_1.PRF" when NPATT announced more than one pattern.
  vp::data_file_name = pcr_file_name.substr(0, dot) + (npatt > 1 && multi_pattern ? "_1.PRF" : ".PRF");
  last_prf_file = vp::data_file_name;
}

// Plots the profile file named in data_file_name, which the caller must have set. When the file
// does not exist the present plot stays untouched.
void trace_dernier_fichier_prf() {
  const std::string file = brtl::sys::resolve_file_name(vp::data_file_name);
  if (exists(file)) {
    // The run's state outlives the reset of the plot.
    const std::string pcr = pcr_file_name, prf = last_prf_file, new_file = last_new_file, pcr_file = last_pcr_file;
    // These are copies, not references, so they keep their values through the reset. Further state
    // that must outlive it needs both a copy here and an assignment below.
    const int patterns = npatt;
    const bool multi = multi_pattern, refinement = last_is_refinement, no_wait = last_no_wait,
               copies = last_copies_new, box = vp::settings.copy_new_to_pcr_box, toolbar = vp::powder_toolbar_active;
    const std::string redo = vp::redo_command, redo_folder = vp::redo_folder;
    const std::vector<std::string> redo_argv = vp::redo_argv;
    reinitialisation();
    pcr_file_name = pcr;
    last_prf_file = prf;
    last_new_file = new_file;
    last_pcr_file = pcr_file;
    npatt = patterns;
    multi_pattern = multi;
    last_is_refinement = refinement;
    last_no_wait = no_wait;
    last_copies_new = copies;
    vp::settings.copy_new_to_pcr_box = box;
    vp::powder_toolbar_active = toolbar;
    vp::redo_command = redo;
    vp::redo_folder = redo_folder;
    vp::redo_argv = redo_argv;
    // Set after the reset and from the local name, so the reader finds the resolved file whatever
    // the reset did to the shared names.
    vp::data_file_name = vp::last_profile_file = file;
    vp::format_code = 101;
    // A run of several patterns writes root_1.PRF, root_2.PRF, ...: the
    // series the PRF buttons step through.
    if (patterns > 1 && multi) {
      readers::prf_series_mode = true;
      readers::series_count = patterns;
      // The series starts at 1 because get_dernier_fichier_pcr chose the "_1.PRF" file.
      readers::prf_list_index = 1;
    }
    update_toolbar_redo(vp::redo_command);
    readers::load_result_family();
    readers::close_reading_data_box();
    // Only a file that was read is drawn; the menus are refreshed in both cases, since the reset
    // has changed what they describe.
    if (readers::read_ok) {
      plotting::zoom_on = plotting::keep_plot_limits = false;
      vp::powder_toolbar_active = true;
      if (npatt > 1 && !vp::prf_flag) modif_toolbar("prf");
      plotting::dessin();
    }
    modification_menus();
  }
  // This menu item is enabled even if no profile file was found.
  set_item_state(703, realwin::item_enabled);
}

// Gives 1 for a normal end, 0 for a waiting program or no status file, and -1 for anything else.
void lecture_ondrel_tmp(int& status) {
  status = 0;
  status_line.clear();
  const std::string file = status_file();
  std::error_code ec;
  // With no file the status is 0, which waiting_box does not report, so the steps after the run
  // still take place.
  if (!fs::exists(brtl::sys::to_path(file), ec)) return;
  brtl::units::InputFile in(brtl::sys::to_path(file));
  // The refinement program's status file, into which a stop is written.
  brtl::units::not_an_input(file);
  std::string line;
  if (!in || !std::getline(in, line)) {
    // An unreadable or empty status file tells no normal end.
    status = -1;
    // This text stands in for the missing line in the box and the log of waiting_box.
    status_line = "(no readable status line)";
    return;
  }
  status_line = std::string(brtl::trim(without_cr(line).substr(0, 256)));
  // The whole trimmed line must match, capitals included; a longer or differently written one
  // counts as an abnormal end.
  if (status_line == "WAITING COMMAND")
    status = 0;
  else if (status_line == "NORMAL END OF ONDREL")
    status = 1;
  else
    status = -1;
}

// Reads the status once and does not wait itself: the callers have already waited in the start of
// the program. A negative status is shown and logged, and the status is returned for the caller to
// decide.
int waiting_box() {
  int status = 0;
  lecture_ondrel_tmp(status);
  if (status < 0) {
    realwin::message_box("! Ondrel ended abnormally: " + status_line + " (" + status_file() + ") !", info_title, 0);
    log(" => Ondrel ended abnormally: " + status_line);
  }
  return status;
}

// Puts the waiting text in the status file and returns the status read back: 0 when the text is
// found there, -1 when the file cannot be opened for writing.
int stop_refinement_dialog_box() {
  {
    // The inner block ends the life of the stream, so the line is out in the file before it is
    // read again below.
    brtl::units::OutputFile out(brtl::sys::to_path(status_file()), std::ios::trunc);
    if (!out) {
      file_error(status_file(), "\"OPEN file\" error");
      return -1;
    }
    out << "WAITING COMMAND\n";
  }
  int status = 0;
  lecture_ondrel_tmp(status);
  return status;
}

// Mode "auto" opens the job's file without a question, or does nothing if a derived name has no
// file; any other mode lets the user choose.
void launch_jqx_studio(std::string_view mode) {
  std::string code;
  if (vp::ondrel_folder_known && exists(vp::ondrel_folder_file)) {
    std::string folder;
    if (!read_folder_file(folder, code)) {
      file_error(vp::ondrel_folder_file, "\"READ line\" error");
      return;
    }
    // The folder of the last job becomes the working folder, in which the name derived below is
    // placed.
    vp::working_folder = brtl::sys::with_separator(folder);
  }
  // A name already held in qod_file_name wins over the derived one. The code "sample" gives
  // "sample1.qod"; without a folder file the code is empty and the name is "1.qod".
  const bool derived = brtl::trim(qod_file_name).empty();
  if (derived) qod_file_name = in_working_folder(code + "1.qod");
  if (mode == "auto") {
    if (derived && !exists(qod_file_name)) return;
  } else {
    if (derived && !exists(qod_file_name)) {
      // The derived name is dropped, so a later call derives it afresh, and the viewer is started
      // with no file.
      qod_file_name.clear();
      if (!start(program_words("jqx_studio"), false, false))
        realwin::message_box("Program can not be launched : Is 'jqx_studio' really exists?", "Vireo warning :", 0);
      return;
    }
    // The dialog works on a copy, so a cancel leaves qod_file_name as it was.
    std::string file = qod_file_name;
    if (!realwin::get_open_file_name(file, "Select Jqx_studio file", work_folder(), "QOD files for Jqx_studio|*.QOD|",
                                     true))
      return;
    qod_file_name = file;
  }
  std::vector<std::string> argv = program_words("jqx_studio");
  argv.push_back(std::string(brtl::trim(qod_file_name)));
  start(argv, false);
}

// Looks for one keyword, "CELL", "WAVE" or "SPACE_GROUP", and stops at its first match. True means
// that the values were taken over; false is silent when the keyword is not found and comes with a
// box when a line is unreadable.
bool read_pcr_file(const std::string& file, std::string_view keyword) {
  brtl::units::InputFile in(brtl::sys::to_path(file));
  if (!in) {
    file_error(file, "\"OPEN file\" error");
    return false;
  }
  std::string previous;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = without_cr(line);
    // Cell and wavelength values stand on the line below their "!" heading, so the heading is
    // looked for in the previous line; the space group is marked on its own line.
    const std::string low = macros::l_case(previous);
    const std::string here = macros::l_case(line);
    if (keyword == "SPACE_GROUP" && here.find("<--space group symbol") != std::string::npos) {
      // The position found in the lower-case text cuts the original line, so the symbol keeps its
      // capitals: "P m -3 m  <--Space group symbol" gives "P m -3 m".
      pcr_space_group = std::string(brtl::trim(line.substr(0, here.find("<--"))));
      std::string why;
      if (!calculations::take_pcr_space_group(pcr_space_group, why)) {
        file_error(file, "! Unknown space group on line " + std::to_string(number) + ": " + pcr_space_group + " (" +
                             why + ") !");
        return false;
      }
      return true;
    }
    // A heading such as "! a b c alpha beta gamma" makes the next line the cell; a heading without
    // both angle names is passed over.
    const bool cell = keyword == "CELL" && low.rfind("!", 0) == 0 && low.find("alpha") != std::string::npos &&
                      low.find("gamma") != std::string::npos;
    const bool wave = keyword == "WAVE" && low.rfind("!", 0) == 0 && low.find("lambda1") != std::string::npos;
    if (cell || wave) {
      std::vector<double> v;
      readers::free_values(line, v);
      // The cell needs six values and the wavelength one; further numbers on the line are ignored.
      if (v.size() < (cell ? 6u : 1u)) {
        file_error(file, "! Unreadable " + std::string(keyword) + " line " + std::to_string(number) + ": " + line + " !");
        return false;
      }
      // The values become the program's cell and wavelength, those the hkl
      // dialog shows, where each is one (finite, above 1e-6).
      const std::size_t count = cell ? 6 : 1;
      // Values above 1e6 are refused as well. All of them are tested before any is stored, so a
      // bad line leaves the former cell or wavelength whole.
      for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(v[i]) || v[i] < 1e-6 || v[i] > 1e6) {
          file_error(file, "! Unreadable " + std::string(keyword) + " line " + std::to_string(number) + ": " + line + " !");
          return false;
        }
      if (cell) {
        for (std::size_t i = 0; i < 6; ++i) pcr_cell[i] = static_cast<float>(v[i]);
        // The dialog's cell and the general cell are set together, so the two agree after a PCR
        // file is read.
        calculations::cell_params = calculations::hkl_cell = pcr_cell;
      } else {
        pcr_wavelength = static_cast<float>(v[0]);
        calculations::hkl_lambda = pcr_wavelength;
      }
      return true;
    }
    // Updated only after the tests, so `previous` is the line directly above the one examined,
    // comment lines included.
    previous = line;
  }
  return false;
}

}  // namespace vireo::runs
