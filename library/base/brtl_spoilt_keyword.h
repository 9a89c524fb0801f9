// Keyword lines spoilt by bytes that are no ASCII.  No keyword of the
// suite's job and control files holds a byte of 128 or more (a Latin-1 or
// UTF-8 letter, a stray byte of a damaged file): a keyword word with one is
// a keyword spoilt, which a reader that passes unknown keywords over would
// drop without a word (a pattern, a twin law left out of the job).  Such a
// reader refuses the line instead, with its file and line.
#pragma once

#include <string>
#include <string_view>

#include "brtl_bounds.h"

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

}  // namespace brtl::bounds
