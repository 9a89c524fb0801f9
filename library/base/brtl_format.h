// Formatted output and input with Fortran-style edit descriptors.
//
// One writer serves every listing of the library and the programs:
//     brtl::fmt::write(unit, "(a,i4,3f10.5)", {"Op", n, x, y, z});
//     std::vector<std::string> recs = brtl::fmt::format("(2(1x,f8.3))", {a, b});
// Descriptors: i w[.m], f w.d, e w.d[e e], es, g w.d, a[w], l w, n x, t n,
// tr n, tl n, "/" record break, quoted literals '...' and "...", repeat counts
// (3f10.4, 2(...)), and format reversion to the last opened group when the
// items outlast the descriptors.  A number that does not fit fills its field
// with asterisks; a value below one drops its optional leading zero when that
// alone makes it fit.  Single-precision values are printed from their exact
// binary value, like double-precision ones.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace brtl::fmt {

// One output item (or a contiguous array of items of one type).
class Arg {
 public:
  enum class Kind { Int, Single, Double, Logical, Text, IntArray, SingleArray, DoubleArray };

  Arg(int v) : kind_(Kind::Int), i_(v) {}                     // NOLINT
  Arg(long v) : kind_(Kind::Int), i_(v) {}                    // NOLINT
  Arg(long long v) : kind_(Kind::Int), i_(v) {}               // NOLINT
  Arg(unsigned v) : kind_(Kind::Int), i_(v) {}                // NOLINT
  Arg(unsigned long v) : kind_(Kind::Int), i_(static_cast<long long>(v)) {}  // NOLINT
  Arg(float v) : kind_(Kind::Single), d_(v) {}                // NOLINT
  Arg(double v) : kind_(Kind::Double), d_(v) {}               // NOLINT
  Arg(bool v) : kind_(Kind::Logical), i_(v ? 1 : 0) {}        // NOLINT
  Arg(const char* v) : kind_(Kind::Text), s_(v) {}            // NOLINT
  Arg(std::string_view v) : kind_(Kind::Text), s_(v) {}       // NOLINT
  Arg(const std::string& v) : kind_(Kind::Text), s_(v) {}     // NOLINT
  template <std::size_t N>
  Arg(const FString<N>& v) : kind_(Kind::Text), s_(v.view()) {}  // NOLINT
  Arg(std::span<const int> v) : kind_(Kind::IntArray), pi_(v.data()), n_(v.size()) {}      // NOLINT
  Arg(std::span<const float> v) : kind_(Kind::SingleArray), pf_(v.data()), n_(v.size()) {}  // NOLINT
  Arg(std::span<const double> v) : kind_(Kind::DoubleArray), pd_(v.data()), n_(v.size()) {}  // NOLINT

  Kind kind() const { return kind_; }
  long long int_value() const { return i_; }
  double real_value() const { return d_; }
  std::string_view text() const { return s_; }
  std::size_t count() const { return n_; }
  const int* ints() const { return pi_; }
  const float* singles() const { return pf_; }
  const double* doubles() const { return pd_; }

 private:
  Kind kind_;
  long long i_ = 0;
  double d_ = 0;
  std::string_view s_;
  const int* pi_ = nullptr;
  const float* pf_ = nullptr;
  const double* pd_ = nullptr;
  std::size_t n_ = 0;
};

// The records (lines) that the format produces for the items.
std::vector<std::string> format(std::string_view fmt, std::initializer_list<Arg> args = {});
std::vector<std::string> format(std::string_view fmt, const std::vector<Arg>& args);

// The same records joined by '\n' (one line when the format has no "/").
std::string format_line(std::string_view fmt, std::initializer_list<Arg> args = {});

// Writes the records to a numbered unit; returns the unit layer's status.
int write(int unit, std::string_view fmt, std::initializer_list<Arg> args = {});
int write(int unit, std::string_view fmt, const std::vector<Arg>& args);

// Single descriptors, for callers that build a field by hand.
std::string edit_i(long long v, int w, int m = -1);
std::string edit_f(double v, int w, int d);
std::string edit_e(double v, int w, int d, int e = 2);
std::string edit_g(double v, int w, int d, int e = 2);

}  // namespace brtl::fmt
