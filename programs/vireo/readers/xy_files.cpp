// X,Y pattern files (format code 1) and DIFFAX profiles (code 16): plain
// columns with or without sigmas, "XYDATA" and "GENERAL" headers, IGOR
// text waves, ".chi" files, single-column Y lists and multi-column files
// whose Y columns become patterns of their own.
#include <limits>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "brtl_bounds.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// Tabs read as blanks.
bool next_blank_line(std::string& line) {
  if (!std::getline(data_unit, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  for (char& c : line)
    if (c == '\t') c = ' ';
  return true;
}

bool starts_with(std::string_view line, std::string_view head) {
  return macros::u_case(brtl::trim(line)).rfind(head, 0) == 0;
}

void same_x_note(float x) {
  if (!vp::settings.debug) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%12.5f", x);
  realwin::message_box(std::string("!! Continuous points have same X = ") + buf + " values !!", "Vireo message:", 0);
}

// Stores point i of pattern n; false when the point limit was passed.
bool over_limit(int i) {
  if (i <= vp::Max_Points) return false;
  int count = vp::Max_Points + 1;
  increase_maxpoints(count);
  return true;
}

enum class Point { kept, dropped, full };

// Adds point i + 1 of pattern n unless its X repeats the previous one
// (when repeats drop) or the point limit is passed.
Point add_point(int n, int& i, float x, float y, float sig, bool drop_same) {
  if (i > 0 && drop_same && std::fabs(x - vp::X[at(n, i)]) < 1.0e-6f) {
    same_x_note(x);
    return Point::dropped;
  }
  if (over_limit(i + 1)) return Point::full;
  ++i;
  vp::X[at(n, i)] = x;
  vp::Y[at(n, i)] = y;
  sigY[at(1, i)] = sig;
  return Point::kept;
}

void no_data() {
  realwin::message_box(std::string(brtl::trim(vp::data_file_name)) + " file contains no data !!", "Vireo message:",
                       0);
  read_ok = false;
}

void read_igor(int n) {
  std::string line;
  if (!next_blank_line(line)) return read_error("");
  const std::string names(brtl::trim_right(line));
  const bool with_sigma = names.size() >= 4 && macros::l_case(names.substr(names.size() - 4)) == "yerr";
  if (!next_blank_line(line)) return read_error("");
  int i = 0;
  ExtraNumbers extra(with_sigma ? 3 : 2);
  while (next_blank_line(line)) {
    if (starts_with(line, "END")) break;
    const auto v = free_values(line);
    if (v.size() < (with_sigma ? 3u : 2u))
      return read_error(with_sigma ? "Error reading X, Y and sigmas data" : "Error reading X and Y data");
    extra.check(v);
    if (beyond_single_refused(v, with_sigma ? 3 : 2)) return;
    const float y = static_cast<float>(v[1]);
    const float sig = with_sigma ? floor_sigma(static_cast<float>(v[2])) : counting_sigma(y);
    if (add_point(n, i, static_cast<float>(v[0]), y, sig, true) == Point::full) return;
  }
  vp::nombre_de_points[n - 1] = i;
  if (i == 0) return no_data();
  read_ok = true;
  test_2theta_tof();
}

void read_chi(int n, const std::string& first) {
  (void)first;
  std::string line;
  for (int k = 0; k < 2; ++k)
    if (!next_blank_line(line)) return read_error("! Error reading header line !");
  // The count alone on its line ("10,593" is two numbers, not 10).
  float one = 0.0f;
  if (!next_blank_line(line) || !one_real_of(line, one))
    return read_error(" ! Error reading the number of points (line 4) !");
  int count = 0;
  if (!file_int(free_values(line)[0], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), count, "the number of points"))
    return;
  if (count > vp::Max_Points) {
    int m = vp::Max_Points;
    vp::nombre_de_points[n - 1] = m;
    increase_maxpoints(m);
    return;
  }
  vp::nombre_de_points[n - 1] = std::max(count, 0);
  ExtraNumbers extra(2);
  for (int i = 1; i <= count; ++i) {
    const auto p = next_blank_line(line) ? free_values(line) : std::vector<double>{};
    if (p.size() < 2) return read_error("Error reading X and Y data");
    extra.check(p);
    if (beyond_single_refused(p, 2)) return;
    const float x = static_cast<float>(p[0]), y = static_cast<float>(p[1]);
    if (i > 1 && std::fabs(x - vp::X[at(n, i - 1)]) < 1.0e-6f) return read_error("Error reading X and Y data");
    vp::X[at(n, i)] = x;
    vp::Y[at(n, i)] = y;
    sigY[at(1, i)] = counting_sigma(y);
  }
  read_ok = true;
}

// A heading line of an XYDATA file: no word of it reads as a number
// ("Legend_Y      G(R)").
bool holds_no_number(std::string_view line) {
  std::size_t i = 0;
  auto sep = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && sep(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !sep(line[j])) ++j;
    if (j > i && free_values(line.substr(i, j - i)).size() == 1) return false;
    i = j;
  }
  return true;
}

