// Reading a reflection file into the reflection arrays: the store of one
// reflection, the readers of the SHELX and diffractometer layouts, and the
// summary printed at the end of the reading.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <vector>

#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_bounds.h"
#include "brtl_text.h"
#include "brtl_unended_line.h"
#include "brtl_units.h"
#include "BRTL_Math_General_sort.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_file_names.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "hkl_cif.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_stubs.h"
#include "tessor_output_file.h"

namespace tessor {

namespace {

namespace u = brtl::units;
namespace f = brtl::fmt;

constexpr int in_unit = 12;   // the reflection file being read
constexpr int out_unit = 31;  // the SHELX-layout copy written while reading
constexpr const char* shelx_cos_format = "(3I4,2F8.2,I4,6F8.5)";

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

void info_lines(std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) WRITE_INFO(l);
}

// The reciprocal metric of a cell, computed once per file with the same
// single-precision steps as CALCUL_Q.
struct Reciprocal {
  float as = 0, bs = 0, cs = 0, cos_as = 0, cos_bs = 0, cos_gs = 0;
};

Reciprocal reciprocal_of(const std::array<float, 6>& cell) {
  float al = cell[3] * 3.1415927f / 180.0f, be = cell[4] * 3.1415927f / 180.0f, ga = cell[5] * 3.1415927f / 180.0f;
  float ca = std::cos(al), cb = std::cos(be), cg = std::cos(ga);
  float sa = std::sin(al), sb = std::sin(be), sg = std::sin(ga);
  float V = cell[0] * cell[1] * cell[2] * std::sqrt(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg);
  Reciprocal r;
  r.as = cell[1] * cell[2] * sa / V;
  r.bs = cell[2] * cell[0] * sb / V;
  r.cs = cell[0] * cell[1] * sg / V;
  r.cos_as = (cb * cg - ca) / (sb * sg);
  r.cos_bs = (ca * cg - cb) / (sa * sg);
  r.cos_gs = (ca * cb - cg) / (sa * sb);
  return r;
}

float q_of(float h, float k, float l, const Reciprocal& r) {
  return h * h * r.as * r.as + k * k * r.bs * r.bs + l * l * r.cs * r.cs +
         2.0f * (h * k * r.as * r.bs * r.cos_gs + h * l * r.as * r.cs * r.cos_bs + k * l * r.bs * r.cs * r.cos_as);
}

std::array<float, 6> current_cell() {
  return {UNIT_CELL.param[0], UNIT_CELL.param[1], UNIT_CELL.param[2],
          UNIT_CELL.angle[0], UNIT_CELL.angle[1], UNIT_CELL.angle[2]};
}

// The metric of the file being read (made by READ_DATA_FILE; CHECK_HKL
// called from elsewhere makes its own).
bool metric_ready = false;
Reciprocal metric;

// Arrays grow by blocks, not by single reflections.
void make_room(int n) {
  if (n <= h.size()) return;
  int want = std::min(std::max(2 * h.size(), 4096), Max_ref);
  if (want < n) want = n;
  if (!GROW_HKL_ARRAYS(want)) CHECK_MAX(n, "nref");
}

const char* const contact_line = "     (the author's address is given by the VER keyword)";

}  // namespace

[[noreturn]] void stop_after_failure() {
  close_log_channel();
  brtl::stop(1);
}

void CHECK_MAX(int count, std::string_view what) {
  std::string_view w = what.substr(0, std::min<std::size_t>(4, what.size()));
  // The checks of every reflection stored and of its scan code.
  if (w == "nref" && count <= Max_ref) return;
  if (w == "scan" && count <= MAX_scans) return;
  int limit = 0;
  std::string first, second;
  const std::string geom = "     Change the \"MAX_geom\" value in the tessor.ini setting file";
  if (w == "nref") {
    limit = Max_ref;
    first = "  >> Number of reflections larger than arrays dimensions.";
    second = "     Change the hkl array in the tessor.ini setting file";
  } else if (w == "scan") {
    limit = MAX_scans;
    first = "  >> Number of scans larger than array dimension.";
    second = "     Change the \"nb_scans\" value in the tessor.ini setting file";
  } else if (w == "dist" || w == "angl" || w == "tors" || w == "htab") {
    limit = MAX_geom;
    first = w == "dist"   ? "  >> Number of distances larger than array dimension !!"
            : w == "angl" ? "  >> Number of angles larger than array dimension !!"
            : w == "tors" ? "  >> Number of torsion angles larger than array dimension !!"
                          : "  >> Number of htab larger than array dimension !!";
    second = geom;
  } else {
    return;
  }
  if (count <= limit) return;
  WRITE_INFO("");
  WRITE_INFO(first);
  WRITE_INFO(second);
  WRITE_INFO(f::format_line("(A,I8,A)", {"     if lower than ", limit, " or contact the author of TESSOR"}));
  WRITE_INFO(contact_line);
  WRITE_INFO("     Program will be stopped.");
  WRITE_INFO(" ");
  stop_after_failure();
}

void CALCUL_Q(float h_, float k_, float l_, const std::array<float, 6>& cell, float& Q) {
  Q = q_of(h_, k_, l_, reciprocal_of(cell));
}

