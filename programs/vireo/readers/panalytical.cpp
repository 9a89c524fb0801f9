// Format code 13: the PANalytical and Philips layouts, chosen by extension
// (".udf" key lines and a fixed-column raw scan, ".jcp" JCAMP-DX table,
// ".csv" key lines and angle-count lines, ".xrdml" XML scans, no extension
// the old Philips records), and code 58: every scan of an XRDML file.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_spoilt_keyword.h"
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

// The next line cut to `width` characters.
bool line_of(std::string& line, std::size_t width) {
  if (!next_line(line)) return false;
  if (line.size() > width) line.resize(width);
  return true;
}

// The text of a line from column `from` (1-based) on.
std::string from_column(const std::string& line, std::size_t from) {
  return from <= line.size() ? line.substr(from - 1) : std::string();
}

// The first free-format real of a text; false when it holds none.
bool real_of(std::string_view text, float& v) {
  const auto r = free_values(brtl::trim(text));
  if (r.empty()) return false;
  v = static_cast<float>(r[0]);
  return true;
}

// A count: one number alone ("10,593" is two, not 10), a whole one.
bool int_of(std::string_view text, int& v) {
  float f = 0.0f;
  if (!one_real_of(text, f) || f != std::floor(f) || std::fabs(f) > 2.0e9f) return false;
  v = static_cast<int>(f);
  return true;
}

}  // namespace

std::string first_item(std::string_view text) {
  text = brtl::trim(text);
  if (text.empty()) return {};
  if (text[0] == '\'' || text[0] == '"') {
    const auto end = text.find(text[0], 1);
    return std::string(text.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
  }
  return std::string(text.substr(0, text.find_first_of(" ,\t")));
}

namespace {

void single_line() {
  wave_2 = wave_1;
  wave_ratio = 1.0f;
}

// A declared point count above the limit is cut to it and reported; the
// reading goes on.
void cut_to_limit(int& count) {
  if (count <= vp::Max_Points) return;
  count = vp::Max_Points;
  increase_maxpoints(count);
}

void sigma_rule(int n, int count) {
  for (int i = 1; i <= count; ++i) sigY[at(1, i)] = counting_sigma(vp::Y[at(n, i)]);
}

void clear_counts(int n, int count) {
  for (int i = 1; i <= count; ++i) vp::Y[at(n, i)] = 0.0f;
}

// A key whose real value starts in a given column.
struct RealKey {
  const char* key;
  std::size_t column;
  float* to;
};

// The value of the first key the line starts with: 1 taken, 0 no key, -1
// a value that does not read (reported).  The first wavelength is also
// pattern n's.
int real_key(const std::string& line, std::span<const RealKey> keys, int n) {
  for (const RealKey& k : keys) {
    if (line.rfind(k.key, 0) != 0) continue;
    if (!one_real_of(from_column(line, k.column), *k.to)) {
      read_error("Error reading the \"" + std::string(brtl::trim(k.key)) + "\" line");
      return -1;
    }
    const std::string what(brtl::trim(k.key));
    if ((k.to == &wave_1 || k.to == &wave_2) && !file_wavelength(*k.to, what)) return -1;
    if (k.to == &wave_ratio && !file_wave_ratio(*k.to, what)) return -1;
    if (k.to == &wave_1) longueur_d_onde[n - 1] = wave_1;
    return 1;
  }
  return 0;
}

}  // namespace

void erroneous_format(bool logged) {
  realwin::message_box("! Erroneous format !", "Vireo message: " + vp::data_file_name, 0);
  if (logged && vp::settings.log_switch) {
    write_log_file(" => ! Erroneous format !");
    write_log_file(" ");
  }
  read_ok = false;
}

void reading_warning(const std::string& text, const std::string& title) {
  realwin::message_box(text, title, 0);
  if (vp::settings.log_switch) {
    write_log_file(" => WARNING: " + text);
    write_log_file(" ");
  }
}

void max_patterns_warning() {
  // Three columns, wider for a limit that does not fit them.
  const int width = std::max(3, static_cast<int>(std::to_string(vp::Max_Patterns).size()));
  reading_warning("!! Max_Patterns = " + brtl::fmt::edit_i(vp::Max_Patterns, width) + " in Vireo.set !!",
                  "Vireo warning:");
}

bool dialog_box_cps(int& cps, const std::string& title) {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 7, "Countings", cps == 0 ? 1 : 0);
  realwin::set_dialog_item(items, 7, "Counts per second", cps != 0 ? 1 : 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box(title, items) != 1) return false;
  cps = items[1].value != 0 ? 1 : 0;
  return true;
}

