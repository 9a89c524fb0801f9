// Command files: each line a keyword and its arguments, upper-cased whole,
// executed in order until the end of the file, a blank line or a failure.
#include "shell/command_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <vector>

#include "brtl_bounds.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_format.h"
#include "brtl_keyword_commas.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "exports/data_exports.h"
#include "exports/exports.h"
#include "fitting/fit_state.h"
#include "fitting/farrow.h"
#include "fitting/single_peak.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/command_line.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"
#include "brtl_windowed_run.h"

namespace vireo {

namespace vp = vireo_params;
namespace pl = plotting;

namespace {

constexpr std::size_t line_length = 256;
constexpr int max_words = 10;

CommandFileState& st = command_file;
// The command file and the line being run, for the messages that refuse a
// value.
std::string run_name;
int line_number = 0;

// " (line N of FILE)": where a refused value stands.
std::string where() { return " (line " + std::to_string(line_number) + " of " + run_name + ")"; }

void box(const std::string& text, const std::string& title) { realwin::message_box(text, title, 0); }

void log(std::string_view text) {
  if (vp::settings.log_switch) write_log_file(text);
}

// Ends the run at this line with its message.
bool fail(const std::string& text, const std::string& title) {
  box(text, title);
  st.failed = true;
  st.failure = text;
  return false;
}

// A file the writer could not create or write (its box named it) ends
// the run.
bool written_or_failed(bool written) {
  if (written) return true;
  st.failed = true;
  st.failure = "a file could not be written";
  return false;
}

// Free-form words: separated by blanks or commas, a quoted word taken whole
// without its quotes.  A "/" belongs to the word: file names hold folders.
// The next word from position i on (false at the end of the text); i
// goes past it.
bool next_word(std::string_view text, std::size_t& i, std::string& w) {
  while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
  if (i >= text.size()) return false;
  w.clear();
  if (text[i] == '\'' || text[i] == '"') {
    const char q = text[i++];
    while (i < text.size() && text[i] != q) w += text[i++];
    ++i;
  } else {
    while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '\t') w += text[i++];
  }
  return true;
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  for (std::string w; next_word(text, i, w);) words.push_back(w);
  return words;
}

// The text after the first n words.
std::string_view after_words(std::string_view text, int n) {
  std::size_t i = 0;
  std::string w;
  for (int k = 0; k < n && next_word(text, i, w); ++k) {
  }
  return i < text.size() ? text.substr(i) : std::string_view();
}

// The keyword: the first word, ended by a blank, a comma or a slash.
std::string keyword_of(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size()) return "";
  std::string w;
  if (line[i] == '\'' || line[i] == '"') {
    const char q = line[i++];
    while (i < line.size() && line[i] != q) w += line[i++];
    return w;
  }
  while (i < line.size() && line[i] != ' ' && line[i] != ',' && line[i] != '/' && line[i] != '\t') w += line[i++];
  return w;
}

bool read_int(const std::string& word, int& v) {
  int t = 0;
  if (word.empty() || brtl::fmt::read_list(word, {t}) != brtl::fmt::read_ok) return false;
  v = t;
  return true;
}

bool read_real(const std::string& word, float& v) {
  float t = 0;
  if (word.empty() || brtl::fmt::read_list(word, {t}) != brtl::fmt::read_ok) return false;
  v = t;
  return true;
}

// The last pattern read that holds points: every keyword of one pattern
// acts on it (SAVE_AS_XY, MULTIPLY, OFFSET, the fits).  A G(r) result file
// without its pairs file leaves its pairs slot empty, and the pattern is
// then its difference curve.
int last_pattern() {
  int n = vp::pattern_count;
  while (n > 1 && n <= static_cast<int>(vp::nombre_de_points.size()) && vp::nombre_de_points[n - 1] < 1) --n;
  return n;
}

bool needs_name() { return !brtl::trim(vp::data_file_name).empty(); }

// A keyword that acts on a pattern while none is loaded is skipped.
bool pattern_loaded(const std::string& keyword) {
  if (vp::pattern_count >= 1) return true;
  log(" => " + keyword + ": no pattern loaded, line skipped");
  return false;
}

