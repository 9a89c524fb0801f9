// Bytes to QString and back without losing a byte (draw_qt.h).
#include <QString>

#include "draw_qt.h"
#include "brtl_codepage.h"

namespace draw::qt {

namespace {

constexpr char16_t escape_base = 0xDC00;  // byte b >= 0x80 is U+DC00 + b

// The code point of the valid UTF-8 sequence at s[i] and, through `n`, its
// length; false where the byte starts none (a stray continuation, an
// overlong form, a surrogate, a value past U+10FFFF or a sequence cut
// short: the library's decoder gives U+FFFD of one byte for these, where a
// real U+FFFD takes three).
bool sequence_at(std::string_view s, std::size_t i, char32_t& cp, std::size_t& n) {
  cp = brtl::cp1252::decode_utf8(s, i, n);
  return !(cp == 0xFFFD && n == 1);
}

}  // namespace

QString text(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    std::size_t n = 1;
    if (!sequence_at(bytes, i, cp, n)) {
      out += QChar(static_cast<char16_t>(escape_base + static_cast<unsigned char>(bytes[i])));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out += QChar(static_cast<char16_t>(0xD800 + (v >> 10)));
      out += QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out += QChar(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return out;
}

std::string bytes(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = text[i].unicode();
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1].unicode() >= 0xDC00 && text[i + 1].unicode() <= 0xDFFF) {
      brtl::cp1252::append_utf8(out, 0x10000 + ((static_cast<char32_t>(u - 0xD800) << 10) | (text[i + 1].unicode() - 0xDC00)));
      ++i;
    } else if (u >= escape_base + 0x80 && u <= escape_base + 0xFF) {
      out += static_cast<char>(u - escape_base);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      brtl::cp1252::append_utf8(out, 0xFFFD);
    } else {
      brtl::cp1252::append_utf8(out, u);
    }
  }
  return out;
}

}  // namespace draw::qt
