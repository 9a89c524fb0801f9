// String utilities: symmetry-operator and fraction texts.
//
// Operators are rows of linear expressions in three letters ("x,y,z",
// "-x+y,-x,z", for cell axes "a-b,a+b,c"); translations are triples of
// fractions ("(1/2,0,-1/4)"); a setting change is a matrix part and an
// origin part ("a,b,c;1/2,0,0").  Matrices are brtl::Mat3f with m[k-1][j-1]
// the coefficient of letter j in expression k.  Letter codes are three
// characters, matched case-sensitively.
//
// Whole numbers and fractions are recognised with the integer and
// negligibility tests of BRTL_Math_General (tolerance `epss`).
//
// Texts handed back are packed (no blanks) and exact; assign them to a
// fixed-length field to pad or cut them.
//
// Error pair: `get_mat_from_symb` and `get_transf` clear it on entry;
// `read_fract` and `get_num_string` only ever set it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "BRTL_Math_types.h"
#include "BRTL_String_Utilities_core.h"

namespace BRTL_String_Utilities {

// Signed text of v: an integer ("+1", "0", "-2"), a fraction with numerator
// 1-9 and denominator 2-9 ("+1/2", "-3/2"), or else a decimal ("+0.100",
// "-0.1000").  Values too large for the fields come out as asterisks.
void get_fraction_1dig(float v, std::string& text);
// The same with numerators and denominators up to 24 ("+11/20", "+0.0400").
void get_fraction_2dig(float v, std::string& text);

// "(t1,t2,t3)" of the fraction texts of the components, "+" signs dropped:
// (1/2, 0, -1/4) gives "(1/2,0,-1/4)".
std::string frac_trans_1dig(const brtl::Vec3f& v);
std::string frac_trans_2dig(const brtl::Vec3f& v);

// Value of a signed number or fraction text: blank or "+" gives 1.0, "-"
// gives -1.0, "-1/4" gives -0.25 (a zero denominator is not diagnosed).  An
// unreadable number, numerator or denominator gives 0.0 and the error
// " The provided symbol is illegal: " + that text.
void read_fract(std::string_view str, float& value);

// Coefficients of the three letters in one linear expression: "-x+1/2"
// gives (-1,0,0), "3x/2" gives (1.5,0,0); constants are ignored.  More than
// three signs give (0,0,0) without error.  A letter in two terms, or four
// terms (three signs none of which opens the expression), fail with
// " The provided symbol is illegal: " + the expression.
void get_num_string(std::string_view str, brtl::Vec3f& v, std::string_view letters);

// Matrix whose rows are the expressions before the first comma, between the
// first and the last, and after the last comma (a part that does not exist,
// e.g. every part of a text without commas, gives a zero row).
void get_mat_from_symb(std::string_view symb, brtl::Mat3f& mat, std::string_view letters);

// Symbol text of a matrix ("x,y,z", "a-b,a+b,c", "x/2,-3y/4,2z"); a zero row
// gives an empty expression.
void get_symb_from_mat(const brtl::Mat3f& mat, std::string& symb, std::string_view letters);

// Matrix and origin shift of a setting-change text such as
// "(a-b,a+b,c;1/2,0,0)" or "0,0,0;a,b,c".  The text is lower-cased; the
// codes (characters 1-3 the letters, 4 the separator) default to "abc;".
// Failures: " No appropriate separator (;) is present in the input
// string:..." (nothing changed), " Bad matrix setting...: ...",
// " Bad origing setting...: ... :: ..." (an unreadable component),
// " Bad origin setting...: ..." (not exactly two commas; origin unchanged).
void get_transf(std::string_view str, brtl::Mat3f& mat, brtl::Vec3f& o,
                std::optional<std::string_view> codes = std::nullopt);

}  // namespace BRTL_String_Utilities
