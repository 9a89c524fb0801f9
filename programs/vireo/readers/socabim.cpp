// Format code 9: Socabim ".uxd" files (keyword header, then a counts
// block) and BAXS ".dql" files ("Alpha1=", "[Data]", then angle and count
// a line); code 56: every scan of a UXD file as its own pattern.
#include <limits>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

enum class Block { none, counts, cps, theta_counts, theta_cps };

std::string six(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%6d", v);
  return b;
}

// The value of a keyword line: after its first "=", trimmed.
std::string value_of(const std::string& line) {
  const auto eq = line.find('=');
  return eq == std::string::npos ? std::string() : std::string(brtl::trim(line.substr(eq + 1)));
}

// The keyword of a line: its text before the first "=", trimmed.
std::string keyword_of(const std::string& line) {
  return std::string(brtl::trim(line.substr(0, line.find('='))));
}

// A real keyword value, one number: 1 read, 0 no number there (the value
// is left as it was), -1 a number spoilt ("1.54abc", "nan") or two
// ("10,593", "0,1": the first was taken without a word), refused with
// its line.
int real_value(const std::string& line, float& to, std::string_view key) {
  const std::string text = value_of(line);
  const int r = one_real_or_none(text, to);
  if (r < 0)
    read_error("line " + std::to_string(data_line()) + ": the " + std::string(key) + " value is " +
               (free_values(text).empty() ? "no number" : "not one number"));
  return r;
}

// The value of a keyword the points are placed by: it must read (a value
// that is no number is refused with its line, as one outside its bounds).
bool placing_value(const std::string& line, float& to, std::string_view key) {
  if (const int r = real_value(line, to, key); r <= 0) {
    if (r < 0) return false;
    read_error("line " + std::to_string(data_line()) + ": the " + std::string(key) + " value is no number");
    return false;
  }
  return true;
}

void drive(const std::string& line) {
  std::string d = first_item(value_of(line));
  if (!d.empty() && d.front() == '\'') d.erase(0, 1);
  if (!d.empty() && d.back() == '\'') d.pop_back();
  if (d.rfind("COUPLED", 0) == 0) {
    x_legend = "2 Theta (deg.)";
    vp::x_space = 1;
    x_is_2theta = true;
  } else if (d.rfind("PHI", 0) == 0 || d.rfind("OMEGA", 0) == 0) {
    const bool phi = d[0] == 'P';
    x_legend = phi ? "Phi (deg.)" : "Omega (deg.)";
    vp::x_space = phi ? 8 : 6;
    x_is_2theta = false;
    legend_fixed = sc_display = true;
  }
}

// Lines of 512 characters; `false` at the end of the file.
bool uxd_line(std::string& line) {
  if (!next_line(line)) return false;
  if (line.size() > 512) line.resize(512);
  return true;
}

bool blank(const std::string& line) { return brtl::trim(line).empty(); }

// The header of one scan, up to its block keyword.  False when it ends the
// reading (reported); `none` with true: the file ended before any keyword
// of a further scan.
bool uxd_header(int n, Block& block, float& step_time, bool later_scan) {
  std::string line;
  bool keyword = false;
  bool start_given = false;
  for (;;) {
    if (!uxd_line(line)) {
      if (later_scan && !keyword) {
        block = Block::none;
        return true;
      }
      erroneous_format(true);
      return false;
    }
    if (blank(line)) continue;
    if (line[0] == '_') keyword = true;
    const bool has_value = !value_of(line).empty();
    if (line.rfind("_DRIVE", 0) == 0) {
      if (has_value) drive(line);
    } else if (line.rfind("_DATEMEASURED", 0) == 0) {
      if (has_value) date_measured = value_of(line);
    } else if (line.rfind("_COUNTS", 0) == 0 || line.rfind("_CPS", 0) == 0 || line.rfind("_2THETACOUNTS", 0) == 0 ||
               line.rfind("_2THETACPS", 0) == 0) {
      block = line[1] == 'C' ? (line[2] == 'O' ? Block::counts : Block::cps)
                             : (line[8] == 'O' ? Block::theta_counts : Block::theta_cps);
      if (block != Block::cps && line.find('=') != std::string::npos) {
        // The line after such a keyword is no data.
        do {
          if (!uxd_line(line)) {
            erroneous_format(true);
            return false;
          }
        } while (blank(line));
      }
      return true;
    } else if (line.rfind("_SAMPLE=", 0) == 0) {
      if (has_value) file_title = value_of(line);
    } else if (line.rfind("_STEPSIZE", 0) == 0) {
      if (!placing_value(line, step_x, "_STEPSIZE") || !file_real(step_x, 0.0, max_x_step, "_STEPSIZE", 0, true))
        return false;
      step_size[n - 1] = step_x;
    } else if (line.rfind("_START", 0) == 0) {
      if (!placing_value(line, first_x, "_START") || !file_real(first_x, -max_abs_x, max_abs_x, "_START"))
        return false;
      start_given = true;
    } else if (!start_given && keyword_of(line) == "_2THETA") {
      // The scan's 2theta at its start, the start where no _START is given
      // (before or after it).
      if (!placing_value(line, first_x, "_2THETA") || !file_real(first_x, -max_abs_x, max_abs_x, "_2THETA"))
        return false;
    } else if (line.rfind("_STEPTIME", 0) == 0) {
      if (real_value(line, step_time, "_STEPTIME") < 0) return false;
      moniteur[n - 1] = step_time;
    } else if (line.rfind("_STEPCOUNT", 0) == 0) {
      float c = static_cast<float>(vp::nombre_de_points[n - 1]);
      if (real_value(line, c, "_STEPCOUNT") < 0) return false;
      int count = 0;
      if (!file_int(c, 0, std::numeric_limits<int>::max(), count, "_STEPCOUNT")) return false;
      if (count > vp::Max_Points) {
        count = vp::Max_Points;
        increase_maxpoints(count);
        return false;
      }
      vp::nombre_de_points[n - 1] = count;
    } else if (line.rfind("_WL1", 0) == 0) {
      if (has_value) {
        if (real_value(line, wave_1, "_WL1") < 0) return false;
        if (!file_wavelength(wave_1, "_WL1")) return false;
        longueur_d_onde[n - 1] = wave_1;
      }
    } else if (line.rfind("_WL2", 0) == 0) {
      if (real_value(line, wave_2, "_WL2") < 0) return false;
      if (!file_wavelength(wave_2, "_WL2")) return false;
    } else if (line.rfind("_WLRATIO", 0) == 0) {
      if (real_value(line, wave_ratio, "_WLRATIO") < 0) return false;
      if (!file_wave_ratio(wave_ratio, "_WLRATIO")) return false;
    } else if (line.rfind("_TEMPERATURE", 0) == 0) {
      if (real_value(line, temperature[n - 1], "_TEMPERATURE") < 0) return false;
    }
  }
}

