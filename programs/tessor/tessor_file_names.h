// Names of the files that the calculator derives from an input file.
//
// A derived name is the input's folder, the input's file name up to its
// first full stop (the stem) and the writer's suffix: C:\data\x1.hkl with
// "_sort_d.hkl" gives C:\data\x1_sort_d.hkl.  Only the file name is cut, so a
// full stop in a folder name (run.2/x1.hkl) stays where it is.  Both "/" and
// "\" separate folders.  Every writer of a derived file takes its name here.
#pragma once

#include <string>
#include <string_view>

namespace tessor {

// The folder and the stem of `name` (trailing blanks dropped); the whole
// name when its file name holds no full stop.
std::string file_stem(std::string_view name);
// What follows the stem: the file name from its first full stop on ("" when
// there is none).
std::string file_stem_rest(std::string_view name);
// file_stem(name) followed by the suffix.
std::string derived_file_name(std::string_view name, std::string_view suffix);

}  // namespace tessor