bool counts_per_second(bool& cps, std::string_view file, std::string_view title_end) {
  if (!vp::command_line_mode && !vp::settings.data_cps_given) {
    std::string name, folder;
    macros::get_name_directory(file, name, folder);
    int choice = vp::settings.data_cps ? 1 : 0;
    if (!dialog_box_cps(choice, std::string(brtl::trim(name)) + std::string(title_end))) return false;
    vp::settings.data_cps = choice != 0;
  }
  cps = vp::settings.data_cps;
  return true;
}

// ------------------------------------------------------------------- UDF

void data_panalytical_udf() {
  read_ok = false;
  const int n = vp::pattern_count;
  bool mono = false;
  int count = 0;
  bool have_range = false;
  std::string line;
  for (;;) {
    if (!line_of(line, 132)) return erroneous_format(true);
    // A key spoilt by a byte past ASCII ("DataAngleRa<0xE9>nge") would be
    // passed over and its value lost; the value itself (a sample's name) is text.
    if (const auto key = brtl::bounds::spoilt_keyword(std::string_view(line).substr(0, line.find(',')));
        !key.empty())
      return read_error("line " + std::to_string(data_line()) + ": " + brtl::bounds::spoilt_keyword_told(key));
    // The value stands between the key's comma and the closing ",/".
    auto value = [&](std::size_t key) {
      const std::size_t len = brtl::trim_right(line).size();
      return len >= key + 2 ? line.substr(key, len - 2 - key) : std::string();
    };
    auto real_key = [&](const char* key, const char* name, float& to) {
      if (line.rfind(key, 0) != 0) return 0;
      if (!one_real_of(value(std::string_view(key).size()), to)) {
        read_error(std::string("Error reading the \"") + name + "\" value");
        return -1;
      }
      return 1;
    };
    int r = 0;
    if (line.rfind("SampleIdent,", 0) == 0) {
      file_title = std::string(brtl::trim(value(12)));
    } else if (line.rfind("DiffrType,", 0) == 0) {
      diffractometer[n - 1] = first_item(value(10)).substr(0, 64);
    } else if ((r = real_key("LabdaAlpha1,", "LabdaAlpha1", wave_1)) != 0) {
      if (r < 0 || !file_wavelength(wave_1, "LabdaAlpha1")) return;
      longueur_d_onde[n - 1] = wave_1;
    } else if ((r = real_key("LabdaAlpha2,", "LabdaAlpha2", wave_2)) != 0) {
      if (r < 0 || !file_wavelength(wave_2, "LabdaAlpha2")) return;
    } else if ((r = real_key("RatioAlpha21,", "RatioAlpha21", wave_ratio)) != 0) {
      if (r < 0 || !file_wave_ratio(wave_ratio, "RatioAlpha21")) return;
    } else if (line.rfind("MonochromatorUsed,", 0) == 0) {
      mono = first_item(value(18)).substr(0, 16).rfind("YES", 0) == 0;
    } else if (line.rfind("DataAngleRange,", 0) == 0) {
      const std::string range = value(15);
      const auto comma = range.find(',');
      if (comma == std::string::npos) return;  // no message
      if (!one_real_of(range.substr(0, comma), first_x)) return read_error("Error reading the \"2Thmin\" value");
      if (!one_real_of(range.substr(comma + 1), last_x)) return read_error("Error reading the \"2Thmax\" value");
      have_range = true;
    } else if ((r = real_key("ScanStepSize,", "ScanStepSize", step_x)) != 0) {
      if (r < 0) return;
      // The count comes from the range: without it, from an earlier file's.
      if (!have_range)
        return read_error("Error reading the \"ScanStepSize\" value (line " + std::to_string(data_line()) +
                          "): no DataAngleRange line before it");
      // A step of the two-theta scan is at most half a turn either way.
      if (!file_real(step_x, -180.0, 180.0, "ScanStepSize", data_line(), false)) return;
      const double c = (static_cast<double>(last_x) - first_x) / step_x + 1.5;
      if (!std::isfinite(c) || c < 1.0 || c > 2.0e9) return read_error("Error reading the \"ScanStepSize\" value");
      count = static_cast<int>(c);
      cut_to_limit(count);
    } else if (line.rfind("RawScan", 0) == 0) {
      break;
    }
  }
  if (count < 1) return erroneous_format(true);
  // Eight counts of 8 columns a line, the first seven followed by a blank
  // column; a field that does not read stays 0, a line holding a tab (which
  // moves the fields) is refused.
  clear_counts(n, count);
  int bad_lines = 0;
  long long first_bad = 0;
  for (int done = 0; done < count;) {
    if (!line_of(line, 132))
      return read_error("Error reading the counts at point " + std::to_string(done + 1) + " of " +
                        std::to_string(count) + ": the file ends at line " + std::to_string(data_line()));
    if (column_tab_refused(line)) return;
    bool bad = false;
    const bool first_record = done == 0;
    for (int k = 0; k < 8 && done < count; ++k, ++done) {
      float v = 0.0f;
      // The file's end inside a count ("   1629," cut to "    162"): the
      // whole counts before it are kept.
      if (record_cut(line, 9 * static_cast<std::size_t>(k) + 8)) {
        if (!points_cut(done, count, first_record)) return;
        count = done;
        break;
      }
      if (fixed_real(line, 9 * static_cast<std::size_t>(k), 8, v))
        vp::Y[at(n, done + 1)] = v;
      else
        bad = true;
    }
    if (bad && bad_lines++ == 0) first_bad = data_line();
  }
  lines_note("line(s)", "with counts that are words, those replaced by 0", bad_lines, first_bad,
             "Vireo message: " + std::string(brtl::trim(vp::data_file_name)));
  vp::nombre_de_points[n - 1] = count;
  for (int i = 1; i <= count; ++i) vp::X[at(n, i)] = first_x + static_cast<float>(i - 1) * step_x;
  sigma_rule(n, count);
  longueur_d_onde[n - 1] = wave_1;
  if (mono) single_line();
  read_ok = true;
}

