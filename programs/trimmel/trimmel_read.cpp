// Trimmel: the readers of the eleven reflection-file layouts and the
// ordering of the reflections by two-theta.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <numeric>
#include <span>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_Math_General_sort.h"
#include "BRTL_Reflections_Utilities.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_shown.h"
#include "brtl_text.h"
#include "brtl_unended_line.h"
#include "brtl_units.h"
#include "trimmel.h"

namespace TRIMMEL {

namespace {

namespace U = brtl::units;
namespace F = brtl::fmt;
namespace MG = BRTL_Math_General;

[[noreturn]] void Fatal_Text(int unit);

// The next line of the reflection file, counted.  A file that is no text
// (a NUL byte, a line without end) ends the run with its line.
int read_rec(Run_State& run, int unit, std::string& line) {
  const int st = U::read_line(unit, line);
  if (st == U::io_ok) {
    ++run.data_line;
    run.data_text = line;
  }
  if (st == U::io_not_text) Fatal_Text(unit);
  return st;
}

// The fault is told with the file and line at the end of the run.
void Fatal_Text(int) { Fatal(); }

// A reflection line the run cannot take: the fault, the file and line, and
// the end of the run.
[[noreturn]] void refuse_line(const Run_State& run, const std::string& what) {
  Console(" => " + what);
  Console(" => " + brtl::bounds::at_line(brtl::trim_right(run.job.input_file), run.data_line) + ": " +
          std::string(brtl::trim_right(run.data_text)));
  Fatal();
}

// Indices within +-999 (as read, and as stored after the transformation):
// the merged, rejected and listing files write them in i4 fields, which an
// index of 1000 or more (-1000 or less) fills with asterisks; no measured
// reflection comes near.
// (A value that is not finite fails the comparison too; the refusal is a
// call apart, so that the test of every line is done in place.)
[[noreturn, gnu::noinline, gnu::cold]] void refuse_index(const Run_State& run) {
  refuse_line(run, "Reflection index beyond +-999 or not finite");
}
inline void check_indices(const Run_State& run, const Vec3f& h) {
  for (float x : h)
    if (!(std::fabs(x) < 999.5f)) refuse_index(run);
}

void removed(const Vec3f& h) {
  Console(F::format_line("(a,3f8.3)", {" => Removed reflection (non-integer): ", h[0], h[1], h[2]}));
}

// Indices read as reals; false when the record is dropped.
bool treat_real_indices(Run_State& run, Vec3f& h, int type) {
  const Reduction_Job& j = run.job;
  check_indices(run, h);
  if (MG::zbelongv(h)) {
    h = j.m_given ? brtl::matmul(j.M, h) : Nearest(h);
    return true;
  }
  if (j.k_given && type != 8) {
    run.real_indices = true;
    return true;
  }
  if (!j.m_given) {
    removed(h);
    return false;
  }
  h = brtl::matmul(j.M, h);
  if (type == 1 && !MG::zbelongv(h)) {
    removed(h);
    return false;
  }
  return true;
}

Vec3f integer_indices(const Run_State& run, int h, int k, int l) {
  const Vec3f v{static_cast<float>(h), static_cast<float>(k), static_cast<float>(l)};
  check_indices(run, v);
  return run.job.m_given ? brtl::matmul(run.job.M, v) : v;
}

float two_theta(const Run_State& run, const Vec3f& h, float wave) {
  const float s = BRTL_Reflections_Utilities::hs_r(h, run.job.cell);
  return 2.0f * MG::asind_sp(wave * s);
}

// Guards of types 0, 1, 7 and 10.
void guard_sqrt(float& in, float& sg) {
  in = std::max(in, 0.0001f);
  if (sg < 0.00001f) sg = std::sqrt(std::fabs(in));
}

// Guards of the other types.
void guard_fixed(float& in, float& sg) {
  if (in <= 0.0f) in = 0.001f;
  if (sg <= 0.0f) sg = 0.004f;
}

// Cleared entries are made a block at a time, and the store is cut to the
// count after reading.
constexpr std::size_t entry_block = 512;

// Stores the next entry and returns its index.
int next_entry(Run_State& run) {
  Reflection_Store& s = run.store;
  if (static_cast<int>(s.h.size()) <= s.n) s.grow_to(static_cast<std::size_t>(s.n) + entry_block);
  return s.n;
}

// The further values of a reflection line (angles, wavelength, absorption):
// finite numbers.
void check_finite(const Run_State& run, std::initializer_list<float> values) {
  for (float x : values)
    if (!std::isfinite(x)) refuse_line(run, "Reflection value not finite");
}

// Two-theta and the diffractometer angles are degrees, within +-360: the
// merged and rejected files write them in f8.2 fields, which a value read
// from a damaged or shifted field (1e30, 8364814.80) fills with asterisks.
constexpr float max_angle = 360.0f;

// The largest flipping ratio or sigma the merged file holds (f10.6).
constexpr float max_flipping_ratio = 1000.0f;

void check_angles(const Run_State& run, std::initializer_list<float> values) {
  check_finite(run, values);
  for (float x : values)
    if (std::fabs(x) > max_angle) refuse_line(run, "Reflection two-theta or angle beyond +-360 degrees");
}

// Stores one reflection (indices, guarded intensity and sigma, two-theta
// item) as the next entry and returns its index.
int store_entry(Run_State& run, const Vec3f& v, float in, float sg, float tth) {
  check_indices(run, v);
  // Indices that the transformation made 0 0 0 within the tolerance of the
  // integer tests (TRANS 0.001 0 0 ... on 2 0 0) are no reflection either:
  // the merged file wrote them as its end line.
  if (MG::zbelongv(v) && brtl::nint(v[0]) == 0 && brtl::nint(v[1]) == 0 && brtl::nint(v[2]) == 0)
    refuse_line(run, "Reflection whose indices after the transformation are 0 0 0 (" + brtl::short_number(v[0]) + " " +
                         brtl::short_number(v[1]) + " " + brtl::short_number(v[2]) + "), which is no reflection");
  if (!std::isfinite(in) || !std::isfinite(sg)) refuse_line(run, "Reflection intensity or sigma not finite");
  if (!(std::fabs(in) < max_intensity && std::fabs(sg) < max_intensity))
    refuse_line(run, "Reflection intensity or sigma beyond 1e8, more than the merged file holds");
  Reflection_Store& s = run.store;
  const int e = next_entry(run);
  const auto i = static_cast<std::size_t>(e);
  s.h[i] = v;
  s.inten[i] = in;
  s.sigma[i] = sg;
  s.tth[i] = tth;
  ++s.n;
  return e;
}

void need_cell_wave(const Run_State& run, bool wave) {
  if (!run.job.cell_given) {
    Console("  => UNIT CELL not GIVEN! Modify your input file.");
    Fatal();
  }
  if (wave && !run.job.wave_given) {
    Console("  => WAVELENGTH not GIVEN! Modify your input file.");
    Fatal();
  }
}

// Whether a text holds a word that reads as a number.
bool holds_number(std::string_view text) {
  std::string w;
  for (std::size_t p = 0; p <= text.size(); ++p) {
    const char c = p < text.size() ? text[p] : ' ';
    if (c == ' ' || c == '\t' || c == ',') {
      float x = 0;
      if (!w.empty() && F::read_list(w, {x}) == F::read_ok) return true;
      w.clear();
    } else {
      w += c;
    }
  }
  return false;
}

// A line that the layout (a format, or "" for the free format) cannot read
// ends the data only when it holds no number and no line after it does (a
// trailer); otherwise the reflections from there on would be lost without a
// word, and the line is refused with its number.
// The line just read ends the data: a line holding numbers after it is
// refused with `why`, named by that line.
void refuse_data_after(Run_State& run, int unit, const std::string& why) {
  const int at = run.data_line;
  const std::string text = run.data_text;
  std::string after;
  while (read_rec(run, unit, after) == U::io_ok)
    if (holds_number(after)) {
      run.data_line = at;
      run.data_text = text;
      refuse_line(run, why);
    }
}

// The reader's reason for a line its layout did not read ("the number
// '4294967297' runs past its columns 9-12"), after the text of the fault.
std::string with_read_refusal(std::string what) {
  if (const F::Read_Refusal& r = F::last_read_refusal(); r.why != F::Read_Refusal::Why::none) what += ": " + r.text();
  return what;
}

void refuse_column_tab(const Run_State& run, std::string_view line);

void end_of_data(Run_State& run, int unit, std::string_view line, std::string_view layout) {
  // A tab that moved the fields is told as such (a word then runs past its field).
  if (F::last_read_refusal().why == F::Read_Refusal::Why::runs_past) refuse_column_tab(run, line);
  const std::string why =
      with_read_refusal(layout.empty() ? std::string("Reflection line that cannot be read")
                                       : "Reflection line that cannot be read with the layout " + std::string(layout));
  if (holds_number(line)) refuse_line(run, why);
  refuse_data_after(run, unit, why + ", with data after it");
}

// Indices 0 0 0 are no reflection (nothing is diffracted there, and a
// reader of the merged file takes such a line for the end of its data).  A
// line of zeros (intensity and sigma 0 too) ends the data, as in a SHELX
// file; any other is refused with its line (a line whose columns moved, a
// damaged index, or a file read with a layout not its own, reads so;
// `layout`: the fixed layout read with, if any).  True when the data end
// here.
bool zero_indices(Run_State& run, const Vec3f& v, float in, float sg, std::string_view layout = {}) {
  if (v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f) return false;
  if (in != 0.0f || sg != 0.0f)
    refuse_line(run, "Reflection read as indices 0 0 0" +
                         (layout.empty() ? std::string() : " with the layout " + std::string(layout)) +
                         ", which is no reflection");
  return true;
}

// The same, where numbers after the line of zeros are refused (a SHELX
// file's text after its zero line is none of its data).
bool zero_indices_end(Run_State& run, int unit, const Vec3f& v, float in, float sg, std::string_view layout = {}) {
  if (!zero_indices(run, v, in, sg, layout)) return false;
  refuse_data_after(run, unit, "Line of indices 0 0 0 ending the data, with data after it");
  return true;
}

// Free-format record: as many numbers as needed, over further lines (`line`
// and `text` are the caller's, kept from record to record).  The data end
// at the end of the file or at a line that cannot be read and holds no
// number, with no number after it.  A record cut by the end of the file and
// a line that fails with numbers in it or after it are refused with the line.
bool read_free(Run_State& run, int unit, std::initializer_list<F::In> items, std::string& line, std::string& text) {
  if (read_rec(run, unit, line) != U::io_ok) return false;
  // A record on one line (the usual case) is read from the line itself.
  int st = F::read_list(line, items);
  if (st == F::read_ok) return true;
  text = line;
  for (;;) {
    if (st != F::read_eof) {
      end_of_data(run, unit, text, "");
      return false;
    }
    if (read_rec(run, unit, line) != U::io_ok) {
      if (holds_number(text)) refuse_line(run, "Reflection record cut short: no intensity or sigma");
      return false;
    }
    text += ' ';
    text += line;
    st = F::read_list(text, items);
    if (st == F::read_ok) return true;
  }
}

// Types 0 and 10: h k l, intensity, sigma (and the domain code).
// A line read by column: a tab written for blanks moves every field after
// it (the line still reads, its values from other columns), so the line is
// refused with its place.
void refuse_column_tab(const Run_State& run, std::string_view line) {
  if (const std::string_view w = brtl::bounds::column_tab(line); !w.empty()) {
    Console(" => " + brtl::bounds::tab_refusal(brtl::trim_right(run.job.input_file), run.data_line, w) +
            ", the fields are read by column");
    Fatal();
  }
}

// The file's last line, without its line end (a copy or a download broken
// off), that ends inside one of the fields the layout reads (`field_ends`,
// their last columns) or short of `filled`, the columns the records before
// it fill, is a record cut short: refused with its line.  Its blank fields
// read as zeros (an intensity "60.0000" cut to "6" read 0.06, the fragment
// "  " read as the end line).
void refuse_cut_record(const Run_State& run, int unit, const std::string& line,
                       std::initializer_list<std::size_t> field_ends, std::size_t filled) {
  if (U::last_line_unended(unit) && U::cut_record_end(line, field_ends, filled) != 0)
    refuse_line(run, "Reflection line cut short: " + U::cut_record_told(line, field_ends, filled));
}

// The columns a record fills, for the cut of the next one.
std::size_t record_width(const std::string& line) { return brtl::trim_right(line).size(); }

// A layout whose data end at an end line (SHELX's h = k = l = 0, the .col's
// numor 0), read to the end of a file without it: the file may have been
// cut short (a broken download), its last reflections lost, which is said
// with the file and its last line.  The reflections read are kept.
void tell_end_line_missing(const Run_State& run, const char* end) {
  if (run.store.n == 0) return;
  Console(" => " + brtl::bounds::at_line(brtl::trim_right(run.job.input_file), run.data_line) +
          ": the file ends without its end line (" + end + "): it may be cut short");
}

void read_shelx(Run_State& run, int unit, bool hklf5) {
  need_cell_wave(run, true);
  Reflection_Store& s = run.store;
  std::string line;
  bool ended = false;  // by the end line, or a line after the data
  std::size_t filled = 0;
  while (read_rec(run, unit, line) == U::io_ok) {
    int h = 0, k = 0, l = 0, dc = 0;
    float in = 0, sg = 0;
    const int st = hklf5 ? F::read(line, "(3i4,2f8.2,i4)", {h, k, l, in, sg, dc})
                         : F::read(line, "(3i4,2f8.2)", {h, k, l, in, sg});
    if (st != F::read_ok) {
      end_of_data(run, unit, line, hklf5 ? "(3i4,2f8.2,i4)" : "(3i4,2f8.2)");
      ended = true;
      break;
    }
    refuse_column_tab(run, line);
    // An end line is one whose three index fields are whole (12 columns,
    // or a line end after them); a reflection line its fields.
    if (h == 0 && k == 0 && l == 0)
      refuse_cut_record(run, unit, line, {}, 12);
    else if (hklf5)
      refuse_cut_record(run, unit, line, {4, 8, 12, 20, 28, 32}, filled);
    else
      refuse_cut_record(run, unit, line, {4, 8, 12, 20, 28}, filled);
    filled = std::max(filled, record_width(line));
    if (zero_indices(run, Vec3f{static_cast<float>(h), static_cast<float>(k), static_cast<float>(l)}, in, sg,
                     hklf5 ? "(3i4,2f8.2,i4)" : "(3i4,2f8.2)")) {
      ended = true;
      break;
    }
    // A record that ends before its sigma field is a cut line, not a
    // reflection of intensity and sigma zero.
    if (brtl::trim_right(line).size() <= 20) refuse_line(run, "Reflection line cut short: no intensity or sigma");
    const Vec3f v = integer_indices(run, h, k, l);
    guard_sqrt(in, sg);
    const auto e = static_cast<std::size_t>(store_entry(run, v, in, sg, two_theta(run, v, run.job.wave)));
    if (hklf5) {
      s.ih[e] = {brtl::int_trunc(v[0]), brtl::int_trunc(v[1]), brtl::int_trunc(v[2])};
      s.domain[e] = dc;
    }
  }
  if (!ended) tell_end_line_missing(run, "h = k = l = 0");
}

void read_free_format(Run_State& run, int unit) {
  need_cell_wave(run, true);
  std::string line, text;
  for (;;) {
    float hh[3] = {}, in = 0, sg = 0;
    if (!read_free(run, unit, {std::span<float>(hh, 3), in, sg}, line, text)) break;
    Vec3f v{hh[0], hh[1], hh[2]};
    if (!treat_real_indices(run, v, 1)) continue;
    if (zero_indices_end(run, unit, v, in, sg)) break;
    guard_sqrt(in, sg);
    store_entry(run, v, in, sg, two_theta(run, v, run.job.wave));
  }
}

// Layouts with numor, real or integer indices, intensity, sigma and angles.
// `fmt` holds the items in the order: numor, h, k, l, intensity, sigma,
// then the angles as the layout gives them.
struct Fixed_Layout {
  const char* fmt;
  bool integer_hkl;
  bool has_tth;     // two-theta of the file before angles 2, 3, 4
  bool needs;       // cell and wavelength needed, two-theta always computed
  bool two_lines;   // type 2: a second line per reflection
  bool end_numor0;  // type 4
};

void read_fixed(Run_State& run, int unit, const Fixed_Layout& lay, int type) {
  if (lay.needs) need_cell_wave(run, true);
  Reflection_Store& s = run.store;
  const bool compute = lay.needs || (run.job.cell_given && run.job.wave_given);
  std::string line, second;
  bool ended = false;  // by the end line (type 4), or a line after the data
  std::size_t filled = 0;  // (a second line of type 2 is not read)
  while (read_rec(run, unit, line) == U::io_ok) {
    int numor = 0, ih[3] = {};
    float rh[3] = {}, in = 0, sg = 0, t = 0, a[3] = {};
    int st;
    if (lay.integer_hkl)
      st = F::read(line, lay.fmt, {numor, std::span<int>(ih, 3), in, sg, t, std::span<float>(a, 3)});
    else if (lay.has_tth)
      st = F::read(line, lay.fmt, {numor, std::span<float>(rh, 3), in, sg, t, std::span<float>(a, 3)});
    else
      st = F::read(line, lay.fmt, {numor, std::span<float>(rh, 3), in, sg, std::span<float>(a, 3)});
    if (st != F::read_ok) {
      end_of_data(run, unit, line, lay.fmt);
      ended = true;
      break;
    }
    refuse_column_tab(run, line);
    if (lay.end_numor0 && numor == 0) {
      // (the end line's numor field whole: six columns)
      refuse_cut_record(run, unit, line, {}, 6);
      ended = true;
      break;
    }
    refuse_cut_record(run, unit, line, {}, filled);
    filled = std::max(filled, record_width(line));
    bool last = false;
    if (lay.two_lines && read_rec(run, unit, second) != U::io_ok) last = true;

    Vec3f v{};
    bool keep = true;
    if (lay.integer_hkl)
      v = integer_indices(run, ih[0], ih[1], ih[2]);
    else {
      v = {rh[0], rh[1], rh[2]};
      keep = treat_real_indices(run, v, type);
    }
    if (keep && zero_indices_end(run, unit, v, in, sg, lay.fmt)) {
      ended = true;
      break;
    }
    if (keep) {
      check_angles(run, {t, a[0], a[1], a[2]});
      guard_fixed(in, sg);
      const auto e =
          static_cast<std::size_t>(store_entry(run, v, in, sg, compute ? two_theta(run, v, run.job.wave) : t));
      s.numor[e] = numor;
      s.ang[e] = {a[0], a[1], a[2]};
    }
    if (last) break;
  }
  if (lay.end_numor0 && !ended) tell_end_line_missing(run, "numor 0");
}

// Whether a format holds a data descriptor (i, f, e, d, g) outside its
// quoted texts: "()" reads every record as zeros.
bool has_data_descriptor(std::string_view fmt) {
  char quote = 0;
  for (char c : fmt) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l == 'i' || l == 'f' || l == 'e' || l == 'd' || l == 'g') return true;
  }
  return false;
}

