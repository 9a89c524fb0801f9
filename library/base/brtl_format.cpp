#include "brtl_format.h"
#include "brtl_shown.h"
#include "brtl_text.h"

#include <algorithm>
#include <array>
#include <bit>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brtl_storage.h"
#include "brtl_units.h"

namespace brtl::fmt {

// The characters of one field edited in a buffer: [b, e) to be
// right-justified in the field's width.
// The buffer starts blank, so that a field of up to its size is the last w
// characters of the buffer.
struct Field_Chars {
  Field_Chars() { std::memset(buf, ' ', sizeof buf); }
  char buf[64];
  char* b = nullptr;
  char* e = nullptr;
};

namespace {

// ---------------------------------------------------------------------------
// Format texts.

enum class Op { Data, Lit, X, T, TL, TR, Slash, Colon, Scale, SignPlus, SignSuppress, SignDefault,
                BlankNull, BlankZero, Group };

struct Node {
  Op op = Op::Data;
  char code = 0;  // data: I F E D S(es) N(en) G A L
  int w = -1;     // -1: absent
  int d = -1;     // decimals; the minimum digits m of i
  int e = -1;     // exponent digits, -1: absent
  int n = 1;      // repeat count (data, group), or the count of x, t, tl, tr, /, the P factor
  std::string lit;
  std::vector<Node> kids;
};

long long pass_work(const std::vector<Node>& list);

// One numeric input field of a format read in a single pass: its first
// column (0-based) and the state the descriptors before it leave.
struct Flat_Field {
  std::size_t pos = 0;
  int w = 0;
  int d = 0;
  int scale = 0;
  bool blank_zero = false;
  char code = 0;
};

struct Parsed {
  std::vector<Node> top;
  std::string error;
  // The fields of a format of numeric descriptors, positions, literals,
  // scale factors and blank modes, with no record break (its groups
  // repeated out, up to max_flat fields): a read of as many targets or
  // fewer takes them column by column.  Empty otherwise.
  std::vector<Flat_Field> flat;
};

constexpr std::size_t max_flat = 64;

void flatten_fields(const std::vector<Node>& top, Parsed& p);

class Parser {
 public:
  explicit Parser(std::string_view f) {
    // Blanks outside literals carry no meaning.
    char q = 0;
    for (char c : f) {
      if (q) {
        s_ += c;
        if (c == q) q = 0;  // a doubled quote re-opens at once below
        continue;
      }
      if (c == '\'' || c == '"') {
        q = c;
        s_ += c;
      } else if (c != ' ' && c != '\t') {
        s_ += c;
      }
    }
  }

  Parsed parse() {
    Parsed r;
    if (s_.empty() || s_[0] != '(') {
      r.error = "format does not start with (";
      return r;
    }
    p_ = 1;
    list(r.top, r.error);
    if (r.error.empty() && p_ < s_.size()) r.error = "text after the closing parenthesis";
    if (r.error.empty() && pass_work(r.top) > max_format_work) {
      r.error = "repeat counts multiply past the limit of " + std::to_string(max_format_work) + " units of work";
      r.top.clear();  // nothing of it is run
    }
    if (r.error.empty()) flatten_fields(r.top, r);
    return r;
  }

 private:
  bool at_end() const { return p_ >= s_.size(); }
  char up() const { return at_end() ? '\0' : upper_ascii(s_[p_]); }
  bool digit() const { return !at_end() && s_[p_] >= '0' && s_[p_] <= '9'; }

  int number() {
    long long v = 0;
    while (digit()) {
      v = v * 10 + (s_[p_] - '0');
      if (v > 1000000) v = 1000000;
      ++p_;
    }
    return static_cast<int>(v);
  }

  bool literal(std::string& out) {
    char q = s_[p_++];
    while (!at_end()) {
      char c = s_[p_++];
      if (c == q) {
        if (!at_end() && s_[p_] == q) {
          out += q;
          ++p_;
          continue;
        }
        return true;
      }
      out += c;
    }
    return false;
  }

  void list(std::vector<Node>& out, std::string& err) {
    while (true) {
      if (at_end()) {
        err = "missing closing parenthesis";
        return;
      }
      char c = s_[p_];
      if (c == ')') {
        ++p_;
        return;
      }
      if (c == ',') {
        ++p_;
        continue;
      }
      Node nd;
      if (c == '\'' || c == '"') {
        nd.op = Op::Lit;
        if (!literal(nd.lit)) {
          err = "unterminated literal";
          return;
        }
        out.push_back(std::move(nd));
        continue;
      }
      if (c == '/') {
        ++p_;
        nd.op = Op::Slash;
        out.push_back(std::move(nd));
        continue;
      }
      if (c == ':') {
        ++p_;
        nd.op = Op::Colon;
        out.push_back(std::move(nd));
        continue;
      }
      int sign = 1;
      bool has_sign = false;
      if (c == '+' || c == '-') {
        has_sign = true;
        sign = c == '-' ? -1 : 1;
        ++p_;
      }
      bool has_num = digit();
      int r = has_num ? number() : 1;
      char u = up();
      if (has_sign && u != 'P') {
        err = "sign outside a scale factor";
        return;
      }
      ++p_;
      switch (u) {
        case '(':
          nd.op = Op::Group;
          nd.n = r;
          list(nd.kids, err);
          if (!err.empty()) return;
          break;
        case '/':
          nd.op = Op::Slash;
          nd.n = r;
          break;
        case 'X':
          nd.op = Op::X;
          nd.n = r;
          break;
        case 'P':
          if (!has_num) {
            err = "P without a number";
            return;
          }
          nd.op = Op::Scale;
          nd.n = sign * r;
          break;
        case 'H':
          if (!has_num || p_ + static_cast<std::size_t>(r) > s_.size()) {
            err = "bad H literal";
            return;
          }
          nd.op = Op::Lit;
          nd.lit = s_.substr(p_, static_cast<std::size_t>(r));
          p_ += static_cast<std::size_t>(r);
          break;
        case 'T': {
          char v = up();
          if (v == 'L' || v == 'R') {
            ++p_;
            nd.op = v == 'L' ? Op::TL : Op::TR;
          } else {
            nd.op = Op::T;
          }
          if (!digit()) {
            err = "t, tl or tr without a count";
            return;
          }
          nd.n = number();
          break;
        }
        case 'S': {
          char v = up();
          if (v == 'P') {
            ++p_;
            nd.op = Op::SignPlus;
          } else if (v == 'S') {
            ++p_;
            nd.op = Op::SignSuppress;
          } else {
            nd.op = Op::SignDefault;
          }
          break;
        }
        case 'B': {
          char v = up();
          if (v != 'N' && v != 'Z') {
            err = "unknown descriptor B";
            return;
          }
          ++p_;
          nd.op = v == 'N' ? Op::BlankNull : Op::BlankZero;
          break;
        }
        case 'I': case 'F': case 'E': case 'D': case 'G': case 'A': case 'L': {
          nd.op = Op::Data;
          nd.n = r;
          nd.code = u;
          if (u == 'E' && (up() == 'S' || up() == 'N')) {
            nd.code = up();
            ++p_;
          }
          if (digit()) nd.w = number();
          if (!at_end() && s_[p_] == '.') {
            ++p_;
            if (!digit()) {
              err = "missing digits after the point";
              return;
            }
            nd.d = number();
          }
          char k = nd.code;
          if ((k == 'E' || k == 'D' || k == 'S' || k == 'N' || k == 'G') && up() == 'E' && nd.d >= 0) {
            ++p_;
            if (!digit()) {
              err = "missing exponent width";
              return;
            }
            nd.e = number();
            if (nd.e == 0) {
              err = "zero exponent width";
              return;
            }
          }
          if (k != 'A' && k != 'L' && k != 'G' && nd.w < 0) {
            err = std::string("missing width after ") + static_cast<char>(lower_ascii(k == 'S' || k == 'N' ? 'E' : k));
            return;
          }
          if ((k == 'F' || k == 'E' || k == 'D' || k == 'S' || k == 'N') && nd.d < 0) {
            err = "missing decimals of a real descriptor";
            return;
          }
          if (k == 'A' && nd.w == 0) {
            err = "zero width for a";
            return;
          }
          break;
        }
        default:
          err = std::string("unexpected character '") + s_[p_ - 1] + "'";
          return;
      }
      out.push_back(std::move(nd));
    }
  }

  std::string s_;
  std::size_t p_ = 0;
};

// Work units of one application of a node, apart from its repeat count and
// its children: see max_format_work.
long long node_work(const Node& nd) {
  switch (nd.op) {
    case Op::Data: return 1 + (nd.w > 0 ? nd.w : std::max(nd.d, 0));  // i0.m, f0.d, g0.d: the digits asked for
    case Op::Lit: return 1 + static_cast<long long>(nd.lit.size());
    case Op::X:
    case Op::T:
    case Op::TL:
    case Op::TR: return 1 + (nd.n > 0 ? nd.n : 0);
    case Op::Slash: return 32;
    default: return 1;
  }
}

// The work of one pass through a list with every repeat count multiplied out
// (saturating just past the limit).
long long pass_work(const std::vector<Node>& list) {
  const long long cap = max_format_work + 1;
  long long total = 0;
  for (const Node& nd : list) {
    long long one = node_work(nd);
    long long reps = nd.op == Op::Data || nd.op == Op::Group || nd.op == Op::Slash ? std::max(nd.n, 1) : 1;
    if (nd.op == Op::Group) one += pass_work(nd.kids);
    long long w = one > cap / reps ? cap : one * reps;
    total = std::min(cap, total + w);
  }
  return total;
}

// The work a call may do: the limit of one pass, and format_work_per_item
// more for each item.
class Budget {
 public:
  explicit Budget(std::size_t items)
      : left_(max_format_work + format_work_per_item * static_cast<long long>(std::min<std::size_t>(items, 1u << 30))) {}
  // false once the work done passes the budget.
  bool charge(long long n) {
    left_ -= n;
    if (left_ < 0) over_ = true;
    return !over_;
  }
  bool over() const { return over_; }

 private:
  long long left_;
  bool over_ = false;
};

// The position in the top-level list where format reversion starts: the last
// top-level group, or the start of the format.
std::size_t reversion_point(const std::vector<Node>& top) {
  for (std::size_t i = top.size(); i-- > 0;)
    if (top[i].op == Op::Group) return i;
  return 0;
}

// The walk of flatten_fields: false when the format has something that a
// column-by-column read does not do as the reader does.
struct Flat_Walk {
  std::vector<Flat_Field> out;
  std::size_t pos = 0;
  int scale = 0;
  bool blank_zero = false;

