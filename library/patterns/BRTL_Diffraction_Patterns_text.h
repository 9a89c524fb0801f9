// Text helpers shared by the pattern readers (internal to the module).
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_String_Utilities_words.h"
#include "BRTL_Diffraction_Patterns_record.h"
#include "brtl_bounds.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Diffraction_Patterns::text {

inline bool is_sep(char c) { return c == ' ' || c == '\t' || c == ','; }

// The text without leading blanks and tabs (a tab after a header's key,
// "Scattering variable:<TAB>Distance", was kept in its value).
inline std::string_view left(std::string_view s) {
  std::size_t i = s.find_first_not_of(" \t");
  return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

// The text without trailing blanks.
inline std::string_view right_trim(std::string_view s) {
  std::size_t i = s.find_last_not_of(' ');
  return i == std::string_view::npos ? std::string_view() : s.substr(0, i + 1);
}

// Plain decimals ("-123.456") of at most fifteen significant digits and
// 22 decimals: the digits and the power of ten are exact doubles, so one
// division gives the correctly rounded double q of the decimal.  Rounded
// to a float, q gives the decimal's correctly rounded float unless q lies
// exactly half-way between two floats (the decimal itself may lie on either
// side of that point): those, and anything else, are left to the general
// conversion (false).  Seven digits or fewer, as most data files write
// them, are exact floats already: one float division.
inline bool short_decimal(std::string_view t, float& v) {
  static constexpr float pow10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  static constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Trailing zeros of the decimals change nothing.
  if (t.find('.') != std::string_view::npos)
    while (t.size() > 1 && t.back() == '0') t.remove_suffix(1);
  std::size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
  std::uint64_t m = 0;
  int digits = 0, decimals = 0;
  bool point = false, any = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (point) ++decimals;
      if (m == 0 && c == '0') continue;  // leading zeros are no significant digits
      if (++digits > 15) return false;
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!any || decimals > 22) return false;
  float r = 0.0f;
  if (digits <= 7 && decimals <= 10) {
    r = static_cast<float>(m) / pow10f[decimals];
  } else {
    const double q = static_cast<double>(m) / pow10[decimals];
    r = static_cast<float>(q);
    if (!std::isnormal(r)) return false;
    // The float on q's other side, and the point half-way to it.
    const float other = std::nextafter(r, static_cast<double>(r) < q ? HUGE_VALF : 0.0f);
    if (q != static_cast<double>(r) && q == (static_cast<double>(r) + static_cast<double>(other)) / 2) return false;
  }
  v = neg ? -r : r;
  return true;
}

// One number of a free-form list: the fast conversions, else the general
// free-form rules (D exponents, a sign without E, a leading "+").  A value
// that is not finite (nan, inf, one past single precision) is no number of
// a pattern: the list stops at it as at a word.
inline bool to_real(std::string_view tok, float& v) {
  if (short_decimal(tok, v)) return true;
  const char* b = tok.data();
  const char* e = b + tok.size();
  auto r = std::from_chars(b, e, v);
  if (r.ec == std::errc() && r.ptr == e) return std::isfinite(v);
  return BRTL_String_Utilities::detail::read_free_real(tok, v) && std::isfinite(v);
}

// Free-form reading of reals from successive texts, as a list-directed read
// of an array over several records: values separated by blanks, tabs or
// commas, r*v repeats v r times, a "/" ends the list.
class RealScanner {
 public:
  explicit RealScanner(std::vector<float>& out, std::size_t want) : out_(out), want_(want) {}
  // Takes the numbers of one line; false on a value that is not a number.
  bool feed(std::string_view line) {
    std::size_t i = 0, n = line.size();
    while (i < n && out_.size() < want_ && !ended_) {
      while (i < n && is_sep(line[i])) ++i;
      if (i >= n) break;
      std::size_t j = i;
      while (j < n && !is_sep(line[j]) && line[j] != '/') ++j;
      if (j == i) {  // a slash
        ended_ = true;
        break;
      }
      std::string_view tok = line.substr(i, j - i);
      i = j;
      std::size_t star = tok.find('*');
      if (star != std::string_view::npos && star > 0) {
        int rep = 0;
        auto r = std::from_chars(tok.data(), tok.data() + star, rep);
        float v = 0.0f;
        if (r.ec != std::errc() || r.ptr != tok.data() + star || rep < 1 || !to_real(tok.substr(star + 1), v))
          return false;
        for (int k = 0; k < rep && out_.size() < want_; ++k) out_.push_back(v);
        continue;
      }
      float v = 0.0f;
      if (!to_real(tok, v)) {
        stop_ = tok;
        return false;
      }
      out_.push_back(v);
    }
    return true;
  }
  bool full() const { return out_.size() >= want_; }
  bool ended() const { return ended_; }
  // The word a feed stopped at when it is a number spoilt (it begins like
  // a number and is none, "303abc", or is one but for a character pasted
  // into it, "−303"): a value spoilt, not a text after the numbers; ""
  // otherwise.
  std::string glued() const { return brtl::bounds::spoilt_number(stop_) ? std::string(stop_) : std::string(); }

 private:
  std::vector<float>& out_;
  std::size_t want_;
  bool ended_ = false;
  std::string stop_;
};

// The first n reals of a text in free form; false when fewer can be read.
inline bool reals(std::string_view s, std::size_t n, std::vector<float>& v) {
  v.clear();
  RealScanner sc(v, n);
  return sc.feed(s) && sc.full();
}

// The first n integers of a text in free form; false when fewer can be read.
inline bool ints(std::string_view s, std::size_t n, int* v) {
  std::size_t i = 0, got = 0;
  while (got < n) {
    while (i < s.size() && is_sep(s[i])) ++i;
    if (i >= s.size()) return false;
    std::size_t j = i;
    while (j < s.size() && !is_sep(s[j])) ++j;
    if (!BRTL_String_Utilities::detail::read_free_int(s.substr(i, j - i), v[got])) return false;
    ++got;
    i = j;
  }
  return true;
}

inline void fail(std::string_view mess) { brtl::set_error(err_diffpatt, err_diffpatt_mess, mess); }

}  // namespace BRTL_Diffraction_Patterns::text
