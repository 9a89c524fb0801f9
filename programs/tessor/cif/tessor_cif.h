// CIF files read by the calculator: the file held once in memory with the
// index of its data names, the single-item lookup, and the structure reader
// (title, cell, space group, formula and atoms).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessor {

// A CIF file as read once: its lines (line ends removed, cut to 256
// characters) and, for the item lookup, the first line of each data name
// written as the first word of a line (case-folded, "/" read as "_").
struct CIF_TEXT {
  std::string file;
  std::vector<std::string> lines;
  std::unordered_map<std::string, int> first_word_line;  // 0-based line
  int bad_line = -1;  // first line whose first word has no closing quote (0-based)
};

// Reads the file into `text`; false when it cannot be opened.
bool LOAD_CIF_TEXT(std::string_view file_name, CIF_TEXT& text);

// The value of a data name that stands first on its line, from the first
// such line: the rest of that line, or the next line when the name stands
// alone.  `value` is set whenever the name was found; `found` is true when
// the value is neither empty nor begins with "?".  A line before the match
// whose first word cannot be read is reported with the file and its line
// number and the lookup gives nothing.
void GET_CHAMP_VALUE(const CIF_TEXT& text, std::string_view item, std::string& value, bool& found);

// "  > <item> extracted from <file> [<value>]".
void WRITE_EXTRACTED_CIF_PARAMETER(std::string_view item, std::string_view file, std::string_view value);

// The structure of a CIF file into the job; option "NO_OUT" (title and cell,
// no listing), "CELL" (title and cell with the cell known) or anything else
// (everything, listed).
void READ_CIF_INPUT_FILE(std::string_view file_name, std::string_view option);

// Smallest and largest Ueq of the atoms whose symbol begins with C.
void GET_UEQ_C_MIN_MAX();

// READ_CIF, READ_CIF_FILE, CIF_FILE and OPEN_CIF; false for other keywords.
bool RUN_CIF_KEYWORD(std::string_view keyword);

}  // namespace tessor
