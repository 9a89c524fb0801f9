// Whether the last line read from a unit had its line end: a file whose
// last line has none was copied or downloaded in part and broken off there,
// where a reader of fixed columns tells a field cut short from a whole one.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace brtl::units {

// The last record read_line gave ended at the file's end without its line
// end (the file's last line, unended); false for a line read whole, a unit
// not open, and before the first read.
bool last_line_unended(int unit);

// A record of fixed columns on the file's last line, unended: the column
// its text ends at (the line less its trailing blanks) where that is inside
// one of the fields read, whose last columns (from 1, ascending) are
// `field_ends` (a number fills its field to the field's last column: a text
// that stops inside it is a number cut), or short of `filled`, the columns
// the file's records before it fill (0 when none was read); 0 for a whole
// record.  A record that ends where a field ends, with the fields after it
// left out, is whole (a file whose records are all so short).
std::size_t cut_record_end(std::string_view line, std::initializer_list<std::size_t> field_ends,
                           std::size_t filled = 0);
// Its words: "the last line ends at column 25, inside a field that ends at
// column 28, as a file cut short; it is not read" (or "..., short of the
// 28 columns the lines before it fill, ...").
std::string cut_record_told(std::string_view line, std::initializer_list<std::size_t> field_ends,
                            std::size_t filled = 0);

}  // namespace brtl::units