// An export while no pattern is loaded (none read yet, or RESET) writes
// nothing and says so; the run goes on and ends with a failure status.
bool export_ready(const std::string& keyword) {
  if (needs_name() && vp::pattern_count >= 1) return true;
  box(" ! " + keyword + ": no pattern has been read, nothing is written !", "Vireo message:");
  st.line_failed = true;
  return false;
}

void x_extent(int n, float& lo, float& hi) {
  lo = hi = 0;
  const int np = n >= 1 && n <= static_cast<int>(vp::nombre_de_points.size()) ? vp::nombre_de_points[n - 1] : 0;
  if (np < 1) return;
  lo = hi = vp::X[readers::at(n, 1)];
  for (int i = 2; i <= np; ++i) {
    const float x = vp::X[readers::at(n, i)];
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
}

void set_plot_range(float a, float b) {
  permut_real(a, b);
  pl::x_min_plot = vp::plot_xmin = a;
  pl::x_max_plot = vp::plot_xmax = b;
}

// The name as the file system holds it, found whatever its case.
std::string existing(const std::string& name) { return brtl::sys::resolve_file_name(name); }

bool file_exists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(brtl::sys::to_path(existing(name)), ec);
}

// A value of a keyword: finite and within +-`bound`; otherwise the run
// ends at this line with a message that names it.
bool value_within(const std::string& keyword, float v, double bound) {
  if (brtl::bounds::within(v, -bound, bound)) return true;
  return fail(" ! " + keyword + ": " + brtl::short_number(v) + " is not a number from " + brtl::short_number(-bound) +
                  " to " + brtl::short_number(bound) + where() + " !",
              "Vireo message:");
}

// Two limits of a keyword: both finite X values (put in order).
bool limits_within(const std::string& keyword, float& a, float& b) {
  if (!value_within(keyword, a, readers::max_abs_x) || !value_within(keyword, b, readers::max_abs_x)) return false;
  permut_real(a, b);
  return true;
}

// The points of the last pattern with X in [a, b].
int points_within(float a, float b) {
  const int n = last_pattern();
  const int np = n >= 1 && n <= static_cast<int>(vp::nombre_de_points.size()) ? vp::nombre_de_points[n - 1] : 0;
  int k = 0;
  for (int i = 1; i <= np; ++i) {
    const float x = vp::X[readers::at(n, i)];
    if (x >= a && x <= b) ++k;
  }
  return k;
}

// The numbers of a keyword that takes `takes` of them (`values`, the
// text after the keyword as written), by the comma rule of the keyword
// readers: a decimal comma among them ("MULTIPLY_Y 2,5", which the
// free-form read took as 2) ends the run at this line; numbers past those
// taken are said, and the line goes on with those taken.
bool comma_rule(const std::string& keyword, std::string_view values, int takes) {
  const brtl::bounds::KeywordNumbers k = brtl::bounds::keyword_commas(run_name, line_number, keyword, values, takes);
  if (k.refused) return fail(" ! " + k.told + " !", "Vireo message:");
  if (!k.told.empty()) box(" ! " + k.told + " !", "Vireo message:");
  return true;
}

// A value of a keyword that keeps its default for a word that does not
// read: a word that is a number but for a character pasted into it
// ("−0.5", "O.5", "1.5406Å") keeps it too, and is said with the
// line and what is kept (`kept`).
bool value_or_kept(const std::string& keyword, const std::string& word, float& v, std::string_view kept) {
  if (read_real(word, v)) return true;
  if (const std::string why = brtl::bounds::pasted_in_number(word); !why.empty())
    box(" ! " + brtl::bounds::at_line(run_name, line_number) + ": " + keyword + ": " + why + "; " +
            std::string(kept) + " !",
        "Vireo message:");
  return false;
}

// The largest factor of SUBSTRACT and MULTIPLY_X/Y and the largest offset
// of OFFSET_X/Y and SHIFT_X/Y.
constexpr double max_factor = 1.0e6;

