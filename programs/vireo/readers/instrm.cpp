// Constant-step scans in the refinement program's free format: a header
// line "first step last [title]" and then the counts, any number a line.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "BRTL_Diffraction_Patterns_range.h"
#include "brtl_bounds.h"
#include "brtl_numeric.h"

#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

void header_error(const std::string& message) { read_error(message); }

void problem(const std::string& text, const std::string& log_line) { reader_problem(text, log_line); }

// Number of points of a constant-step header; false (reported) when the
// header does not describe a scan the store can hold.
bool scan_points(bool check_order, int& count, const std::string& order_log = " => Problem: ! THmin <= THmax ! ") {
  const int n = vp::pattern_count;
  if (check_order && !(last_x > first_x)) {
    problem("! THmin <= THmax !", order_log);
    return false;
  }
  const double steps = BRTL_Diffraction_Patterns::Constant_Step_Steps(first_x, step_x, last_x);
  if (!std::isfinite(steps) || std::floor(steps) > static_cast<double>(vp::Max_Points)) {
    int m = vp::Max_Points;
    vp::nombre_de_points[n - 1] = m;
    increase_maxpoints(m);
    return false;
  }
  // Steps far below zero (a step of the wrong sign) are no count either.
  count = brtl::int_trunc(steps);
  if (count <= 1) {
    problem("! Problem with THmin, step & THmax !", " => ! Problem with THmin, step & THmax !");
    return false;
  }
  return true;
}

// A record of a fixed-column count line that starts past the line's text:
// the line holds fewer points than the header counts (a blank field there
// would read as 0 and make up a point).
bool beyond_text(const std::string& line, std::size_t column) { return brtl::trim_right(line).size() <= column; }

// The file ends before point `point` of the counts, at a line end: the
// header's count is beyond the data, refused with the line the file ends at.
std::string ends_before(const char* what, int point) {
  return std::string("Error reading ") + what + " at point " + std::to_string(point) + ": the file ends at line " +
         std::to_string(data_line());
}

// Line 1 as the title; false (reported) when it cannot be read.
bool title_line(std::string& line) {
  if (!next_line(line)) {
    header_error("Error reading line 1");
    return false;
  }
  file_title = std::string(brtl::trim(line));
  return true;
}

// "first step last" read free-format from one line.
bool range_line(const std::string& line) {
  const auto v = free_values(line);
  if (v.size() < 3) return false;
  first_x = static_cast<float>(v[0]);
  step_x = static_cast<float>(v[1]);
  last_x = static_cast<float>(v[2]);
  return true;
}

// A step of a two-theta scan is at most half a turn either way.
constexpr double max_two_theta_step = 180.0;

// The first angle and step of a constant-step header (and its last angle
// with `last`), read from the line the reader stands on: the angles within
// the readers' X bound, the step within +-max_step (a two-theta scan's, or
// the generic one where X may be a time of flight); false (refused with
// the line) otherwise.  A step of 1e5 made a scan of one point of the
// counts that followed, or of points a hundred thousand degrees apart.
bool range_within(double max_step, bool two_theta, bool last = true) {
  const char* first_what = two_theta ? "the first angle" : "the first X";
  const char* last_what = two_theta ? "the last angle" : "the last X";
  return file_real(first_x, -max_abs_x, max_abs_x, first_what) && file_real(step_x, -max_step, max_step, "the step") &&
         (!last || file_real(last_x, -max_abs_x, max_abs_x, last_what));
}
bool two_theta_range(bool last = true) { return range_within(max_two_theta_step, true, last); }

// The columns of a count line of `width`-column records that holds the
// points from i + 1 on, `per_line` a line, of `count`.
std::size_t record_columns(int i, int count, int per_line, std::size_t width) {
  return width * static_cast<std::size_t>(std::min(per_line, count - i));
}

void fill_x(int n, int count) {
  for (int k = 1; k <= count; ++k) vp::X[at(n, k)] = BRTL_Diffraction_Patterns::Constant_Step_Point(first_x, step_x, k - 1);
  vp::nombre_de_points[n - 1] = count;
}