// The first data line gives no point: refused with its line, its text and
// the word that does not read (a ";" comment, a quoted field of a CSV file).
void first_point_refused(std::string_view data) {
  std::vector<double> v;
  std::string_view stop;
  values_and_stop(data, v, stop);
  const std::string text = brtl::bounds::shown_word(std::string(brtl::trim(data)).substr(0, 40));
  const std::string why = stop.empty() ? "it holds no number"
                                       : "the value \"" + brtl::bounds::shown_word(std::string(stop.substr(0, 40))) +
                                             "\" is no number";
  read_error("Error reading X and Y data, line " + std::to_string(data_line()) + " (\"" + text + "\"): " + why);
}

}  // namespace

void test_2theta_tof() {
  const int n = vp::pattern_count;
  const float x1 = vp::X[at(n, 1)];
  bool refuse = false;
  if (x1 > 180.0f) {
    if (n > 1 && !multi_column && !x_is_tof) {
      refuse = true;
    } else {
      x_is_tof = true;
      x_is_2theta = x_is_energy = false;
    }
  } else if (x_is_tof) {
    refuse = n > 1 && !multi_column;
    if (!refuse) {
      // A first pattern of angles after TOF data that were dropped.
      x_is_tof = false;
      x_is_2theta = true;
    }
  }
  if (!refuse) return;
  realwin::message_box("! Constant wavelength data cannot be mixed with time of flight data !",
                       "Vireo message: " + std::string(brtl::trim(vp::data_file_name)), 0);
  if (vp::settings.log_switch) {
    write_log_file(" => ! Problem: constant wavelength data cannot be mixed with time of flight data !");
    write_log_file(" ");
  }
  read_ok = false;
}

