// How a message shows a number or a word that a program read or worked
// out: the words the refusals of the bounds (brtl_bounds.h) and the
// readers and writers of numbers (brtl_format.h) both give, kept apart
// from either, so that neither depends on the other for them.
#pragma once

#include <string>
#include <string_view>

namespace brtl {

// A number in its shortest form for such a message ("0.01", "1e-07",
// "65536").
std::string short_number(double v);

}  // namespace brtl

namespace brtl::bounds {

// How a message shows a word read from a file (the one routine of the
// refusal texts): printable ASCII and each character of UTF-8 text as it
// is ("−" a minus sign, not its bytes), a tab as "<TAB>", a NUL as
// "<NUL>", a character that shows nothing (a space that is no blank, a soft
// hyphen, a byte-order mark) as "<U+00A0>", and a byte of no UTF-8
// character (a Latin-1 letter, a control) as "<0xE9>".
std::string shown_word(std::string_view word);
// The same with every byte past ASCII as "<0xC3><0xA9>": for the texts
// that are about bytes (a keyword spoilt by bytes that are no ASCII).
std::string shown_bytes(std::string_view word);

}  // namespace brtl::bounds