// Reads `count` values free-format from the following lines into `out`.
bool free_counts(int count, std::vector<float>& out) {
  out.clear();
  std::string line;
  while (static_cast<int>(out.size()) < count && next_line(line)) {
    for (double v : free_values(line)) {
      if (static_cast<int>(out.size()) == count) break;
      out.push_back(static_cast<float>(v));
    }
    // The values the read left on the line would be taken from the next.
    if (static_cast<int>(out.size()) < count && !spoilt_count_word(line).empty()) return false;
  }
  return static_cast<int>(out.size()) == count;
}

}  // namespace

void lecture_fichier_instrm1() {
  read_ok = false;
  const int n = vp::pattern_count;
  std::string line;
  if (!next_line(line) || !range_line(line))
    return header_error(" Error reading the \"2Theta_min step 2theta_max\" line");
  if (!two_theta_range()) return;
  int count = 0;
  if (!scan_points(true, count)) return;
  double cells = 0.0;
  for (int i = 0; i < count;) {
    if (!next_line(line)) return header_error(ends_before("intensities", i + 1));
    if (column_tab_refused(line, 0, record_columns(i, count, 10, 8))) return;
    const bool first_record = i == 0;
    for (int k = 0; k < 10 && i < count; ++k, ++i) {
      float c = 0, y = 0;
      // The file's end inside a pair: the whole pairs before it are kept.
      if (record_cut(line, 8 * k + 8)) {
        if (!points_cut(i, count, first_record)) return;
        count = i;
        break;
      }
      if (beyond_text(line, 8 * k) || !fixed_real(line, 8 * k, 2, c) || !fixed_real(line, 8 * k + 2, 6, y))
        return header_error("Error reading intensities at point " + std::to_string(i + 1));
      if (c <= 1.0e-5f) c = 1.0f;
      vp::Y[at(n, i + 1)] = y;
      sigY[at(1, i + 1)] = cells_sigma(y, c);
      cells += c;
    }
  }
  mean_counters = static_cast<float>(cells / count);
  fill_x(n, count);
  raw_sigma[n - 1] = true;
  read_ok = true;
}

void lecture_fichier_instrm4() {
  read_ok = false;
  const int n = vp::pattern_count;
  std::string line;
  if (!next_line(line) || !range_line(line))
    return header_error(" Error reading the \"2Theta_min step 2Theta_max\" line");
  if (!two_theta_range()) return;
  const double steps = BRTL_Diffraction_Patterns::Constant_Step_Steps(first_x, step_x, last_x);
  if (!std::isfinite(steps) || std::floor(steps) > static_cast<double>(vp::Max_Points)) {
    int m = std::isfinite(steps) && steps < 2.0e9 ? brtl::int_trunc(steps) : vp::Max_Points + 1;
    increase_maxpoints(m);
    return;
  }
  int count = brtl::int_trunc(steps);
  if (count < 1) return header_error("Error reading intensities");
  // Exactly the line pairs that hold the points: ten counts, ten sigmas.
  for (int i = 0; i < count;) {
    std::string sig_line;
    if (!next_line(line) || !next_line(sig_line)) return header_error(ends_before("intensities", i + 1));
    const std::size_t columns = record_columns(i, count, 10, 8);
    if (column_tab_refused(line, data_line() - 1, columns) || column_tab_refused(sig_line, 0, columns)) return;
    const bool first_record = i == 0;
    for (int k = 0; k < 10 && i < count; ++k, ++i) {
      float y = 0, sg = 0;
      // The file's end inside the sigmas' line: the points whose sigma is
      // whole are kept.
      if (record_cut(sig_line, 8 * k + 8)) {
        if (!points_cut(i, count, first_record)) return;
        count = i;
        break;
      }
      // A count line shorter than its points gives no count for the rest
      // (a blank field is no count: the points are not made up).
      const bool blank = beyond_text(line, 8 * k) || brtl::trim(std::string_view(line).substr(8 * k, 8)).empty();
      if (blank || !fixed_real(line, 8 * k, 8, y) || !fixed_real(sig_line, 8 * k, 8, sg, 1))
        return header_error("Error reading intensities at point " + std::to_string(i + 1) + " (line " +
                            std::to_string(data_line() - 1) + ")");
      if (y < 1.0e-5f && i > 0) y = vp::Y[at(n, i)];
      vp::Y[at(n, i + 1)] = y;
      sigY[at(1, i + 1)] = sg < 1.0e-5f ? 1.0f : sg;
    }
  }
  fill_x(n, count);
  raw_sigma[n - 1] = true;
  read_ok = true;
}

