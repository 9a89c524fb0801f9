// The grammar shared by the module's refinement-line readers (not part of
// the module's interface).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Parameter_Codes_state.h"
#include "brtl_text.h"

namespace BRTL_Parameter_Codes::detail {

using BRTL_IO_Formats::FILE_LIST_TYPE;

// Line i (1-based) of the file as a 132-character work line, left-adjusted,
// cut before its first "!"; false for a line outside the file, an empty line
// and a comment line.
bool work_line(const FILE_LIST_TYPE& file, int i, std::string& line);

// First four characters, lower case, padded with blanks.
std::string first4(std::string_view text);

// Parameter kind of a FIX or VARY segment from its first four characters:
// 1 xyz, 2 occ, 3 biso, 4 bani, 5 all, 6 cent, 7 orie, 8 ther; 0 none.
int segment_kind(std::string_view segment);

// The text without its first word, left-adjusted, same length.
std::string rest_after_first_word(std::string_view text);

// Whether the word reads as exactly one number; its value and integer part.
bool one_number(std::string_view word, float& value, int& ivalue);

// Words of the text: at most max_words, each cut to max_length characters.
std::vector<std::string> words_of(std::string_view text, int max_words, std::size_t max_length);

// Splits text at the first whole-word occurrence of each keyword (upper
// case; see keyword_matches), as Get_Code_Keyword describes.
void split_at_keywords(std::string_view text, std::span<const std::string_view> keywords, int& n,
                       std::span<std::string> segments);

// A word (upper case) is led by the keyword: a keyword of three letters is
// the whole word; a longer one begins the word and only letters follow
// (THERMAL, CENTRE, but not the label BISO1); never a word with "_".
bool keyword_matches(std::string_view word, std::string_view key);

// Number (1-based) of the code-name in the table, compared without case and
// trailing blanks; 0 when absent.
int code_name_number(std::string_view prefix, std::span<const brtl::FString<6>> table);

// The label part of a name, cut to six characters, against an owner's label
// (both upper-cased, trailing blanks ignored).
bool label_matches(std::string_view owner_label, std::string_view name_label);

struct Bounds {
  float lower = 0.0f, upper = 0.0f, step = 0.0f;
  int condition = 0;
};

struct LabelItem {
  std::string word;  // as written, with its code-name when it has one
  Bounds bounds;
  int nnum = 0;
};

// One segment of a fix or vary line: blank, numbers alone (count and the
// bounds they give), or labels each with the numbers after it.
struct SegmentItems {
  bool blank = false;
  bool numbers_only = false;
  int count = 0;
  Bounds all;
  std::vector<LabelItem> labels;
};

SegmentItems read_segment(std::string_view text);

// The factor of an EQUAL partner: the number at w[i] when there is one (i
// then moves past it), otherwise dflt.
float partner_factor(const std::vector<std::string>& w, std::size_t& i, float dflt);

// Sets the module's error with the text.
void fail_codes(std::string_view text);

// The object (find(label), 0 when absent) and code-name number of the
// reference name "prefix_label" of an EQUAL line; false, with the error set,
// when one of them is missing.
template <class Find>
bool equal_reference(const std::string& ref, std::string_view line, std::span<const brtl::FString<6>> names,
                     Find find, int& object, int& number) {
  const std::size_t us = ref.find('_');
  if (us == std::string::npos) {
    fail_codes("The name " + ref + " does not fit any known code-name of Brantle ");
    return false;
  }
  object = find(std::string_view(ref).substr(us + 1));
  if (object == 0) {
    fail_codes(" Atom label not found for " + std::string(brtl::trim_right(line)));
    return false;
  }
  number = code_name_number(std::string_view(ref).substr(0, us + 1), names);
  if (number == 0) {
    fail_codes("Code-name not found for parameter name: " + ref);
    return false;
  }
  return true;
}

// The same for a partner name of an EQUAL line, with the partner's messages.
template <class Find>
bool equal_partner(const std::string& name, std::span<const brtl::FString<6>> names, Find find, int& object,
                   int& number) {
  const std::size_t u = name.find('_');
  if (u == std::string::npos) {
    fail_codes("No Brantle code-name was found for " + name);
    return false;
  }
  object = find(std::string_view(name).substr(u + 1));
  if (object == 0) {
    fail_codes(" Atom label not found for " + name);
    return false;
  }
  number = code_name_number(std::string_view(name).substr(0, u + 1), names);
  if (number == 0) {
    fail_codes("Code-name not found for " + name);
    return false;
  }
  return true;
}

// Applies one FIX or VARY segment.  Blank or numbers alone: for_all(bounds)
// acts on every object (the bounds are zero for a blank segment).  Labels:
// each label, with the code-name number of its prefix when it has one from
// names (0 without a prefix), is looked up by find(label) (object number, 0
// when absent) and set(object, number, bounds) acts on it; the first failure
// ends the segment.
template <class ForAll, class Find, class Set>
void apply_fix_vary_segment(std::string_view text, std::span<const brtl::FString<6>> names, ForAll for_all,
                            Find find, Set set) {
  const auto seg = read_segment(text);
  const std::string whole(brtl::trim_right(text));
  if (seg.blank || seg.numbers_only) {
    if (seg.numbers_only && (seg.count < 1 || seg.count > 4)) {
      fail_codes("Only numbers in " + whole);
      return;
    }
    for_all(seg.all);
    return;
  }
  for (const auto& item : seg.labels) {
    int number = 0;
    std::string label = item.word;
    const std::size_t us = item.word.find('_');
    if (us != std::string::npos) {
      number = code_name_number(std::string_view(item.word).substr(0, us + 1), names);
      if (number == 0) {
        fail_codes("Code-name not found for " + item.word);
        return;
      }
      label = item.word.substr(us + 1);
    }
    const int object = find(std::string_view(label));
    if (object == 0) {
      fail_codes(" Atom label not found for " + whole);
      return;
    }
    set(object, number, item.bounds);
    if (err_codes) return;
  }
}

}  // namespace BRTL_Parameter_Codes::detail
