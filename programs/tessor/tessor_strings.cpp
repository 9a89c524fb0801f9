/*
 * Text helpers for fixed-length, blank-padded strings, along with number listing, character tests,
 * color parsing and report markup. The substring removal and replacement functions share
 * find_in_text, which ignores trailing padding, and they return text of the input's length:
 * shorter results are padded with blanks and longer ones lose their tail. Search patterns are
 * compared with their trailing blanks, but only their trimmed length is taken out of the text. The
 * only outside state read here is the pair of report flags that select the markup.
 */
#include "tessor_strings.h"

#include <algorithm>
#include <charconv>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_state.h"

namespace tessor {

// An asterisk in the fixed-width result is taken as a sign that the value did not fit, and the
// free-field form is used instead, so the result may not be w characters wide.
std::string listing_f(double v, int w, int d) {
  std::string f = brtl::fmt::edit_f(v, w, d);
  if (f.find('*') == std::string::npos) return f;
  return brtl::fmt::free_field(v, w, d);
}

std::string listing_fs(std::initializer_list<double> values, int w, int d) {
  std::string s;
  for (const double v : values) {
    const std::string f = listing_f(v, w, d);
    // A field that fills its width, or came from the free-field fallback, may start without a
    // blank; the added one keeps it apart from its neighbor. The first value gets it too.
    if (!f.empty() && f.front() != ' ') s += ' ';
    s += f;
  }
  return s;
}

namespace {

// Position (0-based) of the first occurrence of `sub` in `text` that begins
// at or before the last non-blank character; npos when none.
std::size_t find_in_text(std::string_view text, std::string_view sub, std::size_t from = 0) {
  std::size_t last = brtl::len_trim(text);
  if (last == 0 || sub.empty()) return std::string::npos;
  std::size_t p = text.find(sub, from);
  // A match starting in the trailing padding is refused. Without this, a search for a blank would
  // succeed in any padded text and the removal loop would not end.
  if (p == std::string::npos || p >= last) return std::string::npos;
  return p;
}

// Works both ways: pads with blanks up to n, or cuts everything past n.
std::string fit(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// One left-to-right pass: each occurrence of old present in the text is
// replaced once; inserted text is not searched again.
std::string replace_once_each(std::string_view text, std::string_view old_text, std::string_view new_text,
                              std::size_t L) {
  std::string out;
  std::size_t last = brtl::len_trim(text);
  std::size_t i = 0;
  while (i < text.size()) {
    if (i < last && text.compare(i, old_text.size(), old_text) == 0 && i + old_text.size() <= text.size()) {
      out += new_text;
      // L is the trimmed length of old_text, at least 1, so the scan always advances. Blanks that
      // ended the pattern stay in the text: replacing "ab " by "x" in "ab cd" gives "x cd" plus
      // one blank.
      i += L;
    } else {
      out += text[i];
      ++i;
    }
  }
  return fit(out, text.size());
}

}  // namespace

std::string concat(std::initializer_list<std::string_view> parts) {
  std::size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  std::string r;
  r.reserve(n);
  for (std::string_view p : parts) r.append(p);
  return r;
}

std::string L_CASE_STRING(std::string_view text) { return brtl::lower(text); }
std::string U_CASE_STRING(std::string_view text) { return brtl::upper(text); }

// Zero counts as positive, so the result is never 0; the integer version does the same.
float SIGN_VALUE(float x) { return x < 0.0f ? -1.0f : 1.0f; }
float SIGN_VALUE_INT(int n) { return n < 0 ? -1.0f : 1.0f; }
// Testing m first avoids a division by zero; n = 0 is a multiple of every nonzero m.
bool IS_MULTIPLE(int n, int m) { return m != 0 && (n / m) * m == n; }

bool IS_YES_ANSWER(std::string_view text) {
  return !text.empty() && (text[0] == '1' || text[0] == 'Y' || text[0] == 'y');
}
bool IS_NO_ANSWER(std::string_view text) { return !text.empty() && (text[0] == '0' || text[0] == 'n'); }

// Trailing blanks are ignored, but a leading or inner blank makes the test fail, as does an
// all-blank text.
bool IS_HEXADECIMAL(std::string_view text) {
  std::string_view t = brtl::trim_right(text);
  if (t.empty()) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The two flags are never both true, but both are false for a character in neither set, such as a
// blank or '+'.
void CHECK_CHARACTER_TYPE(char c, bool& alpha, bool& numeric) {
  static constexpr std::string_view alpha_signs = ",!?#;_()/\\";
  static constexpr std::string_view numeric_chars = ".-0123456789";
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || alpha_signs.find(c) != std::string_view::npos) {
    alpha = true;
    numeric = false;
    return;
  }
  alpha = false;
  numeric = numeric_chars.find(c) != std::string_view::npos;
}

std::string REMOVE_QUOTES(std::string_view text) {
  // The end of the text counts as a blank, so a closing quote may be the last character.
  const auto blank = [&](std::size_t i) { return i >= text.size() || text[i] == ' '; };
  std::string t;
  t.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only an apostrophe at the start or after a blank opens a quote, so the one in "don't" is
    // kept. For "'it's ok' x" the result is "it's ok x" plus two blanks, restoring the length.
    if (c != '\'' || !(i == 0 || text[i - 1] == ' ')) {
      t += c;
      continue;
    }
    // A quote opens: its text up to the next apostrophe that ends a word.
    std::size_t close = i + 1;
    while (close < text.size() && !(text[close] == '\'' && blank(close + 1))) ++close;
    // With no closing quote, close equals the text size, and all that follows the opening quote is
    // kept.
    t.append(text.substr(i + 1, std::min(close, text.size()) - i - 1));
    i = close;
  }
  t.resize(text.size(), ' ');
  return t;
}

std::string REMOVE_SUBSTRING(std::string_view text, std::string_view sub) {
  std::string t(text);
  std::size_t L = brtl::len_trim(sub);
  std::string_view s = sub;
  // An empty or blank sub means removing single blanks: "a b c" becomes "abc" plus two blanks.
  if (L == 0) {
    L = 1;
    s = " ";
  }
  for (;;) {
    // Each search restarts at the beginning, so occurrences formed by an earlier removal go too:
    // taking "ab" out of "aabb" leaves only blanks.
    std::size_t p = find_in_text(t, s);
    if (p == std::string::npos) break;
    t.erase(p, std::min(L, t.size() - p));
    t.resize(text.size(), ' ');
  }
  return t;
}

std::string BLANK_IF_CONTAINS(std::string_view text, std::string_view sub) {
  if (find_in_text(text, sub) != std::string::npos) return std::string(text.size(), ' ');
  return std::string(text);
}

std::string REPLACE_STRING_BY(std::string_view text, std::string_view old_text, std::string_view new_text) {
  std::size_t L = std::max<std::size_t>(1, brtl::len_trim(old_text));
  if (old_text.empty()) return std::string(text);
  // A new text holding the old one would be found again after each
  // replacement: then each occurrence present before the call is replaced
  // once, in one pass.
  if (new_text.find(old_text.substr(0, L)) != std::string_view::npos)
    return replace_once_each(text, old_text, new_text, L);
  std::string t(text);
  // Replacements may form new occurrences, which are replaced in turn; the
  // text keeps its length, so this ends, and the bound only guards against a
  // cycle of replacements that would give back an earlier text.
  for (std::size_t guard = 0; guard < 4 * t.size() + 16; ++guard) {
    std::size_t p = find_in_text(t, old_text);
    if (p == std::string::npos) break;
    // Refitting keeps the length fixed on each round. Replacing "aab" by "b" in "aaaab" gives
    // "aab", then "b", since the new occurrence is found in turn.
    t = fit(t.substr(0, p) + std::string(new_text) + t.substr(std::min(t.size(), p + L)), text.size());
  }
  return t;
}

// Uses the single pass as soon as old and new share one character, where REPLACE_STRING_BY
// requires the whole old text inside the new. With old "ab" and new "a", "abb" becomes "ab" here
// but "a" there.
std::string REPLACE_CHARACTERS(std::string_view text, std::string_view old_text, std::string_view new_text) {
  if (brtl::len_trim(text) == 0 || find_in_text(text, old_text) == std::string::npos) return std::string(text);
  std::string_view nt = brtl::trim_right(new_text);
  std::size_t L = std::max<std::size_t>(1, brtl::len_trim(old_text));
  for (char c : nt)
    if (old_text.find(c) != std::string_view::npos) return replace_once_each(text, old_text, new_text, L);
  return REPLACE_STRING_BY(text, old_text, new_text);
}

// Unlike the fixed-length functions, this lets the text grow or shrink. The search resumes after
// the inserted text, so a `to` that contains `from` cannot loop forever.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
  return text;
}

