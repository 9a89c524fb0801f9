// Helpers of the code-line readers: words and numbers of a line, code-name
// lookup, parameter names and the appending of a new refinable parameter.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_String_Utilities_words.h"
#include "brtl_text.h"

namespace BRTL_Parameter_Codes::detail {

// Whether a word reads as exactly one number, and that number.
inline bool is_number(std::string_view word, float* value = nullptr, int* ivalue = nullptr) {
  std::array<float, 5> v{};
  std::array<int, 5> iv{};
  int n = 0;
  BRTL_String_Utilities::GETNUM(word, v, iv, n);
  if (n != 1) return false;
  if (value) *value = v[0];
  if (ivalue) *ivalue = iv[0];
  return true;
}

// The words of a text, at most 30, each cut to 20 characters.
inline std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> w(30);
  int n = 0;
  BRTL_String_Utilities::getword(text, w, n);
  n = std::clamp(n, 0, 30);
  w.resize(static_cast<std::size_t>(n));
  for (auto& s : w)
    if (s.size() > 20) s.resize(20);
  return w;
}

// Place (1-21) in Atom_Code_Names of the code-name equal, without regard to
// case, to `prefix` (a label's text up to and including its first "_"); 0
// when none is.
int code_name_number(std::string_view prefix);

// The label of an atom named by the word after its "_" (or from the start
// when there is none): six characters, compared in upper case with the whole
// 20-character atom label.
inline bool label_matches(std::string_view atom_label, std::string_view six) {
  return brtl::upper(brtl::trim_right(atom_label)) == brtl::upper(brtl::trim_right(six));
}

}  // namespace BRTL_Parameter_Codes::detail
