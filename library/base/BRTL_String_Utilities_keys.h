// String utilities: loading text files into line lists and picking values
// after keywords.
//
// A line list is a span of std::string, all of one declared length (their
// size()); indices are 1-based.  A line range (first index i, last index j)
// is searched from max(i, 1) to min(j, size of the list).  Keywords are used
// left-adjusted, in lower case and with their full length: trailing blanks of
// the keyword are part of what is searched for.  A keyword is found as a
// plain substring (cell is found inside subcell); the rest is the line from
// the match on with its first word removed (cutst).  Blank lines, lines that
// begin with "!" and lines that begin with the comment mark's first
// character are skipped.  Only the first matching line counts.
//
// Errors use the string module's pair (err_string, err_string_mess) through
// GETNUM and getnum_std.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_String_Utilities_core.h"

namespace BRTL_String_Utilities {

// The number of lines of the file, or of the lines before the first one that
// (left-adjusted, compared in upper case over the start text's trimmed
// length, at most 256 characters) begins with `input_string`.  A blank start
// text matches the first line (count 0).  A missing file gives 0, without an
// error.  A file already open on a unit is read from its start and left open
// at its start; otherwise it is opened on a free unit and closed.
void number_lines(std::string_view filename, int& n,
                  std::optional<std::string_view> input_string = std::nullopt);

// Lines 1..nlines of the file into lines[0..nlines-1], as they stand, cut or
// padded to each element's size() (an empty element receives the line
// whole).  Clears the error pair; a missing file fails with "The file<name>
// does not exist ".  No more than lines.size() lines are stored, and a file
// with fewer lines leaves the remaining elements untouched.  A file already
// open stays open after the lines read.
void reading_lines(std::string_view filename, int nlines, std::span<std::string> lines);

// The text after the keyword's word on the first matching line, letters as
// they were; blank when not found.  Found: nline_ini = index of that line.
void read_key_str(std::span<const std::string> filevar, int& nline_ini, int nline_end,
                  std::string_view keyword, std::string& string,
                  std::optional<std::string_view> comment = std::nullopt);

// As read_key_str; when vet, ivet and iv are all given, the numbers of the
// rest are read with GETNUM into them (zeroed first; zeroed again when GETNUM
// gives no number).  The error pair is left as GETNUM set it.
void read_key_strval(std::span<const std::string> filevar, int& nline_ini, int nline_end,
                     std::string_view keyword, std::string& string,
                     std::optional<std::span<float>> vet = std::nullopt,
                     std::optional<std::span<int>> ivet = std::nullopt, int* iv = nullptr,
                     std::optional<std::string_view> comment = std::nullopt);

// The numbers after the keyword (GETNUM on the lower-case rest); `line_key`
// (when given) receives the lower-case rest.  vet, ivet and iv are zeroed
// first.  nline_ini is set only when the numbers read without error.  The
// error pair is not cleared when the keyword is missing.
void read_key_value(std::span<const std::string> filevar, int& nline_ini, int nline_end,
                    std::string_view keyword, std::span<float> vet, std::span<int> ivet, int& iv,
                    std::optional<std::string_view> comment = std::nullopt,
                    std::string* line_key = nullptr);

// Values and standard deviations after the keyword (getnum_std on the
// lower-case rest).  nline_ini is set only when they read without error.
void read_key_valuestd(std::span<const std::string> filevar, int& nline_ini, int nline_end,
                       std::string_view keyword, std::span<float> vet1, std::span<float> vet2,
                       int& iv, std::optional<std::string_view> comment = std::nullopt);

}  // namespace BRTL_String_Utilities
