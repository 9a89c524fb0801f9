// The calculator's main routine, its command line and the small routines it
// shares with the rest of the calculator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessor {

// The main routine: start-up, then exactly one road (a keyword list, a
// first-argument action, an input file, or the keyword prompt).  It ends the
// program through brtl::stop; the value is returned only when a stop handler
// returns.
int main_routine(int argc, char** argv);

// The closing lines, then the end of the program with `status` (non-zero
// when a run failed).
[[noreturn]] void END_OF_PROGRAM(int status = 0);
// Set by the data-set import of the command line (RAW=, P4P=) when it
// stopped on an error: the run then ends with a non-zero status.
inline bool DATA_SET_IMPORT_FAILED = false;
void PAUSE_ROUTINE();
[[noreturn]] void WRITE_ALLOC_ERROR(std::string_view name);
void COMPILER_TYPE();
void REINIT_STATE();
void WRITE_TESSOR_TEXT(std::string_view text, std::string_view level);
// The text centred between two side characters, aligned with the frame line
// of WRITE_TESSOR_TEXT.
void CENTER_TXT_LINE(std::string_view text, char side);
void WRITE_TESSOR_TITLE();
void WRITE_TESSOR_CMD_LOG(std::string_view line);

// Fills the command-line state from the program's arguments (each taken
// whole); returns the trimmed length of command_line.
int COMMAND_LINE(const std::vector<std::string>& args);
// Joins an option name written apart from its "=" and value (P4P = name,
// HKL= name ...) into one argument; every other argument stays whole.
void CHECK_COMMAND_LINE(std::vector<std::string>& args);
// Runs a ";"-separated keyword list and stops the program.
[[noreturn]] void TESSOR_KW_ONLINE(std::string_view line);
// Scans and removes the command-line options.
void scan_command_line_options();
// Examines the first argument: an action, or the name of an input file.
void analyse_first_argument();
// Takes one input file by its extension: a structure file is read and
// converted as the settings ask; a keyword file named by the caller runs
// through the prompt in file mode, one asked for here (blank `name`) is
// parsed whole for RUN_KEYWORDS.
void READ_KEYWORDS_FROM_FILE(std::string_view name);
// The start menu; it returns only through the end of the program.
[[noreturn]] void START_MENU();

}  // namespace tessor
