// The reading driver: opens the data file, counts the new pattern, reads
// the leading comment block, calls the reader of the format code and
// finishes the pattern (label, wavelength, first-pattern copy, sigmas).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "brtl_bounds.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "readers/dialogs.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

#include "calculations/irf.h"
#include "fitting/fit_links.h"
#include "fitting/fit_state.h"
#include "brtl_units.h"
#include "brtl_windowed_run.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

void ensure_arrays() {
  const auto p = static_cast<std::size_t>(std::max(vp::Max_Patterns, 0));
  const auto n = static_cast<std::size_t>(std::max(vp::Max_Points, 0));
  // Each array sized by the limits that cannot be made is named and stops
  // the program (status 1).
  if (sigY.size() != p * n) vp::make_array("sigY", [&] { sigY = vp::PatternStore(p * n); });
  if (tmp_sigY.size() != n) vp::make_array("tmp_sigY", [&] { tmp_sigY.assign(n, 0.0f); });
  vp::make_array("longueur_d_onde", [&] {
    if (longueur_d_onde.size() != p) longueur_d_onde.assign(p, 0.0f);
    if (sigma.size() != p) sigma.assign(p, false);
    if (raw_sigma.size() != p) raw_sigma.assign(p, false);
    if (diffractometer.size() != p) diffractometer.assign(p, "");
    for (auto* v : {&moniteur, &step_size, &temperature})
      if (v->size() != p) v->assign(p, 0.0f);
  });
  if (vp::tmp_X.size() != n) vp::make_array("tmp_X", [&] { vp::tmp_X.assign(n, 0.0f); });
  if (vp::tmp_Y.size() != n) vp::make_array("tmp_Y", [&] { vp::tmp_Y.assign(n, 0.0f); });
}

std::size_t at(int pattern, int point) {
  return static_cast<std::size_t>(pattern - 1) * static_cast<std::size_t>(vp::Max_Points) +
         static_cast<std::size_t>(point - 1);
}

// free_values, and the word it stopped at (empty at the end of the text).
void values_and_stop(std::string_view text, std::vector<double>& out, std::string_view& stop) {
  out.clear();
  stop = {};
  auto sep = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; };
  // A number written with a decimal comma ("19,9143 31") is no value: read
  // as two it shifts the values after it.  A word of two runs of digits
  // around a comma alone on its text ("20,593") stays two values, as
  // files of comma-separated values write them.
  const std::string_view comma = brtl::bounds::decimal_comma_among(text);
  const bool comma_stops = !comma.empty();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && sep(text[i])) ++i;
    if (i >= text.size()) break;
    if (comma_stops && text.substr(i).starts_with(comma) && (i == 0 || text[i - 1] != ',') &&
        (i + comma.size() == text.size() || text[i + comma.size()] == ' ' || text[i + comma.size()] == '\t' ||
         text[i + comma.size()] == '\r')) {
      stop = comma;
      break;
    }
    std::size_t j = i;
    while (j < text.size() && !sep(text[j])) ++j;
    std::string_view field = text.substr(i, j - i);
    // A leading plus sign, never one before another sign ("+-1" is no number).
    if (field[0] == '+' && (field.size() < 2 || (field[1] != '-' && field[1] != '+'))) field.remove_prefix(1);
    double v = 0.0;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
    if (r.ec != std::errc() || r.ptr != field.data() + field.size() || !std::isfinite(v)) {
      // Exponents written with D, as older programs write them.
      std::string e(field);
      for (auto& c : e)
        if (c == 'd' || c == 'D') c = 'e';
      const auto r2 = std::from_chars(e.data(), e.data() + e.size(), v);
      if (e == field || r2.ec != std::errc() || r2.ptr != e.data() + e.size() || !std::isfinite(v)) {
        stop = text.substr(i, j - i);
        break;
      }
    }
    out.push_back(v);
    i = j;
  }
}

void free_values(std::string_view text, std::vector<double>& out) {
  std::string_view stop;
  values_and_stop(text, out, stop);
}

std::string glued_word(std::string_view line) {
  std::vector<double> v;
  std::string_view stop;
  values_and_stop(line, v, stop);
  return brtl::begins_like_number(stop) || !brtl::bounds::pasted_in_number(stop).empty() ? std::string(stop)
                                                                                          : std::string();
}

bool one_real_of(std::string_view text, float& v) {
  std::vector<double> r;
  std::string_view stop;
  values_and_stop(brtl::trim(text), r, stop);
  if (r.size() != 1 || brtl::begins_like_number(stop)) return false;
  v = static_cast<float>(r[0]);
  return true;
}

int one_real_or_none(std::string_view text, float& v) {
  if (one_real_of(text, v)) return 1;
  return free_values(text).empty() && glued_word(text).empty() ? 0 : -1;
}

std::string spoilt_count_word(std::string_view line) {
  std::vector<double> v;
  std::string_view stop;
  values_and_stop(line, v, stop);
  if (stop.empty()) return {};
  if (stop.find_first_of("0123456789") != std::string_view::npos) return std::string(stop);
  // Numbers after the word (the words after the values read, the word
  // itself no number): the read left them.
  if (!brtl::bounds::numbers_after(line, static_cast<int>(v.size())).empty()) return std::string(stop);
  return {};
}

