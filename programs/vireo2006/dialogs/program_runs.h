// The refinement and pair-distribution-function runs: the arguments given
// to the outside programs, the sequential-run dialog 151 and its script,
// and the profile files read back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vireo2006 {

inline constexpr int dialog_seq_refinement = 151;

void register_program_run_dialogs();

// The words of a start through the console prefix: the prefix's words,
// then the program and its arguments (each one word).
std::vector<std::string> console_command(std::vector<std::string> program_and_arguments);

// The path of a suite program: the suite folder, the separator and the
// executable of the program word (brtl::sys::suite_program_name); the bare
// executable, found on the search path, when the suite folder is blank.
std::string suite_program_path(std::string_view word);

// The number of words of the console prefix.
std::size_t console_words();

// Starts an argument vector through the kit (waiting or not, in `folder`
// when not empty).  The program argv[0] and the one at `program_index`
// (the program behind a console prefix) must be found, as a file when the
// word holds a "/", else on the search path: a missing or unstartable one
// is told in an error box naming it.  True when started.
bool start_outside_program(const std::vector<std::string>& argv, bool wait, std::string_view folder = {},
                           std::size_t program_index = 0);

// Asks for a PCR file (and a data file when needed), runs the refinement
// program on it in the PCR folder, waits, and reads its profile file into a
// new last profile.  status 0 when a profile was read, -1 otherwise.
void Run_Refinement_Pcr(int& status);

// Runs the PDF program on the job file (its folder part is removed in
// `file`) in the current folder, waits and reads the job's profile file.
void Run_Pdf_Calculation(std::string& file, int& status);

// Dialog 151: the arguments of a sequential refinement, each name one
// argument whatever it holds, optionally written into the script file with
// each name quoted for the shell that runs it.  status 0 (OK) or -1 with
// "Cancelled" (or the reason the script could not be written).
void Prepare_Seq_Refinement(std::vector<std::string>& arguments, int& status, std::string& message);

// The script file of the sequential run (blank until a PCR file is chosen
// in dialog 151).
const std::string& seq_script_name();
// The data file of the last refinement run (blank at start).
const std::string& last_data_file();
void reset_program_runs();

}  // namespace vireo2006
