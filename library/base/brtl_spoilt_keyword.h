// Keyword lines spoilt by bytes that are no ASCII.  No keyword of the
// suite's job and control files holds a byte of 128 or more (a Latin-1 or
// UTF-8 letter, a stray byte of a damaged file): a keyword word with one is
// a keyword spoilt, which a reader that passes unknown keywords over would
// drop without a word (a pattern, a twin law left out of the job).  Such a
// reader refuses the line instead, with its file and line.
//
// A name joined to its value by a space pasted from a document (a no-break
// or thin space where a blank was meant) is spoilt the same way: the
// reader's word runs on into the value, so neither the name nor its value
// is found.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "brtl_bounds.h"
#include "brtl_codepage.h"

namespace brtl::bounds {

// The keyword of a line (its first word after leading blanks; a blank or a
// tab ends it) when it holds a byte past ASCII; empty when it holds none,
// and for a blank line or a comment ('!' or '#' first).
inline std::string_view spoilt_keyword(std::string_view line) {
  const std::size_t from = line.find_first_not_of(' ');
  if (from == std::string_view::npos || line[from] == '!' || line[from] == '#') return {};
  const std::string_view word = line.substr(from, line.find_first_of(" \t", from) - from);
  for (char c : word)
    if (static_cast<unsigned char>(c) >= 0x80) return word;
  return {};
}

// "the keyword 'TW<0xE9><0xFF>IN' holds bytes that are no ASCII (no
// keyword has one)", for a reader that puts the place after it.
inline std::string spoilt_keyword_told(std::string_view word) {
  return "the keyword '" + shown_bytes(word) + "' holds bytes that are no ASCII (no keyword has one)";
}
// The same after the place: "file NAME, line N: the keyword ...".
inline std::string spoilt_keyword_refusal(std::string_view file, long long line, std::string_view word) {
  return at_line(file, line) + ": " + spoilt_keyword_told(word);
}

// The spaces that are no blank to a reader: no-break U+00A0, ogham U+1680,
// the spaces U+2000 to U+200A (en and em spaces, figure, thin, hair ...),
// narrow no-break U+202F, medium mathematical U+205F and ideographic
// U+3000, written in UTF-8 or (no-break) as the Windows-1252 byte 0xA0.
struct PastedBlank {
  char32_t code;
  const char* name;
};
inline constexpr PastedBlank pasted_blanks[] = {
    {0x00A0, "no-break space"},     {0x1680, "ogham space mark"},         {0x2000, "en quad"},
    {0x2001, "em quad"},            {0x2002, "en space"},                 {0x2003, "em space"},
    {0x2004, "three-per-em space"}, {0x2005, "four-per-em space"},        {0x2006, "six-per-em space"},
    {0x2007, "figure space"},       {0x2008, "punctuation space"},        {0x2009, "thin space"},
    {0x200A, "hair space"},         {0x202F, "narrow no-break space"},    {0x205F, "medium mathematical space"},
    {0x3000, "ideographic space"},
};

// The space of that list at word[p], its bytes in `length`; null when none.
inline const PastedBlank* pasted_blank_at(std::string_view word, std::size_t p, std::size_t& length) {
  length = 1;
  if (p >= word.size() || static_cast<unsigned char>(word[p]) < 0x80) return nullptr;
  char32_t code = cp1252::decode_utf8(word, p, length);
  if (length == 1) code = cp1252::code_of(static_cast<unsigned char>(word[p]));
  for (const PastedBlank& b : pasted_blanks)
    if (b.code == code) return &b;
  return nullptr;
}

// Where the first such space of `word` begins (npos when it holds none).
inline std::size_t pasted_blank(std::string_view word) {
  std::size_t length = 1;
  for (std::size_t p = 0; p < word.size(); p += length)
    if (pasted_blank_at(word, p, length)) return p;
  return std::string_view::npos;
}

// "a pasted character U+00A0 (no-break space) in the data name
// '_cell_length_a<U+00A0>4.5937(2)' (a name ends at a blank)", for the
// first such space of `word`, which the caller calls `what` ("the data
// name"); empty when `word` holds none.  The caller puts its place first.
inline std::string pasted_blank_told(std::string_view word, std::string_view what) {
  const std::size_t p = pasted_blank(word);
  std::size_t length = 1;
  const PastedBlank* b = p == std::string_view::npos ? nullptr : pasted_blank_at(word, p, length);
  if (!b) return {};
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string code = "U+";
  for (int k = 3; k >= 0; --k) code += hex[(b->code >> (4 * k)) & 15];
  return "a pasted character " + code + " (" + b->name + ") in " + std::string(what) + " '" + shown_word(word) +
         "' (a name ends at a blank)";
}

// A name joined to its number by a character pasted from a document where
// a blank was meant ("QVEC<U+00A0>0.1", "WAVE<U+2009>1.54178",
// "NACL01.DAT<U+00A0>1"): the first word of `text` begins with ASCII bytes
// and runs on, from its first byte past ASCII, into a number spoilt by that
// byte.  `name` is that ASCII start as written, `at` where the pasted byte
// stands in `text`, `pasted` the reason pasted_in_number gives for the text
// from there ("a pasted character U+00A0 (no-break space) in the numbers
// '<U+00A0>0.1'"); `pasted` is empty for any other text.
struct JoinedName {
  std::string_view name;
  std::size_t at = 0;
  std::string pasted;
};
inline JoinedName joined_name(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  const std::string_view word = text.substr(from, text.find_first_of(" \t", from) - from);
  std::size_t past = 0;
  while (past < word.size() && static_cast<unsigned char>(word[past]) < 0x80) ++past;
  if (past == 0 || past == word.size()) return {};
  std::string pasted = pasted_in_number(text.substr(from + past));
  if (pasted.empty()) return {};
  return {word.substr(0, past), from + past, std::move(pasted)};
}

}  // namespace brtl::bounds
