// The grammar shared by the module's refinement-line readers (not part of
// the module's interface).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_IO_Formats_lines.h"
#include "brtl_text.h"

namespace BRTL_Parameter_Codes::detail {

using BRTL_IO_Formats::FILE_LIST_TYPE;

// Line i (1-based) of the file as a 132-character work line, left-adjusted,
// cut before its first "!"; false for a line outside the file, an empty line
// and a comment line.
bool work_line(const FILE_LIST_TYPE& file, int i, std::string& line);

// First four characters, lower case, padded with blanks.
std::string first4(std::string_view text);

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

}  // namespace BRTL_Parameter_Codes::detail
