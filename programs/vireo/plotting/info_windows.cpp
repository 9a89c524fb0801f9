// The information windows beside the plot: the features of the loaded
// pattern files, the background points and the peaks found or picked, and
// the list of loaded file names.
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "brtl_format.h"
#include "brtl_text.h"
#include "plotting/plotting.h"
#include "readers/dialogs.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "realwin_text.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;
namespace fmt = brtl::fmt;

namespace {

// The descriptions of the Rietveld and profile formats (100 to 106) and of
// the microstructure formats (201 to 204).
constexpr std::array<const char*, 7> profile_descriptions{
    "100: Vireo/Farrow QFW file", "101: Ondrel PRF file",  "102: Jana2000/Jana2006 PRF file",
    "103: Rietan2000 PAT file",   "104: Debvin GRA file",  "105: powder CIF file",
    "106: XND profile file"};
// table_entry finds an entry by its position, not by the number in its text, so both tables must
// stay in code order without gaps.
constexpr std::array<const char*, 4> mic_descriptions{"201: .MIC Ondrel", "202: Williamson Hall plot file",
                                                      "203: Average Size-Strain plot file", "204: .IPC Vireo"};
// A table index is the code less the first code of its family: 103 - 100 = 3 picks the Rietan2000
// entry.
constexpr int first_raw_code = 51, first_prf_code = 100, first_mic_code = 201;

template <std::size_t N>
std::string table_entry(const std::array<const char*, N>& table, int code, int first) {
  // The subtraction stays signed until the range test has passed, so a code below `first` gives a
  // negative k and a blank string rather than a huge index.
  const int k = code - first;
  return k >= 0 && k < static_cast<int>(N) ? table[static_cast<std::size_t>(k)] : std::string();
}

// The description of format `code` in the family of the loaded file (the
// number and its "." or ":" included); blank for a code outside the table.
std::string format_description(int code) {
  // The family flags are tested before the code ranges: with a Rietveld file loaded, code 5 gives
  // a blank and not the description of data format 5. Without those flags, 51 to 58 are raw
  // formats and 1 to 16 data formats.
  if (vp::loaded.rietveld_file) return table_entry(profile_descriptions, code, first_prf_code);
  if (mic_file || vp::loaded.microstructure_file) return table_entry(mic_descriptions, code, first_mic_code);
  if (code >= first_raw_code && code < first_raw_code + 8) return readers::raw_file_description(code);
  if (code >= 1 && code <= 16) return data_file_description(code);
  return {};
}

// True when no family flag is set, the case in which format_description chooses by code range.
// table_window adds a column with the sum of Y for it.
bool plain_family() {
  return !vp::loaded.rietveld_file && !mic_file && !vp::loaded.microstructure_file;
}

// The description without its leading code and separator.
std::string description_text(const std::string& d) {
  // Digits and blanks go first, then one separator and one blank. "201: .MIC Ondrel" becomes ".MIC
  // Ondrel": the second dot stays because a separator is removed once, not in a loop.
  std::size_t k = 0;
  while (k < d.size() && (d[k] == ' ' || (d[k] >= '0' && d[k] <= '9'))) ++k;
  if (k < d.size() && (d[k] == '.' || d[k] == ':')) ++k;
  if (k < d.size() && d[k] == ' ') ++k;
  return std::string(brtl::trim_right(d.substr(std::min(k, d.size()))));
}

// Pads the label to column 36 so that the colons line up. "Wavelength (A)" takes 2 + 14 columns
// and gets 20 blanks; a label longer than 34 characters is not cut but pushes its colon to the
// right.
std::string labelled(std::string_view label, std::string_view value) {
  std::string s = "  " + std::string(label);
  s.resize(std::max<std::size_t>(s.size(), 36), ' ');
  return s + ": " + std::string(value);
}

// Counts the traces switched on over the loaded and the result patterns together, so one data
// pattern shown with one result pattern gives 2 and display_file_infos takes the table.
int shown_count() {
  int n = 0;
  const int slots = vp::nb_patterns + vp::nb_result_patterns;
  for (int p = 1; p <= slots && p <= static_cast<int>(vp::trace_pattern.size()); ++p) n += vp::trace_pattern[p - 1];
  return n;
}

// Patterns and points are numbered from 1 and stored from 0. A p of 0 wraps to the largest size_t,
// so a caller that indexes directly must pass at least 1.
std::size_t slot(int p) { return static_cast<std::size_t>(p - 1); }

// The vector may be shorter than the number of patterns or points; a missing entry reads as 0,
// which one_pattern_window then shows as an unknown temperature.
float store_value(const std::vector<float>& v, int p) { return slot(p) < v.size() ? v[slot(p)] : 0.0f; }

// Overwrites data_file_window with the new handle, so the old window must be closed first, as
// display_file_infos does. p must be a loaded pattern, since the stores are indexed here without a
// range test.
void one_pattern_window(int p) {
  data_file_window = realwin::create_text_window("Data file features:", 0.1f, 0.0f, 0.8f, 0.22f);
  auto line = [](const std::string& s) { realwin::write_scroll_line(data_file_window, s); };
  const auto& f = vp::data_file[slot(p)];
  line("   ");
  line(labelled("Pattern file name", brtl::trim_right(f.name)));
  line(labelled("Pattern format", fmt::format_line("(i2)", {f.code}) + " (" +
                                      description_text(format_description(f.code)) + ")"));
  line(labelled("Pattern Ondrel format", fmt::format_line("(i2)", {vp::Jqx_format[slot(p)]})));
  const float t = store_value(readers::temperature, p);
  // Values under 0.1 count as not given, including the 0 that store_value returns for a missing
  // entry.
  line(labelled("Measurement temperature", t >= 0.1f ? fmt::format_line("(f6.2)", {t}) : "unknown"));
  std::string kind;
  if (data_2theta) kind = "Constant wavelength";
  else if (data_tof) kind = "Time of flight";
  else if (data_energy) kind = "Energy dispersive";
  line(labelled("Type of data", kind));
  const float lambda = store_value(readers::longueur_d_onde, p);
  if (data_2theta) line(labelled("Wavelength (A)", fmt::format_line("(f10.5)", {lambda})));
  line(labelled("Number of points", fmt::format_line("(i8)", {vp::nombre_de_points[slot(p)]})));
  const float xmin = vp::Xmin[slot(p)], xmax = vp::Xmax[slot(p)];
  auto f15 = [](double v) { return fmt::format_line("(f15.5)", {v}); };
  if (data_2theta) {
    line(labelled("2Theta_min (deg.)", f15(xmin)));
    line(labelled("2Theta_max (deg.)", f15(xmax)));
    // A limit at 0 degrees has no finite d: that line is left out.
    auto d_of = [lambda](float two_theta) {
      // Bragg's law, d = lambda / (2 sin(theta)); dividing by 360 instead of 180 halves 2theta and
      // converts it to radians in one step. With lambda 1.54 and 2theta 60 the sine is 0.5 and d
      // is 1.54.
      return static_cast<double>(lambda) / (2.0 * std::sin(static_cast<double>(two_theta) * std::numbers::pi / 360.0));
    };
    // d falls as the angle grows, so the upper limit xmax gives d_min and the lower limit xmin
    // gives d_max.
    if (std::sin(static_cast<double>(xmax) * std::numbers::pi / 360.0) != 0.0) line(labelled("d_min (A)", f15(d_of(xmax))));
    if (std::sin(static_cast<double>(xmin) * std::numbers::pi / 360.0) != 0.0) line(labelled("d_max (A)", f15(d_of(xmin))));
  } else {
    line(labelled("Xmin", f15(xmin)));
    line(labelled("Xmax", f15(xmax)));
  }
  line(labelled("Ymin", f15(vp::Ymin[slot(p)])));
  line(labelled("Ymax", f15(vp::Ymax[slot(p)])));
  line("   ");
}

// Without a known data type the title is the neutral one, whatever the x space is. That early
// return also lets case 1 below treat data that are neither 2theta nor time of flight as energy
// data.
std::string table_title() {
  std::string kind;
  if (data_2theta) kind = "Constant wavelength data: plot in ";
  else if (data_tof) kind = "Time of flight data: plot in ";
  else if (data_energy) kind = "Energy dispersive data: plot in ";
  else return "Data file infos:";
  switch (vp::x_space) {
    case 1:
      if (data_2theta) return kind + "2theta (deg.) space:";
      if (data_tof) return kind + "t.o.f. (microsec.) space:";
      return kind + "energy (KeV) space:";
    case 2: return kind + "Q(A-1) space";
    case 3: return kind + "d(A) space";
    case 4: return kind + "sinTheta/lambda (A-1) space";
    case 5: return kind + "1/d (A-1) space";
    default: return "Data file infos:";
  }
}

// Writes one row for each loaded pattern, shown or not. Like one_pattern_window, it replaces the
// handle and relies on the caller having closed the old window.
void table_window() {
  data_file_window = realwin::create_text_window(table_title(), 0.1f, 0.0f, 0.8f, 0.15f);
  auto line = [](const std::string& s) { realwin::write_scroll_line(data_file_window, s); };
  line(fmt::format_line("(6x,a,5x,a,13x,a,11x,a,3(13x,a))",
                        {"File_name", "data_format", "points", "Ymin", "Ymax", "Xmin", "Xmax"}));
  line("   ");
  for (int p = 1; p <= vp::nb_patterns; ++p) {
    const auto& f = vp::data_file[slot(p)];
    // Both texts are cut and then padded to a fixed width, 12 and 22 characters, because the "a"
    // edits carry no width and the numeric columns would otherwise shift from row to row.
    std::string name = f.title.substr(0, 12), description = format_description(f.code).substr(0, 22);
    name.resize(12, ' ');
    description.resize(22, ' ');
    std::vector<fmt::Arg> args{p, name, description,
                               vp::nombre_de_points[slot(p)], vp::Ymin[slot(p)], vp::Ymax[slot(p)],
                               vp::Xmin[slot(p)], vp::Xmax[slot(p)]};
    // The format is left without its closing parenthesis until the row is written, since the sum
    // may still be appended. The edits must match the order and number of the values in args.
    std::string edit = "(1x,i3,2x,a,2x,a,2x,i6,4(2x,f15.5)";
    // Summed in double because a long pattern of float values would lose its small terms; it is
    // narrowed to float just for printing.
    double sum = 0;
    if (plain_family()) {
      // Y holds the patterns one after the other, Max_Points values apart: point 3 of pattern 2 is
      // at index Max_Points + 2.
      for (int i = 1; i <= vp::nombre_de_points[slot(p)]; ++i)
        sum += vp::Y[slot(p) * static_cast<std::size_t>(vp::Max_Points) + slot(i)];
      args.emplace_back(static_cast<float>(sum));
      edit += ",2x,f15.5";
    }
    line(fmt::format(edit + ")", args).front());
  }
}

// Appends a header and n numbered rows to the results window, which the peak search and the point
// selection share. With n = 0 just the blank line and the header appear.
void point_block(const char* title, const char* header, int n, const std::vector<float>* columns[3], int count) {
  // A window still open is reused with its earlier rows and its earlier title; `title` takes
  // effect when a new one has to be created.
  if (results_window <= 0 || !realwin::window_exists(results_window))
    results_window = realwin::create_text_window(title, 0.6f, 0.05f, 0.4f, 0.3f);
  realwin::write_scroll_line(results_window, " ");
  realwin::write_scroll_line(results_window, header);
  for (int k = 1; k <= n; ++k) {
    std::vector<fmt::Arg> args{k};
    // Just the first `count` pointers are followed, so a caller with two columns may leave the
    // third null.
    for (int c = 0; c < count; ++c) args.emplace_back(store_value(*columns[c], k));
    realwin::write_scroll_line(results_window,
                               fmt::format("(2x,i3," + std::to_string(count) + "(2x,f12.5))", args).front());
  }
}

}  // namespace

