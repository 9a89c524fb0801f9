#include "brtl_bounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <cstdlib>

#include "brtl_codepage.h"
#include "brtl_format.h"
#include "brtl_text.h"

namespace brtl {

bool count_within(double estimate, double limit) { return bounds::within(estimate, 0.0, limit); }

double lattice_points_within(double inv_d, double cell_volume) {
  if (!std::isfinite(inv_d) || !std::isfinite(cell_volume) || inv_d < 0.0 || cell_volume < 0.0)
    return std::numeric_limits<double>::quiet_NaN();
  return 4.0 * 3.14159265358979323846 / 3.0 * inv_d * inv_d * inv_d * cell_volume;
}

std::string too_many_reflections(double estimate, std::string_view cause, double limit) {
  const std::string about =
      std::isfinite(estimate) ? "about " + std::string(trim(fmt::format_line("(ES10.2)", {estimate}))) : std::string("no bound");
  return "Too many reflections: " + about + " for " + std::string(cause) + " (at most " +
         fmt::format_line("(I0)", {static_cast<long long>(limit)}) + ")";
}

std::string cell_cause(const std::array<float, 3>& lengths, const std::array<float, 3>& angles) {
  std::string t = "the cell";
  for (float v : lengths) t += " " + short_number(v);
  for (float v : angles) t += " " + short_number(v);
  return t;
}

}  // namespace brtl

namespace brtl::bounds {

double angle_determinant(double alpha, double beta, double gamma) {
  const double r = 3.14159265358979323846 / 180.0;
  const double ca = std::cos(alpha * r), cb = std::cos(beta * r), cg = std::cos(gamma * r);
  return 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
}

bool angles_close_cell(double alpha, double beta, double gamma) {
  if (!angle_ok(alpha) || !angle_ok(beta) || !angle_ok(gamma)) return false;
  return angle_determinant(alpha, beta, gamma) > 1.0e-10;
}

namespace {

// The cell checks in the precision of the values (T is float or double).
template <class T>
std::string cell_fault_of(const std::array<T, 3>& edges, const std::array<T, 3>& angles, double max_edge) {
  for (T a : edges)
    if (!cell_edge_ok(a, max_edge))
      return "cell edge " + short_number(a) + " is not a length between " + short_number(min_cell_edge) + " and " +
             short_number(max_edge) + " A";
  for (T g : angles)
    if (!angle_ok(g)) return "cell angle " + short_number(g) + " is not between 0 and 180 degrees";
  if (!angles_close_cell(angles[0], angles[1], angles[2]))
    return "cell angles " + short_number(angles[0]) + " " + short_number(angles[1]) + " " + short_number(angles[2]) +
           " do not close a cell";
  return {};
}

}  // namespace

std::string cell_fault(const std::array<double, 3>& edges, const std::array<double, 3>& angles, double max_edge) {
  return cell_fault_of(edges, angles, max_edge);
}

std::string cell_fault(const std::array<float, 3>& edges, const std::array<float, 3>& angles, double max_edge) {
  return cell_fault_of(edges, angles, max_edge);
}

std::string_view word_with_tab(std::string_view text) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return {};
  const std::size_t before = text.rfind(' ', tab);
  const std::size_t from = before == std::string_view::npos ? 0 : before + 1;
  const std::size_t to = text.find(' ', tab);
  return text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
}

std::string_view column_tab(std::string_view line, std::size_t columns) {
  std::string_view read = line.substr(0, std::min(columns, line.size()));
  const std::size_t last = read.find_last_not_of(" \t\r");
  read = read.substr(0, last == std::string_view::npos ? 0 : last + 1);
  return word_with_tab(read).substr(0, 40);
}

std::string_view decimal_comma_word(std::string_view text) {
  // (A carriage return of a line read without its end ends a word too.)
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  std::size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && blank(text[p])) ++p;
    std::size_t e = p;
    while (e < text.size() && !blank(text[e])) ++e;
    if (e > p && brtl::decimal_comma(text.substr(p, e - p))) return text.substr(p, e - p);
    p = e;
  }
  return {};
}

