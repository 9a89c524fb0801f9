// Snowy single-crystal scan files: one block per scan, each beginning with
// a "FILE" line; Q scans are normalised to the mean monitor.
#include <cmath>
#include <string>
#include <vector>

#include "brtl_bounds.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

std::string file_name() { return std::string(brtl::trim(vp::data_file_name)); }

void format_failure() {
  realwin::message_box("=> Erroneous format !", "Vireo message: Snowy data", 0);
  if (vp::settings.log_switch) {
    write_log_file(" => Erroneous format !");
    write_log_file(" ");
  }
  read_ok = false;
}

bool is_file_line(const std::string& line) { return line.rfind("FILE", 0) == 0; }

// The first integer of a line read free-format; with `alone`, the line
// holds that number only (a count: "10,593" is two numbers, not 10).
bool first_integer(const std::string& line, int& value, bool alone = false) {
  const auto v = free_values(line);
  float one = 0.0f;
  if (alone && !one_real_of(line, one)) return false;
  if (v.empty() || v[0] != std::floor(v[0]) || std::fabs(v[0]) > 2.0e9) return false;
  value = static_cast<int>(v[0]);
  return true;
}

void size_scan_arrays() {
  sigma_arays = true;
  const auto p = static_cast<std::size_t>(vp::Max_Patterns);
  sigY.assign(p * static_cast<std::size_t>(vp::Max_Points), 0.0f);
  sigma.assign(p, false);
  raw_sigma.assign(p, false);
  scan_line.resize(p);
}

std::string scan_label(int p, const Vector3& centre) {
  if (p >= 100000) return "";
  std::string l = "#" + std::to_string(p) + " (";
  for (float c : centre) {
    const std::string v = std::to_string(static_cast<long>(std::lround(c)));
    l += std::string(v.size() < 4 ? 4 - v.size() : 0, ' ') + v;
  }
  return l + ")";
}

// Where the file's end cut the scan being read: the last line of the
// file, and the points the scan kept before the cut (a point line the end
// cut inside its columns is none of them).  `line` 0: the scan is whole.
struct ScanCut {
  long long line = 0;
  int points = 0;
} scan_cut;

// The columns of a point line of a Q scan: three positions of 7, the count
// in 6 and the monitor in 7.
constexpr std::size_t q_point_width = 34;

}  // namespace

