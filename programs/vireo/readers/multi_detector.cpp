// Raw data of multi-detector diffractometers: ESRF multi-analyser files
// (code 51), the KTB multi-counter and multi-detector files (52, 53), the
// Gannet/Fulmar (54) and Scops (55) files.  Counts are stored as read.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brtl_bounds.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

void plain_problem() { reader_problem("! Problem !", " => ! Problem !"); }

// A header line of a raw file: false (reported) when it cannot be read.
// The end of the file is no error there: the line is then empty.
bool header_line(std::string& line, const std::string& what) {
  if (next_line(line)) return true;
  line.clear();
  if (data_unit.bad()) {
    read_error(what);
    return false;
  }
  return true;
}

void rewind_data() {
  data_unit.clear();
  data_unit.seekg(0);
}

// Point `point` of patterns 1..patterns would lie beyond the store: the
// limit is reported.
bool beyond_points(int point) {
  if (point <= vp::Max_Points) return false;
  int count = point;
  increase_maxpoints(count);
  return true;
}

void finish_single(int p, int count) {
  vp::nombre_de_points[p - 1] = count;
  for (int i = 1; i <= count; ++i) sigY[at(1, i)] = counting_sigma(vp::Y[at(p, i)]);
}

}  // namespace

namespace {

// Makes the store again (`remake`), keeping the data file's name and
// format code and the command-line mode; no pattern is held afterwards.
template <class Remake>
void remake_store(Remake remake) {
  const std::string name = vp::data_file_name;
  const int code = vp::format_code;
  const bool command_line = vp::command_line_mode;
  remake();
  ensure_arrays();
  vp::data_file_name = name;
  vp::format_code = code;
  vp::command_line_mode = command_line;
  nb_files = 0;
  main_pattern = 0;
}

}  // namespace

void resize_store(int patterns, int points) {
  remake_store([&] {
    vp::deallocate_arrays();
    vp::Max_Patterns = patterns;
    vp::Max_Points = points;
    if (!vp::allocate_arrays() || !vp::allocate_tmp_arrays()) brtl::stop(1);
    read_vireo_set(0);
    definition_couleurs();
    init_param();
  });
}

// The first line of an ESRF file with its tabs made blanks: its words are
// counted at blanks, and a tab for a blank ("#1<TAB>2 3 4 5 6 7 8") counted
// one analyser less, the counts of the others read as the wrong ones.
namespace {
std::string tabs_as_blanks(std::string line) {
  std::replace(line.begin(), line.end(), '\t', ' ');
  return line;
}

// The fields of an ESRF file's first line (its mark "#" before the first),
// counted for the analysers; -1 when the line is blank (global_success
// false) or a word of it is no number, refused with the file and line 1: a
// character pasted into a number counted an analyser more (" Å" after a
// number) or less (a no-break space between two), and the counts were read
// from the wrong columns.
int esrf_fields(const std::string& first) {
  const std::string line = tabs_as_blanks(first);
  int fields = 0;
  macros::nombre_de_colonnes(line, fields);
  if (!vp::global_success) return -1;
  std::string_view words = brtl::trim(line);
  if (!words.empty() && words.front() == '#') words.remove_prefix(1);
  std::vector<double> v;
  std::string_view stop;
  for (std::size_t i = 0; i < words.size();) {
    const std::size_t j = std::min(words.find(' ', i), words.size());
    const std::string_view word = words.substr(i, j - i);
    if (!word.empty()) {
      values_and_stop(word, v, stop);
      if (v.size() != 1 || !stop.empty()) {
        // (the words before it, numbers, for " Å" after the number before)
        std::string why = brtl::bounds::pasted_in_number(words.substr(0, j));
        if (why.empty()) why = brtl::bounds::no_number(word.substr(0, 40));
        read_error("line 1: " + why + " (the analysers are counted by the numbers of this line)");
        return -1;
      }
    }
    i = j + 1;
  }
  return fields;
}
}  // namespace

