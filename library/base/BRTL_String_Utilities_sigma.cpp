/*
 * Writes a value with its standard deviation as compact text, and adds up the columns that a
 * numeric format describes. SetNum_Std first derives the number of decimals from sigma, then sizes
 * the field of the value with general_length, and last appends the sigma digits through put, which
 * respects the declared length. Neither routine returns a status: problems go through fail into
 * the module's error pair, which the caller has to test.
 */
#include "BRTL_String_Utilities_sigma.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_error.h"
#include "brtl_format.h"
#include "brtl_text.h"

namespace BRTL_String_Utilities {

namespace {

void fail(std::string_view text) { brtl::set_error(err_string, err_string_mess, text); }

// Length of the value written in general notation with 7 significant
// digits: fixed (1.234560, 0.1000000, 1234567.) for 0.1 <= |v| < 10**7,
// otherwise scientific (1.0000000E-03, zero as 0.0000000E+00).
std::size_t general_length(float value) {
  if (std::isnan(value)) return 3;                  // NaN
  if (std::isinf(value)) return value < 0 ? 9 : 8;  // -Infinity / Infinity
  const std::size_t sign = value < 0.0f ? 1 : 0;
  const double a = std::fabs(static_cast<double>(value));
  if (a == 0.0) return 13;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", a);  // rounded to 7 significant digits
  const double r = std::strtod(buf, nullptr);
  // Nine is "0." plus seven digits, eight is seven digits plus the point, and 13 is the scientific
  // form with its four-character exponent.
  if (r >= 0.1 && r < 1.0) return sign + 9;
  if (r >= 1.0 && r < 1.0E7) return sign + 8;
  return sign + 13;
}

// Writes `s` into the fixed-length `text` from 0-based position `at`;
// characters beyond the declared length are dropped.
void put(std::string& text, std::size_t at, std::string_view s) {
  for (std::size_t k = 0; k < s.size() && at + k < text.size(); ++k) text[at + k] = s[k];
}

}  // namespace

void SetNum_Std(float value, float sigma, std::string& text) {
  const std::size_t len = text.size();
  text.assign(len, ' ');
  if (sigma < 0.0f) {
    fail("A negative standard deviation was passed on SetNum_Std procedure!");
    return;
  }
  // A NaN gets past the test above because comparisons with it are false, so it has to be stopped
  // here.
  if (!std::isfinite(sigma)) {
    fail("A standard deviation that is not a finite number was passed on SetNum_Std procedure!");
    return;
  }
  // A sigma of 0 must not reach the scaling loop: multiplied by ten it stays 0, and the loop would
  // not end.
  if (std::fabs(sigma) < 1.0E-7f) {
    brtl::assign(text, brtl::adjustl(rformat(value, 8)));
  } else {
    // Scale the sigma into [2, 20): i is the number of decimals of the value.
    int i = 0;
    // 0.0012 takes four steps to reach 12, so i = 4; a sigma of 25 is not scaled and leaves i = 0.
    float s = sigma;
    while (s < 2.0f) {
      s *= 10.0f;
      ++i;
    }
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", std::round(static_cast<double>(s)));
    const std::string_view sd(digits);

    std::size_t n = std::min(general_length(value), len);
    // At least six places stay beside the decimals for sign, integer digits and point: 1.23456
    // with i = 4 has 8 - 4 < 6, so w = 10.
    const int w = static_cast<int>(n) - i < 6 ? i + 6 : static_cast<int>(n);
    brtl::assign(text, brtl::adjustl(brtl::fmt::edit_f(value, w, i)));
    std::size_t m = brtl::len_trim(text);
    // With i = 0 the value ends in a bare point, which is dropped before the parenthesis.
    if (m > 0 && text[m - 1] == '.') text[m - 1] = ' ';

    m = brtl::len_trim(text);
    put(text, m, "(");
    m = brtl::len_trim(text);
    // One place is held back for ")". When the text is already full, room is -1 and keep becomes
    // 0.
    const long room = static_cast<long>(len) - static_cast<long>(m) - 1;
    if (static_cast<long>(sd.size()) <= room) {
      put(text, m, sd);
      put(text, m + sd.size(), ")");
    } else {
      const std::size_t keep = room > 0 ? static_cast<std::size_t>(room) : 0;
      put(text, m, sd.substr(0, keep));
      put(text, m + keep, ")");
    }
    text = brtl::pad(brtl::trim_right(pack_string(text)), len);
  }
  if (len > 0 && text[0] != '-') text = " " + text.substr(0, len - 1);
}

void NumCol_from_NumFmt(std::string_view str, int& ncol) {
  ncol = 0;
  const std::string packed(brtl::trim_right(pack_string(brtl::upper(brtl::adjustl(str)))));
  const std::string body = packed.size() >= 2 ? packed.substr(1, packed.size() - 2) : std::string();

  std::vector<std::string> descriptors;
  for (std::size_t b = 0;;) {
    const std::size_t c = body.find(',', b);
    descriptors.push_back(body.substr(b, c == std::string::npos ? std::string::npos : c - b));
    if (c == std::string::npos) break;
    b = c + 1;
  }

  auto illegal = [&] {
    ncol = 0;
    fail("Illegal format string passed to subroutine:  NumCol_from_NumFmt");
  };
  long long total = 0;
  for (const std::string& desc : descriptors) {
    std::string d = brtl::pad(desc, 10);
    // The decimals go first, because read_free_int refuses "10.4" as a whole.
    if (const std::size_t dot = d.find('.'); dot != std::string::npos) d = brtl::pad(d.substr(0, dot), 10);
    const std::size_t p = d.find_first_of("FIGEX");
    if (p == std::string::npos) { illegal(); return; }
    int w = 0, k = 0;
    // Without a repeat count the letter is blanked and the rest read as the width: "I5" adds 5.
    if (p == 0) {
      d[0] = ' ';
      if (detail::read_free_int(d, w)) total += w;
    } else if (d[p] == 'X') {
      if (detail::read_free_int(std::string_view(d).substr(0, p), k)) total += k;
    } else if (detail::read_free_int(std::string_view(d).substr(0, p), k) &&
               detail::read_free_int(std::string_view(d).substr(p + 1), w)) {
      total += static_cast<long long>(k) * w;
    }
    // Checked after each descriptor, so the 64-bit sum cannot overflow on the next product.
    if (total > INT32_MAX || total < INT32_MIN) { illegal(); return; }
  }
  if (total == 0) { illegal(); return; }
  ncol = static_cast<int>(total);
}

}  // namespace BRTL_String_Utilities