  bool list(const std::vector<Node>& nodes) {
    for (const Node& nd : nodes) {
      switch (nd.op) {
        case Op::Data:
          if (nd.w <= 0 || !(nd.code == 'I' || nd.code == 'F' || nd.code == 'E' || nd.code == 'D' ||
                             nd.code == 'S' || nd.code == 'N' || nd.code == 'G'))
            return false;
          for (int r = 0; r < nd.n; ++r) {
            if (out.size() >= max_flat) return false;
            out.push_back({pos, nd.w, nd.d < 0 ? 0 : nd.d, scale, blank_zero, nd.code});
            pos += static_cast<std::size_t>(nd.w);
          }
          break;
        case Op::Group:
          for (int r = 0; r < nd.n; ++r)
            if (out.size() >= max_flat || !list(nd.kids)) return false;
          break;
        case Op::Lit: pos += nd.lit.size(); break;
        case Op::X:
        case Op::TR: pos += static_cast<std::size_t>(nd.n); break;
        case Op::T: pos = nd.n > 0 ? static_cast<std::size_t>(nd.n - 1) : 0; break;
        case Op::TL: pos = pos >= static_cast<std::size_t>(nd.n) ? pos - static_cast<std::size_t>(nd.n) : 0; break;
        case Op::Scale: scale = nd.n; break;
        case Op::BlankNull: blank_zero = false; break;
        case Op::BlankZero: blank_zero = true; break;
        case Op::Slash: return false;
        default: break;  // ':' and the sign modes read nothing
      }
    }
    return true;
  }
};

void flatten_fields(const std::vector<Node>& top, Parsed& p) {
  Flat_Walk walk;
  if (walk.list(top)) p.flat = std::move(walk.out);
}

// ---------------------------------------------------------------------------
// Field editing.

// A field of asterisks (a value that does not fit): noted for the unit
// layer, which tells it when the line goes into a data file.
std::string stars(int w) {
  units::detail::note_bad_field(w > 0 ? w : 1);
  return std::string(w > 0 ? static_cast<std::size_t>(w) : 1u, '*');
}

std::string fit(const std::string& body, int w) {
  if (w <= 0) return body;
  if (body.size() > static_cast<std::size_t>(w)) return stars(w);
  return std::string(static_cast<std::size_t>(w) - body.size(), ' ') + body;
}

std::string sign_of(bool neg, bool plus) { return neg ? "-" : (plus ? "+" : ""); }

std::string nonfinite(double v, int w, bool plus) {
  units::detail::note_bad_field();
  if (std::isnan(v)) return (w > 0 && w < 3) ? stars(w) : fit("NaN", w);
  std::string s = sign_of(v < 0, plus);
  if (s.empty()) {
    if (w > 0 && w < 3) return stars(w);
    return fit(w >= 8 ? "Infinity" : "Inf", w);
  }
  if (w == 3 && s == "+") return "Inf";  // an optional plus sign gives way
  if (w > 0 && w < 4) return stars(w);
  return fit(s + (w >= 9 ? "Infinity" : "Inf"), w);
}

// Significant digits of a > 0 rounded to n digits (n >= 1), and the decimal
// exponent x of the first digit: a ~ d.ddd * 10**x.
void sig_digits(double a, int n, std::string& digits, int& x) {
  std::vector<char> buf(static_cast<std::size_t>(n) + 32);
  int len = std::snprintf(buf.data(), buf.size(), "%.*e", n - 1, a);
  std::string s(buf.data(), static_cast<std::size_t>(len));
  auto epos = s.find('e');
  digits.clear();
  for (std::size_t i = 0; i < epos; ++i)
    if (s[i] != '.') digits += s[i];
  x = std::atoi(s.c_str() + epos + 1);
}

// When a * 10**prec is exact in double precision (as for every single-
// precision value with few decimals), its rounding to a whole number, ties
// to even, is the rounding of a to prec decimals: no decimal conversion.
// Gives that whole number in n, or false.
bool exact_scaled(double a, int prec, unsigned long long& n) {
  static const double p10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (prec < 0 || prec > 15) return false;
  double p = p10[prec];
  double prod = a * p;
  if (!(prod < 9007199254740992.0) || std::fma(a, p, -prod) != 0.0) return false;
  n = static_cast<unsigned long long>(std::nearbyint(prod));
  return true;
}

// Appends the characters [b, e) right-justified in a field of w (stars when
// they do not fit, as they are when w is 0).
void append_chars(std::string& out, const char* b, const char* e, int w) {
  const std::size_t len = static_cast<std::size_t>(e - b);
  const std::size_t n = w <= 0 ? len : static_cast<std::size_t>(w);
  const std::size_t at = out.size();
  out.resize(at + n);  // one growth for the whole field
  char* p = out.data() + at;
  if (len > n) {
    units::detail::note_bad_field(static_cast<int>(n));
    std::memset(p, '*', n);
    return;
  }
  std::memset(p, ' ', n - len);
  std::memcpy(p + (n - len), b, len);
}

// "00" to "99": two digits per division.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes exactly `count` decimal digits of n (its lowest, leading zeros
// included) before `end`; returns the first and leaves the rest in n.
// (U: unsigned long long, or a 32-bit type for a value that fits, whose
// divisions by constants are shorter.)
template <class U>
[[gnu::always_inline]] inline char* low_digits_before(char* end, U& n, int count) {
  for (; count >= 2; count -= 2) {
    const auto two = static_cast<std::size_t>(n % 100) * 2;
    n /= 100;
    *--end = digit_pairs[two + 1];
    *--end = digit_pairs[two];
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return end;
}

// Writes the decimal digits of n before `end`; returns the first.
template <class U>
[[gnu::always_inline]] inline char* digits_before(char* end, U n) {
  while (n >= 100) {
    const auto two = static_cast<std::size_t>(n % 100) * 2;
    n /= 100;
    *--end = digit_pairs[two + 1];
    *--end = digit_pairs[two];
  }
  if (n >= 10) {
    *--end = digit_pairs[n * 2 + 1];
    *--end = digit_pairs[n * 2];
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

// a rounded to `prec` decimals (prec >= 0), as integer part and fraction.
void fixed_digits(double a, int prec, std::string& ip, std::string& fp) {
  unsigned long long scaled = 0;
  if (exact_scaled(a, prec, scaled)) {
    std::string digits = std::to_string(scaled);
    std::size_t n = static_cast<std::size_t>(prec);
    if (digits.size() <= n) digits.insert(0, n + 1 - digits.size(), '0');
    ip = digits.substr(0, digits.size() - n);
    fp = digits.substr(digits.size() - n);
    return;
  }
  std::vector<char> buf(static_cast<std::size_t>(prec) + 340);  // 309 integer digits at most
  int len = std::snprintf(buf.data(), buf.size(), "%.*f", prec, a);
  std::string s(buf.data(), static_cast<std::size_t>(len));
  auto dot = s.find('.');
  if (dot == std::string::npos) {
    ip = s;
    fp.clear();
  } else {
    ip = s.substr(0, dot);
    fp = s.substr(dot + 1);
  }
}

// i w.m of v without its width: false when the field needs the general path
// (i w.0 of zero, more than 40 digits asked).
bool int_chars(long long v, int m, bool plus, Field_Chars& c) {
  unsigned long long a = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  if ((m == 0 && a == 0) || m > 40) return false;
  char* end = c.buf + sizeof c.buf;
  char* b = digits_before(end, a);
  while (end - b < m) *--b = '0';
  if (v < 0)
    *--b = '-';
  else if (plus)
    *--b = '+';
  c.b = b;
  c.e = end;
  return true;
}

// i w.m editing of v, appended to out.
void append_int(std::string& out, long long v, int w, int m, bool plus) {
  Field_Chars c;
  if (int_chars(v, m, plus, c)) {
    append_chars(out, c.b, c.e, w);
    return;
  }
  // i w.0 of zero: a blank field, without a sign; i0.0 gives one blank.
  if (m == 0 && v == 0) {
    out.append(w > 0 ? static_cast<std::size_t>(w) : 1u, ' ');
    return;
  }
  unsigned long long a = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::string digits = std::to_string(a);
  if (m > 0 && digits.size() < static_cast<std::size_t>(m))
    digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  out += fit(sign_of(v < 0, plus) + digits, w);
}

std::string edit_int(long long v, int w, int m, bool plus) {
  std::string out;
  append_int(out, v, w, m, plus);
  return out;
}

std::string edit_fixed_slow(double v, int w, int d, int k, bool plus);

// f w.d of v without scale factor when its digits come exactly from the
// binary value (as for every single-precision value with few decimals);
// false when the field needs the decimal conversion of the general path.
bool fixed_chars(double v, int w, int d, bool plus, Field_Chars& c) {
  if (!std::isfinite(v) || d < 0) return false;
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  unsigned long long scaled = 0;
  if (!exact_scaled(a, d, scaled)) return false;
  // The digits built in place: sign, integer part, ".", d decimals.
  char* end = c.buf + sizeof c.buf;
  char* b = low_digits_before(end, scaled, d);
  *--b = '.';
  char* point = b;
  b = digits_before(b, scaled);
  bool zero_lead = point - b == 1 && *b == '0';
  if (neg)
    *--b = '-';
  else if (plus)
    *--b = '+';
  std::size_t len = static_cast<std::size_t>(end - b);
  if (zero_lead && d > 0 && (w == 0 || len > static_cast<std::size_t>(w))) {
    // The leading zero gives way; the sign (if any) moves onto it.
    char* zero = point - 1;
    if (b != zero) *zero = *b;
    b = b != zero ? zero : point;
  }
  c.b = b;
  c.e = end;
  return true;
}

// f w.d editing of v (with the scale factor k), appended to out.
void append_fixed(std::string& out, double v, int w, int d, int k, bool plus) {
  Field_Chars c;
  if (k == 0 && fixed_chars(v, w, d, plus, c))
    append_chars(out, c.b, c.e, w);
  else
    out += edit_fixed_slow(v, w, d, k, plus);
}

// f editing through decimal conversion: values whose scaled digits are not
// exact in double precision, a scale factor, infinities and NaN.
std::string edit_fixed_slow(double v, int w, int d, int k, bool plus) {
  if (!std::isfinite(v)) return nonfinite(v, w, plus);
  if (d < 0) return stars(w);
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  std::string ip, fp;
  if (k == 0) {
    fixed_digits(a, d, ip, fp);
  } else {
    // kP: the value times 10**k, shifted on the exact digits.
    int prec = d + k;
    std::string all;
    if (prec >= 0) {
      fixed_digits(a, prec, ip, fp);
      all = ip + fp;
    } else {
      fixed_digits(a * std::pow(10.0, k), d, ip, fp);
      all = ip + fp;
      prec = d;
      k = 0;
    }
    long point = static_cast<long>(all.size()) - prec + k;
    if (point <= 0) {
      ip = "0";
      fp = std::string(static_cast<std::size_t>(-point), '0') + all;
    } else {
      ip = all.substr(0, static_cast<std::size_t>(point));
      fp = all.substr(static_cast<std::size_t>(point));
    }
    fp.resize(static_cast<std::size_t>(d), '0');
    std::size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);
  }
  std::string sg = sign_of(neg, plus);
  bool zero_lead = ip == "0";
  std::string body = sg + ip + "." + fp;
  if (zero_lead && d > 0 && (w == 0 || body.size() > static_cast<std::size_t>(w))) body = sg + "." + fp;
  return fit(body, w);
}

std::string edit_fixed(double v, int w, int d, int k, bool plus) {
  std::string out;
  append_fixed(out, v, w, d, k, plus);
  return out;
}

std::string exponent_part(int x, int e, char letter, bool& ok) {
  ok = true;
  int ax = x < 0 ? -x : x;
  std::string ds = std::to_string(ax);
  std::string sg = x < 0 ? "-" : "+";
  if (e < 0) {
    if (ax <= 99) return std::string(1, letter) + sg + (ax < 10 ? "0" : "") + ds;
    if (ax <= 999) return sg + ds;
    ok = false;
    return {};
  }
  if (ds.size() > static_cast<std::size_t>(e)) {
    ok = false;
    return {};
  }
  return std::string(1, letter) + sg + std::string(static_cast<std::size_t>(e) - ds.size(), '0') + ds;
}

// e, d (letter D), es (code S) and en (code N) editing.
std::string edit_exp(double v, int w, int d, int e, int k, bool plus, char code) {
  if (!std::isfinite(v)) return nonfinite(v, w, plus);
  bool neg = std::signbit(v);
  double a = std::fabs(v);
  std::string sg = sign_of(neg, plus);
  std::string digits, mant;
  int x = 0, shown = 0;
  bool optional_zero = false;
  if (code == 'S') {
    if (d < 0) return stars(w);
    if (a == 0) digits.assign(static_cast<std::size_t>(d) + 1, '0');
    else sig_digits(a, d + 1, digits, x);
    mant = digits.substr(0, 1) + "." + digits.substr(1);
    shown = a == 0 ? 0 : x;
  } else if (code == 'N') {
    if (d < 0) return stars(w);
    if (a == 0) {
      mant = "0." + std::string(static_cast<std::size_t>(d), '0');
      shown = 0;
    } else {
      // The decade of the exact value (20 digits cannot carry into the next
      // decade for a double), then the digits rounded at the d-th decimal of
      // the mantissa in [1, 1000).
      int x0 = 0;
      sig_digits(a, 20, digits, x0);
      int e3 = static_cast<int>(std::floor(x0 / 3.0)) * 3;
      int before = x0 - e3 + 1;
      sig_digits(a, before + d, digits, x);
      std::string zeros(static_cast<std::size_t>(d), '0');
      if (x == x0) {
        mant = digits.substr(0, static_cast<std::size_t>(before)) + "." + digits.substr(static_cast<std::size_t>(before));
      } else if (before < 3) {  // rounded up to 10**(x0+1), same exponent
        mant = "1" + std::string(static_cast<std::size_t>(before), '0') + "." + zeros;
      } else {
        e3 += 3;
        mant = "1." + zeros;
      }
      shown = e3;
    }
  } else {
    if (d <= 0 || k <= -d || k >= d + 2) return stars(w);
    int nsig = k <= 0 ? d + k : d + 1;
    if (a == 0) digits.assign(static_cast<std::size_t>(nsig), '0');
    else sig_digits(a, nsig, digits, x);
    shown = a == 0 ? 0 : x + 1 - k;
    if (k <= 0) {
      mant = "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
      optional_zero = true;
    } else {
      mant = digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
    }
  }
  bool ok = true;
  std::string ex = exponent_part(shown, e, code == 'D' ? 'D' : 'E', ok);
  if (!ok) return stars(w);
  std::string body = sg + mant + ex;
  if (optional_zero && (w == 0 || body.size() > static_cast<std::size_t>(w))) body = sg + mant.substr(1) + ex;
  return fit(body, w);
}

std::string edit_general(double v, int w, int d, int e, int k, bool plus) {
  if (!std::isfinite(v)) return nonfinite(v, w, plus);
  if (d <= 0) return edit_exp(v, w, d, e, k, plus, 'E');
  int n = e < 0 ? 4 : e + 2;
  double a = std::fabs(v);
  auto with_blanks = [&](int decimals) {
    if (w - n <= 0) return stars(w);
    std::string s = edit_fixed(v, w - n, decimals, 0, plus);
    if (s[0] == '*') return stars(w);
    return s + std::string(static_cast<std::size_t>(n), ' ');
  };
  if (a == 0) return with_blanks(d - 1);
  std::string digits;
  int x = 0;
  sig_digits(a, d, digits, x);
  int kk = x + 1;
  if (kk >= 0 && kk <= d) return with_blanks(d - kk);
  return edit_exp(v, w, d, e, k, plus, 'E');
}

// g0 and g0.d of a real: g editing in the smallest width.  Inside [0.1,
// 10**d) (after rounding to d significant digits) the value is written in
// f form with d - k decimals (k digits before the point), its leading zero
// kept and without the trailing blanks; else in e form 0.d...dE+x with as
// few exponent digits as the exponent needs (e of them with g0.dEe).  A
// scale factor acts on the e form only.  The leading zero before the point
// is optional: it is written when the field is then at most `wide`
// characters long (16 for single, 25 for double precision, as a Fortran
// 2008 compiler does).
std::string with_optional_zero(const std::string& sg, const std::string& body, std::size_t wide) {
  // body starts with "0." when the zero is optional
  if (body.size() >= 2 && body[0] == '0' && body[1] == '.' && sg.size() + body.size() > wide) return sg + body.substr(1);
  return sg + body;
}

std::string edit_g0(double v, int d, int e, int k, bool plus, std::size_t wide) {
  if (!std::isfinite(v)) return nonfinite(v, 0, plus);
  std::string sg = sign_of(std::signbit(v), plus);
  double a = std::fabs(v);
  std::string digits, ip, fp;
  int x = 0;
  int kk = 1;  // digits before the point of the f form; zero is 0.0...0 with d - 1 decimals
  if (a != 0) {
    sig_digits(a, d, digits, x);
    kk = x + 1;
  }
  if (a == 0 || (kk >= 0 && kk <= d)) {
    fixed_digits(a, d - kk, ip, fp);
    return with_optional_zero(sg, ip + "." + fp, wide);
  }
  if (k <= -d || k >= d + 2) return stars(1);
  int nsig = k <= 0 ? d + k : d + 1;
  sig_digits(a, nsig, digits, x);
  int shown = x + 1 - k;
  std::string mant = k <= 0 ? "0." + std::string(static_cast<std::size_t>(-k), '0') + digits
                            : digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
  std::string ds = std::to_string(shown < 0 ? -shown : shown);
  if (e > 0) {
    if (ds.size() > static_cast<std::size_t>(e)) return stars(1);
    ds.insert(0, static_cast<std::size_t>(e) - ds.size(), '0');
  }
  return with_optional_zero(sg, mant + "E" + (shown < 0 ? "-" : "+") + ds, wide);
}

// ---------------------------------------------------------------------------
// Output engine.

struct Item {
  enum class K { Int, Real, Logical, Text } k = K::Int;
  long long i = 0;
  double d = 0;
  std::string_view s;
  bool single = false;  // a single-precision real (g0 writes 9 significant digits, not 17)
};

template <class It>
std::vector<Item> flatten(It b, It e) {
  std::vector<Item> out;
  std::size_t total = 0;
  for (auto it = b; it != e; ++it) {
    const Arg::Kind k = it->kind();
    total += k == Arg::Kind::IntArray || k == Arg::Kind::SingleArray || k == Arg::Kind::DoubleArray ? it->count() : 1;
  }
  out.reserve(total);
  for (auto it = b; it != e; ++it) {
    const Arg& a = *it;
    switch (a.kind()) {
      case Arg::Kind::Int: out.push_back({Item::K::Int, a.int_value(), 0, {}}); break;
      case Arg::Kind::Single: out.push_back({Item::K::Real, 0, a.real_value(), {}, true}); break;
      case Arg::Kind::Double: out.push_back({Item::K::Real, 0, a.real_value(), {}}); break;
      case Arg::Kind::Logical: out.push_back({Item::K::Logical, a.int_value(), 0, {}}); break;
      case Arg::Kind::Text: out.push_back({Item::K::Text, 0, 0, a.text()}); break;
      case Arg::Kind::IntArray:
        for (std::size_t j = 0; j < a.count(); ++j) out.push_back({Item::K::Int, a.ints()[j], 0, {}});
        break;
      case Arg::Kind::SingleArray:
        for (std::size_t j = 0; j < a.count(); ++j)
          out.push_back({Item::K::Real, 0, static_cast<double>(a.singles()[j]), {}, true});
        break;
      case Arg::Kind::DoubleArray:
        for (std::size_t j = 0; j < a.count(); ++j) out.push_back({Item::K::Real, 0, a.doubles()[j], {}});
        break;
    }
  }
  return out;
}

class Writer {
 public:
  // With `joined`, the records are appended to it, separated by '\n',
  // instead of being collected one string each.
  explicit Writer(const std::vector<Item>& items, std::string* joined = nullptr)
      : items_(items), budget_(items.size()), joined_(joined), mark_(units::detail::bad_field_mark()) {
    rec_.reserve(160);
  }
  bool over_budget() const { return budget_.over(); }

  std::vector<std::string> run_format(const std::vector<Node>& top) {
    run_all(top);
    hold_fields();
    recs_.push_back(rec_);
    return std::move(recs_);
  }

  // The records joined into the string given to the constructor.
  void run_joined(const std::vector<Node>& top) {
    run_all(top);
    hold_fields();
    joined_->append(rec_);
  }

 private:
  void run_all(const std::vector<Node>& top) {
    std::size_t rp = reversion_point(top);
    bool go = run(top, 0);
    while (go && next_ < items_.size() && consumed_) {
      end_record();
      consumed_ = false;
      go = run(top, rp);
    }
  }
  void put(std::string_view s) {
    if (pos_ == rec_.size()) {
      rec_.append(s);
    } else {
      if (pos_ + s.size() > rec_.size()) rec_.resize(pos_ + s.size(), ' ');
      rec_.replace(pos_, s.size(), s);
    }
    pos_ += s.size();
  }
  // The overflowed fields of a record go with its text to the unit layer,
  // which judges them when a line holding it is written.
  void hold_fields() {
    if (units::detail::bad_field_mark() > mark_) units::detail::hold_bad_fields(rec_, mark_);
    mark_ = units::detail::bad_field_mark();
  }
  void end_record() {
    hold_fields();
    if (joined_) {
      joined_->append(rec_);
      joined_->push_back('\n');
    } else {
      recs_.push_back(rec_);
    }
    rec_.clear();
    pos_ = 0;
  }

  std::string edit(const Node& nd, const Item& it) {
    int w = nd.w;
    switch (nd.code) {
      case 'I':
        if (it.k != Item::K::Int) return stars(w);
        return edit_int(it.i, w, nd.d, plus_);
      case 'A':
        if (it.k != Item::K::Text) return stars(w);
        if (w < 0) return std::string(it.s);
        if (static_cast<std::size_t>(w) <= it.s.size()) return std::string(it.s.substr(0, static_cast<std::size_t>(w)));
        return std::string(static_cast<std::size_t>(w) - it.s.size(), ' ') + std::string(it.s);
      case 'L':
        if (it.k == Item::K::Text || it.k == Item::K::Real) return stars(w);
        return fit(it.i != 0 ? "T" : "F", w < 1 ? 1 : w);
      case 'G':
        // g0 (and g without a width, as g0) is i0, l1 or a of the item;
        // of a real, g editing in the smallest width.
        if (w < 0) w = 0;
        if (it.k == Item::K::Int) return edit_int(it.i, w, -1, plus_);
        if (it.k == Item::K::Logical) return fit(it.i != 0 ? "T" : "F", w < 1 ? 1 : w);
        if (it.k == Item::K::Text) {
          if (w == 0) return std::string(it.s);
          Node a = nd;
          a.code = 'A';
          return edit(a, it);
        }
        if (w == 0) {
          int d = nd.d > 0 ? nd.d : (it.single ? 9 : 17);
          return edit_g0(it.d, d, nd.e, scale_, plus_, it.single ? 16 : 25);
        }
        if (nd.d < 0) return stars(w);
        return edit_general(it.d, w, nd.d, nd.e, scale_, plus_);
      default:
        break;
    }
    if (it.k == Item::K::Text || it.k == Item::K::Logical) return stars(w);
    double v = it.k == Item::K::Int ? static_cast<double>(it.i) : it.d;
    if (nd.code == 'F') return edit_fixed(v, w, nd.d, scale_, plus_);
    return edit_exp(v, w, nd.d, nd.e, scale_, plus_, nd.code);
  }

  // false: the output stops (no item left for a data descriptor or ':', or
  // the work budget spent).
  bool run(const std::vector<Node>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) {
      const Node& nd = list[i];
      if (nd.op != Op::Data && nd.op != Op::Group && nd.op != Op::Slash && !budget_.charge(node_work(nd))) return false;
      switch (nd.op) {
        case Op::Data:
          for (int r = 0; r < nd.n; ++r) {
            if (next_ >= items_.size()) return false;
            if (!budget_.charge(node_work(nd))) return false;
            const Item& it = items_[next_++];
            consumed_ = true;
            // i and f of a number at the end of the record: edited in place.
            if (pos_ == rec_.size() && nd.code == 'I' && it.k == Item::K::Int) {
              append_int(rec_, it.i, nd.w, nd.d, plus_);
              pos_ = rec_.size();
            } else if (pos_ == rec_.size() && nd.code == 'F' && (it.k == Item::K::Int || it.k == Item::K::Real)) {
              append_fixed(rec_, it.k == Item::K::Int ? static_cast<double>(it.i) : it.d, nd.w, nd.d, scale_, plus_);
              pos_ = rec_.size();
            } else {
              put(edit(nd, it));
            }
          }
          break;
        case Op::Group:
          for (int r = 0; r < nd.n; ++r)
            if (!budget_.charge(1) || !run(nd.kids, 0)) return false;
          break;
        case Op::Lit: put(nd.lit); break;
        case Op::X:
        case Op::TR: pos_ += static_cast<std::size_t>(nd.n); break;
        case Op::T: pos_ = nd.n > 0 ? static_cast<std::size_t>(nd.n - 1) : 0; break;
        case Op::TL: pos_ = pos_ >= static_cast<std::size_t>(nd.n) ? pos_ - static_cast<std::size_t>(nd.n) : 0; break;
        case Op::Slash:
          for (int r = 0; r < nd.n; ++r) {
            if (!budget_.charge(node_work(nd))) return false;
            end_record();
          }
          break;
        case Op::Colon:
          if (next_ >= items_.size()) return false;
          break;
        case Op::Scale: scale_ = nd.n; break;
        case Op::SignPlus: plus_ = true; break;
        case Op::SignSuppress:
        case Op::SignDefault: plus_ = false; break;
        case Op::BlankNull:
        case Op::BlankZero: break;
      }
    }
    return true;
  }

  const std::vector<Item>& items_;
  Budget budget_;
  std::string* joined_;
  int mark_;
  std::size_t next_ = 0;
  std::vector<std::string> recs_;
  std::string rec_;
  std::size_t pos_ = 0;
  int scale_ = 0;
  bool plus_ = false;
  bool consumed_ = false;
};

// The parsed forms of the formats used last: a listing or a reader applies
// one format to many records, so its text is parsed once.  Per thread, a
// few entries replaced in turn; once the thread's cache is gone (a format
// used at the end of the program, brtl_storage.h) the parse goes to `spare`.
struct FormatCache {
  struct Entry {
    std::string text;
    Parsed parsed;
    bool used = false;
  };
  static constexpr std::size_t slots = 16;
  std::array<Entry, slots> entries;
  std::size_t next = 0;
  std::size_t last = 0;  // the entry found last: a reader of many lines asks for one format again and again
};

[[gnu::noinline]] const Parsed& parsed_format_lookup(std::string_view f, std::unique_ptr<Parsed>& spare,
                                                    FormatCache* cache) {
  if (!cache) {
    spare = std::make_unique<Parsed>(Parser(f).parse());
    return *spare;
  }
  for (std::size_t k = 0; k < FormatCache::slots; ++k)
    if (FormatCache::Entry& e = cache->entries[k]; e.used && e.text == f) {
      cache->last = k;
      return e.parsed;
    }
  cache->last = cache->next;
  FormatCache::Entry& e = cache->entries[cache->next];
  cache->next = (cache->next + 1) % FormatCache::slots;
  e.text = std::string(f);
  e.parsed = Parser(f).parse();
  e.used = true;
  return e.parsed;
}

// The format found last is asked for in place; the others, and a parse,
// are a call apart.
inline const Parsed& parsed_format(std::string_view f, std::unique_ptr<Parsed>& spare) {
  FormatCache* cache = brtl::thread_object<FormatCache>();
  if (cache)
    if (const FormatCache::Entry& e = cache->entries[cache->last]; e.used && e.text == f) return e.parsed;
  return parsed_format_lookup(f, spare, cache);
}

std::vector<std::string> format_items(std::string_view f, const std::vector<Item>& items, bool* bad) {
  std::unique_ptr<Parsed> spare;
  const Parsed& p = parsed_format(f, spare);
  if (bad) *bad = !p.error.empty();
  Writer wr(items);
  std::vector<std::string> recs = wr.run_format(p.top);
  if (bad && wr.over_budget()) *bad = true;
  return recs;
}

// ---------------------------------------------------------------------------
// Input.

// One scalar target of an input list.
struct Target {
  In::Kind k;
  void* p;
  std::size_t len;  // declared length of a Chars target
};

// The scalar targets of one read: up to 16 in place, more in a vector.
class Targets {
 public:
  Targets(const In* b, const In* e) {
    // The usual list: a few scalars, one target per item, taken in one pass
    // (a list that holds an array starts again in with_arrays).
    data_ = small_.data();
    if (e - b <= static_cast<std::ptrdiff_t>(small_.size())) {
      const In* it = b;
      Target* to = small_.data();
      for (; it != e && !is_array(*it); ++it) *to++ = {it->kind(), it->target(), it->count()};
      if (it == e) {
        n_ = static_cast<std::size_t>(to - small_.data());
        return;
      }
    }
    with_arrays(b, e);
  }
  Targets(const Targets&) = delete;
  Targets& operator=(const Targets&) = delete;
  std::span<const Target> view() const { return {data_, n_}; }

 private:
  // A list with arrays (or more items than small_ holds): a target for each element.
  [[gnu::noinline]] void with_arrays(const In* b, const In* e) {
    std::size_t n = 0;
    for (const In* it = b; it != e; ++it) n += is_array(*it) ? it->count() : 1;
    if (n > small_.size()) big_.resize(n);
    data_ = n > small_.size() ? big_.data() : small_.data();
    for (const In* it = b; it != e; ++it) {
      switch (it->kind()) {
        case In::Kind::IntArray:
          for (std::size_t j = 0; j < it->count(); ++j) add({In::Kind::Int, static_cast<int*>(it->target()) + j, 0});
          break;
        case In::Kind::SingleArray:
          for (std::size_t j = 0; j < it->count(); ++j) add({In::Kind::Single, static_cast<float*>(it->target()) + j, 0});
          break;
        case In::Kind::DoubleArray:
          for (std::size_t j = 0; j < it->count(); ++j) add({In::Kind::Double, static_cast<double*>(it->target()) + j, 0});
          break;
        default:
          add({it->kind(), it->target(), it->count()});
      }
    }
  }
  static bool is_array(const In& x) {
    return x.kind() == In::Kind::IntArray || x.kind() == In::Kind::SingleArray || x.kind() == In::Kind::DoubleArray;
  }
  void add(const Target& t) { data_[n_++] = t; }
  std::array<Target, 16> small_;  // only the first n_ are set
  std::vector<Target> big_;
  Target* data_ = nullptr;
  std::size_t n_ = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// [sign]digits.  Overflow of a 32-bit integer is reported, never wrapped.
[[gnu::always_inline]] inline int parse_integer(std::string_view t, int& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  if (i >= t.size()) return read_bad_value;
  long long v = 0;
  bool big = false;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return read_bad_value;
    if (!big) {
      v = v * 10 + (t[i] - '0');
      if (v > 2147483648LL) big = true;
    }
  }
  if (neg) v = -v;
  if (big || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return read_overflow;
  out = static_cast<int>(v);
  return read_ok;
}

// A real number: [sign] digits [. digits] [exponent], exponent = (E|D|Q)[sign]digits
// or sign digits; Inf, Infinity and NaN in any case.  Without a point the
// mantissa has `d` implied decimals; without an exponent the scale factor k
// divides by 10**k.  `lone_ok`: a field of a sign or a point alone is 0
// (formatted input), not an error (list-directed input).
template <class T>
[[gnu::noinline]] int parse_real(std::string_view t, int d, int k, bool lone_ok, T& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  // I or N in either case (no other character gives i or n with the bit of lower case set).
  if (i < t.size() && ((t[i] | 0x20) == 'i' || (t[i] | 0x20) == 'n')) {
    std::string rest = upper(t.substr(i));
    if (rest == "INF" || rest == "INFINITY") {
      out = neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
      return read_ok;
    }
    if (rest.rfind("NAN", 0) == 0 && (rest.size() == 3 || (rest[3] == '(' && rest.back() == ')'))) {
      out = std::numeric_limits<T>::quiet_NaN();
      return read_ok;
    }
  }
  // The mantissa's digits after its leading zeros: counted, and their value
  // while it fits (the digits themselves are gathered again only for the
  // general conversion below).
  const std::size_t mant_from = i;
  std::size_t ndig = 0;
  unsigned long long mval = 0;
  long long frac = 0;
  bool point = false;
  // The digits before the point, the point, the digits after it; the
  // mantissa ends at the first other character (or a second point).
  // Leading zeros (before and after the point) are passed over.
  const auto digit_at = [&](std::size_t j) {
    return static_cast<unsigned>(static_cast<unsigned char>(t[j])) - unsigned{'0'};
  };
  const auto digits = [&] {
    for (unsigned dg = 0; i < t.size() && (dg = digit_at(i)) < 10; ++i) {
      if (ndig < 19) mval = mval * 10 + dg;
      ++ndig;
    }
  };
  while (i < t.size() && t[i] == '0') ++i;
  digits();
  if (i < t.size() && t[i] == '.') {
    point = true;
    const std::size_t point_at = i++;
    if (ndig == 0)
      while (i < t.size() && t[i] == '0') ++i;
    digits();
    frac = static_cast<long long>(i - point_at - 1);
  }
  const bool any = i - mant_from > static_cast<std::size_t>(point);
  const std::size_t mant_to = i;
  const auto mantissa_digits = [&] {
    std::string m;
    for (std::size_t j = mant_from; j < mant_to; ++j)
      if (is_digit(t[j]) && !(m.empty() && t[j] == '0')) m += t[j];
    return m;
  };
  long long ex = 0;
  bool has_exp = false;
  bool letter_e = false;  // the exponent written with E, as the C library reads it
  if (i < t.size()) {
    char c = upper_ascii(t[i]);
    letter_e = c == 'E';
    if (c == 'E' || c == 'D' || c == 'Q') ++i;
    else if (c != '+' && c != '-') return read_bad_value;
    bool eneg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) eneg = t[i++] == '-';
    if (i >= t.size()) return read_bad_value;
    for (; i < t.size(); ++i) {
      if (!is_digit(t[i])) return read_bad_value;
      if (ex < 100000000) ex = ex * 10 + (t[i] - '0');
    }
    if (eneg) ex = -ex;
    has_exp = true;
  }
  if (!any) {
    if (!lone_ok || has_exp) return read_bad_value;
    out = neg ? -T(0) : T(0);
    return read_ok;
  }
  if (!point) frac = d;
  if (!has_exp) ex -= k;
  long long p10 = ex - frac;
  if (ndig == 0) {
    out = neg ? -T(0) : T(0);
    return read_ok;
  }
  // Few digits and a small power of ten: the digits and the power are exact
  // in T, so one multiplication or division rounds correctly.
  constexpr bool single = sizeof(T) == sizeof(float);
  constexpr unsigned long long exact_digits = single ? (1ull << 24) : (1ull << 53);
  constexpr long long exact_power = single ? 10 : 22;
  static const double p10s[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // The same powers in T (exact up to exact_power, the ones used from it).
  static constexpr T exact_p10s[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (ndig <= 16 && p10 >= -exact_power && p10 <= exact_power && mval <= exact_digits) {
    const T fm = static_cast<T>(mval);
    const T pw = exact_p10s[p10 < 0 ? -p10 : p10];
    const T v = p10 < 0 ? fm / pw : fm * pw;
    out = neg ? -v : v;
    return read_ok;
  }
  // Magnitude far outside any range: decide without converting.
  long long mag = static_cast<long long>(ndig) + p10;
  if (mag > 400) return read_overflow;
  if (mag < -400) {
    out = neg ? -T(0) : T(0);
    return read_ok;
  }
  // A single-precision value with up to 15 digits: the double nearest to the
  // number (one exact operation) rounds to the float nearest to it unless it
  // lies exactly halfway between two floats (the number itself may then lie
  // on either side); that case goes to the general conversion.
  if constexpr (single) {
    if (ndig <= 15 && p10 >= -22 && p10 <= 22) {
      const double dm = static_cast<double>(mval);
      const double dv = p10 < 0 ? dm / p10s[-p10] : dm * p10s[p10];
      if (dv >= static_cast<double>(std::numeric_limits<float>::min()) &&
          dv <= static_cast<double>(std::numeric_limits<float>::max())) {
        const float fv = static_cast<float>(dv);
        // dv lies halfway between two floats (of the normal range) when the
        // 29 bits of its mantissa below those of a float are 1 and zeros.
        const bool once = (std::bit_cast<std::uint64_t>(dv) & ((std::uint64_t{1} << 29) - 1)) != (std::uint64_t{1} << 28);
        if (once) {
          out = neg ? -fv : fv;
          return read_ok;
        }
      }
    }
  }
  // The correctly rounded conversion of the decimal number: of the text
  // itself when the C library reads it with the same meaning (no implied
  // decimals, no scale factor, no exponent letter other than E), else of
  // its digits and power of ten.
  T v{};
  std::from_chars_result r{};
  if ((point || d == 0) && (has_exp ? letter_e : k == 0)) {
    r = std::from_chars(t.data() + mant_from, t.data() + t.size(), v);
  } else {
    const std::string num = mantissa_digits() + "e" + std::to_string(p10);
    r = std::from_chars(num.data(), num.data() + num.size(), v);
  }
  if (r.ec == std::errc::result_out_of_range) {
    if (mag > 0) return read_overflow;
    v = T(0);  // below the smallest subnormal
  } else if (r.ec != std::errc()) {
    return read_bad_value;
  }
  out = neg ? -v : v;
  return read_ok;
}

int parse_logical(std::string_view t, bool& out) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  if (i >= t.size()) return read_bad_value;
  char c = upper_ascii(t[i]);
  if (c != 'T' && c != 'F') return read_bad_value;
  out = c == 'T';
  return read_ok;
}

// Stores a text into a text target (cut or padded to its declared length; an
// empty std::string takes the text as it stands).
void store_text(const Target& t, std::string_view v) {
  if (t.k == In::Kind::Chars) {
    std::string s = pad(v, t.len);
    std::copy(s.begin(), s.end(), static_cast<char*>(t.p));
  } else {
    auto& s = *static_cast<std::string*>(t.p);
    if (s.empty()) s.assign(v);
    else assign(s, v);
  }
}

std::size_t declared_length(const Target& t) {
  return t.k == In::Kind::Chars ? t.len : static_cast<std::string*>(t.p)->size();
}

[[gnu::always_inline]] inline int store_number(const Target& t, std::string_view field, int d, int k, bool lone_ok) {
  switch (t.k) {
    case In::Kind::Int: return parse_integer(field, *static_cast<int*>(t.p));
    case In::Kind::Single: return parse_real(field, d, k, lone_ok, *static_cast<float*>(t.p));
    case In::Kind::Double: return parse_real(field, d, k, lone_ok, *static_cast<double*>(t.p));
    case In::Kind::Logical: return parse_logical(field, *static_cast<bool*>(t.p));
    default: return read_bad_format;
  }
}

// The refusal of the calling thread's last read (see Read_Refusal).
Read_Refusal* refusal_slot() { return brtl::thread_object<Read_Refusal>(); }

void forget_refusal() {
  if (Read_Refusal* r = refusal_slot(); r && r->why != Read_Refusal::Why::none) *r = Read_Refusal{};
}

inline bool blank_char(char c) { return c == ' ' || c == '\t'; }

// The blank-separated word of the record that holds the columns [b, e) of
// it (b < e, both within it).
std::string_view word_around(std::string_view rec, std::size_t b, std::size_t e) {
  while (b > 0 && !blank_char(rec[b - 1])) --b;
  while (e < rec.size() && !blank_char(rec[e])) ++e;
  return rec.substr(b, e - b);
}

void note_refusal(Read_Refusal::Why why, int item, std::size_t pos, std::size_t w, std::string_view word) {
  Read_Refusal* r = refusal_slot();
  if (!r) return;
  r->why = why;
  r->item = item;
  r->from = static_cast<int>(pos) + 1;
  r->to = static_cast<int>(pos + w);
  r->word.assign(word);
}

// A numeric field [pos, pos + w) of the record that could not be read into
// its target (status st): its word, for the message.
void note_field_refused(std::string_view rec, std::size_t pos, std::size_t w, int item, int st, In::Kind kind) {
  if (kind != In::Kind::Int && kind != In::Kind::Single && kind != In::Kind::Double) return;
  std::size_t b = pos, e = std::min(pos + w, rec.size());
  while (b < e && blank_char(rec[b])) ++b;
  while (e > b && blank_char(rec[e - 1])) --e;
  const std::string_view word = b < e ? word_around(rec, b, e) : std::string_view();
  const auto why = st == read_overflow    ? Read_Refusal::Why::out_of_range
                   : kind == In::Kind::Int ? Read_Refusal::Why::not_whole
                                           : Read_Refusal::Why::not_number;
  note_refusal(why, item, pos, w, word);
}

// One field of a record as the run-past test sees it: its columns, and the
// scalar it was read into when it is a numeric field read (-1 for a field
// of another kind, or one of the format past the items read).
struct Field_Span {
  std::size_t pos = 0, w = 0;
  int item = -1;
  bool implied = false;  // a real field with implied decimals (f8.2 reads "12345" as 123.45)
};

// The first numeric field read whose end a word of the record runs past
// without ending where a field ends (see Read_Refusal), among n fields
// given by at(j); noted as the read's refusal.  False when there is none.
template <class At>
bool word_runs_past(std::string_view rec, std::size_t n, At at) {
  // Fields that a t or tl takes back over columns read before are no
  // layout of columns: such a format reads the parts of a word it names.
  for (std::size_t i = 1; i < n; ++i)
    if (at(i).pos < at(i - 1).pos + at(i - 1).w) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const Field_Span f = at(i);
    const std::size_t e = f.pos + f.w;
    if (f.item < 0 || f.w == 0 || e >= rec.size() || blank_char(rec[e - 1]) || blank_char(rec[e])) continue;
    std::size_t ws = e - 1, we = e;
    while (ws > 0 && !blank_char(rec[ws - 1])) --ws;
    while (we < rec.size() && !blank_char(rec[we])) ++we;
    bool at_end = false, inside = false;
    std::size_t last_end = e;  // the last field end the word runs past
    int last_item = f.item;
    std::size_t last_pos = f.pos, last_w = f.w;
    for (std::size_t j = 0; j < n; ++j) {
      const Field_Span g = at(j);
      const std::size_t ge = g.pos + g.w;
      if (g.w == 0) continue;
      if (ge == we) at_end = true;
      if (g.pos < we && we < ge) inside = true;
      if (ge > last_end && ge < we && ge > ws) {
        last_end = ge;
        last_item = g.item;
        last_pos = g.pos;
        last_w = g.w;
      }
    }
    if (at_end) {
      // Numbers that fill their fields and touch, each written as its field
      // writes it: a real field of implied decimals that the word fills
      // without a point is the tail of a number written wider than the
      // field the word starts in ("  4294967297" read as 42 and 949672.97).
      bool tail = false;
      for (std::size_t j = 0; j < n && !tail; ++j) {
        const Field_Span g = at(j);
        if (!g.implied || g.pos <= ws || g.pos + g.w > we) continue;
        const std::string_view cols = rec.substr(g.pos, g.w);
        tail = cols.find_first_not_of("0123456789+-") == std::string_view::npos &&
               cols.find_first_of("0123456789") != std::string_view::npos;
      }
      if (!tail) continue;
      note_refusal(Read_Refusal::Why::runs_past, f.item, f.pos, f.w, rec.substr(ws, we - ws));
      return true;
    }
    if (!inside) {
      // Past the fields: a sign there begins a column of its own.
      const char c = rec[last_end];
      const bool goes_on = (c >= '0' && c <= '9') || c == '.' || std::string_view("eEdDqQ").find(c) != std::string_view::npos;
      if (!goes_on || last_item < 0) continue;
      note_refusal(Read_Refusal::Why::runs_past, last_item, last_pos, last_w, rec.substr(ws, we - ws));
      return true;
    }
    note_refusal(Read_Refusal::Why::runs_past, f.item, f.pos, f.w, rec.substr(ws, we - ws));
    return true;
  }
  return false;
}

// Record source for formatted input: the next record, valid until the
// following call.
struct Source {
  virtual ~Source() = default;
  virtual int next(std::string_view& rec) = 0;
};

// The caller's line itself, not a copy.
struct LineSource : Source {
  explicit LineSource(std::string_view l) : line(l) {}
  int next(std::string_view& rec) override {
    if (used) return read_eof;
    used = true;
    rec = line;
    return read_ok;
  }
  std::string_view line;
  bool used = false;
};

struct UnitSource : Source {
  explicit UnitSource(int u) : unit(u) {}
  int next(std::string_view& rec) override {
    const int st = units::read_line(unit, buf);
    rec = buf;
    return st;
  }
  int unit;
  std::string buf;
};

// A numeric field of w columns from `pos` of the record into the target t
// (not a text or logical one), edited by `code` with d decimals and scale
// factor k.
int number_field(std::string_view rec, std::size_t pos, std::size_t w, char code, int d, int k, bool blank_zero,
                 const Target& t) {
  // The field's columns (a short record reads as blanks), without its
  // blanks, or with them as zeros under bz.
  std::string_view cols = pos < rec.size() ? rec.substr(pos, w) : std::string_view();
  const std::size_t pad_blanks = w - cols.size();
  if (code == 'L') return read_bad_format;
  if (code == 'I' && t.k != In::Kind::Int) return read_bad_format;
  if (t.k == In::Kind::Int && code != 'I' && code != 'G') return read_bad_format;
  // The characters of the field in a buffer on the stack; a wide field
  // (more than it holds) in a string.
  if (!blank_zero) {
    // The usual field: blanks around the number and none inside it, which
    // is then read where it stands.
    std::size_t b = 0, e = cols.size();
    while (b < e && (cols[b] == ' ' || cols[b] == '\t')) ++b;
    while (e > b && (cols[e - 1] == ' ' || cols[e - 1] == '\t')) --e;
    if (b == e) return store_number(t, "0", d, k, true);
    std::size_t i = b;
    while (i < e && cols[i] != ' ' && cols[i] != '\t') ++i;
    if (i == e) return store_number(t, cols.substr(b, e - b), d, k, true);
  }
  char small[64];
  std::string wide;
  char* s = small;
  if (w > sizeof small) {
    wide.resize(w);
    s = wide.data();
  }
  std::size_t n = 0;
  if (blank_zero) {
    for (char c : cols) s[n++] = c == ' ' || c == '\t' ? '0' : c;
    for (std::size_t i = 0; i < pad_blanks; ++i) s[n++] = '0';
  } else {
    // Every character is stored and only the non-blank ones kept: no
    // branch on the blanks of a field, which come and go from record to
    // record.
    for (char c : cols) {
      s[n] = c;
      n += static_cast<std::size_t>(c != ' ' && c != '\t');
    }
  }
  if (n == 0) s[n++] = '0';
  return store_number(t, std::string_view(s, n), d, k, true);
}

// The columns a field of the flat read finds at once (see padded_field).
constexpr std::size_t padded_width = 16;

// The columns of the padded_width characters at p that are neither a
// blank nor a tab, one bit for each, the first column in the lowest: with
// the processor's 16-byte compares where it has them, else eight bytes at
// a time in a word (on a machine that keeps the first character of a word
// in its lowest byte).
inline unsigned nonblank_columns(const char* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
  return ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
#else
  // The high bit of each byte set when that byte is neither a blank nor a tab.
  const auto nonblank_bytes = [](std::uint64_t v) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full, high = 0x8080808080808080ull;
    const auto nonzero = [](std::uint64_t x) { return (((x & low7) + low7) | x) & high; };
    return nonzero(v ^ 0x2020202020202020ull) & nonzero(v ^ 0x0909090909090909ull);
  };
  std::uint64_t v0 = 0, v1 = 0;
  std::memcpy(&v0, p, 8);
  std::memcpy(&v1, p + 8, 8);
  constexpr std::uint64_t gather = 0x0102040810204080ull;
  return static_cast<unsigned>((((nonblank_bytes(v0) >> 7) * gather) >> 56) |
                               ((((nonblank_bytes(v1) >> 7) * gather) >> 56) << 8));
#endif
}

// A numeric field of w <= padded_width columns at p, where padded_width
// characters can be read and those past the record are blanks: as
// number_field, which it calls for a field with blanks inside its number
// (and under bz).  The number's first and last columns, and whether any
// blank lies between them, come from the bytes a word at a time, without a
// branch on each blank.
int padded_field(std::string_view rec, const char* p, const Flat_Field& f, const Target& t) {
  const std::size_t w = static_cast<std::size_t>(f.w);
  if (f.blank_zero || f.code == 'L' || (f.code == 'I' && t.k != In::Kind::Int) ||
      (t.k == In::Kind::Int && f.code != 'I' && f.code != 'G'))
    return number_field(rec, f.pos, w, f.code, f.d, f.scale, f.blank_zero, t);
  // One bit for each column of the field, the first column in the lowest.
  const unsigned columns = nonblank_columns(p) & ((1u << w) - 1u);
  if (columns == 0) return store_number(t, "0", f.d, f.scale, true);
  const int first = std::countr_zero(columns);
  const unsigned run = columns >> first;
  if ((run & (run + 1)) != 0) return number_field(rec, f.pos, w, f.code, f.d, f.scale, f.blank_zero, t);
  const int len = 32 - std::countl_zero(run);
  return store_number(t, std::string_view(p + first, static_cast<std::size_t>(len)), f.d, f.scale, true);
}

// A read of one record whose format has a flat field list (Parsed::flat)
// holding a field for every target, all of them numbers: the targets take
// their fields in turn, as the reader would give them.  False when the
// read is not of that kind.
bool read_flat(std::string_view rec, const Parsed& p, std::span<const Target> targets, int& status) {
  if (!p.error.empty() || targets.size() > p.flat.size() || targets.empty()) return false;
  for (const Target& t : targets)
    if (t.k != In::Kind::Int && t.k != In::Kind::Single && t.k != In::Kind::Double) return false;
  status = read_ok;
  std::size_t failed = targets.size();  // the field refused, if any
  // Every field of up to padded_width columns that starts inside the record
  // is taken whole (on a machine that keeps the first character of a word
  // in its lowest byte): where it stands when padded_width columns from its
  // start lie in the record, else from a copy of the record's last
  // padded_width characters (or all of a shorter one) followed by blanks.
  constexpr bool words = std::endian::native == std::endian::little;
  char tail[2 * padded_width];
  const std::size_t base = rec.size() > padded_width ? rec.size() - padded_width : 0;
  if (words) {
    std::memset(tail, ' ', sizeof tail);
    if (rec.size() >= padded_width)
      std::memcpy(tail, rec.data() + base, padded_width);
    else if (!rec.empty())
      std::memcpy(tail, rec.data(), rec.size());
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Flat_Field& f = p.flat[i];
    const int st = words && f.pos < rec.size() && f.w <= static_cast<int>(padded_width)
                       ? padded_field(rec, f.pos + padded_width <= rec.size() ? rec.data() + f.pos : tail + (f.pos - base),
                                      f, targets[i])
                       : number_field(rec, f.pos, static_cast<std::size_t>(f.w), f.code, f.d, f.scale,
                                      f.blank_zero, targets[i]);
    if (st != read_ok) {
      status = st;
      note_field_refused(rec, f.pos, static_cast<std::size_t>(f.w), static_cast<int>(i), st, targets[i].k);
      failed = i;
      break;
    }
  }
  // A number written wider than its field, before the field refused (if any).
  if (status == read_ok || status == read_bad_value || status == read_overflow) {
    const std::size_t n = p.flat.size();
    if (word_runs_past(rec, n, [&](std::size_t j) {
          const Flat_Field& g = p.flat[j];
          return Field_Span{g.pos, static_cast<std::size_t>(g.w), j < failed ? static_cast<int>(j) : -1,
                            g.code != 'I' && g.d > 0 && !(j < targets.size() && targets[j].k == In::Kind::Int)};
        }))
      status = read_bad_value;
  }
  return true;
}

class Reader {
 public:
  Reader(std::span<const Target> t, Source& src) : t_(t), src_(src), budget_(t.size()) {}