// -------------------------------------------------------------- JCAMP-DX

void data_panalytical_jcp() {
  read_ok = false;
  const int n = vp::pattern_count;
  bool table = false;
  vp::nombre_de_points[n - 1] = 0;  // until the file gives its count
  std::string line;
  const RealKey reals[] = {{"##$WAVELENGTH ALPHA1=", 22, &wave_1},
                       {"##$WAVELENGTH ALPHA2=", 22, &wave_2},
                       {"##$INTENSITY RATIO ALPHA2/ALPHA1=", 34, &wave_ratio},
                       {"## FIRSTX=", 11, &first_x},
                       {"## LASTX= ", 11, &last_x},
                       {"## DELTAX=", 11, &step_x}};
  for (;;) {
    if (!line_of(line, 132)) return erroneous_format(true);
    if (line.rfind("## END=", 0) == 0) {
      if (!table || vp::nombre_de_points[n - 1] < 1) return erroneous_format(true);
      sigma_rule(n, vp::nombre_de_points[n - 1]);
      read_ok = true;
      return;
    }
    if (line.rfind("## TITLE=", 0) == 0) {
      file_title = from_column(line, 10);
      continue;
    }
    if (const int r = real_key(line, reals, n); r != 0) {
      if (r < 0) return;
      continue;
    }
    if (line.rfind("## NPOINTS=", 0) == 0) {
      int count = 0;
      if (!int_of(from_column(line, 12), count)) return read_error("Error reading the \"## NPOINTS=\" line");
      cut_to_limit(count);
      vp::nombre_de_points[n - 1] = count;
    } else if (line.rfind("## XYDATA= X++<Y..Y>", 0) == 0) {
      // (F9.3,1X,5F11.3): the abscissa, then five counts; a field that does
      // not read stays 0, values beyond the count are not stored.  A line
      // holding a tab, whose fields it moves, is refused.
      const int count = vp::nombre_de_points[n - 1];
      clear_counts(n, count);
      // A table shorter than "## NPOINTS=" makes up no count: the read is
      // refused as the other constant-step readers refuse it.
      auto short_table = [&](int read) {
        read_error("Error reading intensities: " + std::to_string(read) + " of " + std::to_string(count) +
                   " values read");
      };
      for (int k = 1; k <= count; k += 5) {
        if (!line_of(line, 132)) return erroneous_format(true);
        if (line.rfind("##", 0) == 0) return short_table(k - 1);
        if (column_tab_refused(line)) return;
        // A character pasted into a number (a letter O for a zero, a
        // no-break space that moves the columns after it) is refused with
        // its line: its field read as 0 or the fields after it shifted.
        if (const std::string why = brtl::bounds::pasted_in_number(line); !why.empty())
          return read_error("line " + std::to_string(data_line()) + ": " + why);
        float x0 = 0.0f;
        if (!fixed_real(line, 0, 9, x0, 3)) x0 = 0.0f;
        for (int j = 0; j < 5 && k + j <= count; ++j) {
          if (brtl::trim_right(line).size() <= 10 + 11 * static_cast<std::size_t>(j)) return short_table(k + j - 1);
          float v = 0.0f;
          if (fixed_real(line, 10 + 11 * static_cast<std::size_t>(j), 11, v, 3)) vp::Y[at(n, k + j)] = v;
          vp::X[at(n, k + j)] = x0 + static_cast<float>(j) * step_x;
        }
      }
      table = true;
    }
  }
}

