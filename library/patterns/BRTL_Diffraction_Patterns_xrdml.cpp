// The XRDML measurement file of PANalytical diffractometers, read as text:
// each value stands between an opening and a closing tag on one line.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_lines.h"
#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "brtl_bounds.h"
#include "brtl_units.h"

namespace BRTL_Diffraction_Patterns {

namespace {

constexpr std::string_view kAlpha1 = "<kAlpha1 unit=\"Angstrom\">";
constexpr std::string_view kAlpha2 = "<kAlpha2 unit=\"Angstrom\">";
constexpr std::string_view kBeta = "<kBeta unit=\"Angstrom\">";
constexpr std::string_view kRatio = "<ratioKAlpha2KAlpha1>";
constexpr std::string_view kAxis = "<positions axis=\"2Theta\" unit=\"deg\">";
constexpr std::string_view kStart = "<startPosition>";
constexpr std::string_view kEnd = "<endPosition>";
constexpr std::string_view kIntensities = "<intensities unit=\"counts\">";
constexpr std::string_view kCounts = "<counts unit=\"counts\">";

const std::string kPrefix = " Error reading a profile XRDML-DATA file: end of file while trying to read ";

bool has(std::string_view l, std::string_view tag) { return l.find(tag) != std::string_view::npos; }

// The text between the opening tag and its closing tag on the line; false
// when the closing tag is not on it.
bool between(std::string_view l, std::string_view open, std::string_view close, std::string_view& v) {
  std::size_t a = l.find(open);
  if (a == std::string_view::npos) return false;
  a += open.size();
  std::size_t b = l.find(close, a);
  if (b == std::string_view::npos) return false;
  v = l.substr(a, b - a);
  return true;
}

// A number between tags or in a list of counts written with a decimal
// comma ("1,5444", "393,593") reads as two: the first part was taken, or
// the counts after it shifted by one point.  The file is refused with it.
const std::string kComma = " XRDML file: ";
std::string comma_fault(std::string_view v) {
  const std::string_view w = brtl::bounds::decimal_comma_word(v);
  return w.empty() ? std::string() : kComma + brtl::bounds::decimal_comma_told(w.substr(0, 40));
}

// A real value between tags; an unreadable value leaves the target alone.
// A decimal comma: its fault.
std::string take(std::string_view l, std::string_view open, std::string_view close, float& target) {
  std::string_view v;
  std::vector<float> r;
  if (!between(l, open, close, v)) return {};
  if (std::string f = comma_fault(v); !f.empty()) return f;
  if (text::reals(v, 1, r)) target = r[0];
  return {};
}

// Blank-separated items of a text.
std::size_t items(std::string_view s) {
  std::size_t n = 0, i = 0;
  while (i < s.size()) {
    while (i < s.size() && text::is_sep(s[i])) ++i;
    if (i >= s.size()) break;
    ++n;
    while (i < s.size() && !text::is_sep(s[i])) ++i;
  }
  return n;
}

// Adds the first n integers of the text to the sums; false when fewer than
// n integers can be read.
bool add_counts(std::string_view s, std::size_t n, std::vector<std::int64_t>& sum) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n; ++k) {
    while (i < s.size() && text::is_sep(s[i])) ++i;
    if (i >= s.size()) return false;
    std::size_t j = i;
    while (j < s.size() && !text::is_sep(s[j])) ++j;
    int v = 0;
    if (!BRTL_String_Utilities::detail::read_free_int(s.substr(i, j - i), v)) return false;
    sum[k] += v;
    i = j;
  }
  return true;
}

}  // namespace

