// The CSV, UDF and JCAMP-DX text exports of PANalytical diffractometer
// software.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_lines.h"
#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "brtl_format.h"

namespace BRTL_Diffraction_Patterns {

namespace {

// Characters from..to (1-based, inclusive) of a line; empty when out of it.
std::string_view cols(std::string_view l, std::size_t from, std::size_t to) {
  if (from < 1 || from > l.size() || to < from) return {};
  return l.substr(from - 1, std::min(to, l.size()) - from + 1);
}

// The length of a line without trailing blanks.
std::size_t len(std::string_view l) { return text::right_trim(l).size(); }

bool one_real(std::string_view s, float& v) {
  std::vector<float> r;
  if (!text::reals(s, 1, r)) return false;
  v = r[0];
  return true;
}

// The word at which the numbers of a text stop when it begins like a number
// and is none ("0.5000abc"): a value spoilt; "" otherwise.
std::string glued_in(std::string_view s) {
  std::vector<float> v;
  text::RealScanner sc(v, std::string::npos);
  sc.feed(s);
  return sc.glued();
}

void start(DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f;
}

// Sizes the record for the points read and fills it; Sigma = |Y|.
void finish(DIFFRACTION_PATTERN_TYPE& p, std::vector<float>& x, std::vector<float>& y) {
  Allocate_Diffraction_Pattern(p, static_cast<std::int32_t>(y.size()));
  if (err_diffpatt) return;
  p.X = std::move(x);
  p.Y = std::move(y);
  for (std::size_t i = 0; i < p.Y.size(); ++i) p.Sigma[i] = std::fabs(p.Y[i]);
  set_y_limits(p);
}

// A point count computed from a range and a step, 0 when it is no count.
int count_of(double v) {
  if (!std::isfinite(v) || v < 1.0) return 0;
  if (v > static_cast<double>(max_pattern_points)) return max_pattern_points + 1;
  return static_cast<int>(v);
}

}  // namespace

// ------------------------------------------------------------------- CSV

void Read_Pattern_Panalytical_Csv(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  start(p);
  p.Constant_Step = false;
  text::Lines in(unit);
  std::string raw;
  const char* eof = " Error reading a profile CSV-DATA file: end of file";
  for (;;) {
    if (!in.next(raw)) return in.fail(eof);
    if (raw.size() > 180) raw.resize(180);
    std::string_view l = raw;
    const std::size_t L = len(l);
    float v = 0.0f;
    std::vector<float> r;
    // A header value with a word glued to it was passed over (the default
    // kept) without a word.
    for (const std::string_view key : {"K-Alpha1 wavelength", "K-Alpha2 wavelength", "Ratio K-Alpha2/K-Alpha1",
                                       "Data angle range", "Scan step size", "No. of points"})
      if (l.starts_with(key)) {
        const std::string_view value = key.size() + 2 <= L ? l.substr(key.size() + 1, L - key.size() - 1) : "";
        if (const std::string w = glued_in(value); !w.empty())
          return in.fail(" Error reading a profile CSV-DATA file: the value " + brtl::bounds::no_number(w));
      }
    if (l.starts_with("Title 1")) {
      p.Title = cols(l, 8, 180);
    } else if (l.starts_with("K-Alpha1 wavelength")) {
      if (one_real(cols(l, 21, L), v)) p.Wavelengths[0] = v;
    } else if (l.starts_with("K-Alpha2 wavelength")) {
      if (one_real(cols(l, 21, L), v)) p.Wavelengths[1] = v;
    } else if (l.starts_with("Ratio K-Alpha2/K-Alpha1")) {
      if (one_real(cols(l, 25, L), v)) p.Wavelengths[2] = v;
    } else if (l.starts_with("Data angle range")) {
      if (text::reals(cols(l, 18, L), 2, r)) {
        p.X_Min = r[0];
        p.X_Max = r[1];
      }
    } else if (l.starts_with("Scan step size")) {
      if (one_real(cols(l, 16, L), v)) p.Step = v;
    } else if (l.starts_with("No. of points")) {
      int n = 0;
      if (text::ints(cols(l, 15, L), 1, &n)) p.Npts = n;
    } else if (l.starts_with("[Scan points]")) {
      break;
    }
  }
  if (p.Npts <= 0) return text::fail(" Error in (Csv)Intensity file, Number of points negative or zero!");
  // The column titles.
  if (!in.next(raw)) return in.fail(eof);
  const std::size_t n = static_cast<std::size_t>(p.Npts);
  std::vector<float> x, y, r;
  x.reserve(std::min<std::size_t>(n, std::size_t{1} << 20));
  y.reserve(x.capacity());
  // A line that cannot be read, or the end of the file, ends the data.
  while (y.size() < n && in.next(raw)) {
    std::string_view l = raw;
    std::size_t c = l.find(',');
    float a = 0.0f, b = 0.0f;
    // A point with a word glued to a number is no end of the data: refused.
    for (const std::string_view part : {c != std::string_view::npos ? l.substr(0, c) : l,
                                        c != std::string_view::npos ? l.substr(c + 1) : std::string_view()})
      if (const std::string w = glued_in(part); !w.empty())
        return in.fail(" Error reading a profile CSV-DATA file: the value " + brtl::bounds::no_number(w));
    if (c != std::string_view::npos) {
      if (!one_real(l.substr(0, c), a) || !one_real(l.substr(c + 1), b)) break;
    } else {
      if (!text::reals(l, 2, r)) break;
      a = r[0];
      b = r[1];
    }
    x.push_back(a);
    y.push_back(b);
  }
  if (y.empty()) return in.fail(" Error reading a profile CSV-DATA file: no data points");
  finish(p, x, y);
}

// ------------------------------------------------------------------- UDF

void Read_Pattern_Panalytical_Udf(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  start(p);
  p.Constant_Step = true;
  text::Lines in(unit);
  std::string raw;
  const char* eof = " Error reading a profile UDF-DATA file: end of file";
  for (;;) {
    if (!in.next(raw)) return in.fail(eof);
    if (raw.size() > 132) raw.resize(132);
    std::string_view l = raw;
    if (in.count() == 1) p.Title = l;
    const std::size_t L = len(l);
    const std::size_t end = L >= 2 ? L - 2 : 0;
    float v = 0.0f;
    // A header value with a word glued to it was passed over (the default
    // kept) without a word.
    for (const std::string_view key : {"LabdaAlpha1,", "LabdaAlpha2,", "RatioAlpha21,", "DataAngleRange,", "ScanStepSize,"})
      if (l.starts_with(key))
        if (const std::string w = glued_in(cols(l, key.size() + 1, end)); !w.empty())
          return in.fail(" Error reading a profile UDF-DATA file: the value " + brtl::bounds::no_number(w));
    if (l.starts_with("LabdaAlpha1,")) {
      if (one_real(cols(l, 23, end), v)) p.Wavelengths[0] = v;
    } else if (l.starts_with("LabdaAlpha2,")) {
      if (one_real(cols(l, 23, end), v)) p.Wavelengths[1] = v;
    } else if (l.starts_with("RatioAlpha21,")) {
      if (one_real(cols(l, 14, end), v)) p.Wavelengths[2] = v;
    } else if (l.starts_with("DataAngleRange,")) {
      std::string_view t = cols(l, 16, end);
      std::size_t c = t.find(',');
      if (c != std::string_view::npos) {
        if (one_real(t.substr(0, c), v)) p.X_Min = v;
        if (one_real(t.substr(c + 1), v)) p.X_Max = v;
      }
    } else if (l.starts_with("ScanStepSize,")) {
      if (one_real(cols(l, 14, end), v)) p.Step = v;
      p.Npts = count_of((static_cast<double>(p.X_Max) - p.X_Min) / p.Step + 1.2);
      if (p.Npts <= 0) return in.fail(eof);
    } else if (l.starts_with("RawScan")) {
      break;
    }
  }
  if (p.Npts <= 0) return in.fail(eof);
  if (p.Npts > max_pattern_points) return in.fail(" Error reading a profile UDF-DATA file: too many points");
  // Eight fields a line: seven of 8 characters each followed by a
  // separator, then the eighth.
  const std::size_t n = static_cast<std::size_t>(p.Npts);
  std::vector<float> y;
  y.reserve(std::min<std::size_t>(n, std::size_t{1} << 20));
  const std::size_t full = n / 8;
  float f[8];
  for (std::size_t k = 0; k < full; ++k) {
    if (!in.next(raw)) return in.fail(eof);
    // A tab among the fields would move the fields after it.
    if (in.column_tab(raw, 71, " Error reading a profile UDF-DATA file") ||
        brtl::fmt::read(raw, "(7(f8.0,1x),f8.0)", {std::span<float>(f, 8)}) != brtl::fmt::read_ok)
      return in.fail(eof);
    y.insert(y.end(), f, f + 8);
  }
  if (const std::size_t rest = n % 8; rest > 0) {
    if (!in.next(raw)) return in.fail(eof);
    if (in.column_tab(raw, 9 * rest - 1, " Error reading a profile UDF-DATA file")) return in.fail(eof);
    std::fill(f, f + 8, 0.0f);
    // A value of this last line that cannot be read stays 0.
    for (std::size_t j = 0; j < rest; ++j) {
      float v = 0.0f;
      if (brtl::fmt::read(std::string_view(raw).substr(std::min(raw.size(), 9 * j)), "(f8.0)", {v}) ==
          brtl::fmt::read_ok)
        f[j] = v;
    }
    y.insert(y.end(), f, f + rest);
  }
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = p.X_Min + static_cast<float>(i) * p.Step;
  finish(p, x, y);
}

// -------------------------------------------------------------- JCAMP-DX

void Read_Pattern_Panalytical_Jcp(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  start(p);
  p.Constant_Step = false;
  text::Lines in(unit);
  std::string raw;
  const char* eof = " Error reading a profile JCP-DATA file: end of file";
  std::vector<float> x, y;
  bool data = false;
  for (;;) {
    if (!in.next(raw)) return in.fail(eof);
    if (raw.size() > 132) raw.resize(132);
    std::string_view l = raw;
    if (in.count() == 1) p.Title = l;
    const std::size_t L = len(l);
    float v = 0.0f;
    if (l.starts_with("## END=")) break;
    if (l.starts_with("##$WAVELENGTH ALPHA1=")) {
      if (!one_real(cols(l, 22, L), v)) return in.fail(eof);
      p.Wavelengths[0] = v;
    } else if (l.starts_with("##$WAVELENGTH ALPHA2=")) {
      if (!one_real(cols(l, 22, L), v)) return in.fail(eof);
      p.Wavelengths[1] = v;
    } else if (l.starts_with("##$INTENSITY RATIO ALPHA2/ALPHA1=")) {
      if (!one_real(cols(l, 34, L), v)) return in.fail(eof);
      p.Wavelengths[2] = v;
    } else if (l.starts_with("## FIRSTX=")) {
      if (!one_real(cols(l, 11, L), v)) return in.fail(eof);
      p.X_Min = v;
    } else if (l.starts_with("## LASTX= ")) {
      if (!one_real(cols(l, 11, L), v)) return in.fail(eof);
      p.X_Max = v;
    } else if (l.starts_with("## DELTAX=")) {
      if (!one_real(cols(l, 11, L), v)) return in.fail(eof);
      p.Step = v;
    } else if (l.starts_with("## NPOINTS=")) {
      int n = 0;
      if (!text::ints(cols(l, 12, L), 1, &n)) return in.fail(eof);
      p.Npts = n;
    } else if (l.starts_with("## XYDATA= X++<Y..Y>")) {
      if (p.Npts <= 0) return in.fail(eof);
      if (p.Npts > max_pattern_points) return in.fail(" Error reading a profile JCP-DATA file: too many points");
      const std::size_t n = static_cast<std::size_t>(p.Npts);
      x.clear();
      y.clear();
      x.reserve(std::min<std::size_t>(n, std::size_t{1} << 20));
      y.reserve(x.capacity());
      while (y.size() < n) {
        if (!in.next(raw)) return in.fail(eof);
        float x0 = 0.0f, f[5];
        if (in.column_tab(raw, 65, " Error reading a profile JCP-DATA file") ||
            brtl::fmt::read(raw, "(f9.3,1x,5f11.3)", {x0, std::span<float>(f, 5)}) != brtl::fmt::read_ok)
          return in.fail(eof);
        for (int j = 0; j < 5 && y.size() < n; ++j) {
          x.push_back(x0 + static_cast<float>(j) * p.Step);
          y.push_back(f[j]);
        }
      }
      data = true;
    }
  }
  if (!data) return in.fail(" Error reading a profile JCP-DATA file: no ## XYDATA= block before ## END=");
  // The declared number of points stands: every one of them was read.
  finish(p, x, y);
}

}  // namespace BRTL_Diffraction_Patterns