// Type 3: the suite's own .int layout.
void read_int_file(Run_State& run, int unit) {
  Reflection_Store& s = run.store;
  std::string line;
  if (read_rec(run, unit, line) != U::io_ok) return;
  if (read_rec(run, unit, line) != U::io_ok) return;
  run.format_text = std::string(brtl::trim(line));
  run.line_buffer = line;
  // The format line must read the items of a reflection.
  if (!F::check_format(run.format_text).empty() || !has_data_descriptor(run.format_text))
    refuse_line(run, "Format line of the .int file that reads no reflection");
  if (read_rec(run, unit, line) != U::io_ok) return;
  float w = 0;
  // A number spoilt by a character pasted from a document ("l.54056",
  // "1.54056 Å") is refused with the reason: one that began no number kept
  // the job's wavelength without a word.
  if (const std::string why = brtl::bounds::pasted_in_number(line); !why.empty())
    refuse_line(run, "Wavelength line of the .int file: " + why);
  const int rc = F::read_list(line, {w});
  if (rc == F::read_ok) {
    // 0 for a file without a wavelength; written back in an f9.5 field.
    if (!brtl::bounds::within(w, 0.0, brtl::bounds::max_wavelength))
      refuse_line(run, "Wavelength of the .int file beyond 0-100 A");
    run.job.wave = w;
  } else if (F::read_refused(rc) && brtl::begins_like_number(line)) {
    // "1.54056abc 0 0" kept the job's wavelength without a word.
    refuse_line(run, "Wavelength line of the .int file that holds a word that is no number");
  }
  const bool compute = run.job.cell_given && run.job.wave_given;
  std::size_t filled = 0;
  while (read_rec(run, unit, line) == U::io_ok) {
    int hkl[3] = {}, dummy = 0;
    float in = 0, sg = 0, t = 0, a[3] = {};
    if (F::read(line, run.format_text, {std::span<int>(hkl, 3), in, sg, dummy, t, std::span<float>(a, 3)}) !=
        F::read_ok) {
      // A line holding numbers that its format cannot read (a field of
      // asterisks) is a reflection lost: refused.  A trailer ends the data.
      if (F::last_read_refusal().why == F::Read_Refusal::Why::runs_past) refuse_column_tab(run, line);
      if (holds_number(line)) refuse_line(run, with_read_refusal("Reflection line that cannot be read"));
      break;
    }
    refuse_column_tab(run, line);
    refuse_cut_record(run, unit, line, {}, filled);
    filled = std::max(filled, record_width(line));
    const Vec3f v = integer_indices(run, hkl[0], hkl[1], hkl[2]);
    if (zero_indices_end(run, unit, v, in, sg)) break;
    check_angles(run, {t, a[0], a[1], a[2]});
    guard_fixed(in, sg);
    const auto e = static_cast<std::size_t>(store_entry(run, v, in, sg, compute ? two_theta(run, v, run.job.wave) : t));
    s.ang[e] = {a[0], a[1], a[2]};
  }
}

