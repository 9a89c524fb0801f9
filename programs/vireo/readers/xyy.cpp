// XYY files: one TAB-separated table of an abscissa column and one column
// per pattern (each optionally followed by its "sig(" column), the lines of
// each pattern filling its own column; read into a fresh store of 1000
// patterns of 1000 points.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

int get_tab_nb(std::string_view line) { return static_cast<int>(std::count(line.begin(), line.end(), '\t')); }

namespace {

std::string left_adjusted(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

// The first `count` TAB-separated fields, each left-adjusted and cut to
// `width` characters (missing fields are blank).
std::vector<std::string> tab_fields(const std::string& line, std::size_t count, std::size_t width) {
  std::vector<std::string> f;
  std::size_t from = 0;
  while (f.size() < count) {
    if (from > line.size()) {
      f.emplace_back();
      continue;
    }
    const auto tab = line.find('\t', from);
    const std::string field = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
    f.push_back(left_adjusted(field).substr(0, width));
    from = tab == std::string::npos ? line.size() + 1 : tab + 1;
  }
  return f;
}

bool number(const std::string& field, float& v) {
  if (brtl::trim(field).empty()) return false;
  return fixed_real(field, 0, field.size(), v);
}

bool line_512(brtl::units::InputFile& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > 512) line.resize(512);
  return true;
}

}  // namespace

