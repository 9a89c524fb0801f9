// String utilities: value(sigma) texts and the width of numeric formats.
//
// Neither routine clears the module error pair on entry; callers that test
// it clear it beforehand with init_err_string().
#pragma once

#include <string>
#include <string_view>

#include "BRTL_String_Utilities_core.h"

namespace BRTL_String_Utilities {

// Writes `value` with its standard deviation `sigma` in units of the last
// decimal into `text`, whose size() is its declared length and stays so:
// (1.23456, 0.0012) gives " 1.2346(12)", (-3.7, 0.15) gives "-3.70(15)".
// A zero sigma (below 1.0E-7) gives the value alone, written as rformat
// does with width 8.  Non-negative values start with a blank.  The text is
// cut where it is too short: the value is kept whole when it fits and only
// the sigma digits are shortened.
// Failures (text blank): "A negative standard deviation was passed on
// SetNum_Std procedure!", and "A standard deviation that is not a finite
// number was passed on SetNum_Std procedure!" for a NaN or infinite sigma.
void SetNum_Std(float value, float sigma, std::string& text);

// Number of columns of a record written with a numeric format such as
// "(3F10.4,2X,I5)" (37).  Descriptors F, I, G, E and X count, with their
// repeat counts.  Failure (ncol = 0): "Illegal format string passed to
// subroutine:  NumCol_from_NumFmt" for a descriptor without one of those
// letters, a total of 0 columns, or a total beyond the integer range.
void NumCol_from_NumFmt(std::string_view str, int& ncol);

}  // namespace BRTL_String_Utilities