  int run_format(const std::vector<Node>& top) {
    if ((st_ = src_.next(rec_)) != read_ok) return st_;
    std::size_t rp = reversion_point(top);
    bool go = run(top, 0);
    while (go && st_ == read_ok && next_ < t_.size() && consumed_) {
      if (!new_record()) break;
      consumed_ = false;
      go = run(top, rp);
    }
    if (st_ == read_ok && budget_.over()) st_ = read_bad_format;
    check_record();
    return st_;
  }

 private:
  bool new_record() {
    check_record();
    if (st_ != read_ok) return false;
    pos_ = 0;
    st_ = src_.next(rec_);
    return st_ == read_ok;
  }

  // The fields of the record just read: a word running past a numeric
  // field read (before the one refused, if any) refuses the record.
  void check_record() {
    if ((st_ == read_ok || st_ == read_bad_value || st_ == read_overflow) &&
        word_runs_past(rec_, spans_.size(), [&](std::size_t j) {
          Field_Span g = spans_[j];
          if (refused_ >= 0 && g.item >= refused_) g.item = -1;
          return g;
        }))
      st_ = read_bad_value;
    spans_.clear();
  }

  // The format past the items read, up to its end, a slash or a colon:
  // the fields it would read in this record (a field end the run-past
  // test takes), nothing read.
  bool dry_field(const Node& nd, int from = 0) {
    if (nd.code == 'A' && nd.w < 0) return false;
    for (int r = from; r < nd.n; ++r) {
      if (nd.w <= 0 || pos_ >= rec_.size() || ++dry_steps_ > max_dry_steps) return false;
      const std::size_t w = static_cast<std::size_t>(nd.w);
      spans_.push_back({pos_, w, -1, nd.code != 'I' && nd.code != 'A' && nd.code != 'L' && nd.d > 0});
      pos_ += w;
    }
    return true;
  }