std::string_view decimal_comma_among(std::string_view text) {
  const std::string_view w = decimal_comma_word(text);
  if (w.empty()) return {};
  const std::size_t from = text.find_first_not_of(" \t\r"), to = text.find_last_not_of(" \t\r");
  return text.substr(from, to - from + 1) == w ? std::string_view() : w;
}

std::string decimal_comma_told(std::string_view word) {
  return shown_word(word) +
         " is not a number here: it has a decimal comma (the decimal mark is a point, values are separated by blanks)";
}

namespace {
// "U+2212": the code of a character as a message names it.
std::string code_point(char32_t code) {
  char b[16];
  std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(code));
  return b;
}
}  // namespace

namespace {

// What a character pasted into a number stands for, read as a number is.
enum class Pasted { None, Sign, SoftHyphen, Space, Unit };
struct PastedCharacter {
  char32_t code;
  const char* name;
  Pasted kind;
};
constexpr PastedCharacter pasted_characters[] = {
    {0x2212, "minus sign", Pasted::Sign},          {0x2010, "hyphen", Pasted::Sign},
    {0x2011, "non-breaking hyphen", Pasted::Sign}, {0x2013, "en dash", Pasted::Sign},
    {0x2014, "em dash", Pasted::Sign},             {0x00AD, "soft hyphen", Pasted::SoftHyphen},
    {0x00A0, "no-break space", Pasted::Space},     {0x2007, "figure space", Pasted::Space},
    {0x2009, "thin space", Pasted::Space},         {0x202F, "narrow no-break space", Pasted::Space},
    {0x00C5, "letter A with ring", Pasted::Unit},  {0x212B, "angstrom sign", Pasted::Unit},
    {0x00B0, "degree sign", Pasted::Unit},
};

// The pasted character at word[p] (UTF-8, or the Windows-1252 byte of a
// file of single bytes), its length in `len`; null when it is none.
const PastedCharacter* pasted_at(std::string_view word, std::size_t p, std::size_t& len) {
  len = 1;
  const auto u = static_cast<unsigned char>(word[p]);
  if (u < 0x80) return nullptr;
  char32_t code = cp1252::decode_utf8(word, p, len);
  if (len == 1) code = cp1252::code_of(u);
  for (const PastedCharacter& k : pasted_characters)
    if (k.code == code) return &k;
  return nullptr;
}

// A number as the readers write it: a sign, digits with at most one
// point, an exponent (E or D, a sign, digits).
bool plain_number(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') ++digits;
    else if (t[i] == '.' && !point) point = true;
    else break;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    if (i == from) return false;
  }
  return i == t.size();
}

// Why `word` is a number but for what was pasted into it; empty when it is
// a number as written, or no number at all.
std::string pasted_in_word(std::string_view word) {
  std::string plain;  // the word as it was meant
  const PastedCharacter* first = nullptr;
  char letter = 0;
  bool digit = false, unit_seen = false;
  for (std::size_t p = 0; p < word.size();) {
    std::size_t len = 1;
    const char c = word[p];
    if (const PastedCharacter* k = pasted_at(word, p, len)) {
      if (!first && !letter) first = k;
      if (k->kind == Pasted::Sign) plain += '-';
      else if (k->kind == Pasted::Space) plain += ' ';
      else if (k->kind == Pasted::SoftHyphen && (plain.empty() || plain.back() == ' ')) plain += '-';
      unit_seen = unit_seen || k->kind == Pasted::Unit;
    } else if (unit_seen || static_cast<unsigned char>(c) >= 0x80) {
      return {};  // a unit only after the number; another character spoils it
    } else if (c == 'O' || c == 'o' || c == 'l') {
      if (!first && !letter) letter = c;
      plain += c == 'l' ? '1' : '0';
    } else {
      digit = digit || (c >= '0' && c <= '9');
      plain += c;
    }
    p += len;
  }
  if (!digit || (!first && !letter)) return {};
  std::size_t parts = 0;
  for (std::size_t p = 0; p < plain.size();) {
    const std::size_t e = std::min(plain.find(' ', p), plain.size());
    if (e > p && !plain_number(std::string_view(plain).substr(p, e - p))) return {};
    parts += e > p ? 1 : 0;
    p = e + 1;
  }
  if (parts == 0) return {};
  const std::string shown = "'" + shown_word(word) + "'";
  if (letter == 'l') return "a letter l for a one in the number " + shown;
  if (letter) return std::string("a letter ") + letter + " for a zero in the number " + shown;
  const std::string code = code_point(first->code);
  return "a pasted character " + code + " (" + first->name + ") in the number" +
         (first->kind == Pasted::Space ? "s " : " ") + shown;
}

