// String utilities: the free-format field reader.
//
// FindFMT reads (or takes) a data line of blank-separated values, checks it
// against a field descriptor such as "5ffif" (I integer, F real, 1-9 and A-E
// character fields of at most 1-9 and 10-14 characters), and builds the
// fixed-width format that reads that line, e.g. "(a3,i4,f5.0)", for
// brtl::fmt::read.  The reader's state below is module storage: reset it with
// init_findfmt before reading a file, test findfmt_code after each call and
// show findfmt_report after a failure.
//
// Codes: 0 no error, -1 end of file of the unit, -100 - s a read error with
// status s, 1..12 the table of findfmt_message.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "brtl_text.h"

namespace BRTL_String_Utilities {

// A short report: the lines in use and five lines of 132 characters.
struct MESSAGE_LINES_TYPE {
  int line_count = 0;
  std::array<brtl::FString<132>, 5> lines;
};

inline int findfmt_code = 0;
inline int findfmt_line = 0;
inline MESSAGE_LINES_TYPE findfmt_report;

// findfmt_line = nline (0 when absent); the report emptied; the code kept.
void init_findfmt(std::optional<int> nline = std::nullopt);

// Adds `n` to findfmt_line.
void inc_linenum(int n);

// The message of a code 0..12 (without trailing blanks); empty for others.
std::string_view findfmt_message(int code);

// Builds the report for the current findfmt_code: the code's text, the data
// line and, for a position nc >= 1 (characters of the line consumed), a
// caret under the character at nc.  Does nothing for codes 0 and -1.
void findfmt_err(std::string_view aline, int nc);

// Reads the next data line from unit `lun` (lun < 1: `aline` already holds
// it), left-adjusted, with comment ("!", "#") and blank lines skipped and
// counted in findfmt_line, and builds in `fmtstring` the format that reads it
// field by field.  `aline` and `fmtstring` keep their size() (declared
// length); a format text too short for the format gives code 9 (an empty
// std::string grows as needed, and an empty `aline` receives the whole line
// read).  `idebug` (positive): every line read is echoed to that unit.
// `cmt`: when the last field letter is F or I, text from the first "#" and
// then from the first "!" (not in column 1) is cut off the line.
void FindFMT(int lun, std::string& aline, std::string_view fmtfields, std::string& fmtstring,
             std::optional<int> idebug = std::nullopt, bool cmt = false);

// Appends the descriptor of one field and a comma after position `ifmt`
// (1-based, the last character written) of `fmtstring`: i<nc> (code -1),
// f<nc>.0 (code -2), or for a character field of code 49..62 "tr<nc>,a<w>"
// (nc > 0 skipped characters) or "a<w>" with w = code - 48.  Sets
// findfmt_code 9 and stops at the first character that does not fit.
void buildfmt(int fmt_code, int nc, int& ifmt, std::string& fmtstring);

}  // namespace BRTL_String_Utilities