// ------------------------------------------------------------------- CSV

void data_panalytical_csv() {
  read_ok = false;
  const int n = vp::pattern_count;
  std::string line;
  const RealKey reals[] = {{"K-Alpha1 wavelength", 21, &wave_1},
                       {"K-Alpha2 wavelength", 21, &wave_2},
                       {"Ratio K-Alpha2/K-Alpha1", 25, &wave_ratio},
                       {"Scan step size", 16, &step_x}};
  int count = 0;
  for (;;) {
    if (!line_of(line, 132)) return erroneous_format(true);
    if (line.rfind("[Scan points]", 0) == 0) break;
    if (line.rfind("Title 1", 0) == 0) {
      file_title = from_column(line, 9);
      continue;
    }
    if (const int r = real_key(line, reals, n); r != 0) {
      if (r < 0) return;
      continue;
    }
    if (line.rfind("Data angle range", 0) == 0) {
      const auto v = free_values(brtl::trim(from_column(line, 18)));
      if (v.size() != 2) return read_error("Error reading the \"Data angle range\" line");
      first_x = static_cast<float>(v[0]);
      last_x = static_cast<float>(v[1]);
    } else if (line.rfind("No. of points", 0) == 0) {
      if (!int_of(from_column(line, 15), count)) return read_error("Error reading the \"No. of points\" line");
      cut_to_limit(count);
    }
  }
  if (!line_of(line, 132) || count < 1) return erroneous_format(true);  // the column titles
  clear_counts(n, count);
  std::vector<double> v;
  ExtraNumbers extra(2);
  for (int i = 1; i <= count; ++i) {
    // A file cut short is refused.  A line that does not hold a point
    // (a number with a word glued to it) ends the points, and is named: it
    // was a point at 0 without a word.
    if (!line_of(line, 132)) return erroneous_format(true);
    free_values(line, v);
    if (v.size() < 2) {
      if (stopped_at(line, 2, i - 1)) return;
      count = i - 1;
      break;
    }
    extra.check(v);
    if (beyond_single_refused(v, 2)) return;
    vp::X[at(n, i)] = static_cast<float>(v[0]);
    vp::Y[at(n, i)] = static_cast<float>(v[1]);
  }
  vp::nombre_de_points[n - 1] = count;
  sigma_rule(n, count);
  read_ok = true;
}