// Type 5: the format follows the columns of the first line.
void read_col_real(Run_State& run, int unit) {
  std::string line;
  if (read_rec(run, unit, line) != U::io_ok) return;
  run.line_buffer = line;
  // A tab written for blanks moves the columns the format is made from
  // (another format, the reflections read from other columns, or none).
  refuse_column_tab(run, line);
  std::string fmt;
  const auto ch = [&](std::size_t pos) { return pos <= line.size() ? line[pos - 1] : ' '; };
  if (ch(10) != '.') {
    const std::size_t p = line.find('.');
    const std::size_t q = p == std::string::npos ? std::string::npos : line.find('.', p + 1);
    if (p == std::string::npos || q == std::string::npos) return;
    const int pos = static_cast<int>(p) + 1;
    const int w = static_cast<int>(q - p);
    const int d = w - pos + 6;
    if (w <= 0 || w > 99 || d < 0 || d > 9) return;
    fmt = "(i6,3f" + std::to_string(w) + "." + std::to_string(d) + ",2f10.2,4f8.2)";
    Console(" => Will use format " + fmt);
  } else if (ch(16) != '.') {
    fmt = "(i6,3f7.3,2f10.2,4f8.2)";
  } else {
    fmt = "(i6,3f6.2,f8.0,f4.0,4f8.2)";
  }
  run.format_text = fmt;
  U::rewind(unit);
  run.data_line = 0;
  const Fixed_Layout lay{run.format_text.c_str(), false, true, false, false, false};
  read_fixed(run, unit, lay, 5);
}

