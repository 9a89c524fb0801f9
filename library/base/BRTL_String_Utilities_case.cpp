/*
 * Changes case, removes blanks, finds substrings and separators, and formats a real number to a
 * given width. The text routines ignore trailing blanks when they search, and several pad their
 * result with blanks to keep a length. Reported positions count from 1, and the position lists
 * stop when the caller's span is full. No state is kept between calls.
 */
#include "BRTL_String_Utilities_case.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "brtl_format.h"
#include "brtl_text.h"

namespace BRTL_String_Utilities {

std::string u_case(std::string_view text) {
  std::string r(text);
  const std::size_t n = brtl::len_trim(r);
  for (std::size_t i = 0; i < n; ++i) r[i] = brtl::upper_ascii(r[i]);
  return r;
}

std::string l_case(std::string_view text) {
  std::string r(text);
  const std::size_t n = brtl::len_trim(r);
  for (std::size_t i = 0; i < n; ++i) r[i] = brtl::lower_ascii(r[i]);
  return r;
}

std::string pack_string(std::string_view text) {
  const std::size_t n = brtl::len_trim(text);
  std::string r;
  r.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] != ' ') r += text[i];
  // Restores the trimmed length: "a b c" becomes "abc" and two blanks.
  r.resize(n, ' ');
  return r;
}

int string_count(std::string_view text, std::string_view sub) {
  const std::string_view s = brtl::trim_right(sub);
  // An empty pattern would be found at position 0 forever, so it has to leave here.
  if (s.empty()) return 0;
  std::string_view rest = brtl::trim_right(text);
  int n = 0;
  for (std::size_t p = rest.find(s); p != std::string_view::npos; p = rest.find(s)) {
    ++n;
    // Continues after the match, so overlaps are not counted: "aa" occurs twice in "aaaa".
    rest = rest.substr(p + s.size());
  }
  return n;
}

std::string strip_string(std::string_view text, std::string_view sub) {
  const std::string_view t = brtl::trim_right(text);
  // Cuts from the last match to the end, including what follows the match: "a.cif.bak" with ".cif"
  // gives "a" and 8 blanks.
  const std::size_t p = t.rfind(brtl::trim_right(sub));
  if (p == std::string_view::npos) return std::string(t);
  return brtl::pad(t.substr(0, p), t.size());
}

void get_separator_pos(std::string_view line, char ch, std::span<int> pos, int& ncar) {
  ncar = 0;
  const std::size_t lt = brtl::len_trim(line);
  for (std::size_t i = 1; i <= lt; ++i) {
    if (line[i - 1] == '"') {
      // Skip the quoted section; its closing quote (or the last character
      // when it is never closed) is compared like any other character.
      const std::size_t j = line.substr(0, lt).find('"', i);
      // Lands on the closing quote, counted from 1. For a,"b,c",d and a comma the positions are 2
      // and 8.
      i = j == std::string_view::npos ? lt : j + 1;
    }
    if (line[i - 1] == ch) {
      if (static_cast<std::size_t>(ncar) >= pos.size()) return;
      pos[static_cast<std::size_t>(ncar++)] = static_cast<int>(i);
    }
  }
}

void get_substring_positions(std::string_view text, std::string_view sub, std::span<int> pos,
                             int& nsub) {
  nsub = 0;
  const std::string_view t = brtl::trim_right(text);
  const std::string_view s = brtl::trim_right(sub);
  const std::size_t m = s.size();
  // Adding m on the left avoids an unsigned subtraction that would wrap when the pattern is longer
  // than the text. Stepping by one reports overlaps: "aa" in "aaaa" gives 1, 2, 3.
  for (std::size_t i = 1; i + m <= t.size() + 1 && i <= t.size(); ++i) {
    if (t.substr(i - 1, m) != s) continue;
    if (static_cast<std::size_t>(nsub) >= pos.size()) return;
    pos[static_cast<std::size_t>(nsub++)] = static_cast<int>(i);
  }
}

std::string rformat(float val, int w) {
  constexpr std::size_t kLen = 40;
  if (w < 1) return std::string(kLen, ' ');
  if (std::isnan(val) || std::isinf(val)) {
    const std::string mark = std::isnan(val) ? "NaN" : "INF";
    return brtl::pad(std::string(static_cast<std::size_t>(std::max(w - 3, 0)), ' ') + mark, kLen);
  }
  // The offset sends zero to the positive branch. It also lifts an exact 10 above the power of
  // ten, so that the loop below counts both of its digits.
  const float r = val + 0.001f;
  int s = 0;
  double big = 0.0;  // 10**(w-1) or 10**(w-2), as a real: no integer overflow
  float a = 0.0f;
  if (r <= 0.0f) {
    s = 1;
    big = std::pow(10.0, w - 2);
    a = std::fabs(r);
  } else {
    big = std::pow(10.0, w - 1);
    a = r;
  }
  std::string field;
  // Values too large for the width use exponent form; 1e8 with w = 8 gets d = 2.
  if (big - 1.0 < static_cast<double>(a)) {
    int d = w - s - 6;
    if (d < 0) d = 1;
    field = brtl::fmt::edit_e(val, w, d);
  } else {
    // k ends as the number of integer digits plus 2. For 123.456 and w = 8, k = 5 and d = 3; a
    // negative value gives up one more decimal for its sign.
    int k = 2;
    do {
      a = a / 10.0f;
      ++k;
    } while (a > 1.0f);
    int d = w - s - k;
    if (d < 0) d = 0;
    field = brtl::fmt::edit_f(val, w, d);
  }
  return brtl::pad(field, kLen);
}

}  // namespace BRTL_String_Utilities