void lecture_fichier_instrm6() {
  read_ok = false;
  const int n = vp::pattern_count;
  std::string line;
  if (!title_line(line)) return;
  float m1 = 0, m2 = 0;
  if (!next_line(line)) return header_error("Error reading the step line");
  if (column_tab_refused(line, 0, 24)) return;
  if (!fixed_real(line, 16, 8, step_x, 3)) return header_error("Error reading the step line");
  if (!file_real(step_x, 0.0, max_two_theta_step, "the step", 0, true)) return;
  if (!next_line(line)) return header_error("Error reading the first angle");
  if (column_tab_refused(line, 0, 8)) return;
  if (!fixed_real(line, 0, 8, first_x, 3)) return header_error("Error reading the first angle");
  if (!file_real(first_x, -max_abs_x, max_abs_x, "the first angle")) return;
  if (!next_line(line)) return header_error("Error reading the monitors line");
  if (column_tab_refused(line, 0, 16)) return;
  if (!fixed_real(line, 0, 8, m1, 3) || !fixed_real(line, 8, 8, m2, 3))
    return header_error("Error reading the monitors line");
  float d = 1.0f;
  if (m2 >= 1.0f)
    d = m1 / m2;
  else
    m2 = m1;
  int i = 0;
  double cells = 0.0;
  // Lines of ten pairs up to the line whose first count is -1000 (or the
  // end of the file).
  bool ended = false;
  while (next_line(line)) {
    float c = 0, y = 0;
    // (the end line is read in its first pair's columns only)
    if (column_tab_refused(line, 0, 8)) return;
    // The file's end inside the first pair of a line (the end line's -1000
    // cut to -10): the points before that line are kept.
    if (record_cut(line, 8)) {
      if (!points_cut(i, -1, i == 0)) return;
      ended = true;
      break;
    }
    if (!fixed_real(line, 0, 2, c) || !fixed_real(line, 2, 6, y))
      return header_error("Error reading intensities at point " + std::to_string(i + 1));
    if (std::fabs(y + 1000.0f) < 0.001f) {
      ended = true;
      break;
    }
    if (column_tab_refused(line, 0, 80)) return;
    if (i + 10 > vp::Max_Points) {
      int m = i + 10;
      increase_maxpoints(m);
      return;
    }
    const bool first_record = i == 0;
    bool cut = false;
    for (int k = 0; k < 10; ++k) {
      // A short last line holds only its own points; the file's end inside
      // a pair keeps the whole pairs before it.
      if (unended_last_line() && !beyond_text(line, 8 * k) && record_cut(line, 8 * k + 8)) {
        if (!points_cut(i, -1, first_record)) return;
        cut = true;
        break;
      }
      if (beyond_text(line, 8 * k)) break;
      if (!fixed_real(line, 8 * k, 2, c) || !fixed_real(line, 8 * k + 2, 6, y))
        return header_error("Error reading intensities at point " + std::to_string(i + 1));
      if (c < 1.0e-6f) c = 1.0f;
      ++i;
      vp::Y[at(n, i)] = y;
      sigY[at(1, i)] = cells_sigma(y, c, d);
      cells += c;
    }
    if (cut) {
      ended = true;
      break;
    }
  }
  // The points end at the file's end without their -1000 line: a file cut
  // at a line end, said (the points read are all the file holds).
  if (!ended && i > 0) end_line_missing("a count of -1000", i);
  if (i == 0) {
    realwin::message_box(std::string(brtl::trim(vp::data_file_name)) + " file contains no data !!", "Vireo message:",
                         0);
    return;
  }
  mean_counters = static_cast<float>(cells / i);
  last_x = static_cast<float>(first_x + static_cast<double>(i - 1) * step_x);
  fill_x(n, i);
  raw_sigma[n - 1] = true;
  read_ok = true;
}

