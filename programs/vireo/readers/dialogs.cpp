// The format, X-space and selection dialogs and the waiting box.
#include "readers/dialogs.h"

#include <array>
#include <vector>

#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_modeless.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// Filters and descriptions of the raw-data formats 51 to 58.
constexpr std::array<std::array<const char*, 2>, 8> raw_formats{{
    {"*.DAT", "51. ESRF multi analysers"},
    {"*.Tawny", "52. Tawny multi counters (KTB)"},
    {"*.MPD", "53. Noddy Petrel(KTB)"},
    {"*.00", "54. Gannet/Fulmar (KTB)"},
    {"*.*", "55. Scops (KTB)"},
    {"*.UXD", "56. UXD multiscans (Socabim)"},
    {"*.*", "57. Snowy single/multiple scans"},
    {"*.XRDML", "58. XRDML multiscans (Panalytical)"},
}};

// One radio button per code from `first` to `last`, `preset` marked, then
// OK and Cancel; the chosen code, 0 when cancelled.
int choose_code(std::string_view title, int first, int last, int preset, std::string (*label)(int)) {
  std::vector<realwin::DialogItem> items;
  // The radio buttons go in before OK and Cancel, so that code c sits at index c - first: with
  // first 51, code 53 is item 2. A preset outside the range leaves no button marked.
  for (int c = first; c <= last; ++c) realwin::set_dialog_item(items, 7, label(c), c == preset ? 1 : 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box(title, items) != 1) return 0;
  for (int c = first; c <= last; ++c)
    if (items[static_cast<std::size_t>(c - first)].value != 0) return c;
  // OK with no button marked counts as a cancel.
  return 0;
}

void format_dialog(std::string& name, bool raw) {
  // A reference into the settings, so the assignment after the dialog makes the choice the next
  // default.
  int& preset = raw ? vp::settings.default_raw_format : vp::settings.default_pattern_format;
  const int code = raw ? choose_code("Format of the raw data file", 51, 58, preset, raw_file_description)
                       : choose_code("Format of the data file", 1, 16, preset, data_file_description);
  // Written before the cancel test, so a cancel sets the code to 0; select_rietveld_format keeps
  // the old code instead.
  vp::format_code = code;
  vp::dialog_confirmed = code != 0 ? 1 : 0;
  if (code == 0) return;
  preset = code;
  file_filter = raw ? raw_file_filter(code) : data_file_filter(code);
  file_description = raw ? raw_file_description(code) : data_file_description(code);
  if (brtl::trim(name).empty()) name = file_filter;
}

// Check boxes for patterns 1..count labelled by their titles.
void select_patterns(std::string_view title, int count) {
  std::vector<realwin::DialogItem> items;
  for (int k = 1; k <= count; ++k) {
    const auto& f = vp::data_file[static_cast<std::size_t>(k - 1)];
    // A pattern without a title is shown by its file name.
    const std::string label = brtl::trim(f.title).empty() ? f.name : f.title;
    realwin::set_dialog_item(items, 6, std::to_string(k) + ": " + std::string(brtl::trim(label)),
                             vp::trace_pattern[static_cast<std::size_t>(k - 1)] ? 1 : 0);
  }
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  // A command file opens no dialog: the boxes stay as the dialog would
  // show them, as an OK takes them, and the log says which were taken.
  const bool asked = !vp::command_file_running;
  // Without a dialog the items keep the values given above, so the loop below takes the current
  // trace_pattern marks unchanged.
  if (asked && realwin::dialog_box(title, items) != 1) {
    vp::dialog_confirmed = 0;
    return;
  }
  vp::dialog_confirmed = 1;
  // `last` ends as the highest ticked number, which identifies the pattern only when exactly one
  // is ticked. With none or several ticked, the selected pattern stays as it was.
  int plotted = 0, last = 0;
  std::string taken;
  for (int k = 1; k <= count; ++k) {
    const bool on = items[static_cast<std::size_t>(k - 1)].value != 0;
    vp::trace_pattern[static_cast<std::size_t>(k - 1)] = on;
    if (on) ++plotted, last = k, taken += " " + std::to_string(k);
  }
  // From here nb_files is the number of ticked patterns, not of those held; pattern_count is left
  // alone.
  nb_files = vp::plotted_count = plotted;
  if (plotted == 1) vp::selected_pattern = last;
  if (!asked && vp::settings.log_switch)
    write_log_file(" => " + std::string(title) + (taken.empty() ? " none" : taken) +
                   " of " + std::to_string(count) + " (no dialog in a command file)");
}

}  // namespace

