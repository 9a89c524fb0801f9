// String utilities: case, packing and simple text operations.
//
// Texts are blank-padded; only the space character is a blank (a tab is an
// ordinary character).  A text argument's size() is its declared length;
// positions returned are 1-based.  None of these routines touches the
// module error pair.
#pragma once

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_String_Utilities_core.h"

namespace BRTL_String_Utilities {

// Copies of the same length with the ASCII letters a-z (A-Z) of the trimmed
// part changed to upper (lower) case; every other byte is kept.
std::string u_case(std::string_view text);
std::string l_case(std::string_view text);

// The non-blank characters of `text` in order, left-aligned in a text whose
// length is the trimmed length of `text`.
std::string pack_string(std::string_view text);

// True when count1 == count2, the two lists have the same declared element
// length and each of the first count1 elements of list1 equals some element
// among the first count2 of list2 (multiplicities are not counted).  Lists
// are contiguous containers of std::string (the declared length is the
// size() of the elements, the same for every element of a list) or of
// brtl::FString<N>.  Counts beyond a list's size are limited to its size.
template <class List1, class List2>
bool equal_sets_text(const List1& list1, int count1, const List2& list2, int count2);

// Number of non-overlapping occurrences of the trimmed `sub` in the trimmed
// `text`, counted from the left (0 for a blank `sub`).
int string_count(std::string_view text, std::string_view sub);

// The part of `text` before the last occurrence of the trimmed `sub` (the
// whole trimmed text when it does not occur), in a text whose length is the
// trimmed length of `text`.
std::string strip_string(std::string_view text, std::string_view sub);

// Positions of `ch` in the trimmed line outside double-quoted sections.
// At most pos.size() positions are stored; `ncar` is the number stored.
void get_separator_pos(std::string_view line, char ch, std::span<int> pos, int& ncar);

// Every position at which the trimmed `sub` starts in the trimmed `text`,
// overlapping occurrences included (a blank `sub` matches everywhere).  At
// most pos.size() positions are stored; `nsub` is the number stored.
void get_substring_positions(std::string_view text, std::string_view sub, std::span<int> pos,
                             int& nsub);

// 40-character text holding `val` right-justified in its first `w`
// characters with as many decimals as fit (F editing, or E editing when the
// value is too large for a fixed-point field); "NaN" / "INF" end the field of
// a value that is not a number / infinite.  Meant for 3 <= w <= 40.
std::string rformat(float val, int w);

// ---------------------------------------------------------------------------

namespace detail {
inline std::size_t declared_length(const std::string& s) { return s.size(); }
template <std::size_t N>
std::size_t declared_length(const brtl::FString<N>&) { return N; }
inline std::string_view text_view(const std::string& s) { return s; }
template <std::size_t N>
std::string_view text_view(const brtl::FString<N>& s) { return s.view(); }
}  // namespace detail

template <class List1, class List2>
bool equal_sets_text(const List1& list1, int count1, const List2& list2, int count2) {
  if (count1 != count2) return false;
  const std::size_t s1 = std::size(list1), s2 = std::size(list2);
  if (s1 > 0 && s2 > 0 &&
      detail::declared_length(*std::begin(list1)) != detail::declared_length(*std::begin(list2)))
    return false;
  const std::size_t n1 = count1 < 0 ? 0 : std::min(static_cast<std::size_t>(count1), s1);
  const std::size_t n2 = count2 < 0 ? 0 : std::min(static_cast<std::size_t>(count2), s2);
  auto it1 = std::begin(list1);
  for (std::size_t i = 0; i < n1; ++i, ++it1) {
    bool found = false;
    auto it2 = std::begin(list2);
    for (std::size_t j = 0; j < n2 && !found; ++j, ++it2)
      found = brtl::eq_blank(detail::text_view(*it1), detail::text_view(*it2));
    if (!found) return false;
  }
  return true;
}

}  // namespace BRTL_String_Utilities