void lecture_fichier_instrm8() {
  read_ok = false;
  const int n = vp::pattern_count;
  std::string line;
  if (!title_line(line)) return;
  if (!next_line(line)) return header_error("Error reading line 2");
  if (!next_line(line) || !range_line(line))
    return header_error(" Error reading the \"2Theta_min step 2Theta_max\" line");
  if (!two_theta_range()) return;
  int count = 0;
  if (!scan_points(false, count)) return;
  std::vector<float> y, s;
  if (!free_counts(count, y)) return header_error("Error reading intensities");
  if (!free_counts(count, s)) return header_error("Error reading sigmas");
  for (int k = 1; k <= count; ++k) {
    vp::Y[at(n, k)] = y[k - 1];
    sigY[at(1, k)] = floor_sigma(s[k - 1]);
  }
  fill_x(n, count);
  raw_sigma[n - 1] = true;
  read_ok = true;
}

void lecture_fichier_instrm0() {
  read_ok = false;
  const int n = vp::pattern_count;
  const std::string header_msg = " Error reading the \"2Theta_min step 2Theta_max\" line";
  std::string line;
  bool found = false;
  for (int k = 0; k < 15 && std::getline(data_unit, line); ++k) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto v = free_values(line);
    if (v.size() < 3) continue;
    first_x = static_cast<float>(v[0]);
    step_x = static_cast<float>(v[1]);
    last_x = static_cast<float>(v[2]);
    // The text after the third field is the title.
    std::string rest(brtl::trim(line));
    for (int f = 0; f < 3; ++f) {
      const auto p = rest.find_first_of(" ,\t");
      rest = p == std::string::npos ? std::string() : std::string(brtl::trim(rest.substr(p + 1)));
      while (!rest.empty() && rest[0] == ',') rest = std::string(brtl::trim(rest.substr(1)));
    }
    if (!rest.empty()) file_title = rest;
    found = true;
    break;
  }
  if (!found) return header_error(header_msg);
  int count = 0;
  if (!scan_points(true, count)) return;
  int i = 0;
  while (i < count && std::getline(data_unit, line)) {
    for (double y : free_values(line)) {
      if (i == count) break;
      ++i;
      vp::Y[at(n, i)] = static_cast<float>(y);
    }
    // The values the read left on the line would be taken from the next.
    if (const std::string w = i < count ? spoilt_count_word(line) : std::string(); !w.empty()) {
      vp::global_io_status = 1;
      const std::string msg = "Error reading intensities: the value \"" + brtl::bounds::shown_word(w) +
                              "\" after " + std::to_string(i) + " of " + std::to_string(count) + " values is no number";
      macros::gestion_des_erreurs(vp::data_file_name, &msg);
      vp::global_io_status = 0;
      read_ok = false;
      return;
    }
  }
  if (i < count) {
    vp::global_io_status = 1;
    const std::string msg = "Error reading intensities: " + std::to_string(i) + " of " + std::to_string(count) +
                            " values read";
    macros::gestion_des_erreurs(vp::data_file_name, &msg);
    vp::global_io_status = 0;
    read_ok = false;
    return;
  }
  for (int k = 1; k <= count; ++k) {
    vp::X[at(n, k)] = BRTL_Diffraction_Patterns::Constant_Step_Point(first_x, step_x, k - 1);
    sigY[at(1, k)] = counting_sigma(vp::Y[at(n, k)]);
  }
  vp::nombre_de_points[n - 1] = count;
  read_ok = true;
}

}  // namespace vireo::readers

