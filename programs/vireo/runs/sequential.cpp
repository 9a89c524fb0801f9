// Plots of sequential refinements: one reflection's intensity, position or
// width, or one interatomic distance, along the data files of the series.

#include <algorithm>
#include <cmath>
#include <fstream>

#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "readers/sequential_mic.h"
#include "realwin_window.h"
#include "runs/common.h"
#include "runs/runs.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::runs {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

using detail::begins;

namespace {

constexpr const char* info_title = "Vireo message:";
const std::string file_order_legend = "File order";
const std::string intensity_legend = "Intensity (arb. units)";
const std::string bragg_position_legend = "Bragg position";
const std::string fwhm_legend = "FWHM (\xC2\xB0)";
const std::string distance_legend = "distance (\xC3\x85)";

void box(const std::string& text) { realwin::message_box(text, info_title, 0); }

// The files are opened in binary mode, so a CR before the line feed reaches this point and is
// removed here; otherwise it would end up in labels and fields. A last line without a line feed
// still counts as a line.
bool get_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool contains(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

// The first integer after the first ":" of a line.
bool int_after_colon(const std::string& line, int& v) {
  // The number ends at the first blank, tab or comma after it: "Number of data files: 12, x" gives
  // 12. A line without a colon is refused and leaves v alone.
  const std::size_t c = line.find(':');
  if (c == std::string::npos) return false;
  const std::string t = brtl::adjustl(line.substr(c + 1));
  return BRTL_String_Utilities::detail::read_free_int(t.substr(0, t.find_first_of(" \t,")), v);
}

// An integer of fixed columns [from, from + width).
bool fixed_int(const std::string& line, std::size_t from, std::size_t width, int& v) {
  // Offsets count from 0. In "   1   0   2" offset 4 with width 4 gives 0. A line that ends before
  // the field, or a blank field, returns false with v untouched, so callers preset v to the value
  // they want in that case.
  if (line.size() <= from) return false;
  const std::string f(brtl::trim(line.substr(from, width)));
  return !f.empty() && BRTL_String_Utilities::detail::read_free_int(f, v);
}

// The start of a sequential plot: one more pattern; a first one starts a
// new store.  False (reported) when the store is full.
bool start_plot(std::string& file_name, int& current, bool& plot_flag) {
  // The first pattern is let through whatever Max_Patterns is; the limit counts from the second
  // on.
  if (vp::pattern_count + 1 > 1 && vp::pattern_count + 1 > vp::Max_Patterns) {
    box("! Too many patterns: increase MaxPatterns in \"Vireo.set\" file !");
    return false;
  }
  // The count is raised before anything is read, so a caller that gives up afterwards has to lower
  // it again, as both list readers do.
  ++vp::pattern_count;
  if (vp::pattern_count == 1) {
    // The arguments are references to session state. Their values, the folder and the x legend are
    // copied before the new store is made and written back after it, so the file and entry just
    // chosen outlast the change of store.
    const std::string file = file_name, folder = vp::working_folder, legend = rd::x_legend;
    const int index = current;
    const bool flag = plot_flag;
    readers::sequential::new_sequential_store();
    file_name = file;
    vp::working_folder = folder;
    rd::x_legend = legend;
    current = index;
    plot_flag = flag;
    vp::data_file_name = file_name;
    // The first pattern is counted again here, so that the count is 1 whatever the new store left
    // in it.
    vp::pattern_count = 1;
  }
  if (!rd::sigma_arays) {
    rd::sigma_arays = true;
    rd::sigY.clear();
    rd::sigma.clear();
    rd::raw_sigma.clear();
  }
  rd::ensure_arrays();
  return true;
}

// The end of a plot read: the abscissas, error bars and the plot state.
void finish_plot(int p, int nb) {
  // Point 1 is read without a check, so nb must be at least 1. data_file_count refuses a zero
  // count, and the distance reader never shortens nb below 1.
  float lo = vp::X[rd::at(p, 1)], hi = lo, slo = rd::sigY[rd::at(p, 1)], shi = slo;
  for (int i = 1; i <= nb; ++i) {
    lo = std::min(lo, vp::X[rd::at(p, i)]);
    hi = std::max(hi, vp::X[rd::at(p, i)]);
    slo = std::min(slo, rd::sigY[rd::at(p, i)]);
    shi = std::max(shi, rd::sigY[rd::at(p, i)]);
  }
  // Abscissas that agree within 0.0001 would put the points on one vertical line. They are
  // replaced by the file numbers: an external parameter of 300 in three files becomes 1, 2, 3, and
  // the legend follows.
  if (std::fabs(hi - lo) < 1.0e-4f) {
    for (int i = 1; i <= nb; ++i) vp::X[rd::at(p, i)] = static_cast<float>(i);
    x_is_file_order = true;
    rd::x_legend = file_order_legend;
  } else {
    x_is_file_order = false;
  }
  // Error bars are drawn when at least one sigma reaches 0.0001. Positions and widths are stored
  // with sigma 0 and so get none.
  const bool bars = !(slo < 1.0e-4f && shi < 1.0e-4f);
  vp::error_bars = bars;
  rd::sigma[static_cast<std::size_t>(p - 1)] = bars;
  vp::x_space = 0;
  vp::selected_pattern = p;
  vp::plotted_count = p;
  if (vp::trace_pattern.size() >= static_cast<std::size_t>(p)) vp::trace_pattern[static_cast<std::size_t>(p - 1)] = true;
  plotting::plot_title = main_title;
  // The readers clear this flag on entry and it is set again at this last step, so an early return
  // anywhere in them reads as failure in the dialogs.
  vp::global_success = true;
}

// The number of data files of line 2; false (the zero count reported)
// when there is none.  More than the store holds are cut with a message.
bool data_file_count(std::istream& in, const std::string& file, int& nb) {
  std::string l1, l2;
  if (!get_line(in, l1) || !get_line(in, l2) || !contains(l2, "Number of data files:")) return false;
  if (!int_after_colon(l2, nb) || nb < 0) return false;
  if (nb == 0) {
    realwin::message_box("Number of data files = 0 !", "Vireo", 0);
    return false;
  }
  if (nb > vp::Max_Points) {
    box("! " + file + ": only the first " + std::to_string(vp::Max_Points) + " data files are plotted !");
    nb = vp::Max_Points;
  }
  return true;
}

// The distance lines of the next block of a distance file, numbered over
// all its "Distances less than" sections (the numbering of the list, the
// dialog and the stepping).  A block ends at a "PROGRAM VANTLE" line other
// than the first of the file, or at the end of the file.
struct DistanceBlocks {
  // The stream is borrowed, not owned: it must outlive this object and should not be read by
  // others between calls, as the position in it is part of the state.
  std::istream& in;
  // Kept between calls, because the line that ends one block is already consumed and is the
  // heading of the next. In a file with three such lines the calls stop at the second line, at the
  // third and at the end of the file.
  int vantle_lines = 0;
  // Set when the file ran out, which tells the last block from one closed by a following heading.
  bool ended = false;

  std::vector<std::string> next() {
    std::vector<std::string> lines;
    std::string raw;
    bool section = false;
    int skip = 0;
    while (get_line(in, raw)) {
      const std::string t = brtl::adjustl(raw);
      if (!section) {
        // Headings are looked for outside a section, so a section has to be closed by a rule or
        // "#" line before the next block can be seen.
        if (contains(t, "PROGRAM VANTLE") && ++vantle_lines > 1) return lines;
        // The eight lines after the section heading are passed over unread; their dashes would
        // otherwise close the section at once if they hold a rule.
        if (begins(t, "Distances less than")) section = true, skip = 8;
        continue;
      }
      if (skip > 0) {
        --skip;
        continue;
      }
      if (begins(t, "----------") || begins(t, "#") || begins(t, "==========")) {
        section = false;
        continue;
      }
      // A line without a parenthesis is not counted as a distance. Changing this test shifts the
      // numbering, and with it the entry that current_seq_distance points to.
      if (!contains(raw, "(")) continue;
      // The line is stored as read, not left-adjusted, because its names and values are later cut
      // from fixed columns.
      lines.push_back(raw);
    }
    ended = true;
    return lines;
  }
};

// The previous or next entry of a list: false, the index kept at its
// end, when there is none (nothing read or drawn again).  Otherwise the
// caller reads the series anew into the only pattern.
bool step_series(int& current, int count, int step) {
  // At entry 5 of 5 a step of 1 gives 6: the index stays 5 and the result is false. With an empty
  // list the index becomes 1.
  const int next = current + step;
  if (next < 1 || next > count) {
    current = std::clamp(next, 1, std::max(1, count));
    return false;
  }
  current = next;
  // The reader writes into pattern number pattern_count, so setting it to 1 makes the new series
  // replace the first one instead of being added.
  vp::pattern_count = 1;
  return true;
}

}  // namespace

// ---- Reflections ----

void lecture_jqxseq_hkl_list(std::string_view phase) {
  dialog_ok = false;
  if (!start_plot(seq_hkl_file_name, current_seq_reflection, seq_hkl_plot)) return;
  // Takes back the pattern that start_plot counted; needed on each way out from here that leaves
  // no plot.
  const auto give_back = [] { --vp::pattern_count; };
  brtl::units::InputFile in(seq_hkl_file_name, std::ios::binary);
  const auto refuse = [&](int number, const std::string& what) {
    box("! " + seq_hkl_file_name + ", line " + std::to_string(number) + ": " + what + " !");
    give_back();
  };
  std::string line;
  // After the loop, line holds the eighth line, whose first number is the reflection count.
  for (int n = 1; n <= 8; ++n)
    if (!get_line(in, line)) return refuse(n, "the file ends before the first block");
  int nref = 0;
  {
    std::vector<double> v;
    rd::free_values(line, v);
    // The count must be whole and not negative: 12 is taken, 2.5 or a blank line is refused.
    if (v.empty() || v[0] != std::floor(v[0]) || v[0] < 0) return refuse(8, "no reflection count");
    nref = static_cast<int>(v[0]);
  }
  if (nref > vp::Max_Refl) {
    box("! " + seq_hkl_file_name + ": only the first " + std::to_string(vp::Max_Refl) + " reflections are listed !");
    nref = vp::Max_Refl;
  }
  int number = 9;
  if (!get_line(in, line)) return refuse(number, "the file ends before the first block");
  int nk = 0;
  bool pending = true;
  if (contains(line, "Number of propagation vectors:")) {
    if (!int_after_colon(line, nk) || nk < 0) return refuse(number, "no propagation-vector count");
    for (int j = 0; j < nk; ++j, ++number)
      if (!get_line(in, line)) return refuse(number + 1, "missing propagation vector");
    pending = false;
  }
  seq_reflection_labels.clear();
  for (int i = 1; i <= nref; ++i) {
    if (!pending) {
      ++number;
      if (!get_line(in, line)) return refuse(number, "missing reflection line");
    }
    pending = false;
    int h = 0, k = 0, l = 0, m = 0;
    // The indices stand in four-character fields; the fourth one is required only when the file
    // has propagation vectors.
    if (!fixed_int(line, 0, 4, h) || !fixed_int(line, 4, 4, k) || !fixed_int(line, 8, 4, l) ||
        (nk > 0 && !fixed_int(line, 12, 4, m)))
      return refuse(number, "wrong reflection line");
    // Three indices make a label of 14 characters, as "(   1   0   2)", and four make 18. The plot
    // title is later split at character 13, so the width of 4 per index must stay.
    seq_reflection_labels.push_back("(" +
                                    (nk > 0 && m != 0 ? brtl::fmt::format_line("(4i4)", {h, k, l, m})
                                                      : brtl::fmt::format_line("(3i4)", {h, k, l})) +
                                    ")");
  }
  nb_seq_reflections = nref;
  // Closed before the dialog, which opens the same file again to read the chosen series.
  in.close();
  hkl_list_dialog_box(phase);
  // dialog_ok is false after Cancel and also after a failed read, so both give the pattern back
  // and draw nothing.
  if (!dialog_ok) return give_back();
  plotting::dessin();
  modification_menus();
  if (!vp::hkl_flag) modif_toolbar("hkl");
}

void hkl_list_dialog_box(std::string_view phase) {
  std::vector<realwin::DialogItem> items;
  // The entry used last is preselected if this list has it, otherwise the first.
  const int pre = current_seq_reflection >= 1 && current_seq_reflection <= nb_seq_reflections ? current_seq_reflection : 1;
  // Items are read back by position: 0 is the list, 1 to 3 the quantities, 4 the label and 5 the
  // legend text.
  realwin::set_dialog_item(items, 16, "", pre, seq_reflection_labels);
  realwin::set_dialog_item(items, 7, "Intensity", 1);
  realwin::set_dialog_item(items, 7, "Position", 0);
  realwin::set_dialog_item(items, 7, "FWHM(\xC2\xB0)", 0);
  realwin::set_dialog_item(items, 2, "X legend:");
  realwin::set_dialog_item(items, 11, brtl::trim_right(rd::x_legend));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  // A phase that begins with "?" gives a caption without a number; otherwise the second character
  // of phase is shown as the phase number.
  const std::string caption = !phase.empty() && phase[0] == '?'
                                  ? "Select reflexion to plot:"
                                  : "Select reflexion to plot for phase #" + std::string(phase.substr(1, 1)) + ": ";
  if (realwin::dialog_box(caption, items) != 1) {
    dialog_ok = false;
    return;
  }
  current_seq_reflection = std::clamp(items[0].value, 1, std::max(1, nb_seq_reflections));
  // Intensity is what remains when neither of the other two buttons is set.
  seq_hkl_quantity = items[2].value == 1 ? "position" : items[3].value == 1 ? "fwhm" : "intensity";
  rd::x_legend = std::string(brtl::trim_right(items[5].text));
  read_jqxseq_hkl_file();
  dialog_ok = vp::global_success;
}

// Reads one block per data file and takes from it the line of the chosen reflection. Points are
// stored as they are read, but the number of points, the titles and the success flag are set after
// the last block, so a failure halfway returns with global_success false.
void read_jqxseq_hkl_file() {
  vp::global_success = false;
  const int p = vp::pattern_count;
  if (p < 1 || current_seq_reflection < 1) return;
  brtl::units::InputFile in(seq_hkl_file_name, std::ios::binary);
  int nb = 0;
  if (!data_file_count(in, seq_hkl_file_name, nb)) return;
  nb_data_files = nb;
  int m = 0;
  std::string line;
  // A block that cannot be read ends the plot, reported with its number.
  const auto fail = [](int i) {
    box("! " + seq_hkl_file_name + ": reflection #" + std::to_string(current_seq_reflection) + " of data file " +
        std::to_string(i) + " cannot be read !");
  };
  for (int i = 1; i <= nb; ++i) {
    // Whatever remains of the previous block is passed over here, since reading stops at the
    // chosen reflection.
    do
      if (!get_line(in, line)) return fail(i);
    while (!contains(line, "Pattern#"));
    if (!get_line(in, line)) return fail(i);
    std::vector<double> v;
    rd::free_values(line, v);
    if (v.size() < 3) return fail(i);
    // Taken anew from each block, so after the read the count of the last data file bounds the
    // stepping.
    nb_seq_reflections = static_cast<int>(v[0]);
    // The third number of the block's line is the abscissa of this data file.
    const float a = static_cast<float>(v[2]);
    if (!get_line(in, line)) return fail(i);
    bool pending = true;
    if (contains(line, "Number of propagation vectors:")) {
      int nk = 0;
      if (!int_after_colon(line, nk)) return fail(i);
      for (int j = 0; j < nk; ++j)
        if (!get_line(in, line)) return fail(i);
      pending = false;
    }
    // Reads on until line holds the chosen reflection. For reflection 3 that is two more lines
    // when the first is already in hand, and three after a list of propagation vectors.
    for (int r = pending ? 2 : 1; r <= current_seq_reflection; ++r)
      if (!get_line(in, line)) return fail(i);
    // A data file with fewer reflections than the chosen number ends the whole plot; running into
    // the next block's heading is caught in the same way.
    if (current_seq_reflection > nb_seq_reflections || contains(line, "Pattern#")) {
      return fail(i);
    }
    float y = 0.0f, s = 0.0f;
    bool ok = true;
    if (seq_hkl_quantity == "position")
      ok = rd::fixed_real(line, 51, 13, y, 4);
    else if (seq_hkl_quantity == "fwhm")
      ok = rd::fixed_real(line, 64, 13, y, 4);
    else
      ok = rd::fixed_real(line, 21, 15, y, 3) && rd::fixed_real(line, 36, 15, s, 3);
    if (!ok) return fail(i);
    // Reset for each block, since a blank field leaves m alone. The value from the last data file
    // decides the form of the title.
    m = 0;
    fixed_int(line, 12, 4, m);
    vp::X[rd::at(p, i)] = a;
    vp::Y[rd::at(p, i)] = y;
    rd::sigY[rd::at(p, i)] = s;
  }
  in.close();
  vp::nombre_de_points[static_cast<std::size_t>(p - 1)] = nb;
  const std::string label(brtl::trim_right(seq_reflection_labels[static_cast<std::size_t>(current_seq_reflection - 1)]));
  vp::data_file[static_cast<std::size_t>(p - 1)].title = label;
  if (p == 1)
    main_title = m != 0 && label.size() > 13 ? label.substr(0, 13) + "  \\ k#" + label.substr(13) : label;
  else
    main_title.clear();
  rd::y_legend = seq_hkl_quantity == "position" ? bragg_position_legend
                 : seq_hkl_quantity == "fwhm"   ? fwhm_legend
                                                : intensity_legend;
  seq_hkl_plot = true;
  finish_plot(p, nb);
}

void plot_following_hkl(int step) {
  // At either end of the list nothing is read or drawn, and the plot on screen stays.
  if (!step_series(current_seq_reflection, nb_seq_reflections, step)) return;
  if (seq_hkl_plot) read_jqxseq_hkl_file();
  plotting::dessin();
}

// ---- Distances ----

std::string distance_label(std::string_view text) {
  // Padded to at least 80 characters so that the fixed columns below, up to 72, exist in a short
  // line too.
  std::string line = brtl::pad(text, std::max<std::size_t>(text.size(), 80));
  // Names are brought to exactly four characters. The first keeps its blanks and the second loses
  // them, so Fe1 and O2 give "(Fe1  - O2".
  const auto first4 = [](const std::string& s) { return brtl::pad(brtl::adjustl(s), 4).substr(0, 4); };
  std::string label = "(" + first4(line.substr(16, 6)) + " - " + first4(line.substr(25, 6));
  label = std::string(brtl::trim_right(label));
  // 99 stands for a translation that could not be read; it falls outside the one-digit range below
  // and shows as "*".
  int t[3] = {99, 99, 99};
  // Two layouts are told apart by the character at offset 46. With a parenthesis there, the
  // translations are two-character fields at offsets 47, 52 and 57; otherwise they are free
  // numbers from offset 72 up to the closing parenthesis.
  if (line[46] == '(') {
    for (int j = 0; j < 3; ++j) fixed_int(line, static_cast<std::size_t>(47 + 5 * j), 2, t[j]);
  } else {
    const std::size_t close = line.find(')', 72);
    std::vector<double> v;
    rd::free_values(line.substr(72, close == std::string::npos ? std::string::npos : close - 72), v);
    for (std::size_t j = 0; j < 3 && j < v.size(); ++j) t[j] = static_cast<int>(v[j]);
  }
  label += "_";
  for (int j = 0; j < 3; ++j) {
    // Each translation is shifted by 5 into one digit: 0, -1 and 1 give "546", and no translation
    // gives "555". Values from -5 to 4 fit; others become "*".
    const int d = t[j] + 5;
    label += d >= 0 && d <= 9 ? static_cast<char>('0' + d) : '*';
  }
  return label + ")";
}

void lecture_seq_dist(std::string_view phase) {
  dialog_ok = false;
  if (!start_plot(seq_dis_file_name, current_seq_distance, seq_dist_plot)) return;
  // Emptied before the file is opened, so a file that cannot be opened does not leave the list of
  // an earlier one.
  nb_seq_distances = 0;
  seq_distance_labels.clear();
  {
    brtl::units::InputFile in(seq_dis_file_name, std::ios::binary);
    if (!in) {
      box("! " + seq_dis_file_name + " cannot be opened !");
      --vp::pattern_count;
      return;
    }
    DistanceBlocks blocks{in};
    // The list comes from the first block alone. The later blocks are matched to it by position,
    // not by atom names.
    const std::vector<std::string> lines = blocks.next();
    for (const std::string& l : lines) {
      // Tested before adding, so the list stops at exactly max_seq_distances entries and the
      // message appears once.
      if (static_cast<int>(seq_distance_labels.size()) >= max_seq_distances) {
        box("! " + seq_dis_file_name + ": only the first " + std::to_string(max_seq_distances) +
            " distances are listed !");
        break;
      }
      seq_distance_labels.push_back(distance_label(l));
    }
    nb_seq_distances = static_cast<int>(seq_distance_labels.size());
  }
  seq_dist_list_dialog_box(phase);
  if (!dialog_ok) {
    --vp::pattern_count;
    return;
  }
  plotting::dessin();
  modification_menus();
  if (!vp::dist_flag) modif_toolbar("dist");
}

void seq_dist_list_dialog_box(std::string_view phase) {
  std::vector<realwin::DialogItem> items;
  const int pre = current_seq_distance >= 1 && current_seq_distance <= nb_seq_distances ? current_seq_distance : 1;
  // The list is item 0 and the legend text item 2; both are read back by these positions.
  realwin::set_dialog_item(items, 16, "", pre, seq_distance_labels);
  realwin::set_dialog_item(items, 2, "X legend:");
  realwin::set_dialog_item(items, 11, brtl::trim_right(rd::x_legend));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  const std::string caption = !phase.empty() && phase[0] == '?'
                                  ? "Select calculated distance to plot:"
                                  : "Select calculated distance to plot for phase #" + std::string(phase.substr(1, 1)) +
                                        ": ";
  // OK on an empty list counts as Cancel. The clamp below relies on this, as its upper bound must
  // not be less than 1.
  if (realwin::dialog_box(caption, items) != 1 || nb_seq_distances == 0) {
    dialog_ok = false;
    return;
  }
  current_seq_distance = std::clamp(items[0].value, 1, nb_seq_distances);
  rd::x_legend = std::string(brtl::trim_right(items[2].text));
  read_seq_dis_file();
  dialog_ok = vp::global_success;
}

void read_seq_dis_file() {
  vp::global_success = false;
  const int p = vp::pattern_count;
  // The index is checked against the list as well, because the label is taken from
  // seq_distance_labels at the end.
  if (p < 1 || current_seq_distance < 1 || current_seq_distance > nb_seq_distances) return;
  brtl::units::InputFile in(seq_dis_file_name, std::ios::binary);
  int nb = 0;
  if (!data_file_count(in, seq_dis_file_name, nb)) return;
  nb_data_files = nb;
  DistanceBlocks blocks{in};
  for (int i = 1; i <= nb; ++i) {
    const std::vector<std::string> lines = blocks.next();
    // The distance the dialog showed, counted as the list counts them.
    if (static_cast<int>(lines.size()) >= current_seq_distance) {
      // The value and its deviation share 13 characters from offset 33. Padding to 46 gives the
      // field its full width in a short line.
      std::string field = brtl::pad(lines[static_cast<std::size_t>(current_seq_distance - 1)], 46).substr(33, 13);
      float value = 0.0f, sigma = 0.0f;
      macros::get_value_esd(field, value, sigma);
      vp::Y[rd::at(p, i)] = value;
      rd::sigY[rd::at(p, i)] = sigma;
    }
    // Distances are plotted against the number of the data file, counted from 1.
    vp::X[rd::at(p, i)] = static_cast<float>(i);
    if (blocks.ended && i < nb) {
      nb = i;
      break;
    }
  }
  in.close();
  vp::nombre_de_points[static_cast<std::size_t>(p - 1)] = nb;
  const std::string label(brtl::trim_right(seq_distance_labels[static_cast<std::size_t>(current_seq_distance - 1)]));
  vp::data_file[static_cast<std::size_t>(p - 1)].title = label;
  // The title names the distance for a first pattern and is left empty once several are plotted.
  main_title = p == 1 ? "dist_" + label : std::string();
  rd::y_legend = distance_legend;
  seq_dist_plot = true;
  finish_plot(p, nb);
}

void plot_next_dist(int step) {
  // The index is moved first, as the read below takes its distance from current_seq_distance.
  if (!step_series(current_seq_distance, nb_seq_distances, step)) return;
  read_seq_dis_file();
  plotting::dessin();
}

void select_jqxseq_file(std::string_view kind) {
  const bool hkl = kind == "hkl";
  std::string file;
  // Cancelling the file dialog returns before any state is changed, so the current plot and file
  // names stay valid.
  if (!realwin::get_open_file_name(file, hkl ? "Select sequential HKL file:" : "Select sequential distances file:",
                                   work_folder(),
                                   hkl ? "Sequential HKL files|*_jqxseq.hkl|" : "Sequential distances files|*_seq.dis|",
                                   true))
    return;
  std::string folder;
  macros::get_name_directory(file, short_file_name, folder);
  // Set before the list is read, so start_plot saves and restores the folder of the chosen file
  // and not the earlier one.
  if (!folder.empty()) vp::working_folder = folder;
  if (hkl) {
    seq_hkl_file_name = file;
    // The "?" stands for no known phase and gives the caption without a phase number.
    lecture_jqxseq_hkl_list("?");
  } else {
    seq_dis_file_name = file;
    lecture_seq_dist("?");
  }
}

}  // namespace vireo::runs