  std::string field(std::size_t w) {
    std::string s = pos_ < rec_.size() ? std::string(rec_.substr(pos_, w)) : std::string();
    s.resize(w, ' ');
    pos_ += w;
    return s;
  }

  int item(const Node& nd, const Target& t) {
    const bool text = t.k == In::Kind::Text || t.k == In::Kind::Chars;
    // g w[.d] into a text reads as a w; g without a width reads nothing.
    if (nd.code == 'A' || (nd.code == 'G' && text && nd.w > 0)) {
      if (!text) return read_bad_format;
      std::size_t len = declared_length(t);
      std::string v;
      if (nd.w < 0) {
        if (len == 0) {  // an empty std::string: the rest of the record
          v = pos_ < rec_.size() ? std::string(rec_.substr(pos_)) : std::string();
          pos_ = std::max(pos_, rec_.size());
        } else {
          spans_.push_back({pos_, len, -1});
          v = field(len);
        }
      } else {
        std::size_t w = static_cast<std::size_t>(nd.w);
        spans_.push_back({pos_, w, -1});
        v = field(w);
        if (len > 0 && w > len) v = v.substr(w - len);
      }
      store_text(t, v);
      return read_ok;
    }
    if (nd.w <= 0) return read_bad_format;
    if (t.k == In::Kind::Text || t.k == In::Kind::Chars) {
      field(static_cast<std::size_t>(nd.w));
      return read_bad_format;
    }
    if (t.k == In::Kind::Logical) {
      spans_.push_back({pos_, static_cast<std::size_t>(nd.w), -1});
      std::string raw = field(static_cast<std::size_t>(nd.w));
      if (nd.code != 'L' && nd.code != 'G') return read_bad_format;
      return parse_logical(raw, *static_cast<bool*>(t.p));
    }
    const std::size_t w = static_cast<std::size_t>(nd.w);
    const std::size_t at = pos_;
    pos_ += w;
    const int item = static_cast<int>(next_) - 1;
    spans_.push_back({at, w, item, nd.code != 'I' && nd.d > 0 && t.k != In::Kind::Int});
    const int st = number_field(rec_, at, w, nd.code, nd.d < 0 ? 0 : nd.d, scale_, blank_zero_, t);
    if (st == read_bad_value || st == read_overflow) {
      refused_ = item;
      note_field_refused(rec_, at, w, item, st, t.k);
    }
    return st;
  }