void data_esrf_multi_analysers() {
  read_ok = false;
  const std::string what = "Error reading \"ESRF multi analysers\" format ";
  // The analysers are counted on the file's first line, whatever it holds.
  rewind_data();
  std::string line;
  if (!next_line(line)) {
    vp::global_io_status = data_unit.bad() ? 1 : 0;
    if (vp::global_io_status > 0) read_error(what);
    return;
  }
  const int fields = esrf_fields(line);
  if (fields < 0) return;
  const int analysers = fields - 6;
  if (analysers < 1 || analysers > vp::Max_Patterns) {
    read_ok = false;
    return;
  }
  vp::pattern_count = analysers;
  rewind_data();
  const auto need = static_cast<std::size_t>(analysers + 6);
  int count = 0;
  std::vector<double> v;
  while (next_line(line)) {
    // (a comment line may start with tabs)
    std::string_view l = brtl::trim(line);
    while (!l.empty() && (l.front() == '\t' || l.front() == ' ')) l.remove_prefix(1);
    if (!l.empty() && l[0] == '#') continue;
    free_values(l, v);
    // A line with fewer values ends the data, told when it is not blank and
    // points were read; a line of numbers but for a character pasted into
    // one is refused with its line, and so is a first data line that holds
    // no point (it was "! Problem !", with no place).
    if (v.size() < need) {
      if (const std::string why = brtl::bounds::pasted_in_number_line(l); !why.empty())
        return read_error("line " + std::to_string(data_line()) + ": " + why);
      if (count > 0 && stopped_at(line, need, count)) return;
      if (count == 0 && !l.empty())
        return read_error("line " + std::to_string(data_line()) + ": \"" +
                          brtl::bounds::shown_word(std::string(l).substr(0, 40)) + "\" holds no point of " +
                          std::to_string(need) + " numbers");
      break;
    }
    if (beyond_points(count + 1)) return;
    ++count;
    for (int n = 1; n <= analysers; ++n) {
      vp::X[at(n, count)] = static_cast<float>(v[0]);
      vp::Y[at(n, count)] = static_cast<float>(v[static_cast<std::size_t>(3 + n)]);
    }
  }
  if (data_unit.bad()) return read_error(what);
  if (count == 0) return plain_problem();
  for (int n = 1; n <= analysers; ++n) vp::nombre_de_points[n - 1] = count;
  read_ok = true;
}

void read_tawny(int& counters) {
  read_ok = false;
  static const char* lines[] = {" line #1", " line #2", " line #3", " line #4: detectors efficiency",
                                " line #5: detectors shift", " line #6: alpha1 divergency", " line #7: monitor",
                                " line #8: omega", " line #9: sample temperature", " line #10: sample owner",
                                " line #11: separator", " line 12: 2Theta_#1"};
  std::vector<double> shift;
  std::string line;
  for (int k = 1; k <= 12; ++k) {
    if (!header_line(line, lines[k - 1])) return;
    line = line.substr(0, 400);
    // (a tab for the blank before the colon is that blank: the wavelength
    // was passed over)
    if (k == 2 && tabs_as_blanks(line).find("lambda :") != std::string::npos) {
      // An unreadable wavelength keeps the one held; a number spoilt by a
      // word glued to it is refused, and so is a value of two numbers
      // ("2,52" was read as 2); words may follow the number (a unit).
      const std::string_view value = brtl::trim(std::string_view(line).substr(line.find(':') + 1));
      if (glued_refused(value)) return;
      float lambda = 0.0f;
      const int r = one_real_or_none(value, lambda);
      if (r < 0) {
        const std::string_view comma = brtl::bounds::decimal_comma_word(value);
        return read_error("line " + std::to_string(data_line()) + ": " +
                          (comma.empty() ? "the lambda value \"" + brtl::bounds::shown_word(value.substr(0, 40)) +
                                               "\" is not one number"
                                         : brtl::bounds::decimal_comma_told(comma.substr(0, 40))));
      }
      if (r > 0) {
        if (!file_wavelength(lambda, "lambda")) return;
        wave_1 = lambda;
      }
    }
    if (k == 5) {
      // A shift spoilt (a pasted character, "0.5abc") is no shift: the
      // shifts after it would be left out, and the file taken as of fewer
      // counters or refused unsaid.
      if (pasted_refused(line) || glued_refused(line)) return;
      shift = free_values(line);
      if (shift.size() >= 50)
        counters = 50;
      else if (shift.size() >= 20)
        counters = 20;
      else
        return reader_problem("! Problem !", " => ! Problem: detectors shifts !");
    }
  }
  const auto per_set = static_cast<std::size_t>(counters + 2);
  nb_points_read = 0;
  std::vector<double> v;
  for (;;) {
    const int status = read_free_values(per_set, v);
    if (status < 0) break;
    if (status > 0)
      return read_error("line " + std::to_string(data_line()) +
                        ": Error reading the counts of a set (a value that is no number)");
    ++nb_points_read;
    // The last set read is not kept: one more than the store holds may be read.
    if (nb_points_read > vp::Max_Points + 1) {
      int count = nb_points_read - 1;
      increase_maxpoints(count);
      return;
    }
    if (nb_points_read > vp::Max_Points) continue;
    for (int k = 1; k <= counters; ++k) {
      vp::X[at(k, nb_points_read)] = static_cast<float>(v[0] - shift[static_cast<std::size_t>(k - 1)]);
      vp::Y[at(k, nb_points_read)] = static_cast<float>(v[static_cast<std::size_t>(k)]);
    }
  }
  if (nb_points_read < 2) return plain_problem();
  for (int k = 1; k <= counters; ++k) vp::nombre_de_points[k - 1] = nb_points_read - 1;
  write_file_names = false;
  read_ok = true;
}