// The X of pattern n made X * scale + add (OFFSET_X, MULTIPLY_X, SHIFT_X)
// must stay an abscissa the store and the readers hold: within the
// readers' bound on positions, and within 2^22 times the pattern's
// smallest step between neighbouring points, where single precision keeps
// each X within a quarter of that step and every point apart from its
// neighbours (at 1e7 a 0.02 step is gone: X moves by whole units).  False,
// with the run ended at this line, beyond it.
constexpr double steps_held = 4194304.0;  // 2^22
bool x_change_held(const std::string& keyword, int n, double scale, double add) {
  const int np = n >= 1 && n <= static_cast<int>(vp::nombre_de_points.size()) ? vp::nombre_de_points[n - 1] : 0;
  double largest = 0.0, step = 0.0, farthest = 0.0;  // farthest: that X with its sign
  for (int i = 1; i <= np; ++i) {
    const double x = vp::X[readers::at(n, i)];
    if (const double moved = x * scale + add; std::fabs(moved) > largest) largest = std::fabs(moved), farthest = moved;
    if (i > 1) {
      const double d = std::fabs(x - vp::X[readers::at(n, i - 1)]) * std::fabs(scale);
      if (d > 0.0 && (step == 0.0 || d < step)) step = d;
    }
  }
  double limit = readers::max_abs_x;
  std::string why = "the largest position a data file holds";
  if (step > 0.0 && steps_held * step < limit) {
    limit = steps_held * step;
    why = "2^22 times the pattern's smallest step of " + brtl::short_number(step) +
          ", beyond which single precision no longer holds the step";
  }
  if (largest <= limit) return true;
  return fail(" ! " + keyword + ": an X of " + brtl::short_number(farthest) + " is beyond " +
                  brtl::short_number(farthest < 0.0 ? -limit : limit) + " (" + why + ")" + where() + " !",
              "Vireo message:");
}

// Reads one file under a code; a refused code ends the run.
bool read_data_file(const std::string& name, int code) {
  vp::data_file_name = existing(name);
  // Each file starts from a new store's abscissa kind, legends, title and
  // wavelengths: what it does not give is not taken from the file before.
  // Only a store of time-of-flight patterns stays one, so that a file of
  // angles after them is refused as the reader refuses their mixing.
  const bool tof_store = vp::pattern_count > 0 && readers::x_is_tof;
  readers::pattern_defaults();
  if (tof_store) {
    readers::x_is_tof = vp::time_of_flight = true;
    readers::x_is_2theta = vp::constant_wavelength = false;
  }
  bool refused = false;
  // The flag tells whether this file was read, not an earlier one.
  vp::global_success = false;
  {
    // No one is there to act on a box: points cut short inside are refused.
    const readers::WholePoints whole;
    lecture_fichier_cmd(code, refused);
  }
  if (vp::global_success)
    st.file_read = true;
  else
    st.line_failed = true;  // the reader said why; the run goes on
  st.refused = refused;
  if (refused) {
    st.failed = true;
    st.failure = "format " + std::to_string(code) + " refused";
    return false;
  }
  return true;
}