namespace {

// The store of one reflection after the rule on negative intensities: its
// spacing from the real indices (hq, kq, lq), its values, its label.
void store_entry(int h_, int k_, int l_, float hq, float kq, float lq, float F2_, float sigma, int code_,
                 const std::array<float, 6>& dir, std::string_view label) {
  int n = n_ref;
  if (F2_ >= 3.0f * sigma) ++n_ref_3;
  if (F2_ >= 2.0f * sigma) ++n_ref_2;
  float stl = 0.0f, d = 0.0f, theta = 0.0f;
  if (keyword_CELL) {
    if (!metric_ready) {
      metric = reciprocal_of(current_cell());
      metric_ready = true;
    }
    float Q = q_of(hq, kq, lq, metric);
    stl = std::sqrt(Q) / 2.0f;
    d = 1.0f / (2.0f * stl);
    if (!(d > 0.000001f)) {
      // A cell that gives no spacing: the reflection is kept with none.
      stl = d = 0.0f;
    } else if (keyword_WAVE) {
      float s = WAVELENGTH / (2.0f * d);
      theta = s * s < 1.0f ? std::asin(s) * 180.0f / 3.1415927f : 90.0f;
      Theta_computed = true;
    }
  }
  sinTheta_lambda(n) = stl;
  d_hkl(n) = d;
  Theta_hkl(n) = theta;
  h(n) = h_;
  k(n) = k_;
  l(n) = l_;
  F2(n) = F2_;
  if (sigma < 0.01f) {
    WRITE_INFO("");
    WRITE_INFO(f::format_line("(5X,A,3I4,A,F10.2,A)",
                              {"!! (", h_, k_, l_, ") : strange sigma (", sigma, " fixed to 0.01) !!"}));
    sig_F2(n) = 0.01f;
  } else {
    sig_F2(n) = sigma;
  }
  float ratio = F2_ / sigma;
  I_sigma(n) = std::isfinite(ratio) ? ratio : F2_ / sig_F2(n);
  I_(n) = F2_;
  code(n) = code_;
  if (code_ > 0 && GROW_HKL_CODE_COUNTS(code_)) ++n_ref_code(code_);
  for (int j = 0; j < 6; ++j) cos_dir(n, j + 1) = dir[static_cast<std::size_t>(j)];
  HKL_string(n) = label;
  if (OUT_n && OUT_n_step >= 1 && n % OUT_n_step == 0) {
    if (hkl_free_format)
      WRITE_INFO(f::format_line("(5X,I8,2X,3I4,2F15.2)", {n, h_, k_, l_, F2_, sigma}));
    else
      WRITE_INFO(f::format_line("(5X,I8,2X,3I4,2F15.5,I4)", {n, h_, k_, l_, F2_, sigma, code_}));
  }
}

// A new entry of the arrays.
void next_entry() {
  int n = n_ref + 1;
  CHECK_MAX(n, "nref");
  make_room(n);
  n_ref = n;
}

}  // namespace

bool FINITE_INTENSITY(float F2_, float sigma, std::string_view file, int line) {
  // A value at the top of single precision is a number that overflowed it.
  constexpr float top = std::numeric_limits<float>::max();
  // The listings and the files written hold intensities below 1e12.
  constexpr float largest = 1.0e12f;
  const bool finite = std::isfinite(F2_) && std::isfinite(sigma) && std::fabs(F2_) < top && std::fabs(sigma) < top;
  if (finite && std::fabs(F2_) < largest && std::fabs(sigma) < largest) return true;
  if (n_ref > 0 && !OUT_n) WRITE_INFO_ADVANCE("");  // the progress line ends first
  WRITE_INFO("");
  WRITE_INFO("  !! " + trimmed(file) + ", line " + std::to_string(line) + ": the intensity or its sigma is " +
             (finite ? "not a number below 1e12" : "not a finite number") + ". Program will stop reading file. !!");
  WRITE_INFO("");
  return false;
}

namespace {

// The refusal of a value of the line beyond `low` to `high` (their texts).
bool values_refused(std::string_view file, int line, std::string_view what, std::string_view low,
                    std::string_view high) {
  if (n_ref > 0 && !OUT_n) WRITE_INFO_ADVANCE("");  // the progress line ends first
  WRITE_INFO("");
  WRITE_INFO("  !! " + trimmed(file) + ", line " + std::to_string(line) + ": " + std::string(what) +
             " is not a finite number from " + std::string(low) + " to " + std::string(high) +
             ". Program will stop reading file. !!");
  WRITE_INFO("");
  return false;
}

}  // namespace

bool DIRECTION_COSINES_OK(std::span<const float> values, std::string_view file, int line) {
  if (std::all_of(values.begin(), values.end(), [](float c) { return c >= -1.0f && c <= 1.0f; })) return true;
  return values_refused(file, line, "a direction cosine", "-1", "1");
}

bool VALUES_FIT_FIELD(std::span<const float> values, std::string_view file, int line, std::string_view what, int w,
                      int d) {
  const auto fits = [=](float x) { return std::isfinite(x) && f::edit_f(x, w, d).find('*') == std::string::npos; };
  if (std::all_of(values.begin(), values.end(), fits)) return true;
  // The widest values the field shows, negative ones with a digit less
  // (whole numbers for F w.0).
  const std::string decimals = d > 0 ? "." + std::string(static_cast<std::size_t>(d), '9') : std::string();
  return values_refused(file, line, what,
                        "-" + std::string(static_cast<std::size_t>(std::max(w - d - 2, 0)), '9') + decimals,
                        std::string(static_cast<std::size_t>(std::max(w - d - 1, 0)), '9') + decimals);
}

void CHECK_HKL(int h_, int k_, int l_, float& F2_, float& sigma, int code_, const std::array<float, 6>& dir) {
  next_entry();
  if (F2_ < 0.00001f) {
    if (keep_neg_F2) {
      ++n_ref_neg;
    } else {
      F2_ = 0.0001f;
      if (sigma < 0.00001f) sigma = std::sqrt(std::fabs(F2_));
    }
  }
  // The label "(", h, k, l (3I4), ")   F2= ", F2 (F15.5), built field by
  // field in a record kept from one reflection to the next.
  thread_local f::Record label;
  label.clear().a("(").i(h_, 4).i(k_, 4).i(l_, 4).a(")   F2= ").f(F2_, 15, 5);
  store_entry(h_, k_, l_, static_cast<float>(h_), static_cast<float>(k_), static_cast<float>(l_), F2_, sigma, code_,
              dir, label.str());
  if (!OUT_n) WRITE_PROGRESS_COUNT('.', '-', n_ref, mark_every);
}

void CHECK_F2(float& F2_, float& sigma) {
  if (F2_ < 0.0001f) F2_ = 0.0001f;
  if (sigma < 0.00001f) sigma = std::sqrt(std::fabs(F2_));
}

void CHECK_HKLM(int h_, int k_, int l_, int m, float& F2_, float& sigma, int code_, const std::array<float, 6>& dir) {
  next_entry();
  if (F2_ < 0.00001f) ++n_ref_neg;
  if (!keep_neg_F2) CHECK_F2(F2_, sigma);
  float fm = static_cast<float>(m);
  store_entry(h_, k_, l_, static_cast<float>(h_) + fm * QVEC[0], static_cast<float>(k_) + fm * QVEC[1],
              static_cast<float>(l_) + fm * QVEC[2], F2_, sigma, code_, dir,
              f::format_line("(A,4I4,A)", {"(", h_, k_, l_, m, ")"}));
}