std::vector<double> free_values(std::string_view line) {
  std::vector<double> out;
  free_values(line, out);
  return out;
}

void ExtraNumbers::check(const std::vector<double>& v) {
  if (said_ || v.size() <= takes_) return;
  said_ = true;
  std::string ignored;
  for (std::size_t k = takes_; k < v.size(); ++k) ignored += (ignored.empty() ? "" : " ") + brtl::short_number(v[k]);
  const std::string file(brtl::trim(vp::data_file_name));
  const std::string text =
      brtl::bounds::extra_numbers(file, data_line(), "a point", static_cast<int>(takes_), ignored);
  realwin::message_box("! " + text + " !", "Vireo message: " + file, 0);
  if (vp::settings.log_switch) write_log_file(" => Warning! " + text);
}

bool beyond_single_refused(const std::vector<double>& v, std::size_t takes) {
  const double most = std::numeric_limits<float>::max();
  for (std::size_t k = 0; k < std::min(takes, v.size()); ++k)
    if (std::fabs(v[k]) > most) {
      read_error("line " + std::to_string(data_line()) + ": " + brtl::short_number(v[k]) +
                 " is beyond the range of single precision, in which the patterns are held");
      return true;
    }
  return false;
}

// A real in columns [from, from + width) of a fixed layout, with
// `decimals` implied when the field holds no decimal point; a blank field
// is 0.  False for a field that is no number.
bool fixed_real(const std::string& line, std::size_t from, std::size_t width, float& value, int decimals) {
  const std::string field = from < line.size() ? line.substr(from, width) : std::string();
  if (brtl::trim(field).empty()) {
    value = 0.0f;
    return true;
  }
  const auto v = free_values(field);
  if (v.size() != 1) return false;
  value = static_cast<float>(v[0]);
  if (decimals > 0 && field.find('.') == std::string::npos) value = static_cast<float>(v[0] / std::pow(10.0, decimals));
  return true;
}