bool keyword_file(const std::string& line, std::string_view raw, const std::string& cmd_name) {
  const std::vector<std::string> w = words_of(line.size() > 4 ? std::string_view(line).substr(4) : "");
  // The code is one number (the comma rule: "1,5" ends the run; numbers
  // after the name and the code are said).
  const std::string_view values = raw.size() > 4 ? raw.substr(4) : "";
  if (const std::string_view c = brtl::bounds::decimal_comma_word(values); !c.empty())
    return fail(" ! " + brtl::bounds::at_line(run_name, line_number) + ": FILE: " + brtl::bounds::decimal_comma_told(c) +
                    " !",
                "Vireo message:");
  std::string name;
  int code = 0;
  if (w.size() >= 2 && read_int(w[1], code))
    name = w[0];
  else if (w.size() >= 2 && read_int(w[0], code))
    name = w[1];
  else
    return fail(" ! Error reading 'FILE' arguments in " + cmd_name + " !", "Vireo message:");
  if (const std::string extra = brtl::bounds::numbers_after(after_words(values, 2), 0); !extra.empty())
    box(" ! " + brtl::bounds::extra_numbers(run_name, line_number, "FILE", 1, extra) + " !", "Vireo message:");
  if (!test_format(code)) return fail("! Erroneous Vireo format number !", "Vireo message:");
  if (const std::string why = brtl::units::input_refusal(existing(name)); !why.empty())
    return fail(" ==> " + why, "Vireo WARNING:");
  if (!file_exists(name))
    return fail(" ==> " + name + " does not exist in the current directory", "Vireo WARNING:");
  if (!read_data_file(name, code)) return false;
  // The file's pattern is the last pattern read that holds points (an
  // empty last pattern gave the range 0 to 0, in which no point lies): of
  // a result file's family (observed, calculated, difference, reflection
  // marks or peaks) its last slot that holds points, on which MULTIPLY,
  // OFFSET and SAVE_AS_XY then act alike.
  const int n = last_pattern();
  float lo = 0, hi = 0;
  x_extent(n, lo, hi);
  st.data_xmin = lo, st.data_xmax = hi;
  vp::data_xmin = lo, vp::data_xmax = hi;
  set_plot_range(lo, hi);
  vp::selected_pattern = n;
  const int np = n >= 1 ? vp::nombre_de_points[n - 1] : 0;
  st.mean_step = np > 1 ? (hi - lo) / static_cast<float>(np - 1) : 0.0f;
  pl::pat_first = 1, pl::pat_last = std::max(n, 1), pl::pat_step = 1;
  std::string base, folder;
  macros::get_name_directory(vp::data_file_name, base, folder);
  if (!brtl::trim(folder).empty()) vp::working_folder = folder;
  vp::last_file_name = vp::data_file_name;
  return true;
}

bool keyword_substract(const std::string& line, std::string_view raw, int count, const std::string& cmd_name) {
  if (count < 3)
    return fail(" ! \"SUBSTRACT\" keyword needs at least 3 arguments (file_1, file_2, common format) !",
                "Vireo message:");
  const std::vector<std::string> w = words_of(line.size() > 9 ? std::string_view(line).substr(9) : "");
  // The factor after the two files and the code: one number (the comma
  // rule: "2,5" ends the run, numbers after it are said).
  if (!comma_rule("SUBSTRACT factor", after_words(raw.size() > 9 ? raw.substr(9) : "", 3), 1)) return false;
  int code = 0;
  float factor = 1.0f;
  const bool ok = w.size() >= 3 && read_int(w[2], code) && (w.size() < 4 || read_real(w[3], factor));
  if (!ok) return fail(" ! Error reading 'REMOVE_FILES' argument in " + cmd_name + " !", "Vireo message:");
  if (w.size() >= 4 && !value_within("SUBSTRACT factor", factor, max_factor)) return false;
  if (!test_format(code)) return fail("! Erroneous Vireo format number !", "Vireo message:");
  if (code == 14) return fail("! Wrong format (#14) for SUBSTRACT routine !", "Vireo message:");
  if (!file_exists(w[0]))
    return fail(" ==> " + w[0] + " does not exist in the current directory", "Vireo WARNING:");
  st.substract_factor = factor;
  // The difference is of the two files of this line: the store ends empty
  // after it, and starts so (patterns read before would be subtracted).
  vp::pattern_count = 0;
  const int before = vp::pattern_count;
  if (!read_data_file(w[0], code)) return false;
  x_extent(last_pattern(), st.data_xmin, st.data_xmax);
  if (!read_data_file(w[1], code)) return false;
  if (vp::pattern_count < before + 2) {
    // One of the two files was not read: there is no difference to write.
    box(" ! SUBSTRACT: " + w[0] + " and " + w[1] + " were not both read, nothing is written !", "Vireo message:");
    st.line_failed = true;
    vp::pattern_count = 0;
    return true;
  }
  for (int k = 1; k <= vp::pattern_count; ++k) vp::trace_pattern[k - 1] = true;
  if (!calculations::soustraction("CMD")) {
    // Grids with no point in common (after the difference's box): there is
    // no difference, so nothing is written and the run fails.
    st.line_failed = true;
    vp::pattern_count = 0;
    return true;
  }
  vp::selected_pattern = vp::pattern_count + 1;
  exports::x_export_min = st.data_xmin;
  exports::x_export_max = st.data_xmax;
  const bool written = exports::save_as_xy_file("CMD", "SUBSTRACT", factor);
  vp::pattern_count = 0;
  if (!written) return written_or_failed(false);
  if (exports::points_written == 0) {
    box(" ! SUBSTRACT: no point of " + w[0] + " lies within its range" + where() + ", nothing is written !",
        "Vireo message:");
    st.line_failed = true;
    return true;
  }
  log(" => SUBSTRACT: " + w[0] + " - " + w[1]);
  return true;
}