  // The position edits (a literal passed over, X, TR, T, TL), alike on the
  // items' walk and on the dry walk past them.
  void position(const Node& nd) {
    switch (nd.op) {
      case Op::Lit: pos_ += nd.lit.size(); break;
      case Op::X:
      case Op::TR: pos_ += static_cast<std::size_t>(nd.n); break;
      case Op::T: pos_ = nd.n > 0 ? static_cast<std::size_t>(nd.n - 1) : 0; break;
      case Op::TL: pos_ = pos_ >= static_cast<std::size_t>(nd.n) ? pos_ - static_cast<std::size_t>(nd.n) : 0; break;
      default: break;
    }
  }
  bool run(const std::vector<Node>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) {
      const Node& nd = list[i];
      if (dry_) {
        // Past the items: positions and fields only, up to a slash or colon.
        switch (nd.op) {
          case Op::Data:
            if (!dry_field(nd)) return false;
            break;
          case Op::Group:
            for (int r = 0; r < nd.n; ++r)
              if (++dry_steps_ > max_dry_steps || !run(nd.kids, 0)) return false;
            break;
          case Op::Slash:
          case Op::Colon: return false;
          default: position(nd); break;
        }
        continue;
      }
      if (nd.op != Op::Data && nd.op != Op::Group && nd.op != Op::Slash && !budget_.charge(node_work(nd))) return false;
      switch (nd.op) {
        case Op::Data:
          for (int r = 0; r < nd.n; ++r) {
            if (next_ >= t_.size()) {
              // The rest of the format is walked for its fields.
              dry_ = true;
              if (!dry_field(nd, r)) return false;
              break;
            }
            if (!budget_.charge(node_work(nd))) return false;
            int st = item(nd, t_[next_++]);
            consumed_ = true;
            if (st != read_ok) {
              st_ = st;
              return false;
            }
          }
          break;
        case Op::Group:
          for (int r = 0; r < nd.n; ++r)
            if (!budget_.charge(1) || !run(nd.kids, 0)) return false;
          break;
        case Op::Lit:
        case Op::X:
        case Op::TR:
        case Op::T:
        case Op::TL: position(nd); break;
        case Op::Slash:
          for (int r = 0; r < nd.n; ++r) {
            if (next_ >= t_.size()) return false;  // nothing left to read: no further record needed
            if (!budget_.charge(node_work(nd)) || !new_record()) return false;
          }
          break;
        case Op::Colon:
          if (next_ >= t_.size()) return false;
          break;
        case Op::Scale: scale_ = nd.n; break;
        case Op::BlankNull: blank_zero_ = false; break;
        case Op::BlankZero: blank_zero_ = true; break;
        default: break;
      }
    }
    return true;
  }

