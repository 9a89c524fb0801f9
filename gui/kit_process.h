// Starting programs, opening documents and help, and printing text files.
//
// Programs are started from an argument vector through brtl::sys (no shell
// and no command string: each word reaches the program as it is).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Flags of IOsCommand (added together).
constexpr int ProcHidden = 1;      // no window of its own is asked for
constexpr int ProcBlocked = 2;     // wait for the program to end
constexpr int ProcReportFailure = 256;  // a program that cannot be started gets an error box

// Starts argv[0] (searched on PATH when it has no "/") with the arguments
// argv[1..] in `folder` (empty: the current folder); the program inherits
// the environment.
//  * Without ProcBlocked the call returns at once; the program runs on.
//  * With ProcBlocked it returns when the program has ended.  Meanwhile the
//    kit's windows are repainted (every 100 ms at most) and every other input
//    (menu commands, buttons, mouse, keys) is dropped, also what was queued
//    during the wait; a close the user asks for is queued as it comes
//    (WCloseRequested sees it when the call returns).
// On this platform a started program opens no console of its own: a
// console program is given a terminal by the caller's argument vector (for
// example "xterm", "-e", program); ProcHidden therefore changes nothing.
// Returns true when the program was started.  A program that cannot be
// started sets the kit's error code ErrorStartFailed (WInfoError, in
// kit_dialog.h) and, with ProcReportFailure, shows an error box naming it.
// An empty vector or program word does nothing and returns false.
// In test mode too the program is really started (tests put recording
// stand-ins first on PATH); the transcript keeps its argument vector.
// `exit_status`, when given and the call waited, receives the exit status.
// `errors`, when given with ProcBlocked, receives what the program wrote on
// its standard error (its last 16 KiB, from the start of a line: the reason
// a run failed), which also reaches this program's standard error as it
// comes, as it does without; empty when it was not started.
bool IOsCommand(const std::vector<std::string>& argv, int flags, std::string_view folder = {},
                int* exit_status = nullptr, std::string* errors = nullptr);

// What IOsCommandWait found.
struct CommandWait {
  bool started = false;   // the program could be started
  bool stopped = false;   // the user stopped the wait: the program was ended
  int exit_status = -1;   // its exit status once it ended (128 + signal number when killed)
  std::string error;      // why it could not be started
};

// Starts argv as IOsCommand does, its standard output written to the file
// `output` (made or emptied, private to the user) and its standard input
// from /dev/null, and waits for it to end, the kit's windows repainted and
// the user's other input dropped as with ProcBlocked.  A `wait_text` that
// is not blank is shown meanwhile in a box with a Stop button: pressing
// it ends the program (brtl::sys::stop_program) and the wait, `stopped`
// set.  In test mode the box stands in the transcript (Kind::Wait) and
// takes a queued Cancel answer, when the next answer is one, as the
// user's Stop, pressed 0.1 s into the wait; otherwise the wait lasts until
// the program ends.  The
// transcript keeps the argument vector as IOsCommand's does.  `errors`,
// when given, receives what the program wrote on its standard error, as
// IOsCommand's does (also when the user stopped it).
CommandWait IOsCommandWait(const std::vector<std::string>& argv, const std::string& output, std::string_view wait_text,
                           std::string_view folder = {}, std::string* errors = nullptr);

// Opens a document or help file (HTML, PDF, text...) with the system's
// viewer for its kind ("xdg-open"), without waiting.  A blank name does
// nothing.  Returns false when the viewer could not be started.  In test
// mode nothing is started: the request is kept in the transcript.
bool WHelpFile(std::string_view file);

// The kit's printer dialog: the user chooses the printer (and its options)
// to print on, the printer chosen last in the run proposed first (else the
// system's default).  `printer` gets the printer's name; false when the
// user cancels it.  In test mode the dialog takes the next queued printer
// answer (kit::test::queue_printer, "answer printer NAME" or "answer
// printer cancel" in a queue file), a dialog without one is a test failure,
// and the transcript keeps it ("printer default=... chosen=...").
bool WSelectPrinter(std::string& printer);
// The printer chosen last in the run through WSelectPrinter (empty: none).
std::string WLastPrinter();

// The printer of a picture printed without a dialog (a print button): the
// printer chosen last in the run (WSelectPrinter, WPrintTextFile), else the
// system's default (empty).  In test mode the picture goes to a PDF file
// instead, named after `name` with ".pdf" in the folder set by
// kit::test::set_print_folder, given in `pdf` (empty outside test mode), and
// the transcript keeps the request with the printer it was meant for
// ("print file=NAME pdf=FILE printer=PRINTER", "(default)" for none).
std::string WPrinterWithoutDialog(std::string_view name, std::string& pdf);

// Prints a text file on the printer the user chooses in the kit's printer
// dialog (WSelectPrinter), in a fixed-pitch font, with the file name as the
// title.  Returns false when the file cannot be read, the dialog is
// cancelled or the printer cannot be used.  In test mode the pages are
// written as a PDF file in the folder set by kit::test::set_print_folder
// (default: the current folder), named after the file with ".pdf", and the
// transcript keeps the request.
bool WPrintTextFile(std::string_view file);

}  // namespace kit
