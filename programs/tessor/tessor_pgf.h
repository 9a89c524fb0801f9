// Plot files (.pgf) of the older plotting program.
//
// CREATE_PGF_FILE writes a whole file for one kind of plot: the comment
// header with legends, axis limits and pattern attributes, the point rows and
// the end line.  CREATE_PGF_FILE_MULTI writes only the point rows of one
// pattern into a file that its caller has opened and headed.  Neither writes
// on the screen or starts a program.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace tessor {

// Writes `name` (trailing blanks removed, an older file replaced) with the
// points 1 to n of x, y and comment (comments written at their full width).
// The kind is compared exactly after its trailing blanks are removed; a kind
// of no row gets a title naming it and no legends.  False, writing nothing
// further, when the file cannot be created or written.
bool CREATE_PGF_FILE(std::string_view name, std::span<const float> x, std::span<const float> y,
                     std::span<const std::string> comment, int n, std::string_view kind);

// Appends the point rows (x F10.6, a blank, y F15.5, five blanks, comment)
// of points 1 to n; nothing when n < 1.
void CREATE_PGF_FILE_MULTI(std::ostream& out, std::span<const float> x, std::span<const float> y,
                           std::span<const std::string> comment, int n);

}  // namespace tessor
