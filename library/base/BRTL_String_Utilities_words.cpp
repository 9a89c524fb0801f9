#include "BRTL_String_Utilities_words.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "brtl_bounds.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_String_Utilities {

namespace {

constexpr const char* kNotNumber = "The variable cannot be computed as a number in GETNUM ";
constexpr const char* kDigitLimits = "Limits of digit variable exceeded in GETNUM";

void fail(std::string_view text) { brtl::set_error(err_string, err_string_mess, text); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 10 to the power p in single precision by repeated squaring; a negative
// power is the reciprocal of the positive one.
float pow10_sp(int p) {
  unsigned long long n = p < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(p))
                                : static_cast<unsigned long long>(p);
  float r = 1.0f, b = 10.0f;
  while (n > 0) {
    if (n & 1ULL) r *= b;
    n >>= 1;
    if (n > 0) b *= b;
  }
  return p < 0 ? 1.0f / r : r;
}

// 10 to the power n (n >= 0) by repeated squaring in double precision.
double pow10_dp(int n) {
  double r = 1.0, b = 10.0;
  while (n > 0) {
    if (n & 1) r *= b;
    n >>= 1;
    if (n > 0) b *= b;
  }
  return r;
}

// The first word of `line` (exact), removed from the line; `remaining` is the
// trimmed length of what is left.  The line keeps its declared length.
std::string cut_word(std::string& line, int& remaining) {
  remaining = 0;
  line = brtl::adjustl(line);
  const std::size_t lt = brtl::len_trim(line);
  if (lt == 0) return {};
  std::string word;
  if (line.size() == 1) {
    word = line;
    line[0] = ' ';
  } else {
    const std::size_t p = line.find(' ');
    if (p == std::string::npos) {
      word = line.substr(0, lt);
      line.assign(line.size(), ' ');
    } else {
      word = line.substr(0, p);
      line = brtl::pad(std::string_view(line).substr(p), line.size());
    }
  }
  line = brtl::adjustl(line);
  remaining = static_cast<int>(brtl::len_trim(line));
  return word;
}

// Reads one upper-cased word as a number; on failure sets the error pair.
bool read_number_word(const std::string& w, float& value, int& ivalue) {
  const int k = static_cast<int>(w.size());
  for (int i = 0; i < k; ++i) {
    const char c = w[static_cast<std::size_t>(i)];
    const bool ok = is_digit(c) || c == '.' || c == '-' || c == 'E' ||
                    (c == '+' && i > 0 && w[static_cast<std::size_t>(i - 1)] == 'E');
    if (!ok) { fail(kNotNumber); return false; }
  }
  auto at = [&](int pos) { return w[static_cast<std::size_t>(pos - 1)]; };  // 1-based
  const bool negative = k > 0 && at(1) == '-';
  const int start = negative ? 2 : 1;
  int d = static_cast<int>(brtl::index_of(w, "."));
  const int e = static_cast<int>(brtl::index_of(w, "E"));
  const int mend = e > 0 ? e - 1 : k;
  if (d == 0) d = mend + 1;

  // A word without a digit before its exponent ("-", ".", "-.", "E5") is
  // no number: read as 0 it put a zero in the place of a value the user
  // left out or mistyped.
  bool digit = false;
  for (int j = start; j <= mend; ++j) digit = digit || is_digit(at(j));
  if (!digit) { fail(kNotNumber); return false; }

  std::string digits;     // of the mantissa, its point left out
  long long integer = 0;  // never beyond 2^31, checked digit by digit
  if (mend >= start) {
    int c = d - start - 1;
    for (int j = start; j <= mend; ++j) {
      const char ch = at(j);
      if (is_digit(ch)) {
        const int v = ch - '0';
        digits += ch;
        if (c >= 0) {
          integer = 10 * integer + v;
          if (integer > 2147483648LL) { fail(kDigitLimits); return false; }
          --c;
        }
      } else if (ch == '-') {
        fail(kDigitLimits);
        return false;
      }
      // "." is skipped: p and c stay, so a second point is ignored.
    }
  }
  if (integer > (negative ? 2147483648LL : 2147483647LL)) { fail(kDigitLimits); return false; }

  bool neg_exp = false;
  int n = 0;
  if (e > 0) {
    int pos = e + 1;
    if (pos <= k && (at(pos) == '-' || at(pos) == '+')) {
      neg_exp = at(pos) == '-';
      ++pos;
    }
    for (; pos <= k; ++pos) {
      const char ch = at(pos);
      if (!is_digit(ch)) { fail(kDigitLimits); return false; }
      const long long next = 10LL * n + (ch - '0');
      if (next > INT_MAX) { fail(kDigitLimits); return false; }
      n = static_cast<int>(next);
    }
  }

  ivalue = static_cast<int>(negative ? -integer : integer);
  // A value beyond the range of a float (3.5e38, 1e309) or a zero scaled by
  // such a power is not a number the caller can use.
  if (e > 0 && !neg_exp && !std::isfinite(static_cast<float>(pow10_dp(n)))) { fail(kDigitLimits); return false; }
  // The value rounded once from its decimal digits (from_chars rounds
  // correctly, in any locale): summed digit by digit in single precision it
  // lay units of the last place away ("0.0083556" three), which a grid of
  // 10^4 such steps made a unit of the 4th decimal of its last angles.
  long long exp10 = static_cast<long long>(d - start) - static_cast<long long>(digits.size());
  if (e > 0) exp10 += neg_exp ? -static_cast<long long>(n) : static_cast<long long>(n);
  exp10 = std::clamp(exp10, -100000LL, 100000LL);
  const std::string text = digits + "e" + std::to_string(exp10);
  float real = 0.0f;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), real);
  if (read.ec == std::errc::result_out_of_range) {
    // Below the smallest float: zero, as the digits scaled gave it.
    if (exp10 + static_cast<long long>(digits.size()) > 0) { fail(kDigitLimits); return false; }
    real = 0.0f;
  } else if (read.ec != std::errc() || !std::isfinite(real)) {
    fail(kDigitLimits);
    return false;
  }
  value = negative ? -real : real;
  return true;
}

}  // namespace