  std::span<const Target> t_;
  Source& src_;
  Budget budget_;
  std::string_view rec_;
  std::size_t pos_ = 0;
  std::size_t next_ = 0;
  int scale_ = 0;
  bool blank_zero_ = false;
  bool consumed_ = false;
  int st_ = read_ok;
  // The fields of the record being read, the item refused, and the walk of
  // the format past the items (bounded: a group repeated over the same
  // columns ends it).
  std::vector<Field_Span> spans_;
  int refused_ = -1;
  bool dry_ = false;
  int dry_steps_ = 0;
  static constexpr int max_dry_steps = 10000;
};

int read_formatted(Source& src, std::string_view fmt, std::span<const Target> targets) {
  forget_refusal();
  std::unique_ptr<Parsed> spare;
  const Parsed& p = parsed_format(fmt, spare);
  if (!p.error.empty()) return read_bad_format;
  Reader r(targets, src);
  return r.run_format(p.top);
}

// A read of the caller's line.
int read_line_formatted(std::string_view line, std::string_view fmt, std::span<const Target> targets) {
  forget_refusal();
  std::unique_ptr<Parsed> spare;
  const Parsed& p = parsed_format(fmt, spare);
  if (int st = read_ok; read_flat(line, p, targets, st)) return st;
  if (!p.error.empty()) return read_bad_format;
  LineSource src(line);
  Reader r(targets, src);
  return r.run_format(p.top);
}

// List-directed input.
class ListScanner {
 public:
  enum class Tok { Value, Null, Slash, End, Bad };