// Reads the two limits of the first two words (those past them said by
// the comma rule); each only when it can be read.
void two_limits(const std::string& keyword, const std::vector<std::string>& args, float& a, float& b) {
  if (args.size() < 2) return;
  value_or_kept(keyword, args[0], a, "the first limit is left as it was");
  value_or_kept(keyword, args[1], b, "the second limit is left as it was");
}


// The X of the patterns changed (a space conversion, OFFSET_X, SHIFT_X,
// MULTIPLY_X) with the export range of SAVE_AS_XY: the range follows the
// points that lay in it, so that it holds the same points afterwards (each
// change maps every point in place).
template <class Change>
void keep_export_range(Change change) {
  const int p = exports::detail::current();
  const int np = p >= 1 && p <= static_cast<int>(vp::nombre_de_points.size()) ? vp::nombre_de_points[p - 1] : 0;
  std::vector<int> inside;
  for (int i = 1; i <= np; ++i) {
    const float x = vp::X[readers::at(p, i)];
    if (x >= st.data_xmin && x <= st.data_xmax) inside.push_back(i);
  }
  change();
  if (np < 1) return;
  if (inside.empty()) {
    // No point lay in the range: none lies in it afterwards.
    st.data_xmin = std::numeric_limits<float>::infinity();
    st.data_xmax = -std::numeric_limits<float>::infinity();
    return;
  }
  float lo = vp::X[readers::at(p, inside.front())], hi = lo;
  for (int i : inside) {
    const float x = vp::X[readers::at(p, i)];
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  st.data_xmin = lo, st.data_xmax = hi;
}

void convert_export_range(const char* from, const char* to) {
  keep_export_range([&] { pl::transf_x_space(from, to); });
}

bool transf_keyword(const std::string& kw) {
  static const char* names[] = {"2THETA", "Q", "D", "STL", "S"};
  static const char* spaces[] = {"2theta", "q", "d", "stl", "1sd"};
  if (kw.rfind("TRANSF_", 0) != 0) return false;
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) {
      if (a == b) continue;
      const std::string from = names[a], to = names[b];
      const bool short_form = kw == "TRANSF_" + from + "_" + to;
      // Only the forms starting in 2THETA or Q reach 2THETA with "_TO_".
      const bool long_form = kw == "TRANSF_" + from + "_TO_" + to && !(b == 0 && a >= 2);
      if (!short_form && !long_form) continue;
      if (!needs_name()) return true;
      calculations::conversion_refused = false;
      convert_export_range(spaces[a], spaces[b]);
      // A conversion that needs a wavelength or coefficient the file did
      // not give ends the run here (no dialog asks for it).
      if (calculations::conversion_refused)
        return fail(" ! " + kw + ": no valid wavelength or coefficient, the X values have not been converted" +
                        where() + " !",
                    "Vireo message:");
      return true;
    }
  return false;
}

// The plot drawn in the main window (built once, without its loop), then
// written beside the data file; a file that cannot be written ends the run.
bool export_picture(bool postscript) {
  if (!st.window_built) {
    rw_main();
    st.window_built = true;
  }
  plotting::dessin();
  std::string message;
  if (postscript) {
    exports::ps_landscape = 1;
    const std::string path = exports::command_file_target(vp::data_file_name, ".EPS", "vireo_eps.EPS");
    if (!exports::write_postscript_file(path, message)) return fail(message, "Vireo message:");
  } else {
    const std::string path = exports::command_file_target(vp::data_file_name, ".BMP", "vireo_bmp.BMP");
    if (!exports::write_bmp_file(path, message)) {
      log(" => " + message);
      return fail(exports::bitmap_refused(path, true, message), "Vireo message:");
    }
  }
  return true;
}