void read_snowy_scan(int mode, int& points, Vector3& position, const Vector3& centre, Vector3& difference) {
  const int p = vp::pattern_count;
  std::string line;
  int dir = -1;
  std::vector<float> monitor;
  std::vector<double> v;
  int i = 0;
  scan_cut = {};
  if (mode == 0) {
    double sum = 0.0;
    while (i < points && next_line(line)) {
      // A point line the file's end cut inside its columns (its monitor
      // "1000" cut to "1" rescaled every point of the scan) is no point.
      if (unended_last_line() && brtl::trim_right(line).size() < q_point_width) {
        scan_cut = {data_line(), i};
        break;
      }
      float h[3], count = 0.0f, mon = 0.0f;
      bool ok = true;
      for (int k = 0; k < 3; ++k) ok = ok && fixed_real(line, 7 * static_cast<std::size_t>(k), 7, h[k], 3);
      ok = ok && fixed_real(line, 21, 6, count) && fixed_real(line, 27, 7, mon);
      // A field that does not read (a character pasted into a number moves
      // the columns after it) is refused with its line and why: it was
      // "! Problem !", with no place.
      if (!ok) {
        const std::string why = brtl::bounds::pasted_in_number(line);
        return read_error("line " + std::to_string(data_line()) + ": " +
                          (why.empty() ? "the columns of a point do not read as numbers: \"" +
                                             brtl::bounds::shown_word(std::string(brtl::trim(line)).substr(0, 40)) + "\""
                                       : why));
      }
      if (mon < 0.01f) {
        realwin::message_box("! Problem with monitor value !", "Vireo message:" + file_name(), 0);
        if (vp::settings.log_switch) {
          write_log_file(" => ! Problem with monitor value!");
          write_log_file(" ");
        }
        read_ok = false;
        return;
      }
      position = {h[0], h[1], h[2]};
      if (i == 0) {
        for (int k = 0; k < 3; ++k) difference[k] = std::fabs(centre[k] - position[k]);
        for (int k = 0; k < 3 && dir < 0; ++k)
          if (difference[k] > 0.01f) dir = k;
        if (dir < 0) return reader_problem("! Problem with Q scan", " => ! Problem !");
      }
      ++i;
      vp::X[at(p, i)] = position[dir];
      vp::Y[at(p, i)] = count;
      sigY[at(p, i)] = counting_sigma(count);
      monitor.push_back(mon);
      sum += mon;
    }
    if (i < points && scan_cut.line == 0) scan_cut = {data_line(), i};
    if (scan_cut.line != 0) return;
    // Normalised to the mean monitor of the points read.
    if (sum > 0.0 && i > 0) {
      const double mean = sum / i;
      for (int k = 1; k <= i; ++k) {
        const double f = mean / monitor[static_cast<std::size_t>(k - 1)];
        vp::Y[at(p, k)] = static_cast<float>(vp::Y[at(p, k)] * f);
        sigY[at(p, k)] = static_cast<float>(sigY[at(p, k)] * f);
      }
    }
    static const char* legends[] = {" Qh (r.l.u.)", " Qk (r.l.u.)", " Ql (r.l.u.)"};
    if (dir >= 0) x_legend = legends[dir];
    vp::x_space = 7;
    x_is_2theta = false;
  } else if (mode == 1 || mode == 2) {
    std::size_t width = 0;  // of the point line before
    while (i < points) {
      const int status = read_free_values(5, v);
      if (status < 0) break;
      if (status > 0) return free_values_refused();
      // A point line the file's end cut (its count "1548" cut to "154") is
      // narrower than the point lines before it, written in their columns.
      const std::size_t w = brtl::trim_right(free_values_last_line()).size();
      if (unended_last_line() && i > 0 && w < width) {
        scan_cut = {data_line(), i};
        return;
      }
      width = w;
      ++i;
      vp::X[at(p, i)] = static_cast<float>(0.01 * (mode == 1 ? v[0] : v[1]));
      vp::Y[at(p, i)] = static_cast<float>(v[4]);
      sigY[at(p, i)] = counting_sigma(vp::Y[at(p, i)]);
    }
    if (i < points) {
      scan_cut = {data_line(), i};
      return;
    }
    if (mode == 1) {
      vp::x_space = 1;
    } else {
      x_legend = " Omega (deg.)";
      vp::x_space = 6;
      x_is_2theta = false;
    }
  }
  points = i;
}

namespace {

// The file's end cut scan p (`declared` its point count, -1 for a scan cut
// in its header): the whole scans before it are kept, and the user told
// where the file ends; a first scan cut short is refused with that line.
// The points a cut scan read are none of the store's (its last line cut
// inside the monitor had rescaled every one).
void scan_cut_short(int p, int declared) {
  const std::string where = "the file ends at line " + std::to_string(scan_cut.line) +
                            (declared < 0 ? " inside the header of scan " + std::to_string(p)
                                          : " after " + std::to_string(scan_cut.points) + " of the " +
                                                std::to_string(declared) + " points scan " + std::to_string(p) +
                                                " declares") +
                            ": it is cut short";
  const int kept = multi_scan_file ? p - 1 : 0;
  if (kept == 0) {
    read_error(where);
    return;
  }
  vp::nombre_de_points[static_cast<std::size_t>(p - 1)] = 0;
  vp::data_file[static_cast<std::size_t>(p - 1)] = {};
  vp::pattern_count = kept;
  reading_warning("the file " + file_name() + " ends at line " + std::to_string(scan_cut.line) + " inside scan " +
                      std::to_string(p) + ", which is left out: " + std::to_string(kept) +
                      (kept == 1 ? " scan read" : " scans read"),
                  "Vireo warning:");
  current_pattern = 1;
  y_legend = "Neutrons count (a.u.)";
  get_num_file_on_screen_features();
  read_ok = true;
}

}  // namespace

