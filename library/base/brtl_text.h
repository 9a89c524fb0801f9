// Fixed-length texts.
//
// A text of the library has a declared length and is padded on the right with
// the space character.  Only the space (' ') counts as a blank; a tab is an
// ordinary character.  Positions are 1-based where routines return them.
//
// Two representations are used:
//  * FString<N>: a record field or module message of declared length N.
//    Assignment cuts after N characters or pads with blanks.
//  * std::string whose size() is the declared length: the argument form of
//    routines whose result depends on the declared length of a text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brtl {

// Length of the text without its trailing blanks.
inline std::size_t len_trim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

// The text without trailing blanks.
inline std::string_view trim_right(std::string_view s) { return s.substr(0, len_trim(s)); }

// The text without leading and trailing blanks.
inline std::string_view trim(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return trim_right(s.substr(b));
}

// The text padded with blanks or cut to n characters.
inline std::string pad(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(n, s.size())));
  r.resize(n, ' ');
  return r;
}

// Leading blanks moved to the end (the length is kept).
inline std::string adjustl(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  std::string r(s.substr(b));
  r.resize(s.size(), ' ');
  return r;
}

// Trailing blanks moved to the front (the length is kept).
inline std::string adjustr(std::string_view s) {
  std::size_t n = len_trim(s);
  return std::string(s.size() - n, ' ') + std::string(s.substr(0, n));
}

// Equality after padding the shorter text with blanks.
inline bool eq_blank(std::string_view a, std::string_view b) { return trim_right(a) == trim_right(b); }

// Whether a word is a value that is not finite as the number readers spell
// it: nan, inf or infinity in any case, with an optional sign, and "nan(...)"
// with letters, digits or underscores inside.  Only the whole word counts:
// "INFO", "Information" or "nanometre" are words.
inline bool not_finite_word(std::string_view w) {
  if (!w.empty() && (w[0] == '-' || w[0] == '+')) w.remove_prefix(1);
  auto same = [](std::string_view a, std::string_view lower_word) {
    if (a.size() != lower_word.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if ((a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i]) != lower_word[i]) return false;
    return true;
  };
  if (same(w, "nan") || same(w, "inf") || same(w, "infinity")) return true;
  if (w.size() < 5 || !same(w.substr(0, 4), "nan(") || w.back() != ')') return false;
  for (char c : w.substr(4, w.size() - 5))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Whether a line's first non-blank character may begin a number (a digit,
// a sign or a point), or its first word is a value that is not finite
// (not_finite_word, the word ended by a blank, a tab, a comma, a semicolon
// or the end): a line of numbers that one word spoils, or whose value is
// no number, not a heading.
inline bool begins_like_number(std::string_view s) {
  // A UTF-8 byte-order mark in front (an editor's) does not make a line of
  // numbers a line of words: the line is one its reader cannot read.
  if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
  const std::string_view t = trim(s);
  if (t.empty()) return false;
  if ((t[0] >= '0' && t[0] <= '9') || t[0] == '-' || t[0] == '+' || t[0] == '.') return true;
  return not_finite_word(t.substr(0, std::min(t.find_first_of(" \t,;\r"), t.size())));
}

// Whether a word is a number written with a decimal comma: two runs of
// digits around one comma, with an optional sign ("5,593", "-0,25").  A
// free-format read takes it as two numbers (5 and 593).
inline bool decimal_comma(std::string_view w) {
  std::size_t i = !w.empty() && (w[0] == '-' || w[0] == '+') ? 1 : 0;
  const std::size_t c = w.find(',', i);
  if (c == std::string_view::npos || c == i || c + 1 >= w.size()) return false;
  for (std::size_t k = i; k < w.size(); ++k)
    if (k != c && !(w[k] >= '0' && w[k] <= '9')) return false;
  return true;
}

inline char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Case change of the 26 ASCII letters only.
inline std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = upper_ascii(c);
  return r;
}
inline std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = lower_ascii(c);
  return r;
}

// 1-based position of the first occurrence of `sub` in `s`, 0 when absent
// (an empty `sub` is found at position 1).
inline std::size_t index_of(std::string_view s, std::string_view sub) {
  auto p = s.find(sub);
  return p == std::string_view::npos ? 0 : p + 1;
}

// 1-based position of the last occurrence of `sub` in `s`, 0 when absent.
inline std::size_t index_back(std::string_view s, std::string_view sub) {
  auto p = s.rfind(sub);
  return p == std::string_view::npos ? 0 : p + 1;
}

