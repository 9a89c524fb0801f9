// Texts between UTF-8 and the Windows-1252 code page.
//
// Inside the programs every text is UTF-8.  The files the suite reads and
// writes carry single-byte Windows-1252 text (a micro sign is byte 181, an
// Angstrom sign byte 197), so a text is decoded when it is read from such a
// file and encoded when it is written into one; the screen and the drawing
// layer take the UTF-8 text as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brtl::cp1252 {

// The UTF-8 form of Windows-1252 bytes.  The five bytes the code page leaves
// undefined (129, 141, 143, 144, 157) become U+FFFD.
std::string to_utf8(std::string_view bytes);

// The Windows-1252 bytes of a UTF-8 text.  A character the code page has no
// byte for, and every byte of a broken UTF-8 sequence, becomes `replacement`.
std::string from_utf8(std::string_view utf8, char replacement = '?');

// The UTF-8 text cut to at most `max_bytes` bytes without splitting a
// character (for a fixed-length field that is to hold it).
std::string cut_utf8(std::string_view utf8, std::size_t max_bytes);

// True when the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(std::string_view s);

// The Windows-1252 byte of one Unicode code point, or -1 when there is none.
int byte_of(char32_t code);

// The Unicode code point of one Windows-1252 byte (U+FFFD for the undefined ones).
char32_t code_of(unsigned char byte);

// Decodes the UTF-8 character at s[pos]: its code point (U+FFFD for a broken
// sequence) and, through `length`, the bytes it takes (at least 1).
char32_t decode_utf8(std::string_view s, std::size_t pos, std::size_t& length);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code);

}  // namespace brtl::cp1252
