// String utilities: words and numbers read from text lines.
//
// Texts are blank-padded; only the space character is a blank (a tab is an
// ordinary character).  An in/out line is a std::string whose size() is its
// declared length and stays so.  Words handed back (`cutst`, `getword`) are
// the exact words, without padding.
//
// Error pair (BRTL_String_Utilities_core.h): `GETNUM`, `getnum_std` and
// `getword` clear it on entry; `cutst`, `ucase` and `lcase` never touch it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "BRTL_String_Utilities_core.h"

namespace BRTL_String_Utilities {

// Removes the first blank-delimited word of `line` and left-adjusts the rest.
// Optional outputs: `nlong1` the trimmed length of what remains, `word` the
// word removed, `nlong2` its length.  A blank line gives 0, "" and 0.
void cutst(std::string& line, int* nlong1 = nullptr, std::string* word = nullptr,
           int* nlong2 = nullptr);

// Splits `line` into words; a text between double-quote characters is one
// word (leading blanks kept).  Words go to dire[0], dire[1], ...; `nd` is
// their number.  Failures: "Non balanced quotes!", "Dimension of DIRE
// exceeded" (then nd = dire.size() + 1 and every element is filled).
void getword(std::string_view line, std::span<std::string> dire, int& nd);

// Reads every word of `line` as a number: values into `vet`, their integer
// parts (the digits before the point, sign applied, exponent ignored) into
// `ivet`; `iv` is the count.  Both arrays are zeroed first.  At most
// min(vet.size(), ivet.size()) numbers are stored; a line holding more fails.
// Failures: "The variable cannot be computed as a number in GETNUM " (a
// character that cannot belong to a number, or no digit before the exponent:
// "-", ".", "-.", "E5"), "Limits of digit variable
// exceeded in GETNUM" (a misplaced "-", a non-digit in the exponent, an
// integer part or exponent outside the 32-bit range, or a value that is not
// finite in single precision, e.g. 1e39), "Too many numbers for
// the arrays in GETNUM" (more numbers than the arrays hold).
void GETNUM(std::string_view line, std::span<float> vet, std::span<int> ivet, int& iv);

// Reads every word as a number with an optional standard deviation in
// parentheses, e.g. 1.234(5) gives 1.234 and 0.005.  Text after "!" (or,
// when there is none, after "#") is a comment.  Both arrays are zeroed first;
// at most min(value.size(), sigma.size()) numbers are stored.  Failures: "Blank
// line", "Wrong format using Standard values", "Bad format", "Too many
// numbers for the arrays in getnum_std".
void getnum_std(std::string_view line, std::span<float> value, std::span<float> sigma, int& ic);

// Why GETNUM refuses the numbers of `text`, naming the first word it cannot
// read (the rules of every reader built on GETNUM: a tab and a comma are
// ordinary characters, E is the only exponent letter); empty when it reads
// them all.  "a tab in '1<TAB>2' (a tab does not separate words here)",
// "'1.0D0' is not a number here: its exponent letter is E (1.0E0)",
// "'4,5930' is not a number here: a comma neither separates numbers nor
// marks decimals", "'abc' is not a number".  The caller puts the place
// before it (brtl::bounds::at_line).  The error pair is left as it was.
std::string number_refusal(std::string_view text);

// In-place case change of the ASCII letters up to the trimmed length.
void ucase(std::string& text);
void lcase(std::string& text);

namespace detail {
// Free-form (list-directed) reading of the first item of a text: leading
// blanks skipped, the item ends at a blank, a comma, a slash or the end.
// Returns false when the item is missing or is not a number of the kind,
// and when it is the first part of a number written with a decimal comma
// ("1,593", of which the read took 1).
bool read_free_real(std::string_view text, float& value);
bool read_free_int(std::string_view text, int& value);
}  // namespace detail

}  // namespace BRTL_String_Utilities