std::string raw_file_filter(int code) {
  // The range test guards the table index: 53 reads entry 2, "*.MPD", and a code outside 51 to 58
  // gives an empty text.
  return code >= 51 && code <= 58 ? raw_formats[static_cast<std::size_t>(code - 51)][0] : "";
}
std::string raw_file_description(int code) {
  return code >= 51 && code <= 58 ? raw_formats[static_cast<std::size_t>(code - 51)][1] : "";
}

void close_reading_data_box() {
  // The box may already be gone, so its handle is checked before it is destroyed. Zeroing the
  // handle then lets this be called again without a box.
  if (realwin::window_exists(reading_box)) realwin::destroy_window(reading_box);
  reading_box = 0;
}

void create_reading_data_box(std::string_view mode) {
  // Only one handle is kept, so the old box must go before its handle is overwritten.
  // lecture_fichier relies on this when it moves from "read" to "process" without closing the box
  // itself.
  close_reading_data_box();
  reading_box = realwin::create_message_window(
      "Vireo", mode == "read" ? "Vireo is reading the data" : "Processing data for plot. Please wait ...");
}

std::string rietveld_file_filter(int code) {
  static const char* const filters[7] = {"*.qfw", "*.prf", "*.prf", "*.pat", "*.gra", "*.cif", "*.plg"};
  // Unlike the raw formats, an unknown code gives a filter that matches every file. Code 103 reads
  // entry 3, "*.pat".
  return code >= 100 && code <= 106 ? filters[code - 100] : "*.*";
}

std::string rietveld_file_description(int code) {
  static const char* const labels[7] = {"100. Profile fitting results (QFW)", "101. Ondrel (PRF)",
                                        "102. Jana2000/2006 (PRF)",           "103. Rietan2000 (PAT)",
                                        "104. DEBVIN (GRA)",                  "105. Powder CIF profile",
                                        "106. XND profile (PLG)"};
  return code >= 100 && code <= 106 ? labels[code - 100] : "";
}

void select_rietveld_format() {
  int& preset = vp::settings.default_profile_format;
  const int code = choose_code("Format of the Rietveld/profile file", 100, 106, preset, rietveld_file_description);
  vp::dialog_confirmed = code != 0 ? 1 : 0;
  if (code == 0) return;
  // Reached only after OK: one assignment sets both the code to read and the default kept in the
  // settings.
  vp::format_code = preset = code;
  file_filter = rietveld_file_filter(code);
  file_description = rietveld_file_description(code);
}

void dialog_box_format(std::string& name) { format_dialog(name, false); }
void dialog_box_format_raw_data(std::string& name) { format_dialog(name, true); }

void dialog_box_x_space() {
  std::vector<realwin::DialogItem> items;
  // The order of these three buttons is the order in which items[0] to items[2] are read back
  // below.
  realwin::set_dialog_item(items, 7, "2Theta data", vp::constant_wavelength ? 1 : 0);
  realwin::set_dialog_item(items, 7, "Time of flight data", vp::time_of_flight ? 1 : 0);
  realwin::set_dialog_item(items, 7, "Energy data", vp::energy ? 1 : 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("Type of data:", items) != 1) {
    vp::dialog_confirmed = 0;
    return;
  }
  vp::dialog_confirmed = 1;
  vp::constant_wavelength = items[0].value != 0;
  // The store's flag and the readers' flag change together, because definition_legendes later
  // copies the x_is flags over the store's; a choice made only in the store would be lost there.
  vp::time_of_flight = x_is_tof = items[1].value != 0;
  vp::energy = x_is_energy = items[2].value != 0;
  x_is_2theta = vp::constant_wavelength;
}

// lecture_fichier calls this after a multi-column file of at most 80 patterns, once the "column"
// titles are set, since the titles label the check boxes.
void dialob_box_select_files_nb_item() { select_patterns("Select files to plot:", vp::pattern_count); }
void new_dialog_box_select_files() { select_patterns("Select files to plot:", vp::pattern_count); }
// Differs from the file selections only in the heading; the marks go to the same trace_pattern
// entries.
void dialog_box_select_detecteurs() { select_patterns("Select detectors to plot:", vp::pattern_count); }

}  // namespace vireo::readers
