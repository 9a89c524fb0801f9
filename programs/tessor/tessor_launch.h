// Starting the user's browser, editor, pdflatex and the plotting program.
//
// Each program is started from an argument vector: the words of its setting
// (a program path and possibly options; double quotes group a path with
// blanks) followed by the target as one argument.  No shell is involved, so
// an address or a file name cannot change what runs.  The calculator waits
// for the program; what the program writes on its standard output is shown
// on the screen afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_system.h"

namespace tessor {

using brtl::sys::command_words;

// Runs the program of argv[0] with the other words as its arguments, waits,
// and shows its standard output on the screen; a program that cannot be
// started is reported.  Gives whether it started and its exit status.
// `folder`, when not empty, is the program's working folder.
brtl::sys::RunResult RUN_PROGRAM(const std::vector<std::string>& argv, const std::filesystem::path& folder = {});

void LAUNCH_BROWSER(std::string_view target);
// Runs pdflatex on the file (twice for the manual) without a console
// dialogue, in `folder` when one is given; true when every run started and
// ended with status 0.
bool LAUNCH_PDFLATEX(std::string_view file, const std::filesystem::path& folder = {});
void EDIT_A_FILE();
// Starts the plotting program (Vireo_exe, a path taken whole) on the file.
void LAUNCH_VIREO(std::string_view file);

}  // namespace tessor