// Type 7: data prepared from SXD runs; the head goes to the .int file.
void read_sxd(Run_State& run, int unit) {
  need_cell_wave(run, false);
  Reflection_Store& s = run.store;
  std::string line;
  auto copy = [&](const std::string& l) {
    if (run.iint >= 0) U::write_line(run.iint, l);
  };
  // The head's title and comments are free text, not judged as numbers.
  auto copy_text = [&](const std::string& l) {
    if (run.iint >= 0) U::write_text_line(run.iint, l);
  };
  for (;;) {
    if (read_rec(run, unit, line) != U::io_ok) return;
    run.line_buffer = line;
    if (!line.empty() && line[0] == '(') {
      copy(line);
      break;
    }
    copy_text(line);
  }
  run.format_text = std::string(brtl::trim_right(line));
  if (run.format_text.size() > 50) run.format_text.resize(50);
  if (read_rec(run, unit, line) != U::io_ok) return;
  run.line_buffer = line;
  copy(line);
  const bool kv = run.job.k_given;
  if (kv) {
    if (read_rec(run, unit, line) != U::io_ok) return;
    run.line_buffer = line;
    copy(line);
    int nv = 0;
    if (F::read_list(line, {nv}) != F::read_ok) nv = 0;
    if (nv > 48) {
      Console(" => Too many propagation vectors in the head of the file " +
              std::string(brtl::trim_right(run.job.input_file)) + ": " + std::to_string(nv) + " (at most 48)");
      Fatal();
    }
    run.kvec_table.assign(static_cast<std::size_t>(std::max(nv, 0)), Vec3f{});
    for (int i = 0; i < nv; ++i) {
      if (read_rec(run, unit, line) != U::io_ok) return;
      run.line_buffer = line;
      copy(line);
      int idum = 0;
      float kk[3] = {};
      if (F::read_list(line, {idum, std::span<float>(kk, 3)}) == F::read_ok)
        run.kvec_table[static_cast<std::size_t>(i)] = {kk[0], kk[1], kk[2]};
    }
    run.real_indices = true;
  }
  std::size_t filled = 0;
  while (read_rec(run, unit, line) == U::io_ok) {
    run.line_buffer = line;
    if (!line.empty() && (line[0] == '#' || line[0] == '!')) {
      copy_text(line);
      continue;
    }
    int hkl[3] = {}, iv = 0, cod = 0;
    float in = 0, sg = 0, lam = 0, t = 0, ab = 0, tb = 0;
    int st;
    if (kv)
      st = F::read(line, run.format_text, {std::span<int>(hkl, 3), iv, in, sg, cod, lam, t, ab, tb});
    else
      st = F::read(line, run.format_text, {std::span<int>(hkl, 3), in, sg, cod, lam, t, ab, tb});
    if (st != F::read_ok) {
      end_of_data(run, unit, line, run.format_text);
      break;
    }
    refuse_column_tab(run, line);
    refuse_cut_record(run, unit, line, {}, filled);
    filled = std::max(filled, record_width(line));
    if (hkl[0] == 0 && hkl[1] == 0 && hkl[2] == 0 && (!kv || iv == 0)) break;
    Vec3f v{static_cast<float>(hkl[0]), static_cast<float>(hkl[1]), static_cast<float>(hkl[2])};
    if (kv && iv >= 1 && iv <= static_cast<int>(run.kvec_table.size()))
      for (int c = 0; c < 3; ++c) v[c] += run.kvec_table[static_cast<std::size_t>(iv - 1)][c];
    check_finite(run, {lam, t, ab, tb});
    // The merged file writes these values back in the file's own format: one
    // that was read but does not fit its field there (1.E5 in an f10.4
    // field, an exponent in a fixed field) is refused with its line.
    {
      const std::string back =
          kv ? F::format_line(run.format_text, {hkl[0], hkl[1], hkl[2], iv, in, sg, cod, lam, t, ab, tb})
             : F::format_line(run.format_text, {hkl[0], hkl[1], hkl[2], in, sg, cod, lam, t, ab, tb});
      if (back.find('*') != std::string::npos) refuse_line(run, "Reflection value too wide for its field of the file's format");
    }
    guard_sqrt(in, sg);
    const float stl = BRTL_Reflections_Utilities::hs_r(run.job.m_given ? brtl::matmul(run.job.M, v) : v, run.job.cell);
    const auto e = static_cast<std::size_t>(store_entry(run, v, in, sg, stl));
    s.ivk[e] = iv;
    s.code[e] = cod;
    s.lambda[e] = lam;
    s.tth_file[e] = t;
    s.absorp[e] = ab;
    s.tbar[e] = tb;
  }
}