void read_snowy() {
  read_ok = false;
  const std::string path = file_name();
  // First pass: the scans and the largest point count.
  data_unit.clear();
  data_unit.seekg(0);
  std::string line;
  int scans = 0, largest = 0;
  while (next_line(line)) {
    if (!is_file_line(line)) continue;
    ++scans;
    int n = 0;
    if (next_line(line) && next_line(line) && first_integer(line, n, true)) largest = std::max(largest, n);
  }
  if (data_unit.bad()) return format_failure();
  if (scans == 0) return format_failure();
  multi_scan_file = scans > 1;
  if (multi_scan_file) {
    const long long patterns = 2LL * scans, points = 2LL * std::max(largest, 1);
    if (patterns > vp::max_limit_patterns || points > vp::max_limit_points ||
        patterns * points > vp::max_store_values)
      return reader_problem("! Too many scans or points for the store !", " => ! Too many scans or points !");
    const int current = current_pattern;
    resize_store(static_cast<int>(patterns), static_cast<int>(points));
    current_pattern = current;
    multi_scan_file = true;
    room_left = true;
    std::string base;
    macros::get_name_directory(path, base, data_directory);
  } else if (largest > vp::Max_Points) {
    int count = largest;
    return increase_maxpoints(count);
  }
  size_scan_arrays();
  data_unit.clear();
  data_unit.seekg(0);
  if (multi_scan_file) vp::pattern_count = 0;
  // Second pass: the scans.
  while (next_line(line)) {
    if (!is_file_line(line)) continue;
    if (multi_scan_file && vp::pattern_count >= vp::Max_Patterns) break;
    if (multi_scan_file) ++vp::pattern_count;
    const int p = vp::pattern_count;
    scan_line[static_cast<std::size_t>(p - 1)] = line;
    auto& f = vp::data_file[static_cast<std::size_t>(p - 1)];
    f.code = 57;
    f.name = path;
    std::string l[8];
    // A header the file's end cuts (its last line unended: the centre of
    // a scan cut to "0 0 0 0 1") is a scan cut short.
    for (int k = 1; k <= 7; ++k)
      if (!next_line(l[k]) || (k == 7 && unended_last_line())) {
        scan_cut = {data_line(), 0};
        return scan_cut_short(p, -1);
      }
    int points = 0;
    if (!first_integer(l[2], points, true) || points < 0) return format_failure();
    if (points > vp::Max_Points) {
      int count = points;
      return increase_maxpoints(count);
    }
    const auto colon = l[4].find(':');
    if (colon == std::string::npos) return format_failure();
    int mode = 0;
    if (!first_integer(l[4].substr(colon + 1), mode)) mode = 0;
    const auto c = free_values(l[7]);
    if (c.size() < 7) return format_failure();
    const Vector3 centre{static_cast<float>(c[4]), static_cast<float>(c[5]), static_cast<float>(c[6])};
    Vector3 position{}, difference{};
    read_ok = true;
    const int declared = points;
    read_snowy_scan(mode, points, position, centre, difference);
    if (!read_ok) return;
    if (scan_cut.line != 0) return scan_cut_short(p, declared);
    vp::nombre_de_points[static_cast<std::size_t>(p - 1)] = points;
    f.title = scan_label(p, centre);
  }
  if (data_unit.bad()) return format_failure();
  current_pattern = multi_scan_file ? 1 : vp::pattern_count;
  y_legend = "Neutrons count (a.u.)";
  get_num_file_on_screen_features();
  read_ok = true;
}

void get_num_file_on_screen_features() {
  const int p = current_pattern;
  if (p < 1 || p > vp::pattern_count) return;
  const auto P = static_cast<std::size_t>(p - 1);
  if (multi_scan_file) {
    nb_files = 1;
    vp::pattern[P].color = 255;
    for (std::size_t k = 0; k < vp::trace_pattern.size(); ++k) vp::trace_pattern[k] = k == P;
    vp::plotted_count = 1;
    colour_changed = true;
  }
  sigma[P] = true;
  file_title = P < scan_line.size() ? scan_line[P] : std::string();
  const int n = vp::nombre_de_points[P];
  if (n >= 1) {
    first_x = vp::X[at(p, 1)];
    last_x = vp::X[at(p, n)];
    step_x = n > 1 ? (last_x - first_x) / static_cast<float>(n - 1) : 0.0f;
  }
  for (int i = 1; i <= n; ++i) {
    vp::tmp_X[static_cast<std::size_t>(i - 1)] = vp::X[at(p, i)];
    vp::tmp_Y[static_cast<std::size_t>(i - 1)] = vp::Y[at(p, i)];
    tmp_sigY[static_cast<std::size_t>(i - 1)] = sigY[at(p, i)];
  }
  tmp_count = n;
  tmp_2theta = x_is_2theta;
  tmp_tof = x_is_tof;
  tmp_title = file_title;
  tmp_code = vp::data_file[P].code;
  tmp_path = vp::data_file[P].name;
}

}  // namespace vireo::readers