// ----------------------------------------------------------------- XRDML

namespace {

// The open file, line by line, each line left-adjusted.  A tab inside a
// tag ("<kAlpha1<TAB>unit=") separates as the blank it stands for, so that
// the tags are found whichever was written; the texts between the tags are
// kept as written.
// Whether the pass over the file has met the close of its root element: a
// file that ends before it is cut short.
bool root_closed = false;

bool xml_line(std::string& line) {
  if (!line_of(line, 256000)) return false;
  const auto first = line.find_first_not_of(" \t");
  line.erase(0, first == std::string::npos ? line.size() : first);
  if (line.find("</xrdMeasurements>") != std::string::npos) root_closed = true;
  bool in_tag = false;
  for (char& c : line) {
    if (c == '<') in_tag = true;
    else if (c == '>') in_tag = false;
    else if (c == '\t' && in_tag) c = ' ';
  }
  return true;
}

void rewind_data() {
  data_unit.clear();
  data_unit.seekg(0);
  root_closed = false;
}

// A file that ends inside scan n (its measurements not closed): refused with
// the line where it ends and what it was in.
void cut_inside(int n, std::string_view what) {
  read_error("the file ends at line " + std::to_string(data_line()) + " " + std::string(what) + " of scan " +
             std::to_string(n) + ": it is cut short (no </xrdMeasurements>)");
}

// Reads lines up to one holding `tag` (true) or the end of the file.
bool search(std::string_view tag, std::string& line) {
  while (xml_line(line))
    if (line.find(tag) != std::string::npos) return true;
  return false;
}

// The number between `from` (its end) and `close` on the line.
bool number_between(const std::string& line, std::size_t from, std::string_view close, float& v) {
  if (from == std::string::npos) return false;
  const auto end = line.find(close, from);
  if (end == std::string::npos) return false;
  return one_real_of(std::string_view(line).substr(from, end - from), v);
}

// What the text from `from` to `close` that number_between refused holds:
// "no number" ("1.5406abc"), or "not one number" ("20 20.1", "1,5406").
std::string not_a_number(const std::string& line, std::size_t from, std::string_view close) {
  if (from > line.size()) return "no number";
  const auto end = line.find(close, from);
  const auto text = std::string_view(line).substr(from, end == std::string::npos ? std::string::npos : end - from);
  return free_values(text).empty() ? "no number" : "not one number";
}

std::size_t after_first(const std::string& line, char c) {
  const auto p = line.find(c);
  return p == std::string::npos ? p : p + 1;
}

std::size_t after_tag(const std::string& line, std::string_view tag) {
  const auto p = line.find(tag);
  return p == std::string::npos ? p : p + tag.size();
}

enum class Scan { read, end, failed };

// One scan into pattern n: positions, counting time, the counts choice and
// the counts.  `end` when the measurements end (or the file does) before
// the scan starts.
Scan xrdml_scan(int n, bool mono, float k1, float k2, float ratio) {
  std::string line;
  auto missing = [n](const char* tag) {
    if (!root_closed && data_unit.eof())
      cut_inside(n, std::string("before the ") + tag + (std::string_view(tag).ends_with('>') ? "" : ">"));
    else
      read_error(std::string(" \"") + tag + "\" string has not been found");
    return Scan::failed;
  };
  // A <scan> element begun and not ended where the file ends is cut: its
  // scan is refused, not left out.
  bool in_scan = false;
  for (;;) {
    if (!xml_line(line)) {
      if (in_scan && !root_closed) return missing("<startPosition>");
      return Scan::end;
    }
    if (line.rfind("</xrdMeasurements>", 0) == 0) return Scan::end;
    if (line.find("<scan ") != std::string::npos || line.find("<scan>") != std::string::npos) in_scan = true;
    if (line.find("</scan>") != std::string::npos) in_scan = false;
    if (line.find("<startPosition>") != std::string::npos) break;
  }
  // A position whose tags are there but whose value is no number (or lies
  // beyond any scan) is refused with its line.
  auto position = [&](const char* tag, const char* close, float& v, const char* what) {
    if (number_between(line, after_tag(line, tag), close, v))
      return file_real(v, -max_abs_x, max_abs_x, what);
    if (line.find(close) == std::string::npos) {
      missing(tag);
      return false;
    }
    read_error("line " + std::to_string(data_line()) + ": the " + tag + " value is " +
               not_a_number(line, after_tag(line, tag), close));
    return false;
  };
  if (!position("<startPosition>", "</startPosition>", first_x, "<startPosition>")) return Scan::failed;
  if (!search("<endPosition>", line)) return missing("<endPosition>");
  if (!position("<endPosition>", "</endPosition>", last_x, "<endPosition>")) return Scan::failed;
  float t = 0.0f;
  if (!search("<commonCountingTime", line) ||
      !number_between(line, after_first(line, '>'), "</commonCountingTime>", t))
    return missing("<commonCountingTime");
  moniteur[n - 1] = t;
  bool cps = false;
  if (!counts_per_second(cps, vp::data_file_name, " :")) {
    read_ok = false;
    return Scan::failed;
  }
  if (cps && t < 1.0e-6f) {
    realwin::message_box(" \"commonCountingTime\" item not defined in the .XRDML file !", "Vireo message: ", 0);
    read_ok = false;
    return Scan::failed;
  }
  // The counts: on the tag's line, or continued over lines that each hold
  // a "!" up to the one with the closing tag.
  const std::string_view intensities = "<intensities unit=\"counts\">", counts_tag = "<counts unit=\"counts\">";
  for (;;) {
    if (!xml_line(line)) return missing("<intensities unit=\"counts\">");
    if (line.find(intensities) != std::string::npos || line.find(counts_tag) != std::string::npos) break;
  }
  const bool older = line.find(intensities) != std::string::npos;
  const std::string_view open = older ? intensities : counts_tag;
  const std::string_view close = older ? "</intensities>" : "</counts>";
  std::string text;
  const std::size_t from = line.find(open) + open.size();
  if (const auto end = line.find(close, from); end != std::string::npos) {
    text = line.substr(from, end - from);
  } else {
    auto bang = line.find('!', from);
    if (bang == std::string::npos) {
      // The counts' line without its close: the last line of a cut file.
      std::string next;
      if (!xml_line(next) && !root_closed) {
        cut_inside(n, older ? "inside the counts of <intensities>" : "inside the counts of <counts>");
        return Scan::failed;
      }
      erroneous_format(false);
      return Scan::failed;
    }
    text = line.substr(from, bang - from);
    for (;;) {
      if (!xml_line(line)) {
        cut_inside(n, older ? "inside the counts of <intensities>" : "inside the counts of <counts>");
        return Scan::failed;
      }
      if (const auto end = line.find(close); end != std::string::npos) {
        text += " " + line.substr(0, end);
        break;
      }
      bang = line.find('!');
      if (bang == std::string::npos) {
        erroneous_format(false);
        return Scan::failed;
      }
      text += " " + line.substr(0, bang);
    }
  }
  // Every blank-separated field must be a count.
  int fields = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != ' ' && text[i] != '\t' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) ++fields;
  const auto counts = free_values(text);
  if (fields == 0 || counts.size() != static_cast<std::size_t>(fields)) {
    erroneous_format(false);
    return Scan::failed;
  }
  int count = fields;
  if (count > vp::Max_Points) {
    increase_maxpoints(count);
    return Scan::failed;
  }
  step_x = count > 1 ? (last_x - first_x) / static_cast<float>(count - 1) : 0.0f;
  step_size[n - 1] = step_x;
  vp::Xmin[n - 1] = first_x;
  vp::Xmax[n - 1] = last_x;
  float lo = 3.4028235e38f, hi = -3.4028235e38f;
  for (int i = 1; i <= count; ++i) {
    const float c = static_cast<float>(counts[static_cast<std::size_t>(i - 1)]);
    lo = std::min(lo, c);
    hi = std::max(hi, c);
    vp::X[at(n, i)] = first_x + static_cast<float>(i - 1) * step_x;
    if (cps) {
      vp::Y[at(n, i)] = c / t;
      sigY[at(1, i)] = floor_sigma(std::sqrt(std::fabs(c)) / t);
    } else {
      vp::Y[at(n, i)] = c;
      sigY[at(1, i)] = counting_sigma(c);
    }
  }
  vp::Ymin[n - 1] = lo;
  vp::Ymax[n - 1] = hi;
  vp::nombre_de_points[n - 1] = count;
  // A wavelength the file does not give is left to the driver's default.
  longueur_d_onde[n - 1] = k1;
  if (k1 > 1.0e-6f) wave_1 = k1;
  if (mono) {
    single_line();
  } else {
    if (k2 > 1.0e-6f) wave_2 = k2;
    if (ratio > 0.0f) wave_ratio = ratio;
  }
  read_ok = true;
  return Scan::read;
}

}  // namespace

