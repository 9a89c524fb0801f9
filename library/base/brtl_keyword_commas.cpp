#include "brtl_keyword_commas.h"

#include "brtl_bounds.h"
#include "brtl_text.h"

namespace brtl::bounds {

namespace {

// (A carriage return of a line read without its end ends a word too.)
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text after the first `n` blank-separated words (a reader that takes
// every word gives the largest int: the walk ends with the text).
std::string_view words_after(std::string_view text, int n) {
  std::size_t p = 0;
  for (int i = 0; i < n && p < text.size(); ++i) {
    while (p < text.size() && blank(text[p])) ++p;
    while (p < text.size() && !blank(text[p])) ++p;
  }
  return text.substr(p);
}

}  // namespace

KeywordNumbers keyword_commas(std::string_view file, long long line, std::string_view keyword,
                              std::string_view values, int takes, Commas commas) {
  KeywordNumbers k;
  auto say = [&](std::string what) {
    k.told = at_line(file, line) + ": " + what;
    k.what = std::move(what);
  };
  const bool by_words = commas == Commas::end_value;
  const std::string rest = numbers_after(values, takes);
  // The words of the values the keyword takes, each counted as the values
  // its commas separate: a decimal comma among them, on a line of more
  // numbers than the keyword takes, is a number written so.
  int before = 0;
  for (std::size_t p = 0; (by_words || !rest.empty()) && before < takes && p < values.size();) {
    while (p < values.size() && blank(values[p])) ++p;
    std::size_t e = p;
    while (e < values.size() && !blank(values[e])) ++e;
    const std::string_view w = values.substr(p, e - p);
    p = e;
    if (w.empty()) break;
    if (brtl::decimal_comma(w)) {
      k.refused = true;
      say(std::string(keyword) + ": " + decimal_comma_told(w.substr(0, 40)));
      return k;
    }
    if (by_words) {
      ++before;
      continue;
    }
    for (std::size_t q = 0; q <= w.size();) {
      const std::size_t c = std::min(w.find(',', q), w.size());
      before += c > q ? 1 : 0;
      q = c + 1;
    }
  }
  // The words past those taken (by_words: the words, not the values
  // their commas separate).
  const std::string past = by_words ? std::string(brtl::trim(words_after(values, takes))) : rest;
  if (!past.empty() && !numbers_after(past, 0).empty()) say(takes_numbers(keyword, takes, past));
  return k;
}

}  // namespace brtl::bounds
