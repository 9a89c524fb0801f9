// A value in a field of a listing or a keyword line that a longer value
// widens (a space-group symbol, held whole).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "brtl_text.h"

namespace brtl {

// The text without its trailing blanks, padded to at least n characters
// and never cut.
inline std::string pad_at_least(std::string_view s, std::size_t n) {
  std::string r(trim_right(s));
  if (r.size() < n) r.resize(n, ' ');
  return r;
}

// A word in a field of n columns of a line its readers take as words (an
// atom's label before its type): padded to n, and one that fills the field
// whole, followed by a blank, so that it never runs into the word after it.
inline std::string word_field(std::string_view s, std::size_t n) {
  std::string r(trim(s));
  r.resize(std::max(n, r.size() + 1), ' ');
  return r;
}

}  // namespace brtl