namespace vireo::readers {

// Normalised time-of-flight banks: a line ignored, then each "BANK" line
// starts the next pattern and every other line is X, Y, sigma of a point
// (Y and sigma scaled by 1000).  Each bank's sigmas go to its own column.
void lecture_fichier_instrm14() {
  std::string line;
  if (!next_line(line)) return header_error("Error reading line 1");
  const int first = vp::pattern_count;
  int p = first - 1;  // no bank yet
  bool ralf = false;
  std::vector<double> v;
  ExtraNumbers extra(3);
  read_ok = true;
  while (next_line(line)) {
    if (line.size() > 512) line.resize(512);
    if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
    if (line.compare(0, 4, "BANK") == 0) {
      if (p + 1 > vp::Max_Patterns) {
        // No free pattern for this bank: the banks read stay.
        realwin::message_box("! Too many patterns: increase MaxPatterns in \"Vireo.set\" file !",
                             "Vireo message: " + std::string(brtl::trim(vp::data_file_name)), 0);
        break;
      }
      ++p;
      vp::Jqx_format[p - 1] = 14;
      raw_sigma[p - 1] = sigma[p - 1] = true;
      vp::data_file[p - 1].name = vp::data_file_name;
      vp::data_file[p - 1].code = vp::format_code;
      vp::data_file[p - 1].title = " BANK: " + std::to_string(p % 10);
      vp::nombre_de_points[p - 1] = 0;
      if (line.find("RALF") != std::string::npos) ralf = true;
      continue;
    }
    if (brtl::trim(line).empty()) continue;
    free_values(line, v);
    if (v.size() < 3) {
      // The points end here: told, with the points of the bank read (before
      // any bank the file has no data, reported below).
      if (p >= first && stopped_at(line, 3, vp::nombre_de_points[p - 1])) return;
      break;
    }
    if (p < first) {
      header_error("Data line before the first BANK line: " + std::string(brtl::trim(line)));
      return;
    }
    extra.check(v);
    int& np = vp::nombre_de_points[p - 1];
    if (np >= vp::Max_Points) {
      int m = vp::Max_Points;
      vp::pattern_count = p;
      increase_maxpoints(m);
      return;
    }
    ++np;
    vp::X[at(p, np)] = static_cast<float>(v[0]);
    vp::Y[at(p, np)] = static_cast<float>(v[1] * 1000.0);
    sigY[at(p, np)] = static_cast<float>(v[2] * 1000.0);
  }
  if (p < first) {
    // No bank in the file.
    realwin::message_box(std::string(brtl::trim(vp::data_file_name)) + " file contains no data !!", "Vireo message:", 0);
    read_ok = false;
    return;
  }
  if (ralf)
    for (int k = first; k <= p; ++k) {
      int& np = vp::nombre_de_points[k - 1];
      for (int i = 1; i < np; ++i) {
        const float w = vp::X[at(k, i + 1)] - vp::X[at(k, i)];
        if (w == 0.0f) continue;
        vp::Y[at(k, i)] /= w;
        sigY[at(k, i)] /= w;
      }
      if (np > 0) --np;
    }
  vp::pattern_count = p;
  nb_files = p;
  x_is_tof = true;
  x_is_2theta = x_is_energy = false;
}

void lecture_fichier_instrm3() {
  read_ok = false;
  const int n = vp::pattern_count;
  std::string line;
  if (!next_line(line)) return header_error("Error reading line 1");
  if (!next_line(line)) return header_error("Error reading line 2");
  file_title = line.size() > 32 ? std::string(brtl::trim(line.substr(32))) : std::string();
  if (!next_line(line)) return header_error("Error reading line 3");
  if (!next_line(line)) return header_error("Error reading line 4");
  const auto v = free_values(line);
  if (v.size() < 9) return header_error("Error reading line 4");
  first_x = static_cast<float>(v[2]);
  step_x = static_cast<float>(v[8]);
  if (first_x > 180.0f) return problem("! Erroneous format: THmin > 180.00 !", " => ! Erroneous format: THmin > 180.00 !");
  if (!two_theta_range(false)) return;
  float points = 0;
  if (!next_line(line)) return header_error("Error reading line 5");
  if (column_tab_refused(line, 0, 4)) return;
  if (!fixed_real(line, 0, 4, points)) return header_error("Error reading line 5");
  // The count is an I4 field: a number that runs on past column 4 was cut
  // there ("   100000" or "   1.E5" read as 1 point, the other counts left
  // unread).
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (line.size() > 4 && !blank(line[3]) && !blank(line[4]))
    return header_error("Error reading line 5: the number of points runs past its columns 1-4");
  int count = 0;
  if (!file_int(points, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), count, "the number of points"))
    return;
  if (count > vp::Max_Points) {
    int m = vp::Max_Points;
    vp::nombre_de_points[n - 1] = m;
    increase_maxpoints(m);
    return;
  }
  if (count < 1) return header_error("Error reading line 5");
  // Exactly the lines of ten (cells, counts) pairs that hold the points.
  for (int i = 0; i < count;) {
    if (!next_line(line)) return header_error(ends_before("intensities", i + 1));
    if (column_tab_refused(line, 0, record_columns(i, count, 10, 10))) return;
    const bool first_record = i == 0;
    for (int k = 0; k < 10 && i < count; ++k, ++i) {
      float c = 0, y = 0;
      // The file's end inside a pair: the whole pairs before it are kept.
      if (record_cut(line, 10 * k + 10)) {
        if (!points_cut(i, count, first_record)) return;
        count = i;
        break;
      }
      if (beyond_text(line, 10 * k) || !fixed_real(line, 10 * k, 2, c) || !fixed_real(line, 10 * k + 2, 8, y))
        return header_error("Error reading intensities at point " + std::to_string(i + 1));
      if (c <= 1.0e-5f) c = 1.0f;
      vp::Y[at(n, i + 1)] = y;
      sigY[at(1, i + 1)] = cells_sigma(y, c);
    }
  }
  fill_x(n, count);
  last_x = vp::X[at(n, count)];
  if (last_x > 180.0f) return problem("! Erroneous format: THmax > 180.00 !", " => ! Erroneous format: THmax > 180.00 !");
  raw_sigma[n - 1] = true;
  read_ok = true;
}

