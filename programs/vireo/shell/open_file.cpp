// Opening pattern and raw data files from the menus, and the commands that
// move through single-crystal scans.
#include "shell/open_file.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/irf.h"
#include "fitting/fit_state.h"
#include "plotting/plotting.h"
#include "readers/buffer_list.h"
#include "readers/dialogs.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo {

namespace vp = vireo_params;
namespace rd = readers;

namespace {

// Every log line of these commands passes through here, so with log_switch off nothing is written
// and callers need no test of their own.
void log(const std::string& text) {
  if (vp::settings.log_switch) write_log_file(text);
}

// Box and log take separate texts because their wording may differ; a blank line closes the entry
// in the log.
void refuse(const std::string& text, const std::string& log_text) {
  realwin::message_box(text, "Vireo message: ", 0);
  log(log_text);
  log(" ");
}

}  // namespace

// Adds one file to the patterns held. The loop asks for a format until one is accepted, the dialog
// is left without one, or the store is full. Only then is a file name asked for and read.
void open_pattern_file(bool raw) {
  std::string name;
  int code = 0;
  for (;;) {
    // The open commands refuse a further pattern once the store is full.
    if (vp::pattern_count >= vp::Max_Patterns) {
      const std::string text =
          brtl::fmt::format_line("(a,i3,a)", {"!! Max_Patterns = ", vp::Max_Patterns, " in Vireo.set !!"});
      realwin::message_box(text, "Vireo Warning!", 0);
      log(" => WARNING: " + text);
      log(" ");
      return;
    }
    rd::room_left = vp::pattern_count + 2 != vp::Max_Patterns;
    // Zeroed before the dialog, so a dialog that sets no format leaves 0 and the command ends
    // below.
    vp::format_code = 0;
    if (raw)
      rd::dialog_box_format_raw_data(name);
    else
      rd::dialog_box_format(name);
    code = vp::format_code;
    if (code == 0) return;
    // With no pattern held there is nothing to mix with, so the checks on the abscissa are
    // skipped.
    if (vp::pattern_count == 0) break;
    // Patterns of another kind of abscissa may not be mixed.
    if (!raw && code != vp::previous_format_code && vp::time_of_flight && code != 1 && code != 14) {
      // Repeating the previous format always passes, as do codes 1 and 14; other codes are refused
      // while time_of_flight is set. The user then returns to the format dialog.
      refuse("! Constant wavelength data cannot be mixed with time of flight data !",
             " => ! Constant wavelength data can not be mixed with time of flight data !");
      continue;
    }
    // Raw formats are refused whatever their code once time_of_flight is set.
    if (raw && vp::time_of_flight) {
      refuse("! Constant wavelength data cannot be mixed with time of flight data: please reset !",
             " => ! Constant wavelength data cannot be mixed with time of flight data: please reset !");
      continue;
    }
    break;
  }
  // For raw data, a file name already held wins over the one the format dialog gave.
  if (raw && !brtl::trim(vp::data_file_name).empty()) name = vp::data_file_name;
  // A blank name, or one that is only the filter pattern, is passed on as empty so that the
  // pattern is not taken for a file.
  std::string file = brtl::trim(name).empty() || name == rd::file_filter ? std::string() : name;
  const std::string filters = rd::file_description + "|" + rd::file_filter + "|";
  if (!realwin::get_open_file_name(file, "Select a data file:", work_folder(), filters, true)) return;
  std::string base, folder;
  macros::get_name_directory(file, base, folder);
  // A name without a folder part leaves the working folder as it was.
  if (!folder.empty()) vp::working_folder = folder;
  vp::data_file_name = vp::last_file_name = file;
  if (!raw || code != 0) {
    log("          format:    " + std::string(brtl::trim_right(rd::file_description)));
    log("          file name: " + file);
  }
  // Set again from the local copy, so the reader gets the accepted format whatever the calls in
  // between did to the shared value.
  vp::format_code = code;
  rd::lecture_fichier();
  // A store made again for the file read its settings anew: the format
  // chosen stays the default of the run.
  (raw ? vp::settings.default_raw_format : vp::settings.default_pattern_format) = code;
  // Copied before the return below, so that a failed read is recorded too.
  vp::global_success = rd::read_ok;
  // The box goes before the picture is drawn.
  rd::close_reading_data_box();
  if (!rd::read_ok) return;
  // Reached only after a good read: a file that failed does not change what the next format is
  // compared with.
  vp::previous_format_code = code;
  // A multi-scan file opened while something is plotted keeps the present count; otherwise the
  // count becomes that of the files read.
  if (vp::plotted_count == 0 || !rd::multi_scan_file) vp::plotted_count = rd::nb_files;
  vp::calculation_result = false;
  modification_menus();
  plotting::dessin();
}