// Whether the word is wholly the units pasted after a number (" Å", "°").
const PastedCharacter* unit_word(std::string_view word) {
  const PastedCharacter* unit = nullptr;
  for (std::size_t p = 0; p < word.size();) {
    std::size_t len = 1;
    const PastedCharacter* k = pasted_at(word, p, len);
    if (!k || k->kind != Pasted::Unit) return nullptr;
    if (!unit) unit = k;
    p += len;
  }
  return unit;
}

}  // namespace

bool spoilt_number(std::string_view word) { return brtl::begins_like_number(word) || !pasted_in_number(word).empty(); }

std::string no_number(std::string_view word) {
  const std::string pasted = pasted_in_number(word);
  return "'" + shown_word(word) + "' is no number" + (pasted.empty() ? "" : ": " + pasted);
}

namespace {

// The reason of the first word of `text` that is a number but for a
// pasted character; with `only_numbers`, none when a word is neither a
// number nor such a word.
std::string pasted_in(std::string_view text, bool only_numbers) {
  std::string first;
  std::string_view before;  // the word before, when it is a number
  for (std::size_t p = 0; p < text.size();) {
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == ',')) ++p;
    std::size_t e = p;
    while (e < text.size() && text[e] != ' ' && text[e] != '\t' && text[e] != ',') ++e;
    if (e == p) break;
    const std::string_view w = text.substr(p, e - p);
    p = e;
    std::string why = pasted_in_word(w);
    if (why.empty() && !before.empty()) {
      if (const PastedCharacter* unit = unit_word(w)) {
        const std::string code = code_point(unit->code);
        why = "a pasted character " + code + " (" + unit->name + ") after the number '" + shown_word(before) + "'";
      }
    }
    if (!why.empty() && !only_numbers) return why;
    if (only_numbers && why.empty() && !plain_number(w)) return {};  // a word: no line of numbers
    if (first.empty()) first = why;
    before = plain_number(w) ? w : std::string_view();
  }
  return first;
}

}  // namespace

std::string pasted_in_number(std::string_view text) { return pasted_in(text, false); }

std::string pasted_in_number_line(std::string_view text) { return pasted_in(text, true); }

std::string tab_in_word(std::string_view word) {
  return "a tab in '" + shown_word(word) + "' (a tab does not separate words here)";
}

std::string tab_refusal(std::string_view file, long long line, std::string_view word) {
  return at_line(file, line) + ": " + tab_in_word(word);
}

std::string extra_numbers(std::string_view file, long long line, std::string_view keyword, int takes,
                          std::string_view ignored) {
  return at_line(file, line) + ": " + takes_numbers(keyword, takes, ignored);
}

std::string takes_numbers(std::string_view what, int takes, std::string_view ignored) {
  return std::string(what) + " takes " + std::to_string(takes) + (takes == 1 ? " number" : " numbers") +
         "; ignored: " + std::string(brtl::trim(ignored));
}