void lecture_fichier_instrm5() {
  read_ok = false;
  const int n = vp::pattern_count;
  std::string line;
  if (!title_line(line)) return;
  if (!next_line(line) || !next_line(line)) return header_error("Error reading lines 2 & 3");
  float unused = 0, with_sigmas = 0, m1 = 0, m2 = 0;
  if (!next_line(line)) return header_error("Error reading line 4");
  if (column_tab_refused(line, 0, 52)) return;
  if (!fixed_real(line, 0, 6, unused) || !fixed_real(line, 7, 10, unused, 3) ||
      !fixed_real(line, 17, 10, unused, 3) || !fixed_real(line, 27, 5, with_sigmas) ||
      !fixed_real(line, 32, 10, m1, 1) || !fixed_real(line, 42, 10, m2, 1))
    return header_error("Error reading line 4");
  if (!next_line(line) || !range_line(line))
    return header_error("Error reading the \"2Theta_min step 2Theta_max\" line");
  if (!two_theta_range()) return;
  int count = 0;
  if (!scan_points(true, count, " => ! THmin <= THmax !")) return;
  std::vector<float> y;
  if (!free_counts(count, y)) return header_error("Error reading intensities at point " + std::to_string(y.size() + 1));
  for (int i = 0; i < count; ++i) vp::Y[at(n, i + 1)] = y[static_cast<std::size_t>(i)];
  if (brtl::int_trunc(with_sigmas) != 0) {
    for (int i = 0; i < count;) {
      if (!next_line(line)) return header_error(ends_before("sigmas", i + 1));
      if (column_tab_refused(line, 0, record_columns(i, count, 10, 8))) return;
      const bool first_record = i == 0;
      for (int k = 0; k < 10 && i < count; ++k, ++i) {
        float sg = 0;
        // The file's end inside a sigma: the points with whole sigmas kept.
        if (record_cut(line, 8 * k + 8)) {
          if (!points_cut(i, count, first_record)) return;
          count = i;
          break;
        }
        if (beyond_text(line, 8 * k) || !fixed_real(line, 8 * k, 8, sg, 2)) return header_error("Error reading sigmas at point " + std::to_string(i + 1));
        sigY[at(1, i + 1)] = sg;
      }
    }
    raw_sigma[n - 1] = true;
  } else {
    const float f = (m1 > 1.0f && m2 > 1.0f) ? (m1 / m2) * (m1 / m2) : 1.0f;
    for (int i = 1; i <= count; ++i) sigY[at(1, i)] = floor_sigma(std::sqrt(f * std::fabs(vp::Y[at(n, i)])));
  }
  fill_x(n, count);
  read_ok = true;
}

