// Markup of the report's texts.
#include "report_markup.h"

#include <array>

#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

namespace {

// Turns plain CIF text into HTML or LaTeX source by scanning it and building a new string, with no
// state kept between calls. The kind name is reduced to this enum, which selects the escapes and
// style tags; transf_moiety_string instead compares the name itself, because its subscripts differ
// between LATEX and LATEX_alltt. Escaping has to come before markup, since a later escape would
// also alter the tags. For a space-group symbol this means sg_symbol_markup first and
// sg_subscript_markup second.
enum class Kind { html, latex, other };

Kind kind_of(std::string_view kind) {
  // Blanks around the name and its letter case do not count, so "LATEX_alltt" arrives here as
  // "LATEX_ALLTT".
  const std::string k = U_CASE_STRING(brtl::trim(kind));
  if (k == "HTML") return Kind::html;
  if (k == "LATEX" || k == "LATEX_ALLTT") return Kind::latex;
  return Kind::other;
}

// One character of a CIF value as text of the kind.
std::string escaped(char c, Kind k) {
  if (k == Kind::html) {
    if (c == '&') return "&amp;";
    if (c == '<') return "&lt;";
    if (c == '>') return "&gt;";
  } else if (k == Kind::latex) {
    switch (c) {
      // The blank after \bs ends the command name; without it "a\b" would give \bsb, a different
      // command.
      case '\\': return "\\bs ";
      case '_': case '%': case '&': case '#': case '$': case '{': case '}': return std::string{'\\', c};
      case '~': return "\\textasciitilde{}";
      case '^': return "\\textasciicircum{}";
      default: break;
    }
  }
  return std::string(1, c);
}

bool letter_like(char c) {
  bool alpha = false, numeric = false;
  CHECK_CHARACTER_TYPE(c, alpha, numeric);
  return alpha;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string style_markup(std::string_view text, std::string_view style, Kind k) {
  // Any style other than "bold" gives italic. The text is inserted as it stands, so the caller
  // must have escaped it.
  const bool bold = brtl::trim(style) == "bold";
  if (k == Kind::html) return std::string(bold ? "<b>" : "<i>") + std::string(text) + (bold ? "</b>" : "</i>");
  if (k == Kind::latex) return std::string(bold ? "\\textbf{" : "\\textit{") + std::string(text) + "}";
  return std::string(text);
}

constexpr std::size_t MOIETY_LENGTH = 512;

}  // namespace

std::string report_escape(std::string_view kind, std::string_view value) {
  const Kind k = kind_of(kind);
  std::string out;
  // Each input character is escaped once, so characters brought in by an escape are not escaped
  // again within the call. A second call would turn "&lt;" into "&amp;lt;".
  for (char c : value) out += escaped(c, k);
  return out;
}

std::string transf_moiety_string(std::string_view kind, std::string_view formula) {
  const std::string f(brtl::trim_right(formula.substr(0, std::min<std::size_t>(formula.size(), 256))));
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "transf_moiety_string (" + std::string(brtl::trim(f)) + ")");
  // The kind is matched here with its exact letter case; an unknown one returns the formula cut to
  // 256 characters, blanks kept and nothing escaped.
  const std::string k(brtl::trim_right(kind));
  std::string open, close, comma = ",";
  Kind esc = Kind::other;
  if (k == "HTML") open = "<sub>", close = "</sub>", comma = "&#8226;", esc = Kind::html;
  else if (k == "CIF") open = close = "~";
  else if (k == "LATEX") open = "_{", close = "}", comma = "\\cdot ", esc = Kind::latex;
  else if (k == "LATEX_alltt") open = "\\sb{", close = "}", esc = Kind::latex;
  else return f;
  // Each word is added whole or not at all, so that the result never ends
  // inside a subscript, a marker or an escape.
  std::string out;
  std::size_t i = 0;
  while (i < f.size()) {
    if (f[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(f.find(' ', i), f.size());
    std::string word;
    // These flags start afresh for each word, so a count never stays open across a blank. For
    // HTML, "C12 H22" gives C<sub>12</sub>H<sub>22</sub>.
    bool seen_letter = false, open_sub = false, in_other_run = false;
    for (std::size_t j = i; j < end; ++j) {
      const char c = f[j];
      if (letter_like(c)) {
        if (open_sub) word += close;
        open_sub = false;
        in_other_run = false;
        seen_letter = true;
        word += c == ',' ? comma : escaped(c, esc);
      } else {
        // A run of other characters opens a subscript only after a letter of the same word. In
        // "2H2" the first 2 is a multiplier and stays on the line, the second is lowered.
        if (!in_other_run && seen_letter) {
          word += open;
          open_sub = true;
        }
        in_other_run = true;
        word += escaped(c, esc);
      }
    }
    if (open_sub) word += close;
    // Stops at the first word that does not fit; later words are dropped even if shorter, so the
    // result is always an unbroken beginning of the formula.
    if (out.size() + word.size() > MOIETY_LENGTH) break;
    out += word;
    i = end;
  }
  return out;
}

void sg_symbol_markup(std::string& text, std::string_view kind) {
  const Kind k = kind_of(kind);
  std::string out;
  for (char c : brtl::trim_right(text)) {
    // The slash is taken before the letter test, so it never gets italic tags: "P 21/c" in HTML
    // becomes <i>P</i>&nbsp;21/<i>c</i>.
    if (c == '/') out += c;
    else if (c == ' ') out += k == Kind::html ? "&nbsp;" : k == Kind::latex ? "~" : " ";
    else if (letter_like(c)) out += style_markup(escaped(c, k), "italic", k);
    else out += escaped(c, k);
  }
  text = out;
}

void sg_subscript_markup(std::string& text, std::string_view kind) {
  const Kind k = kind_of(kind);
  static constexpr std::array<std::string_view, 11> screws{"21", "31", "32", "41", "42", "43",
                                                           "61", "62", "63", "64", "65"};
  // A replaced pair has markup between its digits, as in 2<sub>1</sub>, so a later pass cannot
  // match the same pair again. Kinds other than HTML and LaTeX leave the text as it was.
  for (std::string_view s : screws) {
    const std::string a(1, s[0]), b(1, s[1]);
    if (k == Kind::html) text = replace_all(text, s, a + "<sub>" + b + "</sub>");
    else if (k == Kind::latex) text = replace_all(text, s, a + "\\sb{" + b + "}");
  }
  if (k != Kind::latex) return;
  for (std::string_view s : {"-1", "-3", "-4"}) text = replace_all(text, s, "\\overline{" + std::string(1, s[1]) + "}");
}

void latex_escape_string(std::string& text) { text = report_escape("LATEX", text); }

void replace_via_placeholder(std::string& text, std::string_view old_text, std::string_view new_text) {
  text = replace_all(text, old_text, new_text);
}

void font_markup_word(std::string& text, std::string_view word, std::string_view style, std::string_view kind) {
  const std::string w(brtl::trim(word));
  // An empty word would be found at every position without moving p forward, and the loop would
  // not end.
  if (w.empty()) return;
  const std::string m = style_markup(w, style, kind_of(kind));
  // A word that begins or ends with a digit is a number: it matches only
  // where no further digit stands beside it (42 is not marked in 1427).
  std::string out;
  std::size_t p = 0;
  for (std::size_t q; (q = text.find(w, p)) != std::string::npos;) {
    const std::size_t e = q + w.size();
    // Only digits beside the word are looked at, and only on a side where the word itself has a
    // digit: "A46" is refused in "A461", but a letter before it does not matter.
    const bool whole = !(is_digit(w.front()) && q > 0 && is_digit(text[q - 1])) &&
                       !(is_digit(w.back()) && e < text.size() && is_digit(text[e]));
    out.append(text, p, q - p);
    out += whole ? m : w;
    // The search goes on behind the match in the original text, so markup just written to out is
    // never searched, even though it contains the word.
    p = e;
  }
  out.append(text, p);
  text = out;
}

void reference_markup(std::string& text, std::string_view kind) {
  for (std::string_view journal : {"Acta Cryst.", "J. Appl. Cryst."})
    if (text.find(journal) != std::string::npos) font_markup_word(text, journal, "italic", kind);
  for (int year = 1994; year <= 2015; ++year) {
    const std::string y = std::to_string(year);
    // One year in parentheses is enough to remove all parentheses of the text: "(2008) A64"
    // becomes "2008 A64", then the year turns bold and the volume italic.
    if (text.find("(" + y + ")") != std::string::npos) {
      text = replace_all(text, "(", "");
      text = replace_all(text, ")", "");
    }
    font_markup_word(text, y, "bold", kind);
  }
  for (std::string_view volume : {"A46", "A71", "C71", "A64", "27", "32", "36", "38", "40", "42", "45", "48"})
    font_markup_word(text, volume, "italic", kind);
}

}  // namespace tessor