void cutst(std::string& line, int* nlong1, std::string* word, int* nlong2) {
  if (nlong1) *nlong1 = 0;
  if (nlong2) *nlong2 = 0;
  if (word) word->clear();
  int remaining = 0;
  std::string w = cut_word(line, remaining);
  if (w.empty()) return;
  if (nlong1) *nlong1 = remaining;
  if (nlong2) *nlong2 = static_cast<int>(w.size());
  if (word) *word = std::move(w);
}

void getword(std::string_view line, std::span<std::string> dire, int& nd) {
  init_err_string();
  nd = 0;
  std::string copy(line);
  for (;;) {
    copy = brtl::adjustl(copy);
    std::string w;
    if (!copy.empty() && copy[0] == '"') {
      const std::size_t j = copy.find('"', 1);
      if (j == std::string::npos) { fail("Non balanced quotes!"); return; }
      const std::string_view inner = std::string_view(copy).substr(1, j - 1);
      w = std::string(brtl::trim_right(inner));
      copy = brtl::pad(std::string_view(copy).substr(j + 1), copy.size());
    } else {
      int remaining = 0;
      w = cut_word(copy, remaining);
    }
    if (w.empty()) return;
    ++nd;
    if (static_cast<std::size_t>(nd) > dire.size()) { fail("Dimension of DIRE exceeded"); return; }
    dire[static_cast<std::size_t>(nd - 1)] = std::move(w);
  }
}

void GETNUM(std::string_view line, std::span<float> vet, std::span<int> ivet, int& iv) {
  init_err_string();
  iv = 0;
  std::fill(vet.begin(), vet.end(), 0.0f);
  std::fill(ivet.begin(), ivet.end(), 0);
  const std::size_t cap = std::min(vet.size(), ivet.size());
  std::string copy = brtl::upper(line);
  for (;;) {
    int remaining = 0;
    const std::string w = cut_word(copy, remaining);
    if (w.empty()) return;
    float value = 0.0f;
    int ivalue = 0;
    if (!read_number_word(w, value, ivalue)) return;
    if (static_cast<std::size_t>(iv) >= cap) { fail("Too many numbers for the arrays in GETNUM"); return; }
    vet[static_cast<std::size_t>(iv)] = value;
    ivet[static_cast<std::size_t>(iv)] = ivalue;
    ++iv;
    if (remaining <= 0) return;
  }
}

void getnum_std(std::string_view line, std::span<float> value, std::span<float> sigma, int& ic) {
  std::fill(value.begin(), value.end(), 0.0f);
  std::fill(sigma.begin(), sigma.end(), 0.0f);
  ic = 0;
  init_err_string();
  if (brtl::len_trim(line) == 0) { fail("Blank line"); return; }

  std::string kept(line);
  if (std::size_t p = brtl::index_of(kept, "!"); p > 0) {
    kept.resize(p - 1);
  } else if (std::size_t q = brtl::index_of(kept, "#"); q > 0) {
    kept.resize(q - 1);
  }
  kept = brtl::adjustl(kept);

  const std::size_t cap = std::min(value.size(), sigma.size());
  // One word gives at most one number.
  float tv[1];
  int ti[1];
  int n = 0;
  auto read_one = [&](std::string_view text) {
    GETNUM(text, tv, ti, n);
    if (n != 1 || err_string) { fail("Bad format"); return false; }
    return true;
  };
  auto store = [&](float v) {
    if (static_cast<std::size_t>(ic) >= cap) {
      fail("Too many numbers for the arrays in getnum_std");
      return false;
    }
    value[static_cast<std::size_t>(ic)] = v;
    ++ic;
    return true;
  };

  while (brtl::len_trim(kept) > 0) {
    int remaining = 0;
    const std::string word = cut_word(kept, remaining);
    const std::size_t a = brtl::index_of(word, "(");
    const std::size_t b = brtl::index_of(word, ")");
    if (b < a || (a == 0 && b > 0)) { fail("Wrong format using Standard values"); return; }
    if (a == 0 && b == 0) {
      if (!read_one(word) || !store(tv[0])) return;
      continue;
    }
    const std::string_view vtext = std::string_view(word).substr(0, a - 1);
    const std::string_view stext = std::string_view(word).substr(a, b - a - 1);
    if (!read_one(vtext) || !store(tv[0])) return;
    if (!read_one(stext)) return;
    const std::size_t dot = brtl::index_of(vtext, ".");
    float s = tv[0];
    if (dot > 0) s /= pow10_sp(static_cast<int>(vtext.size() - dot));
    sigma[static_cast<std::size_t>(ic - 1)] = s;
  }
}