// Reads a list of files, asks once for the format they share, then reads them all. The reset comes
// first, so cancelling the file dialog still leaves the earlier patterns cleared.
void open_buffer_file() {
  reinitialisation();
  std::string file;
  if (!realwin::get_open_file_name(file, "Select a buffer file:", work_folder(), "Buffer file|*.buf|", true)) return;
  log("          buffer file name: " + file);
  // The chosen folder is the current one: the names of the list lie there.
  std::string base;
  macros::get_name_directory(file, base, rd::data_directory);
  vp::data_file_name = file;
  rd::lecture_fichier_tampon();
  std::string name;
  if (rd::read_ok) rd::dialog_box_format(name);
  // Without a list or a format the list modes must be dropped, or later commands would find them
  // still set.
  if (!rd::read_ok || vp::format_code == 0) {
    rd::buffer_mode = rd::file_list = false;
    return;
  }
  log("          format:    " + std::string(brtl::trim_right(rd::file_description)));
  const bool ok = rd::read_buffer_files(true);
  // Closed before the result is tested, so the box goes away after a failure too.
  rd::close_reading_data_box();
  if (!ok) return;
  vp::plotted_count = vp::pattern_count;
  vp::calculation_result = false;
  modification_menus();
  plotting::dessin();
}

// Returns false outside scan mode, telling the caller that the step was not handled; in scan mode
// it returns true whatever the step gave.
bool scan_step_command(int step) {
  if (!rd::sc_scan_mode) return false;
  int end = 0;
  rd::plot_another_hkl(step, end);
  return true;
}

void select_scan_command() { rd::select_hkl_reflexion(); }

void hklrama_command(int id) {
  // Ids 2031 and 2032 are rewind and stop; any other id runs forward.
  rd::hklrama(id == 2031 ? "rewind" : id == 2032 ? "stop" : "forward");
}

void open_rietveld_file() {
  reinitialisation();
  rd::select_rietveld_format();
  if (vp::dialog_confirmed == 0) return;
  std::string file;
  // Description and pattern both follow format_code, so the format must be selected before this
  // line.
  const std::string filter = rd::rietveld_file_description(vp::format_code) + "|" + rd::rietveld_file_filter(vp::format_code) + "|";
  if (!realwin::get_open_file_name(file, "Select a Rietveld file:", work_folder(), filter, true)) return;
  std::string base, folder;
  macros::get_name_directory(file, base, folder);
  if (!folder.empty()) vp::working_folder = folder;
  vp::data_file_name = vp::last_profile_file = file;
  log("          file name: " + file);
  readers::load_result_family();
  rd::close_reading_data_box();
  vp::calculation_result = false;
  // The menus are brought up to date even when the read fails; only the drawing depends on it.
  if (rd::read_ok) plotting::dessin();
  modification_menus();
}