void lecture_fichier_format1() {
  read_ok = false;
  const int n = vp::pattern_count;
  const int code = vp::format_code;
  const std::string path(brtl::trim(vp::data_file_name));
  std::string ext;
  if (const auto dot = path.rfind('.'); dot != std::string::npos) ext = macros::l_case(path.substr(dot));
  const auto start = data_unit.tellg();
  std::string line;
  if (!next_blank_line(line)) return read_error("Error reading line 1");
  std::string data;  // the first data line
  if (starts_with(line, "XYDATA")) {
    if (!next_blank_line(line)) return read_error("Error reading \"XYDATA\" line");
    file_title = std::string(brtl::trim(line));
    for (int k = 0; k < 4; ++k)
      if (!next_blank_line(line)) return read_error("Error reading comment line");
    // Comment lines, then heading lines that hold no number (the legends
    // of the suite's own XYDATA files), before the first point.
    bool have = false;
    while (next_blank_line(line)) {
      if (!line.empty() && brtl::trim(line).substr(0, 1) == "!") continue;
      if (holds_no_number(line)) continue;
      have = true;
      break;
    }
    if (!have) return no_data();
    data = line;
  } else if (starts_with(line, "GENERAL") && ext == ".int") {
    data_unit.clear();
    data_unit.seekg(0);
    for (int k = 0; k < 2; ++k)
      if (!next_blank_line(line)) return read_error("Error reading comment line");
    if (!next_blank_line(data)) return no_data();
  } else if (starts_with(line, "IGOR")) {
    return read_igor(n);
  } else {
    std::string second;
    if (next_blank_line(second) && brtl::trim(second).rfind("----------", 0) == 0) {
      if (!next_blank_line(data)) return no_data();
    } else {
      data_unit.clear();
      data_unit.seekg(start);
      if (!next_blank_line(data)) return no_data();
    }
  }
  if (ext == ".chi") return read_chi(n, data);

  // The first data line gives the numbers of a point: one spoilt by a word
  // glued to it ("19.9143 31abc") or by a character pasted into it
  // ("19.9143 −31", "19.9143 O31") would make every point one number
  // short (a two-column file read as a list of counts).
  if (glued_refused(data)) return;
  const auto first = free_values(data);
  if (first.empty()) return first_point_refused(data);
  // A point takes as many numbers as the first data line holds.
  const std::size_t fields = first.size();
  int i = 0;
  if (fields == 1) {
    std::vector<double> v = first;
    ExtraNumbers extra(fields);
    do {
      if (v.empty()) {
        if (stopped_at(line, fields, i)) return;
        break;
      }
      extra.check(v);
      if (beyond_single_refused(v, fields)) return;
      if (over_limit(i + 1)) return;
      ++i;
      vp::X[at(n, i)] = static_cast<float>(i);
      vp::Y[at(n, i)] = static_cast<float>(v[0]);
      sigY[at(1, i)] = counting_sigma(vp::Y[at(n, i)]);
    } while (next_blank_line(line) && ((v = free_values(line)), true));
  } else if (fields <= 3) {
    const bool diffax = fields == 3 && code == 16;
    const bool with_sigma = fields == 3 && !diffax;
    const bool keep_same = fields == 2 && keep_equal_x;
    std::vector<double> v = first;
    ExtraNumbers extra(fields);
    do {
      if (v.size() < fields) {
        if (stopped_at(line, fields, i)) return;
        break;
      }
      extra.check(v);
      if (beyond_single_refused(v, fields)) return;
      const float y = static_cast<float>(diffax ? v[2] : v[1]);
      const float sig = with_sigma ? floor_sigma(static_cast<float>(v[2])) : counting_sigma(y);
      if (add_point(n, i, static_cast<float>(v[0]), y, sig, !keep_same) == Point::full) return;
    } while (next_blank_line(line) && (free_values(line, v), true));
    if (code == 1) vp::Jqx_format[n - 1] = 10;
    if (with_sigma) raw_sigma[n - 1] = true;
  } else {
    // One X column and k Y columns, one pattern per Y column from n on.
    const int k = std::min<int>(static_cast<int>(fields) - 1, vp::Max_Patterns - n + 1);
    multi_column = true;
    std::vector<double> v = first;
    ExtraNumbers extra(fields);
    do {
      if (v.size() < static_cast<std::size_t>(k) + 1) {
        if (stopped_at(line, static_cast<std::size_t>(k) + 1, i)) return;
        break;
      }
      extra.check(v);
      if (beyond_single_refused(v, static_cast<std::size_t>(k) + 1)) return;
      const float x = static_cast<float>(v[0]);
      if (i > 0 && std::fabs(x - vp::X[at(n, i)]) < 1.0e-6f) {
        same_x_note(x);
        continue;
      }
      if (over_limit(i + 1)) return;
      ++i;
      for (int c = 0; c < k; ++c) {
        vp::X[at(n + c, i)] = x;
        vp::Y[at(n + c, i)] = static_cast<float>(v[c + 1]);
      }
    } while (next_blank_line(line) && ((v = free_values(line)), true));
    for (int c = 0; c < k; ++c) vp::nombre_de_points[n + c - 1] = i;
    vp::pattern_count = n + k - 1;
    nb_files = std::max(nb_files, 1);
  }
  vp::nombre_de_points[n - 1] = i;
  read_ok = true;
  test_2theta_tof();
}

}  // namespace vireo::readers