// 1-based position of the first character of `s` that is in `set`, 0 if none.
inline std::size_t scan(std::string_view s, std::string_view set, bool back = false) {
  auto p = back ? s.find_last_of(set) : s.find_first_of(set);
  return p == std::string_view::npos ? 0 : p + 1;
}

// 1-based position of the first character of `s` not in `set`, 0 if none.
inline std::size_t verify(std::string_view s, std::string_view set, bool back = false) {
  auto p = back ? s.find_last_not_of(set) : s.find_first_not_of(set);
  return p == std::string_view::npos ? 0 : p + 1;
}

// Substring of characters i..j (1-based, inclusive); positions outside the
// text are clipped, an empty range gives an empty text.
inline std::string_view sub(std::string_view s, std::size_t i, std::size_t j) {
  if (i < 1) i = 1;
  if (j > s.size()) j = s.size();
  if (j < i) return {};
  return s.substr(i - 1, j - i + 1);
}

// Assign `v` into the fixed-length text `dst` (its size is kept): cut or padded.
inline void assign(std::string& dst, std::string_view v) {
  std::size_t n = dst.size();
  dst.assign(v.substr(0, std::min(n, v.size())));
  dst.resize(n, ' ');
}

// A text of declared length N, blank-padded.
template <std::size_t N>
class FString {
 public:
  static constexpr std::size_t length = N;

  FString() { c_.fill(' '); }
  FString(std::string_view s) { set(s); }  // NOLINT: implicit by design
  FString(const char* s) { set(s ? std::string_view(s) : std::string_view()); }
  FString(const std::string& s) { set(s); }
  template <std::size_t M>
  FString(const FString<M>& o) { set(o.view()); }

  FString& operator=(std::string_view s) { set(s); return *this; }
  FString& operator=(const char* s) { set(s ? std::string_view(s) : std::string_view()); return *this; }
  FString& operator=(const std::string& s) { set(s); return *this; }
  template <std::size_t M>
  FString& operator=(const FString<M>& o) { set(o.view()); return *this; }

  // The whole text, trailing blanks included.
  std::string_view view() const { return std::string_view(c_.data(), N); }
  std::string str() const { return std::string(view()); }
  // Without trailing blanks.
  std::string_view trimmed() const { return trim_right(view()); }
  std::string tstr() const { return std::string(trimmed()); }
  std::size_t len_trim() const { return brtl::len_trim(view()); }
  bool blank() const { return len_trim() == 0; }

  char& operator[](std::size_t i) { return c_[i]; }  // 0-based
  char operator[](std::size_t i) const { return c_[i]; }
  static constexpr std::size_t size() { return N; }
  char* data() { return c_.data(); }
  const char* data() const { return c_.data(); }

  operator std::string_view() const { return view(); }  // NOLINT

  void clear() { c_.fill(' '); }

 private:
  void set(std::string_view s) {
    // A plain loop: g++ 12 mistakes an inlined memcpy from a short-string
    // buffer for an out-of-bounds read.
    std::size_t n = std::min(N, s.size());
    for (std::size_t i = 0; i < n; ++i) c_[i] = s[i];
    for (std::size_t i = n; i < N; ++i) c_[i] = ' ';
  }
  std::array<char, N> c_;
};

template <std::size_t N, std::size_t M>
bool operator==(const FString<N>& a, const FString<M>& b) { return eq_blank(a.view(), b.view()); }
template <std::size_t N>
bool operator==(const FString<N>& a, std::string_view b) { return eq_blank(a.view(), b); }
template <std::size_t N>
bool operator==(const FString<N>& a, const char* b) { return eq_blank(a.view(), b); }
template <std::size_t N>
bool operator==(const FString<N>& a, const std::string& b) { return eq_blank(a.view(), b); }

template <std::size_t N>
std::ostream& operator<<(std::ostream& os, const FString<N>& s) { return os << s.view(); }

// The text of a module error message.  It reads as the old fixed field of
// 150 characters (a shorter text padded with blanks, so that columns and
// widths are those of that field), but a longer text is kept whole: a
// reason after a long path is never cut.  A writer whose file layout holds
// a field of 150 characters cuts it there itself (fixed()).
namespace detail {
// The blank field a message reads as before any text is set.
struct MessageBlanks {
  char c[150];
  constexpr MessageBlanks() : c{} {
    for (char& x : c) x = ' ';
  }
};
inline constexpr MessageBlanks message_blanks{};
}  // namespace detail

