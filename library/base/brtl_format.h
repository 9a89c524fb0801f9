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
std::string edit_g(double v, int w, int d, int e = 2);  // w = 0: g0.d (d = 0: g0) of a double
// One record built field by field, for a listing that writes a line for
// every reflection or atom: the fields of i w, f w.d, a and n x edited by the
// same routines as the format writer, without interpreting a format text.
//     Record r;  r.i(n, 8).x(2).f(x, 10, 4);   // format_line("(i8,2x,f10.4)", {n, x})
// Blanks of x are written only when a field follows, as with a format.
struct Field_Chars;  // one field edited (brtl_format.cpp)

class Record {
 public:
  Record& i(long long v, int w);       // i w (w > 0)
  Record& f(double v, int w, int d);   // f w.d
  Record& a(std::string_view text);    // a: the text as it stands
  Record& x(int n);                    // n x
  // The record so far (valid until the next change).
  std::string_view str() const { return std::string_view(s_.data(), len_); }
  Record& clear() {
    len_ = blanks_ = 0;
    return *this;
  }

 private:
  void put(const char* b, const char* e, int w);
  void put(const Field_Chars& c, int w);
  char* room(std::size_t n);  // n characters at the end, after the pending blanks
  std::string s_;             // storage; the record is its first len_ characters
  std::size_t len_ = 0;
  std::size_t blanks_ = 0;
};

// f w.d of a value for a file read in free format (blank-separated
// numbers): the field as f w.d writes it when the value fits with a blank
// before it, else the value with one leading blank in the width it needs
// (12345.678 as f10.5 gives " 12345.67800", 11 characters).  Fields placed
// side by side this way never run together and never fill with asterisks,
// and every value that fits keeps the layout.  A value that is not finite
// is written as f w.d writes it (and found by the guard of data files).
std::string free_field(double v, int w, int d);
// The same for an integer in i w: the field itself when the value fits
// with a blank before it, else the value with one leading blank.
std::string free_field_i(long long v, int w);
// free_field(v, w, d) with as many more decimals (and columns) as the value
// needs to read back to six significant digits, the precision of a float:
// for a fraction the file's reader takes again (a pattern weight of
// 0.000999 in f8.2 read back as 0, and 1/3 as 0.33).  A value that d
// decimals hold keeps the layout; one that d + 12 do not (1e-14) is
// written in its shortest form that reads back.
std::string free_field_kept(double v, int w, int d);
// Values side by side, each written by free_field_kept(v, w, d): a cell's
// edges and angles, which a thin cell (an angle of a tenth of a degree)
// needs to more decimals than its layout's to keep its volume.
std::string free_fields_kept(std::initializer_list<double> values, int w, int d);
// Values side by side, each written by free_field(v, w, d): the layout of
// w-wide fields where every value fits with a blank before it (a field
// "1X,F8.4" is free_fields(..., 9, 4)).
std::string free_fields(std::initializer_list<double> values, int w, int d);
// f w.d of a value in a listing's column: the field itself whenever the
// value fits (the layout of every line that fits stays as it was), else
// the value whole after one blank, in the width it needs, instead of a
// field of asterisks (a figure of 123456.78 in f8.2 gives " 123456.78").
std::string whole_field(double v, int w, int d);
// The same for an integer in i w.
std::string whole_field_i(long long v, int w);

// v, or +0 when v written with d decimals reads as zero: for a value that
// is zero in meaning (a matrix element, a cell axis product) where the sign
// of -0.0 or of a rounding residue such as -1e-9 would print "-0.000".
double unsigned_zero(double v, int d);