bool next_line(std::string& line) {
  if (!std::getline(data_unit, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

namespace {
// The file a read error names while a reader reads a file beside the data
// file (ReadingBeside); empty for the data file itself.
std::string beside_file;
}  // namespace

ReadingBeside::ReadingBeside(const std::string& file) : before_(beside_file) { beside_file = file; }
ReadingBeside::~ReadingBeside() { beside_file = before_; }

void read_error(const std::string& message) {
  vp::global_io_status = 1;
  macros::gestion_des_erreurs(beside_file.empty() ? vp::data_file_name : beside_file, &message);
  vp::global_io_status = 0;
  read_ok = false;
}

bool unended_last_line() { return data_unit.eof(); }

bool record_cut(const std::string& line, std::size_t end) {
  return unended_last_line() && brtl::trim_right(line).size() < end;
}

bool points_cut(int read, int wanted, bool first_record, const std::string& title) {
  const long long line = data_line();
  if (first_record || read < 1) {
    read_error("line " + std::to_string(line) + ": the file ends inside the first record of its points: it is cut short");
    return false;
  }
  reading_warning("the file " + std::string(brtl::trim(vp::data_file_name)) + " ends at line " + std::to_string(line) +
                      " inside a record, as a file cut short: " + std::to_string(read) +
                      (wanted < 0 ? std::string() : " of " + std::to_string(wanted)) + " points read",
                  title);
  return true;
}

void end_line_missing(std::string_view what, int points, const std::string& title) {
  reading_warning("the file " + std::string(brtl::trim(vp::data_file_name)) + " ends at line " +
                      std::to_string(data_line()) + " without its end line (" + std::string(what) +
                      "), as a file cut short: " + std::to_string(points) + (points == 1 ? " point read" : " points read"),
                  title);
}

long long data_line() {
  const auto state = data_unit.rdstate();
  data_unit.clear();
  auto pos = data_unit.tellg();
  data_unit.clear(state);
  brtl::units::InputFile again(std::string(brtl::trim(vp::data_file_name)), std::ios::binary);
  long long lines = 0;
  bool open_line = false;
  std::streamoff left = pos < 0 ? std::numeric_limits<std::streamoff>::max() : static_cast<std::streamoff>(pos);
  char buffer[65536];
  while (left > 0 && again) {
    again.read(buffer, static_cast<std::streamsize>(std::min<std::streamoff>(left, sizeof buffer)));
    const auto got = again.gcount();
    if (got <= 0) break;
    for (std::streamsize i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        ++lines;
        open_line = false;
      } else {
        open_line = true;
      }
    }
    left -= got;
  }
  // A last line without its line end was read whole (the position at the
  // file's end, or past it).
  if (open_line && (!again || again.peek() == std::char_traits<char>::eof())) ++lines;
  return std::max(lines, 1LL);
}

namespace {

std::string line_of(long long line) { return "line " + std::to_string(line > 0 ? line : data_line()); }

bool refuse(std::string_view what, double x, const std::string& rule, long long line) {
  read_error(line_of(line) + ": " + std::string(what) + " " + brtl::short_number(x) + " is not " + rule);
  return false;
}

bool whole_within(int v, bool ok, double x, int lo, int hi, int& out, std::string_view what, long long line) {
  if (!ok || v < lo || v > hi)
    return refuse(what, x, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), line);
  out = v;
  return true;
}

}  // namespace

bool file_int(double x, int lo, int hi, int& out, std::string_view what, long long line) {
  bool ok = false;
  const int v = brtl::int_trunc(x, &ok);
  return whole_within(v, ok, x, lo, hi, out, what, line);
}

bool file_nint(double x, int lo, int hi, int& out, std::string_view what, long long line) {
  bool ok = false;
  const int v = brtl::nint(x, &ok);
  return whole_within(v, ok, x, lo, hi, out, what, line);
}

bool file_real(double x, double lo, double hi, std::string_view what, long long line, bool positive) {
  if (brtl::bounds::within(x, lo, hi) && (!positive || x > 0.0)) return true;
  return refuse(what, x,
                (positive ? "a number above 0 and at most " + brtl::short_number(hi)
                          : "a number from " + brtl::short_number(lo) + " to " + brtl::short_number(hi)),
                line);
}

namespace {
bool wavelength_told(const std::string& fault, std::string_view what, long long line) {
  if (fault.empty()) return true;
  read_error(line_of(line) + ": " + std::string(what) + ": " + fault);
  return false;
}
}  // namespace

bool file_wavelength(double lambda, std::string_view what, long long line) {
  return wavelength_told(brtl::bounds::wavelength_fault(lambda), what, line);
}

bool file_wavelength(float lambda, std::string_view what, long long line) {
  return wavelength_told(brtl::bounds::wavelength_fault(lambda), what, line);
}

bool file_wave_ratio(double ratio, std::string_view what, long long line) {
  return file_real(ratio, 0.0, 1000.0, what, line);
}

bool scan_start_step(double first, double step, std::string_view first_what, std::string_view step_what,
                     long long line) {
  return file_real(first, -max_abs_x, max_abs_x, first_what, line) &&
         file_real(step, 0.0, max_x_step, step_what, line, true);
}

void say_fewer_read(std::string_view prefix, std::initializer_list<ReadCount> counts, const std::string& title) {
  std::string listed;
  for (const ReadCount& c : counts)
    if (c.read < c.wanted)
      listed += (listed.empty() ? "" : ", ") + std::to_string(c.read) + " of " + std::to_string(c.wanted) + " " + c.what;
  if (listed.empty()) return;
  const std::string text =
      " ! " + std::string(prefix) + listed + " read in " + std::string(brtl::trim(vp::data_file_name)) + " !";
  realwin::message_box(text, title, 0);
  if (vp::settings.log_switch) write_log_file(" =>" + text);
}

void reader_problem(const std::string& text, const std::string& log_line) {
  realwin::message_box(text, "Vireo message: " + std::string(brtl::trim(vp::data_file_name)), 0);
  if (vp::settings.log_switch) {
    write_log_file(log_line);
    write_log_file(" ");
  }
  read_ok = false;
}

// The word written with a decimal comma that ended the values of a line,
// "" for another line.
static std::string comma_stop(std::string_view line) {
  std::vector<double> v;
  std::string_view stop;
  values_and_stop(line, v, stop);
  return !stop.empty() && brtl::decimal_comma(stop) ? std::string(stop) : std::string();
}

// A word that reads as a number that is not finite: nan, inf, infinity
// (signed or not), or a number beyond the range of a double ("1e999").
static bool nonfinite_word(std::string_view w) {
  if (!w.empty() && w[0] == '+') w.remove_prefix(1);
  if (w.empty()) return false;
  std::string e(w);
  for (auto& c : e)
    if (c == 'd' || c == 'D') c = 'e';
  double v = 0.0;
  const auto r = std::from_chars(e.data(), e.data() + e.size(), v);
  if (r.ptr != e.data() + e.size()) return false;
  if (r.ec == std::errc()) return !std::isfinite(v);
  // Out of range: an overflow, not an underflow toward 0.
  return r.ec == std::errc::result_out_of_range && std::fabs(std::strtod(e.c_str(), nullptr)) > 1.0;
}

// The word that ended the values of a line when it is a number that is not
// finite, "" for another line.
static std::string nonfinite_stop(std::string_view line) {
  std::vector<double> v;
  std::string_view stop;
  values_and_stop(line, v, stop);
  return nonfinite_word(stop) ? std::string(stop) : std::string();
}

namespace {
// Set while a WholePoints lives.
bool whole_points = false;

// The first line after line `stop` of the data file that holds `fields`
// numbers (a point), 0 when none does: the stop was at the file's trailer.
long long point_after(long long stop, std::size_t fields) {
  brtl::units::InputFile again(std::string(brtl::trim(vp::data_file_name)), std::ios::binary);
  std::string line;
  long long number = 0;
  std::vector<double> v;
  while (std::getline(again, line)) {
    if (++number <= stop) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view l = brtl::trim(line);
    if (l.empty() || l[0] == '#') continue;
    free_values(l, v);
    if (v.size() >= fields) return number;
  }
  return 0;
}
}  // namespace

bool whole_points_wanted() { return whole_points; }

namespace {
// A line ended by a number written with a decimal comma or by a value that
// is not finite: an error of the file, told with its line (true).
bool value_stop(const std::string& line, long long number) {
  if (const std::string w = comma_stop(line); !w.empty()) {
    read_error(line_of(number) + ": " + brtl::bounds::decimal_comma_told(w.substr(0, 40)));
    return true;
  }
  if (const std::string w = nonfinite_stop(line); !w.empty()) {
    read_error(line_of(number) + ": " + brtl::bounds::shown_word(w.substr(0, 40)) + " is not a finite number");
    return true;
  }
  // A point spoilt by a character pasted into a number ("l0.2,6") ended
  // the points there, the last ones lost without a word.
  if (const std::string why = brtl::bounds::pasted_in_number_line(line); !why.empty()) {
    read_error(line_of(number) + ": " + why);
    return true;
  }
  return false;
}
}  // namespace

WholePoints::WholePoints() : before_(whole_points) { whole_points = true; }
WholePoints::~WholePoints() { whole_points = before_; }

bool points_damaged(const std::string& line, long long number, std::size_t fields) {
  if (!whole_points || brtl::trim(line).empty()) return false;
  if (value_stop(line, number)) return true;
  const std::string shown = brtl::bounds::shown_word(std::string(brtl::trim(line)).substr(0, 40));
  const std::string of = std::to_string(fields) + (fields == 1 ? " number" : " numbers");
  if (const long long next = point_after(number, fields); next > 0) {
    read_error(line_of(number) + ": the points are damaged, not ended: \"" + shown + "\" reads as no point of " + of +
               ", yet line " + std::to_string(next) + " after it holds a point");
    return true;
  }
  // The last line: a trailer is text (or blank); a line that begins like a
  // number is the last point damaged (a letter, a lone sign or a byte that
  // is no ASCII in a number, the line cut), not its end.
  if (brtl::begins_like_number(line)) {
    read_error(line_of(number) + ": the last point is damaged: \"" + shown +
               "\" begins as a point but reads as no point of " + of);
    return true;
  }
  return false;
}

// The points end at a line that is not blank but does not hold the values
// of a point (a field that is no number): the points before it are kept,
// and the line is named.  A line that a number written with a decimal comma
// ended is an error of the file (true): such a file has its numbers so
// written; and so is a line that a value that is not finite ended (nan,
// inf): a point of the pattern that has no value, which nothing may be
// computed from, nor may the pattern be taken without it.
bool stopped_at(const std::string& line, std::size_t fields, int points) {
  if (brtl::trim(line).empty()) return false;
  const long long number = data_line();
  if (value_stop(line, number)) return true;
  if (points_damaged(line, number, fields)) return true;
  realwin::message_box("! Reading stopped at line " + std::to_string(number) + " (\"" +
                           std::string(brtl::trim(line)).substr(0, 40) + "\"): it does not hold " +
                           std::to_string(fields) + (fields == 1 ? " number" : " numbers") + "; " +
                           std::to_string(points) + " points read !",
                       "Vireo message: " + std::string(brtl::trim(vp::data_file_name)), 0);
  if (vp::settings.log_switch) {
    write_log_file(" => Reading stopped at line " + std::to_string(number) + " of " +
                   std::string(brtl::trim(vp::data_file_name)));
    write_log_file(" ");
  }
  return false;
}

namespace {
// Why a field does not read: its decimal comma, the character pasted into
// it, or that it is no number.
std::string value_reason(std::string_view text, std::string_view word) {
  const std::string w(word.substr(0, 40));
  if (brtl::decimal_comma(word)) return brtl::bounds::decimal_comma_told(w);
  if (std::string why = brtl::bounds::pasted_in_number(text); !why.empty()) return why;
  return "the value \"" + brtl::bounds::shown_word(w) + "\" is no number";
}
}  // namespace

void value_refused(std::string_view text, std::string_view word, long long number) {
  read_error(line_of(number) + ": " + value_reason(text, word));
}

bool glued_refused(std::string_view line, long long number) {
  const std::string w = glued_word(line);
  if (w.empty()) return false;
  value_refused(w, w, number);
  return true;
}

bool column_tab_refused(std::string_view line, long long number, std::size_t columns) {
  const std::string_view w = brtl::bounds::column_tab(line, columns);
  if (w.empty()) return false;
  read_error(line_of(number) + ": " + brtl::bounds::tab_in_word(w) + ", the fields are read by column");
  return true;
}

bool pasted_refused(std::string_view line, long long number) {
  const std::string why = brtl::bounds::pasted_in_number(line);
  if (why.empty()) return false;
  read_error(line_of(number) + ": " + why);
  return true;
}

bool field_tab_refused(std::string_view line, long long number, std::initializer_list<NumberField> fields,
                       std::size_t width) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos || tab >= width) return false;
  bool moved = line.size() < width;
  for (const NumberField& f : fields)
    moved = moved || line.substr(0, f.from + f.width).find('\t', f.from) != std::string_view::npos;
  if (!moved) return false;
  read_error(line_of(number) + ": " + brtl::bounds::tab_in_word(brtl::bounds::word_with_tab(line).substr(0, 40)) +
             ", the fields are read by column");
  return true;
}

