// The keyword prompt: one keyword line at a time, typed at the keyboard or
// read from the keyword file open on unit 55.
#pragma once

#include <string_view>

namespace tessor {

constexpr int keyword_file_unit = 55;
constexpr int cif_input_unit = 11;

// mode "keyboard" or "file".  Returns when the user leaves (a leave word) or
// at the end of the keyword file; a stop word, or the end of standard input
// in keyboard mode, ends the program.
void INTERACTIVE_MODE(std::string_view mode);

// The loop's keyword of a cleaned line: its first word (free-form read, 32
// characters), left-justified, upper case, a trailing "=" removed.
std::string loop_keyword(std::string_view line);

}  // namespace tessor