void read_mpd() {
  read_ok = false;
  std::string line;
  for (int k = 1; k <= 7; ++k)
    if (!header_line(line, " line #" + std::to_string(k))) return;
  nb_points_read = 0;
  std::vector<double> head, counts;
  bool ended = false;
  while (nb_points_read < vp::Max_Points) {
    ++nb_points_read;
    const int status = read_free_values(9, head);
    if (status < 0) {
      ended = true;
      break;
    }
    if (status > 0) return free_values_refused();
    if (head[2] > 360.0) {
      realwin::message_box("! Erroneous format: 2THETA > 360. !",
                           "Vireo message:" + std::string(brtl::trim(vp::data_file_name)), 0);
      if (vp::settings.log_switch) {
        write_log_file(" => Problem: ! Erroneous format: 2THETA > 360. !");
        write_log_file(" ");
      }
      return;
    }
    // An unreadable count reads as 0, so that the block keeps its place;
    // the reading goes on after the report.
    const int c = read_free_values(70, counts, true);
    if (c < 0) {
      ended = true;
      break;
    }
    if (c > 0) {
      // A command-file run has nobody to read the box: the file is refused
      // with the line of the count, no pattern with a count of 0 in it; so
      // is a count spoilt by a pasted character or a decimal comma in any
      // run (the counts after it would be read shifted).
      if (whole_points_wanted() || c == 2) return free_values_refused("Error reading the counts of a block");
      plain_problem();
    }
    for (std::size_t k = 0; k < counts.size(); ++k) vp::Y[at(static_cast<int>(k) + 1, nb_points_read)] = static_cast<float>(counts[k]);
    for (int j = 1; j <= 7; ++j)
      for (int k = 1; k <= 10; ++k)
        vp::X[at(10 * (j - 1) + k, nb_points_read)] = static_cast<float>(head[static_cast<std::size_t>(j + 1)] + 2.0 * (k - 1));
  }
  if (!ended) {
    // Blocks beyond the store's points remain in the file.
    std::vector<double> more;
    if (read_free_values(1, more) == 0) {
      int count = vp::Max_Points;
      increase_maxpoints(count);
      return;
    }
  }
  --nb_points_read;
  if (nb_points_read < 1) return plain_problem();
  for (int n = 1; n <= 70; ++n) vp::nombre_de_points[n - 1] = nb_points_read;
  write_file_names = false;
  read_ok = true;
}