// Output rules, as a Fortran 2008 compiler writes them:
//  * Rounding is to nearest from the exact binary value, ties to even.
//  * A negative value that rounds to zero keeps its sign (f5.2 of -0.001
//    gives "-0.00").  NaN and infinities print as NaN, Inf, -Inf or Infinity
//    right-justified, asterisks when the field has fewer than 3 (4 with a sign)
//    characters.
//  * e w.d writes two exponent digits after E, and three digits without the
//    letter E for exponents from 100 to 999; e w.dEe always writes E and e
//    digits.  In edit_e and edit_g the default e = 2 stands for that plain
//    e w.d form.
//  * g w.d uses f editing (then 4 blanks, e+2 with Ee) when the value rounded
//    to d significant digits lies in [0.1, 10**d), else e editing.
//  * i0 and f0.d write the value in the smallest width.
//  * Also understood: d w.d (exponent letter D), es, en, kP scale factor,
//    sp/ss/s (plus signs), ':' (stop when no items remain), nH literals, and
//    bn/bz (meaningful on input only).
//  * An integer item under f/e/g is written as a real; under g an integer,
//    logical or text item is written as by i, l or a.  An item of the wrong
//    kind for i, a or l fills the field with asterisks.
//  * Records end where the last character was written: x or tr moves at the
//    end of a record write no blanks.  When the items run out the format goes
//    on to the next data descriptor (or ':'), writing the literals before it.
//  * A format that cannot be read produces the records as far as it could be
//    read; check_format tells what is wrong with it.

//  * g0 (and g alone) writes an integer as i0, a logical as l1, a text as it
//    stands and a real in the smallest width: g editing with 9 (single) or 17
//    (double) significant digits, f form with its leading zero and without
//    the trailing blanks, or e form with as few exponent digits as needed
//    (0.10000000000000001E+301); g0.d the same with d digits.  i w.0 (i0.0)
//    of zero writes w blanks (one blank).
//
// The work of one format is bounded, whatever its repeat counts.  A unit of
// work is one application of a descriptor or a group (a data descriptor
// counts 1 plus its width, or plus its digits d (m) with a width of 0, a
// literal 1 plus its length, x, t, tl and tr 1
// plus their count, "/" 32 for the record it ends).  A format whose single
// pass, with its repeat counts multiplied out, exceeds max_format_work is
// malformed: check_format says so and nothing of it is run.  A call stops
// (as for a malformed format: write returns an error, read gives
// read_bad_format) when its work passes max_format_work plus
// format_work_per_item for each item.
constexpr long long max_format_work = 10'000'000;
constexpr long long format_work_per_item = 100;

// Empty when the format is well formed, else a short description of the fault.
std::string check_format(std::string_view fmt);

// ---------------------------------------------------------------------------
// Formatted input.
//
//     int n; float x; std::string name(5, ' ');
//     int st = brtl::fmt::read(line, "(i4,f5.0,tr2,a5)", {n, x, name});
//
// Each data descriptor takes its columns of the record; a short record reads
// as if padded with blanks.  i w, f/e/d/g w.d, a[w], l w, n x, t n, tr n,
// tl n, "/" (next record) and repeat counts and groups work as on output.
// Numeric fields: blanks are ignored (bz: read as zeros), an all-blank field
// is 0; a real field without a point has d implied decimals (f5.2 reads
// "12345" as 123.45; with d = 0 such a number is a whole number); exponents
// may be written 1.5e3, 1.5d3, 1.5e+3, or 1.5+3.  A text target of declared
// length len: a w with w >= len takes the rightmost len characters of the
// field, with w < len the w characters padded with blanks; a without w takes
// len characters.  A std::string target's declared length is its size(); an
// empty std::string receives the field as it stands (a without w: the rest of
// the record).  Logical fields: optional blanks and point, then T or F.
// The targets before a failing item keep the values read; later ones are
// untouched.  g w[.d] into a text reads as a w; a g without a width (g, g0)
// cannot be read.
constexpr int read_ok = 0;
constexpr int read_eof = -1;            // the text or the unit ran out of records or values
constexpr int read_bad_value = 101;     // a field or value is not valid for its item
constexpr int read_overflow = 102;      // a number outside the range of its item
constexpr int read_bad_format = 103;    // the format cannot be read, or its descriptor does not suit the item
// Whether a read stopped at a value it could not take (a word that is no
// number, "5.0abc", or a number beyond its item), rather than at the end
// of the text.
constexpr bool read_refused(int rc) { return rc == read_bad_value || rc == read_overflow; }

