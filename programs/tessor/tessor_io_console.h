// Console and log output of the calculator.
//
// Every line the calculator shows goes to the screen and to the log channel
// (normally tessor.log in the current folder), the screen first.  Output is
// line-oriented with one open line per channel: a write that leaves its line
// open is continued by the next write of any routine.  A failed write to the
// log ends the program with a message on the screen.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tessor {

// Two blanks and the text, line ended; a blank text gives three blanks.
void WRITE_INFO(std::string_view text);
// The text as given, line left open; a blank text moves ten columns.
void WRITE_INFO_NO_ADVANCE(std::string_view text);
// The text as given, line ended; a blank text gives one blank.
void WRITE_INFO_ADVANCE(std::string_view text);
// Screen: two blanks and the text; log: the text flush left.  A blank text
// gives one blank on both.
void WRITE_INFO_ADJUSTL(std::string_view text);
// The trimmed text on both channels (blank: two blanks on the screen, an
// empty line in the log); a failed log write is ignored.
void WRITE_TRIMMED_INFO(std::string_view text);

// The text as given on the log channel alone.
void WRITE_LOG_LINE(std::string_view text);

// Reads the next non-blank line of standard input into `line`, cut or padded
// to 256 characters (blank lines are skipped silently; a tab is not blank).
// Returns false at the end of standard input or on a read error, with
// `line` blank.
bool READ_INPUT_LINE(std::string& line);

// Reads one line of standard input whatever it holds (a pause, or an answer
// kept in `line` when given); false at the end of standard input.
bool read_console_line(std::string* line = nullptr);
// The lines of the input read so far, blank ones too: the line number of
// the line read last, by which a message names a typed line.
int input_lines_read();

// Tells that tessor.log could not be opened and stops the program.
[[noreturn]] void LOG_FILE_OPEN_ERROR();

// The log channel.  open_log_channel closes the channel and opens `file`
// (replaced, or appended to with `append`); false when it cannot be opened
// (the channel is then closed).
bool open_log_channel(const std::string& file, bool append = false);
void close_log_channel();
bool log_channel_open();
// Closes the channel and opens tessor.log replaced; LOG_FILE_OPEN_ERROR on
// failure.
void open_tessor_log();

// Where screen output goes (standard output unless a test redirects it) and
// where input lines are read from (standard input unless redirected).
void set_screen_stream(std::FILE* f);
std::FILE* screen_stream();
void set_input_stream(std::FILE* f);

}  // namespace tessor