// The existence test covers a window that is already gone. The handle is set to 0 in either case,
// so a second call does nothing.
void close_window(int& handle) {
  if (handle > 0 && realwin::window_exists(handle)) realwin::destroy_window(handle);
  handle = 0;
}

void display_file_infos() {
  // Closed before the test on the number of patterns, so the window also disappears when no
  // pattern is left.
  close_window(data_file_window);
  if (vp::nb_patterns < 1) return;
  // The detailed window needs exactly one trace shown and a current_pattern that is a loaded file;
  // a result pattern selected there falls back to the table.
  if (shown_count() == 1 && current_pattern >= 1 && current_pattern <= vp::nb_patterns)
    one_pattern_window(current_pattern);
  else
    table_window();
}

void write_background_window(int& n) {
  // During an automatic search neither the window nor nb_background_points is touched.
  if (auto_search_on) return;
  // Unlike the results window, this one is rebuilt on each call, so it holds the current list and
  // no earlier rows.
  close_window(background_window);
  background_window = realwin::create_text_window("Background points:", 0.6f, 0.05f, 0.4f, 0.3f);
  realwin::write_scroll_line(background_window, " ");
  realwin::write_scroll_line(background_window, "!         background_position   background_value");
  for (int k = 1; k <= n; ++k)
    realwin::write_scroll_line(background_window, fmt::format_line("(2x,i3,2(2x,f12.5))",
                                                                   {k, store_value(background_X, k),
                                                                    store_value(background_Y, k)}));
  nb_background_points = n;
}