class Message {
 public:
  static constexpr std::size_t field = 150;
  // Blank, without an allocation: a module's message defined at namespace
  // level is constant-initialised, so it is whole before any initialiser of
  // another file runs, whatever their order (one that sets or clears it
  // first would otherwise have its text overwritten, and lost, by the
  // constructor running after it).
  constexpr Message() = default;
  Message(const Message& o) : t_(o.t_ ? std::make_unique<std::string>(*o.t_) : nullptr) {}
  Message(Message&&) noexcept = default;
  Message& operator=(const Message& o) {
    if (this != &o) t_ = o.t_ ? std::make_unique<std::string>(*o.t_) : nullptr;
    return *this;
  }
  Message& operator=(Message&&) noexcept = default;
  ~Message() = default;
  Message(std::string_view s) { set(s); }  // NOLINT: implicit by design
  Message(const char* s) { set(s ? std::string_view(s) : std::string_view()); }
  Message(const std::string& s) { set(s); }
  template <std::size_t M>
  Message(const FString<M>& o) { set(o.view()); }

  Message& operator=(std::string_view s) { set(s); return *this; }
  Message& operator=(const char* s) { set(s ? std::string_view(s) : std::string_view()); return *this; }
  Message& operator=(const std::string& s) { set(s); return *this; }
  template <std::size_t M>
  Message& operator=(const FString<M>& o) { set(o.view()); return *this; }

  // The whole text, padded with blanks to at least 150 characters.
  std::string_view view() const {
    return t_ ? std::string_view(*t_) : std::string_view(detail::message_blanks.c, field);
  }
  std::string str() const { return std::string(view()); }
  // Without trailing blanks.
  std::string_view trimmed() const { return trim_right(view()); }
  std::string tstr() const { return std::string(trimmed()); }
  std::size_t len_trim() const { return brtl::len_trim(view()); }
  bool blank() const { return len_trim() == 0; }
  // The fixed field of 150 characters, for a layout that holds one.
  std::string fixed() const { return std::string(view().substr(0, field)); }

  char& operator[](std::size_t i) { return padded()[i]; }  // 0-based
  char operator[](std::size_t i) const { return view()[i]; }
  std::size_t size() const { return view().size(); }
  char* data() { return padded().data(); }
  const char* data() const { return view().data(); }

  operator std::string_view() const { return view(); }  // NOLINT

  void clear() { t_.reset(); }

  // Compared as the fixed texts are, trailing blanks aside.  (Hidden
  // friends: found only where one side is a Message.)
  friend bool operator==(const Message& a, const Message& b) { return eq_blank(a.view(), b.view()); }
  friend bool operator==(const Message& a, std::string_view b) { return eq_blank(a.view(), b); }
  friend bool operator==(const Message& a, const char* b) { return eq_blank(a.view(), b); }
  friend bool operator==(const Message& a, const std::string& b) { return eq_blank(a.view(), b); }
  template <std::size_t N>
  friend bool operator==(const Message& a, const FString<N>& b) { return eq_blank(a.view(), b.view()); }
  friend std::ostream& operator<<(std::ostream& os, const Message& s) { return os << s.view(); }

 private:
  void set(std::string_view s) {
    if (s.empty()) {
      t_.reset();
      return;
    }
    if (!t_) t_ = std::make_unique<std::string>();
    t_->assign(s.data(), s.size());  // s may be a view of this message
    if (t_->size() < field) t_->resize(field, ' ');
  }
  std::string& padded() {
    if (!t_) t_ = std::make_unique<std::string>(field, ' ');
    return *t_;
  }
  // No text yet: none (a null pointer is a constant initialiser, which a
  // string is not for every compiler the suite is built with).
  std::unique_ptr<std::string> t_;
};


// The lines of a text as views of it: split at line feeds, a carriage
// return before a line feed dropped (a last line without a line feed
// counts; a text ending in a line feed has no empty last line).
inline std::vector<std::string_view> text_line_views(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    std::string_view l = text.substr(p, e - p);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    p = e + 1;
  }
  return lines;
}

// The lines of text_line_views as texts, each cut to `width` characters.
inline std::vector<std::string> text_lines(std::string_view text, std::size_t width = std::string_view::npos) {
  std::vector<std::string> lines;
  for (std::string_view l : text_line_views(text)) lines.emplace_back(l.substr(0, std::min(width, l.size())));
  return lines;
}

}  // namespace brtl