bool igor_header_spoilt(std::string_view line, long long number) {
  if (line.rfind("WAVES", 0) != 0) return false;
  const std::string_view header = brtl::trim(line);
  if (!std::any_of(header.begin(), header.end(),
                   [](char c) { return c == '\t' || static_cast<unsigned char>(c) >= 0x80; }))
    return false;
  read_error(line_of(number) + ": the block header '" + brtl::bounds::shown_word(header.substr(0, 60)) +
             "' holds a tab or bytes that are no ASCII (no header of the file has one)");
  return true;
}

void lines_note(std::string_view what, std::string_view fate, int count, long long first, const std::string& title) {
  if (count <= 0) return;
  const std::string text = std::to_string(count) + " " + std::string(what) + " of " +
                           std::string(brtl::trim(vp::data_file_name)) + " " + std::string(fate) + " (first at line " +
                           std::to_string(first) + ")";
  realwin::message_box(text, title, 0);
  if (vp::settings.log_switch) {
    write_log_file(" => " + text);
    write_log_file(" ");
  }
}

namespace {
// Where the last free-format read stopped at a field that is no number.
struct FreeStop {
  std::string text, word;
  long long line = 0;
} free_stop;
}  // namespace

void free_values_refused() { value_refused(free_stop.text, free_stop.word, free_stop.line); }