// Type 8: flipping ratios.
void read_flipping(Run_State& run, int unit) {
  need_cell_wave(run, true);
  Reflection_Store& s = run.store;
  std::string line;
  std::size_t filled = 0;
  while (read_rec(run, unit, line) == U::io_ok) {
    int numor = 0;
    float rh[3] = {}, om = 0, ga = 0, nu = 0, r = 0, sr = 0;
    if (F::read(line, "(i8,6f8.3,2f10.2)", {numor, std::span<float>(rh, 3), om, ga, nu, r, sr}) != F::read_ok) {
      end_of_data(run, unit, line, "(i8,6f8.3,2f10.2)");
      break;
    }
    refuse_column_tab(run, line);
    refuse_cut_record(run, unit, line, {}, filled);
    filled = std::max(filled, record_width(line));
    Vec3f v{rh[0], rh[1], rh[2]};
    if (!treat_real_indices(run, v, 8)) continue;
    // (a blank line reads as zeros: it was kept as a reflection 0 0 0)
    if (zero_indices_end(run, unit, v, r, sr, "(i8,6f8.3,2f10.2)")) break;
    check_angles(run, {om, ga, nu});
    // The merged file writes the ratio and its sigma in f10.6 fields.
    if (!(std::fabs(r) < max_flipping_ratio && std::fabs(sr) < max_flipping_ratio))
      refuse_line(run, "Flipping ratio or its sigma beyond +-1000");
    guard_fixed(r, sr);
    const auto e = static_cast<std::size_t>(store_entry(run, v, r, sr, two_theta(run, v, run.job.wave)));
    s.numor[e] = numor;
    s.ang[e] = {om, nu, ga};
  }
}

}  // namespace

