// A value in a field of a listing or a keyword line that a longer value
// widens (a space-group symbol, held whole).
#pragma once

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

}  // namespace brtl