// Why the last formatted read of the calling thread refused a value
// (read_bad_value or read_overflow), for the reader's message: the value's
// place among the scalars read (an array's elements counted one by one),
// the 1-based columns of its field, and the blank-separated word of the
// record there.  A record is refused when a word of it that runs past the
// end of a numeric field does not end where a field of the format ends: a
// number written wider than its field ("4294967297" in an i4 field, whose
// first digits the field read, or "1e308" whose "1" the last field of the
// line read).  Numbers that fill their fields and touch ("-123-456" or
// "12345678" for 2i4) end where a field ends; past the last field (or in
// columns no field reads) a word may go on with a sign ("   1-0.12345",
// a column of the file the format does not read), not with a digit, a
// point or an exponent.  A field whose text is no number of its kind ("1.5"
// or "1e308" for an i field) gives its whole word.  The targets keep what
// the fields of a refused record gave.  `text()` says it, as "the number
// '4294967297' runs past its columns 9-12" or "'1.5' in columns 9-12 is no
// whole number"; `text("sigma")` names the value ("the sigma '1e308' runs
// past its columns 21-28").  Empty (why == none) after a read that refused
// no value.
struct Read_Refusal {
  enum class Why { none, runs_past, not_whole, not_number, out_of_range };
  Why why = Why::none;
  int item = -1;
  int from = 0, to = 0;
  std::string word;
  std::string text(std::string_view what = "number") const;
};
const Read_Refusal& last_read_refusal();

// One input target: a variable, a text, or a contiguous array.
class In {
 public:
  enum class Kind { Int, Single, Double, Logical, Text, Chars, IntArray, SingleArray, DoubleArray };

  In(int& v) : kind_(Kind::Int), p_(&v), n_(1) {}              // NOLINT
  In(float& v) : kind_(Kind::Single), p_(&v), n_(1) {}         // NOLINT
  In(double& v) : kind_(Kind::Double), p_(&v), n_(1) {}        // NOLINT
  In(bool& v) : kind_(Kind::Logical), p_(&v), n_(1) {}         // NOLINT
  In(std::string& v) : kind_(Kind::Text), p_(&v), n_(1) {}     // NOLINT
  template <std::size_t N>
  In(FString<N>& v) : kind_(Kind::Chars), p_(v.data()), n_(N) {}  // NOLINT
  In(std::span<int> v) : kind_(Kind::IntArray), p_(v.data()), n_(v.size()) {}         // NOLINT
  In(std::span<float> v) : kind_(Kind::SingleArray), p_(v.data()), n_(v.size()) {}    // NOLINT
  In(std::span<double> v) : kind_(Kind::DoubleArray), p_(v.data()), n_(v.size()) {}   // NOLINT

  Kind kind() const { return kind_; }
  void* target() const { return p_; }
  // Elements of an array; declared length of a FString.
  std::size_t count() const { return n_; }

 private:
  Kind kind_;
  void* p_;
  std::size_t n_;
};

// Reads the items from one record (a "/" or a format reversion that needs a
// further record gives read_eof).
int read(std::string_view line, std::string_view fmt, std::initializer_list<In> items);
int read(std::string_view line, std::string_view fmt, const std::vector<In>& items);

// Reads records from a numbered unit as the format needs them; a failing
// record read returns the unit layer's status (io_eof at end of file).
int read(int unit, std::string_view fmt, std::initializer_list<In> items);

// List-directed (free-form) input from a text.  Values are separated by
// blanks, tabs or a comma (with blanks around it); two commas in a row leave
// the item between them unchanged (a null value), r*v repeats v r times and
// r* gives r null values; a "/" ends the reading and leaves the remaining
// items unchanged.  Numbers: integers as [sign]digits, reals in integer,
// decimal or exponent form (1.5e3, 1.5d3, 1.5+3), Inf and NaN; logicals
// T, F, .true., .false. (first letter counts); texts quoted with ' or "
// (a doubled quote stands for itself) or unquoted up to the next separator,
// cut or padded to the declared length.  Returns read_ok, read_eof when the
// text holds fewer values than items (the items read keep their values), or
// read_bad_value / read_overflow for the first bad value.  `nread` (when
// given) receives the number of items assigned.
int read_list(std::string_view text, std::initializer_list<In> items, int* nread = nullptr);
int read_list(std::string_view text, const std::vector<In>& items, int* nread = nullptr);

}  // namespace brtl::fmt