void data_panalytical_xrdml(std::string_view mode) {
  read_ok = false;
  // The counts of a scan are one line.
  data_unit.set_max_line(brtl::units::max_xml_line);
  const bool multi = mode == "multi";
  if (multi) vp::pattern_count = 0;
  root_closed = false;
  // Every reading starts from no wavelength.
  float k1 = 0.0f, k2 = 0.0f, ratio = 0.0f;
  bool mono = false;
  std::string line;
  // A wavelength item whose tags hold a text that is no number ("1.5406abc")
  // is refused with its line; an item left out, or empty, gives none.
  auto wave_item = [&](std::size_t from, std::string_view close, float& v, const char* what, bool is_ratio) {
    if (number_between(line, from, close, v)) return is_ratio ? file_wave_ratio(v, what) : file_wavelength(v, what);
    const std::size_t end = from == std::string::npos ? from : line.find(close, from);
    if (end == std::string::npos || brtl::trim(std::string_view(line).substr(from, end - from)).empty()) return true;
    read_error("line " + std::to_string(data_line()) + ": the " + what + " value is " + not_a_number(line, from, close));
    return false;
  };
  if (search("<usedWavelength intended=", line)) {
    mono = line.find("\"K-Alpha 1\"") != std::string::npos;
    // "K-Alpha 1" with a space that is no blank or a sign after its 1 is
    // refused with its line: it read as the doublet, with another alpha2
    // and ratio.
    if (!mono) {
      const std::size_t q = line.find('"');
      const std::size_t e = q == std::string::npos ? q : line.find('"', q + 1);
      if (e != std::string::npos) {
        std::string_view intended = std::string_view(line).substr(q + 1, e - q - 1);
        // The line's name before its number ("K-Alpha").
        intended.remove_prefix(std::min(intended.size(), intended.find_first_not_of(
                                                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-")));
        if (const std::string why = brtl::bounds::pasted_in_number(intended); !why.empty())
          return read_error("line " + std::to_string(data_line()) + ": the intended wavelength: " + why);
      }
    }
    if (search("<kAlpha1 unit=", line) && !wave_item(after_first(line, '>'), "</kAlpha1>", k1, "<kAlpha1>", false))
      return;
  }
  rewind_data();
  if (search("<kAlpha2 unit=", line) && !wave_item(after_first(line, '>'), "</kAlpha2>", k2, "<kAlpha2>", false))
    return;
  rewind_data();
  if (search("<ratioKAlpha2KAlpha1>", line) &&
      !wave_item(after_tag(line, "<ratioKAlpha2KAlpha1>"), "</ratioKAlpha2KAlpha1>", ratio, "<ratioKAlpha2KAlpha1>",
                 true))
    return;
  rewind_data();
  if (search("<entry>Diffractometer system=", line)) {
    const auto eq = line.find('=');
    const auto end = line.find("</entry>", eq);
    const int first = multi ? 1 : vp::pattern_count;
    if (first >= 1)
      diffractometer[first - 1] =
          first_item(line.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1)).substr(0, 64);
  }
  rewind_data();
  // A file that ends before its first scan, its measurements not closed, is
  // cut short in its header.
  auto no_scan = [] {
    if (!root_closed)
      read_error("the file ends at line " + std::to_string(data_line()) +
                 " before its first <scan> element: it is cut short (no </xrdMeasurements>)");
    else
      read_error(" \"<startPosition>\" string has not been found");
  };
  if (!multi) {
    if (xrdml_scan(vp::pattern_count, mono, k1, k2, ratio) == Scan::end) no_scan();
    return;
  }
  for (;;) {
    if (vp::pattern_count + 1 > vp::Max_Patterns) {
      max_patterns_warning();
      break;
    }
    const Scan s = xrdml_scan(vp::pattern_count + 1, mono, k1, k2, ratio);
    if (s == Scan::failed) return;
    if (s == Scan::end) {
      // A file cut between two scans keeps the scans read, and says where
      // it ends.
      if (!root_closed && vp::pattern_count > 0) {
        const int n = vp::pattern_count;
        reading_warning("the file " + std::string(brtl::trim(vp::data_file_name)) + " ends at line " +
                            std::to_string(data_line()) + " before </xrdMeasurements>: " + std::to_string(n) +
                            (n == 1 ? " scan read" : " scans read"),
                        "Vireo warning:");
      }
      break;
    }
    ++vp::pattern_count;
  }
  if (vp::pattern_count == 0) return no_scan();
  nb_files = vp::pattern_count;
  several_scans = true;
  read_ok = true;
}

// ----------------------------------------------------------- old Philips

void data_old_philips() {
  read_ok = false;
  const int n = vp::pattern_count;
  int p = n, last_field = 1;
  std::string line;
  // One value a record; a record that does not read leaves the value.
  auto record = [&](float& v) {
    if (!next_line(line)) return false;
    real_of(line, v);
    return true;
  };
  float c = 0.0f, s = 1.0f, first = 0.0f, last = 0.0f;
  for (;;) {
    if (!record(c)) break;
    if (!record(s)) return erroneous_format(false);
    last_field = static_cast<int>(std::clamp(s, -1.0e6f, 1.0e6f));
    p = last_field + p - 1;
    if (p < n) return erroneous_format(false);  // never over the patterns loaded before
    if (p > vp::Max_Patterns) {
      max_patterns_warning();
      return;
    }
    const int count = static_cast<int>(std::clamp(c, -1.0f, 2.0e9f)) + 1;
    if (count > vp::Max_Points) {
      int reached = count;
      increase_maxpoints(reached);
      return;
    }
    float monitor = moniteur[p - 1];
    if (!record(monitor) || !record(first) || !record(last)) return erroneous_format(false);
    moniteur[p - 1] = monitor;
    vp::nombre_de_points[p - 1] = std::max(count, 0);
    first *= 0.1f;
    last *= 0.1f;
    if (count <= 0) continue;
    const float step = (last - first) / (static_cast<float>(count) - 1.5f);
    for (int i = 1; i <= count; ++i) {
      vp::X[at(p, i)] = first + static_cast<float>(i - 1) * step;
      float y = 0.0f;
      if (!record(y)) return erroneous_format(false);
      vp::Y[at(p, i)] = y;
      sigY[at(1, i)] = counting_sigma(y);
    }
    first_x = first;
    last_x = last;
    step_x = step;
  }
  if (p < 1) return erroneous_format(false);
  several_scans = last_field != 1;
  vp::pattern_count = p;
  read_ok = true;
}

}  // namespace vireo::readers
