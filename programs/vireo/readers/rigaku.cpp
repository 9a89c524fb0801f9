// Format code 15: Rigaku RINT files, ".txt" (optional tab-separated
// keywords, then abscissa and intensity a line) and ".asc" (keyword lines
// "*KEY<tab>= value", then blocks of intensities).
#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

#include "brtl_spoilt_keyword.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// The next line, left-adjusted and cut to 256 characters.
bool next_adjusted(std::string& line) {
  if (!next_line(line)) return false;
  if (line.size() > 256) line.resize(256);
  const auto first = line.find_first_not_of(' ');
  line = first == std::string::npos ? std::string() : line.substr(first);
  return true;
}

// A keyword line: its first tab after column 1.
bool keyword_line(const std::string& line, std::string& key, std::string& rest) {
  const auto tab = line.find('\t');
  if (tab == std::string::npos || tab == 0) return false;
  key = line.substr(0, tab);
  rest = line.substr(tab + 1);
  return true;
}

// A real keyword value; a value that does not read is reported and ends
// the reading (false).
bool keyword_value(const std::string& text, const std::string& key, float& to) {
  // One number ("10,593" is two, not 10).
  if (one_real_of(text, to)) return true;
  read_error("Error readind the \"" + key + "\" field (line " + std::to_string(data_line()) + ")");
  return false;
}

}  // namespace

void data_rigaku_txt() {
  read_ok = false;
  const int p = vp::pattern_count;
  std::string line, key, rest;
  bool header_done = false;
  while (!header_done && next_adjusted(line)) {
    if (line.empty() || !keyword_line(line, key, rest)) continue;
    if (key == "Sample")
      file_title = std::string(brtl::trim(rest));
    else if (key == "Start") {
      if (!keyword_value(rest, key, first_x)) return;
    } else if (key == "Stop") {
      if (!keyword_value(rest, key, last_x)) return;
    } else if (key == "Step") {
      if (!keyword_value(rest, key, step_x)) return;
      header_done = true;
    }
  }
  if (!header_done) {
    // No header: the whole file is data.
    data_unit.clear();
    data_unit.seekg(0);
  }
  int count = 0;
  ExtraNumbers extra(2);
  while (next_adjusted(line)) {
    if (brtl::trim(line).empty() || line[0] == '!' || line[0] == '#' ||
        std::isalpha(static_cast<unsigned char>(line[0])))
      continue;
    auto sep = line.find('\t');
    if (sep == std::string::npos) sep = line.find(',');
    std::vector<double> a, b;
    if (sep != std::string::npos && sep > 0) {
      a = free_values(brtl::trim(line.substr(0, sep)));
      b = free_values(brtl::trim(line.substr(sep + 1)));
      if (a.empty()) return read_error("Error reading X data");
      if (b.empty()) return read_error("Error reading Y data");
      // The numbers of the line, the abscissa and the intensity first.
      std::vector<double> v = {a[0], b[0]};
      v.insert(v.end(), a.begin() + 1, a.end());
      v.insert(v.end(), b.begin() + 1, b.end());
      extra.check(v);
      if (beyond_single_refused(v, 2)) return;
    } else {
      const auto v = free_values(line);
      if (v.size() < 2) return read_error("Error reading X and Y data");
      extra.check(v);
      if (beyond_single_refused(v, 2)) return;
      a = {v[0]};
      b = {v[1]};
    }
    ++count;
    vp::X[at(p, count)] = static_cast<float>(a[0]);
    vp::Y[at(p, count)] = static_cast<float>(b[0]);
    sigY[at(1, count)] = counting_sigma(vp::Y[at(p, count)]);
    if (count == vp::Max_Points) {
      int m = count + 1;
      increase_maxpoints(m);
      return;
    }
  }
  if (count < 2) {
    // No step without two points.
    read_error("Error reading X and Y data");
    return;
  }
  vp::nombre_de_points[p - 1] = count;
  first_x = vp::X[at(p, 1)];
  last_x = vp::X[at(p, count)];
  step_x = (last_x - first_x) / static_cast<float>(count - 1);
  read_ok = true;
}

