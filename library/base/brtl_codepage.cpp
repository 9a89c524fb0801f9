/*
 * Converts text one character at a time between UTF-8 and single bytes, using a table for bytes
 * 128 to 159. The way into UTF-8 runs through code_of and append_utf8, the way back through
 * decode_utf8 and byte_of. The loops over UTF-8 advance by the length decode_utf8 reports, which
 * is at least 1, so broken input cannot stall them.
 */
#include "brtl_codepage.h"

#include <array>

namespace brtl::cp1252 {
namespace {

// Bytes 128..159 of the code page; 0xFFFD where it defines none.
constexpr std::array<char32_t, 32> high = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

char32_t code_of(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return high[byte - 0x80];
  return byte;
}

int byte_of(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  // The table holds U+FFFD as filler, so without this test the search would return 129 for it.
  if (code == 0xFFFD) return -1;
  for (std::size_t k = 0; k < high.size(); ++k)
    if (high[k] == code) return static_cast<int>(0x80 + k);
  return -1;
}

char32_t decode_utf8(std::string_view s, std::size_t pos, std::size_t& length) {
  length = 1;
  const auto c0 = static_cast<unsigned char>(s[pos]);
  if (c0 < 0x80) return c0;
  std::size_t n;
  char32_t code, least;
  // C0 and C1 could only start overlong forms, and F5 upward would pass U+10FFFF.
  if (c0 >= 0xC2 && c0 <= 0xDF) n = 2, code = c0 & 0x1F, least = 0x80;
  else if (c0 >= 0xE0 && c0 <= 0xEF) n = 3, code = c0 & 0x0F, least = 0x800;
  else if (c0 >= 0xF0 && c0 <= 0xF4) n = 4, code = c0 & 0x07, least = 0x10000;
  else return 0xFFFD;
  // A refusal leaves length at 1, so the caller resumes at the next byte: E2 82 at the end of a
  // text gives two replacements in from_utf8.
  if (pos + n > s.size()) return 0xFFFD;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[pos + k]);
    if (!continuation(c)) return 0xFFFD;
    code = (code << 6) | (c & 0x3F);
  }
  // E0 82 B5 adds up to 0xB5, below the 0x800 a three-byte form must reach, and is refused.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
  length = n;
  return code;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) append_utf8(out, code_of(static_cast<unsigned char>(ch)));
  return out;
}

std::string from_utf8(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t len;
    const char32_t c = decode_utf8(utf8, pos, len);
    const int b = c == 0xFFFD ? -1 : byte_of(c);
    out += b < 0 ? replacement : static_cast<char>(b);
    pos += len;
  }
  return out;
}

std::string cut_utf8(std::string_view utf8, std::size_t max_bytes) {
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::size_t len;
    decode_utf8(utf8, pos, len);
    // With max_bytes 2, "a" and a micro sign keep only the "a", as the sign would end at byte 3.
    if (pos + len > max_bytes) break;
    pos += len;
    end = pos;
  }
  return std::string(utf8.substr(0, end));
}

bool is_utf8(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    std::size_t len;
    // A U+FFFD written in the text decodes to the same value as a failure; its three bytes tell
    // them apart.
    if (decode_utf8(s, pos, len) == 0xFFFD && s.substr(pos, 3) != "\xEF\xBF\xBD") return false;
    pos += len;
  }
  return true;
}

}  // namespace brtl::cp1252
