// Text cleaning, cutting and number-text conversions of the PDF module.
#include <algorithm>
#include <cmath>

#include "BRTL_PDF_Calc_text.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace BRTL_PDF_Calc {

namespace fmt = brtl::fmt;

namespace {

// Stores `s` left-justified into text, at the text's own length.
void store(std::string& text, std::string_view s) {
  // The length is taken before anything is assigned, because resize then cuts a longer result or
  // pads a shorter one back to it. The new value is built in r first, so s may be a view into text
  // itself, as in Split_At_Delimiter.
  const std::size_t L = text.size();
  std::string r = brtl::adjustl(s);
  r.resize(L, ' ');
  text = r;
}

// Hands keep the left-justified text without its trailing blanks and stores whatever keep appended
// to r. Callers decide only which characters survive; the length of text is the same before and
// after.
template <class Keep>
void clean(std::string& text, Keep keep) {
  const std::string j = brtl::adjustl(text);
  std::string r;
  keep(std::string_view(j).substr(0, brtl::len_trim(j)), r);
  store(text, r);
}

}  // namespace

// A run of blanks and tabs becomes one blank. Other control characters are dropped without ending
// the run, so a blank, a control character and a blank still give one blank. The unsigned cast
// keeps bytes above 127, which would be negative where char is signed.
void Compact_Text(std::string& text) {
  clean(text, [](std::string_view s, std::string& r) {
    bool run = false;
    for (char c : s) {
      const auto u = static_cast<unsigned char>(c);
      if (c == ' ' || c == '\t') {
        if (!run) r += ' ';
        run = true;
      } else if (u >= 33) {
        r += c;
        run = false;
      }
    }
  });
}

// Drops each byte up to 32, blanks inside the text included; the unsigned cast keeps bytes above
// 127.
void Remove_Blanks(std::string& text) {
  clean(text, [](std::string_view s, std::string& r) {
    for (char c : s)
      if (static_cast<unsigned char>(c) > 32) r += c;
  });
}

// ASCII ranges alone, so the answer does not depend on the locale and accented letters are not
// letters here.
bool Is_Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

void Keep_Letters(std::string& text) {
  clean(text, [](std::string_view s, std::string& r) {
    for (char c : s)
      if (Is_Letter(c)) r += c;
  });
}

// A backslash goes and the character after it is copied unseen, so a doubled backslash leaves a
// single one. A backslash that ends the text has nothing to protect and is dropped.
void Remove_Escapes(std::string& text) {
  clean(text, [](std::string_view s, std::string& r) {
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (s[k] == '\\') {
        if (k + 1 < s.size()) r += s[++k];
      } else {
        r += s[k];
      }
    }
  });
}

// Positive n moves the text right, negative n left; what passes an end is lost and blanks fill the
// gap. "abcd" gives " abc" for 1 and "bcd " for -1. A shift of the whole length or more is handled
// first, since the substr calls below need a smaller n.
void Shift_Text(std::string& text, int n) {
  const int L = static_cast<int>(text.size());
  if (n == 0) return;
  if (std::abs(n) >= L) {
    text.assign(L, ' ');
  } else if (n > 0) {
    text = std::string(n, ' ') + text.substr(0, L - n);
  } else {
    text = text.substr(-n) + std::string(-n, ' ');
  }
}

// Position counts from 1, and one outside the text leaves it unchanged. The tail is moved right by
// the trimmed length of inserted and its overflow is lost: "XY" put into "abcdef" at 3 gives
// "abXYcd".
void Insert_Text(std::string& text, std::string_view inserted, int position) {
  const int L = static_cast<int>(text.size());
  if (position > L || position < 1) return;
  const std::string_view ins = brtl::trim_right(inserted);
  const int k = static_cast<int>(ins.size());
  std::string t = text.substr(position - 1);
  t.resize(L, ' ');
  t = k < L ? std::string(k, ' ') + t.substr(0, L - k) : std::string(L, ' ');
  t.replace(0, std::min(k, L), ins.substr(0, std::min(k, L)));
  text.replace(position - 1, L - position + 1, t.substr(0, L - position + 1));
}

// The search uses word as passed, trailing blanks included, while the cut takes its trimmed length
// k. The rest closes up and blanks at the end restore the length; without a match text is
// untouched.
void Delete_First_Occurrence(std::string& text, std::string_view word) {
  const std::size_t k = brtl::len_trim(word);
  const auto i = text.find(word);
  if (i == std::string::npos) return;
  const std::size_t L = text.size();
  std::string r = text.substr(0, i) + (i + k < L ? text.substr(i + k) : std::string());
  r.resize(L, ' ');
  text = r;
}

// Each pass removes at least one non-blank character and adds blanks only, so the loop ends.
// Searching again from the start also catches a word formed by the closing up: cutting "ab" from
// "aabb" leaves "ab", which is cut next.
void Delete_All_Occurrences(std::string& text, std::string_view word) {
  if (brtl::len_trim(word) == 0) return;  // a blank word is everywhere: nothing to cut
  while (text.find(word) != std::string::npos) Delete_First_Occurrence(text, word);
}