void free_values_refused(std::string_view what) {
  read_error(line_of(free_stop.line) + ": " + std::string(what) + ": " + value_reason(free_stop.text, free_stop.word));
}

namespace {
std::string free_last_line;
}  // namespace

const std::string& free_values_last_line() { return free_last_line; }

int read_free_values(std::size_t count, std::vector<double>& out, bool past_errors) {
  out.clear();
  std::string& line = free_last_line;
  line.clear();
  std::vector<double> one;
  bool bad = false;
  while (out.size() < count) {
    // The end of the file after a field that did not read: the field is
    // what cut the values short (a no-break space between two numbers made
    // them one field), not the end of the data.
    if (!next_line(line)) return bad ? 1 : -1;
    // A number written with a decimal comma would be two values here, and
    // shift every value after it.
    if (const std::string_view comma = brtl::bounds::decimal_comma_among(line); !comma.empty()) {
      if (!bad) free_stop = {std::string(comma), std::string(comma), data_line()};
      return 2;
    }
    std::size_t i = 0;
    auto sep = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
    while (out.size() < count) {
      while (i < line.size() && sep(line[i])) ++i;
      if (i >= line.size()) break;
      std::size_t j = i;
      while (j < line.size() && !sep(line[j])) ++j;
      free_values(std::string_view(line).substr(i, j - i), one);
      if (one.size() != 1) {
        if (!bad) free_stop = {line.substr(i), line.substr(i, j - i), data_line()};
        // A number spoilt by a character pasted into it is never read past
        // as 0: the values after it would be taken shifted.
        if (!brtl::bounds::pasted_in_number(std::string_view(line).substr(i, j - i)).empty()) return 2;
        if (!past_errors) return 1;
        bad = true;
        one.assign(1, 0.0);
      }
      out.push_back(one[0]);
      i = j;
    }
  }
  return bad ? 1 : 0;
}

float floor_sigma(float s) { return s <= 1.0e-5f ? 1.0f : s; }
float counting_sigma(float y) { return floor_sigma(std::sqrt(std::fabs(y))); }
float cells_sigma(float y, float cells, float factor) { return floor_sigma(std::sqrt(factor * std::fabs(y) / cells)); }

namespace {

void box(const std::string& text, const std::string& title) { realwin::message_box(text, title, 0); }

std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }

bool is_comment(std::string_view raw) {
  const std::string_view l = brtl::trim(raw);
  if (l.empty()) return true;
  if (l[0] == '!' || l[0] == '#') return true;
  return l.size() >= 3 && macros::u_case(l.substr(0, 3)) == "REM";
}

bool open_data(const std::string& name) {
  if (data_unit.is_open()) data_unit.close();
  data_unit.clear();
  data_unit.open(name, std::ios::binary);
  return data_unit.is_open();
}

void take_back() {
  vp::pattern_count = std::max(vp::pattern_count - 1, 0);
  nb_files = std::max(nb_files - 1, 0);
  read_ok = false;
}

// Extension after the last "." of the path, lower case, with its dot.
std::string extension_of(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return macros::l_case(brtl::trim(path.substr(dot)));
}


}  // namespace

