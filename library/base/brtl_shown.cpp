#include "brtl_shown.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "brtl_codepage.h"

namespace brtl {

namespace {
// The significant digits of a %g text ("0.0099": 2, "1e+07": 1).
int significant_digits(const char* text) {
  int n = 0;
  bool leading = true;
  for (const char* c = text; *c && *c != 'e' && *c != 'E'; ++c) {
    if (*c < '0' || *c > '9') continue;
    if (leading && *c == '0') continue;
    leading = false;
    ++n;
  }
  return n;
}
}  // namespace

std::string short_number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%g", v);
  if (!std::isfinite(v)) return b;
  // A value read in single precision reads back as that float; another
  // one keeps the six digits of %g unless %g made a rounder number of it
  // (fewer digits) that is not the value: a refused 100.00001 is not shown
  // as the bound 100 it passes.
  const bool single = std::fabs(v) <= 3.4e38 && static_cast<double>(static_cast<float>(v)) == v;
  if (!single && significant_digits(b) >= 6) return b;
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(b, sizeof b, "%.*g", digits, v);
    if (single ? std::strtof(b, nullptr) == static_cast<float>(v) : std::strtod(b, nullptr) == v) break;
  }
  return b;
}

}  // namespace brtl

namespace brtl::bounds {

namespace {

// A character that no reader shows as itself: a control of the upper range,
// a space that is no blank, a soft hyphen, a mark of direction, width or
// order (the byte-order mark among them).
bool invisible(char32_t c) {
  return (c >= 0x80 && c <= 0xA0) || c == 0xAD || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x3000 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB);
}

void append_hex(std::string& r, unsigned value, int digits) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (int k = digits - 1; k >= 0; --k) r += hex[(value >> (4 * k)) & 15];
}

}  // namespace

std::string shown_word(std::string_view word) {
  std::string r;
  for (std::size_t p = 0; p < word.size();) {
    const char c = word[p];
    const auto u = static_cast<unsigned char>(c);
    std::size_t len = 1;
    const char32_t code = u >= 0x80 ? cp1252::decode_utf8(word, p, len) : u;
    if (c == '\t') {
      r += "<TAB>";
    } else if (c == '\0') {
      r += "<NUL>";
    } else if (u >= 0x80 && len > 1 && !invisible(code)) {
      r.append(word.substr(p, len));  // a character of UTF-8 text, as it reads
    } else if (u >= 0x80 && len > 1) {
      r += "<U+";
      append_hex(r, static_cast<unsigned>(code), code > 0xFFFF ? 6 : 4);
      r += '>';
    } else if (u < 0x20 || u >= 0x7f) {
      r += "<0x";
      append_hex(r, u, 2);
      r += '>';
    } else {
      r += c;
    }
    p += len;
  }
  return r;
}

std::string shown_bytes(std::string_view word) {
  std::string r;
  for (char c : word) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\t') r += "<TAB>";
    else if (c == '\0') r += "<NUL>";
    else if (u < 0x20 || u >= 0x7f) {
      r += "<0x";
      append_hex(r, u, 2);
      r += '>';
    } else r += c;
  }
  return r;
}

}  // namespace brtl::bounds
