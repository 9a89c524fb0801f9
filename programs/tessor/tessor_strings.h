// String utilities of the calculator: case, substrings, quotes, word counts,
// yes/no answers, character classes, report colours and report markup.
//
// Texts are blank-padded: a routine that returns a text returns it with the
// length of its argument (or the stated length), and a longer result is cut.
// A searched substring keeps its trailing blanks, and an occurrence counts
// only when it begins at or before the last non-blank character of the text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessor {

// The texts joined into one.
std::string concat(std::initializer_list<std::string_view> parts);

// f w.d of a listing's value, the field as it is for every value that fits
// (a full field included), and the value whole after one blank for one
// that does not: a value a keyword took is never shown as asterisks.
std::string listing_f(double v, int w, int d);

// Values in f w.d fields side by side with nothing between them: each as
// listing_f shows it, with a blank before one that fills its whole field so
// that it is never glued to the value before it.
std::string listing_fs(std::initializer_list<double> values, int w, int d);

std::string L_CASE_STRING(std::string_view text);
std::string U_CASE_STRING(std::string_view text);
float SIGN_VALUE(float x);
float SIGN_VALUE_INT(int n);
bool IS_MULTIPLE(int n, int m);  // m must not be 0
bool IS_YES_ANSWER(std::string_view text);
bool IS_NO_ANSWER(std::string_view text);
bool IS_HEXADECIMAL(std::string_view text);
void CHECK_CHARACTER_TYPE(char c, bool& alpha, bool& numeric);

std::string REMOVE_SUBSTRING(std::string_view text, std::string_view sub);
// The text with its quotes taken off: an apostrophe that begins a word and
// the next one that ends a word (one word or several between them, as a
// quoted file name) are removed, an opening one that no such apostrophe
// closes too; any other apostrophe (inside a word, or ending a word that no
// quote opened: C13', O1'') stays part of its word.  Blanks are added at
// the end for the characters removed.
std::string REMOVE_QUOTES(std::string_view text);
std::string BLANK_IF_CONTAINS(std::string_view text, std::string_view sub);
std::string REPLACE_STRING_BY(std::string_view text, std::string_view old_text, std::string_view new_text);
std::string REPLACE_CHARACTERS(std::string_view text, std::string_view old_text, std::string_view new_text);
// Every occurrence of `from` replaced by `to`, left to right, each once
// (a `to` that holds `from` is not searched again).
std::string replace_all(std::string text, std::string_view from, std::string_view to);
void QUOTE_STRING(std::string& text);
void GET_QUOTED_STRING(std::string& text);
std::string CLEAN_FORMAT_STRING(std::string_view text);  // 32 characters
void COUNT_WORDS(std::string_view text, int& n);
int COUNT_WORDS(std::string_view text);

// A report colour.
struct COLOR_TYPE {
  std::int32_t value = 0;   // 65536 * red + 256 * green + blue
  std::string hexa = std::string(12, ' ');
  std::string css = std::string(40, ' ');
  std::string latex = std::string(40, ' ');
  std::int32_t red = 0, green = 0, blue = 0;
};
void CONVERT_COLOR(std::string_view kind, std::string_view text, COLOR_TYPE& color, bool& ok);

// Report markup by the job's report kind (HTML or LaTeX; LaTeX wins when
// both are asked for; the text unmarked when neither is).
std::string FONT_COURIER_MARKUP(std::string_view text);  // 128 characters
std::string FONT_ITALIC_MARKUP(std::string_view text);   // 32 characters
std::string FONT_BOLD_MARKUP(std::string_view text);     // 32 characters

// True when `word` is one of `names` (the spellings of one keyword).
inline bool one_of(std::string_view word, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (word == n) return true;
  return false;
}

}  // namespace tessor
