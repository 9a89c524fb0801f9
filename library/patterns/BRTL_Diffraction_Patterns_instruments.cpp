// Fixed-column and free-form formats of neutron and X-ray powder
// diffractometers: multi-counter, old Kestrel, NLS, Merlin and Peregrine,
// Gannet, DMC and HRPT.  All have points on an equidistant 2theta grid.
//
// The values of a file are gathered before the record is sized, so that a
// count written in a file sizes nothing that the file does not hold.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_lines.h"
#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_bounds.h"

namespace BRTL_Diffraction_Patterns {

namespace {

namespace f = brtl::fmt;

const char* kInstr = " Error in Intensity file, check your instr parameter!";
const char* kInstr2 = " Error in  Intensity file, check your instr parameter!";
const char* kPoints = " Error in Intensity file, Number of points negative or zero!";

constexpr std::size_t kReserve = std::size_t{1} << 20;

void zero_header(DIFFRACTION_PATTERN_TYPE& p) { p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f; }

// Number of points of a range: int((last - first) / step + add); 0 when it
// is no count, max_pattern_points + 1 when it is too large.
int points_of(float first, float step, float last, double add) {
  const double v = (static_cast<double>(last) - first) / step + add;
  if (!std::isfinite(v) || v < 1.0) return 0;
  if (v > static_cast<double>(max_pattern_points)) return max_pattern_points + 1;
  return static_cast<int>(v);
}

// Reads `need` pairs (cell count of 2 columns, intensity of `w` columns),
// ten pairs a line; false with the line at fault in `in` (a tab among the
// `columns` columns of the fields is told by in.fail).
bool read_pairs(text::Lines& in, std::size_t need, const char* fmt, std::size_t columns, std::vector<int>& cnt,
                std::vector<float>& y) {
  std::string line;
  int c[10];
  float v[10];
  std::vector<f::In> items;
  for (int k = 0; k < 10; ++k) {
    items.emplace_back(c[k]);
    items.emplace_back(v[k]);
  }
  while (y.size() < need) {
    if (!in.next(line)) return false;
    std::fill(c, c + 10, 0);
    std::fill(v, v + 10, 0.0f);
    if (in.column_tab(line, columns) || f::read(line, fmt, items) != f::read_ok) return false;
    // The file's last line, unended, whose text stops inside a pair (a
    // count "1703" cut to "17"): a record cut short, refused with its line.
    const std::size_t pair = columns / 10, text = text::right_trim(line).size();
    if (in.unended() && text % pair != 0 && text < pair * std::min<std::size_t>(10, need - y.size())) return false;
    for (int k = 0; k < 10 && y.size() < need; ++k) {
      cnt.push_back(c[k]);
      y.push_back(v[k]);
    }
  }
  return true;
}

// Reads `need` reals ten to a line in 8-column fields.  At the end of the
// file `eof` is set and false returned; a field that cannot be read, or a
// tab among the fields, gives false with `eof` clear.  The file's last
// line, unended, gives only its whole fields (one its end cuts, "  1703.0"
// cut to "  170", or leaves out is no value) and ends the values as the
// end of the file does.
bool read_tens(text::Lines& in, std::size_t need, std::vector<float>& y, bool& eof) {
  std::string line;
  float v[10];
  eof = false;
  while (y.size() < need) {
    if (!in.next(line)) {
      eof = true;
      return false;
    }
    std::fill(v, v + 10, 0.0f);
    if (in.column_tab(line, 80) || f::read(line, "(10f8.0)", {std::span<float>(v, 10)}) != f::read_ok) return false;
    const bool cut = in.unended();
    const std::size_t whole = cut ? std::min<std::size_t>(10, text::right_trim(line).size() / 8) : 10;
    for (std::size_t k = 0; k < whole && y.size() < need; ++k) y.push_back(v[k]);
    if (cut && y.size() < need) {
      eof = true;
      return false;
    }
  }
  return true;
}

// Reals in free form from the next lines, as one list-directed read: it
// starts on a new line and takes as many lines as it needs.
bool read_free(text::Lines& in, std::size_t need, std::vector<float>& v, std::string* first = nullptr) {
  v.clear();
  v.reserve(std::min(need, kReserve));
  text::RealScanner sc(v, need);
  std::string line;
  bool use_first = first != nullptr;
  while (!sc.full()) {
    if (use_first) {
      line = *first;
      use_first = false;
    } else if (!in.next(line)) {
      return false;
    }
    // (a number written with a decimal comma would be two)
    if (!brtl::bounds::decimal_comma_among(line).empty() || !sc.feed(line)) return false;
    if (sc.ended()) return false;
  }
  return true;
}

// Sizes the record for the points gathered and moves them in.
bool size_for(DIFFRACTION_PATTERN_TYPE& p, std::vector<float>& y) {
  Allocate_Diffraction_Pattern(p, static_cast<std::int32_t>(y.size()));
  if (err_diffpatt) return false;
  p.Y = std::move(y);
  return true;
}

void grid(DIFFRACTION_PATTERN_TYPE& p) {
  for (std::size_t i = 0; i < p.X.size(); ++i) p.X[i] = p.X_Min + static_cast<float>(i) * p.Step;
}

}  // namespace

// ---------------------------------------------------------- multi-counter

void Read_Pattern_Multicounter(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  zero_header(p);
  text::Lines in(unit);
  std::string line;
  if (!in.next(line)) return in.fail(kInstr);
  p.Title = line;
  float mon1 = 0.0f, mon2 = 0.0f;
  // The step, first angle and monitors by column too.
  if (!in.next(line) || in.column_tab(line, 24) || f::read(line, "(16x,f8.3)", {p.Step}) != f::read_ok)
    return in.fail(kInstr);
  if (!in.next(line) || in.column_tab(line, 8) || f::read(line, "(f8.3)", {p.X_Min}) != f::read_ok)
    return in.fail(kInstr);
  if (!in.next(line) || in.column_tab(line, 16) || f::read(line, "(2f8.0)", {mon1, mon2}) != f::read_ok)
    return in.fail(kInstr);
  p.Monitor = mon1;
  const float factor = mon2 >= 1.0f ? mon1 / mon2 : 1.0f;
  // Enough ten-point lines for 180 degrees.
  const double per = 18.0 / static_cast<double>(p.Step);
  const int lines = std::isfinite(per) && per > 0.0 ? std::min(brtl::nint(per), max_pattern_points / 10 + 1) : 0;
  if (lines <= 0) return text::fail(kPoints);
  std::vector<int> cnt;
  std::vector<float> y;
  cnt.reserve(kReserve);
  y.reserve(kReserve);
  // The data lines up to the line whose first intensity is -1000; that
  // line closes the data and is not kept, every line before it is.
  bool closed = false;
  for (int k = 0; k < lines && !closed; ++k) {
    const std::size_t at = y.size();
    if (!read_pairs(in, at + 10, "(10(i2,f6.0))", 80, cnt, y)) return in.fail(kInstr);
    if (std::fabs(y[at] + 1000.0f) < 0.001f) {
      closed = true;
      cnt.resize(at);
      y.resize(at);
    }
  }
  if (y.empty()) return in.fail(kPoints);
  if (!size_for(p, y)) return;
  p.X_Max = p.X_Min + static_cast<float>(p.Npts - 1) * p.Step;
  grid(p);
  for (std::size_t i = 0; i < p.Y.size(); ++i) {
    const int c = cnt[i] == 0 ? 1 : cnt[i];
    p.Sigma[i] = factor * std::fabs(p.Y[i]) / static_cast<float>(c);
  }
  set_y_limits(p);
}

// ------------------------------------------------------------ old Kestrel

void Read_Pattern_Old_Kestrel(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  zero_header(p);
  text::Lines in(unit);
  std::string line;
  std::vector<float> v;
  if (!in.next(line) || !text::reals(line, 3, v)) return in.fail(kInstr);
  p.X_Min = v[0];
  p.Step = v[1];
  p.X_Max = v[2];
  p.Title = " No title: data format -> old Kestrel";
  const int n = points_of(p.X_Min, p.Step, p.X_Max, 1.5);
  if (n < 1) return text::fail(kPoints);
  if (n > max_pattern_points) return text::fail(" Error in Intensity file, too many points");
  std::vector<int> cnt;
  std::vector<float> y;
  cnt.reserve(std::min<std::size_t>(n, kReserve));
  y.reserve(std::min<std::size_t>(n, kReserve));
  if (!read_pairs(in, static_cast<std::size_t>(n), "(10(i2,f6.0))", 80, cnt, y)) return in.fail(kInstr);
  if (!size_for(p, y)) return;
  grid(p);
  for (std::size_t i = 0; i < p.Y.size(); ++i) {
    const int c = cnt[i] == 0 ? 1 : cnt[i];
    p.Sigma[i] = std::fabs(p.Y[i]) / static_cast<float>(c);
  }
  set_y_limits(p);
}

// -------------------------------------------------------------------- NLS

void Read_Pattern_Nls(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  zero_header(p);
  text::Lines in(unit);
  std::string line;
  if (!in.next(line)) return in.fail(kInstr2);
  p.Title = std::string_view(line).substr(0, std::min<std::size_t>(132, line.size()));
  while (!line.empty() && line[0] == '!')
    if (!in.next(line)) return in.fail(kInstr2);
  std::vector<float> v;
  if (!text::reals(line, 3, v)) return in.fail(kInstr2);
  p.X_Min = v[0];
  p.Step = v[1];
  p.X_Max = v[2];
  const int n = points_of(p.X_Min, p.Step, p.X_Max, 1.5);
  if (n < 1) return text::fail(kPoints);
  if (n > max_pattern_points) return text::fail(" Error in Intensity file, too many points");
  // Blocks of ten intensities and their ten deviations; the last block
  // holds what remains.
  const std::size_t need = static_cast<std::size_t>(n);
  std::vector<float> y, s;
  y.reserve(std::min(need, kReserve));
  s.reserve(std::min(need, kReserve));
  bool eof = false;
  while (y.size() < need) {
    const std::size_t want = std::min(need, y.size() + 10);
    if (!read_tens(in, want, y, eof))
      return in.fail(" Error in (NLS) Intensity file, check your instr parameter!1");
    if (!read_tens(in, want, s, eof))
      return in.fail(" Error in (NLS) Intensity file, check your instr parameter!2");
  }
  if (!size_for(p, y)) return;
  grid(p);
  p.Sigma = std::move(s);
  p.Sigma[0] = p.Sigma[0] * p.Sigma[0];
  for (std::size_t i = 1; i < need; ++i) {
    if (p.Sigma[i] < 0.00001f) p.Sigma[i] = 1.0f;
    p.Sigma[i] = p.Sigma[i] * p.Sigma[i];
  }
  set_y_limits(p);
}

// ---------------------------------------------------- Merlin and Peregrine

void Read_Pattern_Merlin_Peregrine(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  text::Lines in(unit);
  std::string l1, l2, l3, line;
  if (!in.next(l1) || !in.next(l2) || !in.next(l3)) return in.fail(kInstr2);
  auto cut = [](const std::string& s) { return text::right_trim(std::string_view(s).substr(0, std::min<std::size_t>(180, s.size()))); };
  p.Title = std::string(cut(l2)) + " " + std::string(cut(l3));
  float ignored = 0.0f;
  if (!in.next(line) || in.column_tab(line, 112) ||
      f::read(line, "(f13.0,10x,f8.3,45x,4f9.3)", {p.Monitor, p.X_Min, p.Step, p.T_Setting, ignored, p.T_Sample}) !=
          f::read_ok)
    return in.fail(kInstr);
  int n = 0;
  if (!in.next(line) || in.column_tab(line, 4) || f::read(line, "(i4)", {n}) != f::read_ok) return in.fail(kInstr);
  if (n < 1) {
    p.Npts = n;
    return text::fail(kPoints);
  }
  std::vector<int> cnt;
  std::vector<float> y;
  if (!read_pairs(in, static_cast<std::size_t>(n), "(10(i2,f8.0))", 100, cnt, y)) return in.fail(kInstr2);
  // The end marker: one more item after the points.
  if (!in.next_nonblank(line)) return in.fail(kInstr);
  if (!size_for(p, y)) return;
  p.X_Max = p.X_Min + static_cast<float>(p.Npts - 1) * p.Step;
  grid(p);
  for (std::size_t i = 0; i < p.Y.size(); ++i) {
    const int c = cnt[i] <= 0 ? 1 : cnt[i];
    p.Sigma[i] = std::fabs(p.Y[i]) / static_cast<float>(c);
  }
  set_y_limits(p);
}

// ----------------------------------------------------------------- Gannet

void Read_Pattern_Gannet(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  text::Lines in(unit);
  std::string line;
  if (!in.next(line)) return in.fail(kInstr);
  p.Title = line;
  if (!in.next(line) || !in.next(line)) return in.fail(kInstr);
  do {
    if (!in.next(line)) return in.fail(kInstr);
    line = std::string(text::left(line));
  } while (!line.empty() && line[0] == '!');
  // Number of points, sample and set-point temperatures, sigma flag,
  // monitor and second monitor.
  std::vector<std::string> tok;
  for (;;) {
    std::size_t i = 0;
    while (tok.size() < 6) {
      while (i < line.size() && text::is_sep(line[i])) ++i;
      if (i >= line.size()) break;
      std::size_t j = i;
      while (j < line.size() && !text::is_sep(line[j])) ++j;
      tok.push_back(line.substr(i, j - i));
      i = j;
    }
    if (tok.size() == 6) break;
    if (!in.next(line)) return in.fail(kInstr);
  }
  int n = 0, sigflag = 0;
  float tsample = 0, tset = 0, mon = 0, mon2 = 0;
  using BRTL_String_Utilities::detail::read_free_int;
  using BRTL_String_Utilities::detail::read_free_real;
  if (!read_free_int(tok[0], n) || !read_free_real(tok[1], tsample) || !read_free_real(tok[2], tset) ||
      !read_free_int(tok[3], sigflag) || !read_free_real(tok[4], mon) || !read_free_real(tok[5], mon2))
    return in.fail(kInstr);
  p.T_Sample = tsample;
  p.T_Setting = tset;
  p.Monitor = mon;
  if (n < 1) {
    p.Npts = n;
    return text::fail(kPoints);
  }
  if (n > max_pattern_points) return text::fail(" Error in Intensity file, too many points");
  std::vector<float> v, y, s;
  if (!read_free(in, 3, v)) return in.fail(kInstr);
  p.X_Min = v[0];
  p.Step = v[1];
  p.X_Max = v[2];
  const std::size_t need = static_cast<std::size_t>(n);
  if (!read_free(in, need, y)) return in.fail(kInstr);
  if (sigflag != 0 && !read_free(in, need, s)) return in.fail(kInstr);
  if (!size_for(p, y)) return;
  grid(p);
  if (sigflag == 0) {
    const float fac = mon > 1.0f && mon2 > 1.0f ? mon / mon2 : 1.0f;
    for (std::size_t i = 0; i < need; ++i) p.Sigma[i] = fac * p.Y[i];
  } else {
    for (std::size_t i = 0; i < need; ++i) {
      const float q = s[i] * s[i];
      p.Sigma[i] = q < 1.0e-6f ? 1.0f : q;
    }
  }
  set_y_limits(p);
}

// ----------------------------------------------------------- DMC and HRPT

void Read_Pattern_DMC(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  text::Lines in(unit);
  std::string line;
  if (!in.next(line)) return in.fail(" Error in Intensity file (first line), check your instr parameter!");
  p.Title = line;
  zero_header(p);
  if (!in.next(line)) return in.fail(" Error in Intensity file (second line), check your instr parameter!");
  std::vector<float> v;
  if (!read_free(in, 3, v))
    return in.fail(" Error reading 2theta_min,step,2theta_max (third line), check your instr parameter!");
  p.X_Min = v[0];
  p.Step = v[1];
  p.X_Max = v[2];
  const int n = points_of(p.X_Min, p.Step, p.X_Max, 1.005);
  if (n < 20) return text::fail(" Number of points too low! check your instr parameter!");
  if (n > max_pattern_points) return text::fail(" Error in Intensity file, too many points");
  const std::size_t need = static_cast<std::size_t>(n);
  std::vector<float> y, s;
  y.reserve(std::min(need, kReserve));
  bool eof = false;
  // A block cut short by the end of the file keeps the whole points read,
  // said (the missing points would read as zero counts); one that ends
  // before its first point is refused.
  std::size_t points = need;
  auto cut_short = [&](std::size_t read) {
    warn_diffpatt_mess = "the file " + std::string(brtl::trim(brtl::units::file_name(in.unit()))) +
                         " ends at line " + std::to_string(in.count()) + ", as a file cut short: " +
                         std::to_string(read) + " of " + std::to_string(need) + " points read";
    points = read;
  };
  if (!read_tens(in, need, y, eof)) {
    if (!eof || y.empty()) return in.fail(" Error in Intensity file (intensities), check your instr parameter!");
    cut_short(y.size());
  }
  // Standard deviations follow when another line of values does.
  bool sigmas = false;
  if (in.next_nonblank(line)) {
    float probe[10];
    sigmas = f::read(line, "(10f8.0)", {std::span<float>(probe, 10)}) == f::read_ok;
    in.back();
  }
  if (sigmas) {
    s.reserve(std::min(need, kReserve));
    if (!read_tens(in, points, s, eof)) {
      if (!eof || s.empty()) return in.fail(" Error in Intensity file (sigmas), check your instr parameter!");
      cut_short(s.size());
    }
  }
  y.resize(points);
  if (!size_for(p, y)) return;
  if (points < need) p.X_Max = p.X_Min + static_cast<float>(points - 1) * p.Step;
  grid(p);
  for (std::size_t i = 0; i < points; ++i) {
    // Without deviations the variance is the count (its size for a
    // negative count).
    p.Sigma[i] = sigmas ? s[i] * s[i] : std::fabs(p.Y[i]);
  }
  set_y_limits(p);
}

}  // namespace BRTL_Diffraction_Patterns
