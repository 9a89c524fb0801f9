#include "brtl_keyword_commas.h"

#include "brtl_bounds.h"
#include "brtl_text.h"

namespace brtl::bounds {

KeywordNumbers keyword_commas(std::string_view file, long long line, std::string_view keyword,
                              std::string_view values, int takes) {
  KeywordNumbers k;
  const std::string rest = numbers_after(values, takes);
  // The words of the values the keyword takes, each counted as the values
  // its commas separate: a decimal comma among them, on a line of more
  // numbers than the keyword takes, is a number written so.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  int before = 0;
  for (std::size_t p = 0; !rest.empty() && before < takes && p < values.size();) {
    while (p < values.size() && blank(values[p])) ++p;
    std::size_t e = p;
    while (e < values.size() && !blank(values[e])) ++e;
    const std::string_view w = values.substr(p, e - p);
    p = e;
    if (w.empty()) break;
    if (brtl::decimal_comma(w)) {
      k.refused = true;
      k.told = at_line(file, line) + ": " + std::string(keyword) + ": " + decimal_comma_told(w.substr(0, 40));
      return k;
    }
    for (std::size_t q = 0; q <= w.size();) {
      const std::size_t c = std::min(w.find(',', q), w.size());
      before += c > q ? 1 : 0;
      q = c + 1;
    }
  }
  if (!rest.empty()) k.told = extra_numbers(file, line, keyword, takes, rest);
  return k;
}

}  // namespace brtl::bounds