namespace {
// Changes the case of ASCII letters outside quotes and returns the text without trailing blanks. A
// quote is closed by the same character, so an apostrophe within double quotes ends nothing. After
// an unclosed quote the rest stays as it is.
std::string case_unquoted(std::string_view text, bool upper) {
  std::string r(text.substr(0, brtl::len_trim(text)));
  for (std::size_t k = 0; k < r.size(); ++k) {
    const char c = r[k];
    if (c == '\'' || c == '"') {
      const auto e = r.find(c, k + 1);
      if (e == std::string::npos) break;
      k = e;
      continue;
    }
    if (upper && c >= 'a' && c <= 'z') r[k] = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') r[k] = static_cast<char>(c + 32);
  }
  return r;
}
}  // namespace

std::string Upper_Case_Unquoted(std::string_view text) { return case_unquoted(text, true); }
std::string Lower_Case_Unquoted(std::string_view text) { return case_unquoted(text, false); }

// Reads on until a record has something before its '!', then returns it left-justified at the
// length of line. A non-zero status leaves line as it was. The record is cut to that length before
// it is justified, so leading blanks count towards it.
void Read_Data_Line(int unit, std::string& line, int& status) {
  const std::size_t L = line.size();
  for (;;) {
    std::string rec;
    status = brtl::units::read_line(unit, rec);
    if (status != 0) return;
    rec.resize(L, ' ');
    rec = brtl::adjustl(rec);
    rec.resize(L, ' ');
    const auto b = rec.find('!');
    if (b == 0) continue;
    if (b != std::string::npos) rec = rec.substr(0, b) + std::string(L - b, ' ');
    if (brtl::len_trim(rec) > 0) {
      line = rec;
      return;
    }
  }
}

// Scans forward from an opening delimiter and backward from a closing one, counting nested pairs
// of that one kind. In "(a(b))" from position 1 the depth goes 1, 2, 1, 0 and matching becomes 6.
// Positions count from 1; matching is left alone when there is no partner, or when the position
// holds no delimiter.
void Find_Matching_Delimiter(std::string_view text, int position, int& matching) {
  const int n = static_cast<int>(brtl::len_trim(text));
  const char c = position >= 1 && position <= static_cast<int>(text.size()) ? text[position - 1] : ' ';
  static const std::string open = "([{<", close = ")]}>";
  int step = 0;
  char partner = ' ';
  if (auto o = open.find(c); o != std::string::npos) {
    step = 1;
    partner = close[o];
  } else if (auto q = close.find(c); q != std::string::npos) {
    step = -1;
    partner = open[q];
  } else {
    fmt::write(6, "(a)", {std::string(1, c) + " is not a valid delimiter"});
    return;
  }
  int depth = 1;
  for (int k = position + step; k >= 1 && k <= n; k += step) {
    if (text[k - 1] == c) ++depth;
    else if (text[k - 1] == partner && --depth == 0) {
      matching = k;
      return;
    }
  }
  fmt::write(6, "(a)", {std::string(1, c) + " has no matching delimiter"});
}

// Moves the part of text before the first delimiter into word and leaves the remainder,
// left-justified, in text. With no delimiter the whole text goes to word and text turns blank, so
// repeated calls use it up. A blank text returns early and leaves word unchanged.
void Split_At_Delimiter(std::string& text, std::string_view delimiters, std::string& word, std::string* separator) {
  if (separator) separator->assign(std::max<std::size_t>(separator->size(), 1), ' ');
  Compact_Text(text);
  const std::size_t n = brtl::len_trim(text);
  if (n == 0) return;
  const std::size_t W = word.size();
  std::string w;
  std::size_t i = 0;
  bool found = false;
  for (; i < n; ++i) {
    const char c = text[i];
    // A backslash and its next character are copied together, so an escaped delimiter does not
    // split; the backslash itself stays in word.
    if (c == '\\') {
      w += c;
      if (i + 1 < n) w += text[++i];
      continue;
    }
    if (delimiters.find(c) != std::string_view::npos) {
      found = true;
      break;
    }
    w += c;
  }
  w.resize(W, ' ');
  word = w;
  if (!found) {
    text.assign(text.size(), ' ');
    return;
  }
  char sep = text[i];
  std::size_t next = i + 1;
  // When blank is itself a delimiter, one before another delimiter counts as part of it.
  // Compacting left a single blank at most, so one step ahead is enough: "a , b" with " ," gives
  // "a", the separator ',' and the remainder "b".
  if (sep == ' ' && i + 1 < n && delimiters.find(text[i + 1]) != std::string_view::npos) {
    sep = text[i + 1];
    next = i + 2;
  }
  if (separator) (*separator)[0] = sep;
  store(text, next < text.size() ? std::string_view(text).substr(next) : std::string_view());
}

// ------------------------------------------------------------ numbers

