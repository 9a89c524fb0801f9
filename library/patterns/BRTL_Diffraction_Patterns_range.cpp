#include "BRTL_Diffraction_Patterns_range.h"

#include <algorithm>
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

// The library's reader: GETNUM on the three words, the count and the
// points in single precision.
bool library_reads_back(const std::vector<std::string>& w, float first, float step, int n) {
  float v[3] = {};
  int iv_parts[3] = {};
  int iv = 0;
  BRTL_String_Utilities::GETNUM(w[0] + " " + w[1] + " " + w[2], v, iv_parts, iv);
  if (BRTL_String_Utilities::err_string || iv != 3 || !(v[1] > 1.0e-6f)) return false;
  const float count = (v[2] - v[0]) / v[1] + 1.0f;
  if (!std::isfinite(count) || std::fabs(count) > 2.0e9f || brtl::nint(count) != n) return false;
  const double slack = 0.1 * static_cast<double>(step);
  for (int k = 0; k < n; ++k)
    if (std::fabs(static_cast<double>(v[0] + static_cast<float>(k) * v[1]) - written_x(first, step, k)) > slack)
      return false;
  return true;
}

// The older plotter's INSTRM=0 reader: the numbers read whole and kept in
// single precision, the count and the points worked out in double.
bool instrm0_reads_back(const std::vector<std::string>& w, float first, float step, int n) {
  float v[3];
  for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(std::strtod(w[static_cast<std::size_t>(i)].c_str(), nullptr));
  if (!(v[1] != 0.0f)) return false;
  const double steps = (static_cast<double>(v[2]) - v[0]) / v[1] + 1.5;
  if (!std::isfinite(steps) || std::fabs(steps) > 2.0e9 || brtl::int_trunc(steps) != n) return false;
  const double slack = 0.1 * static_cast<double>(step);
  for (int k = 0; k < n; ++k)
    if (std::fabs(static_cast<double>(static_cast<float>(v[0] + static_cast<double>(k) * v[1])) -
                  written_x(first, step, k)) > slack)
      return false;
  return true;
}

std::string shown(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

}  // namespace

Free_Range_Line Format_Free_Range_Line(float first, float step, int n) {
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
  for (int d = 6; d <= most_decimals; ++d) {
    const std::string a = brtl::fmt::free_field(first, 15, d), b = brtl::fmt::free_field(step, 15, d);
    const double x0 = std::strtod(a.c_str(), nullptr), s = std::strtod(b.c_str(), nullptr);
    const double last = x0 + static_cast<double>(n - 1) * s;
    const std::string text = a + b + brtl::fmt::free_field(last, 15, d);
    const std::vector<std::string> w = words(text);
    if (w.size() != 3 || std::any_of(w.begin(), w.end(), [](const std::string& x) { return x.size() > longest_word; })) {
      r.why = "its range line cannot hold the abscissae in the " + std::to_string(longest_word) +
              " characters a number of it takes (" + text + ")";
      return r;
    }
    if (library_reads_back(w, first, step, n) && instrm0_reads_back(w, first, step, n)) {
      r.text = text;
      r.decimals = d;
      r.step = s;
      r.last = std::strtod(w[2].c_str(), nullptr);
      return r;
    }
  }
  const float top = std::max(std::fabs(first), std::fabs(written_x(first, step, n - 1)));
  r.why = "the step " + shown(step) + " is below what the single precision of a free-format file holds at " +
          shown(top) + " (its " + std::to_string(n) + " points would not read back on their grid)";
  return r;
}

}  // namespace BRTL_Diffraction_Patterns