void lecture_fichier_xyy() {
  read_ok = false;
  const std::string name = left_adjusted(brtl::trim_right(vp::data_file_name));
  vp::data_file_name = name;
  // A command-file run takes no points cut short by a refused line (a NUL
  // byte, a line past its bound), told as the file is read.
  const std::size_t faults_before = brtl::units::input_fault_count();
  brtl::units::InputFile in(name, std::ios::binary);
  if (!in) {
    realwin::message_box(" ERROR OPENING THE " + name + " FILE !", "Vireo message: ", 0);
    return;
  }
  // The header: the first line holding a TAB.
  std::string line;
  long long line_no = 0;
  do {
    ++line_no;
    if (!line_512(in, line)) {
      realwin::message_box(name + " file contains no data !!", "Vireo message:", 0);
      return;
    }
    line = left_adjusted(line);
  } while (get_tab_nb(line) == 0);
  if (!line.empty() && line[0] == '!') line.erase(0, 1);
  const int tabs = get_tab_nb(line);
  const auto columns = static_cast<std::size_t>(tabs) + 1;
  const std::vector<std::string> titles = tab_fields(line, columns, 16);
  std::vector<bool> sig_column(columns, false);
  bool bars = vp::error_bars;
  for (std::size_t c = 0; c < columns; ++c)
    if (macros::l_case(titles[c].substr(0, 4)) == "sig(") sig_column[c] = bars = true;

  // A fresh store of 1000 patterns of 1000 points; a few items stay.
  const int code = vp::format_code;
  const std::string file = vp::data_file_name, folder = data_directory;
  const bool command_line = vp::command_line_mode;
  vp::deallocate_arrays();
  vp::Max_Patterns = 1000;
  vp::Max_Points = 1000;
  if (!vp::allocate_arrays()) return;
  read_vireo_set(0);
  definition_couleurs();
  init_param();
  vp::format_code = code;
  vp::data_file_name = file;
  vp::command_line_mode = command_line;
  vp::error_bars = bars;
  data_directory = folder;
  sigma_arays = true;
  sigY.clear();
  sigma.clear();
  raw_sigma.clear();
  ensure_arrays();
  if (bars && !vp::command_line_mode) set_item_state(213, realwin::item_checked);
  std::string base, dir;
  macros::get_name_directory(file, base, dir);

  vp::pattern_count = 0;
  int m = 0;
  std::size_t previous = 0;
  int skipped = 0;
  long long first_skipped = 0;
  // A line whose numbers do not read is skipped; one with a field that is
  // not blank and does not read ("1abc") is told once the file is read (a
  // blank ordinate is a line of no pattern, as exports write them).  In a
  // command-file run such a line inside the points, or a last line that
  // begins as a point, refuses the file (false): no pattern is kept.
  auto skip = [&](std::initializer_list<const std::string*> fields, std::size_t point) {
    float v = 0.0f;
    bool spoilt = false;
    for (const std::string* f : fields) spoilt = spoilt || (!brtl::trim(*f).empty() && !number(*f, v));
    if (spoilt && points_damaged(line, line_no, point)) {
      vp::pattern_count = 0;
      nb_files = 0;
      return false;
    }
    if (spoilt && skipped++ == 0) first_skipped = line_no;
    return true;
  };
  // The first filled column after the abscissa is a line's pattern.
  auto pattern_of = [&](const std::vector<std::string>& f) {
    std::size_t k = 1;
    if (tabs > 1) {
      k = previous != 0 ? previous : 1;
      for (std::size_t c = 1; c < columns; ++c)
        if (!brtl::trim(f[c]).empty()) {
          k = c;
          break;
        }
    }
    return k;
  };
  while (line_512(in, line)) {
    ++line_no;
    const std::vector<std::string> f = tab_fields(line, columns, 16);
    const std::size_t k = pattern_of(f);
    float x = 0.0f, y = 0.0f, s = 0.0f;
    // A line whose numbers do not read is skipped.
    const bool with_sigma = tabs >= 2 && k + 1 < columns && sig_column[k + 1];
    if (!number(f[0], x) || !number(f[k], y)) {
      if (!skip({&f[0], &f[k]}, with_sigma ? 3 : 2)) return;
      continue;
    }
    if (with_sigma && !number(f[k + 1], s)) {
      if (!skip({&f[k + 1]}, 3)) return;
      continue;
    }
    if (k != previous || vp::pattern_count == 0) {
      if (vp::pattern_count == vp::Max_Patterns) {
        max_patterns_warning();
        break;
      }
      if (vp::pattern_count > 0) vp::nombre_de_points[vp::pattern_count - 1] = m;
      previous = k;
      ++vp::pattern_count;
      m = 0;
      auto& d = vp::data_file[vp::pattern_count - 1];
      d.code = code;
      d.name = file;
      d.folder = dir;
      d.title = titles[k];
    }
    if (m == vp::Max_Points) {
      // The table's own store holds 1000 points a pattern, whatever the
      // settings say: the points of this pattern past it are counted, and
      // the reading ends with them.
      const long long limit_line = line_no;
      int total = m + 1;
      bool later = false;
      while (line_512(in, line)) {
        ++line_no;
        const std::vector<std::string> g = tab_fields(line, columns, 16);
        const std::size_t c = pattern_of(g);
        if (c != k) {
          later = true;
          break;
        }
        float gx = 0.0f, gy = 0.0f;
        if (number(g[0], gx) && number(g[c], gy)) ++total;
      }
      const std::string text = " ! " + name + ", line " + std::to_string(limit_line) + ": the XYY table's limit of " +
                               std::to_string(vp::Max_Points) + " points a pattern is reached: " + std::to_string(m) +
                               " of the " + std::to_string(total) + " points of pattern " +
                               std::to_string(vp::pattern_count) + " are kept" +
                               (later ? ", the later patterns of the table are not read" : "") + " !";
      reader_problem(text, " =>" + text);
      break;
    }
    ++m;
    const int p = vp::pattern_count;
    vp::X[at(p, m)] = x;
    vp::Y[at(p, m)] = y;
    if (with_sigma) {
      sigY[at(p, m)] = s;
      sigma[p - 1] = true;
    }
  }
  if (vp::pattern_count > 0) vp::nombre_de_points[vp::pattern_count - 1] = m;
  if (whole_points_wanted() && brtl::units::input_fault_count() != faults_before) {
    vp::pattern_count = 0;
    nb_files = 0;
    return;
  }
  lines_note("line(s)", "without usable values left out", skipped, first_skipped, "Vireo message: " + name);
  nb_files = vp::pattern_count;
  x_legend = titles[0];
  legend_fixed = true;
  read_ok = true;
}

}  // namespace vireo::readers