void QUOTE_STRING(std::string& text) {
  std::string_view t = brtl::trim_right(text);
  if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front() && text[0] == t.front())
    return;
  // t is a view into text, so the quoted copy must be built before text is overwritten. The length
  // grows only when the quotes do not fit in the padding: "abc" becomes five characters long.
  std::string q = concat({"'", t, "'"});
  text = fit(q, std::max(text.size(), q.size()));
}

void GET_QUOTED_STRING(std::string& text) {
  for (char q : {'\'', '"'}) {
    // Takes the span from the first to the last quote of one kind, apostrophes before double
    // quotes; quotes in between are kept. With no pair, text stays unchanged.
    std::size_t a = text.find(q), b = text.rfind(q);
    if (a != std::string::npos && a < b) {
      text = fit(text.substr(a + 1, b - a - 1), text.size());
      return;
    }
  }
}

// Strips quotes and parentheses first, then adds one outer pair, so "'(F8.3)'" and "F8.3" both
// give "(F8.3)", padded to 32.
std::string CLEAN_FORMAT_STRING(std::string_view text) {
  std::string w = fit(std::string(text.substr(0, std::min<std::size_t>(32, text.size()))), 32);
  for (std::string_view c : {"'", "\"", "(", ")"}) w = REMOVE_SUBSTRING(w, c);
  return fit(concat({"(", brtl::trim_right(w), ")"}), 32);
}