  explicit ListScanner(std::string_view t) : t_(t) {}

  // The next value (with its repeat count), a null value, a slash or the end.
  // The value is a view of the text, or of the scanner's own copy of a
  // quoted value: valid until the next call.
  Tok next(std::string_view& value, int& repeat) {
    repeat = 1;
    while (true) {
      while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) ++p_;
      if (p_ >= t_.size()) return Tok::End;
      char c = t_[p_];
      if (c == ',') {
        ++p_;
        if (after_value_) {
          after_value_ = false;
          continue;
        }
        return Tok::Null;
      }
      if (c == '/') return Tok::Slash;
      break;
    }
    after_value_ = true;
    // r*value or r* (r null values)
    std::size_t q = p_;
    while (q < t_.size() && is_digit(t_[q])) ++q;
    if (q > p_ && q < t_.size() && t_[q] == '*') {
      long long r = 0;
      for (std::size_t i = p_; i < q; ++i) r = std::min(1000000000LL, r * 10 + (t_[i] - '0'));
      if (r == 0) return Tok::Bad;
      repeat = static_cast<int>(r);
      p_ = q + 1;
      if (p_ >= t_.size() || t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == ',' || t_[p_] == '/') return Tok::Null;
    }
    if (t_[p_] == '\'' || t_[p_] == '"') {
      char qc = t_[p_++];
      quoted_ = true;
      quoted_text_.clear();
      while (p_ < t_.size()) {
        char c = t_[p_++];
        if (c == qc) {
          if (p_ < t_.size() && t_[p_] == qc) {
            quoted_text_ += qc;
            ++p_;
            continue;
          }
          value = quoted_text_;
          return Tok::Value;
        }
        quoted_text_ += c;
      }
      value = quoted_text_;
      return Tok::Value;  // an unclosed quote ends with the text
    }
    quoted_ = false;
    const std::size_t from = p_;
    from_ = from;
    while (p_ < t_.size() && t_[p_] != ' ' && t_[p_] != '\t' && t_[p_] != ',' && t_[p_] != '/') ++p_;
    value = t_.substr(from, p_ - from);
    return Tok::Value;
  }

  bool quoted() const { return quoted_; }

  // Whether the last value is a part of a word written with a decimal comma
  // ("5,593": two runs of digits around one comma, between blanks).
  bool in_decimal_comma() const {
    const bool comma_after = p_ < t_.size() && t_[p_] == ',';
    const bool comma_before = from_ > 0 && t_[from_ - 1] == ',';
    if (!comma_after && !comma_before) return false;
    std::size_t b = from_, e = from_;
    while (b > 0 && t_[b - 1] != ' ' && t_[b - 1] != '\t') --b;
    while (e < t_.size() && t_[e] != ' ' && t_[e] != '\t') ++e;
    return decimal_comma(t_.substr(b, e - b));
  }

 private:
  std::string_view t_;
  std::string quoted_text_;
  std::size_t p_ = 0;
  std::size_t from_ = 0;
  bool after_value_ = false;
  bool quoted_ = false;
};

// List-directed input of numbers from a text of plain words: words
// separated by blanks and tabs, with none of the characters that give a
// value or a separator its other meanings (a comma, a slash, r* and
// quotes) in the words it takes.  The targets take the words as the
// scanner below would give them.  False (nothing decided) when a target
// is not a number or such a character is met.
bool read_list_plain(std::string_view text, std::span<const Target> targets, int* nread, int& status) {
  for (const Target& t : targets)
    if (t.k != In::Kind::Int && t.k != In::Kind::Single && t.k != In::Kind::Double) return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  int count = 0;
  int st = read_ok;
  for (const Target& t : targets) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p == end) {
      st = read_eof;
      break;
    }
    const char* from = p;
    for (; p < end && *p != ' ' && *p != '\t'; ++p)
      if (*p == ',' || *p == '/' || *p == '*' || *p == '\'' || *p == '"') return false;
    st = store_number(t, std::string_view(from, static_cast<std::size_t>(p - from)), 0, 0, false);
    if (st != read_ok) break;
    ++count;
  }
  status = st;
  if (nread) *nread = count;
  return true;
}

int read_list_impl(std::string_view text, std::span<const Target> targets, int* nread) {
  if (int st = read_ok; read_list_plain(text, targets, nread, st)) return st;
  ListScanner sc(text);
  int count = 0;
  int st = read_ok;
  std::string_view value;
  int repeat = 0;
  ListScanner::Tok tok = ListScanner::Tok::End;
  bool quoted = false;
  bool comma = false;
  int comma_at = 0;  // the value that is the first part of such a word
  for (const Target& t : targets) {
    if (repeat == 0) {
      tok = sc.next(value, repeat);
      quoted = sc.quoted();
    }
    if (tok == ListScanner::Tok::End) {
      st = read_eof;
      break;
    }
    if (tok == ListScanner::Tok::Slash) break;
    if (tok == ListScanner::Tok::Bad) {
      st = read_bad_value;
      break;
    }
    --repeat;
    if (tok == ListScanner::Tok::Null) continue;
    if (t.k == In::Kind::Text || t.k == In::Kind::Chars) {
      store_text(t, value);
    } else {
      if (quoted) {
        st = read_bad_value;
        break;
      }
      st = store_number(t, value, 0, 0, false);
      if (st != read_ok) break;
      if (!comma && sc.in_decimal_comma()) {
        comma = true;
        comma_at = count;
      }
    }
    ++count;
  }
  // A number written with a decimal comma among the values taken, on a
  // text of more numbers than they: read as two numbers ("5,593" as 5 and
  // 593), it shifted the values after it or left a part out.  Two values
  // written "10,20" for a read of two stay two values.
  if (st == read_ok && comma) {
    bool more = repeat > 0;
    double x = 0.0;
    std::string_view rest;
    int r = 0;
    for (ListScanner::Tok k = sc.next(rest, r); !more && k != ListScanner::Tok::End && k != ListScanner::Tok::Slash &&
                                                k != ListScanner::Tok::Bad;
         k = sc.next(rest, r)) {
      if (k == ListScanner::Tok::Value && !sc.quoted())
        more = store_number(Target{In::Kind::Double, &x, 1}, rest, 0, 0, false) == read_ok;
    }
    // The values read are those before it: a caller that counts them
    // finds the read short.
    if (more) st = read_bad_value, count = comma_at;
  }
  if (nread) *nread = count;
  return st;
}

}  // namespace

std::string check_format(std::string_view f) { return Parser(f).parse().error; }

std::vector<std::string> format(std::string_view f, std::initializer_list<Arg> args) {
  return format_items(f, flatten(args.begin(), args.end()), nullptr);
}

std::vector<std::string> format(std::string_view f, const std::vector<Arg>& args) {
  return format_items(f, flatten(args.begin(), args.end()), nullptr);
}

std::string format_line(std::string_view f, std::initializer_list<Arg> args) {
  std::string out;
  const std::vector<Item> items = flatten(args.begin(), args.end());
  Writer wr(items, &out);
  std::unique_ptr<Parsed> spare;
  wr.run_joined(parsed_format(f, spare).top);
  return out;
}

int write(int unit, std::string_view f, std::initializer_list<Arg> args) {
  bool bad = false;
  auto recs = format_items(f, flatten(args.begin(), args.end()), &bad);
  int rc = units::write_lines(unit, recs);
  return rc == units::io_ok && bad ? units::io_error : rc;
}

int write(int unit, std::string_view f, const std::vector<Arg>& args) {
  bool bad = false;
  auto recs = format_items(f, flatten(args.begin(), args.end()), &bad);
  int rc = units::write_lines(unit, recs);
  return rc == units::io_ok && bad ? units::io_error : rc;
}

// Characters a Record's storage keeps past the record (Record::room).
constexpr std::size_t record_slack = 32;

// record_slack blanks, stored at once (see blank_field).
constexpr char slack_blanks[] = "                                ";
static_assert(sizeof slack_blanks - 1 == record_slack);

[[gnu::always_inline]] inline char* Record::room(std::size_t n) {
  const std::size_t need = len_ + blanks_ + n;
  // The storage keeps `record_slack` characters past the record, which the
  // fields written in place may fill with blanks before their digits (and
  // the blanks of x before a field, record_slack of them at once).
  if (need + record_slack > s_.size()) s_.resize(std::max<std::size_t>(need + record_slack, 2 * s_.size() + 64));
  char* p = s_.data() + len_;
  if (blanks_ > 0) {
    if (blanks_ <= record_slack)
      std::memcpy(p, slack_blanks, record_slack);
    else
      std::memset(p, ' ', blanks_);
    p += blanks_;
  }
  len_ = need;
  blanks_ = 0;
  return p;
}

