// A run at a program's windows: the saves there replace the files they name,
// but for the data the run reads to compute its outputs.
#pragma once

#include <string_view>

namespace brtl::units {

// The run is a user's session at a program's window (the windowing kit says
// so as the program opens its main window).  Each file it saves is one the
// user chose in a dialog that asked before it replaces a file, or one the
// program keeps by design (its settings, its last plot, the buffer and
// efficiency files, the document it opened): a file the run read and closed
// before is then no input of a later output, and the save replaces it
// through the same commit.  Two kinds of input are still refused there: a
// file open at that moment, and the data the run read (data_input).  A run
// without windows (a console program, a command file) keeps the whole
// rule: an input read and closed stays one for the rest of the run.  Said
// once, for the rest of the process.
void run_at_windows();
// The file read (or being read) is data the run computes its outputs from
// (a pattern, a structure): it stays an input once closed, also at the
// windows, so that no output replaces it.  The library's data readers say
// it themselves (the pattern and structure readers), and so does a
// program that reads its data with readers of its own (the older Vireo).  A
// file the run wrote itself, or one whose reader said not_an_input (a job
// the program saves again, read through a data reader too), is none.
void data_input(std::string_view file);
// The run follows a command file, not a user at its windows: it keeps the
// whole rule, also where it builds its window to draw a picture in
// (run_at_windows then changes nothing).
void run_by_command_file();
// The windowed rule holds.
bool at_windows();

}  // namespace brtl::units