bool one_of(const std::string& kw, std::initializer_list<const char*> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* k) { return kw == k; });
}

}  // namespace

void permut_real(float& a, float& b) {
  if (a > b) std::swap(a, b);
}

bool run_command_file(std::string_view name_in) {
  // The outputs are the command file's, named by no dialog: an input of
  // the run stays one, also once the main window is built for a picture.
  brtl::units::run_by_command_file();
  const std::string name(brtl::trim_right(name_in));
  st = CommandFileState{};
  brtl::units::InputFile in(brtl::sys::to_path(existing(name)));
  if (name.empty() || !in) {
    fail("! " + name + " command file does not exist !", "Vireo message:");
    return false;
  }
  std::string raw;
  run_name = name;
  line_number = 0;
  struct Running {
    Running() { vp::command_file_running = true; }
    ~Running() { vp::command_file_running = false; }
  } running;
  while (std::getline(in, raw)) {
    ++line_number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.size() > line_length) raw.resize(line_length);
    const std::string line = macros::u_case(raw);
    const std::string kw = keyword_of(line);
    if (kw.empty()) {
      // A blank line ends the run as the end of the file does; one before
      // any command leaves the run with nothing done, which is said.
      if (line_number == 1)
        return fail(" ! " + brtl::bounds::at_line(run_name, 1) +
                        ": the command file begins with a blank line, which ends it: nothing is done !",
                    "Vireo message:");
      return true;
    }
    std::string rest = line.size() > kw.size() ? line.substr(kw.size()) : "";
    rest = brtl::adjustl(rest);
    // The arguments as written (the upper-cased line would make an l
    // pasted for a 1 an L), word for word beside `args`.
    const std::string values(brtl::trim(raw.size() > kw.size() ? std::string_view(raw).substr(kw.size()) : ""));
    int count = 0;
    std::vector<std::string> args, raw_args;
    if (!brtl::trim(rest).empty()) {
      macros::nombre_de_colonnes(rest, count);
      if (count > max_words) {
        fail(" Too much arguments in the command" + kw + " !!", "Vireo message");
        return false;
      }
      args = words_of(rest);
      raw_args = words_of(values);
      if (args.size() > static_cast<std::size_t>(max_words)) args.resize(max_words);
      if (raw_args.size() > static_cast<std::size_t>(max_words)) raw_args.resize(max_words);
    }
    // A no-break or thin space pasted for the blank before a number joins
    // it to the word before ("NACL01.DAT<U+00A0>1"): the line was read
    // with an argument fewer, or a name that is not the file's, with no
    // line named.
    for (const std::string& word : raw_args) {
      // (a number spoilt as a whole, "−0.5", is the keyword's to tell)
      if (!brtl::bounds::pasted_in_number(word).empty()) continue;
      if (const brtl::bounds::JoinedName j = brtl::bounds::joined_name(word); !j.pasted.empty())
        return fail(" ! " + brtl::bounds::at_line(run_name, line_number) + ": " + kw + ": " + j.pasted + " !",
                    "Vireo message:");
    }
    const bool one_number = one_of(kw, {"SHIFT_X", "SHIFT_Y", "OFFSET_X", "OFFSET_Y", "MULTIPLY_X", "MULTIPLY_Y", "WAVE"});
    const bool two_numbers = one_of(kw, {"SAVE_AS_XY", "PLOT", "FIT_SINGLE_PEAK", "FIT_SINGLE_DOUBLET_CU",
                                         "FIT_SINGLE_DOUBLET_MO", "FIT_SINGLE_DOUBLET_CO", "FIT_SINGLE_DOUBLET_FE"});
    if ((one_number || two_numbers) && !comma_rule(kw, values, one_number ? 1 : 2)) return false;
    vp::global_success = st.file_read;

    bool ok = true;
    if (kw == "FILE") {
      ok = keyword_file(line, raw, name);
    } else if (kw == "SUBSTRACT") {
      ok = keyword_substract(line, raw, count, name);
    } else if (kw == "SAVE_AS_XY") {
      if (export_ready(kw)) {
        float a = st.data_xmin, b = st.data_xmax;
        two_limits(kw, raw_args, a, b);
        // Limits given in either order, as PLOT takes them.
        if (args.size() >= 2 && !limits_within(kw, a, b)) return false;
        st.data_xmin = a, st.data_xmax = b;
        exports::x_export_min = st.data_xmin;
        exports::x_export_max = st.data_xmax;
        ok = written_or_failed(exports::command_save_as_xy(vp::data_file_name));
        if (ok && exports::points_written == 0) {
          box(" ! SAVE_AS_XY: no point lies between " + brtl::short_number(a) + " and " + brtl::short_number(b) +
                  where() + ", nothing is written !",
              "Vireo message:");
          st.line_failed = true;
        } else if (ok) {
          // Limits that leave points out (this line's, or an earlier
          // line's kept) say how many were written: a note of the log and
          // the standard output, the run going on.
          const int p = exports::detail::current();
          const int np = vp::nombre_de_points[p - 1];
          if (exports::points_written < np) {
            const std::string note = " ! SAVE_AS_XY: " + std::to_string(exports::points_written) + " of " +
                                     std::to_string(np) + " points written (from " + brtl::short_number(a) + " to " +
                                     brtl::short_number(b) + ")" + where() + " !";
            log(note);
            std::cout << note << std::endl;
          }
        }
      }
    } else if (kw == "SAVE_AS_INSTRM_0") {
      if (export_ready(kw))
        ok = written_or_failed(exports::command_save_as_instrm_0(vp::data_file_name));
    } else if (kw == "RESET") {
      reinitialisation();
    } else if (kw == "PLOT") {
      if (command_file_without_display) {
        box(" ! PLOT: the plot window needs a display" + where() + ", the line is skipped !", "Vireo message:");
        st.line_failed = true;
      } else if (needs_name()) {
        if (args.size() >= 2) {
          float a = pl::x_min_plot, b = pl::x_max_plot;
          two_limits(kw, raw_args, a, b);
          pl::calcul_extrema();
          set_plot_range(a, b);
          pl::zoom_on = true;
          pl::calcul_yextrema_range();
        }
        plot_from_cmd(st.file_read);
      }
    } else if (one_of(kw, {"BITMAP", "BMP", "CREATE_BITMAP", "CREATE_BMP", "EXPORT_AS_BITMAP", "EXPORT_AS_BMP",
                       "SAVE_AS_BITMAP", "SAVE_AS_BMP"})) {
      if (export_ready(kw)) ok = export_picture(false);
    } else if (one_of(kw, {"EPS", "PS", "POSTSCRIPT", "CREATE_EPS", "CREATE_PS", "CREATE_POSTSCRIPT", "EXPORT_AS_EPS",
                       "EXPORT_AS_PS", "EXPORT_AS_POSTSCRIPT", "SAVE_AS_EPS", "SAVE_AS_PS", "SAVE_AS_POSTSCRIPT"})) {
      if (export_ready(kw)) ok = export_picture(true);
    } else if (one_of(kw, {"NORM_UXD", "UXD_NORMA", "NORMALISATION_UXD", "UXD_NORM", "UXD_NORMALISATION", "NORM_XRDML",
                       "XRDML_NORMA", "NORMALISATION_XRDML", "XRDML_NORM", "XRDML_NORMALISATION"})) {
      if (needs_name()) readers::constant_time_normalization("CMD");
    } else if (one_of(kw, {"SHIFT_X", "SHIFT_Y"})) {
      float v = 0;
      if (!raw_args.empty()) value_or_kept(kw, raw_args[0], v, "taken as 0, nothing moves");
      if (!value_within(kw, v, readers::max_abs_x)) return false;
      if (std::fabs(v) > 0.000001f && pattern_loaded(kw)) {
        // Pattern k moves by (k - 1) times the shift.
        if (kw == "SHIFT_X")
          for (int k = 2; k <= vp::nb_patterns + vp::nb_result_patterns; ++k)
            if (vp::trace_pattern[k - 1] && !x_change_held(kw, k, 1.0, (k - 1.0) * v)) return false;
        (kw == "SHIFT_X" ? st.shift_x : st.shift_y) = v;
        keep_export_range([&] { calculations::shift_calc(kw == "SHIFT_X" ? "X" : "Y", v); });
      }
    } else if (one_of(kw, {"OFFSET_X", "OFFSET_Y"})) {
      float v = 0;
      if (!raw_args.empty()) value_or_kept(kw, raw_args[0], v, "taken as 0, nothing moves");
      if (!value_within(kw, v, readers::max_abs_x)) return false;
      if (std::fabs(v) > 0.000001f && pattern_loaded(kw)) {
        if (kw == "OFFSET_X" && !x_change_held(kw, last_pattern(), 1.0, v)) return false;
        (kw == "OFFSET_X" ? st.offset_x : st.offset_y) = v;
        keep_export_range([&] { calculations::offset_calc(kw == "OFFSET_X" ? "X" : "Y", v, last_pattern()); });
      }
    } else if (one_of(kw, {"MULTIPLY_X", "MULTIPLY_Y"})) {
      float f = 0;
      const bool given = !raw_args.empty() && value_or_kept(kw, raw_args[0], f, "the pattern is left as it was");
      if (given && !value_within(kw, f, max_factor)) return false;
      if (given && std::fabs(f) > 0.000001f && pattern_loaded(kw)) {
        const int n = last_pattern();
        if (kw == "MULTIPLY_X" && !x_change_held(kw, n, f, 0.0)) return false;
        vp::PatternStore& v = kw == "MULTIPLY_X" ? vp::X : vp::Y;
        keep_export_range([&] {
          for (int i = 1; i <= vp::nombre_de_points[n - 1]; ++i) v[readers::at(n, i)] *= f;
        });
        (kw == "MULTIPLY_X" ? st.multiply_x : st.multiply_y) = f;
      }
    } else if (one_of(kw, {"FIT_SINGLE_PEAK", "FIT_SINGLE_DOUBLET_CU", "FIT_SINGLE_DOUBLET_MO", "FIT_SINGLE_DOUBLET_CO",
                       "FIT_SINGLE_DOUBLET_FE"})) {
      if (export_ready(kw)) {
        float a = pl::x_min_plot, b = pl::x_max_plot;
        if (args.size() >= 2) {
          two_limits(kw, raw_args, a, b);
          if (!limits_within(kw, a, b)) return false;
          // A fit needs points of the pattern within its limits.
          if (points_within(a, b) < 3)
            return fail(" ! " + kw + ": fewer than 3 points lie between " + brtl::short_number(a) + " and " +
                            brtl::short_number(b) + where() + " !",
                        "Vireo message:");
          set_plot_range(a, b);
        }
        const std::string anode = kw == "FIT_SINGLE_PEAK" ? "CMD" : "CMD_" + kw.substr(kw.size() - 2);
        // The fit of a command file shows none of its closing boxes.
        const bool kept = vp::batch_mode;
        vp::batch_mode = true;
        // A fit that wrote no results says why; the run ends with status 1.
        cw_diffraction_pv::fit_single_peak_procedure(anode);
        if (!cw_diffraction_pv::cwl_results_written) {
          if (!cw_diffraction_pv::cwl_no_results_reason.empty())
            box(cw_diffraction_pv::cwl_no_results_reason + where(), "Vireo message: profile fitting");
          st.line_failed = true;
        }
        vp::batch_mode = kept;
      }
    } else if (kw == "WAVE") {
      if (pattern_loaded(kw)) {
        constexpr float cu_ka1 = 1.54060f;
        float w = cu_ka1;
        if (!raw_args.empty() && (!value_or_kept(kw, raw_args[0], w, "the wavelength is 1.5406") || w < 0.001f))
          w = cu_ka1;
        if (!brtl::bounds::wavelength_ok(w))
          return fail(" ! WAVE: " + brtl::bounds::wavelength_fault(w) + where() + " !", "Vireo message:");
        const int n = last_pattern();
        if (static_cast<int>(readers::longueur_d_onde.size()) >= n) readers::longueur_d_onde[n - 1] = w;
      }
    } else if (!transf_keyword(kw) && st.failed) {
      return false;
    }
    if (!ok) return false;
  }
  if (line_number == 0)
    fail(" ! The command file " + run_name + " is empty: nothing is done !", "Vireo message:");
  return true;
}

}  // namespace vireo