void ucase(std::string& text) {
  const std::size_t n = brtl::len_trim(text);
  for (std::size_t i = 0; i < n; ++i) text[i] = brtl::upper_ascii(text[i]);
}

void lcase(std::string& text) {
  const std::size_t n = brtl::len_trim(text);
  for (std::size_t i = 0; i < n; ++i) text[i] = brtl::lower_ascii(text[i]);
}

namespace detail {

namespace {
// The first item of a free-form text, or an empty view when there is none.
std::string_view first_item(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  std::size_t e = b;
  while (e < text.size() && text[e] != ' ' && text[e] != ',' && text[e] != '/') ++e;
  return text.substr(b, e - b);
}

// Whether the first word of a text (blanks and tabs end it) is a number
// written with a decimal comma ("1,593"): its first item is a part of a
// number, not a value.
bool first_word_decimal_comma(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  std::size_t e = b;
  while (e < text.size() && text[e] != ' ' && text[e] != '\t') ++e;
  return brtl::decimal_comma(text.substr(b, e - b));
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (brtl::upper_ascii(a[i]) != brtl::upper_ascii(b[i])) return false;
  return true;
}
}  // namespace

bool read_free_real(std::string_view text, float& value) {
  std::string_view t = first_item(text);
  if (t.empty() || first_word_decimal_comma(text)) return false;
  std::size_t i = 0;
  std::string norm;
  if (t[0] == '+' || t[0] == '-') norm += t[i++];
  const std::string_view body = t.substr(i);
  if (iequals(body, "INF") || iequals(body, "INFINITY")) {
    value = norm == "-" ? -HUGE_VALF : HUGE_VALF;
    return true;
  }
  if (iequals(body, "NAN") && norm.empty()) {
    value = std::nanf("");
    return true;
  }
  int digits = 0;
  while (i < t.size() && is_digit(t[i])) { norm += t[i++]; ++digits; }
  if (i < t.size() && t[i] == '.') {
    norm += t[i++];
    while (i < t.size() && is_digit(t[i])) { norm += t[i++]; ++digits; }
  }
  if (digits == 0) return false;
  if (i < t.size()) {
    const char c = brtl::upper_ascii(t[i]);
    if (c == 'E' || c == 'D' || c == 'Q') ++i;
    else if (c != '+' && c != '-') return false;
    norm += 'e';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) norm += t[i++];
    int edigits = 0;
    while (i < t.size() && is_digit(t[i])) { norm += t[i++]; ++edigits; }
    if (edigits == 0 || i != t.size()) return false;
  }
  value = std::strtof(norm.c_str(), nullptr);
  return true;
}

bool read_free_int(std::string_view text, int& value) {
  std::string_view t = first_item(text);
  if (t.empty() || first_word_decimal_comma(text)) return false;
  std::size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') { neg = t[0] == '-'; ++i; }
  if (i == t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return false;
    v = 10 * v + (t[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (neg) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace detail

std::string number_refusal(std::string_view text) {
  const bool had = err_string;
  const brtl::Message had_mess = err_string_mess;
  auto reads = [](std::string_view w) {
    float v[1] = {};
    int iv[1] = {};
    int n = 0;
    GETNUM(w, v, iv, n);
    return !err_string && n == 1;
  };
  std::string why;
  std::size_t i = 0;
  std::string_view before;  // the word read before: a sign pasted after it
  while (why.empty()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    const std::string_view w = text.substr(i, j - i);
    i = j;
    if (reads(w)) {
      before = w;
      continue;
    }
    const std::string shown = "'" + brtl::bounds::shown_word(w) + "'";
    std::string e(w);
    const std::size_t d = e.find_first_of("Dd");
    if (w.find('\t') != std::string_view::npos) {
      why = brtl::bounds::tab_in_word(w);
    } else if (d != std::string::npos && d > 0 && (is_digit(e[d - 1]) || e[d - 1] == '.') && (e[d] = 'E', reads(e))) {
      why = shown + " is not a number here: its exponent letter is E (" + e + ")";
    } else if (std::string pasted = brtl::bounds::pasted_in_number(std::string(before) + " " + std::string(w));
               !pasted.empty()) {
      why = shown + " is not a number: " + pasted;
    } else if (w.find(',') != std::string_view::npos) {
      why = shown + " is not a number here: a comma neither separates numbers nor marks decimals";
    } else {
      why = shown + " is not a number";
    }
  }
  err_string = had;
  err_string_mess = had_mess;
  return why;
}

}  // namespace BRTL_String_Utilities