// The field [b, e) right-justified in w columns at the end of the record
// (stars when it does not fit).
void Record::put(const char* b, const char* e, int w) {
  const std::size_t len = static_cast<std::size_t>(e - b);
  const std::size_t n = w > 0 ? static_cast<std::size_t>(w) : len;
  char* p = room(n);
  if (len > n) {
    units::detail::note_bad_field(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) p[i] = '*';
    return;
  }
  const std::size_t pad = n - len;
  if (pad > 0) std::memset(p, ' ', pad);
  if (len > 0) std::memcpy(p + pad, b, len);
}

void Record::put(const Field_Chars& c, int w) {
  const auto len = c.e - c.b;
  // The digits end the blank buffer: the field is its last w characters.
  if (w > 0 && w <= static_cast<int>(sizeof c.buf) && len <= w && c.e == c.buf + sizeof c.buf)
    std::memcpy(room(static_cast<std::size_t>(w)), c.e - w, static_cast<std::size_t>(w));
  else
    put(c.b, c.e, w);
}

namespace {

constexpr unsigned long long powers_of_ten[20] = {1ull,
                                                  10ull,
                                                  100ull,
                                                  1000ull,
                                                  10000ull,
                                                  100000ull,
                                                  1000000ull,
                                                  10000000ull,
                                                  100000000ull,
                                                  1000000000ull,
                                                  10000000000ull,
                                                  100000000000ull,
                                                  1000000000000ull,
                                                  10000000000000ull,
                                                  100000000000000ull,
                                                  1000000000000000ull,
                                                  10000000000000000ull,
                                                  100000000000000000ull,
                                                  1000000000000000000ull,
                                                  10000000000000000000ull};

// A field written in place starts blank, its digits then written over its
// last columns: one of up to record_slack columns gets that many blanks at
// once (a store of fixed size).
void blank_field(char* p, int w) {
  if (w <= static_cast<int>(record_slack))
    std::memcpy(p, slack_blanks, record_slack);
  else
    std::memset(p, ' ', static_cast<std::size_t>(w));
}

// Whether the decimal digits of n (1 for 0) are `room` or fewer (room >= 1).
bool fits_digits(unsigned long long n, int room) { return room > 19 || (room >= 1 && n < powers_of_ten[room]); }

// A field of f on the general path, edited as the format writer edits it
// (asterisks and the note of a field that does not fit included).
[[gnu::noinline, gnu::cold]] void general_field_f(Record& r, double v, int w, int d) {
  r.a(edit_fixed(v, w, d, 0, false));
}

}  // namespace

// A field that fits is written in place in its w columns: whether it fits
// is known from its value before any digit is written.  One that does
// not fit (asterisks, a leading zero that gives way) and the fields of the
// general path are edited as the format writer edits them.
// The general path of each is a call of its own, so that the field written
// in place needs none of its registers and storage.
Record& Record::i(long long v, int w) {
  if (w > 0) {
    const unsigned long long a =
        v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    if (fits_digits(a, w - static_cast<int>(v < 0))) {
      char* p = room(static_cast<std::size_t>(w));
      blank_field(p, w);
      char* b = digits_before(p + w, a);
      if (v < 0) b[-1] = '-';
      return *this;
    }
  }
  [&]() __attribute__((noinline, cold)) {
    Field_Chars c;
    if (int_chars(v, -1, false, c)) {
      put(c, w);
    } else {
      std::string t;
      append_int(t, v, w, -1, false);
      a(t);
    }
  }();
  return *this;
}

namespace {

// exact_scaled of a single-precision value (a, d as there): its product
// with 10**d, d <= 12, is exact in double precision (24 bits of the value,
// at most 28 of the power of five), and the product below 2**52 is rounded
// to a whole number, ties to even, by the addition of 2**52 (in the
// rounding mode in force, as nearbyint; the compiler keeps the two
// operations, which are not the identity in floating point).  Any other value goes to
// exact_scaled.
[[gnu::always_inline]] inline bool exact_scaled_fast(double a, int d, unsigned long long& n) {
  static constexpr double p10[13] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  if (d <= 12 && static_cast<double>(static_cast<float>(a)) == a) {
    const double prod = a * p10[d];
    constexpr double two52 = 4503599627370496.0;
    if (prod < two52) {
      n = static_cast<unsigned long long>((prod + two52) - two52);
      return true;
    }
  }
  return exact_scaled(a, d, n);
}

}  // namespace

Record& Record::f(double v, int w, int d) {
  // As fixed_chars, with the digits written in place (an infinity or a NaN
  // has no exact scaled value: it takes the general path).
  unsigned long long n = 0;
  if (w > 0 && d >= 0 && exact_scaled_fast(std::fabs(v), d, n)) {
    const bool neg = std::signbit(v);
    // The digits (at least d + 1) beside the sign and the point.
    const int digit_room = w - 1 - static_cast<int>(neg);
    if (digit_room >= d + 1 && fits_digits(n, digit_room)) {
      char* p = room(static_cast<std::size_t>(w));
      blank_field(p, w);
      const auto digits = [&](auto m) {
        char* b = low_digits_before(p + w, m, d);
        *--b = '.';
        b = digits_before(b, m);
        if (neg) b[-1] = '-';
      };
      if (n <= 0xFFFFFFFFull)
        digits(static_cast<std::uint32_t>(n));
      else
        digits(n);
      return *this;
    }
  }
  general_field_f(*this, v, w, d);
  return *this;
}

Record& Record::a(std::string_view text) {
  put(text.data(), text.data() + text.size(), 0);
  return *this;
}

Record& Record::x(int n) {
  if (n > 0) blanks_ += static_cast<std::size_t>(n);
  return *this;
}

std::string edit_i(long long v, int w, int m) { return edit_int(v, w, m, false); }
std::string edit_f(double v, int w, int d) { return edit_fixed(v, w, d, 0, false); }
namespace {

// f w.d (or i w) of a value that never becomes asterisks: the field itself
// when the value fits in it (with a blank before it when `blank_before`),
// else the value whole after one blank, with its leading zero.  The
// narrowest edit is made first, so that no field of asterisks is ever made
// (an edit that overflows is noted for the guard of data files).
std::string widening_field(double v, int w, int d, bool blank_before) {
  if (!std::isfinite(v) || w <= 0 || d < 0) return edit_f(v, w, d);
  std::string body = edit_f(v, 0, d);
  const std::size_t sign = !body.empty() && (body[0] == '-' || body[0] == '+') ? 1 : 0;
  const bool zero_dropped = body.size() > sign && body[sign] == '.';
  // Beside a blank the field holds the value with its zero; alone it may
  // drop the zero, as f w.d does.
  const std::size_t needs = blank_before ? body.size() + (zero_dropped ? 1 : 0) + 1 : body.size();
  if (needs <= static_cast<std::size_t>(w)) return edit_f(v, w, d);
  if (zero_dropped) body.insert(sign, 1, '0');
  return " " + body;
}

std::string widening_field_i(long long v, int w, bool blank_before) {
  std::string body = edit_i(v, 0);
  if (w > 0 && body.size() + (blank_before ? 1 : 0) <= static_cast<std::size_t>(w)) return edit_i(v, w);
  return " " + body;
}

}  // namespace

std::string free_field(double v, int w, int d) { return widening_field(v, w, d, true); }
std::string free_field_i(long long v, int w) { return widening_field_i(v, w, true); }
std::string free_fields(std::initializer_list<double> values, int w, int d) {
  std::string s;
  for (const double v : values) s += free_field(v, w, d);
  return s;
}
std::string free_field_kept(double v, int w, int d) {
  std::string s = free_field(v, w, d);
  if (!std::isfinite(v)) return s;
  const auto held = [v](const std::string& f) { return std::fabs(std::strtod(f.c_str(), nullptr) - v) <= 5.0e-7 * std::fabs(v); };
  for (int more = 1; more <= 12 && !held(s); ++more) s = free_field(v, w + more, d + more);
  if (held(s)) return s;
  // A value that even d + 12 decimals do not hold (a sigma of 1e-14 was
  // written as zeros): its shortest form that reads back, in the field.
  const std::string shortest = brtl::short_number(v);
  return std::string(shortest.size() < static_cast<std::size_t>(w) ? static_cast<std::size_t>(w) - shortest.size() : 1,
                     ' ') +
         shortest;
}
std::string free_fields_kept(std::initializer_list<double> values, int w, int d) {
  std::string s;
  for (const double v : values) s += free_field_kept(v, w, d);
  return s;
}
std::string whole_field(double v, int w, int d) { return widening_field(v, w, d, false); }
std::string whole_field_i(long long v, int w) { return widening_field_i(v, w, false); }

double unsigned_zero(double v, int d) {
  if (!std::isfinite(v)) return v;
  const std::string s = edit_fixed(std::fabs(v), 0, d < 0 ? 0 : d, 0, false);
  return s.find_first_of("123456789") == std::string::npos ? 0.0 : v;
}
std::string edit_e(double v, int w, int d, int e) { return edit_exp(v, w, d, e == 2 ? -1 : e, 0, false, 'E'); }
std::string edit_g(double v, int w, int d, int e) {
  if (w == 0) return edit_g0(v, d > 0 ? d : 17, e == 2 ? -1 : e, 0, false, 25);  // g0.d of a double
  return edit_general(v, w, d, e == 2 ? -1 : e, 0, false);
}

}  // namespace brtl::fmt

namespace brtl::fmt {

const Read_Refusal& last_read_refusal() {
  static const Read_Refusal none;
  const Read_Refusal* r = refusal_slot();
  return r ? *r : none;
}

std::string Read_Refusal::text(std::string_view what) const {
  const std::string cols = std::to_string(from) + "-" + std::to_string(to);
  const std::string shown = "'" + brtl::bounds::shown_word(word) + "'";
  switch (why) {
    case Why::runs_past: return "the " + std::string(what) + " " + shown + " runs past its columns " + cols;
    case Why::not_whole: return "the " + std::string(what) + " " + shown + " in columns " + cols + " is no whole number";
    case Why::not_number: return "the " + std::string(what) + " " + shown + " in columns " + cols + " is no number";
    case Why::out_of_range:
      return "the " + std::string(what) + " " + shown + " in columns " + cols + " is beyond the range of its value";
    case Why::none: break;
  }
  return {};
}

int read(std::string_view line, std::string_view fmt, std::initializer_list<In> items) {
  return read_line_formatted(line, fmt, Targets(items.begin(), items.end()).view());
}

int read(std::string_view line, std::string_view fmt, const std::vector<In>& items) {
  return read_line_formatted(line, fmt, Targets(items.data(), items.data() + items.size()).view());
}

int read(int unit, std::string_view fmt, std::initializer_list<In> items) {
  UnitSource src(unit);
  return read_formatted(src, fmt, Targets(items.begin(), items.end()).view());
}

int read_list(std::string_view text, std::initializer_list<In> items, int* nread) {
  return read_list_impl(text, Targets(items.begin(), items.end()).view(), nread);
}

int read_list(std::string_view text, const std::vector<In>& items, int* nread) {
  return read_list_impl(text, Targets(items.data(), items.data() + items.size()).view(), nread);
}

}  // namespace brtl::fmt