void data_gannet_fulmar() {
  read_ok = false;
  const int p = vp::pattern_count;
  std::string line;
  if (!header_line(line, " line #1")) return;
  file_title = std::string(brtl::trim(line));
  for (int k = 2; k <= 7; ++k)
    if (!header_line(line, " line #" + std::to_string(k))) return;
  // Lines of I3,8F9.0; a blank line holds no counts.
  int n = 0;
  bool cut = false, first_record = true;
  while (!cut && next_line(line)) {
    if (brtl::trim(line).empty()) continue;
    if (column_tab_refused(line, 0, 75)) return;
    if (beyond_points(n + 8)) return;
    for (int k = 0; k < 8; ++k) {
      float c = 0.0f;
      // The file's end inside a count: the whole counts before it are the
      // points read.
      if (record_cut(line, 3 + 9 * static_cast<std::size_t>(k) + 9)) {
        cut = true;
        n += k;
        break;
      }
      if (!fixed_real(line, 3 + 9 * static_cast<std::size_t>(k), 9, c))
        return value_refused(line,
                             brtl::trim(std::string_view(line).substr(3 + 9 * static_cast<std::size_t>(k), 9)));
      vp::Y[at(p, n + k + 1)] = c;
    }
    if (!cut) n += 8;
    if (!cut) first_record = false;
  }
  // A cut file holds the points of its detector's size less those cut.
  const int size = cut ? (n < 400 ? 400 : 800) : n;
  if (cut && !points_cut(n, size, first_record)) return;
  // The first angle is in the header: line 7 for the Gannet (400 points),
  // line 6 after "DETEC. MOVE" for the Fulmar (800 points); centidegrees.
  rewind_data();
  bool ok = false;
  if (size == 400 || size == 800) {
    const int last = size == 400 ? 7 : 6;
    for (int k = 1; k <= last; ++k) next_line(line);
    if (size == 400) {
      if (column_tab_refused(line, 0, 25)) return;
      step_x = 0.2f;
      const auto v = free_values(line.size() > 18 ? line.substr(18, 7) : std::string());
      ok = v.size() == 1;
      if (ok) first_x = static_cast<float>(v[0] + 343.0 - 22300.0);
    } else {
      step_x = 0.1f;
      const auto key = line.find("DETEC. MOVE");
      const auto v = key == std::string::npos || key + 12 >= line.size() ? std::vector<double>{}
                                                                          : free_values(line.substr(key + 12, 8));
      ok = v.size() == 1;
      if (ok) first_x = static_cast<float>(v[0]);
    }
  }
  if (!ok)
    return reader_problem("! Unknown first angle: not a Gannet (400 points) or Fulmar (800 points) file !",
                          " => ! Problem: unknown first angle !");
  first_x *= 0.01f;
  for (int i = 1; i <= n; ++i) vp::X[at(p, i)] = first_x + static_cast<float>(i - 1) * step_x;
  last_x = vp::X[at(p, n)];
  finish_single(p, n);
  read_ok = true;
}

void read_scops() {
  read_ok = false;
  const int p = vp::pattern_count;
  auto erroneous = [] {
    realwin::message_box("=> Erroneous format !", "Vireo message: Scops data", 0);
    if (vp::settings.log_switch) {
      write_log_file(" => Erroneous format !");
      write_log_file(" ");
    }
    read_ok = false;
  };
  std::string line;
  for (;;) {
    if (!next_line(line)) return erroneous();
    if (brtl::adjustl(line).rfind("FILE", 0) == 0) break;
  }
  for (int k = 0; k < 6; ++k) next_line(line);
  int n = 0;
  std::vector<double> v;
  for (;;) {
    const int status = read_free_values(5, v);
    if (status < 0) break;
    if (status > 0) return free_values_refused();
    if (beyond_points(n + 1)) return;
    ++n;
    vp::X[at(p, n)] = static_cast<float>(v[0] * 0.01);
    vp::Y[at(p, n)] = static_cast<float>(v[4]);
  }
  if (n == 0) return plain_problem();
  first_x = vp::X[at(p, 1)];
  last_x = vp::X[at(p, n)];
  step_x = n > 1 ? (last_x - first_x) / static_cast<float>(n - 1) : 0.0f;
  finish_single(p, n);
  read_ok = true;
}

}  // namespace vireo::readers