void increase_maxpoints(int& count) {
  box("! NPTS = " + std::to_string(count) + ". Please increase MaxPoints in \"Vireo.set\" file !",
      "Vireo message:");
  if (vp::settings.log_switch) {
    write_log_file(" => ! Increase MaxPoints in \"Vireo.set\" file to plot all data points !");
    write_log_file(" ");
  }
  read_ok = false;
}

bool get_header_info(std::string_view raw, long long line_number) {
  const int n = vp::pattern_count;
  const std::string line = macros::u_case(raw);
  auto after = [&](std::size_t from) -> std::string {
    const auto c = raw.find(':');
    if (c != std::string_view::npos) return std::string(raw.substr(c + 1));
    const auto e = raw.find('=');
    if (e != std::string_view::npos) return std::string(raw.substr(e + 1));
    return from < raw.size() ? std::string(raw.substr(from)) : std::string();
  };
  if (line.find("DIFFRACTOMETER") != std::string::npos) {
    if (n >= 1 && n <= static_cast<int>(diffractometer.size()))
      diffractometer[n - 1] = trimmed(after(15)).substr(0, 64);
    return true;
  }
  if (line.find("WAVE") == std::string::npos) return true;
  if (raw.find(':') == std::string_view::npos && raw.find('=') == std::string_view::npos) return true;
  const auto v = free_values(brtl::trim(after(std::string::npos)));
  if (v.empty()) return true;
  if (!file_wavelength(v[0], "the WAVE comment", line_number)) return false;
  if (v.size() == 3 && (!file_wavelength(v[1], "the WAVE comment", line_number) ||
                        !file_wave_ratio(v[2], "the WAVE comment's ratio", line_number)))
    return false;
  if (n >= 1 && n <= static_cast<int>(longueur_d_onde.size())) longueur_d_onde[n - 1] = static_cast<float>(v[0]);
  if (v.size() == 1) wave_1 = static_cast<float>(v[0]);
  if (v.size() == 3) {
    wave_1 = static_cast<float>(v[0]);
    wave_2 = static_cast<float>(v[1]);
    wave_ratio = static_cast<float>(v[2]);
  }
  if (wave_1 < 1.0e-6f) {
    wave_1 = 1.540598f;
    wave_2 = 1.54439f;
    wave_ratio = 0.5f;
  }
  return true;
}

void lecture_lignes_commentaires(brtl::units::InputFile& unit, std::string_view file) {
  read_ok = false;
  int count = 0;
  std::string line;
  for (;;) {
    if (!std::getline(unit, line)) {
      if (unit.bad()) {
        vp::global_io_status = 1;
        const std::string msg = "Error reading comment line";
        macros::gestion_des_erreurs(file, &msg);
        return;
      }
      box(trimmed(file) + " file contains no data !!", "Vireo message:");
      return;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!is_comment(line)) break;
    ++count;
    if (!get_header_info(line.substr(0, 132), count)) return;
  }
  unit.clear();
  unit.seekg(0);
  for (int i = 0; i < count; ++i) std::getline(unit, line);
  read_ok = true;
}

void definition_legendes() {
  if (first_x > 180.0f) {
    x_is_tof = true;
    x_is_2theta = x_is_energy = false;
  }
  vp::time_of_flight = x_is_tof;
  vp::energy = x_is_energy;
  vp::constant_wavelength = !x_is_tof && !x_is_energy;
}

void pattern_defaults() {
  x_is_2theta = true;
  x_is_tof = x_is_energy = false;
  vp::time_of_flight = vp::energy = false;
  vp::constant_wavelength = true;
  vp::x_space = 1;
  x_legend.clear();
  y_legend.clear();
  legend_fixed = sc_display = several_scans = false;
  file_title.clear();
  date_measured.clear();
  wave_1 = 1.540598f;
  wave_2 = 1.54439f;
  wave_ratio = 0.5f;
  first_x = step_x = last_x = 0.0f;
  mean_counters = 1.0f;
}