void COUNT_WORDS(std::string_view text, int& n) {
  n = 0;
  if (brtl::len_trim(text) == 0) return;
  std::string s = brtl::adjustl(text);
  n = 1;
  std::size_t start = 0;  // 0-based scan start
  std::size_t dq = s.find('"');
  if (dq != std::string::npos) {
    s = s.substr(dq + 1);
    std::size_t dq2 = s.find('"');
    // A double-quoted part counts as the one word already in n, and scanning starts after its
    // closing quote. For "my title" in quotes followed by 1 2, start is 9 and the count is 3.
    start = dq2 == std::string::npos ? 0 : dq2 + 1;
  }
  std::size_t last = brtl::len_trim(s);
  for (std::size_t j = start; j < last; ++j)
    if (j > 0 && s[j] != ' ' && s[j - 1] == ' ') ++n;
}

int COUNT_WORDS(std::string_view text) {
  int n = 0;
  COUNT_WORDS(text, n);
  return n;
}

void CONVERT_COLOR(std::string_view kind, std::string_view text, COLOR_TYPE& color, bool& ok) {
  // On failure ok stays false and color is left untouched.
  ok = false;
  long long v = 0;
  if (kind.substr(0, 4) == "hexa") {
    if (!IS_HEXADECIMAL(text)) return;
    std::string_view h = brtl::trim_right(text).substr(0, 6);
    auto r = std::from_chars(h.data(), h.data() + h.size(), v, 16);
    if (r.ec != std::errc()) return;
  } else {
    std::string_view d = brtl::trim(text);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!d.empty() && d.front() == '+') d.remove_prefix(1);
    auto r = std::from_chars(d.data(), d.data() + d.size(), v, 10);
    // The end pointer check rejects a number followed by other characters, such as "12x".
    if (d.empty() || r.ec != std::errc() || r.ptr != d.data() + d.size()) return;
  }
  // Decimal input outside the 24-bit range is clamped, not refused: -5 gives black. Hexadecimal
  // FF8000 is 16744448, which splits into red 255, green 128, blue 0.
  v = std::clamp<long long>(v, 0, 16777215);
  int blue = static_cast<int>(v % 256);
  int green = static_cast<int>((v % 65536) / 256);
  int red = static_cast<int>((v - blue - 256 * green) / 65536);
  red = std::min(red, 255);
  green = std::min(green, 255);
  blue = std::min(blue, 255);
  color.red = red;
  color.green = green;
  color.blue = blue;
  color.value = blue + 256 * green + 65536 * red;
  color.css = fit(brtl::fmt::format_line("(a,i3,a,i3,a,i3,a)", {"rgb(", red, ",", green, ",", blue, ")"}), 40);
  ok = true;
}

namespace {
// Both branches start from the plain text t, so tags never nest; when both flags are set, the
// LaTeX form wins. n covers the tags as well as the text.
std::string markup(std::string_view text, std::string_view html_open, std::string_view html_close,
                   std::string_view latex_open, std::size_t n) {
  std::string t(brtl::trim_right(text));
  std::string r = t;
  if (HTML_REPORT) r = std::string(html_open) + t + std::string(html_close);
  if (LATEX_REPORT) r = std::string(latex_open) + t + "}";
  return fit(r, n);
}
}  // namespace

std::string FONT_COURIER_MARKUP(std::string_view text) {
  return markup(text, "<font face=\"courier\">", "</font>", "\\texttt{", 128);
}
std::string FONT_ITALIC_MARKUP(std::string_view text) { return markup(text, "<i>", "</i>", "\\textit{", 32); }
std::string FONT_BOLD_MARKUP(std::string_view text) { return markup(text, "<b>", "</b>", "\\textbf{", 32); }

}  // namespace tessor