int ROWS_AFTER_END(const std::function<bool(std::string&)>& later,
                   const std::function<bool(const std::string&, int&, int&, int&)>& indices) {
  int after = 0;
  for (std::string more; later(more);) {
    int a = 0, b = 0, c = 0;
    if (indices(more, a, b, c) && !(a == 0 && b == 0 && c == 0)) ++after;
  }
  return after;
}

std::string END_ROW_VALUES(std::string_view file, int line, std::string_view what, float F2, float sigma) {
  char values[64];
  std::snprintf(values, sizeof values, "%g and a sigma of %g", static_cast<double>(F2), static_cast<double>(sigma));
  return std::string(brtl::trim(file)) + ", line " + std::to_string(line) + ": the " + std::string(what) +
         " (h = k = l = 0) holds an intensity of " + values + "; the reflections end at it";
}

std::string END_ROW_BEFORE(std::string_view what, int after, std::string_view row) {
  return "the " + std::string(what) + " (h = k = l = 0) comes before " + std::to_string(after) +
         " more reflection " + std::string(row) + (after == 1 ? "" : "s");
}

namespace {

// State of one reading.
struct Reading {
  int v = 0;        // rescaling exponent
  int domains = 1;  // twin domains
  std::array<float, 6> dir{};
  bool copy_lost = false;  // the SHELX-layout copy could not be written whole
};

// The number of divisions by 10, from `from` on, that bring every F2 and
// sigma held, as the copy writes them (divided by `shown`), within the F8.2
// field.  From the exponent of the largest F2 for a SHELX or .raw file: the
// copies keep the layout of those written before, and a sigma or a
// negative F2 that would still overflow its field takes one more.
int rescale_exponent(int from, float shown = 1.0f) {
  for (int v = std::max(from, 0); v < 64; ++v) {
    const float d = shown * std::pow(10.0f, static_cast<float>(v));
    bool fits = true;
    for (int i = 1; i <= n_ref && fits; ++i) fits = FITS_SHELX_F82(F2(i) / d) && FITS_SHELX_F82(sig_F2(i) / d);
    if (fits) return v;
  }
  return 64;
}

// Divides F2, sigma and the intensity copy by 10^v in the arrays.
void rescale_arrays(int v) {
  if (v <= 0) return;
  float div = std::pow(10.0f, static_cast<float>(v));
  for (int i = 1; i <= n_ref; ++i) {
    F2(i) /= div;
    sig_F2(i) /= div;
    I_(i) /= div;
  }
}

bool open_copy(std::string_view suffix) {
  HKL_out_name = derived_file_name(HKL_file_name.view(), suffix);
  if (resolve_file_name(HKL_out_name.view()) == resolve_file_name(HKL_file_name.view())) {
    info_lines({"", "  >> " + trimmed(HKL_out_name.view()) + " would replace the file read: no copy written.", ""});
    return false;
  }
  if (u::open(out_unit, HKL_out_name.tstr(), {u::Status::Replace, u::Action::Write}) != u::io_ok) {
    info_lines({"", "  >> " + trimmed(HKL_out_name.view()) + " cannot be created.", ""});
    return false;
  }
  return true;
}

void read_error_message(int file_line, std::string_view text = {}) {
  if (n_ref > 0 && !OUT_n) WRITE_INFO_ADVANCE("");  // the progress line ends first
  std::string n = brtl::adjustl(f::format_line("(I8)", {n_ref + 1}));
  WRITE_INFO("     " + std::string(" Error reading line ") + trimmed(n) + " ! Program will stop reading file.");
  // A number written wider than its field: the reader's reason with it.
  std::string why;
  if (const f::Read_Refusal& r = f::last_read_refusal(); r.why == f::Read_Refusal::Why::runs_past) why = ": " + r.text();
  // A first line of words or a comment mark before any reflection is the
  // header of another layout (an integration program's file opens with
  // "!FORMAT=..." lines): said so, rather than a line that does not read.
  const std::string_view t = brtl::trim(text);
  if (why.empty() && n_ref == 0 && !t.empty() && !brtl::begins_like_number(t))
    why = ": a header line (\"" + std::string(t.substr(0, 40)) + (t.size() > 40 ? "...\"" : "\"") +
          "), which the HKL layouts do not hold: the file is of another layout";
  WRITE_INFO("      (" + trimmed(HKL_file_name.view()) + ", line " + std::to_string(file_line) + why + ")");
}

// A reflection line of fixed columns holding a tab (which shifts the fields
// after it) is refused with its file and line: no reflection is kept.
bool tab_refused(const std::string& line, int file_line) {
  const std::string_view w = brtl::bounds::column_tab(line);
  if (w.empty()) return false;
  const std::string m = "Error reading " + brtl::bounds::tab_refusal(trimmed(HKL_file_name.view()), file_line, w);
  brtl::units::note_input_fault(m);
  read_error_message(file_line);
  info_lines({"", "  >> " + m, ""});
  n_ref = 0;
  return true;
}

// A file that holds no reflection (an empty file, one of head or blank
// lines only, or whose first line ends the data) is refused with its name:
// read as a list of none, the keywords after it worked from nothing and
// left their files unwritten without a word.  Returns false (read refused).
bool no_reflection_refused() {
  const std::string m = "Error reading file " + trimmed(HKL_file_name.view()) + ": it holds no reflection";
  brtl::units::note_input_fault(m);
  info_lines({"", "  >> " + m, ""});
  n_ref = 0;
  HKL_data_read = false;
  return false;
}

// A reflection file whose layout ends at an end line and that ended without
// it (`last`, its last line) is said, with its file: the reflections are
// those before the end of the file, which may be cut short.
void end_line_missing(int last, const char* end) {
  if (n_ref > 0 && !OUT_n) WRITE_INFO_ADVANCE("");  // the progress line ends first
  info_lines({"", "  >> " + trimmed(HKL_file_name.view()) + ", line " + std::to_string(last) +
                      ": the file ends without its end line (" + end + "): it may be cut short",
              ""});
}

// Stores the reflection read with its checks of the scan code.
void store(int h_, int k_, int l_, float F2_, float s_, int c_, const std::array<float, 6>& dir) {
  CHECK_MAX(c_, "scans");
  CHECK_HKL(h_, k_, l_, F2_, s_, c_, dir);
}

// SHELX intensity file.  Returns false on an early return.
bool read_shelx(Reading& r) {
  std::string line;
  if (const int st = u::read_line(in_unit, line); st != u::io_ok) {
    info_lines({"", " > Problem reading HKL file in free format !", ""});
    // An empty file is refused with its name, as a file of no reflection.
    return st == u::io_eof && u::read_fault(in_unit).empty() ? no_reflection_refused() : false;
  }
  int ncol = COUNT_WORDS(line);
  if (hkl_free_format && ncol < 5) {
    info_lines({"", " > Problem reading HKL file in free format : at least 5 columns have to be present !", ""});
    return false;
  }
  if (U_CASE_STRING(hkl_format.view().substr(0, 11)) == "(3I4,2F8.2)") {
    if (ncol == 6) hkl_format = "(3I4,2F8.4,I4)";
    if (ncol == 12) hkl_format = shelx_cos_format;
  }
  u::rewind(in_unit);
  if (hkl_free_format && DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(1, "READ (in free format) and CHECK HKL");
  if (on_screen) {
    if (hkl_free_format)
      WRITE_INFO("       Reading format: free ");
    else
      WRITE_INFO("       Reading format : " + trimmed(hkl_format.view()));
  }
  std::string fmt = trimmed(hkl_format.view());
  int file_line = 0;
  bool end_line = false;  // the line of h = k = l = 0 that ends a file of SHELX columns
  std::size_t filled = 0;  // the columns the lines read fill
  for (;;) {
    int h_ = 0, k_ = 0, l_ = 0, c_ = 0;
    float F2_ = 0, s_ = 0;
    r.dir.fill(0.0f);
    int st = 0;
    if (hkl_free_format) {
      // Five values, a short line continued by the next one.
      std::string text;
      st = u::read_line(in_unit, line);
      ++file_line;
      if (st != u::io_ok) break;
      text = line;
      for (;;) {
        int got = 0;
        st = f::read_list(text, {h_, k_, l_, F2_, s_}, &got);
        if (st != f::read_eof) break;
        std::string more;
        if (u::read_line(in_unit, more) != u::io_ok) {
          st = got == 0 ? u::io_eof : f::read_bad_value;
          break;
        }
        ++file_line;
        text += " " + more;
      }
      if (st == u::io_eof) break;
    } else {
      ++file_line;
      // The line is looked at, then its fields are read from it.  A format
      // that asks for a further record ("/", or one that starts again) reads
      // it from the file: the line is read again with the records after it.
      st = u::read_line(in_unit, line);
      if (st == u::io_eof) break;
      if (st == u::io_ok) {
        if (tab_refused(line, file_line)) return false;
        const auto fields = [&](auto&& source) {
          if (ncol == 5) return f::read(source, fmt, {h_, k_, l_, F2_, s_});
          if (ncol == 6) return f::read(source, fmt, {h_, k_, l_, F2_, s_, c_});
          return f::read(source, fmt, {h_, k_, l_, F2_, s_, c_, std::span<float>(r.dir)});
        };
        const bool unended = u::last_line_unended(in_unit);
        st = fields(std::string_view(line));
        if (st == f::read_eof) {
          u::backspace(in_unit);
          st = fields(in_unit);
        }
        if (st == u::io_eof) break;
        // The file's last line without its line end (a broken download)
        // that stops inside a field it reads, or short of the columns the
        // lines before it fill, gives what is left of its fields, blanks
        // read as zeros (a sigma "2.00" cut to "2" read 0.02, the fragment
        // "  " read as the end line): it is not read, which is said with
        // its line.  An end line is one whose index fields are whole.
        if (st == 0 && unended) {
          const bool zero = h_ == 0 && k_ == 0 && l_ == 0;
          const std::size_t cut = zero         ? u::cut_record_end(line, {}, 12)
                                  : ncol == 5  ? u::cut_record_end(line, {4, 8, 12, 20, 28}, filled)
                                  : ncol == 6  ? u::cut_record_end(line, {4, 8, 12, 20, 28, 32}, filled)
                                               : u::cut_record_end(line, {}, filled);
          if (cut != 0) {
            const std::string told = zero         ? u::cut_record_told(line, {}, 12)
                                     : ncol == 5  ? u::cut_record_told(line, {4, 8, 12, 20, 28}, filled)
                                     : ncol == 6  ? u::cut_record_told(line, {4, 8, 12, 20, 28, 32}, filled)
                                                  : u::cut_record_told(line, {}, filled);
            if (n_ref > 0 && !OUT_n) WRITE_INFO_ADVANCE("");  // the progress line ends first
            info_lines({"", "  >> " + trimmed(HKL_file_name.view()) + ", line " + std::to_string(file_line) + ": " +
                                told,
                        ""});
            break;
          }
        }
        filled = std::max(filled, brtl::trim_right(line).size());
      }
    }
    if (st != 0) {
      read_error_message(file_line, line);
      return false;
    }
    if (h_ == 0 && k_ == 0 && l_ == 0) {
      // The end line ends the reflections; reflection lines after it (a
      // line whose indices were lost, two files joined) would be left out
      // without a word, all of them for an end line first.
      const int after = ROWS_AFTER_END(
          [](std::string& more) { return u::read_line(in_unit, more) == u::io_ok; },
          [](const std::string& more, int& a, int& b, int& c) {
            return hkl_free_format ? f::read_list(more, {a, b, c}) == f::read_ok
                                   : f::read(more, "(3I4)", {a, b, c}) == f::read_ok;
          });
      if (after == 0) {
        // Real end lines carry zeros; one with an intensity or a sigma is
        // said to have been taken as the end.
        if (F2_ != 0.0f || s_ != 0.0f) {
          if (n_ref > 0 && !OUT_n) WRITE_INFO_ADVANCE("");
          info_lines({"", "  >> " + END_ROW_VALUES(HKL_file_name.view(), file_line, "end line", F2_, s_), ""});
        }
        end_line = true;
        break;
      }
      if (n_ref > 0 && !OUT_n) WRITE_INFO_ADVANCE("");  // the progress line ends first
      info_lines({"", "  !! " + trimmed(HKL_file_name.view()) + ", line " + std::to_string(file_line) + ": " +
                          END_ROW_BEFORE("end line", after, "line") + "; the file is not read !!",
                  ""});
      return false;
    }
    if (!FINITE_INTENSITY(F2_, s_, HKL_file_name.view(), file_line)) return false;
    store(h_, k_, l_, F2_, s_, c_, r.dir);
    if (n_ref == 1) {
      cos_dir_present = std::any_of(r.dir.begin(), r.dir.end(), [](float x) { return !(x < 0.000001f); });
    }
  }
  // A file of SHELX columns ends at its end line: one that ends without it
  // (cut by a broken download) lost the reflections after the cut.
  if (!hkl_free_format && !end_line && n_ref > 0) end_line_missing(file_line - 1, "h = k = l = 0");
  HKL_data_read = true;
  r.v = rescale_exponent(F2_RESCALE_EXPONENT());
  if (hkl_free_format || r.v > 0) {
    bool open = open_copy("_SX.hkl");
    rescale_arrays(r.v);
    if (open) {
      for (int i = 1; i <= n_ref; ++i)
        f::write(out_unit, shelx_cos_format,
                 {h(i), k(i), l(i), F2(i), sig_F2(i), code(i), cos_dir(i, 1), cos_dir(i, 2), cos_dir(i, 3),
                  cos_dir(i, 4), cos_dir(i, 5), cos_dir(i, 6)});
      // The zero record that ends a SHELX reflection file.
      f::write(out_unit, shelx_cos_format, {0, 0, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    }
  } else {
    HKL_out_name = HKL_file_name;
  }
  r.domains = 1;
  return true;
}

// The diffractometer and refinement layouts.
bool read_other(Reading& r) {
  const char* suffix = input_RAW ? "_raw.hkl" : input_M91 ? "_m91.hkl" : input_M95 ? "_m95.hkl" : input_INT ? "_int.hkl"
                                                                                                          : "_col.hkl";
  bool open = open_copy(suffix);
  if (DEBUG_mode) {
    WRITE_DEBUG_PROC_LEVEL(1, input_RAW   ? "READ .RAW file (with dir. cos.) and CHECK HKL"
                              : input_M91 ? "READ .M91 and CHECK HKL"
                              : input_M95 ? "READ .M95 and CHECK HKL"
                              : input_INT ? "READ and CHECK HKL"
                                          : "READ .COL and CHECK HKL");
  }
  const char* kind_format = input_M91   ? "(3I4,2F9.1,a)"
                            : input_M95 ? "(I6, 3I4, 4F7.2, 2E15.6, F10.3, 2I2)"
                            : input_COL ? "(i6,3i4,2F10.2,4F8.2)"
                                        : nullptr;
  if (kind_format) {
    hkl_format = kind_format;  // 32 characters kept
    if (on_screen) WRITE_INFO(std::string("        Reading format: ") + kind_format);
  }
  std::string line;
  std::string int_format;
  int file_line = 0;  // of the line last read
  auto next_line = [&](std::string& to) {
    const int st = u::read_line(in_unit, to);
    if (st == u::io_ok) ++file_line;
    return st;
  };
  if (input_M95) {
    n_import_report_lines = 0;
    // An empty file holds no reflection, which is said (see
    // no_reflection_refused); a file that ends inside the report block
    // (cut by a broken download) is refused with the line it ends at.
    if (next_line(line) != u::io_ok) return u::read_fault(in_unit).empty() ? no_reflection_refused() : false;
    if (line.substr(0, std::min<std::size_t>(19, line.size())) == "import_report_begin") {
      for (int i = 1; i <= 8; ++i) {
        if (next_line(line) != u::io_ok) {
          if (!u::read_fault(in_unit).empty()) return false;
          const std::string m = "Error reading file " + trimmed(HKL_file_name.view()) + ": the file ends at line " +
                                std::to_string(file_line) +
                                ", inside the import report block (eight lines after import_report_begin)";
          brtl::units::note_input_fault(m);
          info_lines({"", "  >> " + m, ""});
          return false;
        }
        import_report_line[static_cast<std::size_t>(i)] = line;
      }
      n_import_report_lines = 9;
    } else {
      u::backspace(in_unit);
      --file_line;
    }
  }
  if (input_INT) {
    std::string title, wave;
    if (next_line(title) != u::io_ok || next_line(int_format) != u::io_ok || next_line(wave) != u::io_ok) {
      info_lines({"", "  >> " + trimmed(HKL_file_name.view()) + ": the three head lines cannot be read.", ""});
    } else {
      int_head_line = {Text256(title), Text256(int_format), Text256(wave)};
      int_format = trimmed(brtl::adjustl(int_format));
      if (on_screen) WRITE_INFO("        Reading format: " + int_format);
      float w = 0.0f;
      // A wavelength with a character pasted from a document into it or
      // after it (" Å", a soft hyphen, a minus sign U+2212) was read up to
      // the character: refused with the reason.
      if (const std::string why = brtl::bounds::pasted_in_number(wave); !why.empty()) {
        REFLECTION_LINE_REFUSED(HKL_file_name.view(), file_line, why);
        return false;
      }
      // So is one with a word glued to it (it was passed over).
      if (!brtl::bounds::glued_word(wave, 1).empty()) {
        read_error_message(file_line);
        return false;
      }
      if (f::read_list(wave, {w}) == f::read_ok) WAVELENGTH = w;
    }
  }
  // A line that its layout cannot read ends the reflections; one that
  // begins like a number is a reflection spoilt (a word glued to an index
  // shifts the fixed columns), refused with its line rather than the end of
  // the reflections without a word.
  auto unread = [&] {
    if (!brtl::begins_like_number(line)) return false;
    // What is wrong with a .raw line, told with it.
    ImportReflection spoilt;
    const std::string fault = input_RAW ? diffrac::raw_reflection_fault(line, spoilt) : std::string();
    if (!fault.empty()) {
      const std::string m =
          "Error reading file " + trimmed(HKL_file_name.view()) + ", line " + std::to_string(file_line) + ": " + fault;
      brtl::units::note_input_fault(m);
      read_error_message(file_line);
      info_lines({"", "  >> " + m, ""});
      n_ref = 0;
      return true;
    }
    read_error_message(file_line);
    return true;
  };
  // One record line decoded in the layout of the file (for .m95 the first
  // line of its two).
  struct Record {
    int h = 0, k = 0, l = 0, c = 0;
    float F2 = 0, s = 0;
    std::array<float, 6> dir{};
    std::array<float, 5> m95{};
    std::array<int, 3> flags{};
    std::string rest = std::string(256, ' ');
  };
  auto decode = [&](const std::string& text, Record& x) {
    if (input_RAW) {
      ImportReflection y;
      if (!diffrac::raw_reflection_fault(text, y).empty()) return false;
      x.h = y.h;
      x.k = y.k;
      x.l = y.l;
      x.c = y.code;
      x.F2 = y.F2;
      x.s = y.sigma;
      x.dir = y.cosines;
      return true;
    }
    if (input_M91) return f::read(text, "(3I4,2F9.1,a)", {x.h, x.k, x.l, x.F2, x.s, x.rest}) == f::read_ok;
    if (input_M95) {
      float a = 0, b = 0, c = 0, d = 0, e = 0;
      const bool ok = f::read(text, "(I6, 3I4, 4F7.2, 2E15.6, F10.3, 2I2)",
                              {x.flags[0], x.h, x.k, x.l, a, b, c, d, x.F2, x.s, e, x.flags[1], x.flags[2]}) ==
                      f::read_ok;
      x.m95 = {a, b, c, d, e};
      return ok;
    }
    if (input_INT) {
      float y[4] = {0, 0, 0, 0};
      const bool ok = f::read(text, int_format, {x.h, x.k, x.l, x.F2, x.s, x.c, y[0], y[1], y[2], y[3]}) == f::read_ok;
      x.c = 0;
      return ok;
    }
    int skip = 0;
    float y[4] = {0, 0, 0, 0};
    return f::read(text, "(i6,3i4,2F10.2,4F8.2)", {skip, x.h, x.k, x.l, x.F2, x.s, y[0], y[1], y[2], y[3]}) ==
           f::read_ok;
  };
  // A line that its layout cannot read ends the reflections when nothing
  // but such lines follows it (a closing text); when a reflection line
  // comes after it, the file is spoilt there (a head or report line
  // damaged, a line doubled) and is refused with that line rather than
  // read as a file of fewer reflections (or of none), and the run ends.
  auto record_follows = [&] {
    std::string later;
    while (u::read_line(in_unit, later) == u::io_ok) {
      if (later.size() > 256) later.resize(256);
      if (brtl::len_trim(later) == 0) continue;  // blank: no reflection
      Record x;
      if (decode(later, x) && !(input_M91 && x.h == 999)) return true;
    }
    return false;
  };
  // Whether nothing but blank lines is left in the file (a blank line
  // after the last one of the data); the lines looked at are read again
  // otherwise.
  auto only_blank_lines_left = [&] {
    int looked = 0;
    for (std::string later; u::read_line(in_unit, later) == u::io_ok;) {
      ++looked;
      if (brtl::len_trim(later) != 0) {
        for (; looked > 0; --looked) u::backspace(in_unit);
        return false;
      }
    }
    return true;
  };
  // The column at which the sigma field of a reflection line ends (0: not
  // looked at; a .raw line has its own rules for a blank field, a .m95
  // record that ends in its first line is the one without a second line).
  std::size_t sigma_end = input_M91 ? 30 : input_COL ? 38 : 0;
  bool m91_end = false;  // the line of h = 999 that ends a .m91 file met (or the file's cut told)
  if (input_INT && !int_format.empty() && f::check_format(int_format).empty()) {
    const std::vector<std::string> shown = f::format(int_format, {0, 0, 0, 0.0f, 0.0f});
    if (shown.size() == 1 && shown[0].find('*') == std::string::npos) sigma_end = shown[0].size();
  }
  for (;;) {
    if (next_line(line) != u::io_ok) break;
    if (line.size() > 256) line.resize(256);
    if (input_INT && int_format.empty()) break;
    if (tab_refused(line, file_line)) return false;
    Record x;
    std::string second;
    // A blank line is no reflection (its fields would read as zeros, the
    // reflection 0 0 0): after the last reflection it ends them as the end
    // of the file does; a reflection after it refuses the file below.
    const bool bad = brtl::len_trim(line) == 0 || !decode(line, x);  // the line does not read in its layout
    if (bad) {
      if (unread()) return false;
      if (record_follows()) {
        // A file refused: the keywords after it would work from the
        // reflections held before and write their files from them.
        const std::string m = "Error reading file " + trimmed(HKL_file_name.view()) + ", line " +
                              std::to_string(file_line) +
                              (brtl::len_trim(line) == 0 ? ": a blank line" : ": not a line of the layout") +
                              ", and reflections follow it";
        brtl::units::note_input_fault(m);
        read_error_message(file_line);
        info_lines({"", "  >> " + m, ""});
        n_ref = 0;
        return false;
      }
      break;
    }
    if (input_M91 && x.h == 999) {
      m91_end = true;
      break;
    }
    // The last line of the file ending before its sigma field does (a file
    // cut by a broken download) would give the reflection the values of
    // what is left of its fields, blanks read as zeros: it is not stored,
    // which is said with its line.
    if (line.size() < sigma_end && only_blank_lines_left()) {
      if (n_ref > 0 && !OUT_n) WRITE_INFO_ADVANCE("");  // the progress line ends first
      info_lines({"", "  >> " + trimmed(HKL_file_name.view()) + ", line " + std::to_string(file_line) +
                          ": the last line ends at column " + std::to_string(line.size()) +
                          ", before the end of its sigma field (column " + std::to_string(sigma_end) +
                          "), as a file cut short; it is not read",
                  ""});
      m91_end = true;
      break;
    }
    if (input_M95) {
      // A record whose second line is missing (the file ends after its
      // first, or only blank lines follow it: a file cut short) is not
      // stored, which is said with the line of the record.
      const int first = file_line;
      const int st = next_line(second);
      if (st != u::io_ok && st != u::io_eof) break;
      if (st == u::io_eof || (brtl::len_trim(second) == 0 && only_blank_lines_left())) {
        if (n_ref > 0 && !OUT_n) WRITE_INFO_ADVANCE("");  // the progress line ends first
        info_lines({"", "  >> " + trimmed(HKL_file_name.view()) + ", line " + std::to_string(first) +
                            ": the record has no second line (the file ends); it is not read",
                    ""});
        break;
      }
    }
    int h_ = x.h, k_ = x.k, l_ = x.l, c_ = x.c;
    float F2_ = x.F2, s_ = x.s;
    r.dir = x.dir;
    const std::array<float, 5>& m95 = x.m95;
    const std::array<int, 3>& flags = x.flags;
    const std::string& rest = x.rest;
    // The intensities of every layout as those of a SHELX file; the
    // direction cosines of a .raw line and the angles of a .m95 one go
    // into the written copies too.
    const int at = input_M95 ? file_line - 1 : file_line;  // the first line of a .m95 record
    if (!FINITE_INTENSITY(F2_, s_, HKL_file_name.view(), at)) return false;
    // Direction cosines lie from -1 to 1 (as the import of a .raw file
    // takes them); the copies write the four angles of a .m95 line in F7.2
    // and its further value in F10.3, whose negative values have a digit
    // less.
    if (!DIRECTION_COSINES_OK(r.dir, HKL_file_name.view(), at) ||
        !VALUES_FIT_FIELD(std::span<const float>(m95).first(4), HKL_file_name.view(), at, "an angle", 7, 2) ||
        !VALUES_FIT_FIELD(std::span<const float>(m95).last(1), HKL_file_name.view(), at, "the value after the angles",
                          10, 3))
      return false;
    if (input_RAW) CHECK_MAX(c_, "scans");
    CHECK_HKL(h_, k_, l_, F2_, s_, c_, r.dir);
    if (input_M91) HKL_line(n_ref) = rest;
    // An .int or .col line is written back as read in the sorted files
    // (under the head lines that give the format of an .int file).
    if (input_INT || input_COL) HKL_line(n_ref) = line;
    if (input_M95) {
      HKL_line(n_ref) = second;
      for (int j = 0; j < 5; ++j) cos_dir(n_ref, j + 1) = m95[static_cast<std::size_t>(j)];
      for (int j = 0; j < 3; ++j) HKL_flag(n_ref, j + 1) = flags[static_cast<std::size_t>(j)];
    }
  }
  if (input_M91 && !m91_end && n_ref > 0) end_line_missing(file_line, "h = 999");
  HKL_data_read = true;
  // The .raw intensities divided so that the largest fits the copy; those
  // of the other layouts only where a value would not fit its field.
  r.v = input_RAW ? rescale_exponent(F2_RESCALE_EXPONENT()) : rescale_exponent(0, input_M91 || input_M95 ? 10.0f : 1.0f);
  rescale_arrays(r.v);
  if (open) {
    for (int i = 1; i <= n_ref; ++i) {
      if (input_RAW)
        f::write(out_unit, shelx_cos_format,
                 {h(i), k(i), l(i), F2(i), sig_F2(i), code(i), cos_dir(i, 1), cos_dir(i, 2), cos_dir(i, 3),
                  cos_dir(i, 4), cos_dir(i, 5), cos_dir(i, 6)});
      else if (input_M91 || input_M95)
        f::write(out_unit, "(3I4,2F8.2)", {h(i), k(i), l(i), F2(i) / 10.0f, sig_F2(i) / 10.0f});
      else
        f::write(out_unit, "(3I4,2F8.2)", {h(i), k(i), l(i), F2(i), sig_F2(i)});
    }
  }
  // A file refused on the way (not a text file) is no file of fewer
  // reflections: nothing of it is taken and its copy is not written.
  if (const std::string fault = u::read_fault(in_unit); !fault.empty()) {
    info_lines({"", " >>> " + fault + " !", ""});
    n_ref = 0;
    return false;
  }
  r.domains = 1;
  return true;
}

template <class T, class A>
std::pair<T, T> min_max(A& a) {
  T lo = std::numeric_limits<T>::max(), hi = std::numeric_limits<T>::lowest();
  for (int i = 1; i <= n_ref; ++i) {
    lo = std::min(lo, static_cast<T>(a(i)));
    hi = std::max(hi, static_cast<T>(a(i)));
  }
  return {lo, hi};
}

// The summary and the hand-over.
void summary(bool& ok, std::string_view out_mode, const Reading& r) {
  if (brtl::len_trim(out_mode) != 6) {
    if (!OUT_n) WRITE_INFO(" ");
    if (on_screen) {
      WRITE_INFO("");
      WRITE_INFO("  >> Total number of reflections:          " + f::whole_field_i(n_ref, 8));
    }
    if (n_ref == 0) {
      ok = false;
      return;
    }
    if (on_screen) {
      float n = static_cast<float>(n_ref);
      const char* fm = "(A,I8,2X,A,F6.2,A)";
      WRITE_INFO(f::format_line(fm, {"  >> Number of reflections with I/sig > 2.: ", n_ref_2, "(",
                                     100.0f * static_cast<float>(n_ref_2) / n, "%)"}));
      WRITE_INFO(f::format_line(fm, {"  >> Number of reflections with I/sig > 3.: ", n_ref_3, "(",
                                     100.0f * static_cast<float>(n_ref_3) / n, "%)"}));
      WRITE_INFO(f::format_line(fm, {"  >> Number of reflections with I < 0.    : ", n_ref_neg, "(",
                                     100.0f * static_cast<float>(n_ref_neg) / n, "%)"}));
      WRITE_INFO("");
      auto [h0, h1] = min_max<int>(h);
      auto [k0, k1] = min_max<int>(k);
      auto [l0, l1] = min_max<int>(l);
      // Counts and index ranges are written whole, however large (10^6
      // reflections of one scan filled I6 with asterisks).
      auto range = [](const char* what, int lo, int hi) {
        WRITE_INFO(std::string("                           . ") + what + f::whole_field_i(lo, 4) + "  " +
                   f::whole_field_i(hi, 4));
      };
      range("h_min, h_max: ", h0, h1);
      range("k_min, k_max: ", k0, k1);
      range("l_min, l_max: ", l0, l1);
      WRITE_INFO("");
      auto [c0, c1] = min_max<int>(code);
      (void)c0;
      if (c1 != 0 && !cos_dir_present) {
        WRITE_INFO("                           . number of scans: " + f::whole_field_i(c1, 3));
        WRITE_INFO("                               Number of reflections per scan:");
        for (int i = 1; i <= c1; ++i) {
          int count = i <= n_ref_code.size() ? n_ref_code(i) : 0;
          WRITE_INFO(std::string(17, ' ') + "                 scan #" + f::whole_field_i(i, 2) + ": " +
                     f::whole_field_i(count, 6));
        }
        WRITE_INFO("");
      }
      auto [f0, f1] = min_max<float>(F2);
      float sf = 0, ss = 0, sr = 0;
      for (int i = 1; i <= n_ref; ++i) {
        sf += F2(i);
        ss += sig_F2(i);
        sr += F2(i) / sig_F2(i);
      }
      const char* fl = "(A,F15.2)";
      WRITE_INFO(f::format_line(fl, {"                           . Max. of intensity: ", f1}));
      WRITE_INFO(f::format_line(fl, {"                           . Min. of intensity: ", f0}));
      WRITE_INFO(f::format_line(fl, {"                           . <F2>             : ", sf / n}));
      WRITE_INFO(f::format_line(fl, {"                           . <sig>            : ", ss / n}));
      WRITE_INFO(f::format_line(fl, {"                           . <F2/sig>         : ", sr / n}));
      WRITE_INFO(f::format_line(fl, {"                           . <F2>/<sig>       : ", sf / ss}));
      WRITE_INFO("");
      if (keyword_CELL) {
        auto [s0, s1] = min_max<float>(sinTheta_lambda);
        auto [d0, d1] = min_max<float>(d_hkl);
        WRITE_INFO(f::format_line("(A,F6.3,2X,F6.3)", {"                           . STL_min, STL_max (A-1)     :  ", s0, s1}));
        WRITE_INFO(f::format_line("(A,F6.3,2X,F6.3)", {"                           . d_min, d_max (A)           :  ", d0, d1}));
        if (keyword_WAVE) {
          auto [t0, t1] = min_max<float>(Theta_hkl);
          WRITE_INFO(f::format_line("(A,F6.2,2X,F6.2)",
                                    {"                           . theta_min, theta_max (deg.):  ", t0, t1}));
          WRITE_INFO("");
        }
      }
    }
  }
  if (r.copy_lost) {
    // The copy is not there (the old one, if any, is kept): no line says it
    // was created; the end of the run gives the system's reason.
    tell_not_written(trimmed(HKL_out_name.view()));
  } else if (!input_HKL || r.v > 0 || hkl_free_format) {
    WRITE_INFO(" ");
    if (r.domains < 2) {
      WRITE_INFO("    ==> " + trimmed(HKL_out_name.view()) + " file has been created (SHELX format).");
    } else {
      WRITE_INFO("    ==> " + trimmed(HKL_out_name.view()) + " file has been created (HKLF5 SHELX format).");
      WRITE_INFO(f::format_line("(A,I2,A)", {"        Crystal is twinned and contains ", r.domains, " domains."}));
    }
  }
  if (r.v > 0) {
    std::string div = "1" + std::string(static_cast<std::size_t>(r.v), '0');
    WRITE_INFO("   >> F2 and sigmas have been divided by " + div + ".");
  }
  WRITE_INFO(" ");
  if (MAX_n && n_ref > 0) {
    WRITE_INFO("");
    WRITE_INFO(" List of most intensive reflections:");
    WRITE_INFO("");
    std::vector<int> order(static_cast<std::size_t>(n_ref));
    std::vector<float> v(static_cast<std::size_t>(n_ref));
    for (int i = 1; i <= n_ref; ++i) v[static_cast<std::size_t>(i - 1)] = F2(i);
    BRTL_Math_General::sort_r(v, n_ref, order);
    int K = MAX_n_count;
    if (K == -999 || K > n_ref) K = n_ref;
    MAX_n_count = K;
    for (int j = n_ref, rank = 1; j >= n_ref - K + 1; --j, ++rank) {
      int i = order[static_cast<std::size_t>(j - 1)];
      WRITE_INFO(f::format_line("(2I6,3I4,2F8.2)", {rank, i, h(i), k(i), l(i), F2(i), sig_F2(i)}));
    }
  }
  if (keyword_ACTA) {
    WRITE_CIF_FILE("DATA_LIMITS");
    WRITE_CIF_FILE("HKL_DATA");
  }
  // The twin file is read from its copy, when the copy was written.
  if (r.domains >= 2 && !r.copy_lost) {
    HKL_file_name = HKL_out_name;
    READ_HKLF5_FILE();
  }
}

}  // namespace

void READ_DATA_FILE(bool& ok, std::string_view out_mode) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(1, "READ_DATA_FILE");
  if (on_screen) {
    WRITE_INFO("");
    WRITE_INFO(keep_neg_F2
                   ? "  ... Reading data (All negative intensities reflections will be treated as they are) ..."
                   : "  ... Reading data (All negative intensities reflections will be replaced by 0.0001) ...");
    WRITE_INFO("");
  }
  ok = false;
  if (!h.allocated()) ALLOCATE_HKL_ARRAYS();
  for (int i = 1; i <= code.size(); ++i) code(i) = 0;
  for (int i = 1; i <= n_ref_code.size(); ++i) n_ref_code(i) = 0;
  n_ref = n_ref_2 = n_ref_3 = n_ref_neg = 0;
  HKL_out_name = "";
  metric_ready = false;
  Reading r;
  // A final.y file is converted into a SHELX reflection file, which is then
  // read as one (a modulated structure's file, with its fourth index, is
  // only written).
  if (input_FINAL_Y) {
    if (!CONVERT_FINAL_Y_FILE(HKL_file_name.view())) return;
    if (MOD_VECTOR_COUNT > 0) return;
    HKL_file_name = "final_y.HKL";
    input_FINAL_Y = false;
    input_HKL = true;
  }
  bool known = input_HKL || input_RAW || input_M91 || input_M95 || input_INT || input_COL || input_CIF_HKL;
  if (!known) {
    info_lines({"", "  >>>> Unknown extension for data file <<<<", ""});
    return;
  }
  if (input_CIF_HKL) {
    if (!READ_CIF_REFLECTIONS(r.v, r.domains)) return;
    ok = true;
    summary(ok, out_mode, r);
    return;
  }
  if (u::open(in_unit, resolve_file_name(HKL_file_name.view()), {u::Status::Old, u::Action::Read}) != u::io_ok) {
    info_lines({"", " >>> " + trimmed(HKL_file_name.view()) + " cannot be read !", ""});
    return;
  }
  // Room for the reflections the file can hold (a reflection line has at
  // least 28 characters and its line end), made at once.
  long long bytes = 0;
  int step = 0;
  GET_FILE_SIZE(HKL_file_name.view(), bytes, step);
  GROW_HKL_ARRAYS(static_cast<int>(std::min<long long>(Max_ref, bytes / 29 + 16)));
  bool read = input_HKL ? read_shelx(r) : read_other(r);
  if (read && n_ref == 0) read = no_reflection_refused();
  u::close(in_unit);
  // A file refused leaves no copy of the part read in place of an earlier one.
  if (read) r.copy_lost = u::close(out_unit) != u::io_ok;
  else u::discard(out_unit);
  if (!read) return;
  ok = true;
  summary(ok, out_mode, r);
}

}  // namespace tessor
