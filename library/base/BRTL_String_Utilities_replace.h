// String utilities: replacement of every occurrence of a text in a line.
#pragma once

#include <string>
#include <string_view>

namespace BRTL_String_Utilities {

// Replaces every occurrence of `str` in `line` by `rep`.  `line` keeps its
// size() (declared length; what grows beyond it is cut off); `str` and `rep`
// are used with their full lengths, trailing blanks included.
//  * When `str` does not occur in `rep`, the first occurrence is replaced
//    again and again, each time searching from the start of the line (so a
//    replacement followed by text that forms `str` again is replaced too).
//  * When it does (which would never end that way), the line is cut into
//    pieces of at most 1024 characters at the non-overlapping occurrences of
//    the trimmed `str` and joined again with `rep` between them; each piece
//    loses its trailing blanks.  Two occurrences 1025 or more characters apart
//    set `warning` to " => Warning! ... string too long to be fetch into the
//    splitted_string" (cut or padded to its size(); an empty std::string
//    receives it whole), otherwise `warning` is blank.
// An empty or blank-only `str` that finds nothing to change leaves the line
// as it is (the repeated search stops when a pass changes nothing).
void sstring_replace(std::string& line, std::string_view str, std::string_view rep, std::string& warning);

}  // namespace BRTL_String_Utilities
