// Batch mode of a keyword file and the CIF output of an archive CIF input.
#pragma once

#include <string>
#include <string_view>

namespace tessor {

// Raised when a CIF input file is an archive file: the results also go to
// tessor.cif.
inline bool CIF_output_switch = false;

// Asks for the input file at the console until an existing file is named
// (".qbf" added to a name without extension).  HELP/MAN words write the
// help, KEY the keyword list, QUIT/EXIT end the program; false (name blank)
// for a blank answer, a help request or the end of the input.
bool ASK_INPUT_FILE(std::string& name);
// Parses every line of the keyword file open on `unit` once (library
// keywords, then the calculator's) and keeps the lines for RUN_KEYWORDS.
void READ_BATCH_FILE(int unit);
// Runs the actions of the keywords parsed by READ_BATCH_FILE, each once, in
// the fixed batch order.
void RUN_KEYWORDS();
// Whether a CIF input file name is an archive file ("archive.cif", alone or
// after a folder of either separator or a drive).
bool is_archive_cif_name(std::string_view name);
// The archive test and, for an archive, the CIF output of the run.
void CHECK_CIF_INPUT_FILE(std::string_view name);

}  // namespace tessor