namespace vireo::readers {

namespace {

// Empties the store before an ESRF file: the reset of the shell.
void empty_store() { remake_store([] { reinitialisation(); }); }

// Whether an ESRF file's first line names a number of analysers the store
// holds (reported otherwise), before the store is emptied for it.
bool esrf_fits() {
  data_unit.clear();
  data_unit.seekg(0);
  std::string line;
  if (!next_line(line)) return true;  // the reader reports it
  if (brtl::trim(line).empty()) {
    plain_problem();
    return false;
  }
  const int fields = esrf_fields(line);
  data_unit.clear();
  data_unit.seekg(0);
  if (fields < 0) return false;
  if (fields - 6 >= 1 && fields - 6 <= vp::Max_Patterns) return true;
  reader_problem("! " + std::to_string(fields - 6) + " analysers: the file does not fit the store (MaxPatterns = " +
                     std::to_string(vp::Max_Patterns) + ") !",
                 " => ! Number of analysers out of range !");
  return false;
}

void sigmas_off(int patterns) {
  for (int k = 1; k <= patterns && k <= static_cast<int>(sigma.size()); ++k) sigma[k - 1] = false;
}

// Counters (52) or detectors (53): the store is made large enough first.
void multi_counters(int code) {
  const int needed = code == 52 ? 50 : 70;
  if (vp::Max_Patterns < needed) {
    if (code == 52)
      resize_store(80, 5000);
    else
      resize_store(75, 2500);
  }
  int k = 50;
  if (code == 52)
    read_tawny(k);
  else
    read_mpd();
  if (code == 53) k = 70;
  vp::pattern_count = nb_files = k;
  sigmas_off(k);
}

std::string numbered(const char* stem, int k) { return stem + std::to_string(k); }

}  // namespace

// Whether the last raw read replaced the store's patterns.
namespace {
bool replaced = false;
}  // namespace

void read_raw_data(int code) {
  const int n = vp::pattern_count;
  replaced = false;
  switch (code) {
    case 51:
      if (!esrf_fits()) {
        read_ok = false;
        return;
      }
      // A file refused once the store was emptied gives the loaded
      // patterns back.
      keep_store_for_multiscan();
      replaced = true;
      empty_store();
      data_esrf_multi_analysers();
      if (!read_ok) {
        restore_store_after_multiscan();
        replaced = false;
        return;
      }
      raw_single_pattern = false;
      nb_files = vp::pattern_count;
      sigmas_off(vp::pattern_count);
      break;
    case 52:
    case 53:
      replaced = true;
      multi_counters(code);
      raw_single_pattern = false;
      break;
    case 54:
    case 55:
      if (code == 54)
        data_gannet_fulmar();
      else
        read_scops();
      raw_single_pattern = true;
      sigma[n - 1] = true;
      break;
    case 57:
      read_snowy();
      raw_single_pattern = true;
      sc_scan_mode = true;
      if (vp::pattern_count >= 1) sigma[vp::pattern_count - 1] = true;
      break;
    default:
      break;
  }
}

bool raw_store_replaced(int code) { return code >= 51 && code <= 53 && replaced; }

bool raw_labels(int code) {
  if (code < 51 || code > 53) return false;
  const char* stem = code == 51 ? "analyser_" : "counter_";
  for (int k = 1; k <= vp::pattern_count; ++k) {
    auto& f = vp::data_file[k - 1];
    f.code = code;
    f.name = vp::data_file_name;
    f.title = numbered(stem, k);
  }
  std::string base, folder;
  macros::get_name_directory(vp::data_file_name, base, folder);
  data_directory = folder;
  return true;
}

}  // namespace vireo::readers