// Reflections the store has room for before it first grows.
constexpr std::size_t initial_room = 400000;

void Reflection_Store::add_one() {
  for_each_array([](auto& v) { v.emplace_back(); });
}

void Reflection_Store::grow_to(std::size_t count) {
  for_each_array([count](auto& v) { v.resize(count); });
}

void Reflection_Store::truncate(int count) {
  for_each_array([count](auto& v) { v.resize(static_cast<std::size_t>(count)); });
}

void Read_Reflections(Run_State& run, int unit) {
  const int type = run.job.hkl_type;
  run.store.use_layout(type);
  // Room for the reflections of a usual file from the start: the arrays do
  // not move while they fill (the pages of the room not used are never
  // touched); a larger file grows them further.
  run.store.for_each_array([](auto& v) { v.reserve(initial_room); });
  switch (type) {
    case 0:
      read_shelx(run, unit, false);
      break;
    case 1:
      read_free_format(run, unit);
      break;
    case 2:
      run.line_buffer = "(i6,3f7.3,2f10.2,3f8.2)";
      read_fixed(run, unit, {"(i6,3f7.3,2f10.2,3f8.2)", false, false, true, true, false}, 2);
      break;
    case 3:
      read_int_file(run, unit);
      break;
    case 4:
      read_fixed(run, unit, {"(i6,3i4,2f10.2,4f8.2)", true, true, false, false, true}, 4);
      break;
    case 5:
      read_col_real(run, unit);
      break;
    case 6:
      read_fixed(run, unit, {"(i4,3f6.2,2f10.2,4f8.2)", false, true, false, false, false}, 6);
      break;
    case 7:
      read_sxd(run, unit);
      break;
    case 8:
      run.line_buffer = "(i8,6f8.3,2f10.2)";
      read_flipping(run, unit);
      break;
    case 9:
      read_fixed(run, unit, {"(i6,3f10.4,2f10.2,4f8.2)", false, true, false, false, false}, 9);
      break;
    case 10:
      read_shelx(run, unit, true);
      break;
    default:
      break;
  }
  run.store.truncate(run.store.n);
  // A count wider than its six columns is written whole.
  Console(" => Total number of reflections read: " + F::whole_field_i(run.store.n, 6));
  if (run.store.n < 3) {
    Console(" => The number of reflections is TOO LOW! ... there is a problem!");
    Console(" => Last read line: " + std::string(brtl::trim_right(run.line_buffer)));
    Fatal();
  }
}

void Order_Reflections(Run_State& run) {
  Reflection_Store& s = run.store;
  const int n = s.n;
  std::vector<int> idx(static_cast<std::size_t>(n));
  MG::sort_r(s.tth, n, idx);
  // sort_r gives 1-based positions.
  for (int& i : idx) --i;
  // Each array is copied to one scratch buffer and gathered back in the new
  // order, in its own storage.
  std::vector<unsigned char> scratch;
  const auto permute = [&](auto& v) {
    using T = typename std::decay_t<decltype(v)>::value_type;
    static_assert(std::is_trivially_copyable_v<T>);
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
    v.resize(static_cast<std::size_t>(n));
    scratch.resize(std::max(scratch.size(), bytes));
    std::memcpy(scratch.data(), v.data(), bytes);
    const unsigned char* old = scratch.data();
    for (int i = 0; i < n; ++i)
      std::memcpy(&v[static_cast<std::size_t>(i)], old + static_cast<std::size_t>(idx[static_cast<std::size_t>(i)]) * sizeof(T),
                  sizeof(T));
  };
  s.for_each_array(permute);
  if (!run.quiet) Console(" => Reflections ordered by ascending two-theta O.K.!");
}

}  // namespace TRIMMEL
