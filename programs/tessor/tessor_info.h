// The program's information about itself: version block and keyword list.
#pragma once

namespace tessor {

// Sets COMPILATION_date, BRTL_version and ARCHITECTURE.
void TESSOR_BRTL_VERSIONS();
// The version block (keywords VER and VERSION).
void WRITE_VERSION();
// The selected names of the keyword table (keyword KEYS).
void KEYS_ON_LINE();
// The keyword list of the command-line argument KEYS, its closing note,
// and the end of the program.
[[noreturn]] void WRITE_KEYWORD();

}  // namespace tessor