namespace {

// The next file of a series by name: the reset keeps the series, the file
// is read as a result file of `code` and drawn.
void load_series_file(const std::string& name, int code) {
  // These copies must be taken before the reset and put back before the read; otherwise the next
  // step would have no series to move through.
  const bool series = rd::prf_series_mode, made = rd::prf_list_made;
  const int index = rd::prf_list_index, count = rd::series_count, listed = rd::prf_list_count;
  const std::vector<std::string> list = rd::prf_file_list;
  reinitialisation();
  rd::prf_series_mode = series, rd::prf_list_made = made;
  rd::prf_list_index = index, rd::series_count = count, rd::prf_list_count = listed;
  rd::prf_file_list = list;
  vp::format_code = code;
  vp::data_file_name = name;
  log("          format   : " + std::to_string(code));
  log("          file name: " + name);
  std::error_code ec;
  // With the error code a failed lookup counts as a missing file instead of throwing. The index
  // and name have already moved on, so a further step can pass a gap: after a missing run_4.prf
  // the next one tried is run_5.prf.
  if (!std::filesystem::is_regular_file(name, ec)) {
    realwin::message_box(" ! The " + name + "doesn't exist !", "Vireo message: ", 0);
    return;
  }
  readers::load_result_family();
  rd::close_reading_data_box();
  if (rd::read_ok) {
    plotting::dessin();
    modification_menus();
  }
}

// A block of the open CIF file: the family takes its profile (and its
// reflections when it lists them).
void show_cif_block() {
  // The fourth slot holds points only when the block lists reflections; it then counts as a fourth
  // pattern.
  const bool bragg = vp::nombre_de_points[3] > 0;
  vp::pattern_count = rd::nb_files = bragg ? 4 : 3;
  if (bragg) vp::data_file[3].title = "Bragg_position";
  plotting::dessin();
}

}  // namespace

// Moves through one of three series: blocks of a CIF file, files numbered by name, or a made list.
// Indices start at 1, and a step beyond either end does nothing.
void step_prf_file(int direction) {
  if (rd::prf_series_mode && rd::cif_loaded) {
    // The blocks of one CIF file.
    const int next = rd::prf_list_index + direction;
    if (next < 1 || next > rd::series_count) return;
    rd::prf_list_index = next;
    // Forward reading goes on from the present place in the file, so one read reaches the next
    // block. Going back needs a rewind: from block 5 to 4, the blocks are read from the top until
    // cif_block_index is 4.
    if (direction > 0) {
      rd::lecture_fichier_cif_profile();
    } else {
      // From the top of the file to the block wanted; a file that no
      // longer holds it ends the search.
      rd::rewind_cif_profile();
      for (int guard = 0; guard <= rd::series_count; ++guard) {
        const int before = rd::cif_block_index;
        rd::lecture_fichier_cif_profile();
        // An index that did not change means that the read found no further block; the guard also
        // bounds the loop at series_count + 1 reads.
        if (!rd::read_ok || rd::cif_block_index == next || rd::cif_block_index == before) break;
      }
      // Ending on another block counts as a failed read, which keeps the wrong profile from being
      // drawn.
      if (rd::cif_block_index != next) rd::read_ok = false;
    }
    if (rd::read_ok) show_cif_block();
    return;
  }
  if (rd::prf_series_mode) {
    // Files numbered root_n.ext, as the runs of several patterns write them.
    const int next = rd::prf_list_index + direction;
    if (next < 1 || next > rd::series_count) return;
    const std::string name(brtl::trim_right(vp::data_file_name));
    const std::size_t bar = name.rfind('_'), dot = name.rfind('.');
    // The last dot must follow the last underscore, since the text between them is replaced. With
    // index 3 and a step of 1, run_3.prf becomes run_4.prf; the number comes from the index, not
    // from the name.
    if (bar == std::string::npos || dot == std::string::npos || dot < bar) return;
    rd::prf_list_index = next;
    load_series_file(name.substr(0, bar + 1) + std::to_string(next) + name.substr(dot), 101);
    return;
  }
  if (!rd::prf_list_made) return;
  const int next = rd::prf_list_index + direction;
  if (next < 1 || next > rd::prf_list_count) return;
  std::string base, folder;
  macros::get_name_directory(vp::data_file_name, base, folder);
  // Set before the load, which saves the index and restores it after its reset.
  rd::prf_list_index = next;
  // Both directions read the files as the kind the list was made of.
  load_series_file(folder + rd::prf_file_list[static_cast<std::size_t>(next - 1)],
                   vp::settings.rietveld_format == 102 ? 102 : 101);
}

