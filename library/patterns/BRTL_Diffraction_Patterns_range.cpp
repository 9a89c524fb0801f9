/*
 * Finds the range line of a free-format file by trial: the three numbers are written with six
 * decimals, then more, and each text is read back the way both readers take it until their counts
 * and points match the requested grid. The checks call the same counting and point routines that
 * the header declares, so a change in one of those also changes which lines are accepted. Failure
 * is carried in the result, as an empty text with the reason beside it. Measured abscissae, when
 * given, add a stricter test that decides between lines both readers already accept.
 */
#include "BRTL_Diffraction_Patterns_range.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Diffraction_Patterns {

namespace {

// The most decimals tried: past them single precision holds no more.
constexpr int most_decimals = 12;
// The longest word the free-format reader takes whole.
constexpr std::size_t longest_word = 20;

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The writer's point k.
float written_x(float first, float step, int k) { return first + static_cast<float>(k) * step; }

// A point read lies where the writer put it: within a tenth of a step, or
// within two units of single precision at its abscissa, whichever is more.
bool near_written(double read, float written, float step) {
  // The unit is the gap to the next float above the magnitude, so it grows along the scan; near 0
  // it is tiny and the tenth of a step decides.
  const float a = std::fabs(written);
  const double unit = static_cast<double>(std::nextafter(a, std::numeric_limits<float>::infinity()) - a);
  return std::fabs(read - static_cast<double>(written)) <= std::max(0.1 * static_cast<double>(step), 2.0 * unit);
}

// The library's reader on the three words.
bool library_reads_back(const std::vector<std::string>& w, float first, float step, int n) {
  float x0 = 0.0f, s = 0.0f, x1 = 0.0f;
  int count = 0;
  // The negated comparison also turns away a step that is not a number. The count must match
  // before any point is compared.
  if (!Free_Range_Numbers(w[0], w[1], w[2], x0, s, x1) || !(s > 1.0e-6f) || !Free_Range_Count(x0, s, x1, count) ||
      count != n)
    return false;
  for (int k = 0; k < n; ++k)
    if (!near_written(Free_Range_Point(x0, s, k), written_x(first, step, k), step)) return false;
  return true;
}

// The older plotter's INSTRM=0 reader on the three words: each read whole
// (the correctly rounded value its reader takes) into single precision.
bool instrm0_reads_back(const std::vector<std::string>& w, float first, float step, int n) {
  float v[3];
  for (int i = 0; i < 3; ++i) {
    const std::string& t = w[static_cast<std::size_t>(i)];
    double d = 0.0;
    // Checking the end pointer refuses a word that is a number only in its first characters.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    v[i] = static_cast<float>(d);
  }
  const double steps = Constant_Step_Steps(v[0], v[1], v[2]);
  // The size is tested before truncation so that the value fits an int. For 3, 0.1, 4.95 the steps
  // are 19.5 + 1.5 = 21, the count the library's rounding of 20.5 also gives.
  if (!std::isfinite(steps) || std::fabs(steps) > 2.0e9 || brtl::int_trunc(steps) != n) return false;
  for (int k = 0; k < n; ++k)
    if (!near_written(Constant_Step_Point(v[0], v[1], k), written_x(first, step, k), step)) return false;
  return true;
}

std::string shown(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

}  // namespace

// The three outputs are assigned only on success; on false they keep the caller's values.
bool Free_Range_Numbers(const std::string& a, const std::string& b, const std::string& c, float& first, float& step,
                        float& last) {
  float v[10] = {};
  int iv_parts[10] = {};
  int iv = 0;
  BRTL_String_Utilities::GETNUM(a + " " + b + " " + c, v, iv_parts, iv);
  if (iv != 3) return false;
  first = v[0];
  step = v[1];
  last = v[2];
  return true;
}

double Range_Steps(float first, float step, float last) {
  if (step == 0.0f) return 0.0;
  const double q = (brtl::as_given(last) - brtl::as_given(first)) / brtl::as_given(step);
  if (!std::isfinite(q)) return q;
  // Rounding twice the quotient finds the nearest half: 2.3 gives 4.6, then 5, then 2.5, which is
  // too far off, so 2.3 is returned unchanged.
  const double half = std::round(2.0 * q) / 2.0;
  return std::fabs(q - half) <= 1.0e-9 * std::max(1.0, std::fabs(q)) ? half : q;
}

bool Free_Range_Count(float first, float step, float last, int& n) {
  const double count = Range_Steps(first, step, last) + 1.0;
  // Only the magnitude is bounded, so true can come with a count of zero or less: 10 to 5 by 1
  // gives -4.
  const bool counted = step != 0.0f && std::isfinite(count) && std::fabs(count) < 2.0e9;
  n = counted ? brtl::nint(count) : 0;
  return counted;
}

bool On_Declared_Grid(const Free_Range_Line& line, std::span<const float> measured) {
  if (line.text.empty() || line.points < 1 || measured.size() != static_cast<std::size_t>(line.points)) return false;
  for (int k = 0; k < line.points; ++k) {
    const float x = line.x(k), a = std::fabs(x);
    const float unit = std::nextafter(a, std::numeric_limits<float>::infinity()) - a;
    // At 150 degrees a unit is about 0.000015, so 16 of them allow about 0.00024. Written as a
    // negation, the test also fails a measured value that is not a number.
    if (!(std::fabs(measured[static_cast<std::size_t>(k)] - x) <= 16.0f * unit)) return false;
  }
  return true;
}

Free_Range_Line Format_Free_Range_Line(float first, float step, int n, std::span<const float> measured) {
  Free_Range_Line r;
  if (!std::isfinite(first) || !std::isfinite(step) || !(step > 0.0f) || n < 1) {
    r.why = "there is no step to write (" + std::to_string(n) + " point(s), step " + shown(step) + ")";
    return r;
  }
  // Points that single precision puts on one value cannot be told apart
  // by any reader.
  for (int k = 1; k < n; ++k)
    if (!(written_x(first, step, k) > written_x(first, step, k - 1))) {
      r.why = "the step " + shown(step) + " is below what single precision holds at " +
              shown(written_x(first, step, k)) + " (points " + std::to_string(k) + " and " + std::to_string(k + 1) +
              " fall on one value)";
      return r;
    }
  // Measured abscissae of any other length are ignored, as if none were given.
  const bool grid_asked = measured.size() == static_cast<std::size_t>(n);
  // The first line both readers take back: the one written where no line
  // holds the measured points.
  Free_Range_Line read_back;
  for (int d = 6; d <= most_decimals; ++d) {
    const std::string a = brtl::fmt::free_field(first, 15, d), b = brtl::fmt::free_field(step, 15, d);
    // Last is built from the numbers as rounded in the text, so the line agrees with itself. With
    // step 0.0033423 from 10 and 2001 points, six decimals give 0.003342 and a final point 0.0006
    // off, more than a tenth of a step, so seven are tried.
    const double x0 = std::strtod(a.c_str(), nullptr), s = std::strtod(b.c_str(), nullptr);
    const double last = x0 + static_cast<double>(n - 1) * s;
    const std::string text = a + b + brtl::fmt::free_field(last, 15, d);
    const std::vector<std::string> w = words(text);
    if (w.size() != 3 || std::any_of(w.begin(), w.end(), [](const std::string& x) { return x.size() > longest_word; })) {
      // More decimals would not shorten a word, so the search ends here with the earlier accepted
      // line, if there is one.
      if (!read_back.text.empty()) return read_back;
      r.why = "its range line cannot hold the abscissae in the " + std::to_string(longest_word) +
              " characters a number of it takes (" + text + ")";
      return r;
    }
    if (library_reads_back(w, first, step, n) && instrm0_reads_back(w, first, step, n)) {
      Free_Range_Line line;
      line.text = text;
      line.decimals = d;
      line.first = x0;
      line.step = s;
      line.last = std::strtod(w[2].c_str(), nullptr);
      line.points = n;
      if (!grid_asked || On_Declared_Grid(line, measured)) return line;
      // Only the first accepted line is kept, which is the one with the fewest decimals.
      if (read_back.text.empty()) read_back = std::move(line);
    }
  }
  if (!read_back.text.empty()) return read_back;
  // The end of larger magnitude is named because floats are spaced widest there.
  const float top = std::max(std::fabs(first), std::fabs(written_x(first, step, n - 1)));
  r.why = "the step " + shown(step) + " is below what the single precision of a free-format file holds at " +
          shown(top) + " (its " + std::to_string(n) + " points would not read back on their grid)";
  return r;
}

}  // namespace BRTL_Diffraction_Patterns
