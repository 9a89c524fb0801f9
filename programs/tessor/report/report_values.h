// The values of the structural report, read from the archive CIF.
//
// The values themselves are fields of the one CIF record `CIF_parameter`
// (tessor_state.h); this reader fills those of the items it knows and holds
// the few values that belong to the report alone: the data block name, the
// two flags and the symmetry operators of the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace tessor {

// The archive CIF of the report ("archive.cif" unless the user names one).
inline brtl::FString<256> report_cif_file = "archive.cif";

// Values of the last reading.
inline brtl::FString<32> report_data_block;   // name after "data_"
inline bool report_WinGX = false;             // "#  CIF produced by WinGX routine" seen
inline bool report_SQUEEZE = false;           // the file has _platon_squeeze_void_nr
inline constexpr int MAX_REPORT_SYMM_OPS = 192;
inline std::vector<std::string> report_symm_op;  // operator texts, operator n at index n-1

// Sets every report value to its start value ("?", the hydrogen treatment
// "constr"; the device type, radiation type and refinement program back to
// the values they had before the first reading of the run).
void reset_report_values();

// Reads `report_cif_file` from its first line to its end into the report
// values (reset first).  Stops the program when the file does not exist; a
// line that cannot be read stops the reading with a message and keeps the
// values read so far.
void get_CIF_parameter();

// The report value of a data name of the reader's table (any letter case),
// trimmed; blank for a name the reader does not know.
std::string report_value(std::string_view data_name);

// Lines of the archive held in memory with the position of the next one.
struct CIF_LINES {
  std::vector<std::string> lines;
  std::size_t next = 0;
};
// The value of one item: `rest` (the rest of the item's line, cleaned), else
// the next line, else the first content line of a text field.  A line
// beginning with "_", "loop_", "data_" or "#" is never a value: it is left
// for the caller and the value is "?".
void get_CIF_item_value(CIF_LINES& file, std::string_view rest, std::string& value);

}  // namespace tessor