void lecture_fichier() {
  ensure_arrays();
  std::string name(brtl::trim(vp::data_file_name));
  vp::data_file_name = name;
  const int code = vp::format_code;
  // Only a scan file keeps the scan display.
  if (code != 57) sc_scan_mode = false;
  // The first file of a store starts from a new store's state.
  if (vp::pattern_count == 0 && !buffer_mode && !multi_column) pattern_defaults();
  if (!open_data(name)) {
    box("! ERROR OPENING THE " + name + " FILE !", "Vireo message:");
    read_ok = false;
    return;
  }
  // The pattern is data of the run's outputs: none replaces it, also at the
  // program's window (an export named as the pattern read).
  brtl::units::data_input(name);
  // A command-file run takes no points cut short by a refused line of the
  // file (a NUL byte, a line past its bound), told as the file is read.
  const std::size_t faults_before = brtl::units::input_fault_count();
  // Counting: taken back on every failure below.
  if (!buffer_mode) {
    if (!multi_column) {
      ++vp::pattern_count;
      ++nb_files;
    }
    if (nb_files == 1) main_pattern = 1;
  }
  multi_column = false;
  const int n = vp::pattern_count;
  auto fail = [&] {
    data_unit.close();
    if (!buffer_mode) take_back();
    read_ok = false;
  };
  if (n < 1 || n > vp::Max_Patterns) {
    box("! Too many patterns: increase MaxPatterns in \"Vireo.set\" file !", "Vireo message:");
    if (!buffer_mode) take_back();
    data_unit.close();
    return;
  }
  room_left = n < vp::Max_Patterns - 2;
  vp::data_file[n - 1].code = code;
  vp::data_file[n - 1].name = name;
  // Nor does the pattern keep the reader or diffractometer of a file read
  // before into its place (a reader that names none leaves them unknown).
  vp::Jqx_format[n - 1] = -99;
  diffractometer[n - 1].clear();
  const std::string ext = extension_of(name);
  if (code == 9 || code == 13 || code == 15) {
    static const char* known[] = {".udf", ".csv", ".jcp", ".xrdml", ".txt", ".asc", ".uxd", ".dql"};
    const bool ok = std::find(std::begin(known), std::end(known), ext) != std::end(known) ||
                    (code == 13 && ext.empty());
    // Codes 9 and 15 have readers for only some of the accepted extensions.
    const bool fits = (code == 13 && (ext == ".udf" || ext == ".csv" || ext == ".jcp" || ext == ".xrdml" || ext.empty())) ||
                      (code == 9 && (ext == ".uxd" || ext == ".dql")) ||
                      (code == 15 && (ext == ".txt" || ext == ".asc"));
    if (!ok || !fits) {
      box("Extension and data file format not compatible", "Vireo warning:");
      fail();
      return;
    }
  }
  if (ext != ".jcp") {
    lecture_lignes_commentaires(data_unit, name);
    if (!read_ok) {
      fail();
      return;
    }
  }
  if (!vp::command_line_mode) create_reading_data_box("read");
  raw_sigma[n - 1] = false;
  longueur_d_onde[n - 1] = 0.0f;
  read_ok = false;
  several_scans = false;
  const bool multi_scan = code == 56 || code == 58;
  if (multi_scan) keep_store_for_multiscan();
  switch (code) {
    case 1:
      lecture_fichier_format1();
      raw_single_pattern = true;
      sigma[n - 1] = !multi_column;
      break;
    case 2:
      lecture_fichier_instrm0();
      raw_single_pattern = true;
      vp::Jqx_format[n - 1] = 0;
      sigma[n - 1] = true;
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10: {
      // Code, reader and the refinement program's INSTRM number.
      static const struct {
        int code;
        void (*reader)();
        int instrm;
      } table[] = {{3, lecture_fichier_instrm1, 1}, {4, lecture_fichier_instrm3, 3},
                   {5, lecture_fichier_instrm4, 4}, {6, lecture_fichier_instrm5, 5},
                   {7, lecture_fichier_instrm6, 6}, {8, lecture_fichier_instrm8, 8},
                   {10, lecture_fichier_instrm11, 11}};
      for (const auto& r : table)
        if (r.code == code) {
          r.reader();
          vp::Jqx_format[n - 1] = r.instrm;
        }
      raw_single_pattern = true;
      sigma[n - 1] = true;
      break;
    }
    case 11:
      read_gsas();
      raw_single_pattern = true;
      for (int k = n; k <= vp::pattern_count; ++k) {
        sigma[k - 1] = true;
        vp::Jqx_format[k - 1] = 12;
      }
      break;
    case 9:
    case 56:
      if (code == 56)
        data_socabim("multi");
      else if (ext == ".uxd")
        data_socabim("single");
      else
        data_baxs_dql();
      raw_single_pattern = true;
      for (int k = code == 56 ? 1 : n; k <= vp::pattern_count; ++k) {
        sigma[k - 1] = true;
        if (ext == ".uxd" || code == 56) vp::Jqx_format[k - 1] = 9;
      }
      break;
    case 13:
    case 58: {
      static const struct {
        const char* ext;
        void (*reader)();
      } by_extension[] = {{".udf", data_panalytical_udf}, {".jcp", data_panalytical_jcp},
                          {".csv", data_panalytical_csv}, {"", data_old_philips}};
      if (code == 58 || ext == ".xrdml")
        data_panalytical_xrdml(code == 58 ? "multi" : "single");
      for (const auto& r : by_extension)
        if (code == 13 && ext == r.ext) r.reader();
      raw_single_pattern = true;
      for (int k = code == 58 ? 1 : n; k <= vp::pattern_count; ++k) {
        sigma[k - 1] = true;
        vp::Jqx_format[k - 1] = 13;
      }
      break;
    }
    case 12:
    case 15:
      if (code == 12)
        data_cpi();
      else if (ext == ".txt")
        data_rigaku_txt();
      else
        data_rigaku_asc();
      raw_single_pattern = true;
      sigma[n - 1] = true;
      break;
    case 14:
      // Every bank keeps its sigmas in its own column.
      sigma_arays = true;
      lecture_fichier_instrm14();
      raw_single_pattern = true;
      break;
    case 16:
      lecture_fichier_format1();
      raw_single_pattern = false;
      sigma[n - 1] = true;
      break;
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 57:
      read_raw_data(code);
      break;
    default:
      box("Format " + std::to_string(code) + ": not available in this build", "Vireo message:");
      read_ok = false;
      break;
  }
  data_unit.close();
  if (read_ok && whole_points && brtl::units::input_fault_count() != faults_before) read_ok = false;
  if (!read_ok) close_reading_data_box();
  if (!read_ok && multi_scan) {
    restore_store_after_multiscan();
    if (!buffer_mode) take_back();
    return;
  }
  if (!read_ok) {
    if (raw_store_replaced(code)) {
      vp::pattern_count = 0;
      nb_files = 0;
    } else if (!buffer_mode) {
      if (multi_column) {
        vp::pattern_count = n - 1;
        nb_files = std::max(nb_files - 1, 0);
        read_ok = false;
      } else {
        take_back();
      }
    }
    multi_column = false;
    return;
  }
  const int last = vp::pattern_count;
  // The scans of a multi-scan file fill the store from pattern 1.
  const int first = multi_scan ? 1 : n;
  // The job files of the fits know this format; the resolution file of a
  // time-of-flight fit is read for one of the banks of a multi-bank file.
  vp::pik_format = fit_links::format_has_job_code(code);
  calculations::multi_bank = (code == 11 || code == 14) && last > first;
  calculations::bank_number = 1;
  if (raw_labels(code)) {
  } else if (several_scans) {
    for (int k = first; k <= last; ++k) {
      vp::data_file[k - 1].code = code;
      vp::data_file[k - 1].name = name;
      vp::data_file[k - 1].title = "scan_#" + std::to_string(k);
    }
  } else if (multi_column) {
    for (int k = n; k <= last; ++k) {
      std::string c = std::to_string(k - n + 2);
      if (c.size() < 2) c = " " + c;
      vp::data_file[k - 1].code = code;
      vp::data_file[k - 1].name = name;
      vp::data_file[k - 1].title = "column " + c;
    }
    // The user picks the columns to plot while the list fits the dialog.
    if (vp::pattern_count <= 80) dialob_box_select_files_nb_item();
  } else if (!sc_scan_mode) {
    std::string base, folder;
    macros::get_name_directory(name, base, folder);
    for (int k = n; k <= last; ++k) {
      auto& f = vp::data_file[k - 1];
      // GSAS banks the reader labelled are named by their pattern number.
      if (code == 14 || (code == 11 && !brtl::trim(f.title).empty()))
        f.title = "BANK_" + std::to_string(k);
      else
        f.title = base;
      f.folder = folder;
    }
    data_directory = folder;
  }
  if (several_scans) {
    std::string base, folder;
    macros::get_name_directory(name, base, folder);
    for (int k = first; k <= last; ++k) vp::data_file[k - 1].folder = folder;
    data_directory = folder;
    if (multi_scan) {
      nb_files = last;
      main_pattern = 1;
    }
  }
  definition_legendes();
  // Wavelength.
  for (int k = first; k <= last; ++k)
    if (longueur_d_onde[k - 1] < 1.0e-6f) longueur_d_onde[k - 1] = wave_1;
  same_wavelength = true;
  for (int k = 2; k <= last; ++k)
    if (std::fabs(longueur_d_onde[k - 1] - longueur_d_onde[0]) > 0.001f) same_wavelength = false;
  common_wavelength = same_wavelength ? longueur_d_onde[0] : common_wavelength;
  // First-pattern copy and the sigma column.
  if (sc_scan_mode) {
  } else if (first == 1) {
    const int np = vp::nombre_de_points[0];
    std::copy_n(vp::X.begin(), np, vp::tmp_X.begin());
    std::copy_n(vp::Y.begin(), np, vp::tmp_Y.begin());
    std::copy_n(sigY.begin(), np, tmp_sigY.begin());
    tmp_count = np;
    tmp_2theta = x_is_2theta;
    tmp_tof = x_is_tof;
    tmp_title = file_title;
    if (main_pattern >= 1) {
      tmp_code = vp::data_file[main_pattern - 1].code;
      tmp_path = vp::data_file[main_pattern - 1].name;
    }
  } else if (sigma_arays && !raw_store_replaced(code) && n <= static_cast<int>(sigma.size()) && sigma[n - 1] &&
             code != 11 && code != 14) {
    const int np = vp::nombre_de_points[n - 1];
    std::copy_n(sigY.begin(), np, sigY.begin() + static_cast<std::ptrdiff_t>(at(n, 1)));
    std::copy(tmp_sigY.begin(), tmp_sigY.end(), sigY.begin());
  }
  // The columns are patterns of their own now: the next file read is
  // counted as a new pattern (it took the place of the last column).
  multi_column = false;
  vp::loaded.pattern_read = true;
  if (!vp::command_line_mode) create_reading_data_box("process");
}

}  // namespace vireo::readers
