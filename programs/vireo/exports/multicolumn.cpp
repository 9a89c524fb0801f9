// The multicolumn files: XYN (chosen X, Y and sigma columns of several
// patterns side by side, row by row) and XYY (one X column, then one Y
// column per chosen pattern, TAB-separated, the patterns one after the
// other).  Only the points inside the X range of the plot frame are written.
#include <algorithm>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "exports/data_exports.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/sequential_mic.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::exports {

namespace vp = vireo::vireo_params;
using namespace detail;

namespace {

int count_of(int p) { return vp::nombre_de_points[static_cast<std::size_t>(p - 1)]; }

bool in_frame(float xv) { return xv >= plotting::x_frame_min && xv <= plotting::x_frame_max; }

std::string cell(float v) { return " " + brtl::fmt::format_line("(f15.5)", {v}); }

// The file dialog of a multicolumn file: blank, the name is preset from the
// current pattern's file (whose folder becomes the working folder).
bool choose_file(std::string& remembered, const std::string& filter, std::string_view preset_ext,
                 std::string_view ext) {
  if (brtl::trim(remembered).empty()) {
    const std::string folder = data_folder(current());
    if (!folder.empty()) vp::working_folder = folder;
    remembered = stem(bare_name(current())) + std::string(preset_ext);
  }
  std::string file = remembered;
  if (!realwin::get_save_file_name(file, "Select a file name to save the data:", work_folder(), filter)) return false;
  macros::get_name_directory(file, short_file_name, vp::working_folder);
  macros::test_extension(file, ext);
  remembered = file;
  return true;
}

// The lines after the first: the sequential block, or the header block.
void describe_data(std::vector<std::string>& o, std::string_view kind) {
  if (vp::plotted_count != 1) return;
  if (readers::sequential::seq_mic) {
    o.push_back("! Results of sequential run of Ondrel:");
    const std::string legend(brtl::trim(readers::x_legend));
    if (!legend.empty()) o.push_back(brtl::pad("! X legend:", 24) + legend);
    return;
  }
  const auto block = header_block(kind);
  o.insert(o.end(), block.begin(), block.end());
}

void finish(const std::string& kind_text) {
  const std::string short_name(brtl::trim(short_file_name));
  realwin::message_box(kind_text + short_name + " file has been created", "Vireo message:", 0);
  log("> Save data in " + short_name);
  log(std::string(10, ' ') + std::string(brtl::trim(calculations::result_label)));
}

}  // namespace

void save_as_multi_file() {
  const int p = vp::pattern_count + calculations::nb_result_patterns();
  std::vector<bool> sx, sy, ss;
  save_colonnes_dialog_box(sx, sy, ss);
  if (!dialog_ok) return;
  if (!choose_file(xyn_file_name, "Multicolumns files|*.XYN|", ".xyn", ".XYN")) return;
  std::vector<std::string> o{"! XYN file created by Vireo"};
  describe_data(o, "XYN");
  // A sigma column is written where it was ticked and the pattern has one.
  auto sigma_written = [&](int k) {
    return ss[static_cast<std::size_t>(k - 1)] && (sigma_per_pattern() || (vp::pattern_count == 1 && k == 1));
  };
  std::string titles = "!";
  for (int k = 1; k <= p; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    if (sx[i]) {
      const std::string t = "X_" + std::to_string(k);
      titles = std::string(brtl::trim_right(titles)) + std::string(titles == "!" ? 10 : 11, ' ') + right(t, 5);
    }
    if (sy[i]) {
      const std::string name = bare_name(k);
      titles = std::string(brtl::trim_right(titles)) + right(name.substr(0, 15), 16);
      if (sigma_written(k))
        titles += right("sig(" + name.substr(0, std::min<std::size_t>(name.size(), 10)) + ")", 16);
    }
  }
  // The column titles are the patterns' names: free text, as the header's.
  std::vector<brtl::units::TextPart> texts = header_texts(o);
  o.push_back(titles);
  texts.push_back({static_cast<long long>(o.size()), 1});
  int rows = 0;
  for (int k = 1; k <= p; ++k) rows = std::max(rows, count_of(k));
  const std::string filler = " " + std::string(15, '0');
  for (int r = 1; r <= rows; ++r) {
    std::string row;
    bool any = false;
    for (int k = 1; k <= p; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      const int cells = (sx[i] ? 1 : 0) + (sy[i] ? 1 : 0) + (sy[i] && sigma_written(k) ? 1 : 0);
      // A point outside the frame fills every cell of its pattern, so the
      // later columns stay where their titles are.
      if (r > count_of(k) || !in_frame(x(r, k))) {
        for (int c = 0; c < cells; ++c) row += filler;
        continue;
      }
      if (sx[i]) row += cell(x(r, k));
      if (sy[i]) {
        row += cell(y(r, k));
        if (sigma_written(k)) row += cell(sig(r, k));
      }
      any = any || cells > 0;
    }
    if (any) o.emplace_back(brtl::trim_right(row));
  }
  if (!write_lines(xyn_file_name, o, false, texts)) return;
  finish(" The multicolumns ");
}

void save_as_xyy_file() {
  std::vector<bool> sy;
  save_colonnes_yy_dialog_box(sy);
  if (!dialog_ok) return;
  if (!choose_file(xyy_file_name, "XYY files|*.XYY|", ".xyy", ".XYY")) return;
  std::vector<std::string> o{"! XYY file created by Vireo"};
  describe_data(o, "XYY");
  std::vector<int> chosen;
  for (int k = 1; k <= vp::pattern_count && k <= static_cast<int>(sy.size()); ++k)
    if (sy[static_cast<std::size_t>(k - 1)]) chosen.push_back(k);
  const bool sigmas = vp::error_bars;
  auto field = [](const std::string& text) { return text.size() >= 15 ? " " + text.substr(0, 14) : right(text, 15); };
  std::string titles = "!" + field(std::string(brtl::trim(readers::x_legend)));
  for (int k : chosen) {
    const std::string name = bare_name(k);
    titles += "\t" + field(name);
    if (sigmas) titles += "\t" + right("sig(" + name.substr(0, std::min<std::size_t>(name.size(), 9)) + ")", 15);
  }
  // The legend and the patterns' names: free text, as the header's.
  std::vector<brtl::units::TextPart> texts = header_texts(o);
  o.push_back(titles);
  texts.push_back({static_cast<long long>(o.size()), 1});
  const std::string empty = "\t" + std::string(15, ' ');
  for (int k : chosen) {
    for (int i = 1; i <= count_of(k); ++i) {
      if (!in_frame(x(i, k))) continue;
      std::string row = cell(x(i, k));
      for (int other : chosen) {
        if (other == k) {
          row += "\t" + brtl::fmt::format_line("(f15.5)", {y(i, k)});
          if (sigmas) row += "\t" + brtl::fmt::format_line("(f15.5)", {sig(i, k)});
        } else {
          row += empty;
          if (sigmas) row += empty;
        }
      }
      o.push_back(row);
    }
  }
  if (!write_lines(xyy_file_name, o, false, texts)) return;
  finish(" The multicolumns ");
}

}  // namespace vireo::exports
