/*
 * Converts between numbers and the texts of fractions, translations and symmetry operators, in
 * both directions. Writing goes through fraction_text, whose result translation_text and
 * get_symb_from_mat reshape. Reading runs from get_transf or get_mat_from_symb through
 * read_matrix_rows, which cuts the rows, to get_num_string, which cuts the terms, and read_fract,
 * which evaluates one coefficient. Failures travel back only in the shared error pair, so it must
 * be clear before a read whose outcome is tested afterwards.
 */
#include "BRTL_String_Utilities_symbols.h"

#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_error.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"

namespace BRTL_String_Utilities {

namespace {

constexpr const char* kIllegal = " The provided symbol is illegal: ";

void fail(std::string_view text) { brtl::set_error(err_string, err_string_mess, text); }

std::string without_blanks(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

// Search limits and field sizes that make fraction_text serve both the one-digit and the two-digit
// form.
struct FractionRules {
  int pmax, qmax;      // numerator 1..pmax, denominator 2..qmax
  int int_width;       // integer field after "+" (one more without it)
  int pos_w, pos_d;    // fallback field after "+" for v >= 0
  int neg_w, neg_d;    // fallback field for v < 0
};
constexpr FractionRules kOneDigit{9, 9, 2, 7, 3, 8, 4};
constexpr FractionRules kTwoDigit{24, 24, 3, 9, 4, 10, 4};

// Tries an integer, then a fraction, then a decimal field. A value slightly above zero but within
// the tolerance gives "+0", so callers that look for "0" drop the plus first.
std::string fraction_text(float v, const FractionRules& f) {
  using BRTL_Math_General::negligibler;
  using BRTL_Math_General::zbelongn;
  std::string t;
  // A value that is not a number passes every tolerance test; it is written
  // by the fallback field instead of as the integer 0.
  if (!std::isnan(v) && zbelongn(v)) {
    const int n = brtl::nint(v);
    t = v > 0.0f ? "+" + brtl::fmt::edit_i(n, f.int_width) : brtl::fmt::edit_i(n, f.int_width + 1);
    return without_blanks(t);
  }
  const float av = std::fabs(v);
  if (!std::isnan(v)) {
    // The numerator grows in the outer loop, so the first match has the smallest one: 0.5 is found
    // as 1/2 before 2/4, and 1.5 as 3/2. The sign is left to the return, as av is positive.
    for (int p = 1; p <= f.pmax; ++p)
      for (int q = 2; q <= f.qmax; ++q)
        if (negligibler(static_cast<float>(p) / static_cast<float>(q) - av))
          return (v > 0.0f ? "+" : "-") + std::to_string(p) + "/" + std::to_string(q);
  }
  // A NaN fails v >= 0 and therefore takes the field for negative values.
  t = v >= 0.0f ? "+" + brtl::fmt::edit_f(v, f.pos_w, f.pos_d) : brtl::fmt::edit_f(v, f.neg_w, f.neg_d);
  return without_blanks(t);
}

std::string translation_text(const brtl::Vec3f& v, const FractionRules& f) {
  std::string r = "(";
  for (int k = 0; k < 3; ++k) {
    std::string t = fraction_text(v[static_cast<std::size_t>(k)], f);
    if (const std::size_t p = t.find('+'); p != std::string::npos) t.erase(p, 1);
    if (k > 0) r += ',';
    r += t;
  }
  return r + ")";
}

// Positions (0-based) of the characters of `s` equal to one of `set`, outside
// double-quoted sections (as get_separator_pos skips them).
std::vector<std::size_t> positions_outside_quotes(std::string_view s, std::string_view set) {
  std::vector<std::size_t> r;
  const std::size_t lt = brtl::len_trim(s);
  // i counts from 1, while find returns a 0-based j; j + 1 is thus the closing quote itself, and
  // the loop goes on behind it.
  for (std::size_t i = 1; i <= lt; ++i) {
    if (s[i - 1] == '"') {
      const std::size_t j = s.substr(0, lt).find('"', i);
      i = j == std::string_view::npos ? lt : j + 1;
    }
    if (set.find(s[i - 1]) != std::string_view::npos) r.push_back(i - 1);
  }
  return r;
}

// The three rows of a symbol: cut at its first and last comma.
void read_matrix_rows(std::string_view symb, brtl::Mat3f& mat, std::string_view letters) {
  // With a single comma the middle part stays empty and gives a zero row: "x,y" fills rows one and
  // three.
  std::string parts[3];
  const std::size_t i1 = symb.find(',');
  if (i1 != std::string_view::npos) {
    const std::size_t i2 = symb.rfind(',');
    parts[0] = std::string(symb.substr(0, i1));
    if (i2 > i1) parts[1] = std::string(symb.substr(i1 + 1, i2 - i1 - 1));
    parts[2] = std::string(symb.substr(i2 + 1));
  }
  // A row that fails does not stop the following ones; the caller learns of it from the error
  // pair.
  for (int k = 0; k < 3; ++k)
    get_num_string(without_blanks(parts[k]), mat[static_cast<std::size_t>(k)], letters);
}

}  // namespace

void get_fraction_1dig(float v, std::string& text) { text = fraction_text(v, kOneDigit); }
void get_fraction_2dig(float v, std::string& text) { text = fraction_text(v, kTwoDigit); }

std::string frac_trans_1dig(const brtl::Vec3f& v) { return translation_text(v, kOneDigit); }
std::string frac_trans_2dig(const brtl::Vec3f& v) { return translation_text(v, kTwoDigit); }

void read_fract(std::string_view str, float& value) {
  if (brtl::len_trim(str) == 0 || brtl::eq_blank(str, "+")) { value = 1.0f; return; }
  if (brtl::eq_blank(str, "-")) { value = -1.0f; return; }
  const std::size_t j = brtl::index_of(str, "/");
  // The split is needed because read_free_real ends its item at a slash and would take "1/4" as 1.
  // index_of counts from 1 with 0 for no match, so in "-1/4" j is 3, num is "-1" and den is "4".
  if (j == 0) {
    if (!detail::read_free_real(str, value)) {
      value = 0.0f;
      fail(std::string(kIllegal) + std::string(brtl::trim_right(str)));
    }
    return;
  }
  const std::string_view num = str.substr(0, j - 1);
  const std::string_view den = str.substr(j);
  float a = 0.0f, b = 0.0f;
  if (!detail::read_free_real(num, a)) {
    value = 0.0f;
    fail(std::string(kIllegal) + std::string(brtl::trim_right(num)));
    return;
  }
  if (!detail::read_free_real(den, b)) {
    value = 0.0f;
    fail(std::string(kIllegal) + std::string(brtl::trim_right(den)));
    return;
  }
  value = a / b;
}

void get_num_string(std::string_view str, brtl::Vec3f& v, std::string_view letters) {
  const std::string_view expr = brtl::trim_right(str);
  const std::string lett = brtl::pad(letters, 3);
  const std::vector<std::size_t> signs = positions_outside_quotes(expr, "+-");
  if (signs.size() > 3) {
    v = {0.0f, 0.0f, 0.0f};
    return;
  }
  // Terms: a sign opens a term; "+" is dropped, "-" kept.
  std::vector<std::string> terms;
  std::size_t from = 0;
  // For "-x+y" the signs are at 0 and 2: the first opens a term without closing one, the second
  // closes "-x" and moves from to 3, and "y" is added after the loop.
  for (std::size_t s : signs) {
    if (s > from) terms.push_back(without_blanks(expr.substr(from, s - from)));
    from = expr[s] == '+' ? s + 1 : s;
  }
  // A text without signs is one term, even when empty; a trailing "+" adds none.
  if (signs.empty() || from < expr.size())
    terms.push_back(without_blanks(expr.substr(from)));
  v = {0.0f, 0.0f, 0.0f};
  if (terms.size() > 3) {
    fail(std::string(kIllegal) + std::string(expr));
    return;
  }

  // Marks the letters already met. When one comes up again, the coefficients read before it stay
  // in v: "x+y-x" fails with (1,1,0).
  bool used[3] = {false, false, false};
  for (std::string& term : terms) {
    int k = -1;
    // The first code found in the term wins. Terms hold no blanks, so a code padded with blanks
    // cannot match on them.
    for (int j = 0; j < 3 && k < 0; ++j)
      if (term.find(lett[static_cast<std::size_t>(j)]) != std::string::npos) k = j;
    if (k < 0) continue;  // a constant
    if (used[k]) {
      fail(std::string(kIllegal) + std::string(expr));
      return;
    }
    used[k] = true;
    const std::size_t L = term.find(lett[static_cast<std::size_t>(k)]);  // 0-based
    const bool next_slash = L + 1 < term.size() && term[L + 1] == '/';
    // The letter becomes 1 where its removal would leave no numerator: "x/2" turns into "1/2" and
    // "-x/2" into "-1/2". Elsewhere it is erased: "3x/2" leaves "3/2", and "-x" leaves "-", which
    // read_fract takes as -1.
    const bool by_one = term.size() == 1 || (L == 0 && next_slash) ||
                        (L > 0 && term[L - 1] == '-' && next_slash);
    if (by_one) term[L] = '1';
    else term.erase(L, 1);
    read_fract(without_blanks(term), v[static_cast<std::size_t>(k)]);
  }
}

void get_mat_from_symb(std::string_view symb, brtl::Mat3f& mat, std::string_view letters) {
  init_err_string();
  read_matrix_rows(symb, mat, letters);
}

void get_symb_from_mat(const brtl::Mat3f& mat, std::string& symb, std::string_view letters) {
  const std::string lett = brtl::pad(letters, 3);
  symb.clear();
  for (std::size_t k = 0; k < 3; ++k) {
    std::string row;
    for (std::size_t j = 0; j < 3; ++j) {
      std::string t = fraction_text(mat[k][j], kTwoDigit);
      if (!t.empty() && t[0] == '+') t.erase(0, 1);
      // Zero coefficients write nothing, so a zero row stays empty between its commas.
      if (t == "0") continue;
      const char L = lett[j];
      std::string term;
      const std::size_t slash = t.find('/');
      // The letter goes behind the numerator and a numerator of 1 is left out: 1/2 gives "x/2",
      // -1/2 gives "-x/2", 3/4 gives "3x/4" and 2 gives "2x". The comparison covers the whole
      // numerator, so 11/20 is not taken for a 1.
      if (t == "1") term = std::string(1, L);
      else if (t == "-1") term = std::string("-") + L;
      else if (slash == std::string::npos) term = t + L;
      else if (t.compare(0, slash, "1") == 0) term = L + t.substr(slash);
      else if (t.compare(0, slash, "-1") == 0) term = std::string("-") + L + t.substr(slash);
      else term = t.substr(0, slash) + L + t.substr(slash);
      if (!row.empty() && term[0] != '-') row += '+';
      row += term;
    }
    if (k > 0) symb += ',';
    symb += row;
  }
}

void get_transf(std::string_view str, brtl::Mat3f& mat, brtl::Vec3f& o,
                std::optional<std::string_view> codes) {
  init_err_string();
  const std::string cod = codes ? brtl::pad(*codes, 4) : std::string("abc;");
  const std::string letters = cod.substr(0, 3);
  const char sep = cod[3];

  std::string copy(str);
  if (const std::size_t p = copy.find('('); p != std::string::npos) copy[p] = ' ';
  if (const std::size_t p = copy.find(')'); p != std::string::npos) copy[p] = ' ';
  // Only the text is lower-cased, not the codes, so letter codes have to be lower case to match.
  copy = brtl::adjustl(l_case(copy));

  const std::size_t i = copy.find(sep);
  if (i == std::string::npos) {
    fail(std::string(" No appropriate separator (") + sep + ") is present in the input string:" +
         std::string(brtl::trim_right(str)));
    return;
  }
  std::string mpart = copy.substr(0, i), opart = copy.substr(i + 1);
  // The first letter alone decides which part is the matrix: in "0,0,0;a,b,c" the left part has no
  // "a", so the two are exchanged.
  if (mpart.find(letters[0]) == std::string::npos) std::swap(mpart, opart);

  init_err_string();
  read_matrix_rows(mpart, mat, letters);
  if (err_string) {
    // The earlier message is copied into the new text before fail replaces it. The origin has not
    // been touched at this point.
    fail(" Bad matrix setting...: " + std::string(err_string_mess.trimmed()));
    return;
  }

  const std::vector<std::size_t> commas = positions_outside_quotes(opart, ",");
  const std::string origin_text(brtl::trim_right(opart));
  // Tested before any component is read, so o keeps its old values on this failure.
  if (commas.size() != 2) {
    fail(" Bad origin setting...: " + origin_text);
    return;
  }
  // In "1/2,0,0" the commas are at 3 and 5, which gives the slices "1/2", "0" and "0". All three
  // are read before the test; an unreadable one is set to 0.
  const std::string_view op(opart);
  read_fract(op.substr(0, commas[0]), o[0]);
  read_fract(op.substr(commas[0] + 1, commas[1] - commas[0] - 1), o[1]);
  read_fract(op.substr(commas[1] + 1), o[2]);
  if (err_string)
    fail(" Bad origing setting...: " + std::string(err_string_mess.trimmed()) + " :: " + origin_text);
}

}  // namespace BRTL_String_Utilities