void write_peaks_window(int n) {
  const std::vector<float>* cols[3] = {&position_pic, &intensite_pic, &background_pic};
  point_block("Automatic peaks search results:", "! peak    peak_position   peak_intensity   background", n, cols, 3);
}

void write_selected_points_window(int n) {
  const std::vector<float>* cols[3] = {&select_point_X, &select_point_Y, nullptr};
  point_block("Points selection:", "! peak    peak_position   peak_intensity", n, cols, 2);
}

void write_filenames_in_a_window() {
  // Closing comes before the test of the switch, so a call after the list is switched off removes
  // the window.
  close_window(filenames_window);
  if (!vp::loaded.file_names_window) return;
  filenames_window = realwin::create_text_window("Filenames", 0.01f, 0.01f, 0.35f, 0.30f);
  realwin::write_scroll_line(filenames_window, "");
  realwin::write_scroll_line(filenames_window, "> List of data filenames :");
  realwin::write_scroll_line(filenames_window, "");
  for (int p = 1; p <= vp::nb_patterns; ++p)
    realwin::write_scroll_line(filenames_window, fmt::format_line("(i6,a,a)", {p, ". ", std::string(brtl::trim_right(vp::data_file[slot(p)].title))}));
}

void warning_no_file() {
  realwin::message_box("! No data on screen!", "VIREO WARNING !", 0);
  if (vp::settings.log_switch) {
    write_log_file(" => WARNING: ! No data on screen!");
    write_log_file(" ");
  }
}

}  // namespace vireo::plotting