// False means that the format setting is not 101 and nothing was done. A cancelled dialog or a
// failed read still returns true, as the command was handled.
bool open_prf_file() {
  if (vp::settings.rietveld_format != 101) return false;
  std::string file;
  if (!realwin::get_open_file_name(file, "Select a .PRF file:", work_folder(), "PRF files (*.prf)|*.prf|", true))
    return true;
  std::string base, folder;
  macros::get_name_directory(file, base, folder);
  if (!folder.empty()) vp::working_folder = folder;
  vp::data_file_name = vp::last_profile_file = file;
  log("          file name: " + file);
  vp::format_code = 101;
  readers::load_result_family();
  rd::close_reading_data_box();
  if (!rd::read_ok) return true;
  modification_menus();
  plotting::dessin();
  return true;
}

void reload_data_file() {
  std::string name = vp::fit_data_file;
  int code = vp::fit_data_format;
  if (vp::qfw_loaded) {
    // A fit result names its data on its second and third lines.
    brtl::units::InputFile in(std::string(brtl::trim(vp::data_file_name)), std::ios::binary);
    std::string l1, l2, l3;
    // All three lines must be present; a shorter file leaves the name and format of the fit in
    // use.
    if (in && std::getline(in, l1) && std::getline(in, l2) && std::getline(in, l3)) {
      auto after_colon = [](const std::string& l) {
        // Cutting at the first colon keeps later ones: "File: C:\a.dat" gives "C:\a.dat". A line
        // without a colon gives an empty text.
        const auto c = l.find(':');
        return c == std::string::npos ? std::string() : std::string(brtl::trim(l.substr(c + 1)));
      };
      name = after_colon(l2);
      int c = 0;
      // A third line that does not read as a number keeps the format set above.
      if (brtl::fmt::read_list(after_colon(l3), {c}) == brtl::fmt::read_ok) code = c;
    }
  }
  name = std::string(brtl::trim(name));
  // Tested before the reset, so a refusal leaves the loaded patterns in place.
  if (name.empty() || code == 0) {
    realwin::message_box("! No data file to reload !", "Vireo message:", 0);
    log(" => ! No data file to reload !");
    return;
  }
  namespace calc = calculations;
  // Wavelengths, their ratio and ireso are carried across the reset, so that the data are read
  // again under the same settings.
  const float l1 = vp::wave_lambda1, l2 = vp::wave_lambda2, ratio = vp::wave_ratio;
  const int ireso = calc::ireso;
  reinitialisation();
  vp::wave_lambda1 = l1, vp::wave_lambda2 = l2, vp::wave_ratio = ratio;
  calc::ireso = ireso;
  // The resolution file is read again after the reset, and before the data, when one is named.
  if (!brtl::trim(calc::irf_file).empty()) calc::read_irf_file("no");
  vp::data_file_name = vp::last_file_name = name;
  vp::format_code = code;
  log("format   : " + std::to_string(code));
  log("file name: " + name);
  rd::lecture_fichier();
  vp::global_success = rd::read_ok;
  rd::close_reading_data_box();
  if (!rd::read_ok) return;
  rd::room_left = vp::pattern_count + 1 != vp::Max_Patterns;
  vp::previous_format_code = code;
  vp::calculation_result = false;
  modification_menus();
  plotting::dessin();
}

}  // namespace vireo
