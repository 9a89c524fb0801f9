// The console crystallographic calculator: the program's entry point.
#pragma once

namespace tessor {

// Runs the calculator with the operating system's arguments and returns the
// process exit status.
int run_program(int argc, char** argv);

}  // namespace tessor