void Read_Pattern_Panalytical_Xrdml(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f;
  // The counts of a scan are one line.
  brtl::units::set_max_line(unit, brtl::units::max_xml_line);
  text::Lines in(unit);
  std::string l;
  // First pass: the number of scans and the layout of their counts.
  int scans = 0;
  bool older = false;
  bool closed = false;
  while (in.next(l)) {
    if (has(l, "</xrdMeasurement>")) {
      closed = true;
      break;
    }
    const bool i = has(l, kIntensities);
    if (i || has(l, kCounts)) ++scans;
    older = older || i;
  }
  // A file cut short is not read for what is left of it.
  if (!closed) return in.fail(kPrefix + "</xrdMeasurement>");
  in.rewind();
  // Wavelengths: the kAlpha1 line, then kAlpha2, kBeta and the ratio on the
  // three lines that follow it.
  for (bool done = false; !done;) {
    if (!in.next(l)) return in.fail(kPrefix + "Wavelength");
    if (!has(l, kAlpha1)) continue;
    if (const std::string f = take(l, kAlpha1, "</kAlpha1>", p.Wavelengths[0]); !f.empty()) return in.fail(f);
    if (!in.next(l)) return in.fail(kPrefix + "Wavelength");
    if (!has(l, kAlpha2)) continue;
    if (const std::string f = take(l, kAlpha2, "</kAlpha2>", p.Wavelengths[1]); !f.empty()) return in.fail(f);
    if (!in.next(l)) return in.fail(kPrefix + "Wavelength");
    if (!has(l, kBeta)) continue;
    if (const std::string f = take(l, kBeta, "</kBeta>", p.Wavelengths[3]); !f.empty()) return in.fail(f);
    if (!in.next(l)) return in.fail(kPrefix + "Wavelength");
    if (!has(l, kRatio)) continue;
    if (const std::string f = take(l, kRatio, "</ratioKAlpha2KAlpha1>", p.Wavelengths[2]); !f.empty()) return in.fail(f);
    done = true;
  }
  do {
    if (!in.next(l)) return in.fail(kPrefix + "positions axis=\"2Theta\"");
  } while (!has(l, kAxis));
  do {
    if (!in.next(l)) return in.fail(kPrefix + "2Theta_min");
  } while (!has(l, kStart));
  if (const std::string f = take(l, kStart, "</startPosition>", p.X_Min); !f.empty()) return in.fail(f);
  do {
    if (!in.next(l)) return in.fail(kPrefix + "<endPosition>");
  } while (!has(l, kEnd));
  if (const std::string f = take(l, kEnd, "</endPosition>", p.X_Max); !f.empty()) return in.fail(f);
  // The counts of every scan, added point by point.  A line holds one scan
  // whatever its length.
  const std::string_view open = older ? kIntensities : kCounts;
  const std::string_view close = older ? "</intensities>" : "</counts>";
  const std::string counts_error = kPrefix + "\"counts\"";
  if (scans < 1) return text::fail(kPrefix + std::string(kIntensities));
  std::vector<std::int64_t> sum;
  std::size_t n = 0;
  for (int s = 0; s < scans; ++s) {
    do {
      if (!in.next(l)) return in.fail(kPrefix + std::string(kIntensities));
    } while (!has(l, open));
    std::string_view v;
    if (!between(l, open, close, v)) return in.fail(counts_error);
    if (std::string f = comma_fault(v); !f.empty()) return in.fail(f);
    if (s == 0) {
      n = items(v);
      if (n < 1) return in.fail(counts_error);
      if (n > static_cast<std::size_t>(max_pattern_points))
        return in.fail(" Error reading a profile XRDML-DATA file: too many counts");
      sum.assign(n, 0);
    }
    if (!add_counts(v, n, sum)) return in.fail(counts_error);
  }
  Allocate_Diffraction_Pattern(p, static_cast<std::int32_t>(n));
  if (err_diffpatt) return;
  // One point has no step.
  p.Step = n > 1 ? (p.X_Max - p.X_Min) / static_cast<float>(n - 1) : 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    p.Y[i] = static_cast<float>(sum[i]);
    p.X[i] = p.X_Min + static_cast<float>(i) * p.Step;
    p.Sigma[i] = std::fabs(p.Y[i]);
  }
  set_y_limits(p);
}

}  // namespace BRTL_Diffraction_Patterns