void data_rigaku_asc() {
  read_ok = false;
  const int p = vp::pattern_count;
  std::string line, key, rest;
  int count = 0;
  bool header_done = false, have_start = false, have_step = false;
  while (!header_done) {
    if (!next_adjusted(line)) return;  // no points
    // A keyword spoilt by a byte past ASCII ("*STEP<0xE9>") would be passed
    // over: the points would all stand at *START.
    if (const auto word = brtl::bounds::spoilt_keyword(line); !word.empty())
      return read_error("line " + std::to_string(data_line()) + ": " + brtl::bounds::spoilt_keyword_told(word));
    if (line.empty() || !keyword_line(line, key, rest)) continue;
    const auto eq = line.find('=');
    const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    if (key.compare(0, 4, "*END") == 0 || key.compare(0, 4, "*EOF") == 0) break;
    if (key == "*SAMPLE") {
      file_title = std::string(brtl::trim(value));
    } else if (key == "*WAVE_LENGTH1") {
      if (!keyword_value(value, key, wave_1) || !file_wavelength(wave_1, key)) return;
      longueur_d_onde[p - 1] = wave_1;
    } else if (key == "*WAVE_LENGTH2") {
      if (!keyword_value(value, key, wave_2) || !file_wavelength(wave_2, key)) return;
    } else if (key == "*START") {
      if (!keyword_value(value, key, first_x) || !file_real(first_x, -max_abs_x, max_abs_x, key)) return;
      have_start = true;
    } else if (key == "*STOP") {
      if (!keyword_value(value, key, last_x)) return;
    } else if (key == "*STEP") {
      if (!keyword_value(value, key, step_x) || !file_real(step_x, 0.0, max_x_step, key, 0, true)) return;
      have_step = true;
    } else if (key == "*COUNT") {
      float c = 0.0f;
      if (!keyword_value(value, key, c) || !file_int(c, 1, std::numeric_limits<int>::max(), count, key)) return;
      if (!file_real(first_x + static_cast<double>(count - 1) * step_x, -max_abs_x, max_abs_x,
                     "the last X (*START + (*COUNT - 1) *STEP)"))
        return;
      if (count >= vp::Max_Points) {
        increase_maxpoints(count);
        return;
      }
      header_done = true;
    }
  }
  count = std::max(count, 0);
  int stored = 0;
  std::vector<double> v;
  while (next_adjusted(line)) {
    if (brtl::trim(line).empty() || line[0] == '!' || line[0] == '#') continue;
    if (line.compare(0, 4, "*END") == 0) break;
    std::replace(line.begin(), line.end(), ',', ' ');
    const auto fields = brtl::trim(line);
    free_values(fields, v);
    std::size_t n_fields = 0;
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i] != ' ' && fields[i] != '\t' && (i == 0 || fields[i - 1] == ' ' || fields[i - 1] == '\t')) ++n_fields;
    if (v.size() != n_fields) return read_error("Error reading Y data");
    // Only the "*COUNT" points are kept.
    for (double y : v)
      if (stored < count) vp::Y[at(p, ++stored)] = static_cast<float>(y);
  }
  // A header count over the intensities given invents no point.
  if (stored < count)
    return read_error("Error reading intensities: " + std::to_string(stored) + " of " + std::to_string(count) +
                      " values read");
  // The abscissae come from *START and *STEP alone.
  if (!have_start || !have_step)
    return read_error(std::string("Error reading the header: no ") + (have_start ? "*STEP" : "*START") +
                      " keyword line (\"" + (have_start ? "*STEP" : "*START") + "<tab>= value\") before *COUNT");
  for (int i = 1; i <= count; ++i) {
    vp::X[at(p, i)] = static_cast<float>(first_x + static_cast<double>(i - 1) * step_x);
    sigY[at(1, i)] = counting_sigma(vp::Y[at(p, i)]);
  }
  vp::nombre_de_points[p - 1] = count;
  read_ok = true;
}

}  // namespace vireo::readers
