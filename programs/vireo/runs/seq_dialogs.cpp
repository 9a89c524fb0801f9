// The dialogs of the SEQ parameter plots: whether the background
// parameters are skipped, and which parameter series are shown against
// the file order or the external parameter.

#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "runs/runs.h"
#include "shell/vireo_params.h"

namespace vireo::runs {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

// Result 7 is the NO button. Any other result of the dialog, not just YES, leaves the background
// parameters skipped.
void skip_background_box() {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "Do you want to skip refined background parameters  ?");
  realwin::set_dialog_item(items, 1, "YES", 6);
  realwin::set_dialog_item(items, 1, "NO", 7);
  skip_background_parameters = realwin::dialog_box("Vireo \\ Plot of SEQ file parameters:", items) != 7;
}

// The n series lie in the store behind the patterns already counted: series i is data_file[first +
// i - 1], so with first = 2 and n = 3 the slots are 2, 3 and 4 and the store needs at least 5
// entries.
void dialog_box_select_files_seq(int n) {
  seq_files_dialog_ok = false;
  dialog_ok = false;
  const int first = vp::pattern_count;
  if (n < 1 || first + n > static_cast<int>(vp::data_file.size())) {
    vp::pattern_count = 0;
    return;
  }
  std::vector<realwin::DialogItem> items;
  // Answers are read back by position: items 0 to n-1 are the check boxes, n and n+1 the two
  // abscissa choices, n+2 the label and n+3 the legend text. A new item must keep this order or
  // the indexes below must move with it.
  for (int i = 1; i <= n; ++i) {
    const std::size_t slot = static_cast<std::size_t>(first + i - 1);
    const bool shown = slot < vp::trace_pattern.size() && vp::trace_pattern[slot];
    realwin::set_dialog_item(items, 6,
                             brtl::fmt::format_line("(i3)", {i}) + "- " +
                                 std::string(brtl::trim_right(vp::data_file[slot].title)),
                             shown ? 1 : 0);
  }
  realwin::set_dialog_item(items, 7, " File order", x_is_file_order ? 1 : 0);
  realwin::set_dialog_item(items, 7, " External parameter", x_is_file_order ? 0 : 1);
  realwin::set_dialog_item(items, 2, "X legend:");
  realwin::set_dialog_item(items, 11, brtl::trim_right(rd::x_legend));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  const std::string caption = ("SEQ file: " + std::string(brtl::trim_right(short_file_name))).substr(0, 128);
  if (realwin::dialog_box(caption, items) != 1) {
    vp::pattern_count = 0;
    return;
  }
  seq_files_dialog_ok = true;
  for (int i = 1; i <= n; ++i) {
    const std::size_t slot = static_cast<std::size_t>(first + i - 1);
    const bool on = items[static_cast<std::size_t>(i - 1)].value != 0;
    // trace_pattern may be shorter than data_file, hence its own bound.
    if (slot < vp::trace_pattern.size()) vp::trace_pattern[slot] = on;
    if (!on) continue;
    // The count goes on from its value on entry. Starting from zero, a single ticked series gives
    // the y legend its title; a second one clears it, since one title cannot name several curves.
    ++vp::plotted_count;
    if (vp::plotted_count == 1) {
      vp::selected_pattern = i;
      rd::y_legend = std::string(brtl::trim_right(vp::data_file[slot].title));
    } else {
      rd::y_legend.clear();
    }
  }
  x_is_file_order = items[static_cast<std::size_t>(n)].value == 1;
  rd::x_legend = std::string(brtl::trim_right(items[static_cast<std::size_t>(n + 3)].text));
  if (rd::x_legend.empty()) rd::x_legend = x_is_file_order ? "File order" : "External parameter";
  dialog_ok = true;
}

}  // namespace vireo::runs