namespace {

// The words of a free-format text (blanks, tabs and commas separate them).
std::vector<std::string> free_words(std::string_view text) {
  std::vector<std::string> words;
  std::string w;
  for (std::size_t p = 0; p <= text.size(); ++p) {
    const char c = p < text.size() ? text[p] : ' ';
    if (c == ' ' || c == ',' || c == '\t') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  return words;
}

}  // namespace

std::string glued_word(std::string_view text, int count) {
  std::vector<float> v(static_cast<std::size_t>(std::max(count, 0)));
  std::vector<brtl::fmt::In> items(v.begin(), v.end());
  int n = 0;
  if (!brtl::fmt::read_refused(brtl::fmt::read_list(text, items, &n))) return "";
  // A word of the values read written with a decimal comma ("1,5406"),
  // which the read refuses where it would shift the values (its count of
  // values read ends before the word): the word as written, not its part
  // after the comma.
  int first = 0;  // the index of a word's first value
  std::size_t p = 0;
  while (p < text.size() && first <= n) {
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    std::size_t e = p;
    while (e < text.size() && text[e] != ' ' && text[e] != '\t') ++e;
    if (e == p) break;
    const std::string_view w = text.substr(p, e - p);
    if (brtl::decimal_comma(w)) return std::string(w);
    first += static_cast<int>(free_words(w).size());
    p = e;
  }
  const std::vector<std::string> words = free_words(text);
  if (n < 0 || static_cast<std::size_t>(n) >= words.size()) return "";
  // A number but for a character pasted into it or after it ("−0.5",
  // "1.5406 Å") is spoilt as "15abc" is, not a word left out.
  if (spoilt_number(words[n]) || (n > 0 && !pasted_in_number(words[n - 1] + " " + words[n]).empty()))
    return words[n];
  return "";
}

std::string field_refusal(std::string_view caption, std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t\r"), to = text.find_last_not_of(" \t\r");
  const std::string_view typed = from == std::string_view::npos ? std::string_view() : text.substr(from, to - from + 1);
  std::string why = pasted_in_number(typed);
  if (why.empty())
    if (const std::string_view w = decimal_comma_word(typed); !w.empty()) why = decimal_comma_told(w);
  // nan and inf are numbers that the caller's bounds refuse.
  auto not_finite = [](std::string_view w) {
    if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.remove_prefix(1);
    std::string l(w);
    for (char& ch : l) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return l == "nan" || l == "inf" || l == "infinity";
  };
  if (why.empty())
    for (const std::string& w : free_words(typed))
      if (!plain_number(w) && !not_finite(w) && spoilt_number(w)) {
        why = no_number(w);
        break;
      }
  if (why.empty()) return "";
  return std::string(caption) + " '" + shown_word(typed) + "' does not read: " + why;
}

std::string numbers_after(std::string_view text, int taken) {
  const std::vector<std::string> words = free_words(text);
  bool number = false;
  for (std::size_t i = static_cast<std::size_t>(std::max(taken, 0)); i < words.size(); ++i) {
    double x = 0.0;
    number = number || brtl::fmt::read_list(words[i], {x}) == brtl::fmt::read_ok;
  }
  if (!number) return std::string();
  // The rest as written from the first word not taken: "0,5 0,7" stays so
  // (a decimal comma shown as the blank it was read as would hide it).
  auto sep = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
  std::size_t p = 0;
  for (int n = 0;; ++n) {
    while (p < text.size() && sep(text[p])) ++p;
    if (n == std::max(taken, 0)) break;
    while (p < text.size() && !sep(text[p])) ++p;
  }
  std::string_view rest = text.substr(p);
  while (!rest.empty() && sep(rest.back())) rest.remove_suffix(1);
  return std::string(rest);
}

std::string wavelength_fault(double lambda) {
  if (wavelength_ok(lambda)) return {};
  return "wavelength " + short_number(lambda) + " is not 0 or between " + short_number(min_wavelength) + " and " +
         short_number(max_wavelength) + " A";
}

}  // namespace brtl::bounds
