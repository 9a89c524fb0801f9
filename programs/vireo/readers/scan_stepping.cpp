// Stepping through single-crystal scans: the scans of one multi-scan file
// or a series of single-scan files numbered after their last "."; the
// reflection list and the HKLrama animation, one scan a second until its
// Stop button is pressed.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "brtl_numeric.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "realwin_modeless.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// The name of scan `number` of a series: the name up to its last "."
// and the number in three digits.  False when the number does not fit.
bool series_name(const std::string& name, std::size_t dot, int number, std::string& out) {
  if (number < 0 || number > 999) return false;
  std::string digits = std::to_string(number);
  digits.insert(0, 3 - digits.size(), '0');
  out = name.substr(0, dot + 1) + digits;
  return true;
}

// Pattern 1 as it was, for a scan file that fails to read.
struct SavedScan {
  std::vector<float> x, y, s;
  int points = 0, files = 0;
  vp::DataFileInfo info;
  std::string line, name, title;

  void save() {
    points = vp::nombre_de_points[0];
    files = nb_files;
    x.assign(vp::X.begin(), vp::X.begin() + points);
    y.assign(vp::Y.begin(), vp::Y.begin() + points);
    s.assign(sigY.begin(), sigY.begin() + points);
    info = vp::data_file[0];
    line = scan_line.empty() ? std::string() : scan_line[0];
    name = vp::data_file_name;
    title = file_title;
  }
  void restore() const {
    // A neighbour that made the store again may have made it smaller.
    const int n = std::min(points, vp::Max_Points);
    std::copy_n(x.begin(), n, vp::X.begin());
    std::copy_n(y.begin(), n, vp::Y.begin());
    std::copy_n(s.begin(), n, sigY.begin());
    vp::nombre_de_points[0] = n;
    vp::data_file[0] = info;
    if (!scan_line.empty()) scan_line[0] = line;
    vp::data_file_name = name;
    vp::pattern_count = 1;
    nb_files = files;
    multi_scan_file = false;  // the shown scan is one of a series
    file_title = title;
  }
};

}  // namespace

void plot_another_hkl(int step, int& end) {
  end = 0;
  if (multi_scan_file) {
    current_pattern = std::clamp(current_pattern + step, 1, std::max(vp::pattern_count, 1));
    get_num_file_on_screen_features();
    return;
  }
  const std::string name(brtl::trim(vp::data_file_name));
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return;
  const auto v = free_values(name.substr(dot + 1));
  std::string next;
  // A name whose extension is no scan number, or a number beyond three
  // digits, has no neighbour: the scan shown stays.
  bool whole = false;
  const int number = v.size() == 1 && v[0] == std::floor(v[0]) ? brtl::int_trunc(v[0], &whole) : 0;
  if (!whole || number > 1000000 || number < -1000000 || !series_name(name, dot, number + step, next)) {
    end = 1;
    return;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(next, ec)) {
    end = 1;
    return;
  }
  SavedScan saved;
  if (vp::pattern_count >= 1) saved.save();
  vp::pattern_count = 0;
  nb_files = 0;
  vp::format_code = 57;
  vp::data_file_name = next;
  lecture_fichier();
  if (!read_ok) {
    // The scan shown stays when its neighbour cannot be read.
    if (saved.points > 0 || !saved.name.empty()) saved.restore();
    end = 1;
    return;
  }
  vp::calculation_result = false;
}

void select_hkl_dialog_box(int& number) {
  vp::dialog_confirmed = 0;
  std::vector<std::string> list;
  for (int k = 1; k <= vp::pattern_count; ++k) list.emplace_back(brtl::trim(vp::data_file[k - 1].title));
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 20, "Select reflexion to plot:");
  realwin::set_dialog_item(items, 16, "", current_pattern >= 1 ? current_pattern : 1, list);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("Select reflexion to plot:", items) != 1) return;
  const int chosen = items[1].value;
  if (chosen < 1 || chosen > static_cast<int>(list.size())) return;
  // The entry's first word less its first character ("#12" -> 12).
  const std::string entry = list[static_cast<std::size_t>(chosen - 1)];
  const std::string word = entry.substr(0, entry.find_first_of(" ,"));
  const auto v = word.size() > 1 ? free_values(word.substr(1)) : std::vector<double>{};
  bool whole = false;
  const int chosen_number = v.size() == 1 && v[0] == std::floor(v[0]) ? brtl::int_trunc(v[0], &whole) : 0;
  if (!whole) return;
  number = chosen_number;
  vp::dialog_confirmed = 1;
}

void select_hkl_reflexion() {
  int number = 0;
  select_hkl_dialog_box(number);
  if (vp::dialog_confirmed == 0) return;
  int end = 0;
  plot_another_hkl(number - current_pattern, end);
}

int proc_stop_hklrama() {
  if (realwin::window_exists(hklrama_window)) realwin::destroy_window(hklrama_window);
  hklrama_window = 0;
  hklrama_stop = true;
  return 0;
}

void hklrama(std::string_view command) {
  hklrama_stop = false;
  if (command == "stop") {
    hklrama_step = 0;
    return;
  }
  if (command == "rewind") hklrama_step = -1;
  if (command == "forward") hklrama_step = 1;
  hklrama_frames = 0;
  for (bool first = true;; first = false) {
    int end = 0;
    plot_another_hkl(hklrama_step, end);
    ++hklrama_frames;
    if (first) {
      if (realwin::window_exists(hklrama_window)) realwin::destroy_window(hklrama_window);
      hklrama_window = realwin::create_button_window("HKLrama", "Stop HKLrama", proc_stop_hklrama);
    }
    // A press during the wait is seen after the next scan is shown.
    if (hklrama_stop) break;
    realwin::wait_events(1000);
    if (end != 0) break;
  }
  if (realwin::window_exists(hklrama_window)) realwin::destroy_window(hklrama_window);
  hklrama_window = 0;
}

}  // namespace vireo::readers