bool instrm11_data_type(int& normalise) {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 7, "normalised data", 1);
  realwin::set_dialog_item(items, 7, "raw un-normalised data", 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("INSTRM = 11 data file:", items) != 1) return false;
  normalise = items[0].value != 0 ? 1 : 0;
  return true;
}

void lecture_fichier_instrm11() {
  read_ok = false;
  const int n = vp::pattern_count;
  int normalise = 1;
  if (!vp::command_line_mode && !instrm11_data_type(normalise)) return;
  std::string line;
  for (int k = 0; k < 4; ++k)
    if (!next_line(line)) return header_error("Error reading lines 1-4");
  if (!next_line(line) || !range_line(line))
    return header_error("Error reading the \"2Theta_min step 2Theta_max\" line");
  // (the abscissa of these scans is any X, not only two-theta)
  if (!range_within(max_x_step, false)) return;
  int count = 0;
  if (!scan_points(true, count)) return;
  std::vector<float> t(static_cast<std::size_t>(count));
  double total = 0.0;
  for (int i = 0; i < count;) {
    if (!next_line(line)) return header_error(ends_before("intensities", i + 1));
    if (column_tab_refused(line, 0, record_columns(i, count, 5, 16))) return;
    const bool first_record = i == 0;
    for (int k = 0; k < 5 && i < count; ++k, ++i) {
      float y = 0;
      // The file's end inside a (time, count) pair: the whole pairs kept.
      if (record_cut(line, 16 * k + 16)) {
        if (!points_cut(i, count, first_record)) return;
        count = i;
        break;
      }
      if (beyond_text(line, 16 * k) || !fixed_real(line, 16 * k, 6, t[static_cast<std::size_t>(i)]) ||
          !fixed_real(line, 16 * k + 6, 10, y))
        return header_error("Error reading intensities at point " + std::to_string(i + 1));
      vp::Y[at(n, i + 1)] = y;
      total += t[static_cast<std::size_t>(i)];
    }
  }
  if (normalise != 0) {
    const double mean = total / count;
    for (int i = 1; i <= count; ++i) {
      const float ti = t[static_cast<std::size_t>(i - 1)];
      if (ti < 1.0e-6f) {
        char point[8];
        std::snprintf(point, sizeof point, "%5d", i);
        const std::string text = " ! Zero time at " + std::string(point) + "point !";
        return problem(text, text);
      }
      float& y = vp::Y[at(n, i)];
      y = static_cast<float>(mean * y / ti);
      sigY[at(1, i)] = std::sqrt(std::fabs(y));
    }
  } else {
    for (int i = 1; i <= count; ++i) sigY[at(1, i)] = counting_sigma(vp::Y[at(n, i)]);
  }
  fill_x(n, count);
  raw_sigma[n - 1] = true;
  read_ok = true;
}

}  // namespace vireo::readers