// The fields of a line cut at `sep` (the last one after the last `sep`);
// an empty field after a closing separator is none.
std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> f;
  std::size_t from = 0;
  for (;;) {
    const auto at = line.find(sep, from);
    f.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  if (f.size() > 1 && blank(f.back())) f.pop_back();
  return f;
}

int blank_fields(const std::string& line) {
  int n = 0;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] != ' ' && line[i] != ',' && line[i] != '\t' &&
        (i == 0 || line[i - 1] == ' ' || line[i - 1] == ',' || line[i - 1] == '\t')) ++n;
  return n;
}

// The counts of one scan into Y(., n); false when it ends the reading.
bool uxd_counts(int n, Block block, bool single, int& points) {
  const bool theta = block == Block::theta_counts || block == Block::theta_cps;
  std::string line;
  // The first data line decides the separator.
  const auto mark = data_unit.tellg();
  do {
    if (!uxd_line(line)) {
      erroneous_format(true);
      return false;
    }
  } while (blank(line));
  data_unit.clear();
  data_unit.seekg(mark);
  char sep = ' ';
  for (char c : {'\t', ';', ','})
    if (line.find(c) != std::string::npos) {
      sep = c;
      break;
    }
  int p = 0, counter = 0;
  std::vector<double> v;
  while (uxd_line(line)) {
    ++counter;
    if (blank(line)) continue;
    if (line[0] == ';') {
      if (single)
        realwin::message_box(" ! Only the first scan of this multiple scan file can be displayed  !",
                             "Vireo message: " + vp::data_file_name, 0);
      break;
    }
    // The keywords of a further scan without the ";" line that ends this
    // one: named with their line (no count of them reads).
    if (line[0] == '_') {
      read_error("line " + std::to_string(data_line()) + ": \"" + std::string(brtl::trim(line)).substr(0, 40) +
                 "\" stands among the counts: a scan's keywords follow a \";\" line");
      return false;
    }
    std::vector<float> counts;
    if (sep == ' ') {
      const int fields = blank_fields(line);
      free_values(line, v);
      if (static_cast<int>(v.size()) != fields) {
        read_error(theta ? " >> " + six(p) : " >>  " + line);
        return false;
      }
      for (std::size_t k = theta ? 1 : 0; k < v.size(); ++k) counts.push_back(static_cast<float>(v[k]));
    } else {
      const auto fields = split(line, sep);
      std::size_t k = 0;
      if (theta) {
        float angle = 0.0f;
        if (!fixed_real(fields[0], 0, fields[0].size(), angle) || blank(fields[0])) {
          read_error("");
          return false;
        }
        k = 1;
      }
      for (; k < fields.size(); ++k) {
        float y = 0.0f;
        if (blank(fields[k]) || !fixed_real(fields[k], 0, fields[k].size(), y)) {
          const int point = p + static_cast<int>(counts.size()) + 1;
          read_error(k + 1 == fields.size() ? six(point) : "n = " + six(point));
          return false;
        }
        counts.push_back(y);
      }
    }
    // A line that would reach the limit is not kept.
    if (p + static_cast<int>(counts.size()) >= vp::Max_Points) {
      int limit = vp::Max_Points;
      increase_maxpoints(limit);
      return false;
    }
    for (float y : counts) vp::Y[at(n, ++p)] = y;
  }
  (void)counter;
  points = p;
  if (p == 0) {
    erroneous_format(true);
    return false;
  }
  return true;
}

}  // namespace