namespace {
// Sets v only when the list read succeeds. A text with an e or E must end in a digit, so "1.5e"
// gets status 3 before the list reader sees it.
int read_real(std::string_view text, double& v) {
  const std::size_t n = brtl::len_trim(text);
  const char last = n > 0 ? text[n - 1] : ' ';
  if (text.find_first_of("eE") != std::string_view::npos && !Is_Digit(last)) return 3;
  double x = 0;
  const int st = fmt::read_list(text, {x});
  if (st == fmt::read_ok) v = x;
  return st;
}

// The formatter's own check comes first: a malformed descriptor never runs.
std::string edit(std::string_view descriptor, const fmt::Arg& a) {
  // The descriptor comes without parentheses, "f8.3" becoming "(f8.3)". An empty result tells
  // number_text and name_value to show asterisks instead of a number.
  std::string f = "(" + std::string(brtl::trim_right(brtl::adjustl(descriptor))) + ")";
  if (f.size() > 80) f.resize(80);
  if (!fmt::check_format(f).empty()) return "";
  return brtl::adjustl(fmt::format_line(f, {a}));
}

void number_text(std::string& text, const std::string& s) {
  if (s.empty()) text.assign(text.size(), '*');
  else store(text, s);
}

// Formats through a field of 32 characters, so a longer number is cut there. Trim_Trailing_Zeros
// leaves the asterisks of a refused descriptor alone, as they hold neither a point nor an
// exponent.
void name_value(int unit, std::string_view name, const std::string& s) {
  std::string v(32, ' ');
  if (s.empty()) v.assign(32, '*');
  else store(v, s);
  Trim_Trailing_Zeros(v);
  fmt::write(unit, "(a)", {" " + std::string(brtl::trim_right(name)) + " = " + std::string(brtl::trim_right(v))});
}
}  // namespace

void Text_To_Number_R8(std::string_view text, double& number, int& status) { status = read_real(text, number); }

// Read as a double first, so that a value beyond the largest finite float is told by status 15 and
// not narrowed. On failure number keeps its old value.
void Text_To_Number_R4(std::string_view text, float& number, int& status) {
  double v = 0;
  status = read_real(text, v);
  if (status != 0) return;
  if (std::abs(v) > 3.4028234663852886e38) {
    status = 15;
    return;
  }
  number = static_cast<float>(v);
}

// Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3. A
// magnitude above 2^63 gives status 15 and leaves number unchanged.
void Text_To_Number_I8(std::string_view text, std::int64_t& number, int& status) {
  double v = 0;
  status = read_real(text, v);
  if (status != 0) return;
  if (std::abs(v) > 9.223372036854776e18) {
    status = 15;
    return;
  }
  const double r = std::copysign(std::floor(std::abs(v) + 0.5), v);
  // 2^63 itself passes the test above but does not fit the type, and converting it would be
  // undefined; it becomes INT64_MAX.
  number = r >= 9.223372036854775807e18 ? INT64_MAX : static_cast<std::int64_t>(r);
}

void Text_To_Number_I4(std::string_view text, std::int32_t& number, int& status) {
  double v = 0;
  status = read_real(text, v);
  if (status != 0) return;
  // Tested before rounding, so that nint gets a value an int can hold. The limit is symmetric:
  // -2147483648 is refused too.
  if (std::abs(v) > 2147483647.0) {
    status = 15;
    return;
  }
  number = brtl::nint(v);
}

void Number_To_Text_R8(double n, std::string& t, std::string_view d) { number_text(t, edit(d, n)); }
void Number_To_Text_R4(float n, std::string& t, std::string_view d) { number_text(t, edit(d, n)); }
void Number_To_Text_I8(std::int64_t n, std::string& t, std::string_view d) {
  number_text(t, edit(d, static_cast<long long>(n)));
}
void Number_To_Text_I4(std::int32_t n, std::string& t, std::string_view d) { number_text(t, edit(d, n)); }

void Write_Name_Value_R8(int u, std::string_view name, double v, std::string_view d) { name_value(u, name, edit(d, v)); }
void Write_Name_Value_R4(int u, std::string_view name, float v, std::string_view d) { name_value(u, name, edit(d, v)); }
void Write_Name_Value_I8(int u, std::string_view name, std::int64_t v, std::string_view d) {
  name_value(u, name, edit(d, static_cast<long long>(v)));
}
void Write_Name_Value_I4(int u, std::string_view name, std::int32_t v, std::string_view d) {
  name_value(u, name, edit(d, v));
}

// Removes trailing zeros of the fraction and keeps one digit after the point: "3.000" becomes
// "3.0" and "1.2500E+03" becomes "1.25E+03". The exponent is set aside first, so its own zeros
// stay. A whole number such as "100" has no point and no exponent and is left unchanged.
void Trim_Trailing_Zeros(std::string& text) {
  const std::size_t L = text.size();
  std::string exp;
  std::string m = text;
  const auto e = m.find_first_of("eE");
  if (e != std::string::npos) {
    exp = m.substr(e, 10);
    m = m.substr(0, e);
  }
  std::string mant(brtl::trim_right(m));
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant += '0';
  }
  std::string r = mant + std::string(brtl::trim_right(exp));
  if (e == std::string::npos && mant.find('.') == std::string::npos) return;
  r.resize(L, ' ');
  text = r;
}

}  // namespace BRTL_PDF_Calc