void data_socabim(std::string_view mode) {
  read_ok = false;
  const bool multi = mode == "multi";
  if (multi) vp::pattern_count = 0;
  float step_time = 0.0f;
  for (;;) {
    if (multi) {
      if (data_unit.peek() == std::char_traits<char>::eof()) break;
      if (vp::pattern_count + 1 == vp::Max_Patterns) {
        max_patterns_warning();
        break;
      }
      ++vp::pattern_count;
    }
    const int n = vp::pattern_count;
    // Each scan gives its own wavelength and temperature; the step and the
    // step time stay from the scan before until a scan gives its own.
    longueur_d_onde[n - 1] = temperature[n - 1] = 0.0f;
    Block block = Block::none;
    if (!uxd_header(n, block, step_time, multi && n > 1)) return;
    moniteur[n - 1] = step_time;
    step_size[n - 1] = step_x;
    if (block == Block::none) {
      --vp::pattern_count;
      break;
    }
    bool cps = false;
    if (!counts_per_second(cps, vp::data_file_name, " !")) return;
    if (cps && step_time < 1.0e-6f) {
      realwin::message_box(" \"STEP_TIME\" item not defined in the .UXD file !", "Vireo message: ", 0);
      return;
    }
    int p = 0;
    if (!uxd_counts(n, block, !multi, p)) return;
    vp::nombre_de_points[n - 1] = p;
    const bool in_cps = block == Block::cps || block == Block::theta_cps;
    const float t = step_time;
    float xlo = 3.4028235e38f, xhi = -3.4028235e38f, ylo = xlo, yhi = xhi;
    for (int i = 1; i <= p; ++i) {
      float& x = vp::X[at(n, i)];
      float& y = vp::Y[at(n, i)];
      x = first_x + static_cast<float>(i - 1) * step_x;
      const float raw = y;
      float s = 0.0f;
      if (!in_cps) {
        y = cps ? raw / t : raw;
        s = cps ? std::sqrt(std::fabs(raw)) / t : std::sqrt(std::fabs(raw));
      } else {
        y = cps ? raw : raw * t;
        s = cps ? std::sqrt(std::fabs(raw * t)) / t : std::sqrt(std::fabs(raw * t));
      }
      sigY[at(1, i)] = floor_sigma(s);
      xlo = std::min(xlo, x);
      xhi = std::max(xhi, x);
      ylo = std::min(ylo, y);
      yhi = std::max(yhi, y);
    }
    vp::Xmin[n - 1] = xlo;
    vp::Xmax[n - 1] = xhi;
    vp::Ymin[n - 1] = ylo;
    vp::Ymax[n - 1] = yhi;
    if (!multi) break;
  }
  if (multi) {
    if (vp::pattern_count < 1) return erroneous_format(true);
    nb_files = vp::pattern_count;
    several_scans = true;
  }
  read_ok = true;
}

void data_baxs_dql() {
  read_ok = false;
  const int n = vp::pattern_count;
  std::string line;
  while (next_line(line)) {
    if (line.size() > 256) line.resize(256);
    const std::string l(brtl::trim(line));
    if (l.rfind("Alpha1=", 0) == 0) {
      float alpha1 = 0.0f;
      if (const int r = real_value(l, alpha1, "Alpha1"); r != 0) {
        if (r < 0 || !file_wavelength(alpha1, "Alpha1")) return;
        longueur_d_onde[n - 1] = alpha1;
      }
    } else if (l.rfind("[Data]", 0) == 0) {
      break;
    }
  }
  if (!next_line(line)) return erroneous_format(false);  // the column titles
  int p = 0;
  ExtraNumbers extra(2);
  std::vector<double> v;
  while (next_line(line)) {
    if (blank(line)) continue;
    const auto i = line.find(','), j = line.rfind(',');
    float x = 0.0f, y = 0.0f;
    // A line without two commas, or with a number that does not read,
    // ends the reading.
    if (i == std::string::npos || i == j || !fixed_real(line, 0, i, x) ||
        !fixed_real(line, i + 1, j - i - 1, y) || blank(line.substr(0, i)) || blank(line.substr(i + 1, j - i - 1)))
      return read_error("Error reading the data line " + std::string(brtl::trim(line)));
    // Numbers after the last comma are not read.
    free_values(std::string_view(line).substr(j + 1), v);
    v.insert(v.begin(), {static_cast<double>(x), static_cast<double>(y)});
    extra.check(v);
    if (p + 1 > vp::Max_Points) {
      int reached = p + 1;
      increase_maxpoints(reached);
      return;
    }
    ++p;
    vp::X[at(n, p)] = x;
    vp::Y[at(n, p)] = y;
    sigY[at(1, p)] = std::sqrt(std::fabs(y));
  }
  if (p == 0) return erroneous_format(false);
  vp::nombre_de_points[n - 1] = p;
  read_ok = true;
}

}  // namespace vireo::readers
